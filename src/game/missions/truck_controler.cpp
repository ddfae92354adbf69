#include "game/missions/truck_controler.hpp"

#include "game/flow/game_manager.hpp"
#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/boarding_scene.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/opening.hpp"
#include "game/missions/trigger_route.hpp"
#include "game/missions/truck_freeze.hpp"

namespace convoy::game {

namespace {
constexpr double kOpeningSeconds = 25.3;  // the opening cut scene's length
}  // namespace

void TRUCK_CONTROLER::start() {
    if (gameplayController(*this).LEVELSNO == 1) {
        // The gameplay controller leaves the driving camera off in the first two
        // levels. This brings it in, but the opening below hides it again in this
        // same call, so level 1 starts like every other level.
        drivecam->setActive(true);
        stopAllSequences();
    }
    playOpening(*this, "istdelay", istdelay(), [this] { istdelayEnd(); });
}

const TriggerRoutes<TRUCK_CONTROLER>& TRUCK_CONTROLER::triggerRoutes() {
    using S = TRUCK_CONTROLER;
    using namespace marker_tags::truck_controler;
    static constexpr TriggerRoute<S> enter[] = {
        {kCompletion, nullptr,
         [](S& s) {
             // At the marker, so leaving during the completion shot keeps the unlock.
             applyCompletionRule(s);
             s.startSequence("COMPLETEDELAY", s.COMPLETEDELAY());
             freeze(s.trucks);
         }},
        {kPickup, [](S& s) { return gameplayController(s).LEVELSNO == 0; },
         [](S& s) {
             s.startSequence("l1delay", s.l1delay());
             s.arow1->setActive(true);
         }},
        {kFirstBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY", s.POLICERODDELAY()); }},
        {kFirstBarrierOtherSide, nullptr,
         [](S& s) { s.startSequence("POLICERODDELAY", s.POLICERODDELAY()); }},
        {kSecondBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY2", s.POLICERODDELAY2()); }},
        {kThirdBarrier, nullptr, [](S& s) { s.startSequence("POLICERODDELAY3", s.POLICERODDELAY3()); }},
    };
    // Only the first rod closes behind the truck; the others stay open.
    static constexpr TriggerRoute<S> exit[] = {
        {kFirstBarrier, nullptr, [](S& s) { closeRod(s.policerods, kPoliceRodFlag); }},
    };
    static constexpr TriggerRoutes<S> routes{enter, AfterRouting::DeactivateOther, exit, kCompletion};
    return routes;
}

void TRUCK_CONTROLER::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

void TRUCK_CONTROLER::onTriggerExit(engine::Collider& other) {
    routeExit(*this, triggerRoutes(), other);
}

engine::Sequence TRUCK_CONTROLER::istdelay() {
    levelscutscene->setActive(true);
    drivingControls().hide();
    co_await engine::wait(kOpeningSeconds);
    istdelayEnd();
}

void TRUCK_CONTROLER::istdelayEnd() {
    helicam->setActive(false);
    drivingControls().show();
}

engine::Sequence TRUCK_CONTROLER::l1delay() {
    return boardingScene(trucks, drivingControls(), {lv1cam, idlearmy, walkingarmy, trucksettingarmy, fadin});
}

engine::Sequence TRUCK_CONTROLER::COMPLETEDELAY() {
    return completionShot(campletecamera, *this);
}

engine::Sequence TRUCK_CONTROLER::POLICERODDELAY() {
    return barrierPass(trucks, cam, policerods, kPoliceRodFlag);
}
engine::Sequence TRUCK_CONTROLER::POLICERODDELAY2() {
    return barrierPass(trucks, cam2, policerods2, kRod2Flag);
}
engine::Sequence TRUCK_CONTROLER::POLICERODDELAY3() {
    return barrierPass(trucks, cam3, policerods3, kRod3Flag);
}

}  // namespace convoy::game
