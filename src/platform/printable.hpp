#pragma once
// Text from outside (a file's bytes, a refused address) made fit for one log
// line: the bytes a terminal would act on are written as \xNN instead.

#include <string>
#include <string_view>

namespace convoy::platform {

/// `text` with its control bytes (below 0x20, and 0x7f) written as \xNN; other bytes, a
/// translation's UTF-8 among them, as they are.
std::string printable(std::string_view text);

/// The same, with every byte outside printable ASCII written as \xNN: for what must read the same
/// byte for byte whatever the terminal's encoding (an address a player is refused).
std::string printableAscii(std::string_view text);

}  // namespace convoy::platform
