#pragma once
// The 18 banner placements of the ad manager: four size kinds at up to six
// screen positions, each with its own view and flags. This is the table the
// banner operations walk: names (the words scenarios and the frontend use),
// size kinds, positions, the three placements a hide treats together, and
// the orders in which hide-all and the app-open hide and restore go.

#include <array>
#include <optional>
#include <string_view>

#include "platform/mobile_ads_sdk.hpp"

namespace convoy::ads {

/// In the declaration order of the ad manager's view fields.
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
};

/// Every placement, in the declaration order of the view fields.
const std::array<BannerPlacementInfo, kBannerPlacementCount>& bannerPlacements();
const BannerPlacementInfo& placementInfo(BannerPlacement placement);
std::optional<BannerPlacement> bannerPlacementFromName(std::string_view name);

/// The standard, the rectangle or full-width, and the custom-width placement at
/// `position`, in the order a hide treats them.
std::array<BannerPlacement, 3> positionGroup(platform::AdPosition position);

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
