/*
 * Lays out JSON by width: a value is first rendered flat, and only a non-empty container too long
 * for the rest of its line is opened, after which its children get the same test at a deeper
 * indent. writeJson starts that recursion at column 0, while num prepares numbers before they go
 * into a document.
 */
#include "scenegen/json_writer.hpp"

#include <cmath>
#include <cstdint>

namespace convoy::scenegen {

namespace {

constexpr std::size_t kLineWidth = 120;

// One line, with a space after every comma and colon.
std::string compact(const Json& v) {
    if (v.is_array()) {
        std::string out = "[";
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ", ";
            first = false;
            out += compact(e);
        }
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump() + ": " + compact(it.value());
        }
        return out + "}";
    }
    return v.dump();
}

// `used` is how much of the current line is taken before the value starts.
void write(const Json& v, std::size_t indent, std::size_t used, std::string& out) {
    const std::string flat = compact(v);
    const bool container = v.is_array() || v.is_object();
    // Scalars and empty containers stay flat even past the limit, as they have nothing to open.
    // With 14 columns used, 106 more still fit and 107 open the container.
    if (!container || v.empty() || used + flat.size() <= kLineWidth) {
        out += flat;
        return;
    }
    const std::string inner(indent + 2, ' ');
    out += v.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        // The key uses up width too: an indent of 2 plus `"size": ` leaves 110 columns for the
        // value.
        std::size_t lead = inner.size();
        if (v.is_object()) {
            const std::string key = Json(it.key()).dump() + ": ";
            out += key;
            lead += key.size();
        }
        write(it.value(), indent + 2, lead, out);
    }
    out += "\n" + std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string writeJson(const Json& document) {
    std::string out;
    write(document, 0, 0, out);
    out += "\n";
    return out;
}

Json num(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // The bound keeps the cast within int64 range. 40.0 becomes 40, and -0.0004 becomes 0 instead
    // of -0.0.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) return static_cast<std::int64_t>(rounded);
    return rounded;
}

}  // namespace convoy::scenegen
