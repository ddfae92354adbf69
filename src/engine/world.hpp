#pragma once
// The world: every live object, the clock, the timers and the services, and the
// frame that drives them. One frame, in order:
//   1. pending scene load
//   2. main-thread events (SDK callbacks posted from elsewhere)
//   3. first-frame steps (repeated until no new component became ready)
//   4. physics in fixed steps of 1/60 s of scaled time, then trigger entry/exit
//   5. every-frame steps
//   6. sequence steps and delayed calls that are due
//   7. end of frame: destroys
// Within a phase objects go in scene order (depth first) and components in the
// order they were added.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component_registry.hpp"
#include "engine/game_time.hpp"
#include "engine/log.hpp"
#include "engine/main_thread_queue.hpp"
#include "engine/object.hpp"
#include "engine/scene_fault.hpp"
#include "engine/scene_manager.hpp"
#include "engine/scheduler.hpp"
#include "engine/services.hpp"

namespace convoy::engine {

class PhysicsWorld;
class Button;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Services& services() { return services_; }
    ComponentRegistry& registry() { return registry_; }
    SceneManager& scenes() { return *scenes_; }
    Audio& audio() { return audio_; }
    PhysicsWorld& physics() { return *physics_; }

    // --- Objects ----------------------------------------------------------------
    /// A new object in the world, active, under `parent` or as a root.
    Object& createObject(std::string name, Object* parent = nullptr);
    /// Takes a detached tree into the world and runs the creation steps of its
    /// active part (after the whole tree is in, as a scene load does).
    Object& adopt(std::unique_ptr<Object> root);
    /// Takes several detached trees in at once: every creation step runs after all are in.
    void adoptAll(std::vector<std::unique_ptr<Object>> roots);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    /// "/A/B/C"; null when nothing has that path.
    Object* find(std::string_view path) const;

    /// Every object, depth first, active or not.
    void forEachObject(const std::function<void(Object&)>& visit) const;
    /// Every object active in the hierarchy, depth first.
    void forEachActiveObject(const std::function<void(Object&)>& visit) const;

    // --- Frames -------------------------------------------------------------------
    void tick(double unscaledSeconds);
    /// The application is sent to the background (true) or brought back (false).
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

    /// Told of every change of an object's own active flag (traces, debug views).
    using ActivationObserver = std::function<void(Object&, bool active)>;
    void setActivationObserver(ActivationObserver observer) { activationObserver_ = std::move(observer); }
    const ActivationObserver& activationObserver() const { return activationObserver_; }
    void noteActivation(Object& object, bool active) {
        if (activationObserver_) activationObserver_(object, active);
    }

    /// Told of every button press that reaches its commands, just before they run
    /// (a recording of a play writes the press down while the button can still be found).
    using PressObserver = std::function<void(Button&)>;
    void setPressObserver(PressObserver observer) { pressObserver_ = std::move(observer); }
    void notePress(Button& button) {
        if (pressObserver_) pressObserver_(button);
    }

    /// Runs `f`, turning a scene fault into one error line; true when it ran clean.
    template <class F>
    bool guarded(F&& f) {
        try {
            f();
            return true;
        } catch (const SceneFault& fault) {
            log_.error(fault.what());
            return false;
        }
    }

    /// Destroys every object not kept across loads, at once. Used by scene loads.
    void unloadScene();
    /// Destroys every object at once, kept ones too: the end of a run, while the
    /// services the objects were given are all still there.
    void destroyAllObjects();

    // Used by Object.
    void requestDestroy(Object& object);
    /// Some object waits for its end-of-frame destroy (between frames, never).
    bool destroysPending() const { return !destroyList_.empty(); }
    void forgetDestroy(const Object& object);  ///< an object leaves the destroy queue as it goes
    void noteAwoken(Component& component) { awaitingStart_.push_back(&component); }
    void noteGone(const Component& component);
    /// The tree, an active flag or the set of started components changed: the
    /// next update phase rebuilds its list.
    void noteStructureChanged() {
        updateListDirty_ = true;
        ++structureVersion_;
        everythingChangedAt_ = structureVersion_;
    }
    /// Only what lies under `where`'s root changed (an active flag, a started
    /// component), so lists kept per root need to redo that root alone.
    void noteStructureChanged(Object& where) {
        updateListDirty_ = true;
        ++structureVersion_;
        Object* root = &where;
        while (root->parent_) root = root->parent_;
        root->structureStamp_ = structureVersion_;
    }
    /// Changes whenever the tree, an active flag or the set of started components
    /// does; systems that keep lists of components rebuild them only then.
    std::uint64_t structureVersion() const { return structureVersion_; }
    /// The structure version at which something under `root` last changed, the
    /// tree of roots itself included.
    std::uint64_t structureVersionOf(const Object& root) const {
        return std::max(root.structureStamp_, everythingChangedAt_);
    }
    void promoteToRoot(Object& object);
    std::unique_ptr<Object> detach(Object& object);

private:
    void runFirstFrameSteps();
    void runUpdates();
    void flushDestroys();

    Log log_;
    GameTime time_;
    Scheduler scheduler_{log_};
    MainThreadQueue mainThread_;
    Services services_;
    ComponentRegistry registry_;
    Audio audio_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PhysicsWorld> physics_;
    ActivationObserver activationObserver_;
    PressObserver pressObserver_;
    bool applicationPaused_ = false;
    // Frame lists, reused so that a steady frame allocates nothing.
    std::vector<Component*> awaitingStart_;  // created, not yet started, in any order
    std::vector<Component*> startList_;      // this pass's first-frame steps, in scene order
    std::vector<Component*> updateList_;     // started and active, in scene order
    bool updateListDirty_ = true;
    // The update list's part under each root, walked again only where the tree changed.
    struct RootPart {
        const Object* root = nullptr;
        bool walked = false;
        std::uint64_t version = 0;
        std::vector<Component*> started;
    };
    std::vector<RootPart> updateParts_;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t everythingChangedAt_ = 0;
    std::vector<Object*> destroyList_;
    // Last, so objects go first and their components can still reach the rest.
    std::vector<std::unique_ptr<Object>> roots_;
};

}  // namespace convoy::engine
