#include "frontend/png_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "frontend/checksums.hpp"

namespace convoy::desktop {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kStoredBlockMax = 65535;  // LEN is 16 bits

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putLittle16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    putBig32(out, crc32(std::span(out).subspan(typeAt)));
}

// A zlib stream of stored deflate blocks over `raw`.
std::vector<std::uint8_t> storedZlib(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> z;
    z.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
    // CMF: deflate with a 32K window; FLG: no dictionary, fastest level, check bits so CMF*256+FLG is a
    // multiple of 31.
    z.push_back(0x78);
    z.push_back(0x01);
    std::size_t at = 0;
    do {
        const std::size_t len = std::min(raw.size() - at, kStoredBlockMax);
        const bool last = at + len == raw.size();
        z.push_back(last ? 0x01 : 0x00);  // BFINAL, BTYPE 00 (stored); the rest of the byte is padding
        putLittle16(z, static_cast<std::uint16_t>(len));
        putLittle16(z, static_cast<std::uint16_t>(~len));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    } while (at < raw.size());
    putBig32(z, adler32(raw));
    return z;
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument(
            fmt::format("a PNG image needs a positive size, not {}x{}", width, height));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t expected = rowBytes * static_cast<std::size_t>(height);
    if (rgba.size() != expected) {
        throw std::invalid_argument(
            fmt::format("a {}x{} RGBA image has {} bytes, not {}", width, height, expected, rgba.size()));
    }

    // Each row starts with its filter type; 0 is "none".
    std::vector<std::uint8_t> raw;
    raw.reserve(expected + static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgba.subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // bit depth, colour type RGBA, deflate, filter set 0, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

void writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    const std::vector<std::uint8_t> bytes = encodePng(width, height, rgba);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error(fmt::format("cannot write {}: the write did not complete", path));
}

}  // namespace convoy::desktop
