/*
 * Turns a slot into its object afresh on each call. A field slot reads the Ref it points at, while
 * a slot without a field goes through the live gameplay controller to ARMYTRUCKS[CARSNO]. Since
 * nothing is cached, a change of truck or field shows at the next call.
 */
#include "game/missions/object_slot.hpp"

#include <fmt/format.h>

#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"

namespace convoy::game {

namespace {
constexpr std::string_view kControllerSite = "GameManager._INSTANCE";
constexpr std::string_view kArmyTruckSite = "GameManager._INSTANCE.ARMYTRUCKS[CARSNO]";
}  // namespace

GameManager& gameplayController(const engine::Component& user) {
    const engine::Ref<GameManager>& controller = runState(user.world())._INSTANCE;
    if (!controller.live()) {
        engine::throwRefFault({&user, kControllerSite}, "holds no live gameplay controller");
    }
    return controller.get();
}

ObjectSlot ObjectSlot::activeArmyTruck(const engine::Component& user) {
    return ObjectSlot(user);
}

engine::Object& ObjectSlot::get() const {
    if (field_) return field_->get();
    const GameManager& controller = gameplayController(*user_);
    const std::int32_t index = controller.CARSNO;
    // Checked before indexing, so a bad CARSNO becomes a fault that gives both numbers: index 3
    // with three entries numbered from 0 reads "has no entry 3 (ARMYTRUCKS holds 3)".
    if (!controller.ARMYTRUCKS.contains(index)) {
        engine::throwRefFault(site(), fmt::format("has no entry {} (ARMYTRUCKS holds {})", index,
                                                  controller.ARMYTRUCKS.size()));
    }
    const engine::Ref<engine::Object>& truck = controller.ARMYTRUCKS[index];
    // Tested before live() so that an entry never wired is not reported as a destroyed object.
    if (!truck.wired()) engine::throwRefFault(site(), fmt::format("entry {} is not wired", index));
    if (!truck.live())
        engine::throwRefFault(site(), fmt::format("entry {} refers to a destroyed object", index));
    return truck.get();
}

engine::RefSite ObjectSlot::site() const {
    return field_ ? field_->site() : engine::RefSite{user_, kArmyTruckSite};
}

}  // namespace convoy::game
