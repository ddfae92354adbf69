#include "engine/engine_components.hpp"

#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/model.hpp"
#include "engine/physics_body.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"

namespace convoy::engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<PhysicsBody>("PhysicsBody")
        .field("kinematic", &PhysicsBody::kinematic)
        .field("mass", &PhysicsBody::mass)
        .field("linearDamping", &PhysicsBody::linearDamping)
        .field("angularDamping", &PhysicsBody::angularDamping)
        .field("fixedRotation", &PhysicsBody::fixedRotation);
    registry.add<BoxCollider>("BoxCollider")
        .field("enabled", &BoxCollider::enabledFlag)
        .field("isTrigger", &BoxCollider::trigger)
        .field("layer", &BoxCollider::layer)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("height", &BoxCollider::height)
        .field("stationary", &BoxCollider::stationary);
    registry.add<CircleCollider>("CircleCollider")
        .field("enabled", &CircleCollider::enabledFlag)
        .field("isTrigger", &CircleCollider::trigger)
        .field("layer", &CircleCollider::layer)
        .field("center", &CircleCollider::center)
        .field("radius", &CircleCollider::radius)
        .field("height", &CircleCollider::height)
        .field("stationary", &CircleCollider::stationary);
    registry.add<Animator>("Animator")
        .field("parameters", &Animator::parameters)
        .field("moveBy", &Animator::moveBy)
        .field("turnBy", &Animator::turnBy)
        .field("duration", &Animator::duration);
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .op("Play", &AudioSource::play);
    registry.add<UIRect>("UIRect")
        .field("anchor", &UIRect::anchor)
        .field("offset", &UIRect::offset)
        .field("size", &UIRect::size)
        .field("colour", &UIRect::colour);
    registry.add<Meter>("Meter").field("value", &Meter::value).field("fill", &Meter::fill);
    registry.add<StarRow>("StarRow")
        .field("stars", &StarRow::stars)
        .field("count", &StarRow::count)
        .field("colour", &StarRow::colour);
    registry.add<Icon>("Icon").field("shape", &Icon::shape).field("colour", &Icon::colour);
    registry.add<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("colour", &TextLabel::colour)
        .field("cue", &TextLabel::cue);
    registry.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick);
    registry.add<Shape>("Shape")
        .field("kind", &Shape::kind)
        .field("size", &Shape::size)
        .field("colour", &Shape::colour)
        .field("label", &Shape::label)
        .field("layer", &Shape::layer)
        .field("cue", &Shape::cue);
    registry.add<Camera>("Camera")
        .field("priority", &Camera::priority)
        .field("viewHeight", &Camera::viewHeight)
        .field("fov", &Camera::fov);
    registry.add<Model>("Model")
        .field("kind", &Model::kind)
        .field("size", &Model::size)
        .field("colour", &Model::colour)
        .field("variant", &Model::variant)
        .field("elevation", &Model::elevation);
}

}  // namespace convoy::engine
