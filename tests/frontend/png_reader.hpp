#pragma once
// A PNG reader for exactly what the writer promises (8-bit RGBA, stored
// deflate blocks, no filtering), checking every part a real reader would:
// the signature, each chunk's CRC, the IHDR fields, the zlib header, the
// blocks' lengths and the Adler-32. It fails the running test at the first
// thing it would reject.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/checksums.hpp"

namespace convoy::testing {

using desktop::adler32;
using desktop::crc32;

struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int storedBlocks = 0;
};

inline std::uint32_t big32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return (std::uint32_t{f.at(at)} << 24) | (std::uint32_t{f.at(at + 1)} << 16) |
           (std::uint32_t{f.at(at + 2)} << 8) | std::uint32_t{f.at(at + 3)};
}

// Fails the test (and returns nothing) on the first thing a PNG reader would reject.
inline std::optional<Decoded> decodePng(const std::vector<std::uint8_t>& file) {
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        ADD_FAILURE() << "bad signature";
        return std::nullopt;
    }
    Decoded d;
    std::vector<std::uint8_t> zlib;
    std::vector<std::string> order;
    std::size_t at = 8;
    while (at < file.size()) {
        const std::uint32_t len = big32(file, at);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const auto body = std::span(file).subspan(at + 8, len);
        const std::uint32_t crc = big32(file, at + 8 + len);
        if (crc32(std::span(file).subspan(at + 4, len + 4)) != crc) {
            ADD_FAILURE() << "chunk " << type << " has a bad CRC";
            return std::nullopt;
        }
        order.push_back(type);
        if (type == "IHDR") {
            d.width = big32(file, at + 8);
            d.height = big32(file, at + 12);
            EXPECT_EQ(body[8], 8) << "bit depth";
            EXPECT_EQ(body[9], 6) << "colour type RGBA";
            EXPECT_EQ(body[10], 0);
            EXPECT_EQ(body[11], 0);
            EXPECT_EQ(body[12], 0);
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), body.begin(), body.end());
        }
        at += 12 + len;
    }
    EXPECT_EQ(at, file.size());
    if (order.size() < 3 || order.front() != "IHDR" || order.back() != "IEND") {
        ADD_FAILURE() << "chunks out of order";
        return std::nullopt;
    }

    // zlib: header, stored deflate blocks, Adler-32 of what they hold.
    EXPECT_EQ(zlib.at(0) & 0x0F, 8) << "deflate";
    EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0) << "header check bits";
    std::vector<std::uint8_t> raw;
    std::size_t z = 2;
    for (bool last = false; !last;) {
        const std::uint8_t head = zlib.at(z++);
        last = head & 1;
        if (((head >> 1) & 3) != 0) {
            ADD_FAILURE() << "not a stored block";
            return std::nullopt;
        }
        const std::uint16_t len = static_cast<std::uint16_t>(zlib.at(z) | zlib.at(z + 1) << 8);
        const std::uint16_t nlen = static_cast<std::uint16_t>(zlib.at(z + 2) | zlib.at(z + 3) << 8);
        EXPECT_EQ(static_cast<std::uint16_t>(~len), nlen);
        z += 4;
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(z),
                   zlib.begin() + static_cast<std::ptrdiff_t>(z + len));
        z += len;
        ++d.storedBlocks;
    }
    EXPECT_EQ(big32(zlib, z), adler32(raw));
    EXPECT_EQ(z + 4, zlib.size());

    const std::size_t row = std::size_t{d.width} * 4;
    EXPECT_EQ(raw.size(), (row + 1) * d.height);
    for (std::uint32_t y = 0; y < d.height && (y + 1) * (row + 1) <= raw.size(); ++y) {
        EXPECT_EQ(raw[y * (row + 1)], 0) << "row " << y << " filter";
        d.rgba.insert(d.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * (row + 1) + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * (row + 1)));
    }
    return d;
}

}  // namespace convoy::testing
