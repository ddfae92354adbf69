#include "ads/ads_components.hpp"

#include "engine/component_registry.hpp"

namespace convoy::ads {

void registerAdsComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace convoy::ads
