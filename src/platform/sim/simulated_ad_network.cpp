/*
 * Plays an ad SDK in memory, with no real ads or network traffic. Callers hold handles that carry
 * an id, and calls through them act on the record stored under that id in banners_ or ads_.
 * Outcomes of loading, showing and closing are scheduled on timeline_ and delivered from advance()
 * or the main-thread queue, so no request calls its handler before returning. A full-screen ad is
 * loaded, shown once while it occupies onScreen_, and ended by closeShowingAd() or
 * failShowingAd(). The code driving the simulation must call one of these, as no timer ends an ad.
 */
#include "platform/sim/simulated_ad_network.hpp"

#include <algorithm>
#include <cmath>

#include "engine/main_thread_queue.hpp"

namespace convoy::sim {

using platform::AdError;
using platform::AdSize;

std::string_view adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded-interstitial";
        case AdKind::AppOpen:
            return "app-open";
    }
    return "?";
}

// Searches with adKindName() itself, so the two directions cannot drift apart. The match is exact
// and case-sensitive.
std::optional<AdKind> adKindFromName(std::string_view name) {
    for (AdKind k : kAdKinds) {
        if (adKindName(k) == name) return k;
    }
    return std::nullopt;
}

// --- Handles --------------------------------------------------------------------------------

class SimulatedAdNetwork::BannerHandle final : public platform::BannerView {
public:
    // The unit, size and position are copied into the handle, so those getters still answer after
    // the network is gone. Load state, visibility and event handlers live only in the network's
    // record.
    BannerHandle(SimulatedAdNetwork& network, std::uint64_t id, std::string adUnitId, AdSize size,
                 platform::AdPosition position)
        : network_(&network),
          alive_(network.alive_),
          id_(id),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}
    // Erasing the record also silences a load still in progress: its callback looks the id up
    // again, finds nothing and returns.
    ~BannerHandle() override {
        if (auto* n = network()) n->forgetBanner(id_);
    }

    void setEvents(platform::BannerEvents events) override {
        if (auto* n = network()) n->bannerSetEvents(id_, std::move(events));
    }
    void loadAd(const platform::AdRequest& /*request*/) override {
        if (auto* n = network()) n->bannerLoad(id_);
    }
    void show() override {
        if (auto* n = network()) n->bannerSetHidden(id_, false);
    }
    void hide() override {
        if (auto* n = network()) n->bannerSetHidden(id_, true);
    }
    const std::string& adUnitId() const override { return adUnitId_; }
    AdSize size() const override { return size_; }
    platform::AdPosition position() const override { return position_; }

    std::uint64_t id() const { return id_; }
    const SimulatedAdNetwork* owner() const { return network_; }

private:
    // A handle may outlive its network. The weak pointer expires with the network's alive_ token,
    // after which calls through the handle do nothing instead of following a dangling pointer.
    SimulatedAdNetwork* network() const { return alive_.expired() ? nullptr : network_; }

    SimulatedAdNetwork* network_;
    std::weak_ptr<int> alive_;
    std::uint64_t id_;
    std::string adUnitId_;
    AdSize size_;
    platform::AdPosition position_;
};

// What every full-screen handle does; the two templates below add the show
// their SDK type has.
class SimulatedAdNetwork::AdCore {
public:
    AdCore(SimulatedAdNetwork& network, std::uint64_t id, std::string adUnitId)
        : network_(&network), alive_(network.alive_), id_(id), adUnitId_(std::move(adUnitId)) {}
    ~AdCore() {
        if (auto* n = network()) n->forgetAd(id_);
    }
    // A copy would share the id, and the first of the two to be destroyed would erase the record
    // the other still uses.
    AdCore(const AdCore&) = delete;
    AdCore& operator=(const AdCore&) = delete;

    void setEvents(platform::FullScreenEvents events) const {
        if (auto* n = network()) n->adSetEvents(id_, std::move(events));
    }
    // False once the network is gone, as well as when the record is missing or the ad has been
    // shown.
    bool canShow() const {
        auto* n = network();
        return n != nullptr && n->adCanShow(id_);
    }
    void show(platform::RewardHandler onReward) const {
        if (auto* n = network()) n->adShow(id_, std::move(onReward));
    }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    SimulatedAdNetwork* network() const { return alive_.expired() ? nullptr : network_; }

    SimulatedAdNetwork* network_;
    std::weak_ptr<int> alive_;
    std::uint64_t id_;
    std::string adUnitId_;
};

