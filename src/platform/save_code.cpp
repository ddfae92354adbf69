#include "platform/save_code.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/preference_store.hpp"

namespace convoy::platform {

namespace {

constexpr std::string_view kPrefix = "CONVOY1-";
constexpr std::string_view kOtherVersion = "CONVOY";
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The game's own key: a code without it holds no progress of this game.
constexpr std::string_view kProgressKey = "LevelsUnlockeds1";
constexpr std::size_t kMaxKey = 255;

std::uint32_t fnv1a(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t zigzag(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ (v < 0 ? 0xffffffffu : 0u);
}

std::int32_t unzigzag(std::uint32_t u) {
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

std::string toText(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const std::uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    return out;
}

std::optional<std::vector<std::uint8_t>> fromText(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        const auto at = kAlphabet.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t end;
    std::size_t at = 0;

    std::optional<std::uint64_t> varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= end) return std::nullopt;
            const std::uint8_t b = bytes[at++];
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return std::nullopt;
    }
};

bool plainKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKey) return false;
    for (const char c : key) {
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

}  // namespace

bool travelsInSaveCode(std::string_view key) {
    return !key.starts_with("settings.consent.");
}

std::string encodeSaveCode(const SaveValues& values) {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    for (const auto& [key, value] : values) count += travelsInSaveCode(key) && plainKey(key) ? 1 : 0;
    putVarint(bytes, count);
    for (const auto& [key, value] : values) {
        if (!travelsInSaveCode(key) || !plainKey(key)) continue;
        bytes.push_back(static_cast<std::uint8_t>(key.size()));
        bytes.insert(bytes.end(), key.begin(), key.end());
        putVarint(bytes, zigzag(value));
    }
    const std::uint32_t check = fnv1a(bytes, bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(check >> shift));
    return std::string(kPrefix) + toText(bytes);
}

DecodedSave decodeSaveCode(std::string_view code) {
    std::string text;
    for (const char c : code) {
        if (!std::isspace(static_cast<unsigned char>(c))) text.push_back(c);
    }
    DecodedSave out;
    if (!std::string_view(text).starts_with(kPrefix)) {
        const bool ours = std::string_view(text).starts_with(kOtherVersion) &&
                          text.size() > kOtherVersion.size() &&
                          std::isdigit(static_cast<unsigned char>(text[kOtherVersion.size()]));
        out.error = ours ? "THIS CODE IS FROM ANOTHER VERSION OF THE GAME" : "THIS IS NOT A CONVOY SAVE CODE";
        return out;
    }
    const auto bytes = fromText(std::string_view(text).substr(kPrefix.size()));
    if (!bytes) {
        out.error = "THIS CODE HAS A CHARACTER NO SAVE CODE HAS";
        return out;
    }
    constexpr std::string_view kDamaged = "THIS CODE IS DAMAGED OR INCOMPLETE";
    if (bytes->size() < 5) {
        out.error = kDamaged;
        return out;
    }
    const std::size_t body = bytes->size() - 4;
    std::uint32_t check = 0;
    for (std::size_t i = body; i < bytes->size(); ++i) check = (check << 8) | (*bytes)[i];
    if (check != fnv1a(*bytes, body)) {
        out.error = kDamaged;
        return out;
    }
    Reader in{*bytes, body};
    const auto count = in.varint();
    if (!count || *count > body) {
        out.error = kDamaged;
        return out;
    }
    for (std::uint64_t i = 0; i < *count; ++i) {
        if (in.at >= body) {
            out.error = kDamaged;
            return out;
        }
        const std::size_t length = (*bytes)[in.at++];
        if (in.at + length > body) {
            out.error = kDamaged;
            return out;
        }
        std::string key(bytes->begin() + static_cast<std::ptrdiff_t>(in.at),
                        bytes->begin() + static_cast<std::ptrdiff_t>(in.at + length));
        in.at += length;
        const auto raw = in.varint();
        if (!raw || *raw > 0xffffffffull || !plainKey(key) || out.values.count(key)) {
            out.error = kDamaged;
            return out;
        }
        out.values[std::move(key)] = unzigzag(static_cast<std::uint32_t>(*raw));
    }
    if (in.at != body) {
        out.error = kDamaged;
        return out;
    }
    if (!out.values.count(std::string(kProgressKey))) {
        out.values.clear();
        out.error = "THIS CODE HOLDS NO CONVOY PROGRESS";
    }
    return out;
}

std::string importSaveCode(PreferenceStore& store, std::string_view code) {
    DecodedSave decoded = decodeSaveCode(code);
    if (!decoded) return decoded.error;
    SaveValues kept;
    for (const auto& [key, value] : store.entries()) {
        if (!travelsInSaveCode(key)) kept[key] = value;
    }
    store.clear();
    for (const auto& [key, value] : kept) store.setInt(key, value);
    for (const auto& [key, value] : decoded.values) {
        if (travelsInSaveCode(key)) store.setInt(key, value);
    }
    store.checkpoint();
    return {};
}

}  // namespace convoy::platform
