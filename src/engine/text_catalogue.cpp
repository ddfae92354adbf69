#include "engine/text_catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include <fmt/format.h>

namespace convoy::engine {

Message Message::number(std::int64_t value) {
    return Message(fmt::format("{}", value));
}

Message Message::inContext(std::string_view context, Message message) {
    message.context = std::string(context);
    return message;
}

namespace {
// The translation of `m`'s own id: in its context when the catalogue has one there.
std::string_view pattern(const Message& m, const TextCatalogue& catalogue) {
    if (!m.context.empty()) {
        std::string key = m.context;
        key += '\x04';
        key += m.id;
        const std::string_view inContext = catalogue.translate(key);
        // A catalogue hands back the id it was given when it has no translation: never a view of `key`.
        if (inContext.data() != key.data()) return inContext;
    }
    return catalogue.translate(m.id);
}
}  // namespace

std::string Message::english() const {
    if (args.empty()) return id;
    std::vector<std::string> parts;
    parts.reserve(args.size());
    for (const Message& a : args) parts.push_back(a.english());
    return fillPlaceholders(id, parts).value_or(id);
}

std::string Message::shown(const TextCatalogue& catalogue) const {
    std::string out;
    appendShown(catalogue, out);
    return out;
}

std::uint64_t Message::translationKey(const TextCatalogue& catalogue) const {
    const std::string_view translated = pattern(*this, catalogue);
    // The translation's place and length: a catalogue hands out views of the texts it keeps.
    std::uint64_t key = reinterpret_cast<std::uintptr_t>(translated.data()) * 1000003u ^ translated.size();
    for (const Message& a : args) key = key * 0x100000001b3u ^ a.translationKey(catalogue);
    return key;
}

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the `{N}` at `at` and its N, or 0 when what starts there is anything else.
std::size_t placeholderAt(std::string_view text, std::size_t at, std::size_t& index) {
    std::size_t i = at + 1;
    index = 0;
    while (i < text.size() && digit(text[i]) && i - at <= 6)
        index = index * 10 + static_cast<std::size_t>(text[i++] - '0');
    if (i == at + 1 || i >= text.size() || text[i] != '}') return 0;
    return i + 1 - at;
}

template <class Args>
std::optional<std::string> substituteAll(std::string_view pattern, const Args& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '}') return std::nullopt;
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        std::size_t index = 0;
        const std::size_t length = placeholderAt(pattern, i, index);
        if (length == 0 || index >= std::size(args)) return std::nullopt;
        out += *(std::begin(args) + static_cast<std::ptrdiff_t>(index));
        i += length;
    }
    return out;
}

// Whether `pattern` holds nothing in braces but `{N}` placeholders below `args`.
bool fillable(std::string_view pattern, std::size_t args) {
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '}') return false;
        if (pattern[i] != '{') {
            ++i;
            continue;
        }
        std::size_t index = 0;
        const std::size_t length = placeholderAt(pattern, i, index);
        if (length == 0 || index >= args) return false;
        i += length;
    }
    return true;
}

}  // namespace

void Message::appendShown(const TextCatalogue& catalogue, std::string& out) const {
    const std::string_view translated = pattern(*this, catalogue);
    if (args.empty()) {
        out.append(translated);
        return;
    }
    // A translation whose placeholders do not fit gives way to the English, and English that does not
    // fit either is shown as it is.
    std::string_view with = translated;
    if (!fillable(with, args.size())) with = id;
    if (!fillable(with, args.size())) {
        out.append(id);
        return;
    }
    for (std::size_t i = 0; i < with.size();) {
        if (with[i] != '{') {
            out += with[i++];
            continue;
        }
        std::size_t index = 0;
        i += placeholderAt(with, i, index);
        args[index].appendShown(catalogue, out);
    }
}

std::optional<std::string> substitute(std::string_view pattern, const std::vector<std::string>& args) {
    return substituteAll(pattern, args);
}

std::optional<std::string> substitute(std::string_view pattern,
                                      std::initializer_list<std::string_view> args) {
    return substituteAll(pattern, args);
}

std::optional<std::string> fillPlaceholders(std::string_view pattern, std::span<const std::string> args) {
    return substituteAll(pattern, args);
}

std::string placeholderProblem(std::string_view text, std::size_t args, std::string* offending) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{' && text[i] != '}') continue;
        std::size_t index = 0;
        const std::size_t length = text[i] == '{' ? placeholderAt(text, i, index) : 0;
        if (length != 0 && index < args) {
            i += length - 1;
            continue;
        }
        // Quoted up to its closing brace (or a few bytes), as a translator finds it in the file.
        std::size_t shown = 1;
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            shown = close != std::string_view::npos && close - i < 32
                        ? close + 1 - i
                        : std::min<std::size_t>(8, text.size() - i);
        }
        const std::string quoted(text.substr(i, shown));
        if (offending != nullptr) *offending = quoted;
        return args == 0 ? "its msgid has no placeholder"
                         : fmt::format("only {{0}} to {{{}}} may be in braces", args - 1);
    }
    return {};
}

}  // namespace convoy::engine
