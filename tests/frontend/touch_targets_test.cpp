// Every control of every screen, as a finger meets it on a small phone: the
// shipped scenes walked screen by screen (the menus, the settings' pages from
// the menu and from the pause panel, a level's opening, its driving controls
// in each mode, the pause panel), and each control that no walk reaches shown
// on its own. A control passes when a square of 9 mm centred on it is its own
// under the finger rule the page uses (`UiLayout::controlWithin` with the
// page's reach), the design letterboxed inside the phone's safe area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "frontend/ui_layout.hpp"
#include "platform/settings.hpp"
#include "support/shipped_game.hpp"

namespace convoy::frontend {
namespace {

constexpr double kTargetMm = 9.0;

/// A phone held in landscape, in CSS pixels, with the safe area's insets.
struct Phone {
    const char* name;
    double diagonalInches;
    double cssWide, cssHigh;
    double insetLeft, insetRight, insetTop, insetBottom;
};

constexpr Phone kPhones[] = {
    {"5-inch 16:9 phone", 5.0, 640, 360, 0, 0, 0, 0},
    // Its notch on one side, kept clear on both, and the home bar along the bottom.
    {"6.1-inch 19.5:9 phone", 6.1, 844, 390, 47, 47, 0, 21},
};

struct PhoneScale {
    double designPerMm;
    float reach;  ///< the finger's reach in design pixels
};

PhoneScale scaleOf(const Phone& p) {
    const double mmPerCss = p.diagonalInches * 25.4 / std::hypot(p.cssWide, p.cssHigh);
    const double cssPerDesign = std::min((p.cssWide - p.insetLeft - p.insetRight) / engine::kDesignWidth,
                                         (p.cssHigh - p.insetTop - p.insetBottom) / engine::kDesignHeight);
    return {1.0 / (mmPerCss * cssPerDesign), static_cast<float>(kFingerCssPixels / cssPerDesign)};
}

/// Whether every point of the square of `side` design pixels centred on `e` (inside the
/// design area) is `e`'s for a finger: its edges finely, its inside more coarsely.
bool squareIsOwn(const UiLayout& ui, const UiElement& e, double side, float reach) {
    const glm::vec2 c = e.bounds.centre();
    const float half = static_cast<float>(side / 2) - 0.5f;
    const float left = std::max(0.0f, c.x - half), right = std::min(engine::kDesignWidth - 0.5f, c.x + half);
    const float top = std::max(0.0f, c.y - half), bottom = std::min(engine::kDesignHeight - 0.5f, c.y + half);
    auto own = [&](float x, float y) { return ui.controlWithin({x, y}, reach) == &e; };
    auto steps = [](float from, float to, float most) {
        const int n = std::max(1, static_cast<int>(std::ceil((to - from) / most)));
        std::vector<float> out;
        for (int i = 0; i <= n; ++i)
            out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
        return out;
    };
    for (float x : steps(left, right, 4)) {
        if (!own(x, top) || !own(x, bottom)) return false;
    }
    for (float y : steps(top, bottom, 4)) {
        if (!own(left, y) || !own(right, y)) return false;
    }
    for (float x : steps(left, right, 20)) {
        for (float y : steps(top, bottom, 20)) {
            if (!own(x, y)) return false;
        }
    }
    return true;
}

/// The side of the largest centred square that is the control's own, in millimetres, to 0.1 mm
/// (the target when it makes it).
double reachedMm(const UiLayout& ui, const UiElement& e, const PhoneScale& s) {
    for (double mm = kTargetMm; mm > 0.05; mm -= 0.1) {
        if (squareIsOwn(ui, e, mm * s.designPerMm, s.reach)) return mm;
    }
    return 0;
}

struct Result {
    std::string screen;  ///< where it was found short, or first seen
    double mm = kTargetMm;
};

class TouchTargets : public ::testing::Test {
protected:
    TouchTargets() { game.world.services().provide<platform::Settings>(settings); }

    /// Each control on screen now (under nothing), for each phone and each control mode given.
    void look(const std::string& screen, std::initializer_list<driving::MobileControlMode> modes = {
                                             driving::MobileControlMode::TouchPedals}) {
        for (driving::MobileControlMode mode : modes) {
            const UiLayout ui = layoutUi(game.world, mode);
            for (const UiElement& e : ui.elements) {
                if (!e.isControl() || ui.controlAt(e.bounds.centre()) != &e) continue;
                const std::string path = scene() + ":" + e.object->path();
                for (std::size_t p = 0; p < std::size(kPhones); ++p) {
                    const double mm = reachedMm(ui, e, scaleOf(kPhones[p]));
                    auto [it, fresh] = results[p].try_emplace(path, Result{screen, mm});
                    if (!fresh && mm < it->second.mm) it->second = Result{screen, mm};
                }
            }
        }
    }

