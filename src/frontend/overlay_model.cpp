#include "frontend/overlay_model.hpp"

namespace convoy::frontend {

// The views point at string literals, so they stay valid for the whole run.
std::string_view bannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return "top";
        case BannerPosition::Bottom:
            return "bottom";
        case BannerPosition::TopLeft:
            return "top-left";
        case BannerPosition::TopRight:
            return "top-right";
        case BannerPosition::BottomLeft:
            return "bottom-left";
        case BannerPosition::BottomRight:
            return "bottom-right";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

std::string_view fullScreenKindName(FullScreenKind kind) {
    switch (kind) {
        case FullScreenKind::Interstitial:
            return "Interstitial";
        case FullScreenKind::Rewarded:
            return "Rewarded";
        case FullScreenKind::RewardedInterstitial:
            return "Rewarded interstitial";
        case FullScreenKind::AppOpen:
            return "App open";
    }
    return "?";
}

double defaultCloseDelay(FullScreenKind kind) {
    // Long enough to read as a countdown, short enough not to annoy while testing.
    constexpr double kRewardedCloseDelay = 5.0;
    // With 0.0 the countdown is over at once, so the close button shows from the ad's first frame.
    return kind == FullScreenKind::Rewarded || kind == FullScreenKind::RewardedInterstitial
               ? kRewardedCloseDelay
               : 0.0;
}

}  // namespace convoy::frontend
