#pragma once
// The texts a player reads, in the player's language. Scene texts are the
// message ids (the English text itself, as gettext has it), so a scene, a
// scenario or a test that finds a label by its text reads the same in every
// language; only what is drawn is looked up, in TextLabel::displayText.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::engine {

class TextCatalogue {
public:
    virtual ~TextCatalogue() = default;
    /// The text to show for `id`: its translation, or `id` itself when there is none.
    virtual std::string_view translate(std::string_view id) const = 0;
};

/// `text` as the player reads it: its translation, or, for a text the game writes with numbers in
/// it ("CASH 120"), the translation of its template, each run of digits a placeholder in the
/// catalogues' `{0}` style ("CASH {0}"), with the numbers put back (into `storage`). A text with
/// neither, or a translation whose placeholders are broken, is shown as written. The label keeps
/// the English text, so scenarios and tests read the same in every language.
/// `pattern` with each `{N}` replaced by `args[N]`. A translation is data, so nothing else in it is
/// obeyed: any other brace (a width, a fill, `{}`, `{{`, an N with no argument) makes it nothing, and
/// the caller shows a text it knows instead. The result is at most the pattern's length plus one
/// argument per three of its bytes.
std::optional<std::string> substitute(std::string_view pattern, const std::vector<std::string>& args);
std::optional<std::string> substitute(std::string_view pattern, std::initializer_list<std::string_view> args);

/// Why `text` is not a valid pattern for `args` arguments ("" when it is): the first brace that
/// is not a plain `{N}` with N below `args`, quoted as it stands (the catalogue reader's check).
std::string placeholderProblem(std::string_view text, std::size_t args, std::string* offending = nullptr);

std::string_view shownText(const TextCatalogue& catalogue, std::string_view text, std::string& storage);

}  // namespace convoy::engine
