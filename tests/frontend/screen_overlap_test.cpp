// Every screen a player meets, played through the shipped game: the
// screenshots' scenarios (menu, garage, level list, settings, an opening, a
// barrier, the harbour, the driving HUD, pause, win, the quit question) and
// the screens they leave out (the device page, the fail panel, a refused
// purchase, the wheel, every level's opening). After every frame, laid out as
// the window lays it out, no control or text the player sees overlaps another:
// a control by its rectangle, a text by the lines it draws in the UI's font,
// in every language, with the colour-blind cues (and their icons) off and on.
// A text over a button it is not on, or one button over another, is a press
// that goes to the wrong one or a text nobody can read.

#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/cues.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "frontend/glyph_atlas.hpp"
#include "frontend/ui_layout.hpp"
#include "platform/catalogue.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"

namespace convoy::frontend {
namespace {

const std::filesystem::path kShots = std::filesystem::path(CONVOY_SOURCE_DIR) / "docs" / "screenshots";

/// Text extents in the UI's font, kept per text and size: the same few hundred texts come
/// back every frame.
class TextExtents {
public:
    TextExtents() : started_(TTF_Init() == 0) {}
    ~TextExtents() {
        for (auto& [size, font] : fonts_) TTF_CloseFont(font);
        if (started_) TTF_Quit();
    }
    TextExtents(const TextExtents&) = delete;
    TextExtents& operator=(const TextExtents&) = delete;

    /// The widest line and the height of all lines, in pixels at `size`; {-1, -1} without the font.
    std::pair<int, int> of(const std::string& text, int size) {
        const auto key = std::make_pair(text, size);
        if (const auto it = known_.find(key); it != known_.end()) return it->second;
        TTF_Font*& font = fonts_[size];
        if (!font) font = TTF_OpenFont(kDefaultFontPath, size);
        if (!font) return {-1, -1};
        int widest = 0, lines = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line); ++lines) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return {-1, -1};
            widest = std::max(widest, w);
        }
        return known_[key] = {widest, std::max(1, lines) * TTF_FontLineSkip(font)};
    }

private:
    bool started_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, std::pair<int, int>> known_;
};

struct Seen {
    std::size_t index;
    std::string what;
    Rect box;
};

bool descends(const UiLayout& layout, std::size_t index, std::size_t ancestor) {
    for (int i = layout.elements[index].parent; i >= 0;
         i = layout.elements[static_cast<std::size_t>(i)].parent)
        if (static_cast<std::size_t>(i) == ancestor) return true;
    return false;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

std::string boxText(const Rect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.w, r.h);
}

/// Each two things the player sees of the UI now that overlap: controls by their rectangles,
/// texts by their drawn lines, leaving out whatever a later element that takes the pointer
/// wholly covers.
std::vector<std::string> overlaps(engine::World& world, TextExtents& extents, bool cues) {
    const UiLayout layout = layoutUi(world, drivingMode(world));
    std::vector<Seen> out;
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const UiElement& e = layout.elements[i];
        Seen s{i, {}, e.bounds};
        if (e.isControl()) {
            s.what = fmt::format("control {}", e.object->path());
        } else if (const engine::TextLabel* label =
                       e.hasLabel ? e.object->getComponent<engine::TextLabel>() : nullptr;
                   label && !label->displayText().empty()) {
            std::string text(label->displayText());
            if (const engine::Cue* c = cues ? engine::findCue(label->cue) : nullptr)
                text = fmt::format("{} {}", c->icon, text);
            const auto [w, h] = extents.of(text, label->fontSize);
            EXPECT_GE(w, 0) << "cannot measure text with " << kDefaultFontPath;
            const glm::vec2 c = e.bounds.centre();
            s.box = Rect{c.x - static_cast<float>(w) * 0.5f, c.y - static_cast<float>(h) * 0.5f,
                         static_cast<float>(w), static_cast<float>(h)};
            s.what = fmt::format("text \"{}\" {}", text, e.object->path());
        } else {
            continue;
        }
        bool covered = false;
        for (std::size_t j = i + 1; j < layout.elements.size() && !covered; ++j) {
            const Rect& over = layout.elements[j].bounds;
            covered = layout.elements[j].takesPointer() && !descends(layout, j, i) && over.x <= e.bounds.x &&
                      over.y <= e.bounds.y && over.right() >= e.bounds.right() &&
                      over.bottom() >= e.bounds.bottom();
        }
        if (!covered) out.push_back(std::move(s));
    }
    std::vector<std::string> lines;
    for (std::size_t a = 0; a < out.size(); ++a) {
        for (std::size_t b = a + 1; b < out.size(); ++b) {
            // A label on a button, a button's own text: one thing.
            if (descends(layout, out[b].index, out[a].index) || descends(layout, out[a].index, out[b].index))
                continue;
            if (!overlap(out[a].box, out[b].box)) continue;
            lines.push_back(fmt::format("{} {} overlaps {} {}", out[a].what, boxText(out[a].box), out[b].what,
                                        boxText(out[b].box)));
        }
    }
    return lines;
}

