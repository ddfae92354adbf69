// The ad and consent overlays as the player meets them: the close button's
// countdown, which presses reach which callback, and what the keys do.

#include <gtest/gtest.h>

#include "frontend/overlay_screen.hpp"

namespace convoy::frontend {
namespace {

// The fixture drives an OverlayScreen the way the window does: a test changes the shared
// OverlayModel, passes time with advance(), sends presses or keys, and reads which callbacks ran
// from `calls`. The screen looks at the model afresh, so a change to it shows without telling the
// screen. The three callbacks set here only record a word and leave the model alone, so an ad or a
// form stays up after it was answered. Return values matter as well: true means that the overlay
// took the input, false that it is left for the game.
class OverlayScreenTest : public ::testing::Test {
protected:
    OverlayScreenTest() {
        model.closeFullScreen = [this] { calls.push_back("close"); };
        model.acceptConsent = [this] { calls.push_back("accept"); };
        model.refuseConsent = [this] { calls.push_back("refuse"); };
    }
    void press(glm::vec2 p) {
        screen.pointerDown(p);
        screen.pointerUp(p);
    }
    // Needs a full-screen ad in the model, since the layout is dereferenced without a check.
    glm::vec2 closeButton() const { return screen.fullScreenLayout()->close.centre(); }

    // Declared before `screen`, which is built from it: members are constructed in the order of
    // their declaration.
    OverlayModel model;
    OverlayScreen screen{model};
    std::vector<std::string> calls;
};

struct KindCase {
    const char* name;
    FullScreenKind kind;
    double delay;
};

class CloseCountdown : public OverlayScreenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CloseCountdown, HoldsTheCloseButtonBackForItsDelay) {
    const KindCase c = GetParam();
    model.fullScreen = FullScreenOverlay::of(c.kind, 1);
    EXPECT_DOUBLE_EQ(screen.closeCountdown(), c.delay);  // before it was ever seen
    // The first advance() with an ad only marks it as seen and takes nothing off the count, so a
    // long frame before the ad appeared cannot shorten the wait.
    screen.advance(0.25);                                // the frame it is first seen in
    EXPECT_DOUBLE_EQ(screen.closeCountdown(), c.delay);
    if (c.delay > 0) {
        // For a delay of 5 this passes 4.5 s and leaves 0.5 s, in which a press must do nothing.
        // The last 0.5 s brings the count to exactly 0, as these values have no rounding in a
        // double.
        screen.advance(c.delay - 0.5);
        EXPECT_FALSE(screen.closeAllowed());
        press(closeButton());
        EXPECT_TRUE(calls.empty());
        screen.advance(0.5);
    }
    EXPECT_TRUE(screen.closeAllowed());
    press(closeButton());
    // A single "close" also shows that the early press was dropped, not kept until the button came
    // free.
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, CloseCountdown,
                         ::testing::Values(KindCase{"Interstitial", FullScreenKind::Interstitial, 0.0},
                                           KindCase{"AppOpen", FullScreenKind::AppOpen, 0.0},
                                           KindCase{"Rewarded", FullScreenKind::Rewarded, 5.0},
                                           KindCase{"RewardedInterstitial",
                                                    FullScreenKind::RewardedInterstitial, 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayScreenTest, ANewAdStartsItsOwnCountdown) {
    model.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 1);
    screen.advance(0);
    screen.advance(6);
    EXPECT_TRUE(screen.closeAllowed());
    // Only the second argument differs from the ad before, and that is enough to make it a new ad
    // with its full 5 s.
    model.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 2);
    EXPECT_FALSE(screen.closeAllowed());
    // The first of these two steps is the new ad's first sight and does not count; the second
    // takes 5 down to 4.
    screen.advance(1);
    screen.advance(1);
    EXPECT_DOUBLE_EQ(screen.closeCountdown(), 4.0);
    // Gone and back with the same ad: the count starts again, as the ad is shown again.
    model.fullScreen.reset();
    // This frame without an ad is how the screen gets to see that it went away.
    screen.advance(1);
    model.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 2);
    screen.advance(1);
    EXPECT_DOUBLE_EQ(screen.closeCountdown(), 5.0);
}

