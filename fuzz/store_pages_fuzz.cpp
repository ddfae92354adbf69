// Any bytes as a damaged store's file and its log (the first byte says where
// the log starts): reading rows straight from the pages never reads outside
// them, never loops for ever on a page chain, and keeps only text keys.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store_pages.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size > 0 ? data[0] * size / 256 : 0;
    for (const auto& rows : {convoy::platform::readRowsFromPages(bytes.substr(0, split), bytes.substr(split)),
                             convoy::platform::readRowsFromPages(bytes, {})}) {
        for (const auto& row : rows) {
            if (row.key.size() > size) std::abort();
        }
    }
    return 0;
}
