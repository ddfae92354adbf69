// The names other files depend on: the ad manager's scene fields (their kind
// and the member each one reaches), the delayed calls run by name, and the
// words scenarios use for placements and request kinds.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_manager.hpp"
#include "ads/banner_placement.hpp"
#include "ads/consent_manager.hpp"
#include "engine/component_registry.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdsManager;
using engine::FieldKind;

// Holds the registered names of the ad code against lists spelled out here, so that renaming,
// dropping or rebinding one fails a test instead of silently breaking whatever refers to it by
// text. Each FieldCase pairs a field name and kind with a function giving the address of the
// member it must reach in a real AdsManager. Operations are looked up by name and checked for
// visibility and return type. Placement and request-kind words are turned into values and back
// again. Apart from the component created for the address checks, the tests only read tables, and
// no frame is run.
struct FieldCase {
    std::string name;
    FieldKind kind;
    std::function<void*(AdsManager&)> member;
};

TEST(AdsRegistration, SceneFieldsReachTheirOwnMembers) {
    GameWorld w;
    const engine::TypeInfo* type = w.world.registry().find("AdsManager");
    ASSERT_NE(type, nullptr);
    // A real component is needed because a field's address is resolved inside a particular object.
    auto& m = w.world.createObject("Ads").addComponent<AdsManager>();

    // The table has the 17 fields that are not banner flags, followed by four sample flags, two
    // loaded and two showing, taken from different placement groups. The rest of the flags are
    // checked by name and order only, further down. The accessors return void* because the members
    // have different types and only their addresses are compared.
    const std::vector<FieldCase> cases = {
        {"adsBannerID", FieldKind::StringList, [](AdsManager& a) -> void* { return &a.adsBannerID; }},
        {"adsInterstitialID", FieldKind::String, [](AdsManager& a) -> void* { return &a.adsInterstitialID; }},
        {"_adsStaticInterstitialID", FieldKind::String,
         [](AdsManager& a) -> void* { return &a._adsStaticInterstitialID; }},
        {"adsRewardedVideoID", FieldKind::String,
         [](AdsManager& a) -> void* { return &a.adsRewardedVideoID; }},
        {"adsAppOpenId", FieldKind::String, [](AdsManager& a) -> void* { return &a.adsAppOpenId; }},
        {"adsRewardedInterstitialId", FieldKind::String,
         [](AdsManager& a) -> void* { return &a.adsRewardedInterstitialId; }},
        {"ShowTestAds", FieldKind::Bool, [](AdsManager& a) -> void* { return &a.ShowTestAds; }},
        {"ShowAppOpenAd", FieldKind::Bool, [](AdsManager& a) -> void* { return &a.ShowAppOpenAd; }},
        {"stopShowingAdsOnLowEndDevices", FieldKind::Bool,
         [](AdsManager& a) -> void* { return &a.stopShowingAdsOnLowEndDevices; }},
        {"_consentController", FieldKind::ComponentRef,
         [](AdsManager& a) -> void* { return &a._consentController; }},
        {"memSize", FieldKind::Float, [](AdsManager& a) -> void* { return &a.memSize; }},
        {"minMemSize", FieldKind::Float, [](AdsManager& a) -> void* { return &a.minMemSize; }},
        {"isAdAlreadyShowing", FieldKind::Bool, [](AdsManager& a) -> void* { return &a.isAdAlreadyShowing; }},
        {"isShowingAppOpenAd", FieldKind::Bool, [](AdsManager& a) -> void* { return &a.isShowingAppOpenAd; }},
        {"wentToBackgroundState", FieldKind::Bool,
         [](AdsManager& a) -> void* { return &a.wentToBackgroundState; }},
        {"otherOutOfGameAdCalled", FieldKind::Bool,
         [](AdsManager& a) -> void* { return &a.otherOutOfGameAdCalled; }},
        {"count", FieldKind::Int, [](AdsManager& a) -> void* { return &a.count; }},
        {"isTopBannerLoaded", FieldKind::Bool,
         [](AdsManager& a) -> void* {
             // The flag has no member of its own: it lives in the banners array, in the entry for
             // its placement. The placement's numeric value is the index, so the registered name
             // and the enum must agree on the entry.
             return &a.banners[static_cast<std::size_t>(ads::BannerPlacement::Top)].loaded;
         }},
        {"isBottomRightRectangleBannerShowing", FieldKind::Bool,
         [](AdsManager& a) -> void* {
             // This one reaches showing rather than loaded, so a registration that mixed up the
             // two flags of one entry would fail here.
             return &a.banners[static_cast<std::size_t>(ads::BannerPlacement::RectangleBottomRight)].showing;
         }},
        {"isBottomLeftCustomWidthAdaptiveBannerLoaded", FieldKind::Bool,
         [](AdsManager& a) -> void* {
             return &a.banners[static_cast<std::size_t>(ads::BannerPlacement::CustomWidthBottomLeft)].loaded;
         }},
        {"isTopFullAdaptiveBannerShowing", FieldKind::Bool,
         [](AdsManager& a) -> void* {
             return &a.banners[static_cast<std::size_t>(ads::BannerPlacement::FullWidthTop)].showing;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::FieldInfo* f = type->field(c.name);
        // An assertion that stops the test, because the checks below dereference the pointer. The
        // trace set above tells which name was missing.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, c.kind);
        // Compares addresses, not values: two flags that both hold false would look equal by value
        // even if the name were bound to the wrong one.
        EXPECT_EQ(f->address(m), c.member(m));
    }
    // A component reference also records the type it may point at, as a registry name rather than
    // a C++ type.
    EXPECT_EQ(type->field("_consentController")->targetType, "ConsentManager");
    // 18 loaded and 18 showing flags, and the 17 other fields above.
    EXPECT_EQ(type->fields.size(), 36u + 17u);
    // The flags come from the placement table: their names and order are the scene file's.
    const std::vector<std::string> flagFields = {
        "isTopBannerLoaded",
        "isTopLeftBannerLoaded",
        "isTopRightBannerLoaded",
        "isBottomLeftBannerLoaded",
        "isBottomBannerLoaded",
        "isBottomRightBannerLoaded",
        "isTopLeftRectangleBannerLoaded",
        "isTopRightRectangleBannerLoaded",
        "isBottomLeftRectangleBannerLoaded",
        "isBottomRightRectangleBannerLoaded",
        "isTopFullAdaptiveBannerLoaded",
        "isBottomFullAdaptiveBannerLoaded",
        "isTopCustomWidthAdaptiveBannerLoaded",
        "isTopLeftCustomWidthAdaptiveBannerLoaded",
        "isTopRightCustomWidthAdaptiveBannerLoaded",
        "isBottomLeftCustomWidthAdaptiveBannerLoaded",
        "isBottomCustomWidthAdaptiveBannerLoaded",
        "isBottomRightCustomWidthAdaptiveBannerLoaded",
        "isTopBannerShowing",
        "isTopLeftBannerShowing",
        "isTopRightBannerShowing",
        "isBottomLeftBannerShowing",
        "isBottomBannerShowing",
        "isBottomRightBannerShowing",
        "isTopLeftRectangleBannerShowing",
        "isTopRightRectangleBannerShowing",
        "isBottomLeftRectangleBannerShowing",
        "isBottomRightRectangleBannerShowing",
        "isTopFullAdaptiveBannerShowing",
        "isBottomFullAdaptiveBannerShowing",
        "isTopCustomWidthAdaptiveBannerShowing",
        "isTopLeftCustomWidthAdaptiveBannerShowing",
        "isTopRightCustomWidthAdaptiveBannerShowing",
        "isBottomLeftCustomWidthAdaptiveBannerShowing",
        "isBottomCustomWidthAdaptiveBannerShowing",
        "isBottomRightCustomWidthAdaptiveBannerShowing",
    };
    std::vector<std::string> registered;
    // Walks the fields in registration order, since the comparison below covers order as well as
    // names: the loaded flags of all 18 placements come first, then the showing flags in the same
    // placement order.
    for (const engine::FieldInfo& f : type->fields) {
        // Both conditions are needed. adsBannerID contains Banner but does not start with "is",
        // while isAdAlreadyShowing and isShowingAppOpenAd start with "is" but are not banner
        // flags.
        if (f.name.starts_with("is") && f.name.find("Banner") != std::string::npos)
            registered.push_back(f.name);
    }
    EXPECT_EQ(registered, flagFields);
}

TEST(AdsRegistration, TheDelayedCallsArePrivateOperationsAndTheFacadeOperationsPublicOnes) {
    GameWorld w;
    const engine::TypeInfo* type = w.world.registry().find("AdsManager");
    ASSERT_NE(type, nullptr);
    // These names are matched as text, so their spelling here must stay exactly as registered,
    // "Interstital" included.
    for (const char* name : {"LoadVideoAD", "loadAdsInterstital", "loadAdsRewardedInterstitial",
                             "LoadAppOpenAd", "loadAdsStaticInterstital", "DelayInForeGround"}) {
        const engine::OperationInfo* op = type->operation(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_FALSE(op->isPublic) << name;
    }
    // Looping over the count instead of a list means an operation added to AdOp is checked too,
    // and fails until the manager registers an operation of the same name.
    for (int i = 0; i < ads::kAdOpCount; ++i) {
        const auto op = static_cast<ads::AdOp>(i);
        const engine::OperationInfo* info = type->operation(ads::adOpName(op));
        ASSERT_NE(info, nullptr) << ads::adOpName(op);
        EXPECT_TRUE(info->isPublic);
        // The facade's own split between checks and actions must match the registered signatures:
        // a check returns bool and an action does not.
        EXPECT_EQ(info->returnsBool, ads::adOpIsCheck(op)) << ads::adOpName(op);
    }
    // The _consentController field names this type as its target, so the type must be in the
    // registry as well.
    EXPECT_NE(w.world.registry().find("ConsentManager"), nullptr);
}

TEST(AdsRegistration, ScenarioWordsForPlacementsAndRequestKinds) {
    // One word for each of the 18 placements. Their order is free, unlike that of the flag fields,
    // because each word is looked up by itself.
    const std::vector<std::string> placements = {
        "top",
        "bottom",
        "top-left",
        "top-right",
        "bottom-left",
        "bottom-right",
        "rectangle-top-left",
        "rectangle-top-right",
        "rectangle-bottom-left",
        "rectangle-bottom-right",
        "full-width-top",
        "full-width-bottom",
        "custom-width-top",
        "custom-width-bottom",
        "custom-width-top-left",
        "custom-width-top-right",
        "custom-width-bottom-left",
        "custom-width-bottom-right",
    };
    for (const auto& name : placements) {
        const auto p = ads::bannerPlacementFromName(name);
        ASSERT_TRUE(p.has_value()) << name;
        // Going back from value to word catches a word that parses to the wrong placement:
        // "top-left" must find the entry whose own name is "top-left".
        EXPECT_EQ(ads::placementInfo(*p).name, name);
    }
    // An unknown word gives an empty result rather than some default placement.
    EXPECT_FALSE(ads::bannerPlacementFromName("middle").has_value());
    for (const char* kind : {"banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open"}) {
        const auto k = sim::adKindFromName(kind);
        ASSERT_TRUE(k.has_value()) << kind;
        // The same round trip as for placements, so a kind cannot be read under one word and
        // written under another.
        EXPECT_EQ(sim::adKindName(*k), kind);
    }
    EXPECT_FALSE(sim::adKindFromName("video").has_value());
}

}  // namespace
}  // namespace convoy::testing
