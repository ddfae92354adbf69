#include "game/utilities/walkingpath.hpp"

#include "engine/guide_drawer.hpp"

namespace convoy::game {

namespace {
constexpr float kWaypointSphereRadius = 0.3f;

void collectActive(engine::Object& object, std::vector<engine::Object*>& out) {
    if (!object.activeSelf()) return;
    out.push_back(&object);
    for (const auto& child : object.children()) collectActive(*child, out);
}
}  // namespace

void walkingpath::awake() {
    // There is no editor to have stored the list: a scene that wrote none gets the
    // one an editor would have written, a scene that wrote one keeps it.
    if (path_objs.empty()) collectWaypoints();
}

void walkingpath::collectWaypoints() {
    theArray.clear();
    collectActive(object(), theArray);
    path_objs.clear();
    for (engine::Object* waypoint : theArray) {
        if (waypoint != &object()) path_objs.push_back(engine::Ref<engine::Object>(waypoint));
    }
}

void walkingpath::drawGuides(engine::GuideDrawer& draw) {
    draw.setColour(rayColor);
    for (std::size_t i = 0; i < path_objs.size(); ++i) {
        const auto index = static_cast<std::ptrdiff_t>(i);
        const glm::vec3 position = path_objs[index]->transform().position();
        if (i > 0) {
            draw.line(path_objs[index - 1]->transform().position(), position);
            draw.wireSphere(position, kWaypointSphereRadius);
        }
    }
}

}  // namespace convoy::game
