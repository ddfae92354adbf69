// The window loop on SDL's offscreen video driver: a frame's order, the step
// cap, and the ways it ends.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_world.hpp"
#include "engine/main_thread_queue.hpp"
#include "env_scope.hpp"
#include "frontend/desktop_loop.hpp"
#include "frontend/mixer_audio_backend.hpp"

namespace convoy::frontend {
namespace {

class DesktopLoopTest : public ::testing::Test {
protected:
    // Opening belongs here and not in a constructor, because ASSERT_TRUE needs a function it can
    // return from. When it fails, GoogleTest skips the test body, so no test runs on a loop that
    // isn't open.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(loop.open(error)) << error;
    }
    // SDL copies the event into its queue, so the local one may go. It waits there until a frame
    // polls for it.
    static void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // The order of these members matters: the loop refers to the world and overlay, so it is built
    // after them and destroyed before them.
    testing::DesktopWorld d;
    engine::World& world = d.world;
    DesktopLoop loop{world, d.overlay};
};

TEST_F(DesktopLoopTest, AFrameAdvancesTheCallerThenTicksTheWorld) {
    // The frame counts 0 and 1 show that each call comes before its own frame's tick and after the
    // tick of the frame before.
    std::vector<std::pair<double, std::uint64_t>> advanced;  // step, and the world's frame when called
    ASSERT_TRUE(loop.frame(0.02, [&](double s) { advanced.emplace_back(s, world.time().frameCount()); }));
    ASSERT_TRUE(loop.frame(0.03, [&](double s) { advanced.emplace_back(s, world.time().frameCount()); }));
    ASSERT_EQ(advanced.size(), 2u);
    EXPECT_EQ(advanced[0], (std::pair<double, std::uint64_t>{0.02, 0}));
    EXPECT_EQ(advanced[1], (std::pair<double, std::uint64_t>{0.03, 1}));
    EXPECT_EQ(world.time().frameCount(), 2u);
    EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime(), 0.03);
}

TEST_F(DesktopLoopTest, ALongStallCountsAsOneCappedStep) {
    // The caller and the world must get the same shortened step, or an animation run by the caller
    // would drift from the game.
    double seen = 0;
    loop.frame(5.0, [&](double s) { seen = s; });
    EXPECT_DOUBLE_EQ(seen, DesktopLoop::kMaxStep);
    EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime(), DesktopLoop::kMaxStep);
    loop.frame(-1.0);  // a clock that went back gives no time at all
    EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime(), 0.0);
}

TEST_F(DesktopLoopTest, TheWindowsEventsReachTheInput) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.frame(1.0 / 60));
    // One word after one frame: the key is handled in the frame that polls it, and a single press
    // is sent once.
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});
}

// A delayed call that counts as the clock of a countdown would.
class Ticker : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Ticker";
    // Counts the ticks that reach components, which shows a standstill even where the clock alone
    // might not.
    void update() override { ++updates; }
    int updates = 0;
};

TEST_F(DesktopLoopTest, InTheBackgroundTheGameStandsStillAndBackItWaitsForATap) {
    auto& ticker = world.createObject("Ticker").addComponent<Ticker>();
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    ASSERT_TRUE(loop.frame(0.05));
    const double before = world.time().unscaledTime();
    const int updates = ticker.updates;

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    int delivered = 0;
    world.mainThread().post([&] { ++delivered; });
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.frame(0.05));
    EXPECT_EQ(delivered, 0) << "away, nothing of the game runs";
    EXPECT_EQ(d.probe->pauses, std::vector<bool>{true}) << "the application pause is heard once";
    EXPECT_DOUBLE_EQ(world.time().unscaledTime(), before);
    EXPECT_EQ(ticker.updates, updates);
    EXPECT_TRUE(loop.overlays().resumeCover());

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.frame(0.05));
    EXPECT_EQ(d.probe->pauses, (std::vector<bool>{true, false}));
    EXPECT_DOUBLE_EQ(world.time().unscaledTime(), before) << "still under the cover";
    EXPECT_TRUE(loop.overlays().resumeCover());

    // The tap lifts the cover and is the cover's: Escape would have paused the game.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    ASSERT_TRUE(loop.frame(0.05));
    EXPECT_FALSE(loop.overlays().resumeCover());
    EXPECT_TRUE(d.probe->words.empty());
    EXPECT_NEAR(world.time().unscaledTime(), before + 0.05, 1e-9);
    EXPECT_EQ(ticker.updates, updates + 1);
}

