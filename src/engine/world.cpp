#include "engine/world.hpp"

#include <algorithm>

#include "engine/physics_world.hpp"

namespace convoy::engine {

World::World() : scenes_(std::make_unique<SceneManager>(*this)), physics_(std::make_unique<PhysicsWorld>(*this)) {}

World::~World() {
    roots_.clear();
    // Kept last: physics and scenes may be reached while objects go.
}

Object& World::createObject(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *object;
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return ref;
}

Object& World::adopt(std::unique_ptr<Object> root) {
    Object& ref = *root;
    std::vector<std::unique_ptr<Object>> one;
    one.push_back(std::move(root));
    adoptAll(std::move(one));
    return ref;
}

void World::adoptAll(std::vector<std::unique_ptr<Object>> roots) {
    const std::size_t first = roots_.size();
    for (auto& r : roots) {
        r->parent_ = nullptr;
        roots_.push_back(std::move(r));
    }
    // Every creation step of a load runs after the whole scene is in.
    for (std::size_t i = first; i < roots_.size(); ++i) {
        if (roots_[i]->activeSelf()) roots_[i]->awakeTree();
    }
}

Object* World::find(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const std::vector<std::unique_ptr<Object>>* level = &roots_;
    Object* found = nullptr;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        found = nullptr;
        for (const auto& o : *level) {
            if (o->name() == name && !o->destroyPending()) {
                found = o.get();
                break;
            }
        }
        if (!found) return nullptr;
        level = &found->children();
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return found;
}

namespace {
void visitAll(Object& o, const std::function<void(Object&)>& visit) {
    visit(o);
    for (std::size_t i = 0; i < o.children().size(); ++i) visitAll(*o.children()[i], visit);
}
void visitActive(Object& o, const std::function<void(Object&)>& visit) {
    if (!o.activeSelf()) return;
    visit(o);
    for (std::size_t i = 0; i < o.children().size(); ++i) visitActive(*o.children()[i], visit);
}

// Collects components of the active hierarchy in scene order without a std::function.
template <class Pred>
void collectActive(const Object& o, std::vector<Component*>& out, Pred&& pred) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components()) {
        if (pred(*c)) out.push_back(c.get());
    }
    for (const auto& child : o.children()) collectActive(*child, out, pred);
}
}  // namespace

void World::forEachObject(const std::function<void(Object&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) visitAll(*roots_[i], visit);
}

void World::forEachActiveObject(const std::function<void(Object&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) visitActive(*roots_[i], visit);
}

void World::tick(double unscaledSeconds) {
    time_.beginFrame(unscaledSeconds);
    scheduler_.advance(time_.deltaTime());
    scenes_->applyPending();
    mainThread_.drain();
    runFirstFrameSteps();
    physics_->step(time_.deltaTime());
    runUpdates();
    scheduler_.runDue();
    flushDestroys();
}

void World::runFirstFrameSteps() {
    // A first-frame step may activate objects (the gameplay controller opens the
    // chosen level): their components start in this same frame.
    for (int pass = 0; pass < 32 && unstarted_ > 0; ++pass) {
        frameList_.clear();
        for (const auto& r : roots_) {
            collectActive(*r, frameList_, [](const Component& c) { return c.awoken() && !c.started(); });
        }
        if (frameList_.empty()) return;
        for (std::size_t i = 0; i < frameList_.size(); ++i) {
            Component* c = frameList_[i];
            if (c->started() || !c->isLive() || !c->object().activeInHierarchy()) continue;
            c->started_ = true;
            --unstarted_;
            guarded([&] { c->start(); });
        }
    }
}

void World::runUpdates() {
    frameList_.clear();
    for (const auto& r : roots_) {
        collectActive(*r, frameList_, [](const Component& c) { return c.started(); });
    }
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        // An earlier update of this frame may have switched this one's object off.
        if (!c->object().activeInHierarchy()) continue;
        guarded([&] { c->update(); });
    }
}

void World::setApplicationPaused(bool paused) {
    applicationPaused_ = paused;
    frameList_.clear();
    for (const auto& r : roots_) {
        collectActive(*r, frameList_, [](const Component& c) { return c.awoken(); });
    }
    std::vector<Component*> targets = frameList_;  // handlers may tick nothing but may post
    for (Component* c : targets) guarded([&] { c->onApplicationPause(paused); });
}

void World::requestDestroy(Object& object) { destroyList_.push_back(&object); }

void World::noteGone(const Component& component) {
    if (component.awoken() && !component.started() && unstarted_ > 0) --unstarted_;
}

std::unique_ptr<Object> World::detach(Object& object) {
    if (Object* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
        if (it == siblings.end()) return nullptr;
        std::unique_ptr<Object> owned = std::move(*it);
        siblings.erase(it);
        owned->parent_ = nullptr;
        return owned;
    }
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void World::promoteToRoot(Object& object) {
    // Its world position is only known while it still has its parent.
    const glm::vec3 position = object.transform().position();
    std::unique_ptr<Object> owned = detach(object);
    if (!owned) return;
    owned->transform().localPosition = position;
    roots_.push_back(std::move(owned));
}

void World::flushDestroys() {
    if (destroyList_.empty()) return;
    std::vector<Object*> list;
    list.swap(destroyList_);
    // Keep only the topmost of each destroyed subtree: children go with their parent.
    std::vector<Object*> top;
    for (Object* o : list) {
        bool covered = false;
        for (Object* p = o->parent(); p; p = p->parent()) {
            if (p->destroyPending()) {
                covered = true;
                break;
            }
        }
        if (!covered) top.push_back(o);
    }
    // Everything in a tree about to be freed counts as destroyed, so a destroy
    // handler that destroys another object of it queues nothing freed under the queue.
    for (Object* o : top) visitAll(*o, [](Object& x) { x.destroyPending_ = true; });
    for (Object* o : top) {
        std::unique_ptr<Object> owned = detach(*o);
        owned.reset();
    }
}

void World::unloadScene() {
    std::vector<std::unique_ptr<Object>> leaving;
    std::vector<std::unique_ptr<Object>> staying;
    for (auto& r : roots_) {
        (r->keptAcrossLoads() ? staying : leaving).push_back(std::move(r));
    }
    roots_ = std::move(staying);
    // Objects pending destruction may be among those leaving.
    std::erase_if(destroyList_, [&](Object* o) {
        const Object* root = o;
        while (root->parent()) root = root->parent();
        return std::any_of(leaving.begin(), leaving.end(), [&](const auto& l) { return l.get() == root; });
    });
    for (auto& l : leaving) visitAll(*l, [](Object& x) { x.destroyPending_ = true; });
    leaving.clear();
}

}  // namespace convoy::engine
