#pragma once

namespace convoy::engine {

/// Four floats, red, green, blue, alpha, each 0..1.
struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace convoy::engine
