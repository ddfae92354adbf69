#include "game/missions/trigger_route.hpp"

#include <string>

#include "engine/collider.hpp"
#include "engine/object.hpp"

namespace convoy::game {

void routeTrigger(const engine::Collider& other, std::initializer_list<TriggerRoute> routes,
                  AfterRouting after) {
    engine::Object& otherObject = other.object();
    // Read once: an action may change the object, but the routing answers what entered.
    const std::string tag = otherObject.tag();
    for (const TriggerRoute& route : routes) {
        if (route.tag != tag) continue;
        if (route.condition && !route.condition()) continue;
        route.action();
    }
    if (after == AfterRouting::DeactivateOther) otherObject.setActive(false);
}

}  // namespace convoy::game
