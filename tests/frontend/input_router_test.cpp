// SDL events, made by hand, reaching the game through the input router: which
// button a press lands on, holding the driving controls, keys and gamepads,
// and the window going to the background.

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop_world.hpp"
#include "driving/play_state.hpp"
#include "frontend/input_router.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {
namespace {

// Feeds hand-built SDL events to the router over a small world, then reads the outcome from the
// words the probe heard, the held state of the driving controls and the levels in d.input. The
// window has the 1280x720 design size, so design coordinates serve as window pixels until a test
// resizes it.
class InputRouterTest : public ::testing::Test {
protected:
    InputRouterTest() { input.setWindowSize(1280, 720); }

    // --- Synthetic events, in window pixels ---
    void mouse(Uint32 type, glm::vec2 at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        input.handle(e);
    }
    void motion(glm::vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(at.x);
        e.motion.y = static_cast<Sint32>(at.y);
        input.handle(e);
    }
    // Without `up` the release lands where the press did. A different `up` lets a test press on a
    // button and let go somewhere else.
    void click(glm::vec2 down, std::optional<glm::vec2> up = std::nullopt) {
        mouse(SDL_MOUSEBUTTONDOWN, down);
        mouse(SDL_MOUSEBUTTONUP, up.value_or(down));
    }
    // SDL gives touch positions as fractions of the window, so pixels are divided by the size the
    // fixture sets: {640, 360} becomes {0.5, 0.5}. After a resize the fractions would no longer
    // match the pixels passed in.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / 1280.0f;
        e.tfinger.y = at.y / 720.0f;
        input.handle(e);
    }
    // Sets the scancode and the modifiers but no key symbol, so what these tests pin down is the
    // physical key, not the character a keyboard layout puts on it.
    void key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        input.handle(e);
    }
    void tap(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        key(SDL_KEYDOWN, code, mod);
        key(SDL_KEYUP, code, mod);
    }
    // `value` is SDL's raw reading: sticks run from -32768 to 32767, triggers from 0 to 32767.
    void axis(SDL_JoystickID pad, SDL_GameControllerAxis which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(which);
        e.caxis.value = value;
        input.handle(e);
    }
    void padButton(SDL_GameControllerButton which) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(which);
        input.handle(e);
        e.type = SDL_CONTROLLERBUTTONUP;
        input.handle(e);
    }
    void window(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        input.handle(e);
    }

    // The result is in design coordinates. In a window of another size it has to go through
    // DesktopWorld::at() before it can be clicked.
    glm::vec2 centre(const engine::Object& o) { return d.centreOf(o); }
    // Runs one frame and reads the command for the frame number the world then stands at. Tests of
    // keys, sticks and triggers need no tick: they look at d.input.levels() after input.update().
    driving::DrivingCommand driving() {
        world.tick(1.0 / 60.0);  // the driving buttons write their share in the frame
        return d.input.read(world.time().frameCount());
    }
    /// A button bound to the probe, saying `word`.
    engine::Object& target(glm::vec2 offset, std::string word = "TARGET") {
        // Anchored at the canvas centre, so offset {0, 0} puts the middle at {640, 360} and the
        // 160x80 button spans x 560 to 720 and y 320 to 400. `word` is the object's name as well
        // as what the probe hears, so a test can find the button by path, as in /Canvas/FIRST.
        return d.button(word, *d.canvas, {0.5f, 0.5f}, offset, {160, 80}, {0.2f, 0.2f, 0.2f, 1}, word);
    }

    // Keep this order: the members below are built from `d` and from each other, and are destroyed
    // before what they refer to.
    testing::DesktopWorld d;
    engine::World& world = d.world;
    OverlayScreen overlays{d.overlay};
    InputRouter input{world, overlays};
};

// --- Pressing buttons ---------------------------------------------------------------------------

struct PressCase {
    // Becomes the end of the generated test's name, so it has to be unique in the table and made
    // of letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they change has
    // to be reached through the two arguments.
    void (*arrange)(testing::DesktopWorld&, engine::Object& button);
    bool releaseElsewhere;
    bool pressed;
};

