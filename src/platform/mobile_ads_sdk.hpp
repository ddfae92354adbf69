#pragma once
// The mobile ads SDK as the ad manager uses it: initialise, a switch for
// main-thread event delivery, ad requests, banner views, and the four
// full-screen ad types with their load callbacks and events.
//
// Ownership: every ad object is handed to the caller in a unique_ptr, and
// destroying it is the SDK's "destroy": its pending events are dropped and it
// never calls its handlers again. Handlers may destroy the very ad that calls
// them (a closed ad is replaced from its own closed handler).
//
// Timing: nothing answers inside the call that asks. Initialisation, loads and
// every ad event arrive later, on the main thread once main-thread delivery is
// on (see the implementation for what happens before).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::platform {

/// Why a load or a show failed.
struct AdError {
    std::string message;
};

/// What an ad load asks for. The game always sends an empty one.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

/// Handed to the initialisation handler when initialisation succeeded.
struct InitializationStatus {
    std::map<std::string, bool> adapters;  ///< mediation adapter name -> ready
};

/// What a rewarded ad grants when the user has earned it.
struct Reward {
    std::string type;
    double amount = 0.0;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

inline std::string_view adPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
    }
    return "?";
}

/// A banner size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    bool adaptive = false;  ///< anchored adaptive: the height follows the width and orientation

    static constexpr AdSize standardBanner() { return {320, 50, false}; }
    static constexpr AdSize mediumRectangle() { return {300, 250, false}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
};

/// A banner view: once its ad has loaded it is on screen at its position
/// without a show call; hide and show toggle it without a new request.
class BannerView {
public:
    virtual ~BannerView() = default;  ///< destroys the view and drops its pending events

    virtual void setEvents(BannerEvents events) = 0;  ///< replaces the handlers
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual const std::string& adUnitId() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
};

struct FullScreenEvents {
    std::function<void()> impression;
    std::function<void()> closed;
    std::function<void(const AdError&)> failed;  ///< the ad could not be shown or failed on screen
};

/// What the four full-screen types share.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;  ///< destroys the ad and drops its pending events

    virtual void setEvents(FullScreenEvents events) = 0;  ///< replaces the handlers
    /// True after a successful load, false once the ad has been shown.
    virtual bool canShow() const = 0;
    virtual const std::string& adUnitId() const = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

using RewardHandler = std::function<void(const Reward&)>;

class RewardedAd : public FullScreenAd {
public:
    /// `onReward` runs when the user has earned the reward.
    virtual void show(RewardHandler onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void show(RewardHandler onReward) = 0;
};

/// A load callback gets the ad, or no ad and an error.
template <class Ad>
using AdLoadHandler = std::function<void(std::unique_ptr<Ad> ad, std::optional<AdError> error)>;

class MobileAdsSdk {
public:
    virtual ~MobileAdsSdk() = default;

    /// Every later event and callback runs on the main thread. Turned on before initialising.
    virtual void deliverEventsOnMainThread(bool on) = 0;
    /// The handler gets a status, or none when initialisation failed.
    virtual void initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) = 0;

    // --- Banners ------------------------------------------------------------------------
    virtual std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    /// The anchored adaptive size for the current orientation at `widthDp`.
    virtual AdSize adaptiveBannerSize(int widthDp) const = 0;
    /// The anchored adaptive size for the current orientation at the full screen width.
    virtual AdSize fullWidthAdaptiveBannerSize() const = 0;

    // --- Full-screen ads ----------------------------------------------------------------
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadHandler<InterstitialAd> onLoaded) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              AdLoadHandler<RewardedAd> onLoaded) = 0;
    virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          AdLoadHandler<RewardedInterstitialAd> onLoaded) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             AdLoadHandler<AppOpenAd> onLoaded) = 0;
};

}  // namespace convoy::platform
