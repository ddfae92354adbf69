/*
 * Plays the boarding cut scene as one sequence, switching the cast's objects between timed waits.
 */
#include "game/missions/boarding_scene.hpp"

#include "game/missions/truck_freeze.hpp"

namespace convoy::game {

engine::Sequence boardingScene(ObjectSlot truck, DrivingControls controls, BoardingCast cast) {
    freeze(truck);
    controls.hide();
    cast.camera->setActive(true);
    co_await engine::wait(BoardingTiming::kBeforeWalk);

    cast.waiting->setActive(false);
    cast.walking->setActive(true);
    co_await engine::wait(BoardingTiming::kWalk);

    // Control returns 12 s in, at the moment the fade appears, which covers the swap from walking
    // to seated soldiers. The last 0.2 s only remove the fade.
    release(truck);
    cast.fade->setActive(true);
    cast.walking->setActive(false);
    cast.seated->setActive(true);
    controls.show();
    cast.camera->setActive(false);
    co_await engine::wait(BoardingTiming::kFade);

    cast.fade->setActive(false);
}

}  // namespace convoy::game
