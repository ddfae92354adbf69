/*
 * Runs the prison transfer from its opening to the win. start() plays the opening, and after that
 * the trigger table starts the pick-up, the barrier passes or the completion by tag. The steps are
 * timed sequences that switch cameras and objects and hold the truck still meanwhile. None of them
 * checks that an earlier one has run.
 */
#include "game/missions/prison_transfer.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/marker_tags.hpp"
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
    // The skip action calls the function that l2delay ends with, so a skipped opening and a full
    // one leave the same state.
    playOpening(*this, "l2delay", l2delay(), [this] { l2delayEnd(); });
}

const TriggerRoutes<leveltwopresionor>& leveltwopresionor::triggerRoutes() {
    using S = leveltwopresionor;
    using namespace marker_tags::prison_transfer;
    static constexpr TriggerRoute<S> enter[] = {
        {kPrisonGate, nullptr,
         [](S& s) {
             // The first step runs inside startSequence, so the truck is already frozen and the
             // prisoner camera on when the arrow appears.
             s.startSequence("prinodelay", s.prinodelay());
             s.arow->setActive(true);
         }},
        {kCompletion, nullptr,
         [](S& s) {
             // At the marker, so leaving during the last 6 s keeps the unlock.
             applyCompletionRule(s);
             s.startSequence("comdelay", s.comdelay());
         }},
        {kFirstBarrier, nullptr, [](S& s) { s.startSequence("rod1", s.rod1()); }},
        {kSecondBarrier, nullptr, [](S& s) { s.startSequence("rod2", s.rod2()); }},
    };
    // The exit list is empty, in keeping with the class overriding only the enter handler.
    // kCompletion is named again as the table's completion tag.
    static constexpr TriggerRoutes<S> routes{enter, AfterRouting::DeactivateOther, {}, kCompletion};
    return routes;
}

void leveltwopresionor::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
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

// Counted from the start, the prisoner camera runs from 0 to 5 s, the prisoner is shown from 5 to
// 11 s and the fade covers 11 to 14 s. The driving camera returns as the fade begins, but the
// truck is released only at 14 s.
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

// The completion rule has been applied by the time this starts, so the 6 s wait delays only the
// win. The sequence does not release the truck.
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