// Serves the ad types whose show() takes no reward handler. The work sits in AdCore as a member,
// since the handle already derives from the SDK interface given as Base.
template <class Base>
class SimulatedAdNetwork::PlainAdHandle final : public Base {
public:
    PlainAdHandle(SimulatedAdNetwork& network, std::uint64_t id, std::string adUnitId)
        : core_(network, id, std::move(adUnitId)) {}
    void setEvents(platform::FullScreenEvents events) override { core_.setEvents(std::move(events)); }
    bool canShow() const override { return core_.canShow(); }
    const std::string& adUnitId() const override { return core_.adUnitId(); }
    // The empty handler is stored in the record, and closeShowingAd() then finds no reward to
    // deliver.
    void show() override { core_.show({}); }

private:
    AdCore core_;
};

template <class Base>
class SimulatedAdNetwork::RewardedAdHandle final : public Base {
public:
    RewardedAdHandle(SimulatedAdNetwork& network, std::uint64_t id, std::string adUnitId)
        : core_(network, id, std::move(adUnitId)) {}
    void setEvents(platform::FullScreenEvents events) override { core_.setEvents(std::move(events)); }
    bool canShow() const override { return core_.canShow(); }
    const std::string& adUnitId() const override { return core_.adUnitId(); }
    void show(platform::RewardHandler onReward) override { core_.show(std::move(onReward)); }

private:
    AdCore core_;
};

// --- The network ----------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork() = default;
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// The timeline keeps only a pointer, so the queue must stay alive for as long as events are posted
// to it. Connecting changes nothing until deliverEventsOnMainThread(true) is called as well.
void SimulatedAdNetwork::connect(engine::MainThreadQueue& queue) {
    timeline_.setQueue(&queue);
}

void SimulatedAdNetwork::setApplicationPauseHandler(std::function<void(bool)> handler) {
    pauseHandler_ = std::move(handler);
}

void SimulatedAdNetwork::advance(double unscaledSeconds) {
    timeline_.advance(unscaledSeconds);
}

void SimulatedAdNetwork::setFillRate(double share) {
    fillRate_ = std::clamp(share, 0.0, 1.0);
}
void SimulatedAdNetwork::setLoadLatency(double seconds) {
    loadLatency_ = std::max(0.0, seconds);
}
void SimulatedAdNetwork::setInitLatency(double seconds) {
    initLatency_ = std::max(0.0, seconds);
}
void SimulatedAdNetwork::setInitSucceeds(bool ok) {
    initSucceeds_ = ok;
}
// Replaces any count still left over instead of adding to it. Banner and full-screen loads draw on
// the same count.
void SimulatedAdNetwork::failNextLoads(int count) {
    forcedFailures_ = std::max(0, count);
}

void SimulatedAdNetwork::setScreenSize(int widthDp, int heightDp) {
    screenWidthDp_ = std::max(1, widthDp);
    screenHeightDp_ = std::max(1, heightDp);
}

// Spreads successes evenly instead of drawing random numbers, so a run can be repeated exactly.
// Each load adds the fill rate to a running credit, and a success costs 1. From a credit of 0 at
// rate 0.5, the first load fails at 0.5, the second reaches 1.0 and succeeds, and the pattern
// repeats. Forced failures come first and leave the credit untouched.
bool SimulatedAdNetwork::decideFill() {
    if (forcedFailures_ > 0) {
        --forcedFailures_;
        return false;
    }
    fillCredit_ += fillRate_;
    // The small margin absorbs rounding: ten additions of 0.1 give slightly less than 1.0, and
    // without it the tenth load would fail.
    if (fillCredit_ >= 1.0 - 1e-9) {
        fillCredit_ -= 1.0;
        return true;
    }
    return false;
}

void SimulatedAdNetwork::record(AdKind kind, const std::string& adUnitId) {
    requests_.push_back(AdRequestRecord{kind, adUnitId, timeline_.now()});
}

// Reports the pause state as an event of its own, in order with the ad's other events. The handler
// is looked up on delivery, so one installed after the show still hears of it, and it is copied so
// that it may replace pauseHandler_ while running.
void SimulatedAdNetwork::pauseLater(bool paused) {
    timeline_.after(0.0, [this, alive = std::weak_ptr<int>(alive_), paused] {
        if (alive.expired() || !pauseHandler_) return;
        auto handler = pauseHandler_;
        handler(paused);
    });
}

// Both the record and its handler are looked up on delivery, not when the event is scheduled.
// Handlers set right after show() are therefore still used, and an ad whose handle has been
// destroyed stays silent. The pick returns a callable of its own, because the handler may destroy
// the handle and with it the record.
void SimulatedAdNetwork::adEventLater(std::uint64_t id, Pick pick) {
    timeline_.after(0.0, [this, alive = std::weak_ptr<int>(alive_), id, pick = std::move(pick)] {
        if (alive.expired()) return;
        auto it = ads_.find(id);
        if (it == ads_.end()) return;
        if (auto call = pick(it->second)) call();
    });
}

