#include "engine/scene_json.hpp"

#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace convoy::engine {

// Receives the parser's events and lays the values out in file order.
struct JsonDocumentBuilder {
    using Kind = JsonValue::Kind;
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    JsonDocument doc;
    // The next free byte of the strings buffer; store moves it on past each copy.
    char* cursor = nullptr;
    std::vector<std::uint32_t> open;  // containers not yet closed
    // The parser reports a key before its value, so the key waits here until add gives it to the
    // next node.
    std::string_view pendingKey;
    std::size_t errorByte = 0;
    std::string errorMessage;

    explicit JsonDocumentBuilder(std::string_view text) {
        // No string of the file, once unescaped, is longer than the file, so the
        // buffer never moves and every view into it stays valid.
        doc.strings_ = std::make_unique<char[]>(text.size() + 1);
        cursor = doc.strings_.get();
        // A first guess of one value per eight bytes: 800 bytes reserve 101 nodes. The array may
        // still grow and move, so open containers are remembered by index.
        doc.nodes_.reserve(text.size() / 8 + 1);
    }

    std::string_view store(const std::string& s) {
        std::memcpy(cursor, s.data(), s.size());
        const std::string_view view(cursor, s.size());
        cursor += s.size();
        return view;
    }

    // Sets next to the following index, which is final for a scalar; closeContainer overwrites it
    // for a container. In {"a":[1,2],"b":3} the array is node 1 and its next becomes 4, the node
    // of "b". The returned reference holds only until the next add.
    JsonDocument::Node& add(Kind kind) {
        if (!open.empty()) ++doc.nodes_[open.back()].count;
        JsonDocument::Node& node = doc.nodes_.emplace_back();
        node.kind = kind;
        node.key = pendingKey;
        // Cleared so that the elements of an array do not inherit the array's own key.
        pendingKey = {};
        node.next = static_cast<std::uint32_t>(doc.nodes_.size());
        return node;
    }

    bool null() {
        add(Kind::Null);
        return true;
    }
    bool boolean(bool value) {
        add(Kind::Bool).boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) {
        add(Kind::Integer).integer = value;
        return true;
    }
    // The parser sends non-negative integers here and only negative ones to number_integer, so
    // readers of integers must handle both kinds.
    bool number_unsigned(number_unsigned_t value) {
        add(Kind::Unsigned).unsignedInteger = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t&) {
        add(Kind::Float).number = value;
        return true;
    }
    bool string(string_t& value) {
        add(Kind::String).text = store(value);
        return true;
    }
    bool binary(binary_t&) { return false; }  // not produced by the text parser
    bool start_object(std::size_t) { return openContainer(Kind::Object); }
    bool key(string_t& value) {
        pendingKey = store(value);
        return true;
    }
    bool end_object() { return closeContainer(); }
    bool start_array(std::size_t) { return openContainer(Kind::Array); }
    bool end_array() { return closeContainer(); }
    // Returning false ends the parse and makes sax_parse return false; parse then throws with what
    // is saved here.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorByte = position;
        errorMessage = e.what();
        return false;
    }

    bool openContainer(Kind kind) {
        add(kind);
        open.push_back(static_cast<std::uint32_t>(doc.nodes_.size() - 1));
        return true;
    }
    bool closeContainer() {
        doc.nodes_[open.back()].next = static_cast<std::uint32_t>(doc.nodes_.size());
        open.pop_back();
        return true;
    }
};

JsonDocument JsonDocument::parse(std::string_view text) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
        throw JsonSyntaxError(0, "the file is too large");
    }
    JsonDocumentBuilder builder(text);
    // The parser itself, not json::sax_parse: that one also instantiates the binary formats'
    // readers for the builder, which nothing here reads (a sizeable part of the browser's code).
    auto input = nlohmann::detail::input_adapter(text.begin(), text.end());
    const bool ok = nlohmann::detail::parser<nlohmann::json, decltype(input)>(std::move(input))
                        .sax_parse(&builder, /*strict=*/true);
    if (!ok) throw JsonSyntaxError(builder.errorByte, builder.errorMessage);
    // The guess above is about twice what a scene file needs, and the loader keeps the
    // documents of the files it read last.
    builder.doc.nodes_.shrink_to_fit();
    return std::move(builder.doc);
}

// ---------------------------------------------------------------------------

bool JsonValue::isNumber() const {
    const Kind k = kind();
    return k == Kind::Integer || k == Kind::Unsigned || k == Kind::Float;
}

double JsonValue::asDouble() const {
    const auto& n = doc_->nodes_[index_];
    switch (n.kind) {
        case Kind::Integer:
            return static_cast<double>(n.integer);
        case Kind::Unsigned:
            return static_cast<double>(n.unsignedInteger);
        case Kind::Float:
            return n.number;
        default:
            return 0.0;
    }
}

// Check the kind and range first: an unsigned value above the int64 maximum wraps, so
// 18446744073709551615 comes back as -1.
std::int64_t JsonValue::asInt64() const {
    const auto& n = doc_->nodes_[index_];
    return n.kind == Kind::Unsigned ? static_cast<std::int64_t>(n.unsignedInteger) : n.integer;
}

std::uint64_t JsonValue::asUint64() const {
    const auto& n = doc_->nodes_[index_];
    return n.kind == Kind::Unsigned ? n.unsignedInteger : static_cast<std::uint64_t>(n.integer);
}

std::size_t JsonValue::size() const {
    const auto& n = doc_->nodes_[index_];
    return (n.kind == Kind::Array || n.kind == Kind::Object) ? n.count : 0;
}

JsonValue JsonValue::find(std::string_view name) const {
    if (!isObject()) return {};
    for (const JsonValue member : *this) {
        if (member.key() == name) return member;
    }
    return {};
}

// For a scalar, begin equals end, so a loop over it runs zero times. An empty container does the
// same, since its next is its own index plus one.
JsonValue::Iterator JsonValue::begin() const {
    const auto& n = doc_->nodes_[index_];
    const bool container = n.kind == Kind::Array || n.kind == Kind::Object;
    return Iterator(doc_, container ? index_ + 1 : n.next);
}

JsonValue::Iterator JsonValue::end() const {
    return Iterator(doc_, doc_->nodes_[index_].next);
}

std::string JsonValue::describe() const {
    const auto& n = doc_->nodes_[index_];
    switch (n.kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return n.boolean ? "true" : "false";
        case Kind::Integer:
            return fmt::format("the integer {}", n.integer);
        case Kind::Unsigned:
            return fmt::format("the integer {}", n.unsignedInteger);
        case Kind::Float:
            return fmt::format("the number {}", n.number);
        case Kind::String:
            // Lengths are in bytes: a string of 40 is shown whole, one of 41 as its first 36 and
            // three dots.
            if (n.text.size() > 40) return fmt::format("the string \"{}...\"", n.text.substr(0, 36));
            return fmt::format("the string \"{}\"", n.text);
        case Kind::Array:
            return fmt::format("an array of {}", n.count);
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

}  // namespace convoy::engine
