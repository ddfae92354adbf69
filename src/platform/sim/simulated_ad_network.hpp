#pragma once
// The ad network, simulated in-process for the desktop game, the scenario
// runner and the tests. It implements the mobile ads SDK, keeps a log of every
// load request, and holds the state a frontend draws: banner views by position
// and size and whether they are on screen, and the one full-screen ad on screen.
//
// Time. The network runs on unscaled seconds moved on by advance(), which the
// app calls once a frame before the world's frame. Initialisation answers after
// the init latency, loads after the load latency; show, close and fail events
// fall due at the next advance. Until the ad manager turns main-thread delivery
// on, advance() runs due events itself; from then on it posts them to the
// engine's main-thread queue and they run early in the next world frame.
//
// Fill. Whether a load succeeds is decided when it is requested, from a
// running share: with a fill rate of 0.5 every second load fills (the second,
// the fourth, ...), with 1 every load, with 0 none. Forced failures come first.
//
// The full-screen ad on screen. As on a phone, it puts the game in the
// background while it is on screen, through the application pause handler the
// app sets. The order of delivery is fixed:
//   show  -> application paused, then the ad's impression;
//   close -> (rewarded kinds: the reward,) the ad's closed event, then resumed;
//   fail  -> the ad's failed event, then resumed.
// So a closed handler runs while the game still counts as backgrounded, and the
// resume that follows sees what the handler left. It stays on screen until the
// player closes it (closeShowingAd) or it fails (failShowingAd). A show while
// another ad is on screen, or of an ad already shown, fails at once with a
// failed event and changes nothing on screen. An ad destroyed while on screen
// leaves the screen without any event.
//
// Banners. A view appears once its ad has loaded, also when it was hidden while
// loading (the hide found nothing to hide). Hide and show toggle a loaded view.
//
// Handed-out ad objects may outlive the network; they then do nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mobile_ads_sdk.hpp"
#include "platform/sim/sim_timeline.hpp"

namespace convoy::engine {
class MainThreadQueue;
}

namespace convoy::sim {

/// What a load request asks for; the names are the request log's words.
enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

inline constexpr std::array<AdKind, 5> kAdKinds = {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded,
                                                   AdKind::RewardedInterstitial, AdKind::AppOpen};

/// "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open".
std::string_view adKindName(AdKind kind);
std::optional<AdKind> adKindFromName(std::string_view name);

struct AdRequestRecord {
    AdKind kind;
    std::string adUnitId;
    double time;  ///< the network's clock when it was sent
};

class SimulatedAdNetwork final : public platform::MobileAdsSdk {
public:
    static constexpr double kDefaultLoadLatency = 0.2;
    static constexpr double kDefaultInitLatency = 0.5;

    SimulatedAdNetwork();
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // --- Wiring ---------------------------------------------------------------------------
    /// The queue main-thread delivery posts to (the world's).
    void connect(engine::MainThreadQueue& queue);
    /// Told true when a full-screen ad covers the game, false when it is gone.
    void setApplicationPauseHandler(std::function<void(bool paused)> handler);
    void advance(double unscaledSeconds);
    double now() const { return timeline_.now(); }

    // --- Knobs ----------------------------------------------------------------------------
    void setFillRate(double share);                 ///< 0..1, default 1
    void setLoadLatency(double seconds);            ///< default 0.2
    void setInitLatency(double seconds);            ///< default 0.5
    void setInitSucceeds(bool ok);                  ///< default true
    void failNextLoads(int count);                  ///< the next `count` loads fail whatever the fill rate
    void setScreenSize(int widthDp, int heightDp);  ///< default 780 x 360 (landscape)

    // --- The player -----------------------------------------------------------------------
    bool closeShowingAd();  ///< false when no full-screen ad is on screen
    bool failShowingAd();   ///< false when no full-screen ad is on screen

    // --- State ----------------------------------------------------------------------------
    struct BannerState {
        std::string adUnitId;
        platform::AdSize size;
        platform::AdPosition position;
        bool loaded = false;    ///< its ad has loaded
        bool failed = false;    ///< its last load failed
        bool onScreen = false;  ///< loaded and not hidden
    };
    /// Every live banner view, oldest first.
    std::vector<BannerState> banners() const;
    /// The state of a view this network made; none for any other.
    std::optional<BannerState> banner(const platform::BannerView& view) const;

    /// The kind of the full-screen ad on screen (both interstitial slots are Interstitial).
    std::optional<AdKind> showingKind() const;
    std::optional<std::string> showingAdUnit() const;

