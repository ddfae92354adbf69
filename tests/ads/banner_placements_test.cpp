// Banner placements: identifier rotation, create-and-load, the position groups
// that hides treat together, and the hide and restore around an app-open ad.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using ads::AdsManager;
using ads::BannerPlacement;
using Look = AdsWorld::Look;
using sim::AdKind;

// The show operation of each placement, by placement.
AdOp showOp(BannerPlacement p) {
    // The pairs follow the operation names except one: FullWidthBottom is shown by
    // showAdsSmartBannerBottom, so the table cannot be built from the names alone. There is no
    // default case, which lets the compiler warn when an enumerator has no entry.
    switch (p) {
        case BannerPlacement::Top:
            return AdOp::showAdsBannerTop;
        case BannerPlacement::Bottom:
            return AdOp::showAdsBannerBottom;
        case BannerPlacement::TopLeft:
            return AdOp::showAdsBannerTopLeft;
        case BannerPlacement::TopRight:
            return AdOp::showAdsBannerTopRight;
        case BannerPlacement::BottomLeft:
            return AdOp::showAdsBannerBottomLeft;
        case BannerPlacement::BottomRight:
            return AdOp::showAdsBannerBottomRight;
        case BannerPlacement::RectangleTopLeft:
            return AdOp::showAdsRectangleBannerTopLeft;
        case BannerPlacement::RectangleTopRight:
            return AdOp::showAdsRectangleBannerTopRight;
        case BannerPlacement::RectangleBottomLeft:
            return AdOp::showAdsRectangleBannerBottomLeft;
        case BannerPlacement::RectangleBottomRight:
            return AdOp::showAdsRectangleBannerBottomRight;
        case BannerPlacement::FullWidthTop:
            return AdOp::showAdsFullAdaptiveBannerTop;
        case BannerPlacement::FullWidthBottom:
            return AdOp::showAdsSmartBannerBottom;
        case BannerPlacement::CustomWidthTop:
            return AdOp::showAdsCustomWidthAdaptiveBannerTop;
        case BannerPlacement::CustomWidthBottom:
            return AdOp::showAdsCustomWidthAdaptiveBannerBottom;
        case BannerPlacement::CustomWidthTopLeft:
            return AdOp::showAdsCustomWidthAdaptiveBannerTopLeft;
        case BannerPlacement::CustomWidthTopRight:
            return AdOp::showAdsCustomWidthAdaptiveBannerTopRight;
        case BannerPlacement::CustomWidthBottomLeft:
            return AdOp::showAdsCustomWidthAdaptiveBannerBottomLeft;
        case BannerPlacement::CustomWidthBottomRight:
            return AdOp::showAdsCustomWidthAdaptiveBannerBottomRight;
    }
    // Reached only by a value that no case names, so that each path returns something. A new
    // placement needs its own case above, or the tests would quietly show the top banner in its
    // stead.
    return AdOp::showAdsBannerTop;
}

// A world whose ads are initialised, with the first loads out of the way.
class Banners : public ::testing::Test {
protected:
    // A failed ASSERT leaves only boot(), not the test that called it. The four seconds let the
    // start-up loads finish; none of them is for a banner, which is why tests can count banner
    // requests from zero.
    void boot() {
        ASSERT_TRUE(w.bootInitialised());
        w.run(4.0);
    }
    void show(BannerPlacement p) { w.facade.call(showOp(p)); }
    void showAllLoaded() {
        for (const auto& info : ads::bannerPlacements()) show(info.placement);
        w.run(0.5);
        for (const auto& info : ads::bannerPlacements())
            ASSERT_EQ(w.look(info.placement), Look::Shown) << info.name;
    }

    // GoogleTest builds a new fixture for each test, so the identifier turn starts afresh and the
    // first banner of a test gets unit/banner-0.
    AdsWorld w;
};

// --- Identifier rotation ------------------------------------------------------------------