// Joining the fixture with gtest's parameter interface gives each case a new world and router, so
// what one case hides or disables does not leak into the next.
class ButtonPress : public InputRouterTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPress, FollowsTheScriptRules) {
    const PressCase c = GetParam();
    engine::Object& button = target({0, 0});
    c.arrange(d, button);
    // If the centre has no positive x, the click goes to {640, 360}, which is where target({0, 0})
    // was placed. A case that takes the button away thus still aims at its spot.
    const glm::vec2 at = centre(button).x > 0 ? centre(button) : glm::vec2(640, 360);
    // The other release point, {640, 500}, lies 100 below the button's lower edge at y 400.
    click(at, c.releaseElsewhere ? std::optional(glm::vec2(640, 500)) : std::nullopt);
    EXPECT_EQ(d.probe->words.size(), c.pressed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPress,
    ::testing::Values(
        PressCase{"ActiveAndPressable", [](auto&, auto&) {}, false, true},
        PressCase{"Inactive", [](auto&, engine::Object& b) { b.setActive(false); }, false, false},
        PressCase{"ParentInactive", [](auto& d, auto&) { d.canvas->setActive(false); }, false, false},
        PressCase{"NotPressable",
                  [](auto&, engine::Object& b) { b.getComponent<engine::Button>()->setPressable(false); },
                  false, false},
        PressCase{"ReleasedElsewhere", [](auto&, auto&) {}, true, false},
        PressCase{"UnderAPanel",
                  [](testing::DesktopWorld& d, auto&) {
                      // Made after the button under the same canvas, so it is drawn above it, and
                      // at 300x300 it covers all of the 160x80 button. It has no Button of its
                      // own: being visible is enough to stop the press.
                      engine::Object& cover = d.world.createObject("Cover", d.canvas);
                      testing::DesktopWorld::rect(cover, {0.5f, 0.5f}, {0, 0}, {300, 300}, {0, 0, 0, 0.6f});
                  },
                  false, false},
        PressCase{"ThroughItsLabel",
                  [](testing::DesktopWorld& d, engine::Object& b) {
                      // A child is drawn over its parent, so the pointer meets the label first.
                      // The press has to pass up from there to the button that holds it.
                      engine::Object& label = d.world.createObject("Label", &b);
                      testing::DesktopWorld::rect(label, {0.5f, 0.5f}, {0, 0}, {100, 40}, {1, 1, 1, 1});
                      label.addComponent<engine::TextLabel>().text = "Go";
                  },
                  false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputRouterTest, TheTopmostOfOverlappingButtonsTakesThePress) {
    target({0, 0}, "UNDER");
    target({40, 0}, "OVER");  // later in scene order: drawn on top
    // UNDER spans x 560 to 720 and OVER 600 to 760, so 650 lies in both, while the 570 of the
    // second click lies in UNDER alone.
    click({640 + 10, 360});
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"OVER"});
    click({640 - 70, 360});  // only the first reaches here
    EXPECT_EQ(d.probe->words, (std::vector<std::string>{"OVER", "UNDER"}));
}

// The button has to accept the pointer when it goes down. A release over it does not make up for a
// refused start, so a button enabled in the middle of a click does not go off by surprise.
TEST_F(InputRouterTest, AButtonMadePressableAfterThePointerWentDownIsNotPressed) {
    engine::Object& b = target({0, 0});
    b.getComponent<engine::Button>()->setPressable(false);
    mouse(SDL_MOUSEBUTTONDOWN, {640, 360});
    b.getComponent<engine::Button>()->setPressable(true);
    mouse(SDL_MOUSEBUTTONUP, {640, 360});
    EXPECT_TRUE(d.probe->words.empty());
}

TEST_F(InputRouterTest, AButtonHiddenWhileHeldIsNotPressed) {
    engine::Object& b = target({0, 0});
    mouse(SDL_MOUSEBUTTONDOWN, {640, 360});
    b.setActive(false);
    // Hiding an object sends no SDL event, so update() is where the router can notice that a held
    // button has gone. The button is back before the release, which shows that the press was
    // forgotten and not just suspended.
    input.update();
    b.setActive(true);
    mouse(SDL_MOUSEBUTTONUP, {640, 360});
    EXPECT_TRUE(d.probe->words.empty());
}

TEST_F(InputRouterTest, PressesLandWhereTheButtonIsDrawnInALetterboxedWindow) {
    input.setWindowSize(1000, 1000);
    const glm::vec2 design = centre(*d.pauseButton);
    // A 1000x1000 window scales the design by 1000 / 1280 = 0.78125 and leaves a bar of 218.75
    // above it. The pause button's centre, {1210, 70} in the design, is therefore drawn at about
    // {945, 273}; scaling without the bar would give about {945, 55}.
    click(testing::DesktopWorld::at(design, 1000, 1000));
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});
    // Where the button would be without the letterbox is the top bar: nothing there.
    d.probe->pauseButton->setActive(true);
    click(design * 1000.0f / 1280.0f);
    EXPECT_EQ(d.probe->words.size(), 1u);
}

