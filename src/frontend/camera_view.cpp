#include "frontend/camera_view.hpp"

#include <algorithm>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::desktop {

namespace {

ViewFrame mix(const ViewFrame& a, const ViewFrame& b, float t) {
    return ViewFrame{a.centre + (b.centre - a.centre) * t, a.height + (b.height - a.height) * t};
}

}  // namespace

ViewFrame cameraFrame(const engine::Camera& camera) {
    const glm::vec3 p = camera.object().transform().position();
    // A camera set to look at nothing would divide by zero in the projection: keep a sliver.
    return ViewFrame{glm::vec2(p.x, p.z), std::max(camera.viewHeight, 0.01f)};
}

void CameraView::update(engine::World& world, double seconds) {
    engine::Camera* now = engine::viewCamera(world);
    if (!now) return;
    const ViewFrame target = cameraFrame(*now);
    if (!started_) {
        started_ = true;
        camera_ = now;
        frame_ = target;
        return;
    }
    if (camera_.tryGet() != now) {
        // Start from what the screen shows now, even in the middle of an earlier blend.
        camera_ = now;
        from_ = frame_;
        blendLeft_ = kBlendSeconds;
    }
    blendLeft_ = std::max(blendLeft_ - std::max(seconds, 0.0), 0.0);
    // Frame steps rarely add up to the blend time exactly; a rounding error is not a frame more.
    if (blendLeft_ <= 1e-6) {
        blendLeft_ = 0.0;
        frame_ = target;
        return;
    }
    const float t = static_cast<float>(1.0 - blendLeft_ / kBlendSeconds);
    const float eased = t * t * (3.0f - 2.0f * t);  // smoothstep: starts and stops gently
    frame_ = mix(from_, target, eased);
}

}  // namespace convoy::desktop
