/*
 * Turns an operation value into a call on the run's ad manager, recording it first so that the log
 * also holds calls made while no manager exists.
 */
#include "ads/ads_facade.hpp"

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

bool AdsFacade::call(AdOp op) {
    if (auto* log = world_.services().find<AdCallLog>()) log->record(op);
    // A scene started directly (a test, the editor) has no ad manager: nothing to ask.
    AdsRunState* run = findAdsRunState(world_);
    AdsManager* m = run ? run->instance.tryGet() : nullptr;
    if (!m) return false;
    switch (op) {
#define CONVOY_AD_DISPATCH_Check(name) return m->name();
#define CONVOY_AD_DISPATCH_Other(name) \
    m->name();                         \
    return false;
#define CONVOY_AD_DISPATCH_ShowBanner(name) CONVOY_AD_DISPATCH_Other(name)
#define CONVOY_AD_DISPATCH_HideBanner(name) CONVOY_AD_DISPATCH_Other(name)
#define CONVOY_AD_DISPATCH_Action(name) CONVOY_AD_DISPATCH_Other(name)
// The kind picks the ending: checkIfAdsInterIsLoaded returns the manager's answer, while
// hideAllAdsBanners runs and returns false. Every case returns, so none falls through into the
// next.
#define CONVOY_AD_DISPATCH(name, kind, where) \
    case AdOp::name:                          \
        CONVOY_AD_DISPATCH_##kind(name)
        CONVOY_AD_OPERATIONS(CONVOY_AD_DISPATCH)
#undef CONVOY_AD_DISPATCH
#undef CONVOY_AD_DISPATCH_Action
#undef CONVOY_AD_DISPATCH_HideBanner
#undef CONVOY_AD_DISPATCH_ShowBanner
#undef CONVOY_AD_DISPATCH_Other
#undef CONVOY_AD_DISPATCH_Check
    }
    return false;
}

}  // namespace convoy::ads
