#pragma once
// The one ad the ad manager holds for a full-screen kind. Replacing or
// dropping it destroys the ad, except while that ad is on screen: the SDK
// still owes it its closed or failed event, and those events are what clear
// the manager's showing flags and request the next ad. Such an ad is set
// aside and destroyed when its event arrives.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/mobile_ads_sdk.hpp"

namespace convoy::ads {

template <class Ad>
class AdSlot {
public:
    using AdType = Ad;

    Ad* get() const { return held_.get(); }
    Ad* operator->() const { return held_.get(); }
    explicit operator bool() const { return held_ != nullptr; }
    /// An ad is held and the SDK says it can be shown.
    bool ready() const { return held_ && held_->canShow(); }

    /// Holds `ad`, destroying (or setting aside) the one held before.
    void hold(std::unique_ptr<Ad> ad) {
        drop();
        held_ = std::move(ad);
    }
    /// Destroys the held ad, or sets it aside while it is on screen.
    void drop() {
        if (!held_) return;
        if (held_.get() == onScreen_) {
            aside_.push_back(std::move(held_));
        } else {
            held_.reset();
        }
    }
    /// Call just before asking the held ad to show.
    void markShown() { onScreen_ = held_.get(); }
    /// The closed or failed event of `ad` has arrived: it is off screen, and
    /// goes now if it was set aside.
    void settle(const platform::FullScreenAd* ad) {
        if (onScreen_ != nullptr && static_cast<const platform::FullScreenAd*>(onScreen_) == ad)
            onScreen_ = nullptr;
        std::erase_if(aside_, [&](const std::unique_ptr<Ad>& a) {
            return static_cast<const platform::FullScreenAd*>(a.get()) == ad;
        });
    }
    /// Ads replaced while on screen and still waiting for their event.
    std::size_t setAside() const { return aside_.size(); }

private:
    std::unique_ptr<Ad> held_;
    const Ad* onScreen_ = nullptr;
    std::vector<std::unique_ptr<Ad>> aside_;
};

}  // namespace convoy::ads
