#include "platform/printable.hpp"

#include <fmt/format.h>

namespace convoy::platform {

namespace {

template <class Escaped>
std::string escape(std::string_view text, Escaped escaped) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text) {
    return escape(text, [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; });
}

std::string printableAscii(std::string_view text) {
    return escape(text, [](unsigned char byte) { return byte < 0x20 || byte >= 0x7f; });
}

}  // namespace convoy::platform
