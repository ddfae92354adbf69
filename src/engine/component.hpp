#pragma once
// Component: the base of every script and engine part attached to an object.
// The engine calls the virtual moments below; the order and timing are the
// engine's runtime rules (creation, first frame, every frame, triggers,
// application pause) and are pinned by tests.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/liveness.hpp"
#include "engine/sequence.hpp"

namespace convoy::engine {

class Object;
class World;
class Collider;
class GuideDrawer;
struct TypeInfo;

class Component : public Live {
public:
    Component() = default;
    ~Component() override;

    Object& object() const { return *object_; }
    World& world() const { return *world_; }
    /// The registered class name (e.g. "TANKERSUPLY"), or a demangled-free fallback.
    std::string_view typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // --- Engine moments -------------------------------------------------------
    virtual void awake() {}                              ///< creation: first active in hierarchy
    virtual void start() {}                              ///< before the first update
    virtual void update() {}                             ///< every frame while active
    virtual void fixedUpdate(double /*dt*/) {}           ///< before each fixed physics step while active
    virtual void onTriggerEnter(Collider& /*other*/) {}  ///< another collider entered this object's trigger
    virtual void onTriggerExit(Collider& /*other*/) {}   ///< another collider left it
    virtual void onApplicationPause(bool /*paused*/) {}  ///< sent to the background / back
    virtual void drawGuides(GuideDrawer& /*draw*/) {}    ///< debug and editor guides
    virtual void onDestroy() {}                          ///< just before the component goes

    // --- Timed sequences and delayed calls ------------------------------------
    /// Starts a new running copy; its first step runs before this returns.
    void startSequence(std::string_view name, Sequence sequence);
    /// Ends every copy this component started; what they did stays done.
    void stopAllSequences();
    /// Ends the running copies of the sequence `name`; true when one was running.
    bool stopSequence(std::string_view name);
    std::size_t runningSequences() const;

    /// Runs the registered operation `name` after `delaySeconds` of scaled time.
    void invoke(std::string_view name, double delaySeconds);
    void cancelInvoke(std::string_view name);  ///< cancels every pending call of that name
    bool isInvoking(std::string_view name) const;

    /// Tells the engine which every-frame moments `T`, this component's own class, overrides:
    /// a step that does nothing is then never called. Until told, the engine calls them all.
    template <class T>
    void noteOwnMoments() {
        static_assert(std::is_base_of_v<Component, T>);
        updates_ = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        fixedUpdates_ = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)(double)>;
    }
    bool updates() const { return updates_; }            ///< its class has an every-frame step
    bool fixedUpdates() const { return fixedUpdates_; }  ///< its class has a fixed-step one

private:
    friend class Object;
    friend class World;
    void markDeadForTeardown() { markDead(); }
    Object* object_ = nullptr;
    World* world_ = nullptr;
    // Skipping a step that does nothing saves, for each of hundreds of components, a virtual
    // call and the walk up the tree that checks its object is still active.
    bool updates_ = true;
    bool fixedUpdates_ = true;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace convoy::engine
