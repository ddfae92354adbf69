// The shipped menu played with the mouse, through the same path the window
// uses: SDL button events into the input router, laid out as the renderer lays
// out the real menu scene, letterboxed in a square window. From the main menu
// to the garage, to the level list and level 0, the gameplay scene loads.

#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/input_router.hpp"
#include "frontend/overlay_model.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/ui_layout.hpp"
#include "platform/settings.hpp"
#include "support/shipped_game.hpp"

namespace convoy::frontend {
namespace {

class ShippedMenuByPointer : public ::testing::Test {
protected:
    ShippedMenuByPointer() {
        input.setWindowSize(kWindow, kWindow);
        game.boot();
    }

    /// Where a design-pixel point is drawn: the 16:9 design area centred in the square window.
    static glm::vec2 inWindow(glm::vec2 design) {
        const float scale = static_cast<float>(kWindow) / 1280.0f;
        return {design.x * scale, design.y * scale + (kWindow - 720.0f * scale) / 2.0f};
    }

    /// The on-screen button whose command word, or else object name, is `word`.
    const UiElement* button(std::string_view word) {
        layout = layoutUi(game.world, drivingMode(game.world));
        for (const auto& e : layout.elements) {
            if (e.button && (e.button->commandWord() == word || e.object->name() == word)) return &e;
        }
        return nullptr;
    }

    /// Clicks the centre of that button with SDL mouse events, as the window delivers them.
    void click(std::string_view word) {
        const UiElement* target = button(word);
        ASSERT_NE(target, nullptr) << "no button on screen for " << word;
        const glm::vec2 window = inWindow(target->bounds.centre());
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
            e.button.x = static_cast<int>(window.x);
            e.button.y = static_cast<int>(window.y);
            input.handle(e);
        }
        game.frames(1);
    }

    static constexpr int kWindow = 900;
    UiLayout layout;
    testing::ShippedGame game;
    OverlayModel model;
    OverlayScreen overlays{model};
    InputRouter input{game.world, overlays};
};

TEST_F(ShippedMenuByPointer, ClicksLeadFromTheMainMenuToLevelZero) {
    ASSERT_EQ(game.world.scenes().activeIndex(), 1);
    click("START");
    click("SELECTIONBUTTON");
    game.frames(1);  // the level buttons work out their lock in their first frame
    // Level 1 is locked on a fresh store: clicking it changes nothing.
    game.runState.LEVELSELECCION_NO = 5;
    click("1");
    EXPECT_EQ(game.runState.LEVELSELECCION_NO, 5);
    // Level buttons pass their index, not a word: they are found by their name.
    click("0");
    EXPECT_EQ(game.runState.LEVELSELECCION_NO, 0);
    game.run(1.2);
    EXPECT_EQ(game.world.scenes().activeIndex(), 2);
}

TEST_F(ShippedMenuByPointer, AClickBesideEveryButtonPressesNothing) {
    // The letterbox's empty band above the design area.
    input.pointerDown(InputRouter::kMousePointer, {450.0f, 20.0f});
    input.pointerUp(InputRouter::kMousePointer, {450.0f, 20.0f});
    game.frames(1);
    EXPECT_NE(button("START"), nullptr);
    EXPECT_EQ(button("SELECTIONBUTTON"), nullptr);
}

// With the player's settings, as the window has them: Escape on a page of the settings
// goes back to their first page, and from there out to the menu.
class ShippedSettingsByKeys : public ShippedMenuByPointer {
protected:
    ShippedSettingsByKeys() { game.world.services().provide<platform::Settings>(settings); }

    void escape() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            e.key.keysym.sym = SDLK_ESCAPE;
            input.handle(e);
        }
        game.frames(1);
    }

    platform::Settings settings{game.prefs};
};

TEST_F(ShippedSettingsByKeys, EscapeLeavesAPageOfTheSettingsForTheFirstAndThenTheSettings) {
    click("OPENSETTINGS");
    click("OPENKEYS");
    ASSERT_NE(button("Bind_brake_key"), nullptr);
    escape();
    EXPECT_EQ(button("Bind_brake_key"), nullptr);
    EXPECT_NE(button("MASTERUP"), nullptr);
    click("OPENDEVICE");
    ASSERT_NE(button("VIBRATION"), nullptr);
    escape();
    EXPECT_EQ(button("VIBRATION"), nullptr);
    EXPECT_NE(button("MASTERUP"), nullptr);
    escape();
    EXPECT_EQ(button("MASTERUP"), nullptr);
    EXPECT_NE(button("START"), nullptr);
}

}  // namespace
}  // namespace convoy::frontend
