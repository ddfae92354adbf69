#pragma once
// The ad and consent overlays as the player meets them: where each sits in the
// design area, how long a full-screen ad keeps its close button back, and which
// presses and keys they take before the game sees them. The renderer draws from
// it and the input router asks it first, so what is drawn is what is pressed.
//
// Layout: the design area (1280x720) stands for the device screen, at 1.5 design
// pixels a dp. Banners hug the edge or corner they were placed at; a full-screen
// ad covers the area with its close button top right; the consent form is a
// dialog in the middle with its two choices. The consent form is on top of a
// full-screen ad, as the SDK asks for consent before it shows ads.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "frontend/overlay_model.hpp"
#include "frontend/rect.hpp"
#include "platform/banner_geometry.hpp"

namespace convoy::frontend {

struct PlacedBanner {
    const BannerOverlay* banner;
    Rect bounds;  ///< design pixels
};

struct FullScreenLayout {
    Rect panel;
    Rect close;
};

struct LinkNoticeLayout {
    Rect panel;
    Rect ok;
};

struct ConsentLayout {
    Rect panel;
    Rect accept;
    Rect refuse;
};

class OverlayScreen {
public:
    static constexpr float kDesignPixelsPerDp = platform::kDesignPixelsPerDp;
    enum class Choice { None, Accept, Refuse };

    explicit OverlayScreen(const OverlayModel& model) : model_(model) {}

    const OverlayModel& model() const { return model_; }

    /// Real seconds have passed: the full-screen ad on screen counts them toward its close button.
    void advance(double seconds);
    /// Seconds until the full-screen ad may be closed; 0 when it may (or none is up).
    double closeCountdown() const;
    bool closeAllowed() const;
    /// A full-screen ad or the consent form is up: the game below takes no input.
    bool modal() const {
        return model_.fullScreen.has_value() || model_.consentFormShown || model_.linkNotice.has_value();
    }

    /// The banners on screen, in the model's order (later ones drawn over earlier ones).
    std::vector<PlacedBanner> banners() const;
    std::optional<FullScreenLayout> fullScreenLayout() const;
    std::optional<ConsentLayout> consentLayout() const;
    /// The small panel with an address that no browser could be started for.
    std::optional<LinkNoticeLayout> linkNoticeLayout() const;

    // --- Input, in design pixels. Each returns true when the overlays took it. ---
    bool pointerDown(glm::vec2 p);
    /// A press lands on release inside the control it started on.
    bool pointerUp(glm::vec2 p);
    /// Escape: closes the full-screen ad once it may be closed.
    bool escape();
    /// Enter: the focused consent choice, or the close button of the full-screen ad.
    bool enter();
    /// Tab or arrows: moves between the consent form's two choices.
    bool moveFocus(int step);
    Choice consentFocus() const { return focus_; }

    /// The window's own "tap to continue" cover, up after the game came back from the
    /// background until the player taps or presses a key; the game stands still under it.
    void setResumeCover(bool shown) { resumeCover_ = shown; }
    bool resumeCover() const { return resumeCover_; }

private:
    enum class Control { None, Close, Accept, Refuse, DismissLink, Swallowed };
    Control controlAt(glm::vec2 p) const;
    bool dismissLinkNotice();
    void activate(Control control);

    const OverlayModel& model_;
    std::optional<std::uint64_t> trackedShow_;
    double shownFor_ = 0.0;
    Control armed_ = Control::None;
    Choice focus_ = Choice::Accept;
    bool resumeCover_ = false;
};

}  // namespace convoy::frontend
