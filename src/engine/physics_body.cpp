/*
 * Carries a component's fields and motion calls over to its Box2D body, translating between the
 * world's ground plane and the solver's 2D plane. The physics world creates the body and, before
 * each solver step, has applyType() and applyMass() bring it in line with the fields. While there
 * is no body, velocities are stored for its creation and forces are dropped.
 */
#include "engine/physics_body.hpp"

#include <algorithm>

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

namespace {
// World z becomes solver y and height is lost: (3, 5, 7) goes in as (3, 7) and comes back as (3,
// 0, 7).
b2Vec2 toSolver(const glm::vec3& v) {
    return b2Vec2(v.x, v.z);
}
glm::vec3 fromSolver(const b2Vec2& v) {
    return glm::vec3(v.x, 0.0f, v.y);
}

// A body without solid shapes still needs to turn: give it a unit square's inertia.
constexpr float kShapelessInertiaPerKg = 1.0f / 6.0f;
// PhysicsWorld's syncBody() compares the solver's mass against the same floor; if the two
// differed, a tiny mass would be reapplied at every sync.
constexpr float kMinimumMass = 1e-3f;
}  // namespace

void PhysicsBody::setKinematic(bool value) {
    kinematic = value;
    if (body_) applyType();
}

void PhysicsBody::applyType() {
    const b2BodyType wanted = kinematic ? b2_kinematicBody : b2_dynamicBody;
    // Runs at every sync, so a direct write to the field takes effect too, and an unchanged type
    // leaves velocities and sleep alone.
    if (body_->GetType() == wanted) return;
    body_->SetType(wanted);
    // The solver keeps a kinematic body's velocity; a frozen truck must not drift.
    if (kinematic) {
        body_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body_->SetAngularVelocity(0.0f);
    }
    body_->SetAwake(true);
    // Changing type resets the mass from shape densities, which is not ours.
    applyMass();
}

void PhysicsBody::applyMass() {
    massDirty_ = false;
    if (!body_) return;
    if (body_->IsFixedRotation() != fixedRotation) body_->SetFixedRotation(fixedRotation);
    // Measures the current shapes afresh from their densities, before the result is scaled to the
    // field.
    body_->ResetMassData();
    if (body_->GetType() != b2_dynamicBody) return;
    bool solid = false;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (!f->IsSensor()) solid = true;
    }
    b2MassData data;
    body_->GetMassData(&data);
    const float wanted = std::max(mass, kMinimumMass);
    if (solid && data.mass > 0.0f) {
        // Inertia about the body origin scales with density like the mass does.
        data.I *= wanted / data.mass;
        // Replaced only after the inertia is scaled by the old value. A centred 2 by 3 box at
        // density 1 has mass 6 and inertia 6.5; a field of 1200 scales both by 200, giving inertia
        // 1300.
        data.mass = wanted;
    } else {
        data.mass = wanted;
        data.center.SetZero();
        data.I = wanted * kShapelessInertiaPerKg;
    }
    body_->SetMassData(&data);
}

glm::vec3 PhysicsBody::linearVelocity() const {
    return body_ ? fromSolver(body_->GetLinearVelocity())
                 : glm::vec3(pendingVelocity_.x, 0.0f, pendingVelocity_.z);
}

void PhysicsBody::setLinearVelocity(const glm::vec3& velocity) {
    // Used when a non-kinematic body is created. It can lag behind while a body exists;
    // destroyBody() refreshes it from the solver.
    pendingVelocity_ = glm::vec3(velocity.x, 0.0f, velocity.z);
    if (body_) {
        body_->SetLinearVelocity(toSolver(velocity));
        body_->SetAwake(true);
    }
}

// The solver's angle runs the other way round from the heading (see physics_world.hpp).
float PhysicsBody::angularVelocity() const {
    return body_ ? -body_->GetAngularVelocity() : pendingAngularVelocity_;
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    pendingAngularVelocity_ = radiansPerSecond;
    if (body_) {
        body_->SetAngularVelocity(-radiansPerSecond);
        body_->SetAwake(true);
    }
}

void PhysicsBody::applyForce(const glm::vec3& force, const glm::vec3& worldPoint) {
    if (body_) body_->ApplyForce(toSolver(force), toSolver(worldPoint), true);
}

void PhysicsBody::applyForceAtCenter(const glm::vec3& force) {
    if (body_) body_->ApplyForceToCenter(toSolver(force), true);
}

void PhysicsBody::applyImpulse(const glm::vec3& impulse, const glm::vec3& worldPoint) {
    if (body_) body_->ApplyLinearImpulse(toSolver(impulse), toSolver(worldPoint), true);
}

void PhysicsBody::applyImpulseAtCenter(const glm::vec3& impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(toSolver(impulse), true);
}

glm::vec3 PhysicsBody::worldCenterOfMass() const {
    if (!body_) return object().transform().position();
    const glm::vec3 c = fromSolver(body_->GetWorldCenter());
    return glm::vec3(c.x, object().transform().position().y, c.z);
}

float PhysicsBody::simulatedMass() const {
    // The solver reports zero mass for a kinematic body, so the field answers instead.
    if (!body_ || body_->GetType() != b2_dynamicBody) return std::max(mass, kMinimumMass);
    return body_->GetMass();
}

void PhysicsBody::setPosition(const glm::vec3& world) {
    Transform& t = object().transform();
    t.setPosition(world);
    if (!body_) return;
    const glm::vec3 p = t.position();
    const float yaw = groundYaw(t.rotation());
    body_->SetTransform(b2Vec2(p.x, p.z), -yaw);
    body_->SetAwake(true);
    // Both records must follow the teleport: syncBody() reads a difference in the first as a
    // script's move, and writeBack() reads one in the second as the solver's. With yaw 0.5 at x 4,
    // z 9 they hold (4, 9, 0.5) and (4, 9, -0.5).
    syncedPose_ = glm::vec3(p.x, p.z, yaw);
    bodyPose_ = glm::vec3(body_->GetPosition().x, body_->GetPosition().y, body_->GetAngle());
}

void PhysicsBody::setYaw(float radians) {
    Transform& t = object().transform();
    // Turning by the difference about world +y keeps any tilt: from 0.2 to 1.0 it adds 0.8.
    // setPosition() then passes the new heading to the body.
    const float delta = radians - groundYaw(t.rotation());
    t.setRotation(glm::angleAxis(delta, glm::vec3(0.0f, 1.0f, 0.0f)) * t.rotation());
    setPosition(t.position());
}

void PhysicsBody::onDestroy() {
    if (body_) world().physics().forget(*this);
}

}  // namespace convoy::engine
