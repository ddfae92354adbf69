#pragma once
// An open level of a gameplay scene for a benchmark: a headless world with the
// simulated ad network and consent SDK, the build list and scenes read from
// `scenes`, the level chosen and loaded, and its first 30 frames run, so the
// truck stands at its start with the opening under way.

#include <filesystem>

#include "engine/scene_build_list.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/link_settings.hpp"
#include "platform/mobile_ads_sdk.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "support/game_world.hpp"

namespace convoy::bench {

/// The shipped scenes' folder.
inline const std::filesystem::path kShippedScenes =
    std::filesystem::path(CONVOY_SOURCE_DIR) / "assets" / "scenes";

struct OpenLevelSdks {
    sim::SimulatedAdNetwork adnet;
    sim::SimulatedConsent consent;
    platform::LinkSettings links{"https://store.test/convoy", "https://store.test/dev",
                                 "https://convoy.test/privacy"};
};

struct OpenLevel : OpenLevelSdks, testing::GameWorld {
    explicit OpenLevel(int level, const std::filesystem::path& scenes = kShippedScenes) {
        world.services().provide<platform::MobileAdsSdk>(adnet);
        world.services().provide<platform::ConsentSdk>(consent);
        world.services().provide<platform::LinkSettings>(links);
        adnet.connect(world.mainThread());
        consent.connect(world.mainThread());
        world.scenes().setBuildList(engine::loadBuildList(scenes / "build.json"));
        world.scenes().setBuilder(engine::makeFileSceneBuilder());
        runState.LEVELSELECCION_NO = level;
        world.scenes().loadNow(2);
        frames(30);
    }
};

}  // namespace convoy::bench
