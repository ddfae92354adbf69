#include "engine/text_catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include <fmt/format.h>

namespace convoy::engine {

namespace {
bool digit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

namespace {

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

}  // namespace

std::optional<std::string> substitute(std::string_view pattern, const std::vector<std::string>& args) {
    return substituteAll(pattern, args);
}

std::optional<std::string> substitute(std::string_view pattern,
                                      std::initializer_list<std::string_view> args) {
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

std::string_view shownText(const TextCatalogue& catalogue, std::string_view text, std::string& storage) {
    const std::string_view exact = catalogue.translate(text);
    if (exact != text || std::none_of(text.begin(), text.end(), digit)) return exact;
    // The numbers out and placeholders in: the id a translator sees for a counted text.
    std::string id;
    std::vector<std::string> numbers;
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            id += text[i++];
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && digit(text[i])) ++i;
        numbers.push_back(std::string(text.substr(start, i - start)));
        id += fmt::format("{{{}}}", count++);
    }
    const std::string_view pattern = catalogue.translate(id);
    if (pattern == id) return text;
    std::optional<std::string> shown = substitute(pattern, numbers);
    // A broken placeholder in the translation: the English text is known to be right.
    if (!shown) return text;
    storage = std::move(*shown);
    return storage;
}

}  // namespace convoy::engine
