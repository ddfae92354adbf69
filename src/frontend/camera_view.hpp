#pragma once
// Where the screen looks from. The 3D view is the view camera's pose (or, for a
// driving camera, a chase view behind its target, worked out here so the
// camera object itself keeps doing what the game and its tests expect); the
// flat map (the F3 view) shows the camera's ground position as its centre and
// its view height from top to bottom. The view follows the camera
// exactly while it stays the view; when another camera becomes the view (a cut
// scene starts or ends) both views ease from where it was to the new camera over
// kBlendSeconds of real time, tracking the new camera as it moves, so a switch
// reads as a camera move rather than a jump. A scene load cuts: the old scene's
// place has nothing to do with the new one's.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/active_components.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace convoy::engine {
class World;
class Object;
class PhysicsWorld;
}  // namespace convoy::engine

namespace convoy::frontend {

/// Where the 3D view looks from: a camera looks along its +z, with its +y up and +x to the right
/// of the screen, as a scene object does (so from the south looking north, east is on the right, as
/// on the map).
struct ViewPose {
    glm::vec3 eye{0.0f, 30.0f, 0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov = 55.0f;  ///< vertical, degrees

    glm::vec3 forward() const { return orientation * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return orientation * glm::vec3(0, 1, 0); }
    /// World to view space (left-handed: the view looks down +z).
    glm::mat4 viewMatrix() const;
    /// View to clip space for a screen of `aspect` width over height.
    glm::mat4 projection(float aspect) const;
    /// The ground point (y = 0) the middle of the screen looks at, or a point ahead when it looks up.
    glm::vec3 focus() const;

    /// Looking from `eye` at `target` with the world's up kept up.
    static ViewPose lookingAt(glm::vec3 eye, glm::vec3 target, float fov);
};

/// The chase view behind a driven truck: above and behind it, looking a little
/// ahead of it, further back the faster it goes so the road ahead stays in
/// view, and easing after the truck rather than bolted to it.
///
/// Given the world's physics it never stands in a solid thing nor loses the
/// truck behind one: when a static solid collider lies between the truck and
/// where the camera would be, it comes in at once to the near side of it,
/// rising as it comes so it looks down over the truck, then eases back out
/// once the way is clear. A new hit on the truck's body shakes it briefly,
/// harder the faster the hit.
class ChaseView {
public:
    static constexpr float kDistance = 10.0f;  ///< behind the truck at a standstill
    static constexpr float kHeight = 4.5f;     ///< above its origin at a standstill
    static constexpr float kPullBack = 0.35f;  ///< more distance per m/s of speed
    static constexpr float kSpeedCap = 30.0f;  ///< m/s beyond which it pulls back no further
    static constexpr float kFollowSeconds = 0.3f;
    static constexpr float kWallMargin = 0.8f;      ///< kept between the eye and a solid thing
    static constexpr float kRise = 6.0f;            ///< more height when pulled in all the way
    static constexpr float kEaseOutSeconds = 0.6f;  ///< to close two thirds of the way back out
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakePerSpeed = 0.04f;  ///< metres of shake per m/s of impact
    static constexpr float kShakeCap = 0.5f;

    /// Moves on by `seconds` behind `target`; the first call (and a zero step after a jump) places it.
    /// With `physics`, keeps clear of its static solid colliders as said above.
    void update(const engine::Object& target, float fov, double seconds,
                const engine::PhysicsWorld* physics = nullptr);
    /// The share of the chase's own distance from the truck the eye may be at now: 1, or less
    /// while something stands behind the truck.
    float clearance() const { return clear_; }
    /// Metres of shake now (0 when still).
    float shake() const { return shakeNow_; }
    /// Starts again from the next update (a new target, a level load).
    void reset() { started_ = false; }
    const ViewPose& pose() const { return pose_; }
    float speed() const { return speed_; }

    /// Where the chase wants to be for a truck at `position` heading `forward` at `speed`.
    static void aim(glm::vec3 position, glm::vec3 forward, float speed, glm::vec3& eye, glm::vec3& look);

private:
    bool started_ = false;
    glm::vec3 lastPosition_{0.0f};
    glm::vec3 eye_{0.0f}, look_{0.0f};
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    float speed_ = 0.0f;
    float clear_ = 1.0f;
    std::uint64_t impacts_ = 0;
    float shakeLeft_ = 0.0f;
    float shakeSize_ = 0.0f;
    float shakeNow_ = 0.0f;
    float clock_ = 0.0f;
    ViewPose pose_;
};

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

    /// The flat map's frame (the F3 view).
    const ViewFrame& frame() const { return frame_; }
    /// The 3D view.
    const ViewPose& pose() const { return pose_; }
    bool blending() const { return blendLeft_ > 0.0; }
    /// True while the view is the chase view of a driving camera.
    bool chasing() const { return chasing_; }

private:
    ViewPose targetPose(engine::World& world, engine::Camera& camera, double seconds);

    /// The view camera: the highest priority of the active cameras (the first of equals).
    engine::Camera* viewCamera(const engine::World& world);

    engine::ActiveComponents<engine::Camera> cameras_;  // kept, so a frame does not walk the tree
    engine::Ref<engine::Camera> camera_;
    bool started_ = false;
    std::uint64_t sceneLoads_ = 0;  // the world's completed scene loads when the view last cut
    ViewFrame frame_;
    ViewFrame from_;
    ViewPose pose_;
    ViewPose poseFrom_;
    ChaseView chase_;
    bool chasing_ = false;
    double blendLeft_ = 0.0;
};

/// The 3D pose a camera shows by itself: its object's world position and rotation, its field of view.
ViewPose cameraPose(const engine::Camera& camera);

/// The frame a camera shows by itself: its object's ground position and its view height.
ViewFrame cameraFrame(const engine::Camera& camera);

}  // namespace convoy::frontend
