/*
 * Runs the level's script from its opening to the win panel. start() hands playOpening both the
 * TANKERDELAY sequence and a callback that leaves the same end state. Trigger entries go through
 * the routing table, where the other object's tag picks a barrier sequence or the finish. Both
 * barriers work on the same trucks, each with its own camera and rod.
 */
#include "game/missions/tanker_supply.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/opening.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

namespace {
constexpr std::string_view kPipeFlag = "pipe";
}  // namespace

void TANKERSUPLY::start() {
    playOpening(*this, "TANKERDELAY", TANKERDELAY(), [this] {
        // The flag comes first because TANKERDELAYEnd() only restores the controls and camera;
        // without it the pipe would stay unset here.
        setAnimatorFlag(pipe, kPipeFlag, true);
        TANKERDELAYEnd();
    });
}

const TriggerRoutes<TANKERSUPLY>& TANKERSUPLY::triggerRoutes() {
    using S = TANKERSUPLY;
    using namespace marker_tags::tanker_supply;
    // Static, since routes holds only a span over this array and is itself returned by reference.
    static constexpr TriggerRoute<S> enter[] = {
        {kCompletion, nullptr, [](S& s) { finishWithWinPanel(s); }},
        {kFirstBarrier, nullptr, [](S& s) { s.startSequence("br1", s.br1()); }},
        {kSecondBarrier, nullptr, [](S& s) { s.startSequence("br2", s.br2()); }},
    };
    static constexpr TriggerRoutes<S> routes{enter, AfterRouting::DeactivateOther, {}, kCompletion};
    return routes;
}

void TANKERSUPLY::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

engine::Sequence TANKERSUPLY::TANKERDELAY() {
    drivingControls().hide();
    lv1cam->setActive(true);
    co_await engine::wait(4);

    setAnimatorFlag(pipe, kPipeFlag, true);
    co_await engine::wait(4);
    TANKERDELAYEnd();
}

void TANKERSUPLY::TANKERDELAYEnd() {
    drivingControls().show();
    lv1cam->setActive(false);
}

engine::Sequence TANKERSUPLY::br1() {
    return barrierPass(trucks, cam, policerods, kPoliceRodFlag);
}
engine::Sequence TANKERSUPLY::br2() {
    return barrierPass(trucks, cam2, policerods2, kPoliceRodFlag);
}

}  // namespace convoy::game