struct RotationCase {
    std::string name;
    // The identifier list given to the manager, in turn order.
    std::vector<std::string> ids;
    bool testAds;
    // Placements shown one after another, each given time to load before the next.
    std::vector<BannerPlacement> shows;
    // The ad unit expected for each banner request, in order. Its length is also the number of
    // views that must be alive at the end.
    std::vector<std::string> units;
    // The turn expected after the last show. It wraps with the list: four creations from three
    // entries leave it at 1.
    int countAfter;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& os, const RotationCase& c) {
    return os << c.name;
}

// Holds no world of its own, because the test has to change the wiring before it boots one.
class BannerRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(BannerRotation, UsesTheListInTurnAcrossPlacements) {
    const RotationCase& c = GetParam();
    AdsWorld w;
    // The list and the test switch go in before the boot, so that the manager starts up with them
    // in place.
    w.wiring.adsBannerID = c.ids;
    w.wiring.ShowTestAds = c.testAds;
    ASSERT_TRUE(w.bootInitialised());
    // Half a second after each show completes its load, so the requests come in the order of the
    // shows and no view is still pending when the next is created.
    for (BannerPlacement p : c.shows) {
        w.facade.call(showOp(p));
        w.run(0.5);
    }
    // Compares the whole list, so an extra, missing or reordered request fails as well as a wrong
    // unit.
    EXPECT_EQ(w.adnet.units(AdKind::Banner), c.units);
    EXPECT_EQ(w.ads().count, c.countAfter);
    EXPECT_EQ(w.adnet.liveAds(AdKind::Banner), static_cast<int>(c.units.size()));
}

using P = BannerPlacement;
// In ThreeEntriesWrapAround the four shows take entries 0, 1, 2 and then 0 again, which leaves the
// turn at 1. With test ads the three shows use the sample unit and the turn stays at 0. The last
// argument makes each case name part of the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ads, BannerRotation,
    ::testing::Values(RotationCase{"ThreeEntriesWrapAround",
                                   {"A", "B", "C"},
                                   false,
                                   {P::Top, P::BottomRight, P::TopLeft, P::RectangleBottomRight},
                                   {"A", "B", "C", "A"},
                                   1},
                      RotationCase{"EmptyEntryTakesTheFirstAndStillAdvances",
                                   {"A", "", "C"},
                                   false,
                                   {P::Top, P::Bottom, P::TopLeft, P::TopRight},
                                   {"A", "A", "C", "A"},
                                   1},
                      RotationCase{"EmptyEntryAndEmptyFirstCreateNothingAndKeepTheTurn",
                                   {"", "B"},
                                   false,
                                   {P::Top, P::Bottom},
                                   {},
                                   0},
                      RotationCase{"EmptyListCreatesNothing", {}, false, {P::Top, P::FullWidthBottom}, {}, 0},
                      RotationCase{"TestAdsUseTheSampleAndLeaveTheTurn",
                                   {"A", "B"},
                                   true,
                                   {P::Top, P::RectangleTopLeft, P::CustomWidthBottom},
                                   {"sample-unit/banner", "sample-unit/banner", "sample-unit/banner"},
                                   0}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

// --- Create, load, show -------------------------------------------------------------------

TEST_F(Banners, AShowBeforeInitialisationCreatesNoView) {
    // Loads the scene by hand and runs one frame instead of calling bootInitialised(), to stop
    // while the ads are not yet initialised. The ASSERT below guards that premise: if start-up
    // became quicker, the test would otherwise check the wrong state.
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    w.frames(1);
    ASSERT_FALSE(w.initialised());
    w.facade.showAdsBannerTop();
    w.run(1.0);
    EXPECT_EQ(w.adnet.liveAds(AdKind::Banner), 0);
    // None means the placement has no view at all, whereas Hidden means a view exists but is off
    // screen.
    EXPECT_EQ(w.look(P::Top), Look::None);
}

// No frame runs between the two shows, so the first load cannot have arrived. The placement still
// counts as not loaded, and the second show therefore creates a view again and takes the next
// turn.
TEST_F(Banners, ShowingTwiceBeforeTheLoadReplacesTheFirstViewWithTheNextIdentifier) {
    boot();
    w.facade.showAdsBannerTop();
    w.facade.showAdsBannerTop();
    EXPECT_EQ(w.adnet.units(AdKind::Banner), (std::vector<std::string>{"unit/banner-0", "unit/banner-1"}));
    EXPECT_EQ(w.adnet.liveAds(AdKind::Banner), 1) << "the first, pending view must be destroyed";
    EXPECT_FALSE(w.ads().bannerLoaded(BannerPlacement::Top));
    w.run(0.5);
    EXPECT_EQ(w.look(P::Top), Look::Shown);
    // The unit shows which of the two views survived: the second one.
    EXPECT_EQ(w.ads().bannerView(P::Top)->adUnitId(), "unit/banner-1");
    EXPECT_TRUE(w.ads().bannerLoaded(BannerPlacement::Top));
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::Top));
}