TEST_F(InputRouterTest, FingersPressButtonsAndTheMouseCopiesOfTouchesAreIgnored) {
    const glm::vec2 at = centre(target({0, 0}));
    finger(SDL_FINGERDOWN, 7, at);
    // SDL can make mouse events out of touches and marks them with SDL_TOUCH_MOUSEID. Here a whole
    // copied click falls between the finger's down and up; if it counted, the probe would hear
    // TARGET twice.
    mouse(SDL_MOUSEBUTTONDOWN, at, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, at, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 7, at);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"TARGET"});
}

TEST_F(InputRouterTest, AFingerReachesASmallButtonFromBesideItAndTheNearestOfTwo) {
    // A 160x80 button and another 20 px below it; a finger is given 120 px.
    target({0, 0}, "UPPER");
    target({0, 100}, "LOWER");
    input.setFingerReach(120.0f);
    const auto tapAt = [&](glm::vec2 at) {
        finger(SDL_FINGERDOWN, 3, at);
        finger(SDL_FINGERUP, 3, at);
    };
    tapAt({640, 360 - 40 - 15});  // above the upper button, inside its 120 px
    tapAt({640, 360 + 40 + 5});   // between the two, nearer the upper
    tapAt({640, 360 + 40 + 15});  // nearer the lower
    tapAt({640, 360 - 40 - 25});  // beyond the reach: nothing
    tapAt({640 + 80 + 5, 360});   // beside it: already wider than the reach, nothing
    EXPECT_EQ(d.probe->words, (std::vector<std::string>{"UPPER", "UPPER", "LOWER"}));
    // The mouse is exact.
    click({640, 360 - 40 - 15});
    EXPECT_EQ(d.probe->words.size(), 3u);
}

// --- Driving controls ----------------------------------------------------------------------------

TEST_F(InputRouterTest, ADrivingButtonIsHeldWhileThePointerIsDownOnIt) {
    // held() follows the event itself, with no frame in between, while the throttle shows up only
    // with the tick inside driving().
    mouse(SDL_MOUSEBUTTONDOWN, centre(d.gas->object()));
    EXPECT_TRUE(d.gas->held());
    EXPECT_FLOAT_EQ(driving().throttle, 1.0f);
    mouse(SDL_MOUSEBUTTONUP, centre(d.gas->object()));
    EXPECT_FALSE(d.gas->held());
    EXPECT_FLOAT_EQ(driving().throttle, 0.0f);
}

// The motion event alone has to end the hold: neither update() nor a tick runs between the move
// and the check.
TEST_F(InputRouterTest, SlidingOffADrivingButtonLetsItGo) {
    const glm::vec2 at = centre(d.gas->object());
    mouse(SDL_MOUSEBUTTONDOWN, at);
    motion(at + glm::vec2(20, 0));  // still on it
    EXPECT_TRUE(d.gas->held());
    motion(at + glm::vec2(0, -200));
    EXPECT_FALSE(d.gas->held());
    motion(at);  // coming back does not press it again: the finger has to go down anew
    EXPECT_FALSE(d.gas->held());
}

