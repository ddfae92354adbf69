#include "game/utilities/utility_components.hpp"

#include "engine/component_registry.hpp"
#include "game/utilities/moving_path.hpp"
#include "game/utilities/walkingpath.hpp"

namespace convoy::game {

void registerUtilityComponents(engine::ComponentRegistry& registry) {
    registry.add<walkingpath>("walkingpath")
        .field("rayColor", &walkingpath::rayColor)
        .field("path_objs", &walkingpath::path_objs);
    registry.add<MovingPath>("MovingPath")
        .field("PathFollow", &MovingPath::PathFollow)
        .field("currentWayPointID", &MovingPath::currentWayPointID)
        .field("speed", &MovingPath::speed)
        .field("rotationSpeed", &MovingPath::rotationSpeed)
        .field("pathName", &MovingPath::pathName);
}

}  // namespace convoy::game
