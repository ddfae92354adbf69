#include "engine/world.hpp"

#include <algorithm>

#include "engine/physics_world.hpp"

namespace convoy::engine {

World::World()
    : scenes_(std::make_unique<SceneManager>(*this)), physics_(std::make_unique<PhysicsWorld>(*this)) {}

World::~World() {
    destroyAllObjects();
}

void World::destroyAllObjects() {
    // Objects go first, while physics and scenes can still be reached, and
    // out of the tree, so a destroy step never walks into one half gone.
    std::vector<std::unique_ptr<Object>> leaving = std::move(roots_);
    roots_.clear();
    noteStructureChanged();
    for (auto& r : leaving) r.reset();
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
    noteStructureChanged();
    const std::size_t first = roots_.size();
    for (auto& r : roots) {
        r->parent_ = nullptr;
        roots_.push_back(std::move(r));
    }
    // Every creation step of a load runs after the whole scene is in. A creation
    // step may move a root under another object: do not skip the next one.
    for (std::size_t i = first; i < roots_.size();) {
        Object* root = roots_[i].get();
        if (root->activeSelf()) root->awakeTree();
        if (i < roots_.size() && roots_[i].get() == root) ++i;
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
    mainThread_.drain([this](const MainThreadQueue::Event& event) { guarded(event); });
    runFirstFrameSteps();
    physics_->step(time_.deltaTime());
    runUpdates();
    scheduler_.runDue();
    flushDestroys();
}

void World::runFirstFrameSteps() {
    // A first-frame step may activate objects (the gameplay controller opens the
    // chosen level): their components start in this same frame.
    for (int pass = 0; pass < 32; ++pass) {
        // Created components of hidden objects (panels, levels not chosen) wait
        // here for many frames: only walk the tree when one of them can start.
        if (std::none_of(awaitingStart_.begin(), awaitingStart_.end(),
                         [](const Component* c) { return c->object().activeInHierarchy(); })) {
            return;
        }
        startList_.clear();
        for (const auto& r : roots_) {
            collectActive(*r, startList_, [](const Component& c) { return c.awoken() && !c.started(); });
        }
        for (std::size_t i = 0; i < startList_.size(); ++i) {
            Component* c = startList_[i];
            if (c->started() || !c->isLive() || !c->object().activeInHierarchy()) continue;
            c->started_ = true;
            noteStructureChanged(c->object());
            guarded([&] { c->start(); });
        }
        std::erase_if(awaitingStart_, [](const Component* c) { return c->started(); });
    }
}

void World::runUpdates() {
    if (updateListDirty_) {
        // Only the roots under which something changed are walked again; a change
        // of the roots themselves (a load, an adoption, a destroy) walks them all.
        bool sameRoots = updateParts_.size() == roots_.size();
        for (std::size_t i = 0; sameRoots && i < roots_.size(); ++i)
            sameRoots = updateParts_[i].root == roots_[i].get();
        if (!sameRoots) {
            updateParts_.resize(roots_.size());
            for (std::size_t i = 0; i < roots_.size(); ++i) {
                updateParts_[i].root = roots_[i].get();
                updateParts_[i].walked = false;
            }
        }
        updateList_.clear();
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            RootPart& part = updateParts_[i];
            if (!part.walked || structureVersionOf(*roots_[i]) > part.version) {
                part.started.clear();
                collectActive(*roots_[i], part.started,
                              [](const Component& c) { return c.started() && c.updates(); });
                part.walked = true;
            }
            part.version = structureVersion_;
            updateList_.insert(updateList_.end(), part.started.begin(), part.started.end());
        }
        updateListDirty_ = false;
    }
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        // Once something changed, an earlier update of this frame may have
        // switched this one's object off; until then all of the list is active.
        if (updateListDirty_ && !c->object().activeInHierarchy()) continue;
        guarded([&] { c->update(); });
    }
}

void World::setApplicationPaused(bool paused) {
    applicationPaused_ = paused;
    std::vector<Component*> targets;
    for (const auto& r : roots_) {
        collectActive(*r, targets, [](const Component& c) { return c.awoken(); });
    }
    for (Component* c : targets) guarded([&] { c->onApplicationPause(paused); });
}

void World::requestDestroy(Object& object) {
    destroyList_.push_back(&object);
}

void World::forgetDestroy(const Object& object) {
    std::erase(destroyList_, &object);
}

void World::noteGone(const Component& component) {
    if (component.awoken() && !component.started()) std::erase(awaitingStart_, &component);
    noteStructureChanged();
}

std::unique_ptr<Object> World::detach(Object& object) {
    noteStructureChanged();
    if (Object* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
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
    // Keep the world pose: what was placed in a level stays where it stood.
    Transform& t = object.transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    glm::vec3 scale = t.localScale;
    for (const Object* p = object.parent(); p; p = p->parent()) scale *= p->transform().localScale;
    std::unique_ptr<Object> owned = detach(object);
    if (!owned) return;
    t.localPosition = position;
    t.localRotation = rotation;
    t.localScale = scale;
    roots_.push_back(std::move(owned));
}

void World::flushDestroys() {
    // One at a time from the live queue: a destroy step may destroy more objects
    // (they go in this same end of frame), and every object leaves the queue in
    // its destructor, so no entry outlives its object.
    while (!destroyList_.empty()) {
        Object* top = destroyList_.back();
        // Children go with their parent: destroy the topmost pending ancestor.
        for (Object* p = top->parent(); p; p = p->parent()) {
            if (p->destroyPending()) top = p;
        }
        std::unique_ptr<Object> owned = detach(*top);
        if (!owned) {  // not in the world (a detached tree): nothing to take apart here
            forgetDestroy(*top);
            top->destroyPending_ = false;
            continue;
        }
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
    noteStructureChanged();
    for (auto& l : leaving) l.reset();
}

}  // namespace convoy::engine
