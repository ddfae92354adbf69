#include "frontend/overlay_pass.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/text_catalogue.hpp"
#include "frontend/canvas.hpp"
#include "frontend/overlay_screen.hpp"

namespace convoy::frontend {

namespace {

const engine::Colour kBannerText{0.2f, 0.15f, 0.05f, 1.0f};
const engine::Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Colour kDark{0.1f, 0.1f, 0.12f, 1.0f};
const engine::Colour kScrim{0.0f, 0.0f, 0.0f, 0.6f};
const engine::Colour kFocus{1.0f, 0.85f, 0.2f, 1.0f};

// Scales a size in design pixels to whole window pixels: 28 at a scale of 0.5 gives 14. The floor
// of 1 keeps text from shrinking to size zero in a tiny window.
int pixels(float designPixels, const Letterbox& lb) {
    return std::max(1, static_cast<int>(std::lround(designPixels * lb.scale())));
}

std::string bannerCaption(const BannerOverlay& b) {
    if (!b.caption.empty()) return b.caption;
    // Width 0 stands for the full width, so the caption reads "Test ad 320x50" for a standard
    // banner and "Test ad full x 50 adaptive" for an adaptive full-width one of height 50.
    const std::string size =
        b.widthDp > 0 ? fmt::format("{}x{}", b.widthDp, b.heightDp) : fmt::format("full x {}", b.heightDp);
    return fmt::format("Test ad {}{}", size, b.adaptive ? " adaptive" : "");
}

void drawBanners(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& lb) {
    for (const PlacedBanner& p : overlays.banners()) {
        const Rect r = lb.toWindow(p.bounds);
        canvas.fillRect(r, kBannerFill);
        // Worked out in design pixels and scaled afterwards, so the limits hold at any window
        // size: a banner 75 high gets 22.5, one 375 high gets 28 instead of 112.5.
        const float textSize = std::clamp(p.bounds.h * 0.3f, 10.0f, 28.0f);
        canvas.text(bannerCaption(*p.banner), r.centre(), pixels(textSize, lb), kBannerText);
    }
}

// A translation whose placeholder is broken falls back to the English text.
std::string rewardCountdown(const OverlayModel& model, int seconds) {
    constexpr std::string_view kText = "Reward in {0} s";
    const std::string count = std::to_string(seconds);
    if (auto shown = engine::substitute(model.text(kText), {count})) return std::move(*shown);
    return std::move(*engine::substitute(kText, {count}));
}

void drawFullScreen(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& lb) {
    const auto layout = overlays.fullScreenLayout();
    if (!layout) return;
    // fullScreenLayout() returns a layout only while the model holds an ad, which is what makes
    // this dereference valid.
    const FullScreenOverlay& ad = *overlays.model().fullScreen;
    // The ad owns the whole device screen, bars included.
    canvas.fillRect(Rect{0, 0, static_cast<float>(lb.windowWidth()), static_cast<float>(lb.windowHeight())},
                    kFullScreenFill);
    const Rect panel = lb.toWindow(layout->panel);
    const std::string caption =
        ad.caption.empty() ? fmt::format("Test ad: {}", fullScreenKindName(ad.kind)) : ad.caption;
    canvas.text(caption, panel.centre(), pixels(48, lb), kWhite);

    const Rect close = lb.toWindow(layout->close);
    const glm::vec2 c = close.centre();
    // The button is square, so half its width is the radius. Presses are tested against the
    // square, so its corners outside the drawn circle count too.
    const float radius = close.w * 0.5f;
    if (overlays.closeAllowed()) {
        canvas.fillCircle(c, radius, kWhite);
        // Each arm reaches 0.45 of the radius along both axes, about 0.64 along the diagonal,
        // which keeps the cross inside the disc.
        const float s = radius * 0.45f;
        canvas.line(c + glm::vec2(-s, -s), c + glm::vec2(s, s), radius * 0.18f, kDark);
        canvas.line(c + glm::vec2(-s, s), c + glm::vec2(s, -s), radius * 0.18f, kDark);
    } else {
        // Rounded up, so 4.2 seconds left reads 5 and the number does not drop to 0 while the
        // button is still held back.
        const int seconds = static_cast<int>(std::ceil(overlays.closeCountdown()));
        canvas.ring(c, radius, radius * 0.15f, fade(kWhite, 0.6f));
        canvas.text(std::to_string(seconds), c, pixels(28, lb), kWhite);
        canvas.text(rewardCountdown(overlays.model(), seconds),
                    glm::vec2(panel.centre().x, panel.centre().y + 70 * lb.scale()), pixels(28, lb),
                    fade(kWhite, 0.8f));
    }
}

void drawConsent(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& lb) {
    const auto layout = overlays.consentLayout();
    if (!layout) return;
    canvas.fillRect(Rect{0, 0, static_cast<float>(lb.windowWidth()), static_cast<float>(lb.windowHeight())},
                    kScrim);
    const Rect panel = lb.toWindow(layout->panel);
    canvas.fillRect(panel, kConsentPanelFill);
    // panel is already in window pixels, so the offset of 60 design pixels from its top has to be
    // scaled before it is added. The lines below follow the same rule.
    canvas.text(overlays.model().text("Your privacy"), glm::vec2(panel.centre().x, panel.y + 60 * lb.scale()),
                pixels(36, lb), kDark);
    canvas.text(overlays.model().text("This game shows ads. May our ad partners use data"),
                glm::vec2(panel.centre().x, panel.y + 130 * lb.scale()), pixels(24, lb), kDark);
    canvas.text(overlays.model().text("from this device to choose the ads you see?"),
                glm::vec2(panel.centre().x, panel.y + 165 * lb.scale()), pixels(24, lb), kDark);

    const Rect accept = lb.toWindow(layout->accept);
    const Rect refuse = lb.toWindow(layout->refuse);
    canvas.fillRect(accept, kConsentAcceptFill);
    canvas.fillRect(refuse, kConsentRefuseFill);
    canvas.text(overlays.model().text(kConsentAcceptText), accept.centre(), pixels(26, lb), kWhite);
    canvas.text(overlays.model().text(kConsentRefuseText), refuse.centre(), pixels(26, lb), kWhite);
    // Any focus other than Refuse outlines the accept button, as enter() also answers with accept
    // then. The two must agree, or Enter would pick a choice that is not outlined.
    const Rect& focused = overlays.consentFocus() == OverlayScreen::Choice::Refuse ? refuse : accept;
    canvas.outlineRect(focused, kFocus, 4.0f * lb.scale());
}

void drawLinkNotice(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& lb) {
    const auto layout = overlays.linkNoticeLayout();
    if (!layout) return;
    const Rect panel = lb.toWindow(layout->panel);
    canvas.fillRect(panel, kConsentPanelFill);
    canvas.text(overlays.model().text("No web browser could be opened. The page is at:"),
                glm::vec2(panel.centre().x, panel.y + 50 * lb.scale()), pixels(24, lb), kDark);
    // The address is drawn as it stands, without text(), because the player has to copy it
    // exactly.
    canvas.text(*overlays.model().linkNotice, glm::vec2(panel.centre().x, panel.y + 105 * lb.scale()),
                pixels(24, lb), kDark);
    const Rect ok = lb.toWindow(layout->ok);
    canvas.fillRect(ok, kConsentAcceptFill);
    canvas.text("OK", ok.centre(), pixels(26, lb), kWhite);
    canvas.outlineRect(ok, kFocus, 4.0f * lb.scale());
}

// A strip that takes no press: the game goes on under it.
void drawSaveNotice(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& lb) {
    if (!overlays.model().saveNotice) return;
    const Rect strip = lb.toWindow(Rect{240, 90, engine::kDesignWidth - 480, 56});
    canvas.fillRect(strip, kConsentPanelFill);
    canvas.text(overlays.model().text(*overlays.model().saveNotice), strip.centre(), pixels(26, lb), kDark);
}

}  // namespace

void drawOverlays(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& letterbox) {
    drawBanners(canvas, overlays, letterbox);
    drawFullScreen(canvas, overlays, letterbox);
    drawLinkNotice(canvas, overlays, letterbox);
    drawSaveNotice(canvas, overlays, letterbox);
    drawConsent(canvas, overlays, letterbox);
    if (overlays.resumeCover()) {
        const Letterbox& lb = letterbox;
        canvas.fillRect(
            Rect{0, 0, static_cast<float>(lb.windowWidth()), static_cast<float>(lb.windowHeight())}, kScrim);
        canvas.text("TAP TO CONTINUE", lb.toWindow(glm::vec2(640, 360)), pixels(56, lb), kWhite);
    }
}

}  // namespace convoy::frontend
