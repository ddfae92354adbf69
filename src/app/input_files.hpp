#pragma once
// What the programs' command lines take as input files, and the strict number
// words they read. A program only ever opens a regular file: a folder fails
// late with a puzzling message, and a pipe or a device is read for ever.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace convoy::app {

/// Why `path` is no `what` ("scene file", ...) that can be read, "" when it is a
/// regular file (or a link to one). A missing file is left to the reader, which names it.
inline std::string notARegularFile(const std::string& path, std::string_view what) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return {};
    if (std::filesystem::is_directory(status)) return fmt::format("is a folder, not a {}", what);
    if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
    return {};
}

/// A decimal number as a person writes it ("12", "2.5", "1e3"): no hex, no
/// infinity, no "nan", nothing after it. False for anything else.
inline bool parseDecimal(std::string_view text, double& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

/// A whole number from 0 to 2^64-1 written in decimal digits only.
inline bool parseSeed(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace convoy::app
