#pragma once
// Screenshots as PNG files, encoded by libpng: 8-bit RGBA, compressed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace convoy::frontend {

/// The PNG file of a `width` x `height` image, rows top to bottom, 4 bytes a pixel (R, G, B, A).
/// Throws std::invalid_argument when the pixel count does not match the size.
std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint8_t> rgba);

/// Encodes and writes the file; throws std::runtime_error naming `path` when it cannot be written.
void writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace convoy::frontend
