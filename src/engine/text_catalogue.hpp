#pragma once
// The texts a player reads, in the player's language. Scene texts are the
// message ids (the English text itself, as gettext has it), so a scene, a
// scenario or a test that finds a label by its text reads the same in every
// language; only what is drawn is looked up, in TextLabel::displayText.

#include <string_view>

namespace convoy::engine {

class TextCatalogue {
public:
    virtual ~TextCatalogue() = default;
    /// The text to show for `id`: its translation, or `id` itself when there is none.
    virtual std::string_view translate(std::string_view id) const = 0;
};

}  // namespace convoy::engine
