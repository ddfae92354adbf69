// The HUD's display-only feedback: the cash labels, the "+N" of a payment, what
// the level earned on the win panel, and the arrow toward the next marker.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "driving/vehicle_controller.hpp"
#include "engine/audio.hpp"
#include "engine/collider.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "game/flow/hud.hpp"
#include "game/flow/saved_progress.hpp"
#include "support/game_world.hpp"

namespace convoy::game {
namespace {

TEST(HudArrow, PointsTheWayTheMapShowsIt) {
    struct Case {
        float dx, dz;
        std::string_view arrow;
    };
    // North up on the map: +z is up the screen, +x is right.
    const Case cases[] = {{0, 10, "\u2191"},  {10, 10, "\u2197"},   {10, 0, "\u2192"},    {10, -10, "\u2198"},
                          {0, -10, "\u2193"}, {-10, -10, "\u2199"}, {-10, 0, "\u2190"},   {-10, 10, "\u2196"},
                          {1, 10, "\u2191"},  {-1, 10, "\u2191"},   {0.5f, -10, "\u2193"}};
    for (const Case& c : cases) EXPECT_EQ(PlayHud::arrowFor(c.dx, c.dz), c.arrow) << c.dx << "," << c.dz;
}

class HudFixture : public ::testing::Test {
protected:
    engine::TextLabel& label(const char* name) {
        return g.world.createObject(name).addComponent<engine::TextLabel>();
    }
    struct StingLog : engine::AudioBackend {
        void play(std::string_view, float) override {}
        void setPaused(bool) override {}
        void playSting(std::string_view clip, float) override { stings.emplace_back(clip); }
        std::vector<std::string> stings;
    };
    StingLog stings;  // outlives the world, which plays through it
    testing::GameWorld g;
    ~HudFixture() override { g.world.audio().setBackend(nullptr); }
};

// The view chases the truck, so the HUD's arrow is told from the truck's heading:
// a marker straight ahead reads "up" whichever way the truck faces on the map.
TEST_F(HudFixture, TheWayToTheNextMarkerIsToldFromTheTrucksHeading) {
    auto& pointer = label("Pointer");
    auto& speed = label("Speed");
    auto& hud = g.world.createObject("Hud").addComponent<PlayHud>();
    hud.pointerText = &pointer;
    hud.speedText = &speed;
    engine::Object& truck = g.world.createObject("Truck");
    truck.setTag("Player");
    truck.addComponent<driving::VehicleController>();
    engine::Object& marker = g.world.createObject("Marker");
    auto& trigger = marker.addComponent<engine::CircleCollider>();
    trigger.trigger = true;
    trigger.layer = hud.markerLayer;
    marker.addComponent<engine::Shape>().colour = {1.0f, 1.0f, 0.0f, 0.5f};
    marker.transform().setPosition({20.0f, 0.0f, 0.0f});  // east of the truck

    struct Case {
        float headingDegrees;
        const char* says;
    };
    // Heading 0 looks along +z (north on the map), 90 along +x (east).
    const Case cases[] = {{90.0f, "\u2191 20 m"},
                          {0.0f, "\u2192 20 m"},
                          {180.0f, "\u2190 20 m"},
                          {-90.0f, "\u2193 20 m"},
                          {45.0f, "\u2197 20 m"}};
    for (const Case& c : cases) {
        truck.transform().setRotation(glm::angleAxis(glm::radians(c.headingDegrees), glm::vec3{0, 1, 0}));
        g.frames(1);
        EXPECT_EQ(pointer.getText(), c.says) << "heading " << c.headingDegrees;
    }
}

TEST_F(HudFixture, CashLabelsFollowTheSavedCashAndThePaymentsShowForAWhile) {
    g.world.audio().setBackend(&stings);
    g.prefs.setInt(kCashKey, 120);
    auto& cashText = label("Cash");
    auto& gainText = label("Gain");
    auto& earnedText = label("Earned");
    engine::Object& win = g.world.createObject("WinPanel");
    win.setActive(false);
    auto& cash = g.world.createObject("CashDisplay").addComponent<CashDisplay>();
    cash.label = &cashText;
    auto& hud = g.world.createObject("Hud").addComponent<PlayHud>();
    hud.gainText = &gainText;
    hud.earnedText = &earnedText;
    hud.winPanel = &win;

    g.frames(1);
    EXPECT_EQ(cashText.getText(), "CASH 120");
    EXPECT_EQ(gainText.getText(), "");

    g.prefs.setInt(kCashKey, 130);  // a checkpoint pays
    g.frames(1);
    EXPECT_EQ(cashText.getText(), "CASH 130");
    EXPECT_EQ(gainText.getText(), "+10");
    g.run(PlayHud::kGainSeconds - 0.2);
    EXPECT_EQ(gainText.getText(), "+10");
    g.run(0.4);
    EXPECT_EQ(gainText.getText(), "");

    g.prefs.setInt(kCashKey, 150);
    win.setActive(true);
    g.frames(1);
    EXPECT_EQ(earnedText.getText(), "EARNED 30") << "all the level paid since it opened";
    EXPECT_EQ(stings.stings, std::vector<std::string>{"win"});
    g.frames(3);
    EXPECT_EQ(stings.stings, std::vector<std::string>{"win"}) << "once, as the panel comes";
    EXPECT_EQ(g.prefs.getInt(kCashKey), 150) << "display only";
}

}  // namespace
}  // namespace convoy::game