    bool mainThreadDelivery() const { return mainThreadDelivery_; }
    bool initialized() const { return initialized_; }
    int initializeCalls() const { return initializeCalls_; }

    const std::vector<AdRequestRecord>& requests() const { return requests_; }
    int requestCount(AdKind kind) const;
    /// The ad unit identifiers of every request of `kind`, in the order sent.
    std::vector<std::string> units(AdKind kind) const;
    /// Ad objects of `kind` handed out and not destroyed (banners: views).
    int liveAds(AdKind kind) const;
    /// How many ads of `kind` went on screen.
    int shows(AdKind kind) const;
    std::size_t pendingEvents() const { return timeline_.pending(); }

    // --- The SDK --------------------------------------------------------------------------
    void deliverEventsOnMainThread(bool on) override;
    void initialize(std::function<void(std::optional<platform::InitializationStatus>)> onComplete) override;
    std::unique_ptr<platform::BannerView> createBannerView(const std::string& adUnitId, platform::AdSize size,
                                                           platform::AdPosition position) override;
    platform::AdSize adaptiveBannerSize(int widthDp) const override;
    platform::AdSize fullWidthAdaptiveBannerSize() const override;
    void loadInterstitial(const std::string& adUnitId, const platform::AdRequest& request,
                          platform::AdLoadHandler<platform::InterstitialAd> onLoaded) override;
    void loadRewarded(const std::string& adUnitId, const platform::AdRequest& request,
                      platform::AdLoadHandler<platform::RewardedAd> onLoaded) override;
    void loadRewardedInterstitial(
        const std::string& adUnitId, const platform::AdRequest& request,
        platform::AdLoadHandler<platform::RewardedInterstitialAd> onLoaded) override;
    void loadAppOpen(const std::string& adUnitId, const platform::AdRequest& request,
                     platform::AdLoadHandler<platform::AppOpenAd> onLoaded) override;

private:
    // The objects handed out: thin handles onto the records below.
    class BannerHandle;
    class AdCore;
    template <class Base>
    class PlainAdHandle;
    template <class Base>
    class RewardedAdHandle;

    enum class BannerLoad { None, Pending, Loaded, Failed };
    struct BannerRecord {
        std::string adUnitId;
        platform::AdSize size;
        platform::AdPosition position;
        platform::BannerEvents events;
        BannerLoad load = BannerLoad::None;
        bool hidden = false;
        std::uint64_t loadToken = 0;  // only the latest load of a view counts
    };
    struct AdRecord {
        AdKind kind;
        std::string adUnitId;
        bool canShow = true;
        platform::FullScreenEvents events;
        platform::RewardHandler onReward;
    };

    bool decideFill();
    void record(AdKind kind, const std::string& adUnitId);
    template <class Handle, class Base>
    void loadFullScreen(AdKind kind, const std::string& adUnitId, platform::AdLoadHandler<Base> onLoaded);

    // Called by the handles.
    void bannerLoad(std::uint64_t id);
    void bannerSetHidden(std::uint64_t id, bool hidden);
    void bannerSetEvents(std::uint64_t id, platform::BannerEvents events);
    void forgetBanner(std::uint64_t id);
    void adSetEvents(std::uint64_t id, platform::FullScreenEvents events);
    bool adCanShow(std::uint64_t id) const;
    void adShow(std::uint64_t id, platform::RewardHandler onReward);
    void forgetAd(std::uint64_t id);

    /// Schedules an event of ad `id`: when it runs, `pick` chooses the handler
    /// from the ad's record and the copy it returns is called, so a destroyed
    /// ad's events go nowhere and a handler may destroy its own ad.
    using Pick = std::function<std::function<void()>(const AdRecord&)>;
    void adEventLater(std::uint64_t id, Pick pick);
    static Pick failedWith(std::string message);
    void pauseLater(bool paused);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // handles hold it weakly
    SimTimeline timeline_;
    std::function<void(bool)> pauseHandler_;
    double fillRate_ = 1.0;
    double fillCredit_ = 0.0;
    int forcedFailures_ = 0;
    double loadLatency_ = kDefaultLoadLatency;
    double initLatency_ = kDefaultInitLatency;
    bool initSucceeds_ = true;
    bool initialized_ = false;
    bool mainThreadDelivery_ = false;
    int initializeCalls_ = 0;
    int screenWidthDp_ = 780;
    int screenHeightDp_ = 360;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, BannerRecord> banners_;
    std::map<std::uint64_t, AdRecord> ads_;
    std::optional<std::uint64_t> onScreen_;
    std::vector<AdRequestRecord> requests_;
    std::map<AdKind, int> shows_;
};

}  // namespace convoy::sim