    /// Every control of the loaded scene that no screen so far showed, shown on its own: its
    /// hidden ancestors switched on for one look, as the game shows it, then off again.
    void lookAtTheRest(const std::string& screen) {
        std::vector<engine::Object*> controls;
        game.world.forEachObject([&](engine::Object& o) {
            if (o.getComponent<engine::Button>() || o.getComponent<driving::DriveButton>() ||
                o.getComponent<driving::SteeringWheel>())
                controls.push_back(&o);
        });
        for (engine::Object* o : controls) {
            if (results[0].contains(scene() + ":" + o->path())) continue;
            std::vector<engine::Object*> switched;
            for (engine::Object* at = o; at; at = at->parent()) {
                if (!at->activeSelf()) {
                    at->setActive(true);
                    switched.push_back(at);
                }
            }
            look(screen + " (" + o->path() + ")",
                 {driving::MobileControlMode::TouchPedals, driving::MobileControlMode::SteeringWheel});
            for (engine::Object* at : switched) at->setActive(false);
            EXPECT_TRUE(results[0].contains(scene() + ":" + o->path()))
                << o->path() << " is never on screen, even shown on its own";
        }
    }

    void settingsPages(const std::string& from) {
        ASSERT_TRUE(game.press("OPENSETTINGS"));
        look("settings" + from);
        ASSERT_TRUE(game.press("OPENKEYS"));
        look("keys and gamepad" + from);
        ASSERT_TRUE(game.press("CLOSEKEYS"));
        ASSERT_TRUE(game.press("OPENDEVICE"));
        look("saves and device" + from);
        ASSERT_TRUE(game.press("CLOSEDEVICE"));
        ASSERT_TRUE(game.press("CLOSESETTINGS"));
    }

    std::string scene() { return game.world.scenes().activeIndex() == 1 ? "menu" : "gameplay"; }

    testing::ShippedGame game;
    platform::Settings settings{game.prefs};
    std::map<std::string, Result> results[std::size(kPhones)];
};

TEST_F(TouchTargets, EveryControlOfEveryScreenIsNineMillimetresOnASmallPhone) {
    game.boot();
    look("main menu");
    ASSERT_TRUE(game.press("EXITGAME"));
    look("quit question");
    ASSERT_TRUE(game.press("NO"));
    settingsPages("");
    ASSERT_TRUE(game.press("START"));
    game.frames(2);
    look("garage");
    ASSERT_TRUE(game.press("SELECTIONBUTTON"));
    game.frames(2);
    look("level list");
    lookAtTheRest("menu scene");

    game.openLevel(0);
    game.frames(2);
    const auto everyMode = {driving::MobileControlMode::TouchPedals,
                            driving::MobileControlMode::SteeringWheel, driving::MobileControlMode::Tilt};
    look("level 0's opening", everyMode);
    ASSERT_TRUE(game.press("SKIP"));
    game.frames(2);
    look("driving with the card up", everyMode);
    ASSERT_TRUE(game.press("OkButton"));
    game.frames(2);
    look("driving", everyMode);
    ASSERT_TRUE(game.press("PAUSEGAME"));
    look("pause");
    settingsPages(" from the pause");
    ASSERT_TRUE(game.press("RESUMEGAME"));
    lookAtTheRest("gameplay scene");

    for (std::size_t p = 0; p < std::size(kPhones); ++p) {
        std::string missed;
        int reached = 0;
        for (const auto& [path, r] : results[p]) {
            if (r.mm >= kTargetMm) {
                ++reached;
                continue;
            }
            char mm[16];
            std::snprintf(mm, sizeof mm, "%.1f", r.mm);
            missed += "\n  " + path + " on " + r.screen + ": " + mm + " mm";
        }
        std::printf("%s: %d of %zu controls reach %.0f mm\n", kPhones[p].name, reached, results[p].size(),
                    kTargetMm);
        EXPECT_TRUE(missed.empty()) << "on a " << kPhones[p].name << ", short of " << kTargetMm
                                    << " mm:" << missed;
    }
    // Both scenes' controls were looked at, the settings' in each.
    EXPECT_TRUE(results[0].contains("menu:/Canvas/SettingsPanel/Bind_previous_pad"));
    EXPECT_TRUE(results[0].contains("gameplay:/Canvas/SettingsPanel/Bind_previous_pad"));
    EXPECT_TRUE(results[0].contains("gameplay:/Canvas/Controls/Wheel"));
}

// The measure itself, on a small layout whose answer is known: two buttons a finger's
// height tall, and a third so near the second that each has only half the gap.
TEST(TouchTargetMeasure, ASquareIsAControlsOwnOnlyUpToTheMiddleOfTheGapToItsNeighbour) {
    UiLayout ui;
    auto add = [&](Rect r) {
        UiElement e;
        e.bounds = r;
        e.hasRect = true;
        e.role = UiRole::Button;
        ui.elements.push_back(e);
    };
    add({100, 100, 200, 120});  // alone: a 9 mm square of 110 fits inside
    add({500, 100, 200, 60});   // 60 tall, the next 20 below it: its own 40 each side of its middle
    add({500, 180, 200, 60});
    const float reach = 112;
    EXPECT_TRUE(squareIsOwn(ui, ui.elements[0], 110, reach));
    EXPECT_FALSE(squareIsOwn(ui, ui.elements[1], 110, reach));
    EXPECT_TRUE(squareIsOwn(ui, ui.elements[1], 78, reach));
    EXPECT_FALSE(squareIsOwn(ui, ui.elements[1], 84, reach));
}

}  // namespace
}  // namespace convoy::frontend
