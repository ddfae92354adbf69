#include "game/missions/level_one.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/boarding_scene.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

void levelOne::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {
                     // Any level: unlike the player truck's script, boarding has no level condition.
                     {"Player", [this] { startSequence("l1delay", l1delay()); }},
                     {"Barrier", [this] { startSequence("POLICERODDELAY", POLICERODDELAY()); }},
                     {"Barrier1", [this] { startSequence("POLICERODDELAY", POLICERODDELAY()); }},
                     {"barri2", [this] { startSequence("POLICERODDELAY2", POLICERODDELAY2()); }},
                     {"barri3", [this] { startSequence("POLICERODDELAY3", POLICERODDELAY3()); }},
                 },
                 AfterRouting::DeactivateOther);
}

void levelOne::onTriggerExit(engine::Collider& other) {
    routeTrigger(other, {{"Barrier", [this] { closeRod(policerods, kPoliceRodFlag); }}},
                 AfterRouting::KeepOther);
}

engine::Sequence levelOne::l1delay() {
    return boardingScene(ObjectSlot::activeArmyTruck(*this), drivingControls(),
                         {lv1cam, idlearmy, walkingarmy, trucksettingarmy, fadin});
}

engine::Sequence levelOne::COMPLETEDELAY() {
    return completionShot(campletecamera, *this);
}

engine::Sequence levelOne::POLICERODDELAY() {
    return barrierPass(ObjectSlot::activeArmyTruck(*this), cam, policerods, kPoliceRodFlag);
}
engine::Sequence levelOne::POLICERODDELAY2() {
    return barrierPass(ObjectSlot::activeArmyTruck(*this), cam2, policerods2, kRod2Flag);
}
engine::Sequence levelOne::POLICERODDELAY3() {
    return barrierPass(ObjectSlot::activeArmyTruck(*this), cam3, policerods3, kRod3Flag);
}

}  // namespace convoy::game