TEST_F(Banners, ALoadedPlacementIsHiddenAndShownWithTheSameViewAndNoNewRequest) {
    boot();
    w.facade.showAdsBannerTop();
    w.run(0.5);
    const platform::BannerView* view = w.ads().bannerView(P::Top);
    // Several rounds, so that a request or a new view in any later round would show up in the two
    // checks after the loop.
    for (int i = 0; i < 3; ++i) {
        w.facade.hideAdsTopBanner();
        EXPECT_EQ(w.look(P::Top), Look::Hidden);
        EXPECT_TRUE(w.ads().bannerLoaded(BannerPlacement::Top)) << "a hide keeps the banner loaded";
        EXPECT_FALSE(w.ads().bannerShowing(BannerPlacement::Top));
        w.facade.showAdsBannerTop();
        // Checked without running a frame: showing a loaded banner takes effect inside the call,
        // with no load to wait for.
        EXPECT_EQ(w.look(P::Top), Look::Shown);
        EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::Top));
    }
    // An equal address alone could be a new view placed where the old one was, so the request
    // count below is needed to prove reuse.
    EXPECT_EQ(w.ads().bannerView(P::Top), view);
    EXPECT_EQ(w.adnet.requestCount(AdKind::Banner), 1);
}

TEST_F(Banners, AFailedLoadClearsTheFlagsAndTheNextShowReplacesTheViewWithTheNextIdentifier) {
    boot();
    // Set after boot(), so that the single failure falls on the banner's load and is not used up
    // by a start-up load.
    w.adnet.failNextLoads(1);
    w.facade.showAdsBannerBottom();
    w.run(0.5);
    EXPECT_FALSE(w.ads().bannerLoaded(BannerPlacement::Bottom));
    EXPECT_FALSE(w.ads().bannerShowing(BannerPlacement::Bottom));
    EXPECT_EQ(w.look(P::Bottom), Look::Hidden) << "the failed view is kept until the next show";

    w.facade.showAdsBannerBottom();
    w.run(0.5);
    EXPECT_EQ(w.look(P::Bottom), Look::Shown);
    // The failed request has used its turn: the retry takes unit/banner-1 and does not ask for
    // unit/banner-0 again.
    EXPECT_EQ(w.adnet.units(AdKind::Banner), (std::vector<std::string>{"unit/banner-0", "unit/banner-1"}));
    // Only the retry's view is left, so the show has destroyed the failed one before or while
    // replacing it.
    EXPECT_EQ(w.adnet.liveAds(AdKind::Banner), 1);
}

