// The ad manager's banner placements: each placement loads its banner on its
// first show and from then on only hides and shows that view again, so the
// pause and resume of a level cost no new request.

#include <array>

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

using platform::AdPosition;
using platform::AdSize;
using platform::BannerView;

namespace {

struct PlacementMembers {
    std::unique_ptr<BannerView> AdsManager::*view;
    bool AdsManager::*loaded;
    bool AdsManager::*showing;
};

// Indexed by BannerPlacement.
const std::array<PlacementMembers, kBannerPlacementCount> kMembers = {{
    {&AdsManager::bannerViewTop, &AdsManager::isTopBannerLoaded, &AdsManager::isTopBannerShowing},
    {&AdsManager::bannerViewBottom, &AdsManager::isBottomBannerLoaded, &AdsManager::isBottomBannerShowing},
    {&AdsManager::bannerViewTopLeft, &AdsManager::isTopLeftBannerLoaded, &AdsManager::isTopLeftBannerShowing},
    {&AdsManager::bannerViewTopRight, &AdsManager::isTopRightBannerLoaded,
     &AdsManager::isTopRightBannerShowing},
    {&AdsManager::bannerViewBottomLeft, &AdsManager::isBottomLeftBannerLoaded,
     &AdsManager::isBottomLeftBannerShowing},
    {&AdsManager::bannerViewBottomRight, &AdsManager::isBottomRightBannerLoaded,
     &AdsManager::isBottomRightBannerShowing},
    {&AdsManager::bannerViewRectangleTopLeft, &AdsManager::isTopLeftRectangleBannerLoaded,
     &AdsManager::isTopLeftRectangleBannerShowing},
    {&AdsManager::bannerViewRectangleTopRight, &AdsManager::isTopRightRectangleBannerLoaded,
     &AdsManager::isTopRightRectangleBannerShowing},
    {&AdsManager::bannerViewRectangleBottomLeft, &AdsManager::isBottomLeftRectangleBannerLoaded,
     &AdsManager::isBottomLeftRectangleBannerShowing},
    {&AdsManager::bannerViewRectangleBottomRight, &AdsManager::isBottomRightRectangleBannerLoaded,
     &AdsManager::isBottomRightRectangleBannerShowing},
    {&AdsManager::bannerViewFullAdaptiveTop, &AdsManager::isTopFullAdaptiveBannerLoaded,
     &AdsManager::isTopFullAdaptiveBannerShowing},
    {&AdsManager::bannerViewFullAdaptiveBottom, &AdsManager::isBottomFullAdaptiveBannerLoaded,
     &AdsManager::isBottomFullAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTop, &AdsManager::isTopCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isTopCustomWidthAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottom, &AdsManager::isBottomCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isBottomCustomWidthAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTopLeft, &AdsManager::isTopLeftCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isTopLeftCustomWidthAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTopRight,
     &AdsManager::isTopRightCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isTopRightCustomWidthAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottomLeft,
     &AdsManager::isBottomLeftCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isBottomLeftCustomWidthAdaptiveBannerShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottomRight,
     &AdsManager::isBottomRightCustomWidthAdaptiveBannerLoaded,
     &AdsManager::isBottomRightCustomWidthAdaptiveBannerShowing},
}};

const PlacementMembers& membersOf(BannerPlacement placement) {
    return kMembers[static_cast<std::size_t>(placement)];
}

}  // namespace

const BannerView* AdsManager::bannerView(BannerPlacement placement) const {
    return (this->*membersOf(placement).view).get();
}
bool AdsManager::bannerLoaded(BannerPlacement placement) const {
    return this->*membersOf(placement).loaded;
}
bool AdsManager::bannerShowing(BannerPlacement placement) const {
    return this->*membersOf(placement).showing;
}

// --- Show ---------------------------------------------------------------------------------