// --- Initialisation -------------------------------------------------------------------------

void SimulatedAdNetwork::deliverEventsOnMainThread(bool on) {
    mainThreadDelivery_ = on;
    timeline_.setQueued(on);
}

void SimulatedAdNetwork::initialize(
    std::function<void(std::optional<platform::InitializationStatus>)> onComplete) {
    ++initializeCalls_;
    // The outcome is fixed at the time of the call, so a later setInitSucceeds() affects only
    // later calls.
    const bool ok = initSucceeds_;
    timeline_.after(initLatency_,
                    [this, alive = std::weak_ptr<int>(alive_), ok, onComplete = std::move(onComplete)] {
                        if (alive.expired()) return;
                        if (!ok) {
                            if (onComplete) onComplete(std::nullopt);
                            return;
                        }
                        // Set before the callback, so that code run from it already finds the
                        // network initialised. A failed initialisation leaves the flag as it was.
                        initialized_ = true;
                        if (onComplete)
                            onComplete(platform::InitializationStatus{{{"simulated-network", true}}});
                    });
}

// --- Banners --------------------------------------------------------------------------------

std::unique_ptr<platform::BannerView> SimulatedAdNetwork::createBannerView(const std::string& adUnitId,
                                                                           AdSize size,
                                                                           platform::AdPosition position) {
    const std::uint64_t id = nextId_++;
    banners_[id] = BannerRecord{adUnitId, size, position, {}, BannerLoad::None, false, 0};
    return std::make_unique<BannerHandle>(*this, id, adUnitId, size, position);
}

AdSize SimulatedAdNetwork::adaptiveBannerSize(int widthDp) const {
    // A stand-in for the network's table: about a sixth of the screen's short
    // side, never thinner than a standard banner nor taller than 90.
    const int shortSide = std::min(screenWidthDp_, screenHeightDp_);
    // Takes 15 percent of the short side: 360 gives 54, 320 gives 48 and is raised to 50, and 800
    // gives 120 and is cut to 90.
    const int height = std::clamp(static_cast<int>(std::lround(shortSide * 0.15)), 50, 90);
    return AdSize{std::max(1, widthDp), height, true};
}

AdSize SimulatedAdNetwork::fullWidthAdaptiveBannerSize() const {
    return adaptiveBannerSize(screenWidthDp_);
}

// A repeated load overtakes the one before it. Each call raises the record's loadToken, and a
// finished load counts only if its token is still the current one. With two calls in a row, tokens
// 1 and 2, the first result is dropped without an event and the second is reported. Both calls are
// still recorded and both use up a fill decision.
void SimulatedAdNetwork::bannerLoad(std::uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    BannerRecord& b = it->second;
    record(AdKind::Banner, b.adUnitId);
    const bool ok = decideFill();
    const std::uint64_t token = ++b.loadToken;
    // A reload puts a loaded banner back to pending, so banners() reports it as neither loaded nor
    // visible until the new result arrives.
    b.load = BannerLoad::Pending;
    timeline_.after(loadLatency_, [this, alive = std::weak_ptr<int>(alive_), id, token, ok] {
        if (alive.expired()) return;
        auto found = banners_.find(id);
        if (found == banners_.end() || found->second.loadToken != token) return;
        BannerRecord& view = found->second;
        view.load = ok ? BannerLoad::Loaded : BannerLoad::Failed;
        if (ok) {
            // A successful load makes the banner visible even if hide() was called while it was
            // pending. This comes before the loaded handler, so a hide() made from that handler
            // holds.
            view.hidden = false;
            // The handler is copied out because it may destroy the banner or replace its events,
            // either of which would destroy the stored function while it runs. The record is not
            // touched after the call for the same reason.
            if (auto handler = view.events.loaded) handler();
        } else {
            if (auto handler = view.events.loadFailed) handler(AdError{"No fill."});
        }
    });
}

void SimulatedAdNetwork::bannerSetHidden(std::uint64_t id, bool hidden) {
    if (auto it = banners_.find(id); it != banners_.end()) it->second.hidden = hidden;
}

void SimulatedAdNetwork::bannerSetEvents(std::uint64_t id, platform::BannerEvents events) {
    if (auto it = banners_.find(id); it != banners_.end()) it->second.events = std::move(events);
}

void SimulatedAdNetwork::forgetBanner(std::uint64_t id) {
    banners_.erase(id);
}