TEST_F(Banners, AdaptiveSizesAreWorkedOutAtEachCreation) {
    boot();
    w.adnet.setScreenSize(780, 360);
    w.facade.showAdsFullAdaptiveBannerTop();
    w.facade.showAdsCustomWidthAdaptiveBannerTop();
    w.run(0.5);
    // A copy, kept to compare with the same view after the screen has changed size.
    const auto fullAtFirst = w.ads().bannerView(P::FullWidthTop)->size();
    EXPECT_EQ(fullAtFirst.width, 780);
    EXPECT_TRUE(fullAtFirst.adaptive);
    EXPECT_EQ(w.ads().bannerView(P::CustomWidthTop)->size().width, 500) << "the custom width, in dp";

    // A larger screen from here on. A view created now must be 1280 wide, while the top one
    // created at 780 must keep its size.
    w.adnet.setScreenSize(1280, 600);
    w.facade.showAdsSmartBannerBottom();
    // Hides the top group first, so that the next call takes the path of a loaded but hidden
    // banner, the one that must not work out a size again.
    w.facade.hideAdsTopBanner();
    w.facade.showAdsFullAdaptiveBannerTop();  // shown again: the same view, its size unchanged
    w.run(0.5);
    EXPECT_EQ(w.ads().bannerView(P::FullWidthBottom)->size(), w.adnet.fullWidthAdaptiveBannerSize());
    EXPECT_EQ(w.ads().bannerView(P::FullWidthBottom)->size().width, 1280);
    EXPECT_EQ(w.ads().bannerView(P::FullWidthTop)->size(), fullAtFirst);

    // These two have fixed sizes, so the change of screen must not affect them.
    w.facade.showAdsBannerTopLeft();
    w.facade.showAdsRectangleBannerTopRight();
    w.run(0.5);
    EXPECT_EQ(w.ads().bannerView(P::TopLeft)->size(), platform::AdSize::standardBanner());
    EXPECT_EQ(w.ads().bannerView(P::RectangleTopRight)->size(), platform::AdSize::mediumRectangle());
}

// The table below states position and size separately from the manager's own placement data, so a
// wrong entry there fails here instead of being compared with itself.
TEST_F(Banners, EveryPlacementCreatesItsViewAtItsOwnPositionAndSize) {
    enum class Size { Standard, Rectangle, FullWidth, CustomWidth };
    struct Expected {
        BannerPlacement placement;
        platform::AdPosition position;
        Size size;
    };
    using Pos = platform::AdPosition;
    // Four size kinds at up to six positions: 18 placements.
    const Expected expected[] = {
        {P::Top, Pos::Top, Size::Standard},
        {P::Bottom, Pos::Bottom, Size::Standard},
        {P::TopLeft, Pos::TopLeft, Size::Standard},
        {P::TopRight, Pos::TopRight, Size::Standard},
        {P::BottomLeft, Pos::BottomLeft, Size::Standard},
        {P::BottomRight, Pos::BottomRight, Size::Standard},
        {P::RectangleTopLeft, Pos::TopLeft, Size::Rectangle},
        {P::RectangleTopRight, Pos::TopRight, Size::Rectangle},
        {P::RectangleBottomLeft, Pos::BottomLeft, Size::Rectangle},
        {P::RectangleBottomRight, Pos::BottomRight, Size::Rectangle},
        {P::FullWidthTop, Pos::Top, Size::FullWidth},
        {P::FullWidthBottom, Pos::Bottom, Size::FullWidth},
        {P::CustomWidthTop, Pos::Top, Size::CustomWidth},
        {P::CustomWidthBottom, Pos::Bottom, Size::CustomWidth},
        {P::CustomWidthTopLeft, Pos::TopLeft, Size::CustomWidth},
        {P::CustomWidthTopRight, Pos::TopRight, Size::CustomWidth},
        {P::CustomWidthBottomLeft, Pos::BottomLeft, Size::CustomWidth},
        {P::CustomWidthBottomRight, Pos::BottomRight, Size::CustomWidth},
    };
    boot();
    w.adnet.setScreenSize(780, 360);
    // All placements are requested in one go and load together, which also checks that a show in
    // one place does not disturb a load pending in another.
    for (const Expected& e : expected) show(e.placement);
    w.run(0.5);
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(ads::placementInfo(e.placement).name));
        const auto* view = w.ads().bannerView(e.placement);
        // Must be an ASSERT, since the checks below dereference the view.
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->position(), e.position);
        switch (e.size) {
            case Size::Standard:
                EXPECT_EQ(view->size(), platform::AdSize::standardBanner());
                break;
            case Size::Rectangle:
                EXPECT_EQ(view->size(), platform::AdSize::mediumRectangle());
                break;
            case Size::FullWidth:
                EXPECT_TRUE(view->size().adaptive);
                EXPECT_EQ(view->size().width, 780) << "the whole screen width";
                break;
            case Size::CustomWidth:
                EXPECT_TRUE(view->size().adaptive);
                EXPECT_EQ(view->size().width, 500) << "the custom width, in dp";
                break;
        }
        EXPECT_EQ(w.look(e.placement), Look::Shown);
        EXPECT_TRUE(w.ads().bannerLoaded(e.placement));
        EXPECT_TRUE(w.ads().bannerShowing(e.placement));
    }
    // The sum is 6 standard, 4 rectangle, 2 full-width and 6 custom-width banners. A new placement
    // changes this number and needs a row in the table.
    EXPECT_EQ(w.adnet.requestCount(AdKind::Banner), 18) << "one request per placement";
}

