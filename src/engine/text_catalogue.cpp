#include "engine/text_catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

namespace convoy::engine {

namespace {
bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

std::string_view shownText(const TextCatalogue& catalogue, std::string_view text, std::string& storage) {
    const std::string_view exact = catalogue.translate(text);
    if (exact != text || std::none_of(text.begin(), text.end(), digit)) return exact;
    // The numbers out and placeholders in: the id a translator sees for a counted text.
    std::string id;
    fmt::dynamic_format_arg_store<fmt::format_context> numbers;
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
    try {
        storage = fmt::vformat(pattern, numbers);
    } catch (const fmt::format_error&) {
        return text;  // a broken placeholder in the translation: the English text is known to be right
    }
    return storage;
}

}  // namespace convoy::engine