std::vector<SimulatedAdNetwork::BannerState> SimulatedAdNetwork::banners() const {
    std::vector<BannerState> out;
    for (const auto& [id, b] : banners_) {
        const bool loaded = b.load == BannerLoad::Loaded;
        out.push_back(BannerState{b.adUnitId, b.size, b.position, loaded, b.load == BannerLoad::Failed,
                                  loaded && !b.hidden});
    }
    return out;
}

std::optional<SimulatedAdNetwork::BannerState> SimulatedAdNetwork::banner(
    const platform::BannerView& view) const {
    // Yields null for a view that some other class implements. The owner check matters as well,
    // because ids are handed out per network and another network's handle could carry an id that
    // is in use here.
    const auto* handle = dynamic_cast<const BannerHandle*>(&view);
    if (handle == nullptr || handle->owner() != this) return std::nullopt;
    auto it = banners_.find(handle->id());
    if (it == banners_.end()) return std::nullopt;
    const BannerRecord& b = it->second;
    const bool loaded = b.load == BannerLoad::Loaded;
    return BannerState{b.adUnitId,         b.size, b.position, loaded, b.load == BannerLoad::Failed,
                       loaded && !b.hidden};
}

// --- Full-screen ads ------------------------------------------------------------------------

template <class Handle, class Base>
void SimulatedAdNetwork::loadFullScreen(AdKind kind, const std::string& adUnitId,
                                        platform::AdLoadHandler<Base> onLoaded) {
    record(kind, adUnitId);
    // Decided when the load is requested, so results follow the order of the requests, and a
    // change of fill rate or a later failNextLoads() does not alter loads already under way.
    const bool ok = decideFill();
    timeline_.after(loadLatency_, [this, alive = std::weak_ptr<int>(alive_), kind, adUnitId, ok,
                                   onLoaded = std::move(onLoaded)] {
        if (alive.expired() || !onLoaded) return;
        if (!ok) {
            onLoaded(nullptr, AdError{"No fill."});
            return;
        }
        const std::uint64_t id = nextId_++;
        // The record must exist before the handle is passed on, since the callback may set events
        // or show the ad at once. If it drops the handle instead, the handle's destructor erases
        // the record again.
        ads_[id] = AdRecord{kind, adUnitId, true, {}, {}};
        onLoaded(std::make_unique<Handle>(*this, id, adUnitId), std::nullopt);
    });
}

void SimulatedAdNetwork::loadInterstitial(const std::string& adUnitId, const platform::AdRequest& /*request*/,
                                          platform::AdLoadHandler<platform::InterstitialAd> onLoaded) {
    loadFullScreen<PlainAdHandle<platform::InterstitialAd>>(AdKind::Interstitial, adUnitId,
                                                            std::move(onLoaded));
}

void SimulatedAdNetwork::loadRewarded(const std::string& adUnitId, const platform::AdRequest& /*request*/,
                                      platform::AdLoadHandler<platform::RewardedAd> onLoaded) {
    loadFullScreen<RewardedAdHandle<platform::RewardedAd>>(AdKind::Rewarded, adUnitId, std::move(onLoaded));
}

void SimulatedAdNetwork::loadRewardedInterstitial(
    const std::string& adUnitId, const platform::AdRequest& /*request*/,
    platform::AdLoadHandler<platform::RewardedInterstitialAd> onLoaded) {
    loadFullScreen<RewardedAdHandle<platform::RewardedInterstitialAd>>(AdKind::RewardedInterstitial, adUnitId,
                                                                       std::move(onLoaded));
}

void SimulatedAdNetwork::loadAppOpen(const std::string& adUnitId, const platform::AdRequest& /*request*/,
                                     platform::AdLoadHandler<platform::AppOpenAd> onLoaded) {
    loadFullScreen<PlainAdHandle<platform::AppOpenAd>>(AdKind::AppOpen, adUnitId, std::move(onLoaded));
}

void SimulatedAdNetwork::adSetEvents(std::uint64_t id, platform::FullScreenEvents events) {
    if (auto it = ads_.find(id); it != ads_.end()) it->second.events = std::move(events);
}

// The flag is cleared by the first accepted show and not set again, so showing another ad takes
// another load.
bool SimulatedAdNetwork::adCanShow(std::uint64_t id) const {
    auto it = ads_.find(id);
    return it != ads_.end() && it->second.canShow;
}

