#pragma once
// The public operations of the ad manager, as one table. Everything that
// spells them out per operation comes from it: the enum and the names the
// call log, tests and scenarios read; the ad manager's declarations (and the
// bodies of the banner ones, which only name their placement or position);
// the registry's entries; and the facade's wrappers and dispatch.
//
// CONVOY_AD_OPERATIONS(X) calls X(name, kind, where) once per operation, in
// this order:
//   ShowBanner  shows the BannerPlacement `where`
//   HideBanner  hides the banners at the platform::AdPosition `where`
//   Action      an operation of its own, defined in the ad manager
//   Check       an operation of its own that answers true or false
// `where` is `_` for the last two.

#include <array>
#include <optional>
#include <string_view>

#define CONVOY_AD_OPERATIONS(X)                                                        \
    /* Banners */                                                                      \
    X(showAdsBannerTop, ShowBanner, Top)                                               \
    X(showAdsBannerBottom, ShowBanner, Bottom)                                         \
    X(showAdsBannerTopLeft, ShowBanner, TopLeft)                                       \
    X(showAdsBannerTopRight, ShowBanner, TopRight)                                     \
    X(showAdsBannerBottomLeft, ShowBanner, BottomLeft)                                 \
    X(showAdsBannerBottomRight, ShowBanner, BottomRight)                               \
    X(showAdsRectangleBannerTopLeft, ShowBanner, RectangleTopLeft)                     \
    X(showAdsRectangleBannerTopRight, ShowBanner, RectangleTopRight)                   \
    X(showAdsRectangleBannerBottomLeft, ShowBanner, RectangleBottomLeft)               \
    X(showAdsRectangleBannerBottomRight, ShowBanner, RectangleBottomRight)             \
    X(showAdsFullAdaptiveBannerTop, ShowBanner, FullWidthTop)                          \
    X(showAdsSmartBannerBottom, ShowBanner, FullWidthBottom)                           \
    X(showAdsCustomWidthAdaptiveBannerTop, ShowBanner, CustomWidthTop)                 \
    X(showAdsCustomWidthAdaptiveBannerBottom, ShowBanner, CustomWidthBottom)           \
    X(showAdsCustomWidthAdaptiveBannerTopLeft, ShowBanner, CustomWidthTopLeft)         \
    X(showAdsCustomWidthAdaptiveBannerTopRight, ShowBanner, CustomWidthTopRight)       \
    X(showAdsCustomWidthAdaptiveBannerBottomLeft, ShowBanner, CustomWidthBottomLeft)   \
    X(showAdsCustomWidthAdaptiveBannerBottomRight, ShowBanner, CustomWidthBottomRight) \
    X(hideAdsTopBanner, HideBanner, Top)                                               \
    X(hideAdsBottomBanner, HideBanner, Bottom)                                         \
    X(hideAdsTopLeftBanner, HideBanner, TopLeft)                                       \
    X(hideAdsTopRightBanner, HideBanner, TopRight)                                     \
    X(hideAdsBottomLeftBanner, HideBanner, BottomLeft)                                 \
    X(hideAdsBottomRightBanner, HideBanner, BottomRight)                               \
    X(hideAllAdsBanners, Action, _)                                                    \
    X(hideLoadedBannersBeforeShowingAppOpen, Action, _)                                \
    X(showLoadedBannersAfterClosingAppOpen, Action, _)                                 \
    /* Interstitial and rewarded ads */                                                \
    X(showAdsInterstitial, Action, _)                                                  \
    X(ShowAdsStaticInterstitial, Action, _)                                            \
    X(ShowAdsRewardedVideoAd, Action, _)                                               \
    X(ShowAdsRewardedInterstitial, Action, _)                                          \
    X(checkIfAdsInterIsLoaded, Check, _)                                               \
    X(checkIfAdsRewardVidAdIsLoaded, Check, _)                                         \
    X(CheckIfAdsRewardInterAdIsLoaded, Check, _)                                       \
    X(CheckIfAdsStaticInterIsLoaded, Check, _)                                         \
    X(checkIfAdsRewardInterRewardVidAdIsLoaded, Check, _)                              \
    X(showAdsLoadedRewardInterRewardVidAds, Action, _)                                 \
    X(LoadAdsRewardedInterstitialNow, Action, _)                                       \
    /* App-open ads */                                                                 \
    X(ShowAdsAppOpenAd, Action, _)                                                     \
    X(LoadAppOpenAdNow, Action, _)                                                     \
    X(IsAppOpenAdAvailable, Check, _)

namespace convoy::ads {

enum class AdOp {
#define CONVOY_AD_ENUM(name, kind, where) name,
    CONVOY_AD_OPERATIONS(CONVOY_AD_ENUM)
#undef CONVOY_AD_ENUM
};

enum class AdOpKind { ShowBanner, HideBanner, Action, Check };

struct AdOpInfo {
    AdOp op;
    std::string_view name;
    AdOpKind kind;
};

inline constexpr std::array kAdOps = {
#define CONVOY_AD_INFO(name, kind, where) AdOpInfo{AdOp::name, #name, AdOpKind::kind},
    CONVOY_AD_OPERATIONS(CONVOY_AD_INFO)
#undef CONVOY_AD_INFO
};

inline constexpr int kAdOpCount = static_cast<int>(kAdOps.size());

constexpr const AdOpInfo& adOpInfo(AdOp op) {
    return kAdOps[static_cast<std::size_t>(op)];
}
constexpr std::string_view adOpName(AdOp op) {
    return adOpInfo(op).name;
}
/// True for the operations that answer with a boolean.
constexpr bool adOpIsCheck(AdOp op) {
    return adOpInfo(op).kind == AdOpKind::Check;
}
std::optional<AdOp> adOpFromName(std::string_view name);

}  // namespace convoy::ads
