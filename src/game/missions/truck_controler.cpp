#include "game/missions/truck_controler.hpp"

#include "game/flow/game_manager.hpp"
#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/boarding_scene.hpp"
#include "game/missions/level_finish.hpp"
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

void TRUCK_CONTROLER::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {
                     {"Complete",
                      [this] {
                          // At the marker, so leaving during the completion shot keeps the unlock.
                          applyCompletionRule(*this);
                          startSequence("COMPLETEDELAY", COMPLETEDELAY());
                          freeze(trucks);
                      }},
                     {"levl1", [this] { return gameplayController(*this).LEVELSNO == 0; },
                      [this] {
                          startSequence("l1delay", l1delay());
                          arow1->setActive(true);
                      }},
                     {"Barrier", [this] { startSequence("POLICERODDELAY", POLICERODDELAY()); }},
                     {"Barrier1", [this] { startSequence("POLICERODDELAY", POLICERODDELAY()); }},
                     {"barri2", [this] { startSequence("POLICERODDELAY2", POLICERODDELAY2()); }},
                     {"barri3", [this] { startSequence("POLICERODDELAY3", POLICERODDELAY3()); }},
                 },
                 AfterRouting::DeactivateOther);
}

void TRUCK_CONTROLER::onTriggerExit(engine::Collider& other) {
    // Only the first rod closes behind the truck; the others stay open.
    routeTrigger(other, {{"Barrier", [this] { closeRod(policerods, kPoliceRodFlag); }}},
                 AfterRouting::KeepOther);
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
