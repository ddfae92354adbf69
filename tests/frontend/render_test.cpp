// Frames drawn headless through EGL, read back as pixels and checked for what
// the player would see: the flat map (where a shape's pixels have its colour),
// the user interface and the overlays. The 3D world is checked in
// scene_render_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "desktop_world.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "frontend/canvas.hpp"
#include "frontend/input_router.hpp"
#include "frontend/overlay_pass.hpp"
#include "frontend/png_writer.hpp"
#include "frontend/ui_pass.hpp"

namespace convoy::frontend {
namespace {

using testing::find;
using testing::near;

// Each case changes a small test world or its overlay model, has it drawn to an Image, and
// measures the result by colour: find() gives the count and the bounding box of the pixels that
// match. Expected places are worked out from the scale, with +x to the right and +z up the screen,
// while pixel rows grow downwards. Often the frame is drawn a second time with one thing changed,
// so that the difference can be put down to that change. The cases go from the flat map through
// the user interface and letterboxing to ads, consent, the debug view and files. This helper fills
// in a banner for the ad cases.
BannerOverlay banner(BannerPosition position, int widthDp = BannerOverlay::kStandardWidth,
                     int heightDp = BannerOverlay::kStandardHeight, bool adaptive = false,
                     bool onScreen = true) {
    BannerOverlay b;
    b.position = position;
    b.widthDp = widthDp;
    b.heightDp = heightDp;
    b.adaptive = adaptive;
    b.onScreen = onScreen;
    return b;
}

class RenderTest : public ::testing::Test {
protected:
    testing::DesktopWorld d;
    // Refers into `d`, so it has to be declared after it.
    engine::World& world = d.world;
    // 40 ground units over 720 pixels.
    static constexpr float kPixelsPerUnit = 720.0f / 40.0f;
};

TEST_F(RenderTest, AFrameShowsTheGroundTheRoadAndTheTruckWithItsLabel) {
    const Image image = d.render();
    // Looks at one pixel in 49; more than five colours among them rules out a blank frame.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 7) {
        for (int x = 0; x < image.width; x += 7) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 5u);
    EXPECT_TRUE(near(image.pixel(300, 200), testing::kGroundColour));
    EXPECT_TRUE(
        near(image.pixel(640 + 60, 100), testing::kRoadColour));  // 3.3 units right of the centre line

