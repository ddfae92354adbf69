/*
 * Computes CRC-32 a byte at a time from a table built at compile time, and Adler-32 from two
 * running sums reduced in blocks. Both return a finished checksum that can be passed back in as
 * the start of the next piece.
 */
#include "frontend/checksums.hpp"

#include <array>

namespace convoy::desktop {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // For n = 128 seven plain shifts bring the bit down to 1, and the eighth step gives
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();
constexpr std::uint32_t kAdlerModulus = 65521;
// The largest run of bytes whose sums cannot overflow 32 bits before the modulus is taken.
constexpr std::size_t kAdlerRun = 5552;

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Undoes the final inversion of the previous piece, so chained calls equal one call over all
    // the bytes.
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
    std::uint32_t a = adler & 0xFFFFu;
    std::uint32_t b = adler >> 16;
    while (!bytes.empty()) {
        const std::size_t run = bytes.size() < kAdlerRun ? bytes.size() : kAdlerRun;
        for (std::size_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
        bytes = bytes.subspan(run);
    }
    return (b << 16) | a;
}

}  // namespace convoy::desktop
