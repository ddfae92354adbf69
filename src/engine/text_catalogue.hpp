#pragma once
// The texts a player reads, in the player's language. Scene texts are the
// message ids (the English text itself, as gettext has it), so a scene, a
// scenario or a test that finds a label by its text reads the same in every
// language; only what is drawn is looked up, in TextLabel::displayText.
//
// A text the code writes is a Message: an id from engine/messages.hpp (its
// English template, each argument a `{N}` placeholder) and its arguments, which
// are messages themselves (a number is a message with no translation). The
// label keeps the English text for scenarios and the message for drawing, so
// nothing is ever parsed back out of an English text.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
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

/// `pattern` with each `{N}` replaced by `args[N]`. A translation is data, so nothing else in it is
/// obeyed: any other brace (a width, a fill, `{}`, `{{`, an N with no argument) makes it nothing, and
/// the caller shows a text it knows instead. The result is at most the pattern's length plus one
/// argument per three of its bytes.
std::optional<std::string> substitute(std::string_view pattern, const std::vector<std::string>& args);
std::optional<std::string> substitute(std::string_view pattern, std::initializer_list<std::string_view> args);

/// Why `text` is not a valid pattern for `args` arguments ("" when it is): the first brace that
/// is not a plain `{N}` with N below `args`, quoted as it stands (the catalogue reader's check).
std::string placeholderProblem(std::string_view text, std::size_t args, std::string* offending = nullptr);

/// `substitute` over a span: a message's arguments, once shown.
std::optional<std::string> fillPlaceholders(std::string_view pattern, std::span<const std::string> args);

struct Message {
    std::string id;             ///< the English template, or a plain value ("120")
    std::vector<Message> args;  ///< what its placeholders stand for, in order
    /// Where a word means something else than it does alone (gettext's msgctxt): "pad" for a
    /// gamepad's printed button names. Looked up as context, then alone; "" for none.
    std::string context;

    Message() = default;
    Message(std::string messageId, std::vector<Message> arguments = {})
        : id(std::move(messageId)), args(std::move(arguments)) {}
    Message(std::string_view messageId, std::vector<Message> arguments = {})
        : id(messageId), args(std::move(arguments)) {}
    Message(const char* messageId, std::vector<Message> arguments = {})
        : id(messageId), args(std::move(arguments)) {}
    /// A number as an argument: it reads the same in every language.
    static Message number(std::int64_t value);
    /// `message` looked up first in `context`.
    static Message inContext(std::string_view context, Message message);

    /// The text in English, as scenarios and tests read it.
    std::string english() const;
    /// The text in `catalogue`'s language; where a translation's placeholders are broken, that
    /// part is shown in English, which is known to be right.
    std::string shown(const TextCatalogue& catalogue) const;
    /// The same appended to `out`: a label that shows it again in its own string keeps that
    /// string's room, so a changed figure on the HUD costs no allocation.
    void appendShown(const TextCatalogue& catalogue, std::string& out) const;
    /// A digest of the translations `shown` would use: equal digests, equal shown texts, so a
    /// label formats again only when the language changes.
    std::uint64_t translationKey(const TextCatalogue& catalogue) const;

    friend bool operator==(const Message&, const Message&) = default;
};

}  // namespace convoy::engine
