#pragma once
// Builds path containers the way a scene load does: the whole tree first, then
// the creation steps, so a container sees its waypoints when it is created.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "game/utilities/moving_path.hpp"
#include "game/utilities/walkingpath.hpp"

namespace convoy::testing {

/// One waypoint object of a path container's tree.
struct WaypointNode {
    WaypointNode(std::string name, glm::vec3 position = glm::vec3(0.0f), bool active = true,
                 std::vector<WaypointNode> children = {})
        : name(std::move(name)), position(position), active(active), children(std::move(children)) {}

    std::string name;
    glm::vec3 position;  ///< relative to the parent
    bool active;
    std::vector<WaypointNode> children;
};

inline void addNodes(engine::Object& parent, const std::vector<WaypointNode>& nodes) {
    for (const WaypointNode& node : nodes) {
        engine::Object& child = parent.createChild(node.name);
        child.transform().localPosition = node.position;
        child.setActive(node.active);
        addNodes(child, node.children);
    }
}

/// A container named "Path" at `origin` with the given tree of waypoints, loaded into
/// `world`. `stored`, when not empty, names the children the scene stored as its list.
inline game::walkingpath& loadPath(engine::World& world, const std::vector<WaypointNode>& nodes,
                                   glm::vec3 origin = glm::vec3(0.0f),
                                   const std::vector<std::string>& stored = {}) {
    auto root = std::make_unique<engine::Object>(world, "Path");
    root->transform().localPosition = origin;
    addNodes(*root, nodes);
    auto& path = root->addComponent<game::walkingpath>();
    for (const std::string& name : stored)
        path.path_objs.push_back(engine::Ref<engine::Object>(root->child(name)));
    world.adopt(std::move(root));
    return path;
}

/// A flat path of waypoints "W0", "W1", ... at the given world positions.
inline game::walkingpath& loadPath(engine::World& world, const std::vector<glm::vec3>& points) {
    std::vector<WaypointNode> nodes;
    for (std::size_t i = 0; i < points.size(); ++i) nodes.push_back({"W" + std::to_string(i), points[i]});
    return loadPath(world, nodes);
}

/// A walker named "Walker" at `position` heading for waypoint `index` of `path`.
inline game::MovingPath& addWalker(engine::World& world, game::walkingpath* path, glm::vec3 position,
                                   float speed, std::int32_t index = 0) {
    engine::Object& object = world.createObject("Walker");
    object.transform().setPosition(position);
    auto& walker = object.addComponent<game::MovingPath>();
    walker.PathFollow = path;
    walker.speed = speed;
    walker.currentWayPointID = index;
    return walker;
}

}  // namespace convoy::testing
