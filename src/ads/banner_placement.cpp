/*
 * Holds the fixed facts about each banner placement in one table and answers lookups on it by enum
 * value, by name and by screen position. The enum value doubles as the row index, so the table and
 * the enum must keep the same order. The name lookup walks the same rows, while the position
 * groups are written out separately and have to be kept in step by hand. Nothing here changes at
 * run time; views and flags live in the manager's slots.
 */
#include "ads/banner_placement.hpp"

namespace convoy::ads {

using platform::AdPosition;
using P = BannerPlacement;
using S = BannerSizeKind;

// Built on the first call, so code that runs during static initialisation can use it too. A row
// too many fails to compile, but a row too few does not: the array is filled up with zeroed
// entries, whose placement reads as Top and whose name is empty. Adding a placement therefore
// means changing the enum, kBannerPlacementCount and this table together.
const std::array<BannerPlacementInfo, kBannerPlacementCount>& bannerPlacements() {
    static const std::array<BannerPlacementInfo, kBannerPlacementCount> table = {{
        {P::Top, "top", S::Standard, AdPosition::Top, "isTopBannerLoaded", "isTopBannerShowing"},
        {P::Bottom, "bottom", S::Standard, AdPosition::Bottom, "isBottomBannerLoaded",
         "isBottomBannerShowing"},
        {P::TopLeft, "top-left", S::Standard, AdPosition::TopLeft, "isTopLeftBannerLoaded",
         "isTopLeftBannerShowing"},
        {P::TopRight, "top-right", S::Standard, AdPosition::TopRight, "isTopRightBannerLoaded",
         "isTopRightBannerShowing"},
        {P::BottomLeft, "bottom-left", S::Standard, AdPosition::BottomLeft, "isBottomLeftBannerLoaded",
         "isBottomLeftBannerShowing"},
        {P::BottomRight, "bottom-right", S::Standard, AdPosition::BottomRight, "isBottomRightBannerLoaded",
         "isBottomRightBannerShowing"},
        {P::RectangleTopLeft, "rectangle-top-left", S::MediumRectangle, AdPosition::TopLeft,
         "isTopLeftRectangleBannerLoaded", "isTopLeftRectangleBannerShowing"},
        {P::RectangleTopRight, "rectangle-top-right", S::MediumRectangle, AdPosition::TopRight,
         "isTopRightRectangleBannerLoaded", "isTopRightRectangleBannerShowing"},
        {P::RectangleBottomLeft, "rectangle-bottom-left", S::MediumRectangle, AdPosition::BottomLeft,
         "isBottomLeftRectangleBannerLoaded", "isBottomLeftRectangleBannerShowing"},
        {P::RectangleBottomRight, "rectangle-bottom-right", S::MediumRectangle, AdPosition::BottomRight,
         "isBottomRightRectangleBannerLoaded", "isBottomRightRectangleBannerShowing"},
        {P::FullWidthTop, "full-width-top", S::FullWidthAdaptive, AdPosition::Top,
         "isTopFullAdaptiveBannerLoaded", "isTopFullAdaptiveBannerShowing"},
        {P::FullWidthBottom, "full-width-bottom", S::FullWidthAdaptive, AdPosition::Bottom,
         "isBottomFullAdaptiveBannerLoaded", "isBottomFullAdaptiveBannerShowing"},
        {P::CustomWidthTop, "custom-width-top", S::CustomWidthAdaptive, AdPosition::Top,
         "isTopCustomWidthAdaptiveBannerLoaded", "isTopCustomWidthAdaptiveBannerShowing"},
        {P::CustomWidthBottom, "custom-width-bottom", S::CustomWidthAdaptive, AdPosition::Bottom,
         "isBottomCustomWidthAdaptiveBannerLoaded", "isBottomCustomWidthAdaptiveBannerShowing"},
        {P::CustomWidthTopLeft, "custom-width-top-left", S::CustomWidthAdaptive, AdPosition::TopLeft,
         "isTopLeftCustomWidthAdaptiveBannerLoaded", "isTopLeftCustomWidthAdaptiveBannerShowing"},
        {P::CustomWidthTopRight, "custom-width-top-right", S::CustomWidthAdaptive, AdPosition::TopRight,
         "isTopRightCustomWidthAdaptiveBannerLoaded", "isTopRightCustomWidthAdaptiveBannerShowing"},
        {P::CustomWidthBottomLeft, "custom-width-bottom-left", S::CustomWidthAdaptive, AdPosition::BottomLeft,
         "isBottomLeftCustomWidthAdaptiveBannerLoaded", "isBottomLeftCustomWidthAdaptiveBannerShowing"},
        {P::CustomWidthBottomRight, "custom-width-bottom-right", S::CustomWidthAdaptive,
         AdPosition::BottomRight, "isBottomRightCustomWidthAdaptiveBannerLoaded",
         "isBottomRightCustomWidthAdaptiveBannerShowing"},
    }};
    return table;
}

// Indexes without a range check, so the value must be a real enumerator. RectangleTopLeft has the
// value 6 and gets the seventh row.
const BannerPlacementInfo& placementInfo(BannerPlacement placement) {
    return bannerPlacements()[static_cast<std::size_t>(placement)];
}

// The match is exact and case-sensitive: "top-left" gives TopLeft, "Top-Left" gives no value. The
// first match wins, so names must stay unique.
std::optional<BannerPlacement> bannerPlacementFromName(std::string_view name) {
    for (const auto& info : bannerPlacements()) {
        if (info.name == name) return info.placement;
    }
    return std::nullopt;
}

// Each position has exactly three placements: Top and Bottom have a full-width one where the
// corners have a rectangle. Six positions of three make 18, so hideAllAdsBanners reaches every
// placement once; a placement left out here would stay on screen.
std::array<BannerPlacement, 3> positionGroup(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {P::Top, P::FullWidthTop, P::CustomWidthTop};
        case AdPosition::TopLeft:
            return {P::TopLeft, P::RectangleTopLeft, P::CustomWidthTopLeft};
        case AdPosition::TopRight:
            return {P::TopRight, P::RectangleTopRight, P::CustomWidthTopRight};
        case AdPosition::Bottom:
            return {P::Bottom, P::FullWidthBottom, P::CustomWidthBottom};
        case AdPosition::BottomLeft:
            return {P::BottomLeft, P::RectangleBottomLeft, P::CustomWidthBottomLeft};
        case AdPosition::BottomRight:
            return {P::BottomRight, P::RectangleBottomRight, P::CustomWidthBottomRight};
    }
    // Reached only by a value outside the six positions, which is treated as Top.
    return {P::Top, P::FullWidthTop, P::CustomWidthTop};
}

}  // namespace convoy::ads
