// The ad manager's banner placements: each placement loads its banner on its
// first show and from then on only hides and shows that view again, so the
// pause and resume of a level cost no new request.

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

using platform::AdPosition;
using platform::AdSize;
using platform::BannerView;

// --- Show ---------------------------------------------------------------------------------

void AdsManager::showPlacement(BannerPlacement placement) {
    BannerSlot& banner = slot(placement);
    std::unique_ptr<BannerView>& view = banner.view;
    if (adsHeldBackByConsent()) {
        // Nothing loaded under an earlier consent is shown, and nothing may be asked
        // for: the screen's wish is kept for when the player consents.
        banner.wantedWithoutAds = true;
        return;
    }
    banner.hiddenWhileLoading = false;
    if (banner.loaded) {
        if (view) {
            banner.showing = true;
            view->show();
        }
        return;
    }
    // The flags wait for the load's own event.
    const BannerPlacementInfo& info = placementInfo(placement);
    view = showAdsBanner(std::move(view), sizeFor(info.size), info.position);
}

bool AdsManager::adsHeldBackByConsent() const {
    // Only once start-up has asked: before that, consent is still being gathered.
    return (consentGathered_ || initialised()) && !lowEndCutOff() && !consentAllowsAds();
}

void AdsManager::showBannersWantedWithoutAds() {
    for (BannerPlacement p : kAppOpenOrder) {
        BannerSlot& banner = slot(p);
        if (!banner.wantedWithoutAds) continue;
        banner.wantedWithoutAds = false;
        showPlacement(p);
    }
}

void AdsManager::forgetBannersLoadedUnderConsent() {
    for (BannerPlacement p : kAppOpenOrder) {
        BannerSlot& banner = slot(p);
        if (banner.showing) banner.wantedWithoutAds = true;
        // Its events go with it: a load still in flight lands nowhere.
        banner.view.reset();
        banner.loaded = false;
        banner.showing = false;
        banner.hiddenWhileLoading = false;
    }
}

AdSize AdsManager::sizeFor(BannerSizeKind kind) const {
    // Adaptive sizes follow the screen, so they are asked for at every creation.
    switch (kind) {
        case BannerSizeKind::Standard:
            return AdSize::standardBanner();
        case BannerSizeKind::MediumRectangle:
            return AdSize::mediumRectangle();
        case BannerSizeKind::FullWidthAdaptive:
            return ads_ ? ads_->fullWidthAdaptiveBannerSize() : AdSize::standardBanner();
        case BannerSizeKind::CustomWidthAdaptive:
            return ads_ ? ads_->adaptiveBannerSize(kCustomBannerWidthDp) : AdSize::standardBanner();
    }
    return AdSize::standardBanner();
}

std::unique_ptr<BannerView> AdsManager::showAdsBanner(std::unique_ptr<BannerView> view, AdSize size,
                                                      AdPosition position) {
    if (!initialised() || lowEndCutOff()) return nullptr;
    if (!maySendRequests()) return nullptr;  // consent withdrawn since initialisation
    view.reset();                            // a pending or failed view: its events go with it
    if (ShowTestAds) {
        auto created = ads_->createBannerView(std::string(kSampleBannerId), size, position);
        created->loadAd(CreateAdRequest());
        ListenToAdEvents(*created);
        return created;
    }
    if (adsBannerID.empty()) return nullptr;
    if (count < 0 || static_cast<std::size_t>(count) >= adsBannerID.size()) count = 0;
    std::string id;
    if (!adsBannerID[static_cast<std::size_t>(count)].empty()) {
        id = adsBannerID[static_cast<std::size_t>(count)];
    } else if (!adsBannerID.front().empty()) {
        id = adsBannerID.front();
    } else {
        return nullptr;
    }
    auto created = ads_->createBannerView(id, size, position);
    ListenToAdEvents(*created);
    created->loadAd(CreateAdRequest());
    ++count;
    return created;
}

void AdsManager::ListenToAdEvents(BannerView& view) {
    // Identity only: a view that has been replaced no longer matches any placement.
    const BannerView* identity = &view;
    auto self = engine::Ref<AdsManager>(this);
    platform::BannerEvents events;
    events.loaded = [self, identity] {
        if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->SetBannerState(identity, true); });
    };
    events.loadFailed = [self, identity](const platform::AdError&) {
        if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->SetBannerState(identity, false); });
    };
    view.setEvents(std::move(events));
}

void AdsManager::SetBannerState(const BannerView* view, bool state) {
    for (BannerSlot& banner : banners) {
        if (banner.view.get() == view) {
            banner.loaded = state;
            banner.showing = state;
            // Some networks put a view on screen when its ad lands, hidden or not. A hide
            // given while it loaded wins: the flags say what they always say, the view stays
            // off screen, and the next show of the placement shows it without a new request.
            if (state && banner.hiddenWhileLoading) banner.view->hide();
            return;
        }
    }
}

// --- Hide ---------------------------------------------------------------------------------

void AdsManager::hideAdsBanner(BannerView* view) {
    if (view) view->hide();
}

void AdsManager::hidePosition(AdPosition position) {
    for (BannerPlacement p : positionGroup(position)) {
        BannerSlot& banner = slot(p);
        banner.showing = false;
        banner.wantedWithoutAds = false;
        if (banner.view && !banner.loaded) banner.hiddenWhileLoading = true;
        hideAdsBanner(banner.view.get());
    }
}

void AdsManager::hideAllAdsBanners() {
    for (AdPosition position : kHideAllOrder) hidePosition(position);
}

void AdsManager::hideLoadedBannersBeforeShowingAppOpen() {
    for (BannerPlacement p : kAppOpenOrder) {
        const BannerSlot& banner = slot(p);
        if (banner.view && banner.showing) banner.view->hide();
    }
}

void AdsManager::showLoadedBannersAfterClosingAppOpen() {
    for (BannerPlacement p : kAppOpenOrder) {
        const BannerSlot& banner = slot(p);
        // A view hidden while it loaded has never been on screen: it does not come back either.
        if (banner.view && banner.showing && !banner.hiddenWhileLoading) banner.view->show();
    }
}

}  // namespace convoy::ads
