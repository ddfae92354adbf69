#include "engine/text_catalogue.hpp"

#include <fmt/format.h>

namespace convoy::engine {

std::optional<std::string> fillPlaceholders(std::string_view pattern, std::span<const std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}') return std::nullopt;  // a closing brace with no opening one
        if (c != '{') {
            out += c;
            continue;
        }
        std::size_t index = 0;
        std::size_t j = i + 1;
        for (; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 3; ++j) {
            index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
        }
        if (j == i + 1 || j >= pattern.size() || pattern[j] != '}' || index >= args.size())
            return std::nullopt;
        out += args[index];
        i = j;
    }
    return out;
}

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
    const std::string_view translated = pattern(*this, catalogue);
    if (args.empty()) return std::string(translated);
    std::vector<std::string> parts;
    parts.reserve(args.size());
    for (const Message& a : args) parts.push_back(a.shown(catalogue));
    if (auto text = fillPlaceholders(translated, parts)) return std::move(*text);
    return fillPlaceholders(id, parts).value_or(id);
}

std::uint64_t Message::translationKey(const TextCatalogue& catalogue) const {
    const std::string_view translated = pattern(*this, catalogue);
    // The translation's place and length: a catalogue hands out views of the texts it keeps.
    std::uint64_t key = reinterpret_cast<std::uintptr_t>(translated.data()) * 1000003u ^ translated.size();
    for (const Message& a : args) key = key * 0x100000001b3u ^ a.translationKey(catalogue);
    return key;
}

}  // namespace convoy::engine
