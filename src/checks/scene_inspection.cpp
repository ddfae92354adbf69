#include "checks/scene_inspection.hpp"

#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/physics_body.hpp"
#include "engine/ref.hpp"
#include "engine/scene_loader.hpp"

namespace convoy::checks::inspect {

engine::Component* component(const engine::Object& object, std::string_view type) {
    for (const auto& c : object.components()) {
        if (c->typeName() == type) return c.get();
    }
    return nullptr;
}

std::vector<engine::Component*> components(const engine::SceneFile& scene, std::string_view type) {
    std::vector<engine::Component*> out;
    scene.forEachObject([&](engine::Object& o) {
        for (const auto& c : o.components()) {
            if (c->typeName() == type) out.push_back(c.get());
        }
    });
    return out;
}

// Null when the component has no type information, which callers must test before using the
// result.
const engine::FieldInfo* field(const engine::Component& c, std::string_view name) {
    return c.typeInfo() ? c.typeInfo()->field(name) : nullptr;
}

engine::Object* objectRef(engine::Component& c, std::string_view name) {
    const engine::FieldInfo* f = field(c, name);
    // The kind test guards the cast below: reading a field of another kind as a Ref<Object> would
    // be undefined behavior.
    if (!f || f->kind != engine::FieldKind::ObjectRef) return nullptr;
    return static_cast<engine::Ref<engine::Object>*>(f->address(c))->tryGet();
}

std::vector<engine::Object*> objectRefs(engine::Component& c, std::string_view name) {
    const engine::FieldInfo* f = field(c, name);
    if (!f || f->kind != engine::FieldKind::ObjectRefList) return {};
    std::vector<engine::Object*> out;
    // One result per entry, nulls included, so positions match the list in the scene.
    for (const auto& r : *static_cast<engine::RefArray<engine::Object>*>(f->address(c)))
        out.push_back(r.tryGet());
    return out;
}

std::size_t listSize(engine::Component& c, std::string_view name) {
    const engine::FieldInfo* f = field(c, name);
    if (!f) return 0;
    void* member = f->address(c);
    // Each case casts to the exact type its kind stands for. A new list kind without a case here
    // counts as 0.
    switch (f->kind) {
        case engine::FieldKind::ObjectRefList:
        case engine::FieldKind::ComponentRefList:
            return f->listSize(member);
        case engine::FieldKind::StringList:
            return static_cast<std::vector<std::string>*>(member)->size();
        case engine::FieldKind::IntList:
            return static_cast<std::vector<std::int32_t>*>(member)->size();
        case engine::FieldKind::FloatList:
            return static_cast<std::vector<float>*>(member)->size();
        default:
            return 0;
    }
}

std::vector<engine::Collider*> collidersOn(const engine::Object& object) {
    std::vector<engine::Collider*> out;
    for (const auto& c : object.components()) {
        // The cast to the base class finds every kind of collider, where a comparison by type name
        // would need each one listed.
        if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) out.push_back(collider);
    }
    return out;
}

std::vector<engine::Collider*> collidersBelow(const engine::Object& object) {
    // The object's own colliders come first, then those of each child's subtree in turn.
    std::vector<engine::Collider*> out = collidersOn(object);
    for (const auto& child : object.children()) {
        for (engine::Collider* c : collidersBelow(*child)) out.push_back(c);
    }
    return out;
}

bool ridesOnBody(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->parent()) {
        if (o->getComponent<engine::PhysicsBody>()) return true;
    }
    return false;
}

bool layersMeet(const engine::SceneFile& scene, int a, int b) {
    // Pairs have no direction: an ignored pair (8, 9) stops both layersMeet(8, 9) and
    // layersMeet(9, 8). Layers not listed meet.
    for (const auto& [x, y] : scene.ignoredLayerPairs) {
        if ((x == a && y == b) || (x == b && y == a)) return false;
    }
    return true;
}

std::unordered_map<const engine::Object*, std::size_t> sceneOrder(const engine::SceneFile& scene) {
    std::unordered_map<const engine::Object*, std::size_t> order;
    // The size is read before the insertion, so the first object gets 0 and the next 1.
    scene.forEachObject([&](engine::Object& o) { order.emplace(&o, order.size()); });
    return order;
}

}  // namespace convoy::checks::inspect
