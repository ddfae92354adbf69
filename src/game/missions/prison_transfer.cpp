#include "game/missions/prison_transfer.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/opening.hpp"
#include "game/missions/trigger_route.hpp"
#include "game/missions/truck_freeze.hpp"

namespace convoy::game {

namespace {
constexpr double kOpeningSeconds = 18.2;  // the opening cut scene's length
}  // namespace

void leveltwopresionor::start() {
    cutscneCamera->setActive(true);
    drivingControls().hide();
    playOpening(*this, "l2delay", l2delay(), [this] { l2delayEnd(); });
}

void leveltwopresionor::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {
                     {"Prisonrcube",
                      [this] {
                          startSequence("prinodelay", prinodelay());
                          arow->setActive(true);
                      }},
                     {"complete",
                      [this] {
                          // At the marker, so leaving during the last 6 s keeps the unlock.
                          applyCompletionRule(*this);
                          startSequence("comdelay", comdelay());
                      }},
                     {"polr1", [this] { startSequence("rod1", rod1()); }},
                     {"polr2", [this] { startSequence("rod2", rod2()); }},
                 },
                 AfterRouting::DeactivateOther);
}

engine::Sequence leveltwopresionor::l2delay() {
    co_await engine::wait(kOpeningSeconds);
    l2delayEnd();
}

void leveltwopresionor::l2delayEnd() {
    // Whatever the pick-up has done with the driving camera meanwhile.
    cutscneCamera->setActive(false);
    drivingControls().show();
}

engine::Sequence leveltwopresionor::prinodelay() {
    // Only the camera makes way: the four driving buttons stay as they are.
    freeze(truck);
    drivecm->setActive(false);
    prisnorcam->setActive(true);
    co_await engine::wait(5);

    prisnorcam->setActive(false);
    prisonr->setActive(true);
    co_await engine::wait(6);

    fadin->setActive(true);
    prisonr->setActive(false);
    drivecm->setActive(true);
    co_await engine::wait(3);

    fadin->setActive(false);
    release(truck);
}

engine::Sequence leveltwopresionor::comdelay() {
    freeze(truck);
    priserforcompte->setActive(true);
    co_await engine::wait(6);

    finishThroughWin(*this);
}

engine::Sequence leveltwopresionor::rod1() {
    return barrierPass(trucks, cams1, polrod1, kRod3Flag);
}
engine::Sequence leveltwopresionor::rod2() {
    return barrierPass(trucks, cams2, polrod2, kRod3Flag);
}

}  // namespace convoy::game