// A phone's full-screen ad or consent form covers the app and the game does not run
// behind it; what lives outside the game (the SDKs) still moves on. When it goes, the
// game goes on at once: no "tap to continue", the player is already looking at it.
TEST_F(DesktopLoopTest, AFullScreenAdOrTheConsentFormHoldsTheGameUntilItGoes) {
    struct Case {
        const char* name;
        std::function<void(OverlayModel&, bool)> cover;
    };
    const std::vector<Case> cases = {
        {"an interstitial",
         [](OverlayModel& m, bool on) {
             if (on) {
                 m.fullScreen = FullScreenOverlay::of(FullScreenKind::Interstitial, 1);
             } else {
                 m.fullScreen.reset();
             }
         }},
        {"an app-open ad",
         [](OverlayModel& m, bool on) {
             if (on) {
                 m.fullScreen = FullScreenOverlay::of(FullScreenKind::AppOpen, 2);
             } else {
                 m.fullScreen.reset();
             }
         }},
        {"the consent form", [](OverlayModel& m, bool on) { m.consentFormShown = on; }},
        // The SDKs asked directly, ahead of the model's last refresh.
        {"the SDKs' own word", [](OverlayModel& m, bool on) { m.coversGame = [on] { return on; }; }},
    };
    auto& ticker = world.createObject("Ticker").addComponent<Ticker>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loop.frame(0.05));
        const double before = world.time().unscaledTime();
        const int updates = ticker.updates;
        c.cover(d.overlay, true);
        int delivered = 0;
        world.mainThread().post([&] { ++delivered; });  // an SDK's callback, as the ad's impression
        double outside = 0.0;
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(loop.frame(0.05, [&](double s) { outside += s; }));
        EXPECT_TRUE(loop.worldHeld());
        EXPECT_EQ(delivered, 1) << "the SDKs' callbacks still reach the game's scripts";
        EXPECT_DOUBLE_EQ(world.time().unscaledTime(), before);
        EXPECT_EQ(ticker.updates, updates);
        EXPECT_NEAR(outside, 0.2, 1e-9) << "the SDKs move on under the cover";

        c.cover(d.overlay, false);
        ASSERT_TRUE(loop.frame(0.05));
        EXPECT_FALSE(loop.worldHeld());
        EXPECT_FALSE(loop.overlays().resumeCover());
        EXPECT_NEAR(world.time().unscaledTime(), before + 0.05, 1e-9);
        EXPECT_EQ(ticker.updates, updates + 1);
    }
}

TEST_F(DesktopLoopTest, EndsOnQuitOrWhenTheGameAsksTheApplicationToQuit) {
    EXPECT_TRUE(loop.frame(1.0 / 60));
    d.app.quit();  // the menu's exit button
    EXPECT_FALSE(loop.frame(1.0 / 60));

    // A second world is needed because the first application has already been told to quit, which
    // would end any loop on it.
    testing::DesktopWorld other;
    DesktopLoop second(other.world, other.overlay);
    std::string error;
    ASSERT_TRUE(second.open(error)) << error;
    // SDL has one event queue for the whole process. The second loop gets this event because the
    // fixture's loop runs no more frames here.
    push(SDL_QUIT);
    const std::uint64_t before = other.world.time().frameCount();
    EXPECT_FALSE(second.frame(1.0 / 60));
    EXPECT_EQ(other.world.time().frameCount(), before);  // it ends before ticking
}