// Each finger id has a hold of its own, so lifting one finger must leave alone whatever another
// still presses.
TEST_F(InputRouterTest, TwoFingersHoldTwoControlsAtOnce) {
    finger(SDL_FINGERDOWN, 1, centre(d.gas->object()));
    finger(SDL_FINGERDOWN, 2, centre(d.left->object()));
    const driving::DrivingCommand both = driving();
    EXPECT_FLOAT_EQ(both.throttle, 1.0f);
    EXPECT_FLOAT_EQ(both.steer, -1.0f);
    finger(SDL_FINGERUP, 2, centre(d.left->object()));
    EXPECT_TRUE(d.gas->held());
    EXPECT_FALSE(d.left->held());

    // Two fingers on one pedal: it stays down until the last one comes off.
    finger(SDL_FINGERDOWN, 3, centre(d.gas->object()));
    // Finger 3 is on the pedal by now. A single flag cleared by the first release would drop the
    // gas here, with a finger still on it.
    finger(SDL_FINGERUP, 1, centre(d.gas->object()));
    EXPECT_TRUE(d.gas->held());
    finger(SDL_FINGERUP, 3, centre(d.gas->object()));
    EXPECT_FALSE(d.gas->held());
}

TEST_F(InputRouterTest, AHeldControlTakenOffTheScreenIsLetGo) {
    mouse(SDL_MOUSEBUTTONDOWN, centre(d.gas->object()));
    d.gas->object().setActive(false);  // a cut scene hides the controls
    // The mouse button stays down to the end of the test, so a hold that outlived this update
    // would open the throttle again as soon as the pedal returned.
    input.update();
    EXPECT_FALSE(d.gas->held());
    d.gas->object().setActive(true);
    EXPECT_FLOAT_EQ(driving().throttle, 0.0f);  // it does not drive on when it comes back
}

TEST_F(InputRouterTest, TheSteeringWheelTurnsWithThePointerThatGrabbedIt) {
    // The wheel is laid out only in this mode, so the mode is set before the wheel's centre is
    // asked for.
    d.input.setMode(driving::MobileControlMode::SteeringWheel);
    const glm::vec2 c = centre(d.wheel->object());
    const float r = 100.0f;
    // y grows downwards, so {0, -r}, {r, 0}, {0, r} and {-r, 0} are top, right, bottom and left,
    // in clockwise order. Clockwise counts as positive degrees.
    finger(SDL_FINGERDOWN, 4, c + glm::vec2(0, -r));  // top of the wheel
    EXPECT_TRUE(d.wheel->grabbed());
    finger(SDL_FINGERMOTION, 4, c + glm::vec2(r, 0));  // a quarter turn clockwise
    EXPECT_NEAR(d.wheel->angle(), 90.0f, 0.5f);
    EXPECT_GT(driving().steer, 0.5f);
    // With the first quarter these two ask for 270 degrees in all, and the angle is held at
    // maxAngle. The moves go by quarter turns because a jump of half a turn would not say which
    // way round it went.
    finger(SDL_FINGERMOTION, 4, c + glm::vec2(0, r));  // on round: it stops at its limit
    finger(SDL_FINGERMOTION, 4, c + glm::vec2(-r, 0));
    EXPECT_FLOAT_EQ(d.wheel->angle(), d.wheel->maxAngle);
    // The way back counts from the stop, not from the 270 degrees asked for. Turning past the
    // limit is not stored up, so the wheel answers at once when the finger reverses.
    finger(SDL_FINGERMOTION, 4, c + glm::vec2(0, r));  // back a quarter turn from the stop
    EXPECT_NEAR(d.wheel->angle(), d.wheel->maxAngle - 90.0f, 0.5f);
    finger(SDL_FINGERUP, 4, c + glm::vec2(0, r));
    EXPECT_FALSE(d.wheel->grabbed());
}

