#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/text_catalogue.hpp"

namespace convoy::engine {
namespace {

class FrenchCatalogue final : public TextCatalogue {
public:
    std::string_view translate(std::string_view id) const override {
        const auto it = messages_.find(std::string(id));
        return it == messages_.end() ? id : std::string_view(it->second);
    }

private:
    std::map<std::string, std::string> messages_{
        {"START", "JOUER"},
        {"CASH {0}", "ARGENT {0}"},
        {"{0} MORE CASH NEEDED", "IL MANQUE {0}"},
        {"{0} OF {1}", "{1} : {0}"},     // a translation may put the arguments in another order
        {"LEVEL {0}", "NIVEAU {3}"},     // a placeholder with no argument
        {"ROUND {0}", "MANCHE {0:02}"},  // a format spec: only plain {N} is allowed
        {"KP {0}", "PN {0}"},
        {"! {0}", "! {0}"},
        {"SPACE", "ESPACE"},
        {"! {0} IS BOTH {1} AND {2}", "! {0} SERT À {1} ET À {2}"},
        {"LEFT", "GAUCHE"},
        {"RIGHT", "DROITE"},
        {"SCORE {0}", "SCORE {0:>1000000000}"},  // a width: never expanded
    };
};

TEST(ShownText, AMessageIsShownTranslatedWithItsArgumentsAndKeepsItsEnglish) {
    const FrenchCatalogue french;
    const auto n = [](std::int64_t v) { return Message::number(v); };
    const struct {
        Message message;
        std::string_view english, shown;
    } cases[] = {
        {Message("START"), "START", "JOUER"},
        {Message("CASH {0}", {n(120)}), "CASH 120", "ARGENT 120"},
        {Message("CASH {0}", {n(-5)}), "CASH -5", "ARGENT -5"},
        {Message("{0} MORE CASH NEEDED", {n(1150)}), "1150 MORE CASH NEEDED", "IL MANQUE 1150"},
        {Message("{0} OF {1}", {n(3), n(8)}), "3 OF 8", "8 : 3"},
        {Message("LEVEL {0}", {n(4)}), "LEVEL 4", "LEVEL 4"},                 // broken: in English
        {Message("ROUND {0}", {n(1)}), "ROUND 1", "ROUND 1"},                 // broken: in English
        {Message("SCORE {0}", {n(7)}), "SCORE 7", "SCORE 7"},                 // a width: in English
        {Message("02:31"), "02:31", "02:31"},                                 // no translation: as written
        {Message("! {0}", {Message("KP {0}", {n(5)})}), "! KP 5", "! PN 5"},  // arguments translate too
        {Message("! {0} IS BOTH {1} AND {2}", {Message("SPACE"), Message("LEFT"), Message("RIGHT")}),
         "! SPACE IS BOTH LEFT AND RIGHT", "! ESPACE SERT À GAUCHE ET À DROITE"},
        {Message(""), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.english(), c.english) << c.english;
        EXPECT_EQ(c.message.shown(french), c.shown) << c.english;
    }
}

TEST(ShownText, OnlyPlainNumberedPlaceholdersAreFilled) {
    const std::vector<std::string> args{"a", "b"};
    const struct {
        std::string_view pattern;
        std::optional<std::string> filled;
    } cases[] = {
        {"{0}{1}{0}", "aba"},  {"x {1} y", "x b y"},  {"", ""},
        {"{2}", std::nullopt}, {"{}", std::nullopt},  {"{0", std::nullopt},
        {"0}", std::nullopt},  {"{x}", std::nullopt}, {"{0:2}", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fillPlaceholders(c.pattern, args), c.filled) << c.pattern;
}

TEST(Substitute, ReplacesPlainPlaceholdersOnlyAndRefusesAnyOtherBrace) {
    const struct {
        std::string_view pattern;
        std::optional<std::string_view> result;
    } cases[] = {
        {"ARGENT {0}", "ARGENT 120"},
        {"{1} : {0}", "8 : 120"},
        {"{0}{0}{0}", "120120120"},
        {"no placeholder", "no placeholder"},
        {"", ""},
        {"{2}", std::nullopt},              // no such argument
        {"{0:>2000000000}", std::nullopt},  // a width a translation could use to exhaust memory
        {"{0:>1000000}", std::nullopt},
        {"{:d}", std::nullopt},
        {"{}", std::nullopt},
        {"{0", std::nullopt},
        {"0}", std::nullopt},
        {"{{0}}", std::nullopt},
        {"{ 0}", std::nullopt},
        {"{-1}", std::nullopt},
        {"{99999999999999999999}", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(substitute(c.pattern, {"120", "8"}), c.result) << c.pattern;
    }
}

TEST(ShownText, TheTranslationKeyChangesWithTheLanguageOfAnyPart) {
    const FrenchCatalogue french;
    struct English final : TextCatalogue {
        std::string_view translate(std::string_view id) const override { return id; }
    } english;
    const Message m("! {0}", {Message("SPACE")});
    EXPECT_EQ(m.translationKey(french), m.translationKey(french));
    // "! {0}" reads the same in both: only its argument tells the languages apart.
    EXPECT_NE(m.translationKey(french), m.translationKey(english));
}

}  // namespace
}  // namespace convoy::engine