// --- Position groups ----------------------------------------------------------------------

struct HideCase {
    std::string name;
    AdOp hide;
    // The placements the operation must take off screen; the test expects all others to stay
    // shown.
    std::vector<BannerPlacement> hidden;
};

std::ostream& operator<<(std::ostream& os, const HideCase& c) {
    return os << c.name;
}

class BannerHides : public ::testing::TestWithParam<HideCase> {};

TEST_P(BannerHides, HideExactlyTheirPositionGroupAndKeepItLoaded) {
    const HideCase& c = GetParam();
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    // Puts a banner in each placement first, so that a hide reaching beyond its group is caught as
    // well as one that misses a member.
    for (const auto& info : ads::bannerPlacements()) w.facade.call(showOp(info.placement));
    w.run(0.5);

    w.facade.call(c.hide);
    for (const auto& info : ads::bannerPlacements()) {
        SCOPED_TRACE(std::string(info.name));
        // Decides both ways what to expect: the screen and the showing mark must change together
        // inside the group and stay untouched outside it. The loaded flag stays set for all, so a
        // later show can reuse the view.
        const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), info.placement) != c.hidden.end();
        EXPECT_EQ(w.look(info.placement), hidden ? Look::Hidden : Look::Shown);
        EXPECT_EQ(w.ads().bannerShowing(info.placement), !hidden);
        EXPECT_TRUE(w.ads().bannerLoaded(info.placement));
    }
}

// Built from the manager's placement list, so the "All" case covers a new placement without an
// edit here.
std::vector<BannerPlacement> allPlacements() {
    std::vector<BannerPlacement> out;
    for (const auto& info : ads::bannerPlacements()) out.push_back(info.placement);
    return out;
}

// A group is one position across the size kinds. Top and bottom hold the standard, full-width and
// custom-width banners; each corner holds the standard, rectangle and custom-width ones. Six
// groups of three make the 18 placements, so each belongs to exactly one position group.
INSTANTIATE_TEST_SUITE_P(
    Ads, BannerHides,
    ::testing::Values(
        HideCase{"Top", AdOp::hideAdsTopBanner, {P::Top, P::FullWidthTop, P::CustomWidthTop}},
        HideCase{"Bottom", AdOp::hideAdsBottomBanner, {P::Bottom, P::FullWidthBottom, P::CustomWidthBottom}},
        HideCase{
            "TopLeft", AdOp::hideAdsTopLeftBanner, {P::TopLeft, P::RectangleTopLeft, P::CustomWidthTopLeft}},
        HideCase{"TopRight",
                 AdOp::hideAdsTopRightBanner,
                 {P::TopRight, P::RectangleTopRight, P::CustomWidthTopRight}},
        HideCase{"BottomLeft",
                 AdOp::hideAdsBottomLeftBanner,
                 {P::BottomLeft, P::RectangleBottomLeft, P::CustomWidthBottomLeft}},
        HideCase{"BottomRight",
                 AdOp::hideAdsBottomRightBanner,
                 {P::BottomRight, P::RectangleBottomRight, P::CustomWidthBottomRight}},
        HideCase{"All", AdOp::hideAllAdsBanners, allPlacements()}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return info.param.name; });

