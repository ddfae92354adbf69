#pragma once
// A path container: the ordered loop of waypoints that walkers follow, and the
// guides that show it in a debug view. Waypoints are its child objects.

#include <string_view>
#include <vector>

#include "engine/colour.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

class walkingpath : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "walkingpath";

    /// Takes the waypoints from the hierarchy unless the scene stored a list of its own.
    void awake() override;
    /// A line from each waypoint to the next and a sphere on every waypoint but the first.
    /// The way back from the last to the first is walked but not drawn.
    void drawGuides(engine::GuideDrawer& draw) override;

    /// Refills `path_objs` with the container's active descendants in hierarchy order,
    /// each before its children: the list an editor stores with the scene.
    void collectWaypoints();

    // Scene fields, in declaration order.
    engine::Colour rayColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::RefArray<engine::Object> path_objs;  ///< the waypoints, in path order

private:
    std::vector<engine::Object*> theArray;  // working list of the collection: the container, then the rest
};

}  // namespace convoy::game
