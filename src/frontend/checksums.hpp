#pragma once
// The two checksums a PNG file carries: CRC-32 over each chunk and Adler-32
// over the zlib stream. Both can be fed in pieces: pass the previous result.

#include <cstdint>
#include <span>

namespace convoy::desktop {

/// CRC-32 (ISO-HDLC, as PNG and zlib use it); `crc` is the running value, 0 to start.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
/// Adler-32; `adler` is the running value, 1 to start.
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace convoy::desktop
