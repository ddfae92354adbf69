#include "frontend/camera_view.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "driving/driving_camera.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::frontend {

namespace {

constexpr float kNear = 0.3f;
constexpr float kFar = 900.0f;

ViewFrame mix(const ViewFrame& a, const ViewFrame& b, float t) {
    return ViewFrame{a.centre + (b.centre - a.centre) * t, a.height + (b.height - a.height) * t};
}

ViewPose mix(const ViewPose& a, const ViewPose& b, float t) {
    return ViewPose{a.eye + (b.eye - a.eye) * t, glm::slerp(a.orientation, b.orientation, t),
                    a.fov + (b.fov - a.fov) * t};
}

// A fraction of the way to close in `seconds` when two thirds close in `follow`.
float follow(double seconds, float followSeconds) {
    if (followSeconds <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-static_cast<float>(seconds) / followSeconds);
}

}  // namespace

glm::mat4 ViewPose::viewMatrix() const {
    return glm::lookAtLH(eye, eye + forward(), up());
}

glm::mat4 ViewPose::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fov, 5.0f, 150.0f)), std::max(aspect, 0.01f), kNear,
                                 kFar);
}

glm::vec3 ViewPose::focus() const {
    const glm::vec3 f = forward();
    if (f.y < -0.05f) {
        const float t = std::min(-eye.y / f.y, 150.0f);
        if (t > 0.0f) return eye + f * t;
    }
    const glm::vec3 ahead = eye + f * 40.0f;
    return {ahead.x, 0.0f, ahead.z};
}

