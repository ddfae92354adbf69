/*
 * Pays the player once for passing a checkpoint and hands over to the next one. An entering
 * collider is routed by tag to pay(), which closes the volume, raises the gameplay controller's
 * counter, adds it to the stored cash, activates the next checkpoint and destroys this object.
 */
#include "game/missions/checkpoint_collect.hpp"

#include "engine/collider.hpp"
#include "engine/scene_fault.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/object_slot.hpp"
#include "game/missions/trigger_route.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

const TriggerRoutes<CheckPointCollect>& CheckPointCollect::triggerRoutes() {
    static constexpr TriggerRoute<CheckPointCollect> enter[] = {
        {marker_tags::kPlayer, nullptr, [](CheckPointCollect& s) { s.pay(); }},
    };
    static constexpr TriggerRoutes<CheckPointCollect> routes{enter, AfterRouting::KeepOther, {}, {}};
    return routes;
}

void CheckPointCollect::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

void CheckPointCollect::pay() {
    // The volume goes first, so nothing entering during the rest of this frame pays again.
    auto* volume = object().getComponent<engine::BoxCollider>();
    // Checked before the counter and the cash are touched, so a checkpoint without its volume
    // faults without paying.
    if (!volume) {
        throw engine::SceneFault(object().path(), std::string(kTypeName), "BoxCollider",
                                 "is missing: a checkpoint's object needs one as its volume");
    }
    volume->setEnabled(false);

    GameManager& controller = gameplayController(*this);
    // Held at the 32-bit limit: wrapped, a rich player's cash would turn negative.
    controller.score = saturatingAdd(controller.score, kCounterStep);
    auto& store = world().services().get<platform::PreferenceStore>();
    // The whole counter is added, not just the step: with the counter at 20 and 100 in the store,
    // this checkpoint raises the counter to 30 and the cash to 130.
    store.setInt(kCashKey, saturatingAdd(store.getInt(kCashKey), controller.score));

    NextCheckPoint->setActive(true);
    object().destroy();
}

}  // namespace convoy::game
