#include "frontend/overlay_screen.hpp"

#include <algorithm>
#include <utility>

#include "engine/ui.hpp"
#include "platform/banner_geometry.hpp"

namespace convoy::frontend {

namespace {

constexpr float kCloseSize = 64.0f;
constexpr float kCloseMargin = 16.0f;
constexpr float kConsentWidth = 760.0f;
constexpr float kConsentHeight = 420.0f;
constexpr float kChoiceWidth = 320.0f;
constexpr float kChoiceHeight = 72.0f;
constexpr float kChoiceMargin = 40.0f;

platform::AdPosition adPositionOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return platform::AdPosition::Top;
        case BannerPosition::Bottom:
            return platform::AdPosition::Bottom;
        case BannerPosition::TopLeft:
            return platform::AdPosition::TopLeft;
        case BannerPosition::TopRight:
            return platform::AdPosition::TopRight;
        case BannerPosition::BottomLeft:
            return platform::AdPosition::BottomLeft;
        case BannerPosition::BottomRight:
            return platform::AdPosition::BottomRight;
    }
    return platform::AdPosition::Bottom;
}

// The same geometry the scenario runner's ad-overlap check measures.
Rect bannerRect(const BannerOverlay& banner) {
    const auto r = platform::bannerDesignRect(banner.widthDp, banner.heightDp, adPositionOf(banner.position));
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

void OverlayScreen::advance(double seconds) {
    // Forgetting the id here lets a later ad start a fresh countdown even if it reuses the same
    // showId.
    if (!model_.fullScreen) {
        trackedShow_.reset();
        shownFor_ = 0.0;
        return;
    }
    // An empty trackedShow_ differs from every id, so the first ad enters here too, even with
    // showId 0.
    if (trackedShow_ != model_.fullScreen->showId) {
        // A new ad starts its countdown from the frame it is first seen in.
        trackedShow_ = model_.fullScreen->showId;
        shownFor_ = 0.0;
        return;
    }
    // A negative step counts as zero, so the countdown cannot run backwards.
    shownFor_ += std::max(seconds, 0.0);
}

double OverlayScreen::closeCountdown() const {
    if (!model_.fullScreen) return 0.0;
    const double delay = model_.fullScreen->closeDelaySeconds;
    // The model may already hold an ad that advance() has not seen, while shownFor_ still belongs
    // to the previous one. With 30 seconds left over from that and a delay of 5, the subtraction
    // would open the close button at once, so the full delay is reported.
    if (trackedShow_ != model_.fullScreen->showId) return std::max(delay, 0.0);
    return std::max(delay - shownFor_, 0.0);
}

bool OverlayScreen::closeAllowed() const {
    // With no ad up the countdown is 0 as well, so the ad itself has to be tested too.
    return model_.fullScreen && closeCountdown() <= 0.0;
}

std::vector<PlacedBanner> OverlayScreen::banners() const {
    std::vector<PlacedBanner> placed;
    for (const BannerOverlay& b : model_.banners) {
        // The entry points into model_.banners, so the result is valid only until that vector
        // changes.
        if (b.onScreen) placed.push_back(PlacedBanner{&b, bannerRect(b)});
    }
    return placed;
}

std::optional<FullScreenLayout> OverlayScreen::fullScreenLayout() const {
    if (!model_.fullScreen) return std::nullopt;
    const Rect panel{0.0f, 0.0f, engine::kDesignWidth, engine::kDesignHeight};
    const Rect close{panel.right() - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize};
    return FullScreenLayout{panel, close};
}

std::optional<ConsentLayout> OverlayScreen::consentLayout() const {
    if (!model_.consentFormShown) return std::nullopt;
    const Rect panel{(engine::kDesignWidth - kConsentWidth) * 0.5f,
                     (engine::kDesignHeight - kConsentHeight) * 0.5f, kConsentWidth, kConsentHeight};
    // The panel spans x 260 to 1020 and y 150 to 570, which puts the buttons at y 458. The gap
    // comes to 760 - 80 - 640 = 40, so accept covers x 300 to 620 and refuse 660 to 980.
    const float y = panel.bottom() - kChoiceMargin - kChoiceHeight;
    const float gap = panel.w - 2.0f * kChoiceMargin - 2.0f * kChoiceWidth;
    const Rect accept{panel.x + kChoiceMargin, y, kChoiceWidth, kChoiceHeight};
    const Rect refuse{accept.right() + gap, y, kChoiceWidth, kChoiceHeight};
    return ConsentLayout{panel, accept, refuse};
}

std::optional<LinkNoticeLayout> OverlayScreen::linkNoticeLayout() const {
    if (!model_.linkNotice) return std::nullopt;
    constexpr float kWidth = 760, kHeight = 240, kOkWidth = 180, kOkHeight = 60;
    const Rect panel{(engine::kDesignWidth - kWidth) * 0.5f, (engine::kDesignHeight - kHeight) * 0.5f, kWidth,
                     kHeight};
    const Rect ok{panel.x + (panel.w - kOkWidth) * 0.5f, panel.bottom() - 24 - kOkHeight, kOkWidth,
                  kOkHeight};
    return LinkNoticeLayout{panel, ok};
}

// Asks the overlays in order of priority and stops at the first one that is up. A miss inside a
// modal overlay gives Swallowed and not None, so the press reaches neither the overlays after it
// nor the game.
OverlayScreen::Control OverlayScreen::controlAt(glm::vec2 p) const {
    if (auto consent = consentLayout()) {
        if (consent->accept.contains(p)) return Control::Accept;
        if (consent->refuse.contains(p)) return Control::Refuse;
        return Control::Swallowed;
    }
    if (auto ad = fullScreenLayout()) {
        return ad->close.contains(p) ? Control::Close : Control::Swallowed;
    }
    if (auto notice = linkNoticeLayout()) {
        return notice->ok.contains(p) ? Control::DismissLink : Control::Swallowed;
    }
    for (const PlacedBanner& b : banners()) {
        // A banner takes the press (as a real one would open the advertiser) and the game never sees it.
        if (b.bounds.contains(p)) return Control::Swallowed;
    }
    return Control::None;
}

void OverlayScreen::activate(Control control) {
    switch (control) {
        case Control::Close:
            // Pointer, Escape and Enter all close the ad through this one check, so none of them
            // can skip the countdown.
            if (closeAllowed() && model_.closeFullScreen) model_.closeFullScreen();
            break;
        case Control::Accept:
            if (model_.acceptConsent) model_.acceptConsent();
            break;
        case Control::Refuse:
            if (model_.refuseConsent) model_.refuseConsent();
            break;
        case Control::DismissLink:
            if (model_.dismissLinkNotice) model_.dismissLinkNotice();
            break;
        case Control::None:
        case Control::Swallowed:
            break;
    }
}

bool OverlayScreen::pointerDown(glm::vec2 p) {
    armed_ = controlAt(p);
    return armed_ != Control::None;
}

bool OverlayScreen::pointerUp(glm::vec2 p) {
    // Cleared before activate() runs, so a callback finds no press pending and a second release
    // cannot fire again.
    const Control armed = std::exchange(armed_, Control::None);
    // Looked up again in the current model: if the overlay changed between press and release, the
    // controls differ and nothing fires.
    const Control here = controlAt(p);
    if (armed != Control::None && armed == here) activate(here);
    // One end on an overlay is enough to take the release, so a press begun on a banner and let go
    // over the game stays hidden from the game.
    return armed != Control::None || here != Control::None;
}

bool OverlayScreen::escape() {
    if (model_.consentFormShown) return true;  // the form wants an answer, not a way out
    if (!model_.fullScreen) return dismissLinkNotice();
    // During the countdown this does nothing, yet the key still counts as taken.
    activate(Control::Close);
    return true;
}

bool OverlayScreen::dismissLinkNotice() {
    if (!model_.linkNotice) return false;
    activate(Control::DismissLink);
    return true;
}

bool OverlayScreen::enter() {
    if (model_.consentFormShown) {
        activate(focus_ == Choice::Refuse ? Control::Refuse : Control::Accept);
        return true;
    }
    if (!model_.fullScreen) return dismissLinkNotice();
    activate(Control::Close);
    return true;
}

bool OverlayScreen::moveFocus(int step) {
    if (model_.consentFormShown) {
        // With two choices only an odd step changes the focus: 1 and -1 swap it, 2 leaves it. The
        // test is != 0 because -1 % 2 is -1 in C++.
        if (step % 2 != 0) focus_ = focus_ == Choice::Refuse ? Choice::Accept : Choice::Refuse;
        return true;
    }
    // An ad or link notice has no focus to move but still keeps the key from the game.
    return modal();
}

}  // namespace convoy::frontend
