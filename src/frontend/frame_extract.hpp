#pragma once
// What the frontend draws of a frame, copied out of the world by one walk of
// its active tree: the 3D draw items, the view (pose, flat-map frame, whether
// it chases the truck or blends between cameras), the laid-out UI with its
// shown texts, the flat map's shapes (for the mini-map and the debug view) and
// the mini-map's marks. Every pass, the frame signature and the pointer's
// hit-testing read this and nothing else, so each can be tried on an extract
// made by hand, with no world. It is plain data: copyable, and kept from frame
// to frame by its owner so its storage is reused (a steady frame's extract
// allocates nothing).

#include "frontend/camera_view.hpp"
#include "frontend/mini_map.hpp"
#include "frontend/ui_layout.hpp"
#include "frontend/world_pass.hpp"
#include "models/draw_list.hpp"
#include "models/scene_models.hpp"

namespace convoy::engine {
class World;
class Object;
class Shape;
}  // namespace convoy::engine

namespace convoy::frontend {

struct FrameExtract {
    models::DrawList items;  ///< the 3D world, in scene order
    ViewPose pose;           ///< where the 3D view looks from
    ViewFrame frame;         ///< the flat map's frame
    bool chasing = false;    ///< the view is the chase view behind the truck
    bool blending = false;   ///< the view is easing from one camera to another
    double time = 0.0;       ///< the renderer's clock, which moves the water
    UiLayout ui;
    FlatMap map;           ///< filled while the flat map or the mini-map is shown
    bool miniMap = false;  ///< the mini-map is shown, as `miniMapView` says
    MiniMapView miniMapView;
    bool cues = false;  ///< the colour-blind-safe cues are on
};

/// What a frame needs of the world besides the 3D items and the UI.
struct ExtractWants {
    bool items = true;     ///< the 3D world (not while the flat map stands in for it)
    bool flatMap = false;  ///< the flat map's shapes (the debug view or the map view)
    bool guides = false;   ///< every component's guides and every camera's frame
    bool miniMap = false;  ///< the mini-map, if there is a truck to centre it on
};

/// Makes a frame's extract. One per renderer: it keeps the models' meshes and
/// what posing carries from one frame to the next (how far each wheel has turned).
class FrameExtractor {
public:
    /// Fills `out` (its storage reused) from `world` as it stands, seen through `camera`.
    void extract(engine::World& world, const CameraView& camera, double time, const ExtractWants& wants,
                 FrameExtract& out);

    const models::MeshLibrary& library() const { return models_.library(); }

private:
    struct Walk;
    models::SceneModels models_;
};

/// Adds `shape` of `object` to `map` (in scene order; `sortMap` puts the layers in order after).
/// `cues`: the colour-blind-safe cues are on.
void addMapShape(const engine::Object& object, const engine::Shape& shape, bool vehicle, bool cues,
                 FlatMap& map);
/// Adds the guides of `object`'s components and the frame of each camera on it.
void addMapGuides(engine::World& world, engine::Object& object, FlatMap& map);
/// What a vehicle's controller says of its look this frame.
models::VehicleLook vehicleLook(const engine::Object& object);

}  // namespace convoy::frontend