ViewPose ViewPose::lookingAt(glm::vec3 eye, glm::vec3 target, float fov) {
    glm::vec3 forward = target - eye;
    if (glm::length(forward) < 1e-5f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    glm::vec3 worldUp{0, 1, 0};
    if (std::abs(glm::dot(forward, worldUp)) > 0.999f) worldUp = {0, 0, 1};
    // Left-handed as the scene is: right = up x forward puts +x on the right looking along +z.
    const glm::vec3 right = glm::normalize(glm::cross(worldUp, forward));
    const glm::vec3 up = glm::cross(forward, right);
    return ViewPose{eye, glm::quat_cast(glm::mat3(right, up, forward)), fov};
}

void ChaseView::aim(glm::vec3 position, glm::vec3 forward, float speed, glm::vec3& eye, glm::vec3& look) {
    const float s = std::clamp(speed, 0.0f, kSpeedCap);
    eye = position - forward * (kDistance + s * kPullBack) + glm::vec3(0, kHeight + s * 0.08f, 0);
    look = position + forward * (3.0f + s * 0.4f) + glm::vec3(0, 1.2f, 0);
}

void ChaseView::update(const engine::Object& target, float fov, double seconds,
                       const engine::PhysicsWorld* physics) {
    const glm::vec3 position = target.transform().position();
    glm::vec3 ahead = target.transform().forward();
    ahead.y = 0.0f;
    if (glm::length(ahead) > 1e-4f) heading_ = glm::normalize(ahead);
    bool placed = false;
    if (!started_) {
        started_ = true;
        placed = true;
        lastPosition_ = position;
        speed_ = 0.0f;
        aim(position, heading_, speed_, eye_, look_);
    } else if (seconds > 0.0) {
        const glm::vec3 moved = position - lastPosition_;
        lastPosition_ = position;
        const float measured = glm::length(glm::vec2(moved.x, moved.z)) / static_cast<float>(seconds);
        // A teleport (a respawn, a level reset) is not a speed: go straight there instead.
        if (measured > 80.0f) {
            placed = true;
            speed_ = 0.0f;
            aim(position, heading_, speed_, eye_, look_);
        } else {
            speed_ += (measured - speed_) * follow(seconds, 0.4f);
            glm::vec3 eye, look;
            aim(position, heading_, speed_, eye, look);
            eye_ += (eye - eye_) * follow(seconds, kFollowSeconds);
            look_ += (look - look_) * follow(seconds, kFollowSeconds * 0.5f);
        }
    }

    // A new hit on the truck: a short shake, as hard as the hit.
    const float dt = static_cast<float>(std::max(seconds, 0.0));
    clock_ += dt;
    if (const auto* body = target.getComponent<engine::PhysicsBody>()) {
        const engine::Impact& hit = body->lastImpact();
        if (hit.count != impacts_) {
            if (!placed && hit.count > impacts_) {
                shakeSize_ = std::clamp(hit.speed * kShakePerSpeed, 0.0f, kShakeCap);
                shakeLeft_ = shakeSize_ > 0.02f ? kShakeSeconds : 0.0f;
            }
            impacts_ = hit.count;
        }
    }
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    shakeNow_ = shakeSize_ * (shakeLeft_ / kShakeSeconds);
    glm::vec3 eye = eye_;
    glm::vec3 look = look_;

    // Keep the way from the truck to the eye clear of solid things: the eye stands at a share of
    // the way out to where the chase would put it.
    const glm::vec2 anchor(position.x, position.z);
    glm::vec2 out = glm::vec2(eye.x, eye.z) - anchor;
    const float wanted = glm::length(out);
    if (physics && wanted > 1e-3f) {
        out /= wanted;
        float allowed = 1.0f;
        if (const auto hit = physics->rayCastStatic(anchor, anchor + out * (wanted + kWallMargin)))
            allowed = std::max(0.0f, hit->fraction * (wanted + kWallMargin) - kWallMargin) / wanted;
        // In at once, so the eye is never inside; back out gently, so it does not pump.
        if (placed || allowed < clear_) {
            clear_ = allowed;
        } else {
            clear_ += (allowed - clear_) * follow(seconds, kEaseOutSeconds);
        }
        clear_ = std::clamp(clear_, 0.0f, 1.0f);
        const float high = eye.y;
        const auto placeAt = [&](float share) {
            eye = glm::vec3(anchor.x + out.x * wanted * share, high + kRise * (1.0f - share),
                            anchor.y + out.y * wanted * share);
        };
        placeAt(clear_);
        // The ray does not see a shape it starts in (the truck's nose already in a wall): step in
        // until the eye stands clear.
        while (clear_ > 0.0f && physics->staticSolidAt({eye.x, eye.z}) != nullptr) {
            clear_ = std::max(0.0f, clear_ - 0.5f / wanted);
            placeAt(clear_);
        }
    } else {
        clear_ = 1.0f;
    }

    if (shakeNow_ > 0.0f) {
        // Three unrelated frequencies read as a jolt rather than a sway.
        const glm::vec3 jolt(std::sin(clock_ * 71.0f), std::sin(clock_ * 53.0f + 1.3f),
                             std::sin(clock_ * 61.0f + 2.1f));
        const glm::vec3 shaken = eye + jolt * shakeNow_;
        // Smaller than the margin kept from walls, but never into one.
        if (!physics || physics->staticSolidAt({shaken.x, shaken.z}) == nullptr) {
            eye = shaken;
            look += jolt * (shakeNow_ * 0.5f);
        }
    }
    pose_ = ViewPose::lookingAt(eye, look, fov);
}

ViewFrame cameraFrame(const engine::Camera& camera) {
    const glm::vec3 p = camera.object().transform().position();
    // A camera set to look at nothing would divide by zero in the projection: keep a sliver.
    return ViewFrame{glm::vec2(p.x, p.z), std::max(camera.viewHeight, 0.01f)};
}

ViewPose cameraPose(const engine::Camera& camera) {
    const auto& t = camera.object().transform();
    return ViewPose{t.position(), glm::normalize(t.rotation()), camera.fov};
}

ViewPose CameraView::targetPose(engine::World& world, engine::Camera& camera, double seconds) {
    const auto* drive = camera.object().getComponent<driving::DrivingCamera>();
    const engine::Object* target = drive ? drive->target.tryGet() : nullptr;
    if (!target) {
        chasing_ = false;
        return cameraPose(camera);
    }
    if (!chasing_) chase_.reset();
    chasing_ = true;
    chase_.update(*target, camera.fov, seconds, &world.physics());
    return chase_.pose();
}

engine::Camera* CameraView::viewCamera(const engine::World& world) {
    engine::Camera* best = nullptr;
    for (engine::Camera* camera : cameras_.of(world)) {
        if (!best || camera->priority > best->priority) best = camera;
    }
    return best;
}

void CameraView::update(engine::World& world, double seconds) {
    engine::Camera* now = viewCamera(world);
    if (!now) return;
    const ViewFrame target = cameraFrame(*now);
    // A new scene (a level opening, a restart) starts on its own camera: easing in from where
    // the last scene's camera stood swept the view across the map before the opening's shot.
    const std::uint64_t loads = world.scenes().loadsCompleted();
    if (!started_ || loads != sceneLoads_) {
        started_ = true;
        sceneLoads_ = loads;
        camera_ = now;
        frame_ = target;
        blendLeft_ = 0.0;
        chasing_ = false;
        pose_ = targetPose(world, *now, 0.0);
        return;
    }
    if (camera_.tryGet() != now) {
        // Start from what the screen shows now, even in the middle of an earlier blend.
        camera_ = now;
        from_ = frame_;
        poseFrom_ = pose_;
        blendLeft_ = kBlendSeconds;
    }
    const ViewPose targetView = targetPose(world, *now, seconds);
    blendLeft_ = std::max(blendLeft_ - std::max(seconds, 0.0), 0.0);
    // Frame steps rarely add up to the blend time exactly; a rounding error is not a frame more.
    if (blendLeft_ <= 1e-6) {
        blendLeft_ = 0.0;
        frame_ = target;
        pose_ = targetView;
        return;
    }
    const float t = static_cast<float>(1.0 - blendLeft_ / kBlendSeconds);
    const float eased = t * t * (3.0f - 2.0f * t);  // smoothstep: starts and stops gently
    frame_ = mix(from_, target, eased);
    pose_ = mix(poseFrom_, targetView, eased);
    // The straight line between two cameras may cross a building: where the eye would be inside
    // one, it stops on the near side of it, seen from where the view is going.
    const engine::PhysicsWorld& physics = world.physics();
    if (physics.staticSolidAt({pose_.eye.x, pose_.eye.z})) {
        const glm::vec2 to(targetView.eye.x, targetView.eye.z), at(pose_.eye.x, pose_.eye.z);
        if (const auto hit = physics.rayCastStatic(to, at)) {
            const glm::vec2 back = to + (at - to) * std::max(0.0f, hit->fraction - 0.05f);
            pose_.eye.x = back.x;
            pose_.eye.z = back.y;
        }
    }
}

}  // namespace convoy::frontend
