// What a player with the colour-blind-safe cues on reads: with the setting on
// the markers take their roles' colours, so a text that names a marker by the
// colour it has without the cues ("the purple checkpoint") points at nothing
// on the screen. Every text the scenes show and every message the code writes
// is looked at in every language; a card that names colours must have a twin
// the cues show instead, which names the markers by their signs.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cues.hpp"
#include "engine/messages.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "platform/catalogue.hpp"
#include "session/game_session.hpp"

namespace convoy::testing {
namespace {

// The colours the game's markers have without the cues and the ones the cues give them,
// with the forms French agrees them in.
const std::set<std::string, std::less<>> kColourWords{
    "blue",  "yellow", "purple", "green", "red",    "orange", "pink",   "violet",   "magenta",
    "cyan",  "bleu",   "bleue",  "bleus", "bleues", "jaune",  "jaunes", "violette", "vert",
    "verte", "verts",  "vertes", "rouge", "rouges", "rose",   "roses",  "oranges"};

/// The colour words `text` holds, lower-cased; letters outside ASCII count as letters, so
/// "É" inside a word never splits it.
std::vector<std::string> colourWords(std::string_view text) {
    std::vector<std::string> found;
    std::string word;
    auto flush = [&] {
        if (kColourWords.count(word)) found.push_back(word);
        word.clear();
    };
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalpha(c) || c >= 0x80) {
            word += static_cast<char>(std::tolower(c));
        } else {
            flush();
        }
    }
    flush();
    return found;
}

TEST(ColourWords, AreFoundAsWholeWordsOnly) {
    struct Case {
        std::string_view text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"Markers: blue pick-up, yellow barrier", {"blue", "yellow"}},
        {"Repères : bleu embarquement, vert arrivée.", {"bleu", "vert"}},
        {"PURPLE checkpoint", {"purple"}},
        {"Reach the base", {}},
        {"la barrière est ouverte", {}},  // "vert" inside a word
        {"Prenez l'escouade", {}},
        {"\u25B2 pick-up, \u25A0 barrier", {}},
        {"RÉDUCTION", {}},  // an accented capital does not split "RÉDUCTION" into "R"
    };
    for (const Case& c : cases) EXPECT_EQ(colourWords(c.text), c.words) << c.text;
}

class CueTexts : public ::testing::Test {
protected:
    CueTexts() {
        session::SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.echoLog = false;
        session = std::make_unique<session::GameSession>(options);
    }

    static void collect(engine::Object& o, std::vector<engine::TextLabel*>& out) {
        if (auto* label = o.getComponent<engine::TextLabel>()) out.push_back(label);
        for (const auto& child : o.children()) collect(*child, out);
    }

    std::vector<engine::TextLabel*> sceneLabels(int buildIndex) {
        EXPECT_TRUE(session->loadScene(buildIndex));
        std::vector<engine::TextLabel*> labels;
        for (const auto& root : session->world().roots()) collect(*root, labels);
        return labels;
    }

    std::unique_ptr<session::GameSession> session;
};

TEST_F(CueTexts, WithTheCuesOnNoSceneTextNamesAColourInAnyLanguage) {
    int looked = 0, twins = 0;
    for (int scene : {1, 2}) {
        for (engine::TextLabel* label : sceneLabels(scene)) {
            const engine::Object& object = label->object();
            // A card's colour-naming text is swapped for its twin while the cues are on.
            const engine::Object* parent = object.parent();
            const bool hasTwin = object.name() == "Text" && parent && parent->child("CueText");
            for (const auto& language : session->catalogue().languages()) {
                const std::string_view shown = session->catalogue().translate(language.code, label->text);
                ++looked;
                if (hasTwin) continue;
                EXPECT_EQ(colourWords(shown), std::vector<std::string>{})
                    << object.path() << " [" << language.code << "] \"" << shown
                    << "\" names a colour the cues change, and has no twin naming the signs";
            }
            if (object.name() != "CueText") continue;
            ++twins;
            const engine::Object* byColour = parent ? parent->child("Text") : nullptr;
            ASSERT_NE(byColour, nullptr) << object.path() << " is a twin of no card text";
            const std::string& colourText = byColour->getComponent<engine::TextLabel>()->text;
            for (const auto& language : session->catalogue().languages()) {
                const std::string_view shown = session->catalogue().translate(language.code, label->text);
                int signs = 0;
                for (const engine::Cue& c : engine::kCues)
                    signs += shown.find(c.icon) != std::string_view::npos;
                EXPECT_GE(signs, 2) << object.path() << " [" << language.code << "] \"" << shown
                                    << "\" stands for a card naming markers, but shows none of their signs";
                EXPECT_NE(shown, session->catalogue().translate(language.code, colourText))
                    << object.path() << " [" << language.code << "] is its card's colour text again";
            }
        }
    }
    EXPECT_GT(looked, 200);
    EXPECT_GE(twins, 1) << "level 0's card names its markers by colour and has a twin";
}

TEST_F(CueTexts, NoTextTheCodeWritesNamesAColourInAnyLanguage) {
    // The objective line, the results, the garage's notices: shown the same with the cues on or off.
    int looked = 0;
    for (const auto& m : engine::messages::kAll) {
        for (const auto& language : session->catalogue().languages()) {
            const std::string_view shown = session->catalogue().translate(language.code, m.id);
            ++looked;
            EXPECT_EQ(colourWords(shown), std::vector<std::string>{})
                << "\"" << m.id << "\" [" << language.code << "] \"" << shown << "\" names a colour";
        }
    }
    EXPECT_GT(looked, 50);
}

}  // namespace
}  // namespace convoy::testing