// A show does not hide what already stands in the same corner, so a screen that wants only the
// rectangle has to hide the corner first. Hiding afterwards would not do, because the rectangle is
// in the same group.
TEST(BannerCorner, HidingTheCornerFirstLeavesOnlyTheRectangleThere) {
    struct Case {
        bool hideFirst;
        Look standard;
    };
    for (const Case c : {Case{true, Look::Hidden}, Case{false, Look::Shown}}) {
        SCOPED_TRACE(c.hideFirst ? "hide, then show the rectangle" : "show the rectangle only");
        // A new world for each case, so that the banners left by the first cannot affect the
        // second.
        AdsWorld fresh;
        ASSERT_TRUE(fresh.bootInitialised());
        fresh.facade.showAdsBannerBottomRight();
        fresh.run(0.5);
        ASSERT_EQ(fresh.look(P::BottomRight), Look::Shown);
        if (c.hideFirst) fresh.facade.hideAdsBottomRightBanner();
        fresh.facade.showAdsRectangleBannerBottomRight();
        fresh.run(0.5);
        EXPECT_EQ(fresh.look(P::RectangleBottomRight), Look::Shown);
        EXPECT_EQ(fresh.look(P::BottomRight), c.standard);
    }
}

// A hide must cope with placements that have no view, and must neither create nor request one.
TEST_F(Banners, HidingPositionsThatNeverShowedABannerOnlyClearsFlags) {
    boot();
    w.facade.hideAllAdsBanners();
    w.facade.hideAdsTopBanner();
    w.run(0.5);
    EXPECT_EQ(w.adnet.liveAds(AdKind::Banner), 0);
    EXPECT_EQ(w.adnet.requestCount(AdKind::Banner), 0);
    for (const auto& info : ads::bannerPlacements()) EXPECT_FALSE(w.ads().bannerShowing(info.placement));
}

