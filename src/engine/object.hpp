#pragma once
// A scene object: name, tag, active flag, parent and children, transform and
// components. It is active in the hierarchy when it and all its ancestors are.
// The world owns roots, an object owns its children and components; a destroy
// takes effect at the end of the frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.hpp"
#include "engine/liveness.hpp"
#include "engine/transform.hpp"

namespace convoy::engine {

class World;

class Object : public Live {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& world() const { return world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    /// Activating an object that thereby becomes active in the hierarchy runs the
    /// creation step of every component below it not yet created, inside this call.
    void setActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* child(std::string_view name) const;
    Object& createChild(std::string name);  ///< a new active child, last among its siblings
    /// "/A/B/C" from the scene root.
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // --- Components -----------------------------------------------------------
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->template noteOwnMoments<T>();
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    /// The first component of kind T on this object, or null.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (isA<T>(*c)) return static_cast<T*>(c.get());
        }
        return nullptr;
    }
    /// Whether `c` is a T. A dynamic_cast compares type names as strings here, and the answer
    /// for a component's own class never changes: it is kept per T in a small table keyed by the
    /// class, since the HUD, the autopilot and the scripts look through every component of a
    /// level each frame. A class that meets another in the table is asked again, never wrongly.
    template <class T>
    static bool isA(const Component& c) {
        static_assert(std::is_base_of_v<Component, T>);
        struct Slot {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        static std::array<Slot, 64> known{};  // one thread runs the world
        const std::type_info* own = &typeid(c);
        Slot& slot = known[(reinterpret_cast<std::uintptr_t>(own) >> 4) % known.size()];
        if (slot.type == own) return slot.is;
        const bool is = dynamic_cast<const T*>(&c) != nullptr;
        slot = {own, is};
        return is;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- Lifetime -------------------------------------------------------------
    void destroy();  ///< at the end of this frame, with all children
    bool destroyPending() const { return destroyPending_; }
    void keepAcrossLoads();  ///< survives scene loads (moved to the root if it is a child)
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    /// Moves this object under `parent` (null: a root), keeping its local pose.
    /// Moving it under itself or one of its descendants is refused with an error line.
    void setParent(Object* parent);
    /// True when `other` lies somewhere below this object.
    bool isAncestorOf(const Object& other) const;

private:
    friend class World;
    Component& attach(std::unique_ptr<Component> component);
    void awakeTree();  // creation steps for the active part of this subtree

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyPending_ = false;
    // On a root: the world's structure version when something below it last changed.
    std::uint64_t structureStamp_ = 0;
    bool keepAcrossLoads_ = false;
    Object* parent_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
};

}  // namespace convoy::engine
