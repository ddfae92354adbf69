/*
 * Passes the one registry to each package's own registration function in turn, so a new component
 * belongs in its package's function and only a new package needs a call here.
 */
#include "game/game_components.hpp"

#include "ads/ads_components.hpp"
#include "driving/driving_components.hpp"
#include "engine/component_registry.hpp"
#include "game/flow/flow_components.hpp"
#include "game/missions/mission_components.hpp"
#include "game/utilities/utility_components.hpp"

namespace convoy::game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    driving::registerDrivingComponents(registry);
    registerFlowComponents(registry);
    registerMissionComponents(registry);
    registerUtilityComponents(registry);
    ads::registerAdsComponents(registry);
}

}  // namespace convoy::game