TEST_F(InputRouterTest, InWheelModeTheSteeringButtonsCannotBePressed) {
    d.wheel->object().getComponent<engine::UIRect>()->anchor = {0.5f, 0.0f, 0.0f};  // clear of the buttons
    d.input.setMode(driving::MobileControlMode::SteeringWheel);
    const glm::vec2 where =
        testing::DesktopWorld::at({90, 720 - 90});  // where the left button is with pedals
    // The same point, {90, 630} in the design, is pressed in both modes, so only the mode can
    // explain the difference: in wheel mode the left button is not laid out. The release before
    // the switch lets the second press start afresh.
    mouse(SDL_MOUSEBUTTONDOWN, where);
    EXPECT_FALSE(d.left->held());
    mouse(SDL_MOUSEBUTTONUP, where);
    d.input.setMode(driving::MobileControlMode::TouchPedals);
    mouse(SDL_MOUSEBUTTONDOWN, where);
    EXPECT_TRUE(d.left->held());
}

// --- Keys and gamepads ---------------------------------------------------------------------------

TEST_F(InputRouterTest, ArrowsAndWasdDriveWhileTheControlsAreOnScreen) {
    // `levels` reads throttle, brake, steer, with steer -1 for full left and 1 for full right.
    struct Case {
        SDL_Scancode code;
        driving::DrivingCommand levels;
    };
    for (const Case& c : {Case{SDL_SCANCODE_UP, {1, 0, 0}}, Case{SDL_SCANCODE_W, {1, 0, 0}},
                          Case{SDL_SCANCODE_DOWN, {0, 1, 0}}, Case{SDL_SCANCODE_S, {0, 1, 0}},
                          Case{SDL_SCANCODE_LEFT, {0, 0, -1}}, Case{SDL_SCANCODE_A, {0, 0, -1}},
                          Case{SDL_SCANCODE_RIGHT, {0, 0, 1}}, Case{SDL_SCANCODE_D, {0, 0, 1}}}) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        key(SDL_KEYDOWN, c.code);
        input.update();
        EXPECT_EQ(d.input.levels(), c.levels);
        // Letting go and updating again brings the levels back to zero, so each key in the list is
        // judged alone and not on top of the one before.
        key(SDL_KEYUP, c.code);
        input.update();
        EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    }
    // Left and right together cancel out; gas and steering add up.
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_D);
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    input.update();
    EXPECT_EQ(d.input.levels(), (driving::DrivingCommand{1, 0, 0}));
}

TEST_F(InputRouterTest, KeysDoNotDriveWhileTheDrivingControlsAreHidden) {
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    for (auto* b : {d.gas, d.brake, d.left, d.right}) b->object().setActive(false);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    // W has been down all along. The router has to remember it while the controls are hidden,
    // since no new key-down comes, and one control back on screen is enough to let it drive again.
    d.gas->object().setActive(true);
    input.update();
    EXPECT_FLOAT_EQ(d.input.levels().throttle, 1.0f);
}

TEST_F(InputRouterTest, LevelsSetByAnotherWriterStayWhileNoKeyChanges) {
    // The router may write levels only when its own keys or axes change. If it wrote its resting
    // zeros at every update, the two calls below would wipe out this throttle of 0.4 and steer of
    // 0.2.
    d.input.setLevels({0.4f, 0, 0.2f});  // the autopilot
    input.update();
    input.update();
    EXPECT_EQ(d.input.levels(), (driving::DrivingCommand{0.4f, 0, 0.2f}));
}

TEST_F(InputRouterTest, TriggersAndTheLeftStickDrive) {
    axis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    axis(3, SDL_CONTROLLER_AXIS_LEFTX, InputRouter::kStickDeadZone - 1);  // resting
    input.update();
    EXPECT_EQ(d.input.levels(), (driving::DrivingCommand{1, 0, 0}));
    // The negative side of a stick reaches one step further than the positive side, and steer
    // still has to end at -1 and not slip past it. The left trigger's 16384 is half of 32767,
    // hence the brake of about 0.5.
    axis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    input.update();
    EXPECT_FLOAT_EQ(d.input.levels().steer, -1.0f);
    EXPECT_NEAR(d.input.levels().brake, 0.5f, 0.01f);
    // Just past the dead zone it steers a little, not a lot.
    axis(3, SDL_CONTROLLER_AXIS_LEFTX, InputRouter::kStickDeadZone + 2000);
    input.update();
    EXPECT_GT(d.input.levels().steer, 0.0f);
    EXPECT_LT(d.input.levels().steer, 0.15f);
}

