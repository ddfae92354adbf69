#pragma once
// Reading a loaded (not adopted) scene the way the scene checks need: a
// component by its registered type name, a script's reference fields by name,
// the scene order of objects, and which collision layers meet in that scene.

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace convoy::engine {
struct SceneFile;
struct FieldInfo;
class Collider;
}  // namespace convoy::engine

namespace convoy::checks::inspect {

/// The first component of the registered type `type` on `object`, or null.
engine::Component* component(const engine::Object& object, std::string_view type);
/// Every component of that type in the scene, in scene order.
std::vector<engine::Component*> components(const engine::SceneFile& scene, std::string_view type);

const engine::FieldInfo* field(const engine::Component& c, std::string_view name);
/// The object an object-reference field points at, or null (unwired, unknown field, other kind).
engine::Object* objectRef(engine::Component& c, std::string_view name);
/// The entries of an object-list field; unwired entries are null.
std::vector<engine::Object*> objectRefs(engine::Component& c, std::string_view name);
/// How many entries a list field holds (0 for an unknown field or a plain value).
std::size_t listSize(engine::Component& c, std::string_view name);

/// Colliders on `object` itself (the ones whose events its scripts receive).
std::vector<engine::Collider*> collidersOn(const engine::Object& object);
/// Colliders on `object` and below it.
std::vector<engine::Collider*> collidersBelow(const engine::Object& object);
/// True when `object` or one of its ancestors carries a physics body: it moves with one.
bool ridesOnBody(const engine::Object& object);

/// Whether colliders on layers a and b meet under the scene's ignored pairs.
bool layersMeet(const engine::SceneFile& scene, int a, int b);

/// Depth-first position of every object of the scene (the order first frames run in).
std::unordered_map<const engine::Object*, std::size_t> sceneOrder(const engine::SceneFile& scene);

}  // namespace convoy::checks::inspect
