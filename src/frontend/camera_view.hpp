#pragma once
// What part of the ground the screen shows: the view camera's position as its
// centre and its view height from top to bottom. The view follows the camera
// exactly while it stays the view; when another camera becomes the view (a cut
// scene starts or ends) the view eases from where it was to the new camera over
// kBlendSeconds of real time, tracking the new camera as it moves, so a switch
// reads as a camera move rather than a jump.

#include <glm/vec2.hpp>

#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::desktop {

struct ViewFrame {
    glm::vec2 centre{0.0f};  ///< ground position (x, z) at the middle of the screen
    float height = 60.0f;    ///< ground units from the top of the screen to the bottom
    friend bool operator==(const ViewFrame&, const ViewFrame&) = default;
};

class CameraView {
public:
    static constexpr double kBlendSeconds = 0.6;

    /// Moves the view on by `seconds` of real time toward the world's view camera.
    /// Without a view camera the view stays where it was.
    void update(engine::World& world, double seconds);

    const ViewFrame& frame() const { return frame_; }
    bool blending() const { return blendLeft_ > 0.0; }

private:
    engine::Ref<engine::Camera> camera_;
    bool started_ = false;
    ViewFrame frame_;
    ViewFrame from_;
    double blendLeft_ = 0.0;
};

/// The frame a camera shows by itself: its object's ground position and its view height.
ViewFrame cameraFrame(const engine::Camera& camera);

}  // namespace convoy::desktop