// Escape works as a press of the button on screen, not as a command of its own, so it is bound by
// the same conditions as a click. The last step holds the gamepad's Start button to the same rule.
TEST_F(InputRouterTest, EscapePressesPauseAndThenResume) {
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(d.probe->words, (std::vector<std::string>{"PAUSEGAME", "RESUMEGAME"}));
    // With neither on screen it does nothing.
    d.pauseButton->setActive(false);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(d.probe->words.size(), 2u);
    // A pause button that cannot be pressed is not pressed by the key either.
    d.pauseButton->setActive(true);
    d.pauseButton->getComponent<engine::Button>()->setPressable(false);
    padButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(d.probe->words.size(), 2u);
}

TEST_F(InputRouterTest, EnterPressesTheFirstPressableButtonOrTheFocusedOne) {
    // The pause button comes before both targets in the order. Left pressable, it would take the
    // first Enter and the first Tab.
    d.pauseButton->getComponent<engine::Button>()->setPressable(false);
    target({0, 0}, "FIRST");
    target({0, 100}, "SECOND");
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"FIRST"});

    tap(SDL_SCANCODE_TAB);  // focus: FIRST (the pause button cannot be pressed, so it is skipped)
    tap(SDL_SCANCODE_TAB);  // SECOND
    ASSERT_TRUE(input.focused());
    EXPECT_EQ(input.focused()->name(), "SECOND");
    tap(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(d.probe->words.back(), "SECOND");
    tap(SDL_SCANCODE_TAB);  // round to the first again
    EXPECT_EQ(input.focused()->name(), "FIRST");
    tap(SDL_SCANCODE_TAB, KMOD_LSHIFT);  // and back
    EXPECT_EQ(input.focused()->name(), "SECOND");
    // The focus is on SECOND, the last in the order, so D-pad down wraps round to FIRST just as
    // Tab does, and A presses it.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(d.probe->words.back(), "FIRST");

    // A focused button that leaves the screen hands Enter back to the first on screen.
    d.world.find("/Canvas/FIRST")->setActive(false);
    // The last word heard so far is FIRST, so finding SECOND at the end proves a new press.
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(d.probe->words.back(), "SECOND");
}

// --- Overlays come first -----------------------------------------------------------------------------

TEST_F(InputRouterTest, AFullScreenAdTakesEveryPressAndEscapeClosesItOnceAllowed) {
    int closed = 0;
    d.overlay.closeFullScreen = [&] { ++closed; };
    d.overlay.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 9);
    // No time passes in this call, so the ad is up with its countdown unfinished when Escape is
    // first tapped.
    overlays.advance(0.0);
    click(centre(*d.pauseButton));
    // A pedal is tried as well as a button, because it answers to the pointer going down and not
    // to a finished click.
    mouse(SDL_MOUSEBUTTONDOWN, centre(d.gas->object()));
    EXPECT_TRUE(d.probe->words.empty());
    EXPECT_FALSE(d.gas->held());
    mouse(SDL_MOUSEBUTTONUP, centre(d.gas->object()));
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(closed, 0);  // the countdown is still running
    EXPECT_TRUE(d.probe->words.empty());
    // This is enough for the countdown to run out. The same key now reaches closeFullScreen, once,
    // and the pause button behind the ad still hears nothing.
    overlays.advance(10.0);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(d.probe->words.empty());
}

TEST_F(InputRouterTest, ABannerOverAButtonTakesThePress) {
    BannerOverlay banner;
    // The pause button is anchored in the top right corner too, so this banner lies over it.
    banner.position = BannerPosition::TopRight;
    d.overlay.banners.push_back(banner);
    click(centre(*d.pauseButton));
    EXPECT_TRUE(d.probe->words.empty());
    // The banner stays in the list; being off screen is enough for it to let presses through.
    d.overlay.banners[0].onScreen = false;
    click(centre(*d.pauseButton));
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});
}

// --- The window ---------------------------------------------------------------------------------------