// Works in two stages: the outer function reads the failed handler from the record on delivery,
// and the inner one owns copies of handler and message, so it no longer depends on the record.
// Without a handler it returns an empty function, which adEventLater() skips.
SimulatedAdNetwork::Pick SimulatedAdNetwork::failedWith(std::string message) {
    return [message = std::move(message)](const AdRecord& record) -> std::function<void()> {
        auto handler = record.events.failed;
        if (!handler) return {};
        return [handler, message] { handler(AdError{message}); };
    };
}

void SimulatedAdNetwork::adShow(std::uint64_t id, platform::RewardHandler onReward) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    AdRecord& ad = it->second;
    // Checked before canShow, so an ad refused because the screen is taken keeps its one show and
    // can be tried again later. Showing the same ad twice while it is up gives this message too.
    if (onScreen_) {
        adEventLater(id, failedWith("Another full-screen ad is already on screen."));
        return;
    }
    if (!ad.canShow) {
        adEventLater(id, failedWith("The ad has already been shown."));
        return;
    }
    ad.canShow = false;
    ad.onReward = std::move(onReward);
    // Taken at once, not on delivery of the events, so a second show() in the same frame is
    // already refused.
    onScreen_ = id;
    ++shows_[ad.kind];
    // Scheduled ahead of the impression. Both are due at the same time, and the timeline keeps
    // ties in the order they were set, so the pause arrives first.
    pauseLater(true);
    adEventLater(id, [](const AdRecord& r) { return r.events.impression; });
}

// Delivers the reward, then closed, then the end of the pause, in the order they are scheduled
// here. The screen is free as soon as this returns, before any of those events has run. False
// means no ad was showing.
bool SimulatedAdNetwork::closeShowingAd() {
    if (!onScreen_) return false;
    const std::uint64_t id = *onScreen_;
    onScreen_.reset();
    // The reward is earned only by closing, and only if show() was given a handler. Ads shown
    // through PlainAdHandle yield an empty function here.
    adEventLater(id, [](const AdRecord& r) -> std::function<void()> {
        auto reward = r.onReward;
        if (!reward) return {};
        return [reward] { reward(platform::Reward{"coins", 1.0}); };
    });
    adEventLater(id, [](const AdRecord& r) { return r.events.closed; });
    pauseLater(false);
    return true;
}

// Ends the show with the failed event in place of reward and closed. The ad's canShow stays false,
// so it cannot be shown again after the failure.
bool SimulatedAdNetwork::failShowingAd() {
    if (!onScreen_) return false;
    const std::uint64_t id = *onScreen_;
    onScreen_.reset();
    adEventLater(id, failedWith("The ad failed while on screen."));
    pauseLater(false);
    return true;
}

// Called when a handle is destroyed. If that ad was on screen, the slot is released too, otherwise
// onScreen_ would name a missing record and block later shows.
void SimulatedAdNetwork::forgetAd(std::uint64_t id) {
    ads_.erase(id);
    if (onScreen_ == id) onScreen_.reset();
}

std::optional<AdKind> SimulatedAdNetwork::showingKind() const {
    if (!onScreen_) return std::nullopt;
    auto it = ads_.find(*onScreen_);
    return it == ads_.end() ? std::nullopt : std::optional<AdKind>(it->second.kind);
}

std::optional<std::string> SimulatedAdNetwork::showingAdUnit() const {
    if (!onScreen_) return std::nullopt;
    auto it = ads_.find(*onScreen_);
    return it == ads_.end() ? std::nullopt : std::optional<std::string>(it->second.adUnitId);
}

// --- Counts ---------------------------------------------------------------------------------

int SimulatedAdNetwork::requestCount(AdKind kind) const {
    // Counts requests, not results: failed loads and overtaken banner loads are included.
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](const AdRequestRecord& r) { return r.kind == kind; }));
}

std::vector<std::string> SimulatedAdNetwork::units(AdKind kind) const {
    std::vector<std::string> out;
    for (const auto& r : requests_) {
        if (r.kind == kind) out.push_back(r.adUnitId);
    }
    return out;
}

// Counts objects the caller still holds. Banners count from creation, loaded or not, while
// full-screen ads count from a successful load until their handle is destroyed, even after being
// shown.
int SimulatedAdNetwork::liveAds(AdKind kind) const {
    if (kind == AdKind::Banner) return static_cast<int>(banners_.size());
    return static_cast<int>(std::count_if(ads_.begin(), ads_.end(),
                                          [&](const auto& entry) { return entry.second.kind == kind; }));
}

// Counts accepted shows only, as adShow() returns before the increment when it refuses one.
int SimulatedAdNetwork::shows(AdKind kind) const {
    auto it = shows_.find(kind);
    return it == shows_.end() ? 0 : it->second;
}

}  // namespace convoy::sim