TEST_F(OverlayScreenTest, APressLandsOnlyWhenItStartsAndEndsOnTheSameControl) {
    model.fullScreen = FullScreenOverlay::of(FullScreenKind::Interstitial, 1);
    screen.advance(0);
    const glm::vec2 close = closeButton();
    EXPECT_TRUE(screen.pointerDown(close));
    EXPECT_TRUE(screen.pointerUp({640, 360}));  // taken, but nothing pressed
    EXPECT_TRUE(screen.pointerDown({640, 360}));
    EXPECT_TRUE(screen.pointerUp(close));
    EXPECT_TRUE(calls.empty());
    press(close);
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(OverlayScreenTest, TheConsentFormsChoicesReachTheirCallbacks) {
    model.consentFormShown = true;
    const ConsentLayout form = *screen.consentLayout();
    // The two buttons lie side by side without overlapping, so no point can mean both answers.
    EXPECT_LT(form.accept.right(), form.refuse.x);
    press(form.accept.centre());
    press(form.refuse.centre());
    press(form.panel.centre());  // the text: nothing
    press({10, 10});             // outside the form: taken, nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"accept", "refuse"}));
    // The recording callbacks do not clear consentFormShown, so the form is still up.
    EXPECT_TRUE(screen.modal());
}

TEST_F(OverlayScreenTest, TheConsentFormWantsAnAnswerFromTheKeysToo) {
    model.consentFormShown = true;
    EXPECT_TRUE(screen.escape());  // taken, and it does not dismiss the form
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(screen.consentFocus(), OverlayScreen::Choice::Accept);
    screen.moveFocus(1);
    EXPECT_EQ(screen.consentFocus(), OverlayScreen::Choice::Refuse);
    screen.enter();
    // The focus stayed on Refuse after enter(), so one step back reaches Accept.
    screen.moveFocus(-1);
    screen.enter();
    EXPECT_EQ(calls, (std::vector<std::string>{"refuse", "accept"}));
}

TEST_F(OverlayScreenTest, TheConsentFormIsAboveAFullScreenAd) {
    model.fullScreen = FullScreenOverlay::of(FullScreenKind::Interstitial, 1);
    screen.advance(0);
    // Taken while the ad is on top; the press below lands on this same point with the form over it
    // and must not close the ad.
    const glm::vec2 close = closeButton();
    model.consentFormShown = true;
    press(close);
    screen.enter();
    EXPECT_EQ(calls, std::vector<std::string>{"accept"});
}

TEST_F(OverlayScreenTest, BannersTakePressesOnThemAndNothingElse) {
    BannerOverlay banner;
    banner.position = BannerPosition::BottomLeft;
    model.banners.push_back(banner);
    const Rect r = screen.banners().at(0).bounds;
    // 480 x 75 in the 1280 x 720 design area, so the top edge is at 720 - 75 = 645.
    EXPECT_EQ(r, (Rect{0, 720 - 75, 480, 75}));
    EXPECT_TRUE(screen.pointerDown(r.centre()));
    EXPECT_TRUE(screen.pointerUp(r.centre()));
    EXPECT_FALSE(screen.pointerDown({640, 360}));
    EXPECT_FALSE(screen.pointerUp({640, 360}));
    EXPECT_FALSE(screen.modal());
    EXPECT_FALSE(screen.escape());
    EXPECT_FALSE(screen.enter());
    model.banners[0].onScreen = false;
    EXPECT_TRUE(screen.banners().empty());
    EXPECT_FALSE(screen.pointerDown(r.centre()));
}

TEST_F(OverlayScreenTest, MissingCallbacksAreNotCalled) {
    // A model of its own, as the fixture's has its callbacks set. Input on it is still taken
    // although there is nothing to call.
    OverlayModel bare;
    bare.fullScreen = FullScreenOverlay::of(FullScreenKind::Interstitial, 1);
    bare.consentFormShown = true;
    OverlayScreen s(bare);
    s.advance(0);
    s.pointerDown(s.consentLayout()->accept.centre());
    EXPECT_TRUE(s.pointerUp(s.consentLayout()->accept.centre()));
    bare.consentFormShown = false;
    EXPECT_TRUE(s.escape());
}

TEST_F(OverlayScreenTest, AnAddressNoBrowserOpenedWaitsInAPanelUntilTheyAreDone) {
    model.dismissLinkNotice = [this] {
        calls.push_back("dismiss");
        // Clears the notice as well as recording the call, so the panel closes and each further
        // way of dismissing it below needs the notice set again.
        model.linkNotice.reset();
    };
    EXPECT_FALSE(screen.linkNoticeLayout());
    model.linkNotice = "https://example.org/privacy";
    ASSERT_TRUE(screen.linkNoticeLayout());
    EXPECT_TRUE(screen.modal()) << "the game below waits";
    const auto layout = *screen.linkNoticeLayout();
    press(layout.panel.centre() - glm::vec2(0, 60));  // on the panel, off OK: taken, nothing done
    EXPECT_TRUE(calls.empty());
    press(layout.ok.centre());
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
    model.linkNotice = "https://example.org/privacy";
    EXPECT_TRUE(screen.escape());
    model.linkNotice = "https://example.org/privacy";
    EXPECT_TRUE(screen.enter());
    // One dismissal each from the OK button, Escape and Enter.
    EXPECT_EQ(calls.size(), 3u);
    // The consent form stays above it and keeps its keys.
    model.linkNotice = "https://example.org/privacy";
    model.consentFormShown = true;
    EXPECT_TRUE(screen.enter());
    EXPECT_EQ(calls.back(), "accept");
}

}  // namespace
}  // namespace convoy::frontend