TEST_F(InputRouterTest, LosingFocusOrMinimisingIsTheApplicationsPause) {
    world.tick(1.0 / 60.0);  // the probe is started
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(world.applicationPaused());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(world.applicationPaused());
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Being minimised and lacking focus are tracked apart, and either one keeps the application
    // paused. Minimising pauses it, this loss of focus changes nothing more, and only the restore
    // clears the last reason. The six window events thus make four changes, which is what the
    // probe must have recorded.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);  // focus back while still minimised: still away
    EXPECT_TRUE(world.applicationPaused());
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(world.applicationPaused());
    // Each change reached the scripts once, in order.
    EXPECT_EQ(d.probe->pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(InputRouterTest, GoingToTheBackgroundLetsGoOfEverythingHeld) {
    mouse(SDL_MOUSEBUTTONDOWN, centre(d.gas->object()));
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    input.update();
    // Releases that happen while another window has the focus may never arrive here, so the router
    // has to drop pointer and key holds itself instead of waiting for them.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    input.update();
    EXPECT_FALSE(d.gas->held());
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});  // the key-up was missed, the key is not stuck
}

TEST_F(InputRouterTest, QuitAndClosingTheWindowAskToEnd) {
    for (bool viaWindow : {false, true}) {
        OverlayScreen screen(d.overlay);
        // Each way of quitting gets its own router, so a request left over from the first pass
        // cannot make the second succeed.
        InputRouter router(world, screen);
        SDL_Event e{};
        if (viaWindow) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
        } else {
            e.type = SDL_QUIT;
        }
        EXPECT_FALSE(router.quitRequested());
        router.handle(e);
        EXPECT_TRUE(router.quitRequested());
    }
}

TEST_F(InputRouterTest, TheRendererSeesTheFocusAndThePressedButton) {
    tap(SDL_SCANCODE_TAB);
    mouse(SDL_MOUSEBUTTONDOWN, centre(*d.pauseButton));
    // Focus and press are reported apart, and one button can have both, as here. `pressed` is a
    // list because several fingers can each hold a button.
    const UiState state = input.uiState();
    EXPECT_EQ(state.focused, d.pauseButton);
    EXPECT_EQ(state.pressed, std::vector<const engine::Object*>{d.pauseButton});
    mouse(SDL_MOUSEBUTTONUP, centre(*d.pauseButton));
    EXPECT_TRUE(input.uiState().pressed.empty());
}

TEST_F(InputRouterTest, KeysDoNotReachAButtonUnderAPanel) {
    engine::Object& covered = target({0, 0}, "COVERED");
    engine::Object& cover = world.createObject("Cover", d.canvas);
    // Centred like the button and 400x300 in size, so none of the button's 160x80 shows around it.
    testing::DesktopWorld::rect(cover, {0.5f, 0.5f}, {0, 0}, {400, 300}, {0, 0, 0, 0.9f});
    for (int i = 0; i < 6; ++i) tap(SDL_SCANCODE_TAB);
    EXPECT_NE(input.focused(), &covered) << "Tab never lands on it";
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(std::count(d.probe->words.begin(), d.probe->words.end(), "COVERED"), 0);
    cover.setActive(false);
    // The Enter above may have pressed some other button, which is why only COVERED was counted
    // there. The list is emptied so that the last check can compare it whole.
    d.probe->words.clear();
    // The limit of six keeps the test from looping for ever if the focus never arrives.
    for (int i = 0; i < 6 && input.focused() != &covered; ++i) tap(SDL_SCANCODE_TAB);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"COVERED"});
}

// --- Bindings ---------------------------------------------------------------------------------

class BoundInput : public InputRouterTest {
protected:
    // The base fixture has already built the router by the time this runs, so the router must look
    // for the settings when it needs them, not once at its own construction.
    BoundInput() { world.services().provide<platform::Settings>(settings); }
    // Declared before `settings`, which is built from it.
    platform::MemoryPreferenceStore store;
    platform::Settings settings{store};
};

