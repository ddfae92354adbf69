#pragma once
// What the ad network and the consent dialog have on screen, as the frontend
// draws it, and what the player can do to them. Whoever runs the simulated SDKs
// keeps this up to date each frame; the frontend only reads it and calls the
// callbacks. Sizes are in density-independent pixels (dp), as ad sizes are given.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::frontend {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

/// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right".
std::string_view bannerPositionName(BannerPosition position);

struct BannerOverlay {
    static constexpr int kStandardWidth = 320, kStandardHeight = 50;
    static constexpr int kMediumRectangleWidth = 300, kMediumRectangleHeight = 250;

    BannerPosition position = BannerPosition::Bottom;
    int widthDp = kStandardWidth;  ///< 0: the full width of the screen (a full-width adaptive banner)
    int heightDp = kStandardHeight;
    bool adaptive = false;  ///< drawn the same; said in its caption
    bool onScreen = true;   ///< a loaded banner that is hidden stays in the list, off screen
    std::string caption;    ///< the ad's text; a default one names the size
};

enum class FullScreenKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

std::string_view fullScreenKindName(FullScreenKind kind);
/// Rewarded kinds keep the close button back for a few seconds; the others offer it at once.
double defaultCloseDelay(FullScreenKind kind);

struct FullScreenOverlay {
    FullScreenKind kind = FullScreenKind::Interstitial;
    /// A new value for each ad shown: the close countdown starts again when it changes.
    std::uint64_t showId = 0;
    /// Real seconds from the ad appearing until it may be closed.
    double closeDelaySeconds = 0.0;
    std::string caption;

    static FullScreenOverlay of(FullScreenKind kind, std::uint64_t showId) {
        return FullScreenOverlay{kind, showId, defaultCloseDelay(kind), {}};
    }
};

struct OverlayModel {
    std::vector<BannerOverlay> banners;
    std::optional<FullScreenOverlay> fullScreen;  ///< on screen now
    bool consentFormShown = false;
    /// An address the game could not open in a browser: shown for the player to copy.
    std::optional<std::string> linkNotice;
    /// One line across the top while it is set: the store cannot save (once a run, for a few seconds).
    std::optional<std::string> saveNotice;

    /// Whether a full-screen ad or the consent form covers the game at this moment, asked
    /// of the SDKs themselves (the fields above are as of the last refresh, which may be a
    /// world frame old). Empty: the fields above are taken.
    std::function<bool()> coversGame;
    bool covered() const { return coversGame ? coversGame() : fullScreen.has_value() || consentFormShown; }

    // What the player did. Each may be empty; the frontend then only stops drawing nothing.
    std::function<void()> closeFullScreen;  ///< the close button, once the countdown allows it
    std::function<void()> acceptConsent;
    std::function<void()> refuseConsent;
    std::function<void()> dismissLinkNotice;
    /// The overlays' own texts in the player's language; empty: as written (English).
    std::function<std::string_view(std::string_view)> translate;
    std::string_view text(std::string_view id) const { return translate ? translate(id) : id; }
};

}  // namespace convoy::frontend
