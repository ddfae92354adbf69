#pragma once
// The scene loader's read-only view of a JSON file. The JSON library's event
// parser fills one array of values in file order, with every string in one
// buffer; building and freeing it costs a fraction of a general JSON tree, which
// matters for scenes of thousands of objects, and members stay in the order
// they were written, so errors are reported in file order too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::engine {

class JsonDocument;

/// Thrown by JsonDocument::parse for text that is not JSON.
class JsonSyntaxError : public std::runtime_error {
public:
    JsonSyntaxError(std::size_t byte, const std::string& message)
        : std::runtime_error(message), byte_(byte) {}
    std::size_t byte() const { return byte_; }  ///< 1-based offset of the offending byte

private:
    std::size_t byte_;
};

/// One value of a JsonDocument; a cheap handle, valid while the document lives.
class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    JsonValue() = default;  ///< an invalid handle, as find gives for a missing member

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isNumber() const;
    bool isInteger() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }

    bool asBool() const;
    std::string_view asString() const;
    double asDouble() const;  ///< any number
    /// Integers: the value when it fits, as int64 or uint64 the file wrote it.
    std::int64_t asInt64() const;
    std::uint64_t asUint64() const;

    std::size_t size() const;  ///< elements of an array, members of an object, else 0
    /// The values this one is made of, itself and everything inside it: its share of the document.
    std::size_t extent() const;
    std::string_view key() const;  ///< the member name, for a value inside an object
    /// An object's member by name (the first, if written twice); an invalid handle if absent.
    JsonValue find(std::string_view name) const;
    explicit operator bool() const { return doc_ != nullptr; }  ///< false for a missing member

    /// Elements of an array or members of an object, in file order.
    class Iterator {
    public:
        JsonValue operator*() const { return JsonValue(doc_, index_); }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        friend class JsonValue;
        Iterator(const JsonDocument* doc, std::uint32_t index) : doc_(doc), index_(index) {}
        const JsonDocument* doc_;
        std::uint32_t index_;
    };
    Iterator begin() const;
    Iterator end() const;

    /// A short description for messages: `the integer 3`, `an array of 2`, `the string "abc"`.
    std::string describe() const;

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument* doc, std::uint32_t index) : doc_(doc), index_(index) {}
    const JsonDocument* doc_ = nullptr;
    std::uint32_t index_ = 0;
};

class JsonDocument {
public:
    /// Parses strict JSON (no comments). Throws JsonSyntaxError.
    static JsonDocument parse(std::string_view text);

    JsonValue root() const { return JsonValue(this, 0); }

    // Moving keeps every string view valid: the strings live in their own buffer.
    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;

private:
    friend class JsonValue;
    friend struct JsonDocumentBuilder;
    JsonDocument() = default;

    struct Node {
        JsonValue::Kind kind = JsonValue::Kind::Null;
        std::uint32_t next = 0;   // the node after this value and everything inside it
        std::uint32_t count = 0;  // elements or members
        std::string_view key;
        std::string_view text;  // a string's value
        union {
            bool boolean;
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double number;
        };
        Node() : integer(0) {}
    };
    std::vector<Node> nodes_;
    std::unique_ptr<char[]> strings_;
};

// The accessors the loader calls for every value are inline.
inline JsonValue::Kind JsonValue::kind() const {
    return doc_->nodes_[index_].kind;
}
inline std::string_view JsonValue::key() const {
    return doc_->nodes_[index_].key;
}
inline std::string_view JsonValue::asString() const {
    return doc_->nodes_[index_].text;
}
inline bool JsonValue::asBool() const {
    return doc_->nodes_[index_].boolean;
}
inline std::size_t JsonValue::extent() const {
    return doc_->nodes_[index_].next - index_;
}
inline JsonValue::Iterator& JsonValue::Iterator::operator++() {
    index_ = doc_->nodes_[index_].next;
    return *this;
}

}  // namespace convoy::engine