TEST_F(BoundInput, ARemappedKeyDrivesAndTheOldOneNoLonger) {
    settings.setBinding(platform::InputAction::Accelerate, platform::BindingSlot::Key, SDL_SCANCODE_I);
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    key(SDL_KEYUP, SDL_SCANCODE_UP);
    key(SDL_KEYDOWN, SDL_SCANCODE_I);
    input.update();
    EXPECT_EQ(d.input.levels(), (driving::DrivingCommand{1, 0, 0}));
    key(SDL_KEYUP, SDL_SCANCODE_I);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    // The second key stays as it was.
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    input.update();
    EXPECT_EQ(d.input.levels(), (driving::DrivingCommand{1, 0, 0}));
}

TEST_F(BoundInput, MenusFollowTheBindingsToo) {
    settings.setBinding(platform::InputAction::Back, platform::BindingSlot::Key, SDL_SCANCODE_P);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(d.probe->words.empty());
    tap(SDL_SCANCODE_P);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});
    // A gamepad button bound to Confirm presses the first button on screen.
    settings.setBinding(platform::InputAction::Confirm, platform::BindingSlot::Pad, SDL_CONTROLLER_BUTTON_Y);
    // Y has taken A's place in the Confirm slot, so A adds no word and the count stays at 1; Y
    // then brings it to 2.
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(d.probe->words.size(), 1u);
    padButton(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(d.probe->words.size(), 2u);
}

TEST_F(BoundInput, AWaitingRemapTakesTheNextKeyAndEscapeGivesUp) {
    // While a capture waits, the next key goes to the settings and is kept from the game and the
    // menus. The binding is stored as the plain SDL scancode.
    settings.startCapture(platform::InputAction::Brake, platform::BindingSlot::Key);
    tap(SDL_SCANCODE_K);
    EXPECT_EQ(settings.binding(platform::InputAction::Brake, platform::BindingSlot::Key), SDL_SCANCODE_K);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{}) << "the key bound is not also pressed";

    settings.startCapture(platform::InputAction::Brake, platform::BindingSlot::Key);
    // Escape is the one key that this capture does not store: it ends the wait and leaves the slot
    // with K from the round before.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(settings.capturing());
    EXPECT_EQ(settings.binding(platform::InputAction::Brake, platform::BindingSlot::Key), SDL_SCANCODE_K);
    EXPECT_TRUE(d.probe->words.empty()) << "the Escape that cancels does not pause as well";

    // A capture for the Pad slot is answered by a gamepad button, stored under SDL's button
    // number.
    settings.startCapture(platform::InputAction::Confirm, platform::BindingSlot::Pad);
    padButton(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(settings.binding(platform::InputAction::Confirm, platform::BindingSlot::Pad),
              SDL_CONTROLLER_BUTTON_X);
}

// R presses RESET where the bindings leave it free; bound to an action, it does that instead.
TEST_F(BoundInput, RPressesResetUnlessABindingTakesIt) {
    target({0, 200}, "RESET");
    tap(SDL_SCANCODE_R);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"RESET"});
    settings.setBinding(platform::InputAction::Accelerate, platform::BindingSlot::Key, SDL_SCANCODE_R);
    key(SDL_KEYDOWN, SDL_SCANCODE_R);
    input.update();
    EXPECT_EQ(d.probe->words.size(), 1u);
    EXPECT_FLOAT_EQ(d.input.levels().throttle, 1.0f);
}

// While a level is played the game says whether the player may drive: a cut scene that
// leaves a control on screen still stops the keys, and the keys drive once it says so.
TEST_F(InputRouterTest, WhileALevelIsPlayedThePlayStateSaysWhetherTheKeysDrive) {
    driving::PlayState play;
    world.services().provide<driving::PlayState>(play);
    play.live = true;
    play.mayDrive = false;
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
    play.mayDrive = true;
    for (auto* b : {d.gas, d.brake, d.left, d.right}) b->object().setActive(false);
    input.update();
    EXPECT_FLOAT_EQ(d.input.levels().throttle, 1.0f);
    // Out of a level (the menus), what is on screen decides again.
    play.clear();
    input.update();
    EXPECT_EQ(d.input.levels(), driving::DrivingCommand{});
}

}  // namespace
}  // namespace convoy::frontend
