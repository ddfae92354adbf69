// The ad-overlap check: what a banner at its drawn place covers, and what the
// player cannot see anyway (under a dimmer, an empty label, a hidden control).

#include <gtest/gtest.h>

#include <algorithm>

#include "driving/driving_button.hpp"
#include "engine/ui.hpp"
#include "platform/banner_geometry.hpp"
#include "scenario/ad_overlap.hpp"
#include "support/game_world.hpp"

namespace convoy::scenario {
namespace {

using platform::AdPosition;
using platform::AdSize;

// Builds small UI screens in a throwaway game world and asks the overlap check what a banner would
// lie on. Tests place controls through rect and button, then call overlaps, which gathers the seen
// elements and compares them with a single banner. The canvas fills the 1280x720 design screen, so
// anchors and offsets translate directly to design pixels. The last test needs no world: it pins
// down the banner rectangles themselves.
class AdOverlapFixture : public ::testing::Test {
protected:
    AdOverlapFixture() {
        // Fully transparent, so the canvas gives its children a frame without being reported
        // itself.
        canvas = rect(g.world.createObject("Canvas"), {0.5f, 0.5f}, {0, 0}, {1280, 720}, {0, 0, 0, 0});
    }

    engine::Object* rect(engine::Object& o, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                         engine::Colour colour = {0.2f, 0.2f, 0.2f, 1}) {
        auto& r = o.addComponent<engine::UIRect>();
        r.anchor = {anchor, 0};
        r.offset = {offset, 0};
        r.size = {size, 0};
        r.colour = colour;
        return &o;
    }
    engine::Object& button(std::string name, glm::vec2 anchor, glm::vec2 offset, std::string text,
                           engine::Object* parent = nullptr) {
        engine::Object& o = g.world.createObject(std::move(name), parent ? parent : canvas);
        rect(o, anchor, offset, {200, 60});
        o.addComponent<engine::Button>();
        o.addComponent<engine::TextLabel>().setText(std::move(text));
        return o;
    }
    std::vector<std::string> overlaps(AdSize size, AdPosition position) {
        // Elements are gathered anew on each call, so a test can change text or active state
        // between two calls.
        return adOverlaps({{size, position}}, seenElements(g.world));
    }

