#pragma once
// Reads back a PNG file with libpng, as any viewer would, failing the running
// test at whatever libpng rejects (a bad signature, a bad CRC, a short file).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <png.h>

namespace convoy::testing {

struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Fails the test (and returns nothing) on the first thing libpng rejects.
inline std::optional<Decoded> decodePng(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng rejects the file: " << image.message;
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Decoded d;
    d.width = image.width;
    d.height = image.height;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng rejects the file: " << image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return d;
}

}  // namespace convoy::testing
