#include "engine/object.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() {
    markDead();
    world_.noteStructureChanged();
    // An object queued on its own can die earlier along with its parent, so its request is
    // withdrawn here.
    if (destroyPending_) world_.forgetDestroy(*this);
    // Children go first, out of the tree: a destroy step that walks the
    // hierarchy never meets an object half gone.
    std::vector<std::unique_ptr<Object>> children = std::move(children_);
    children_.clear();
    for (auto& child : children) child.reset();
    // Each component leaves the scheduler and the world's records after its onDestroy(), yet all
    // stay allocated until the clear below, so one destroy step can still reach its siblings.
    for (auto& c : components_) {
        c->markDeadForTeardown();
        world_.guarded([&] { c->onDestroy(); });
        world_.scheduler().forget(*c);
        world_.noteGone(*c);
    }
    components_.clear();
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

// A tree still being built has a topmost ancestor that is not among the world's roots, so its
// creation steps wait even though it counts as active.
static bool inWorld(const Object& object) {
    const Object* root = &object;
    while (root->parent()) root = root->parent();
    for (const auto& r : object.world().roots()) {
        if (r.get() == root) return true;
    }
    return false;
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    world_.noteStructureChanged(*this);
    world_.noteActivation(*this, active);
    if (active && activeInHierarchy() && inWorld(*this)) awakeTree();
}

void Object::awakeTree() {
    if (!active_) return;
    // Components first, then children: each object before its children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Indexed because a creation step may add components and reallocate the vector; those
        // attach() has already created are skipped by the flag.
        Component* c = components_[i].get();
        if (c->awoken_) continue;
        // Set before the call, so a step that switches the object off and on again is not run
        // twice.
        c->awoken_ = true;
        world_.noteAwoken(*c);
        world_.guarded([&] { c->awake(); });
        if (!activeInHierarchy()) return;  // the creation step switched us off
    }
    // A child's creation step may move that child elsewhere (keep it across
    // loads, reparent it) or switch this object off.
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy();) {
        Object* child = children_[i].get();
        child->awakeTree();
        // With children A, B, C, if A moves away in its own step, B slides into slot 0 and the
        // index stays there; otherwise B would be skipped.
        if (i < children_.size() && children_[i].get() == child) ++i;
    }
}

Object* Object::child(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Object& Object::createChild(std::string name) {
    return world_.createObject(std::move(name), this);
}

std::string Object::path() const {
    if (!parent_) return "/" + name_;
    return parent_->path() + "/" + name_;
}

Component& Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.world_ = &world_;
    c.type_ = world_.registry().find(std::type_index(typeid(c)));
    if (c.type_) {
        for (const auto& f : c.type_->fields) {
            if (f.bindSite) f.bindSite(f.address(c), &c, f.name);
        }
    }
    components_.push_back(std::move(component));
    const bool inTheWorld = inWorld(*this);
    // Lists of components kept by kind (ActiveComponents) must see the new one.
    if (inTheWorld) world_.noteStructureChanged(*this);
    if (activeInHierarchy() && inTheWorld) {
        c.awoken_ = true;
        world_.noteAwoken(c);
        world_.guarded([&] { c.awake(); });
    }
    return c;
}

void Object::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    world_.requestDestroy(*this);
}

void Object::keepAcrossLoads() {
    if (parent_) world_.promoteToRoot(*this);
    keepAcrossLoads_ = true;
}

bool Object::isAncestorOf(const Object& other) const {
    for (const Object* o = other.parent_; o; o = o->parent_) {
        if (o == this) return true;
    }
    return false;
}

void Object::setParent(Object* parent) {
    if (parent == parent_) return;
    // With A/B/C, moving A under C climbs from C through B to A and is refused.
    if (parent && (parent == this || isAncestorOf(*parent))) {
        world_.log().error(
            fmt::format("cannot move {} under {}: it would become its own ancestor", path(), parent->path()));
        return;
    }
    std::unique_ptr<Object> self = world_.detach(*this);
    if (!self) {  // a detached tree of a scene being built
        return;
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        // Moved out of an inactive part of the tree into an active one.
        if (activeInHierarchy() && inWorld(*this)) awakeTree();
    } else {
        parent_ = nullptr;
        world_.adopt(std::move(self));
    }
}

}  // namespace convoy::engine
