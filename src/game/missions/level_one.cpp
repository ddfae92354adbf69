/*
 * Starts level one's sequences from trigger contacts. A contact goes through one static table,
 * which picks an action by the other object's tag, and the action starts the boarding scene or a
 * barrier pass by name on this script. The truck is handed over as a slot rather than an object,
 * so CARSNO is read when a step needs the truck.
 */
#include "game/missions/level_one.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/boarding_scene.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

const TriggerRoutes<levelOne>& levelOne::triggerRoutes() {
    using S = levelOne;
    using namespace marker_tags::level_one;
    // Both tags of the first barrier start the same sequence, so it can be met from either side.
    // The lambdas capture nothing and receive the script as an argument, which lets one constant
    // table serve every instance.
    static constexpr TriggerRoute<S> enter[] = {
        // Any level: unlike the player truck's script, boarding has no level condition.
        {kBoarding, nullptr, [](S& s) { s.startSequence("l1delay", s.l1delay()); }},
        {kFirstBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY", s.POLICERODDELAY()); }},
        {kFirstBarrierOtherSide, nullptr,
         [](S& s) { s.startSequence("POLICERODDELAY", s.POLICERODDELAY()); }},
        {kSecondBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY2", s.POLICERODDELAY2()); }},
        {kThirdBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY3", s.POLICERODDELAY3()); }},
    };
    // Leaving the marker closes the same rod, through the same flag, that POLICERODDELAY works on.
    // The "Barrier1" marker and the later barriers have no entry here.
    static constexpr TriggerRoute<S> exit[] = {
        {kFirstBarrier, nullptr, [](S& s) { closeRod(s.policerods, kPoliceRodFlag); }},
    };
    // The empty last member means no completion tag, where the prison transfer's table names one.
    static constexpr TriggerRoutes<S> routes{enter, AfterRouting::DeactivateOther, exit, {}};
    return routes;
}

void levelOne::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

void levelOne::onTriggerExit(engine::Collider& other) {
    routeExit(*this, triggerRoutes(), other);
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