// The network puts a view on screen when its ad lands, hidden or not (some do): the
// hide given while it loaded must still win, or the banner lands over whatever the
// screen put in its corner (the pause panel's buttons, the driving controls).
TEST_F(Banners, AHideWhileLoadingWinsOverTheLoadThatFollowsAndTheLoadIsKept) {
    struct Case {
        const char* name;
        std::function<void(ads::AdsFacade&)> show;
        std::function<void(ads::AdsFacade&)> hide;
        BannerPlacement placement;
    };
    const std::vector<Case> cases = {
        {"top by its own position", [](ads::AdsFacade& f) { f.showAdsBannerTop(); },
         [](ads::AdsFacade& f) { f.hideAdsTopBanner(); }, BannerPlacement::Top},
        {"the pause's rectangle by the resume",
         [](ads::AdsFacade& f) {
             f.hideAdsBottomRightBanner();
             f.showAdsRectangleBannerBottomRight();
         },
         [](ads::AdsFacade& f) { f.hideAdsBottomRightBanner(); }, BannerPlacement::RectangleBottomRight},
        {"the loading screen's rectangle by the gameplay scene",
         [](ads::AdsFacade& f) {
             f.hideAdsBottomLeftBanner();
             f.showAdsRectangleBannerBottomLeft();
         },
         [](ads::AdsFacade& f) {
             f.hideAdsBottomRightBanner();
             f.hideAdsBottomLeftBanner();
         },
         BannerPlacement::RectangleBottomLeft},
        {"custom width by hide-all", [](ads::AdsFacade& f) { f.showAdsCustomWidthAdaptiveBannerTopRight(); },
         [](ads::AdsFacade& f) { f.hideAllAdsBanners(); }, BannerPlacement::CustomWidthTopRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld world;
        ASSERT_TRUE(world.bootInitialised());
        world.run(4.0);  // the start-up loads are all in
        c.show(world.facade);
        c.hide(world.facade);
        world.run(0.5);
        EXPECT_TRUE(world.ads().bannerLoaded(c.placement)) << "the load completes";
        EXPECT_TRUE(world.ads().bannerShowing(c.placement)) << "and its event sets both flags, as always";
        EXPECT_EQ(world.look(c.placement), Look::Hidden) << "but the view stays off screen";

        const int requests = world.adnet.requestCount(AdKind::Banner);
        c.show(world.facade);
        EXPECT_EQ(world.look(c.placement), Look::Shown) << "the next show shows the ad that loaded";
        EXPECT_EQ(world.adnet.requestCount(AdKind::Banner), requests) << "without a new request";
    }
}

TEST_F(Banners, AViewHiddenWhileItLoadedIsNotBroughtBackAfterAnAppOpenAd) {
    boot();
    w.facade.showAdsRectangleBannerBottomRight();
    w.facade.hideAdsBottomRightBanner();
    w.facade.showAdsBannerTop();
    w.run(0.5);
    ASSERT_TRUE(w.ads().IsAppOpenAdAvailable());
    w.background();
    w.foreground();
    w.frames(3);
    ASSERT_EQ(w.adnet.showingKind(), AdKind::AppOpen);
    ASSERT_TRUE(w.adnet.closeShowingAd());
    w.frames(3);
    EXPECT_EQ(w.look(P::Top), Look::Shown) << "what was on screen comes back";
    EXPECT_EQ(w.look(P::RectangleBottomRight), Look::Hidden) << "what never was stays away";
    w.facade.showAdsRectangleBannerBottomRight();
    EXPECT_EQ(w.look(P::RectangleBottomRight), Look::Shown);
}

// --- Around an app-open ad ----------------------------------------------------------------

TEST_F(Banners, AppOpenHidesWhatIsOnScreenAndRestoresItExceptWhatAScreenHidMeanwhile) {
    // Three banners take three paths: Top stays wanted throughout, BottomLeft is hidden while the
    // ad is up, and RectangleTopRight is hidden before it.
    boot();
    w.facade.showAdsBannerTop();
    w.facade.showAdsBannerBottomLeft();
    w.facade.showAdsRectangleBannerTopRight();
    w.run(0.5);
    w.facade.hideAdsTopRightBanner();  // loaded, not showing: must stay hidden throughout
    // Without a held ad the return would show nothing, and the checks on hidden banners would have
    // nothing to test.
    ASSERT_TRUE(w.ads().IsAppOpenAdAvailable());
    const int appOpenRequests = w.adnet.requestCount(AdKind::AppOpen);

    w.background();
    w.foreground();
    // The return check is scheduled, not run inside foreground(), so a few frames must pass before
    // the ad is up.
    w.frames(3);
    ASSERT_EQ(w.adnet.showingKind(), AdKind::AppOpen);
    // The banners leave the screen but keep their showing marks, and those marks decide what comes
    // back after the close.
    EXPECT_EQ(w.look(P::Top), Look::Hidden);
    EXPECT_EQ(w.look(P::BottomLeft), Look::Hidden);
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::Top)) << "the marks stay while the app-open ad is up";
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::BottomLeft));

    // BottomLeft is already off screen, so this hide only clears its mark; that is enough to keep
    // it from being restored.
    w.facade.hideAdsBottomLeftBanner();  // a screen changes its mind while the ad is up
    ASSERT_TRUE(w.adnet.closeShowingAd());
    w.frames(3);
    EXPECT_EQ(w.look(P::Top), Look::Shown);
    EXPECT_EQ(w.look(P::BottomLeft), Look::Hidden);
    EXPECT_EQ(w.look(P::RectangleTopRight), Look::Hidden);
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::Top));
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), appOpenRequests + 1)
        << "a new app-open ad after the close";
}

// Calls the hide and restore pair directly, without an ad, to check the rule by itself: marked
// banners return, and Bottom, loaded but unmarked by its earlier hide, does not.
TEST_F(Banners, HideBeforeAppOpenAndShowAfterRestoreExactlyWhatWasOnScreen) {
    boot();
    w.facade.showAdsBannerTop();
    w.facade.showAdsCustomWidthAdaptiveBannerBottomRight();
    w.facade.showAdsBannerBottom();
    w.run(0.5);
    w.facade.hideAdsBottomBanner();
    w.facade.hideLoadedBannersBeforeShowingAppOpen();
    EXPECT_EQ(w.look(P::Top), Look::Hidden);
    EXPECT_EQ(w.look(P::CustomWidthBottomRight), Look::Hidden);
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::Top));
    EXPECT_TRUE(w.ads().bannerShowing(BannerPlacement::CustomWidthBottomRight));
    w.facade.showLoadedBannersAfterClosingAppOpen();
    EXPECT_EQ(w.look(P::Top), Look::Shown);
    EXPECT_EQ(w.look(P::CustomWidthBottomRight), Look::Shown);
    EXPECT_EQ(w.look(P::Bottom), Look::Hidden);
}

}  // namespace
}  // namespace convoy::testing
