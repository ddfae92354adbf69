#pragma once
// The 18 banner placements of the ad manager: four size kinds at up to six
// screen positions, each with its own view and flags. This is the table the
// banner operations walk: names (the words scenarios and the frontend use),
// size kinds, positions, the scene fields of the flags, the three placements
// a hide treats together, and the orders in which hide-all and the app-open
// hide and restore go.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/mobile_ads_sdk.hpp"

namespace convoy::ads {

/// The index of a placement's slot in the ad manager's `banners`.
enum class BannerPlacement {
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    RectangleTopLeft,
    RectangleTopRight,
    RectangleBottomLeft,
    RectangleBottomRight,
    FullWidthTop,
    FullWidthBottom,
    CustomWidthTop,
    CustomWidthBottom,
    CustomWidthTopLeft,
    CustomWidthTopRight,
    CustomWidthBottomLeft,
    CustomWidthBottomRight,
};

inline constexpr int kBannerPlacementCount = 18;

enum class BannerSizeKind {
    Standard,             ///< the fixed standard banner
    MediumRectangle,      ///< the fixed medium rectangle
    FullWidthAdaptive,    ///< anchored adaptive at the full screen width
    CustomWidthAdaptive,  ///< anchored adaptive at kCustomBannerWidthDp
};

inline constexpr int kCustomBannerWidthDp = 500;

struct BannerPlacementInfo {
    BannerPlacement placement;
    std::string_view name;  ///< e.g. "rectangle-bottom-right"
    BannerSizeKind size;
    platform::AdPosition position;
    std::string_view loadedField;   ///< the scene field of its loaded flag, e.g. "isTopBannerLoaded"
    std::string_view showingField;  ///< the scene field of its showing flag
};

/// One placement's banner: its view once a show has created one, and its flags.
struct BannerSlot {
    std::unique_ptr<platform::BannerView> view;
    bool loaded = false;
    bool showing = false;
    /// Its position was hidden while the view was still loading: the load, when it
    /// lands, must not bring the view onto the screen (it would sit over whatever the
    /// screen put there instead). The next show of the placement clears it.
    bool hiddenWhileLoading = false;
    /// A screen asked for it while ads could not be requested (consent refused or
    /// withdrawn) and has not hidden its position since: it is shown once they can be.
    bool wantedWithoutAds = false;
};

/// Every placement, in enum order.
const std::array<BannerPlacementInfo, kBannerPlacementCount>& bannerPlacements();
const BannerPlacementInfo& placementInfo(BannerPlacement placement);
std::optional<BannerPlacement> bannerPlacementFromName(std::string_view name);

/// The standard, the rectangle or full-width, and the custom-width placement at
/// `position`, in the order a hide treats them.
std::array<BannerPlacement, 3> positionGroup(platform::AdPosition position);

/// The order in which the flags are declared as scene fields: every loaded
/// flag in this order, then every showing flag.
inline constexpr std::array<BannerPlacement, kBannerPlacementCount> kFlagFieldOrder = {
    BannerPlacement::Top,
    BannerPlacement::TopLeft,
    BannerPlacement::TopRight,
    BannerPlacement::BottomLeft,
    BannerPlacement::Bottom,
    BannerPlacement::BottomRight,
    BannerPlacement::RectangleTopLeft,
    BannerPlacement::RectangleTopRight,
    BannerPlacement::RectangleBottomLeft,
    BannerPlacement::RectangleBottomRight,
    BannerPlacement::FullWidthTop,
    BannerPlacement::FullWidthBottom,
    BannerPlacement::CustomWidthTop,
    BannerPlacement::CustomWidthTopLeft,
    BannerPlacement::CustomWidthTopRight,
    BannerPlacement::CustomWidthBottomLeft,
    BannerPlacement::CustomWidthBottom,
    BannerPlacement::CustomWidthBottomRight,
};

/// The order in which hiding everything goes through the positions.
inline constexpr std::array<platform::AdPosition, 6> kHideAllOrder = {
    platform::AdPosition::Top,    platform::AdPosition::TopLeft,    platform::AdPosition::TopRight,
    platform::AdPosition::Bottom, platform::AdPosition::BottomLeft, platform::AdPosition::BottomRight,
};

/// The order in which the banners are hidden before an app-open ad and shown after it.
inline constexpr std::array<BannerPlacement, kBannerPlacementCount> kAppOpenOrder = {
    BannerPlacement::Top,
    BannerPlacement::TopLeft,
    BannerPlacement::TopRight,
    BannerPlacement::Bottom,
    BannerPlacement::BottomLeft,
    BannerPlacement::BottomRight,
    BannerPlacement::RectangleTopLeft,
    BannerPlacement::RectangleTopRight,
    BannerPlacement::RectangleBottomLeft,
    BannerPlacement::RectangleBottomRight,
    BannerPlacement::FullWidthTop,
    BannerPlacement::FullWidthBottom,
    BannerPlacement::CustomWidthTop,
    BannerPlacement::CustomWidthTopLeft,
    BannerPlacement::CustomWidthTopRight,
    BannerPlacement::CustomWidthBottom,
    BannerPlacement::CustomWidthBottomLeft,
    BannerPlacement::CustomWidthBottomRight,
};

}  // namespace convoy::ads
