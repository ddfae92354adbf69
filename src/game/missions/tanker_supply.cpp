#include "game/missions/tanker_supply.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/opening.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

namespace {
constexpr std::string_view kPipeFlag = "pipe";
}  // namespace

void TANKERSUPLY::start() {
    playOpening(*this, "TANKERDELAY", TANKERDELAY(), [this] {
        setAnimatorFlag(pipe, kPipeFlag, true);
        TANKERDELAYEnd();
    });
}

void TANKERSUPLY::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {
                     {"compl", [this] { finishWithWinPanel(*this); }},
                     {"br1", [this] { startSequence("br1", br1()); }},
                     {"br2", [this] { startSequence("br2", br2()); }},
                 },
                 AfterRouting::DeactivateOther);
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