void AdsManager::showPlacement(BannerPlacement placement) {
    const PlacementMembers& m = membersOf(placement);
    std::unique_ptr<BannerView>& view = this->*m.view;
    if (this->*m.loaded) {
        if (view) {
            this->*m.showing = true;
            view->show();
        }
        return;
    }
    // The flags wait for the load's own event.
    const BannerPlacementInfo& info = placementInfo(placement);
    view = showAdsBanner(std::move(view), sizeFor(info.size), info.position);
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
    for (const PlacementMembers& m : kMembers) {
        if ((this->*m.view).get() == view) {
            this->*m.loaded = state;
            this->*m.showing = state;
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
        const PlacementMembers& m = membersOf(p);
        this->*m.showing = false;
        hideAdsBanner((this->*m.view).get());
    }
}

void AdsManager::hideAllAdsBanners() {
    for (AdPosition position : kHideAllOrder) hidePosition(position);
}

void AdsManager::hideLoadedBannersBeforeShowingAppOpen() {
    for (BannerPlacement p : kAppOpenOrder) {
        const PlacementMembers& m = membersOf(p);
        if (this->*m.view && this->*m.showing) (this->*m.view)->hide();
    }
}

void AdsManager::showLoadedBannersAfterClosingAppOpen() {
    for (BannerPlacement p : kAppOpenOrder) {
        const PlacementMembers& m = membersOf(p);
        if (this->*m.view && this->*m.showing) (this->*m.view)->show();
    }
}

// --- The operations screens call ------------------------------------------------------------

void AdsManager::showAdsBannerTop() {
    showPlacement(BannerPlacement::Top);
}
void AdsManager::showAdsBannerBottom() {
    showPlacement(BannerPlacement::Bottom);
}
void AdsManager::showAdsBannerTopLeft() {
    showPlacement(BannerPlacement::TopLeft);
}
void AdsManager::showAdsBannerTopRight() {
    showPlacement(BannerPlacement::TopRight);
}
void AdsManager::showAdsBannerBottomLeft() {
    showPlacement(BannerPlacement::BottomLeft);
}
void AdsManager::showAdsBannerBottomRight() {
    showPlacement(BannerPlacement::BottomRight);
}
void AdsManager::showAdsRectangleBannerTopLeft() {
    showPlacement(BannerPlacement::RectangleTopLeft);
}
void AdsManager::showAdsRectangleBannerTopRight() {
    showPlacement(BannerPlacement::RectangleTopRight);
}
void AdsManager::showAdsRectangleBannerBottomLeft() {
    showPlacement(BannerPlacement::RectangleBottomLeft);
}
void AdsManager::showAdsRectangleBannerBottomRight() {
    showPlacement(BannerPlacement::RectangleBottomRight);
}
void AdsManager::showAdsFullAdaptiveBannerTop() {
    showPlacement(BannerPlacement::FullWidthTop);
}
void AdsManager::showAdsSmartBannerBottom() {
    showPlacement(BannerPlacement::FullWidthBottom);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerTop() {
    showPlacement(BannerPlacement::CustomWidthTop);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottom() {
    showPlacement(BannerPlacement::CustomWidthBottom);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerTopLeft() {
    showPlacement(BannerPlacement::CustomWidthTopLeft);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerTopRight() {
    showPlacement(BannerPlacement::CustomWidthTopRight);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottomLeft() {
    showPlacement(BannerPlacement::CustomWidthBottomLeft);
}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottomRight() {
    showPlacement(BannerPlacement::CustomWidthBottomRight);
}

void AdsManager::hideAdsTopBanner() {
    hidePosition(AdPosition::Top);
}
void AdsManager::hideAdsBottomBanner() {
    hidePosition(AdPosition::Bottom);
}
void AdsManager::hideAdsTopLeftBanner() {
    hidePosition(AdPosition::TopLeft);
}
void AdsManager::hideAdsTopRightBanner() {
    hidePosition(AdPosition::TopRight);
}
void AdsManager::hideAdsBottomLeftBanner() {
    hidePosition(AdPosition::BottomLeft);
}
void AdsManager::hideAdsBottomRightBanner() {
    hidePosition(AdPosition::BottomRight);
}

}  // namespace convoy::ads
