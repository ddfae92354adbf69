#include "game/flow/flow_components.hpp"

#include "ads/consent_manager.hpp"
#include "engine/component_registry.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/haptic_cues.hpp"
#include "game/flow/hud.hpp"
#include "game/flow/level_results.hpp"
#include "game/flow/level_unlock.hpp"
#include "game/flow/menu_display.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/flow/play_state_board.hpp"
#include "game/flow/settings_menu.hpp"
#include "game/flow/soundscape.hpp"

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

    registry.add<CashDisplay>("CashDisplay").field("label", &CashDisplay::label);
    registry.add<HapticCues>("HapticCues").field("minHitSpeed", &HapticCues::minHitSpeed);
    registry.add<PlayHud>("PlayHud")
        .field("gainText", &PlayHud::gainText)
        .field("speedText", &PlayHud::speedText)
        .field("pointerText", &PlayHud::pointerText)
        .field("earnedText", &PlayHud::earnedText)
        .field("winPanel", &PlayHud::winPanel)
        .field("markerLayer", &PlayHud::markerLayer)
        .field("chime", &PlayHud::chime)
        .field("failPanel", &PlayHud::failPanel);
    registry.add<PlayStateBoard>("PlayStateBoard")
        .field("controls", &PlayStateBoard::controls)
        .field("readouts", &PlayStateBoard::readouts)
        .field("objectiveText", &PlayStateBoard::objectiveText)
        .field("wrongWayText", &PlayStateBoard::wrongWayText)
        .field("fade", &PlayStateBoard::fade)
        .field("winPanel", &PlayStateBoard::winPanel)
        .field("failPanel", &PlayStateBoard::failPanel)
        .field("pausePanel", &PlayStateBoard::pausePanel)
        .field("cutSceneCardAnchor", &PlayStateBoard::cutSceneCardAnchor)
        .field("cutSceneCardOffset", &PlayStateBoard::cutSceneCardOffset)
        .op("Assist", &PlayStateBoard::Assist);
    registry.add<AmbientLoop>("AmbientLoop")
        .field("loop", &AmbientLoop::loop)
        .field("level", &AmbientLoop::level)
        .field("source", &AmbientLoop::source);
    registry.add<EngineSound>("EngineSound");
    registry.add<MenuMusic>("MenuMusic").field("level", &MenuMusic::level);
    registry.add<GarageShortfall>("GarageShortfall")
        .field("menu", &GarageShortfall::menu)
        .field("label", &GarageShortfall::label);
    using M = MenuManager;
    registry.add<M>("MenuManager")
        .field("MENU_Panel", &M::MENU_Panel)
        .field("CARSELECTION_panel", &M::CARSELECTION_panel)
        .field("LEVELSELECTION_Panel", &M::LEVELSELECTION_Panel)
        .field("ADVERTAISMENT_Panel", &M::ADVERTAISMENT_Panel)
        .field("LOADING_Panel", &M::LOADING_Panel)
        .field("EXIT_Panel", &M::EXIT_Panel)
        .field("camerafortruckselection", &M::camerafortruckselection)
        .field("maincamera", &M::maincamera)
        .field("CARPRICE", &M::CARPRICE)
        .field("Cash", &M::Cash)
        .field("price", &M::price)
        .field("ARMY_TRUCKS", &M::ARMY_TRUCKS)
        .field("TRUCK_SELECT", &M::TRUCK_SELECT)
        .field("TRUCK_BUY", &M::TRUCK_BUY)
        .field("carseltext", &M::carseltext)
        .field("GARAGE", &M::GARAGE)
        .field("CarIndex", &M::CarIndex)
        .field("carselection", &M::carselection)
        .field("CARPRICENO", &M::CARPRICENO)
        .field("click", &M::click)
        .field("rang", &M::rang)
        .op("MENUBUTTIONS_FUCTIONS", &M::MENUBUTTIONS_FUCTIONS)
        .op("LEVELSFUNCTION", &M::LEVELSFUNCTION)
        .privateOp("abc", &M::abc)
        .op("CarSelection", &M::CarSelection)
        .op("LIFTANDRIGHTBUTTONS", &M::LIFTANDRIGHTBUTTONS)
        .op("Selection1", &M::Selection1);

    using S = SettingsMenu;
    registry.add<S>("SettingsMenu")
        .field("Panel", &S::Panel)
        .field("BackPanel", &S::BackPanel)
        .field("MasterValue", &S::MasterValue)
        .field("MusicValue", &S::MusicValue)
        .field("EffectsValue", &S::EffectsValue)
        .field("ControlsValue", &S::ControlsValue)
        .field("LanguageValue", &S::LanguageValue)
        .field("CuesValue", &S::CuesValue)
        .field("MapValue", &S::MapValue)
        .field("QualityValue", &S::QualityValue)
        .field("BindingValues", &S::BindingValues)
        .field("ConflictText", &S::ConflictText)
        .field("rectangleWithBackPanel", &S::rectangleWithBackPanel)
        .field("consentManager", &S::consentManager)
        .field("click", &S::click)
        .field("DevicePanel", &S::DevicePanel)
        .field("VibrationValue", &S::VibrationValue)
        .field("StorageText", &S::StorageText)
        .field("SaveText", &S::SaveText)
        .field("VersionText", &S::VersionText)
        .field("MainPage", &S::MainPage)
        .field("KeysPage", &S::KeysPage)
        .op("SETTINGS", &S::SETTINGS)
        .op("REMAP", &S::REMAP)
        .op("KEYPRESSED", &S::KEYPRESSED)
        .op("PADPRESSED", &S::PADPRESSED);

    registry.add<LevelUnlock1>("LevelUnlock1").field("Lockeds", &LevelUnlock1::Lockeds);

    registry.add<LevelResults>("LevelResults")
        .field("threeStarSeconds", &LevelResults::threeStarSeconds)
        .field("twoStarSeconds", &LevelResults::twoStarSeconds)
        .field("timeText", &LevelResults::timeText)
        .field("bestText", &LevelResults::bestText)
        .field("checkpointsText", &LevelResults::checkpointsText)
        .field("stars", &LevelResults::stars);
    registry.add<LevelCard>("LevelCard");
    registry.add<GarageFigures>("GarageFigures")
        .field("menu", &GarageFigures::menu)
        .field("names", &GarageFigures::names)
        .field("topSpeed", &GarageFigures::topSpeed)
        .field("acceleration", &GarageFigures::acceleration)
        .field("grip", &GarageFigures::grip)
        .field("nameText", &GarageFigures::nameText)
        .field("topSpeedBar", &GarageFigures::topSpeedBar)
        .field("accelerationBar", &GarageFigures::accelerationBar)
        .field("gripBar", &GarageFigures::gripBar);
    registry.add<GarageBuyNotice>("GarageBuyNotice")
        .field("menu", &GarageBuyNotice::menu)
        .field("label", &GarageBuyNotice::label)
        .field("plate", &GarageBuyNotice::plate)
        .field("refused", &GarageBuyNotice::refused)
        .op("BUYPRESSED", &GarageBuyNotice::BUYPRESSED);
    registry.add<LoadingProgress>("LoadingProgress")
        .field("bar", &LoadingProgress::bar)
        .field("label", &LoadingProgress::label);
}

}  // namespace convoy::game
