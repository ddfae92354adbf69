// Any bytes as a message catalogue (.po): it reads or reports, each error is
// one printable line, and every translation it keeps is shown within a bounded
// size whatever it holds in braces: a translation is data, never a format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/text_catalogue.hpp"
#include "platform/po_file.hpp"

using namespace convoy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::PoCatalogue po = platform::parsePo("fuzz.po", bytes);
    for (const std::string& error : po.errors) {
        for (const char c : error) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f) std::abort();
        }
    }
    // The longest argument a shown text gets (a number, a key or action name).
    const std::string longest(32, '9');
    for (const auto& [id, text] : po.messages) {
        if (!engine::placeholderProblem(text, 10).empty() && engine::substitute(text, {}).has_value()) {
            std::abort();
        }
        const auto shown =
            engine::substitute(text, {longest, "1", "", longest, "x", "y", "z", "7", "8", "9"});
        // Each {N} is at least three bytes of the text.
        if (shown && shown->size() > text.size() + (text.size() / 3 + 1) * longest.size()) std::abort();
    }
    return 0;
}
