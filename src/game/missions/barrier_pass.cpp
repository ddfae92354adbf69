#include "game/missions/barrier_pass.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/truck_freeze.hpp"

namespace convoy::game {

engine::Sequence barrierPass(ObjectSlot truck, ObjectSlot camera, ObjectSlot rod, std::string_view rodFlag) {
    freeze(truck);
    camera->setActive(true);
    co_await engine::wait(BarrierPassTiming::kCameraLead);

    openRod(rod, rodFlag);
    co_await engine::wait(BarrierPassTiming::kRodOpening);

    camera->setActive(false);
    release(truck);
    // Nothing follows, but the copy keeps running until then: a stop-all in this
    // time has nothing left to stop, and the running count includes it.
    co_await engine::wait(BarrierPassTiming::kAfterRelease);
}

}  // namespace convoy::game
