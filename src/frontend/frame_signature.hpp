#pragma once
// A 64-bit digest of what a frame drew, so the window can tell a frame that
// shows the very picture of the one before (and draw seldom while that lasts).
// Not a cryptographic hash: a change it misses costs at most a quarter of a
// second before the next frame shows it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace convoy::frontend {

class FrameSignature {
public:
    void add(std::uint64_t word) {
        // One multiply a word: a frame hands over tens of thousands of them.
        state_ = (std::rotl(state_, 23) ^ word) * 0x9E3779B97F4A7C15ull;
    }
    void add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    void add(std::span<const float> values) {
        // Two floats a word: the canvas hands over thousands a frame.
        std::size_t i = 0;
        for (; i + 1 < values.size(); i += 2) {
            std::uint64_t word = 0;
            std::memcpy(&word, values.data() + i, sizeof word);
            add(word);
        }
        if (i < values.size()) add(values[i]);
    }

    /// The digest, its bits mixed so that every word added reaches all of them.
    std::uint64_t value() const {
        std::uint64_t v = state_;
        v ^= v >> 33;
        v *= 0xFF51AFD7ED558CCDull;
        v ^= v >> 33;
        return v;
    }

private:
    std::uint64_t state_ = 0x84222325CBF29CE4ull;
};

}  // namespace convoy::frontend