TEST_F(DesktopLoopTest, RunsFramesOnItsClockUntilItEnds) {
    double now = 100.0;
    // Each reading moves the clock on by 0.25 s, so the test takes no real waiting and its steps
    // don't depend on the machine's speed.
    loop.setClock([&] { return now += 0.25; });  // every frame 0.25 s after the last: over the cap
    int frames = 0;
    std::vector<double> steps;
    loop.run([&](double s) {
        steps.push_back(s);
        // Quitting inside the fifth call must end the run without a sixth, which the frame count
        // below checks.
        if (++frames == 5) d.app.quit();
    });
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(steps, std::vector<double>(5, DesktopLoop::kMaxStep));
}

TEST_F(DesktopLoopTest, GivesTheWorldItsSoundAndTakesItBackWhenItGoes) {
    ASSERT_TRUE(loop.audio());
    EXPECT_EQ(&world.audio().backend(), loop.audio());
    EXPECT_TRUE(dynamic_cast<MixerAudioBackend*>(loop.audio()));

    testing::DesktopWorld other;
    {
        // The inner scope destroys this loop while its world lives on, so the world can be looked
        // at afterwards.
        DesktopLoop scoped(other.world, other.overlay);
        std::string error;
        ASSERT_TRUE(scoped.open(error)) << error;
        // Paused through the world and read back from the mixer, which shows that the world's
        // calls reach this backend.
        other.world.audio().setPaused(true);
        auto* mixer = dynamic_cast<MixerAudioBackend*>(scoped.audio());
        ASSERT_TRUE(mixer);
        EXPECT_TRUE(mixer->paused());
    }
    // The loop's backend goes away with the loop, so the world must have its silent one again
    // rather than refer to a destroyed object.
    EXPECT_TRUE(dynamic_cast<engine::SilentAudioBackend*>(&other.world.audio().backend()));
}

TEST_F(DesktopLoopTest, F3TurnsTheDebugViewOnAndOff) {
    ASSERT_TRUE(loop.renderer());
    EXPECT_FALSE(loop.renderer()->debugDraw());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = DesktopLoop::kDebugViewKey;
    // The same event is pushed again below. Each press gets its own frame, since two in one frame
    // would cancel out and show nothing.
    SDL_PushEvent(&e);
    loop.frame(1.0 / 60);
    EXPECT_TRUE(loop.renderer()->debugDraw());
    SDL_PushEvent(&e);
    loop.frame(1.0 / 60);
    EXPECT_FALSE(loop.renderer()->debugDraw());
}

TEST_F(DesktopLoopTest, DrawsEachFrameIntoTheWindow) {
    ASSERT_TRUE(loop.window());
    int w = 0, h = 0;
    SDL_GetWindowSize(loop.window(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    ASSERT_TRUE(loop.frame(1.0 / 60));
    // The input maps pointers through the window's letterbox.
    EXPECT_EQ(loop.input().letterbox().area(), (Rect{0, 0, 1280, 720}));
}

// A plain TEST and not the fixture, whose SetUp would already have opened a loop with a working
// driver. The variable has to be set before open, which is where the driver is chosen.
TEST(DesktopLoopOpen, WithoutADisplayItSaysSoAndTheWorldKeepsItsSilence) {
    testing::DesktopWorld d;
    testing::EnvScope scope("SDL_VIDEODRIVER", "no-such-driver");
    DesktopLoop loop(d.world, d.overlay);
    std::string error;
    EXPECT_FALSE(loop.open(error));
    EXPECT_TRUE(error.starts_with("no display: ")) << error;
    EXPECT_FALSE(loop.window());
    EXPECT_FALSE(loop.audio());
    EXPECT_TRUE(dynamic_cast<engine::SilentAudioBackend*>(&d.world.audio().backend()));
}

}  // namespace
}  // namespace convoy::frontend
