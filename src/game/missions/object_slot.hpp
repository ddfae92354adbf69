#pragma once
// Where a mission action finds the scene object it works on, looked up when the
// action runs rather than when a sequence starts. A sequence re-reads its
// script's fields after every wait, so a slot points at the field (the Ref
// itself, which lives as long as the script) instead of copying it; a field
// rewired during a wait is seen by the next step. The active army truck is the
// other kind of slot: ARMYTRUCKS[CARSNO] of the live gameplay controller, read
// afresh each time.

#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

class GameManager;

class ObjectSlot {
public:
    /// A wired field of a script; the field must outlive the slot (it does: both
    /// belong to the script, and a script's sequences end with it).
    ObjectSlot(const engine::Ref<engine::Object>& field) : field_(&field) {}  // NOLINT: reads as the field
    ObjectSlot(const engine::Ref<engine::Object>&&) = delete;                 // a temporary would dangle

    /// The gameplay controller's ARMYTRUCKS[CARSNO]; faults name `user` (the script).
    static ObjectSlot activeArmyTruck(const engine::Component& user);

    /// The object now; a SceneFault when the field is unwired or dead, or when
    /// there is no gameplay controller or no truck at CARSNO.
    engine::Object& get() const;
    engine::Object* operator->() const { return &get(); }

    /// The script and field named in a fault about this slot's object.
    engine::RefSite site() const;

private:
    explicit ObjectSlot(const engine::Component& user) : user_(&user) {}

    const engine::Ref<engine::Object>* field_ = nullptr;  // null: the active army truck
    const engine::Component* user_ = nullptr;
};

/// The scene's live gameplay controller; a SceneFault naming `user` when there is none.
GameManager& gameplayController(const engine::Component& user);

}  // namespace convoy::game
