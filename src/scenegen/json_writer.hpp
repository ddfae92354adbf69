#pragma once
// Writes scene JSON the way a person would lay it out: a value that fits on
// its line stays on one line ("position": [0, 0, 40]), anything longer opens
// up one member or element per line. Keys keep the order they were added in,
// so a generated file reads top-down like the description that made it and
// its diffs stay small.

#include <string>

#include <nlohmann/json.hpp>

namespace convoy::scenegen {

using Json = nlohmann::ordered_json;

/// The whole document, two-space indented, ending in a newline.
std::string writeJson(const Json& document);

/// A number as a scene file should show it: whole values without a fraction,
/// others rounded to millimetres so sums of offsets do not print as 0.30000000000000004.
Json num(double value);

}  // namespace convoy::scenegen
