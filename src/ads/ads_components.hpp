#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::ads {

/// Ad manager and consent manager.
void registerAdsComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::ads