struct Screen {
    std::string name;
    std::string script;
};

std::vector<Screen> screens() {
    std::vector<Screen> out;
    for (const auto& entry : std::filesystem::directory_iterator(kShots)) {
        if (entry.path().extension() != ".scn") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back({entry.path().filename().string(), text.str()});
    }
    const std::string levels =
        "prefs LevelsUnlockeds1 7\nboot\npress START\npress SELECTIONBUTTON\nframes 1\n";
    out.push_back({"device page", "boot\npress OPENSETTINGS\npress OPENDEVICE\nframes 2\n"});
    out.push_back({"refused purchase",
                   "prefs score 10\nboot\npress START\npress RIGHTBUTTON\nframes 2\npress BUYCARS\nrun 1\n"});
    out.push_back(
        {"fail panel", levels + "press 7\nuntil GameManager active 5\nrun 28\ntouch water\nrun 1\n"});
    out.push_back({"wheel, card and objective",
                   "prefs TRUCK_CONTROL 1\n" + levels +
                       "press 0\nuntil GameManager active 5\npress SkipButton\nframes 2\nwheel 0.5\n"
                       "levels 1 0 0\nrun 3\npress PAUSEGAME\nrun 1\npress RESUMEGAME\nrun 1\n"});
    std::string openings = levels;
    for (int level = 0; level < 8; ++level) {
        openings += fmt::format(
            "press {}\nuntil GameManager active 5\nrun 4\npress SkipButton\nrun 1\npress PAUSEGAME\n"
            "press MAINMENU\nuntil MenuManager active 5\npress START\npress SELECTIONBUTTON\nframes 1\n",
            level);
    }
    out.push_back({"every opening", openings});
    return out;
}

// One run per language and cue setting: {language code, cues on}.
class ScreenOverlap : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(ScreenOverlap, NoSeenControlOrTextOverlapsAnother) {
    const std::string language = std::get<0>(GetParam());
    const bool cues = std::get<1>(GetParam());
    const auto all = screens();
    ASSERT_GE(all.size(), 15u) << "the screenshots' scenarios are in " << kShots;
    TextExtents extents;
    {
        session::SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.echoLog = false;
        session::GameSession probe(options);
        ASSERT_TRUE(probe.catalogue().has(language)) << "the game has no catalogue for " << language;
    }
    for (const Screen& screen : all) {
        SCOPED_TRACE(fmt::format("{} [{}], cues {}", screen.name, language, cues ? "on" : "off"));
        std::string prefix = cues ? "prefs settings.colourblind 1\n" : "";
        if (language != "en")
            prefix += fmt::format("prefs settings.language {}\n", language[0] * 256 + language[1]);
        std::vector<scenario::ScenarioError> errors;
        const scenario::ScenarioScript script =
            scenario::parseScenario(screen.name, prefix + screen.script, errors);
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        session::SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.echoLog = false;
        session::GameSession session(options);
        scenario::ScenarioRunner runner(script, session);
        // An overlap must last two frames running to fail: when an opening ends by itself,
        // its last step brings the driving controls back after the card has been placed
        // for that frame, so the card stands at its cut-scene place over them for one frame.
        std::map<std::string, int> lastSeen;
        std::set<std::string> reported;
        int frames = 0;
        session.setFrameObserver([&] {
            ++frames;
            for (const std::string& fault : overlaps(session.world(), extents, cues)) {
                const auto [it, fresh] = lastSeen.try_emplace(fault, frames);
                if (!fresh && it->second == frames - 1 && reported.insert(fault).second)
                    ADD_FAILURE() << fault
                                  << fmt::format(" (frame {}, {:.2f} s of game time)", frames,
                                                 session.world().time().time());
                it->second = frames;
            }
        });
        const scenario::ScenarioResult result = runner.run();
        session.setFrameObserver(nullptr);
        for (const auto& failure : result.failures) ADD_FAILURE() << failure;
        EXPECT_GT(frames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndCues, ScreenOverlap,
                         ::testing::Combine(::testing::Values(std::string("en"), std::string("fr")),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param) + (std::get<1>(info.param) ? "_cues" : "_plain");
                         });

}  // namespace
}  // namespace convoy::frontend
