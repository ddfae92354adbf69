#include "game/flow/flow_components.hpp"

#include "engine/component_registry.hpp"
#include "game/flow/game_manager.hpp"

namespace convoy::game {

void registerFlowComponents(engine::ComponentRegistry& registry) {
    using G = GameManager;
    registry.add<G>("GameManager")
        .field("LEVELS", &G::LEVELS)
        .field("ARMYTRUCKS", &G::ARMYTRUCKS)
        .field("LEVEL_INSTRUCTION", &G::LEVEL_INSTRUCTION)
        .field("SKIPP_BTN", &G::SKIPP_BTN)
        .field("ENVIROMENT", &G::ENVIROMENT)
        .field("drivecam", &G::drivecam)
        .field("helicam", &G::helicam)
        .field("WIN_Panel", &G::WIN_Panel)
        .field("FAILED_Panel", &G::FAILED_Panel)
        .field("PAUSE_Panal", &G::PAUSE_Panal)
        .field("skipbtn", &G::skipbtn)
        .field("LEVELSNO", &G::LEVELSNO)
        .field("CARSNO", &G::CARSNO)
        .field("policerodno", &G::policerodno)
        .field("MyText", &G::MyText)
        .field("score", &G::score)
        .field("TimeLeft", &G::TimeLeft)
        .field("StartText", &G::StartText)
        .field("failedclip", &G::failedclip)
        .field("horn", &G::horn)
        .field("levelscutscene", &G::levelscutscene)
        .field("gas", &G::gas)
        .field("brak", &G::brak)
        .field("lft", &G::lft)
        .field("rt", &G::rt)
        .field("range", &G::range)
        .field("click", &G::click)
        .op("GamePlayFunc", &G::GamePlayFunc)
        .op("Win", &G::Win)
        .op("FAILED", &G::FAILED)
        .op("SKIP", &G::SKIP);
}

}  // namespace convoy::game