    // The truck sits under the camera: 2.5 x 6 units, centred on the screen.
    const auto truck = find(image, testing::kTruckColour);
    EXPECT_NEAR(truck.centre().x, 640, 2);
    EXPECT_NEAR(truck.centre().y, 360, 2);
    // 2.5 * 18 = 45 pixels across and, below, 6 * 18 = 108 from top to bottom.
    EXPECT_NEAR(truck.width(), 2.5f * kPixelsPerUnit, 3);
    EXPECT_NEAR(truck.height(), 6 * kPixelsPerUnit, 3);
    // Its label is drawn over it, in white.
    EXPECT_GT(find(image, {1, 1, 1, 1}, Rect{600, 330, 80, 60}, 40).count, 10);
    // Without the label the same area has no white left, so the white found before was the text.
    d.truck->label.clear();
    EXPECT_EQ(find(d.render(), {1, 1, 1, 1}, Rect{600, 330, 80, 60}, 40).count, 0);
}

TEST_F(RenderTest, TheViewCentresOnTheViewCamera) {
    d.camera->object().transform().localPosition = {5, 30, -2};  // 5 right, 2 down the screen
    const auto truck = find(d.render(), testing::kTruckColour);
    // Moving the camera moves the truck the other way: 5 units right puts it 90 pixels left, at x
    // = 550, and 2 units down puts it 36 pixels up, at y = 324.
    EXPECT_NEAR(truck.centre().x, 640 - 5 * kPixelsPerUnit, 2);
    EXPECT_NEAR(truck.centre().y, 360 - 2 * kPixelsPerUnit, 2);
    // A second camera of higher priority takes the screen, with its own view height.
    engine::Object& high = world.createObject("HeliCam");
    high.transform().localPosition = {0, 80, 0};
    auto& cam = high.addComponent<engine::Camera>();
    cam.priority = 5;
    // Twice the view height halves the scale to 9 pixels a unit, so the truck is 54 pixels long
    // instead of 108.
    cam.viewHeight = 80.0f;
    const auto far = find(d.render(), testing::kTruckColour);
    EXPECT_NEAR(far.centre().x, 640, 2);
    EXPECT_NEAR(far.height(), 6 * 720.0f / 80.0f, 3);
}

struct HeadingCase {
    const char* name;
    float yawDegrees;
    bool upright;        // longer top to bottom than across
    int windscreenSide;  // where its front is drawn: -1 above the centre, 1 below, 0 to a side
};

class TruckHeading : public RenderTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(TruckHeading, IsDrawnAlongItsHeadingWithItsFrontMarked) {
    const HeadingCase c = GetParam();
    d.truck->object().addComponent<driving::VehicleController>();
    d.truck->object().transform().localRotation =
        glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
    const Image image = d.render();
    const auto body = find(image, testing::kTruckColour);
    ASSERT_GT(body.count, 0);
    if (c.upright) {
        EXPECT_GT(body.height(), body.width() * 2);
    } else {
        EXPECT_GT(body.width(), body.height() * 2);
    }
    const auto windscreen = find(image, frontend::shade(testing::kTruckColour, 0.35f));
    ASSERT_GT(windscreen.count, 0);
    const glm::vec2 offset = windscreen.centre() - body.centre();
    if (c.windscreenSide != 0) {
        EXPECT_GT(offset.y * static_cast<float>(c.windscreenSide), 20.0f);
        EXPECT_LT(std::abs(offset.x), 3.0f);
    } else {
        EXPECT_GT(std::abs(offset.x), 20.0f);
        EXPECT_LT(std::abs(offset.y), 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Yaws, TruckHeading,
                         ::testing::Values(HeadingCase{"AlongZ", 0, true, -1},
                                           HeadingCase{"Reversed", 180, true, 1},
                                           HeadingCase{"Sideways", 90, false, 0},
                                           HeadingCase{"OtherSide", -90, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, TurningTowardPlusXPointsTheFrontToTheRight) {
    // Heading +90 degrees turns +z toward +x: the front goes right on the screen, where x grows.
    d.truck->object().addComponent<driving::VehicleController>();
    d.truck->object().transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const Image image = d.render();
    const auto body = find(image, testing::kTruckColour);
    const auto windscreen = find(image, frontend::shade(testing::kTruckColour, 0.35f));
    EXPECT_GT(windscreen.centre().x, body.centre().x + 20);
}

TEST_F(RenderTest, HigherLayersCoverLowerOnesWhateverTheSceneOrder) {
    // The road comes before the truck in scene order; put it on top and it covers the truck.
    d.road->layer = 4;
    EXPECT_EQ(find(d.render(), testing::kTruckColour).count, 0);
    // Back on a low layer the truck shows again, though the scene order never changed, so it is
    // the layer that decides.
    d.road->layer = 1;
    EXPECT_GT(find(d.render(), testing::kTruckColour).count, 0);
}

TEST_F(RenderTest, SeeThroughCirclesGetASolidRim) {
    const engine::Colour ring{0.95f, 0.85f, 0.1f, 0.35f};
    auto& marker = d.shape("Checkpoint", ring, {8, 1, 8}, 2);
    marker.kind = "circle";
    marker.object().transform().localPosition = {-8, 0, 5};
    const Image image = d.render();
    // Searched for at full opacity, while the shape itself has an alpha of 0.35: the fill is
    // blended with the ground and does not match, which leaves the rim.
    const auto rim = find(image, {ring.r, ring.g, ring.b, 1.0f});
    // Eight units left and five up give the pixel (496, 270).
    const glm::vec2 centre{640 - 8 * kPixelsPerUnit, 360 - 5 * kPixelsPerUnit};
    EXPECT_NEAR(rim.centre().x, centre.x, 2);
    EXPECT_NEAR(rim.centre().y, centre.y, 2);
    EXPECT_NEAR(rim.width(), 8 * kPixelsPerUnit, 3);
    // Inside, the ground shows through the tint: neither the ground nor the rim colour.
    const std::uint32_t inside = image.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_FALSE(near(inside, testing::kGroundColour));
    EXPECT_FALSE(near(inside, {ring.r, ring.g, ring.b, 1.0f}));
}

TEST_F(RenderTest, PressingPauseShowsThePausePanel) {
    const Rect panel{640 - 300, 360 - 200, 600, 400};
    EXPECT_EQ(find(d.render(), testing::kPanelColour, panel).count, 0);

    OverlayScreen overlays(d.overlay);
    InputRouter input(world, overlays);
    // The router needs the window's size to place a pointer in the design area. At 1280 x 720 the
    // two match, so the button's centre can be used as it is.
    input.setWindowSize(1280, 720);
    const glm::vec2 button = d.centreOf(*d.pauseButton);
    // A press counts when the pointer goes down and comes up on the same control, so both calls
    // are needed.
    input.pointerDown(InputRouter::kMousePointer, button);
    input.pointerUp(InputRouter::kMousePointer, button);
    EXPECT_EQ(d.probe->words, std::vector<std::string>{"PAUSEGAME"});

    const Image image = d.render();
    const auto shown = find(image, testing::kPanelColour);
    // All of the panel but the resume button on it, and nothing outside it.
    const int area = 600 * 400 - 240 * 70;
    EXPECT_GT(shown.count, area * 95 / 100);
    // The count over the whole frame equals the count within the panel, so none of its colour lies
    // outside.
    EXPECT_EQ(shown.count, find(image, testing::kPanelColour, panel).count);
    EXPECT_GT(find(image, testing::kResumeButtonColour, panel).count, 200 * 50);
    EXPECT_EQ(find(image, testing::kPauseButtonColour).count, 0);  // the probe hid it
}

TEST_F(RenderTest, AButtonThatCannotBePressedIsDimmed) {
    const glm::vec2 at = d.centreOf(*d.pauseButton);
    // The button has no text of its own in this world, so its centre shows the plain fill.
    const std::uint32_t live = d.render().pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(near(live, testing::kPauseButtonColour));
    d.pauseButton->getComponent<engine::Button>()->setPressable(false);
    const std::uint32_t dim = d.render().pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    // The pixel is packed as red, green, blue, alpha from the top byte down. Alpha, at shift 0, is
    // left out because dimming does not change it.
    for (int shift : {24, 16, 8}) {
        EXPECT_LT((dim >> shift) & 0xFF, (live >> shift) & 0xFF) << "channel at bit " << shift;
    }
}

TEST_F(RenderTest, ASeeThroughRectDimsWhatIsUnderIt) {
    engine::Object& fade = world.createObject("Fade", d.canvas);
    testing::DesktopWorld::rect(fade, {0.5f, 0.5f}, {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
    const std::uint32_t p = d.render().pixel(300, 200);
    const std::uint32_t ground = packOpaque(testing::kGroundColour);
    for (int shift : {24, 16, 8}) {
        // Black at an alpha of 0.5 leaves half of what is below: a channel of 100 becomes 50. The
        // 2 allows for rounding.
        EXPECT_NEAR(static_cast<double>((p >> shift) & 0xFF), ((ground >> shift) & 0xFF) * 0.5, 2.0);
    }
}

TEST_F(RenderTest, TheControlModeShowsEitherTheSteeringButtonsOrTheWheel) {
    auto* input = world.services().find<driving::DrivingInput>();
    const Image pedals = d.render();
    // Two 120-pixel squares, less their rims and arrows.
    EXPECT_GT(find(pedals, testing::kLeftColour).count, 2 * 120 * 120 * 7 / 10);
    EXPECT_EQ(find(pedals, testing::kWheelColour).count, 0);
    // The mode is changed on the service that the world holds, and the next frame has to follow it
    // without anything being rebuilt.
    input->setMode(driving::MobileControlMode::SteeringWheel);
    const Image wheel = d.render();
    EXPECT_EQ(find(wheel, testing::kLeftColour).count, 0);
    const auto rim = find(wheel, testing::kWheelColour);
    // The wheel is 240 pixels across with its centre 160 from the left and bottom edges, which
    // keeps it 40 pixels clear of both.
    EXPECT_NEAR(rim.centre().x, 160, 3);
    EXPECT_NEAR(rim.centre().y, 720 - 160, 3);
    EXPECT_NEAR(rim.width(), 240, 3);
    EXPECT_GT(find(wheel, testing::kGasColour).count, 2 * 120 * 120 * 7 / 10);  // the pedals stay
}

struct WindowCase {
    const char* name;
    int width, height;
};

class Letterboxing : public RenderTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Letterboxing, KeepsTheUiInsideTheCentredDesignArea) {
    const WindowCase c = GetParam();
    const engine::Colour sheet{0.9f, 0.1f, 0.8f, 1.0f};
    engine::Object& full = world.createObject("Sheet", d.canvas);
    testing::DesktopWorld::rect(full, {0.5f, 0.5f}, {0, 0}, {1280, 720}, sheet);
    // A corner button drawn over the sheet lands in the area's corner, not the window's.
    const engine::Colour corner{0.1f, 0.9f, 0.2f, 1.0f};
    engine::Object& dot = world.createObject("Corner", d.canvas);
    // Anchored to the bottom right corner with its centre 20 pixels in from it. At 40 pixels wide,
    // its outer edges lie exactly on the area's edges.
    testing::DesktopWorld::rect(dot, {1, 1}, {-20, -20}, {40, 40}, corner);

    const Image image = d.render(c.width, c.height);
    // The area keeps the shape of 1280 x 720. In a 1000 x 1000 window it is 1000 x 562.5, with
    // bars of 218.75 above and below; in 1600 x 600 it is about 1067 wide, with bars at the sides.
    const Rect area = Letterbox(c.width, c.height).area();
    const auto sheetBox = find(image, sheet);
    EXPECT_NEAR(sheetBox.minX, area.x, 1);
    EXPECT_NEAR(sheetBox.minY, area.y, 1);
    // maxX is the last matching pixel and right() the edge just past it, hence the + 1.
    EXPECT_NEAR(sheetBox.maxX + 1, area.right(), 1);
    EXPECT_NEAR(sheetBox.maxY + 1, area.bottom(), 1);
    const auto dotBox = find(image, corner);
    EXPECT_NEAR(dotBox.maxX + 1, area.right(), 1);
    EXPECT_NEAR(dotBox.maxY + 1, area.bottom(), 1);
    EXPECT_NEAR(dotBox.width(), 40 * area.w / 1280, 1.5);
    // The bars are black.
    if (area.y >= 2) {
        EXPECT_EQ(image.pixel(c.width / 2, 0), 0x000000FFu);
    }
    if (area.x >= 2) {
        EXPECT_EQ(image.pixel(0, c.height / 2), 0x000000FFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterboxing,
                         ::testing::Values(WindowCase{"Square", 1000, 1000}, WindowCase{"Wide", 1600, 600},
                                           WindowCase{"Design", 1280, 720}, WindowCase{"Small", 427, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, LabelsAreWrittenInTheirRectOrTheirParentsAndBreakWhereTheTextDoes) {
    // On the pause button itself, then on a child without a rect of its own.
    const Rect button{1280 - 120, 20, 100, 100};
    const engine::Colour ink{1, 1, 1, 1};
    // The button has no white before the label is added, so the white counted later is text.
    EXPECT_EQ(find(d.render(), ink, button, 40).count, 0);
    auto& own = d.pauseButton->addComponent<engine::TextLabel>();
    own.text = "II";
    own.fontSize = 40;
    const auto single = find(d.render(), ink, button, 40);
    EXPECT_GT(single.count, 30);
    EXPECT_NEAR(single.centre().x, button.centre().x, 4);
    EXPECT_NEAR(single.centre().y, button.centre().y, 6);

    own.text = "II\nII";
    const auto twoLines = find(d.render(), ink, button, 40);
    // The box goes round the inked pixels only. The gap between the two lines is part of it, so it
    // is more than twice as high as one line.
    EXPECT_GT(twoLines.height(), single.height() * 2);

    // The button's own text is cleared first, or it would be counted together with the child's.
    own.text.clear();
    engine::Object& child = world.createObject("Caption", d.pauseButton);
    auto& label = child.addComponent<engine::TextLabel>();
    label.text = "II";
    label.fontSize = 40;
    const auto onChild = find(d.render(), ink, button, 40);
    EXPECT_GT(onChild.count, 30);
    EXPECT_NEAR(onChild.centre().x, button.centre().x, 4);
    // It is no panel: it takes no press from the button it is written on.
    const auto ui = layoutUi(world, driving::MobileControlMode::TouchPedals);
    // The control found under the text is the button, not the child that carries the label.
    EXPECT_EQ(ui.controlAt(button.centre())->object, d.pauseButton);
}

// --- Ads and consent ---------------------------------------------------------------------------------

struct BannerCase {
    const char* name;
    BannerPosition position;
    bool left, right, top, bottom;  // the window edges its rectangle touches
};

class BannerPlacement : public RenderTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerPlacement, AppearsAtTheEdgeOrCornerItWasPlacedAt) {
    const BannerCase c = GetParam();
    d.overlay.banners.push_back(banner(c.position));
    const Image image = d.render();
    const auto box = find(image, kBannerFill);
    ASSERT_GT(box.count, 0);
    // 320 x 50 dp at 1.5 design pixels a dp; the rim and caption take some of the inside.
    EXPECT_NEAR(box.width(), 480, 2);
    EXPECT_NEAR(box.height(), 75, 2);
    // One pixel of slack at either end: in a frame 1280 wide the right edge counts as touched from
    // column 1278. Comparing with the flag also fails a banner that touches an edge it should not.
    EXPECT_EQ(box.minX <= 1, c.left);
    EXPECT_EQ(box.maxX >= image.width - 2, c.right);
    EXPECT_EQ(box.minY <= 1, c.top);
    EXPECT_EQ(box.maxY >= image.height - 2, c.bottom);
    if (!c.left && !c.right) {
        EXPECT_NEAR(box.centre().x, 640, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, BannerPlacement,
    ::testing::Values(BannerCase{"Top", BannerPosition::Top, false, false, true, false},
                      BannerCase{"Bottom", BannerPosition::Bottom, false, false, false, true},
                      BannerCase{"TopLeft", BannerPosition::TopLeft, true, false, true, false},
                      BannerCase{"TopRight", BannerPosition::TopRight, false, true, true, false},
                      BannerCase{"BottomLeft", BannerPosition::BottomLeft, true, false, false, true},
                      BannerCase{"BottomRight", BannerPosition::BottomRight, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, BannersTakeTheirSizeAndOnlyShowWhileOnScreen) {
    struct Case {
        BannerOverlay banner;
        int width, height;  // window pixels at 1280 x 720
    };
    // At 1.5 pixels a dp, 300 x 250 becomes 450 x 375. The adaptive banner has no width of its own
    // and takes the full 1280, with 60 dp giving 90. The last one is not on screen, so nothing
    // matches and its box has no size.
    for (const Case& c : {Case{banner(BannerPosition::BottomRight, 300, 250), 450, 375},
                          Case{banner(BannerPosition::Top, 0, 60, true), 1280, 90},
                          Case{banner(BannerPosition::TopLeft, 320, 50, false, false), 0, 0}}) {
        SCOPED_TRACE(bannerPositionName(c.banner.position));
        d.overlay.banners = {c.banner};
        const auto box = find(d.render(), kBannerFill);
        EXPECT_NEAR(box.width(), c.width, 2);
        EXPECT_NEAR(box.height(), c.height, 2);
    }
}

TEST_F(RenderTest, ABannerSitsInTheLetterboxedScreenAtItsScale) {
    d.overlay.banners.push_back(banner(BannerPosition::BottomRight));
    const Image image = d.render(1000, 1000);
    const Rect area = Letterbox(1000, 1000).area();
    const auto box = find(image, kBannerFill);
    EXPECT_NEAR(box.maxX + 1, area.right(), 1);
    EXPECT_NEAR(box.maxY + 1, area.bottom(), 1);
    // The scale is 1000 / 1280, so the 480 pixels of the design come out 375 wide.
    EXPECT_NEAR(box.width(), 480 * area.w / 1280, 2);
}

TEST_F(RenderTest, AFullScreenAdCoversEverythingWithItsCloseButtonOrCountdown) {
    d.overlay.banners.push_back(banner(BannerPosition::Bottom));
    d.overlay.fullScreen = FullScreenOverlay::of(FullScreenKind::Interstitial, 1);
    const Image image = d.render(1000, 1000);
    // The area runs from y = 218.75 to 781.25 in this window. The first three points are in the
    // bars and the last is inside the area, so the ad has to cover both.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{500, 200}, std::pair{995, 995}, std::pair{100, 700}}) {
        EXPECT_TRUE(near(image.pixel(x, y), kFullScreenFill)) << x << "," << y;
    }
    // The banner is still in the model and on screen, but the ad hides it.
    EXPECT_EQ(find(image, kBannerFill).count, 0);
    EXPECT_EQ(find(image, testing::kTruckColour).count, 0);
    // The close button: a white disc in the area's top-right corner.
    const Letterbox lb(1000, 1000);
    // The centre is 16 + 32 = 48 design pixels in from the top and right edges, (1232, 48), which
    // falls at (962.5, 256.25) in the window.
    const glm::vec2 close = lb.toWindow(glm::vec2(1280 - 16 - 32, 16 + 32));
    const Rect closeBox{close.x - 25, close.y - 25, 50, 50};
    EXPECT_GT(find(image, {1, 1, 1, 1}, closeBox).count, 300);

    // A rewarded ad shows its countdown there instead, a thin ring and a number.
    d.overlay.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 2);
    // The same box and the same limit as for the disc: a thin ring and a number must stay under
    // the 300 white pixels that the disc goes over.
    EXPECT_LT(find(d.render(1000, 1000), {1, 1, 1, 1}, closeBox).count, 300);
}

TEST_F(RenderTest, TheConsentFormShowsItsTwoChoicesOverADimmedGame) {
    d.overlay.consentFormShown = true;
    const Image image = d.render();
    EXPECT_TRUE(near(image.pixel(640, 250), kConsentPanelFill));
    const auto accept = find(image, kConsentAcceptFill);
    const auto refuse = find(image, kConsentRefuseFill);
    // At least 12,500 pixels of each button's fill must show around its text.
    EXPECT_GT(accept.count, 250 * 50);
    EXPECT_GT(refuse.count, 250 * 50);
    EXPECT_LT(accept.centre().x, refuse.centre().x);
    // The ground outside the form is darker than it is without it.
    EXPECT_FALSE(near(image.pixel(100, 100), testing::kGroundColour, 20));
}

// --- Debug view and files ----------------------------------------------------------------------------

TEST_F(RenderTest, TheDebugViewOutlinesCollidersThatHaveNoShape) {
    engine::Object& marker = world.createObject("Marker");
    marker.transform().localPosition = {10, 0, 0};
    auto& box = marker.addComponent<engine::BoxCollider>();
    box.trigger = true;
    box.size = {4, 1, 4};
    const Image plain = d.render();
    // Starts from the flat map options and changes only debugDraw, so a pixel that differs between
    // the two frames was drawn by the debug view.
    RenderOptions debug = testing::DesktopWorld::flatMap();
    debug.debugDraw = true;
    const Image guided = d.render(1280, 720, debug);
    // The collider's outline: changed pixels on a 4-unit square around (10, 0).
    const Rect square{640 + 10 * kPixelsPerUnit - 2 * kPixelsPerUnit, 360 - 2 * kPixelsPerUnit,
                      4 * kPixelsPerUnit, 4 * kPixelsPerUnit};
    int onEdge = 0, inside = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (plain.pixel(x, y) == guided.pixel(x, y)) continue;
            const bool nearEdge = (std::abs(x - square.x) < 3 || std::abs(x - square.right()) < 3 ||
                                   std::abs(y - square.y) < 3 || std::abs(y - square.bottom()) < 3);
            // The edge test alone also holds along the lines that extend each side across the
            // frame. This limits it to the square, so that guides drawn elsewhere are not counted.
            if (nearEdge && x > square.x - 3 && x < square.right() + 3 && y > square.y - 3 &&
                y < square.bottom() + 3) {
                ++onEdge;
            } else if (square.contains({static_cast<float>(x), static_cast<float>(y)})) {
                // A changed pixel away from the edges means that the box was filled in and not
                // just outlined.
                ++inside;
            }
        }
    }
    EXPECT_GT(onEdge, static_cast<int>(4 * square.w));  // all four sides, a couple of pixels thick
    EXPECT_EQ(inside, 0);
}

TEST_F(RenderTest, AScreenshotIsThePngOfTheFrame) {
    const auto path = std::filesystem::path(CONVOY_BINARY_DIR) / "render_test_shot.png";
    renderToPng(world, d.overlay, path.string(), 320, 180, testing::DesktopWorld::flatMap());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const Image image = d.render(320, 180);
    // The same world is drawn twice and the files are compared byte for byte, so drawing and
    // encoding both have to give the same result each time.
    EXPECT_EQ(file, encodePng(320, 180, image.rgba));
    std::filesystem::remove(path);

    const std::string bad = "/nonexistent-convoy-dir/frame.png";
    try {
        renderToPng(world, d.overlay, bad, 320, 180);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
}

TEST_F(RenderTest, AMissingFontDrawsTheFrameWithoutText) {
    RenderOptions noFont = testing::DesktopWorld::flatMap();
    // A font that cannot be opened must not raise an error or stop the frame: text is left out and
    // the shapes are still drawn.
    noFont.fontPath = "/nonexistent-convoy-dir/font.ttf";
    const Image image = d.render(1280, 720, noFont);
    EXPECT_EQ(find(image, {1, 1, 1, 1}, Rect{600, 330, 80, 60}, 40).count, 0);  // no label
    EXPECT_GT(find(image, testing::kTruckColour).count, 0);                     // the rest is there
}

}  // namespace
}  // namespace convoy::frontend