    testing::GameWorld g;
    engine::Object* canvas = nullptr;
};

TEST_F(AdOverlapFixture, NamesTheBannerAndWhatItCovers) {
    // Bottom right, inside the medium rectangle's 450x375 corner; and one clear of it.
    button("Restart", {1, 1}, {-150, -100}, "RESTART");
    button("Resume", {0, 1}, {150, -100}, "RESUME");
    // The banner spans x 830 to 1280 and y 345 to 720. RESTART, centred at (1130, 620), lies
    // inside; RESUME, at x 50 to 250, does not.
    const auto lines = overlaps(AdSize::mediumRectangle(), AdPosition::BottomRight);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("300x250 banner at bottom-right"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("button \"RESTART\" /Canvas/Restart"), std::string::npos) << lines[0];
    // Now RESUME is the one hit: this banner spans x 0 to 450.
    EXPECT_TRUE(overlaps(AdSize::mediumRectangle(), AdPosition::BottomLeft).size() == 1u);
    EXPECT_TRUE(overlaps(AdSize::standardBanner(), AdPosition::Top).empty());
}

TEST_F(AdOverlapFixture, CountsTitlesAndDrivingControlsButNotEmptyOrCoveredOnes) {
    engine::Object& title = g.world.createObject("Title", canvas);
    // Reaches from x 340 to 940 and y 0 to 80, so it meets the top banner. With a transparent
    // rectangle, only the text can make it count.
    rect(title, {0.5f, 0}, {0, 40}, {600, 80}, {0, 0, 0, 0});
    auto& text = title.addComponent<engine::TextLabel>();
    engine::Object& gas = g.world.createObject("Gas", canvas);
    rect(gas, {1, 1}, {-100, -100}, {150, 150});
    gas.addComponent<driving::DriveButton>().action = "gas";

    EXPECT_TRUE(overlaps(AdSize::standardBanner(), AdPosition::Top).empty())
        << "an empty label shows nothing";
    text.setText("GARAGE");
    EXPECT_EQ(overlaps(AdSize::standardBanner(), AdPosition::Top).size(), 1u);
    EXPECT_EQ(overlaps(AdSize::mediumRectangle(), AdPosition::BottomRight).size(), 1u);

    // A pause panel's dimmer over the whole screen: the game below is neither seen nor pressed,
    // but the dimmer's own button is.
    engine::Object& dimmer = g.world.createObject("Dimmer", canvas);
    // Half opaque is already enough to hide what lies below. MenuButton is a child of the dimmer
    // and stays visible.
    rect(dimmer, {0.5f, 0.5f}, {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
    button("MenuButton", {1, 1}, {-150, -100}, "MAIN MENU", &dimmer);
    const auto lines = overlaps(AdSize::mediumRectangle(), AdPosition::BottomRight);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("MAIN MENU"), std::string::npos) << lines[0];
    EXPECT_TRUE(overlaps(AdSize::standardBanner(), AdPosition::Top).empty());

    // Hiding the dimmer takes its button along but uncovers the gas pedal again, so both must go
    // before the corner is empty.
    dimmer.setActive(false);
    gas.setActive(false);
    EXPECT_EQ(overlaps(AdSize::mediumRectangle(), AdPosition::BottomRight).size(), 0u);
}

// A button drawn with its label as a child of its own, the label's rect over the
// whole button: the child is part of the control, not something that hides it.
TEST_F(AdOverlapFixture, AControlsOwnChildDoesNotHideIt) {
    engine::Object& restart = g.world.createObject("Restart", canvas);
    rect(restart, {1, 1}, {-150, -100}, {200, 60});
    restart.addComponent<engine::Button>();
    engine::Object& label = g.world.createObject("Label", &restart);
    rect(label, {0.5f, 0.5f}, {0, 0}, {200, 60}, {0.1f, 0.1f, 0.1f, 1});
    label.addComponent<engine::TextLabel>().setText("RESTART");

    const auto seen = seenElements(g.world);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/Canvas/Restart");
    EXPECT_EQ(seen[1].path, "/Canvas/Restart/Label");
    const auto lines = overlaps(AdSize::mediumRectangle(), AdPosition::BottomRight);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("button \"\" /Canvas/Restart"), std::string::npos) << lines[0];

    // A sibling over the same place does hide it: the check itself still works.
    engine::Object& cover = g.world.createObject("Cover", canvas);
    rect(cover, {1, 1}, {-150, -100}, {240, 90});
    const auto covered = seenElements(g.world);
    EXPECT_TRUE(std::none_of(covered.begin(), covered.end(),
                             [](const SeenElement& e) { return e.path == "/Canvas/Restart"; }));
}

TEST(BannerGeometry, HugsItsEdgeAtOneAndAHalfDesignPixelsADp) {
    EXPECT_EQ(platform::bannerDesignRect(320, 50, AdPosition::Top), (engine::DesignRect{400, 0, 480, 75}));
    // x = 1280 - 300 * 1.5 = 830 and y = 720 - 250 * 1.5 = 345.
    EXPECT_EQ(platform::bannerDesignRect(300, 250, AdPosition::BottomRight),
              (engine::DesignRect{830, 345, 450, 375}));
    EXPECT_EQ(platform::bannerDesignRect(300, 250, AdPosition::BottomLeft),
              (engine::DesignRect{0, 345, 450, 375}));
    // Width 0 gives the full 1280; the height is 50 * 1.5 = 75, so y = 645.
    EXPECT_EQ(platform::bannerDesignRect(0, 50, AdPosition::Bottom), (engine::DesignRect{0, 645, 1280, 75}));
    // Touching is not covering: a control that ends where the banner starts is clear of it.
    EXPECT_FALSE((engine::DesignRect{0, 0, 830, 720})
                     .overlaps(platform::bannerDesignRect(300, 250, AdPosition::BottomRight)));
}

}  // namespace
}  // namespace convoy::scenario
