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
        {"{0} OF {1}", "{1} : {0}"},             // a translation may put the numbers in another order
        {"LEVEL {0}", "NIVEAU {3}"},             // a broken placeholder
        {"SCORE {0}", "SCORE {0:>1000000000}"},  // a width: never expanded
        {"ROUND 1", "PREMIÈRE MANCHE"},          // a text with a number that has a translation of its own
    };
};

TEST(ShownText, ACountedTextTranslatesItsTemplateAndKeepsItsNumbers) {
    const FrenchCatalogue french;
    const struct {
        std::string_view text, shown;
    } cases[] = {
        {"START", "JOUER"},     {"CASH 120", "ARGENT 120"},
        {"CASH 0", "ARGENT 0"}, {"1150 MORE CASH NEEDED", "IL MANQUE 1150"},
        {"3 OF 8", "8 : 3"},    {"LEVEL 4", "LEVEL 4"},  // broken: as written
        {"SCORE 7", "SCORE 7"}, {"ROUND 1", "PREMIÈRE MANCHE"},
        {"02:31", "02:31"},  // no template: as written
        {"GARAGE", "GARAGE"},   {"", ""},
    };
    for (const auto& c : cases) {
        std::string storage;
        EXPECT_EQ(shownText(french, c.text, storage), c.shown) << c.text;
    }
}

// A translation is data: only a plain {N} is replaced, and a text that asks for
// anything more (a width, a fill, a format of its own) is never expanded.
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

}  // namespace
}  // namespace convoy::engine
