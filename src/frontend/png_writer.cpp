#include "frontend/png_writer.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

namespace convoy::frontend {

#ifdef __EMSCRIPTEN__

// The browser build has no libpng and no file a player could open: a page takes
// its pictures with the browser's own tools.
std::vector<std::uint8_t> encodePng(int, int, std::span<const std::uint8_t>) {
    throw std::runtime_error("the browser build writes no PNG files");
}

void writePng(const std::string& path, int, int, std::span<const std::uint8_t>) {
    throw std::runtime_error(fmt::format("cannot write {}: the browser build writes no PNG files", path));
}

#else

namespace {

png_image imageOf(int width, int height, std::span<const std::uint8_t> rgba) {
    // Must come before the size is computed, since a negative number cast to size_t would become
    // huge.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument(
            fmt::format("a PNG image needs a positive size, not {}x{}", width, height));
    }
    // Widened before multiplying, so the product is not limited to the range of int. A 2x2 image
    // needs 16 bytes.
    const std::size_t expected = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
    if (rgba.size() != expected) {
        throw std::invalid_argument(
            fmt::format("a {}x{} RGBA image has {} bytes, not {}", width, height, expected, rgba.size()));
    }
    // Zeroed first, as libpng expects the fields not set here, its internal pointer among them, to
    // be null.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    png_image image = imageOf(width, height, rgba);
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    // The null buffer asks for the size alone. The row stride of 0 means tightly packed rows,
    // which the check in imageOf guarantees.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(fmt::format("cannot encode a {}x{} PNG: {}", width, height, image.message));
    }
    std::vector<std::uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(fmt::format("cannot encode a {}x{} PNG: {}", width, height, image.message));
    }
    // The second call sets size to the bytes it wrote, so any spare room is cut off.
    file.resize(size);
    return file;
}

void writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    const std::vector<std::uint8_t> bytes = encodePng(width, height, rgba);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk may show only now; the stream is
    // therefore tested after it.
    file.close();
    if (!file) throw std::runtime_error(fmt::format("cannot write {}: the write did not complete", path));
}

#endif

}  // namespace convoy::frontend
