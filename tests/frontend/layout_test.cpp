// Where the design area lands in a window, and where each rect of the UI tree
// is laid out in it.

#include <gtest/gtest.h>

#include "desktop_world.hpp"
#include "frontend/letterbox.hpp"
#include "frontend/ui_layout.hpp"

namespace convoy::frontend {
namespace {

// `area` is the expected design area in window pixels, as x, y, width and height.
struct WindowCase {
    const char* name;
    int width, height;
    Rect area;
};

class LetterboxFit : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LetterboxFit, CentresTheLargestAreaThatFits) {
    const WindowCase c = GetParam();
    const Letterbox lb(c.width, c.height);
    EXPECT_FLOAT_EQ(lb.area().x, c.area.x);
    EXPECT_FLOAT_EQ(lb.area().y, c.area.y);
    EXPECT_FLOAT_EQ(lb.area().w, c.area.w);
    EXPECT_FLOAT_EQ(lb.area().h, c.area.h);
    // One scale serves both axes, so the width alone is enough to check it.
    EXPECT_FLOAT_EQ(lb.scale(), c.area.w / 1280.0f);
    // And back: the design area's corners and a point inside map to where they came from.
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1280, 720), glm::vec2(311, 97)}) {
        const glm::vec2 back = lb.toDesign(lb.toWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

// The tighter axis sets the scale and the other gets equal bars. Square: 1000 / 1280 = 0.78125, so
// 562.5 high with (1000 - 562.5) / 2 = 218.75 above. Wide: the height allows a scale of 1, leaving
// (2000 - 1280) / 2 = 360 at each side. Tall: 0.5625, so 405 high with 437.5 above.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(WindowCase{"Design", 1280, 720, {0, 0, 1280, 720}},
                                           WindowCase{"Square", 1000, 1000, {0, 218.75f, 1000, 562.5f}},
                                           WindowCase{"Wide", 2000, 720, {360, 0, 1280, 720}},
                                           WindowCase{"HalfSize", 640, 360, {0, 0, 640, 360}},
                                           WindowCase{"Tall", 720, 1280, {0, 437.5f, 720, 405}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale has to stay above zero even for a window without size, because mapping window points
// back to the design has no answer at a scale of 0.
TEST(Letterbox, ADegenerateWindowStillHasAnArea) {
    const Letterbox lb(0, 0);
    EXPECT_GT(lb.scale(), 0.0f);
    EXPECT_GT(lb.area().w, 0.0f);
}

class UiLayoutTest : public ::testing::Test {
protected:
    testing::DesktopWorld d;
    engine::World& world = d.world;

    // Lays out the whole tree anew and keeps the result in the fixture, so the returned pointer
    // has something to point into. Treat it as stale after the next call. Null means the object
    // was not laid out.
    const UiElement* element(const engine::Object& o,
                             driving::MobileControlMode mode = driving::MobileControlMode::TouchPedals) {
        layout = layoutUi(world, mode);
        return layout.find(&o);
    }
    UiLayout layout;
};

TEST_F(UiLayoutTest, PlacesARectAtItsAnchorInItsParentMovedByItsOffset) {
    // The pause button: anchored top right of the full-design canvas, 70 in and 70 down, 100 square.
    const UiElement* e = element(*d.pauseButton);
    ASSERT_TRUE(e);
    // An offset moves the rect's centre, so half the size comes off to get the corner: {1210, 70}
    // less 50 each way is {1160, 20}.
    EXPECT_EQ(e->bounds, (Rect{1280 - 70 - 50, 70 - 50, 100, 100}));

    // A child anchors in its parent's rect, not in the design area.
    d.panel->setActive(true);
    const UiElement* resume = element(*d.resumeButton);
    ASSERT_TRUE(resume);
    const Rect panel{640 - 300, 360 - 200, 600, 400};
    // In numbers, the panel is {340, 160, 600, 400}, with its centre at x 640 and its bottom at
    // 560, which puts the button at {520, 465, 240, 70}.
    EXPECT_EQ(resume->bounds, (Rect{panel.centre().x - 120, panel.bottom() - 60 - 35, 240, 70}));
    // `parent` is an index into `elements`, signed because -1 stands for no parent in the layout;
    // hence the cast.
    EXPECT_EQ(layout.elements[static_cast<std::size_t>(resume->parent)].object, d.panel);
}

TEST_F(UiLayoutTest, ARectUnderAnObjectWithoutOneIsPlacedInTheDesignArea) {
    engine::Object& holder = world.createObject("Holder");  // no UIRect, and moved: UI ignores transforms
    holder.transform().localPosition = {500, 500, 0};
    engine::Object& child = world.createObject("Badge", &holder);
    testing::DesktopWorld::rect(child, {0, 0}, {50, 40}, {20, 10}, {1, 1, 1, 1});
    const UiElement* e = element(child);
    ASSERT_TRUE(e);
    // The centre is at {50, 40} from the design's corner, less half of 20x10. Had the holder's
    // move counted, both values would be 500 larger.
    EXPECT_EQ(e->bounds, (Rect{40, 35, 20, 10}));
    EXPECT_EQ(e->parent, -1);
}

TEST_F(UiLayoutTest, LeavesOutInactiveObjectsAndEverythingBelowThem) {
    EXPECT_FALSE(element(*d.panel));
    EXPECT_FALSE(element(*d.resumeButton));
    d.canvas->setActive(false);
    layout = layoutUi(world, driving::MobileControlMode::TouchPedals);
    EXPECT_TRUE(layout.elements.empty());
}

TEST_F(UiLayoutTest, TheControlModeChoosesBetweenSteeringButtonsAndTheWheel) {
    struct Case {
        driving::MobileControlMode mode;
        bool leftRight, wheel;
    };
    // Only the steering is swapped between the modes; gas and brake have to be there in both.
    for (const Case& c : {Case{driving::MobileControlMode::TouchPedals, true, false},
                          Case{driving::MobileControlMode::SteeringWheel, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(element(d.left->object(), c.mode) != nullptr, c.leftRight);
        EXPECT_EQ(element(d.right->object(), c.mode) != nullptr, c.leftRight);
        EXPECT_EQ(element(d.wheel->object(), c.mode) != nullptr, c.wheel);
        EXPECT_TRUE(element(d.gas->object(), c.mode));
        EXPECT_TRUE(element(d.brake->object(), c.mode));
    }
}

TEST_F(UiLayoutTest, APointerReachesTheControlUnderItOrThroughALabelOnIt) {
    engine::Object& label = world.createObject("Label", d.pauseButton);
    testing::DesktopWorld::rect(label, {0.5f, 0.5f}, {0, 0}, {60, 30}, {1, 1, 1, 1});  // drawn, so it is hit
    layout = layoutUi(world, driving::MobileControlMode::TouchPedals);
    const glm::vec2 middle = layout.find(d.pauseButton)->bounds.centre();
    EXPECT_EQ(layout.topmostAt(middle)->object, &label);
    // controlAt() starts from the topmost element and goes up to the control that holds it, so the
    // label leads to the pause button.
    EXPECT_EQ(layout.controlAt(middle)->object, d.pauseButton);
    EXPECT_EQ(layout.controlAt({5, 5}), nullptr);  // the canvas: clear, takes nothing
    EXPECT_EQ(layout.topmostAt({5, 5}), nullptr);
}

TEST_F(UiLayoutTest, APanelOverAControlKeepsThePointerFromIt) {
    engine::Object& cover = world.createObject("Cover", d.canvas);
    testing::DesktopWorld::rect(cover, {1, 0}, {-70, 70}, {200, 200}, {0, 0, 0, 0.5f});
    layout = layoutUi(world, driving::MobileControlMode::TouchPedals);
    const glm::vec2 middle = layout.find(d.pauseButton)->bounds.centre();
    EXPECT_EQ(layout.topmostAt(middle)->object, &cover);
    // The cover has no control above it in the tree, and the search does not go on to what lies
    // beneath, so the answer is none.
    EXPECT_EQ(layout.controlAt(middle), nullptr);
    // Fully see-through, it no longer covers anything.
    cover.getComponent<engine::UIRect>()->colour.a = 0.0f;
    // The tree has changed, so it is laid out again before asking.
    layout = layoutUi(world, driving::MobileControlMode::TouchPedals);
    EXPECT_EQ(layout.controlAt(middle)->object, d.pauseButton);
}

TEST_F(UiLayoutTest, TellsWhetherAnyDrivingControlIsOnScreen) {
    EXPECT_TRUE(layoutUi(world, driving::MobileControlMode::TouchPedals).drivingControlsShown());
    // The wheel is left active, so it alone decides the two checks below: it counts in wheel mode
    // and is not laid out with pedals.
    for (auto* o : {&d.gas->object(), &d.brake->object(), &d.left->object(), &d.right->object()})
        o->setActive(false);
    EXPECT_TRUE(
        layoutUi(world, driving::MobileControlMode::SteeringWheel).drivingControlsShown());  // the wheel
    EXPECT_FALSE(layoutUi(world, driving::MobileControlMode::TouchPedals).drivingControlsShown());
}

}  // namespace
}  // namespace convoy::frontend
