#include "game/flow/game_manager.hpp"

#include <utility>

#include "ads/ads_facade.hpp"
#include "driving/driving_input.hpp"
#include "engine/world.hpp"
#include "game/flow/level_results.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/run_state.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {
platform::PreferenceStore& prefs(engine::World& world) {
    return world.services().get<platform::PreferenceStore>();
}
}  // namespace

void GameManager::awake() {
    world().time().setTimeScale(1.0);
    // A live-instance test, not a null test: after the gameplay scene reloads the
    // run state still points at the destroyed controller, and the new one takes over.
    RunState& run = runState(world());
    if (!run._INSTANCE.live()) {
        run._INSTANCE = this;
        run._INSTANCE.setSite({nullptr, "GameManager._INSTANCE"});
    }
    LEVELSNO = run.LEVELSELECCION_NO;
    CARSNO = prefs(world()).getInt(kCarSelectionKey);
    ENVIROMENT->setActive(true);
}

void GameManager::start() {
    world().time().setTimeScale(1.0);
    world().audio().setPaused(false);
    LEVEL_INSTRUCTION[LEVELSNO]->setActive(true);
    // The first two levels' mission scripts bring the driving camera in themselves.
    drivecam->setActive(LEVELSNO >= 2);
    LEVELS[LEVELSNO]->setActive(true);
    const std::int32_t control = prefs(world()).getInt(kTruckControlKey);
    if (auto* input = world().services().find<driving::DrivingInput>()) {
        if (control == 1) {
            input->setMode(driving::MobileControlMode::SteeringWheel);
        } else if (control == 0) {
            input->setMode(driving::MobileControlMode::TouchPedals);
        } else if (control == 2) {
            input->setMode(driving::MobileControlMode::Tilt);
        }
    }
    ads::AdsFacade ads(world());
    ads.hideAdsBottomRightBanner();
    ads.hideAdsBottomLeftBanner();
}

void GameManager::GamePlayFunc(std::string btn) {
    engine::World& w = world();
    ads::AdsFacade ads(w);
    if (btn == "MAINMENU") {
        w.scenes().loadScene(1);
        click->play();
    } else if (btn == "RESTARTGAME") {
        click->play();
        w.scenes().loadScene(std::string_view(w.scenes().activeName()));
    } else if (btn == "NEXTLEVEL") {
        nextLevel();
    } else if (btn == "PAUSEGAME") {
        PAUSE_Panal->setActive(true);
        click->play();
        w.time().setTimeScale(kPauseTimeScale);
        w.audio().setPaused(true);
        ads.hideAdsBottomRightBanner();
        ads.showAdsRectangleBannerBottomRight();
        ads.showAdsInterstitial();
    } else if (btn == "RESUMEGAME") {
        PAUSE_Panal->setActive(false);
        w.time().setTimeScale(1.0);
        w.audio().setPaused(false);
        click->play();
        ads.hideAdsBottomRightBanner();
    } else if (btn == "SKIP") {
        drivecam->setActive(true);
        skipbtn->setActive(false);
        click->play();
        // A skip that left the opening running kept the driving controls hidden
        // until it ran out: the skip ends it, with the state its last step leaves.
        endOpening();
    }
}

void GameManager::nextLevel() {
    engine::World& w = world();
    // Past the last level there is no next one: rather than let the level index
    // run past the per-level lists, the command leads back to the menu.
    RunState& run = runState(w);
    const auto next = static_cast<std::int64_t>(run.LEVELSELECCION_NO) + 1;
    if (next >= static_cast<std::int64_t>(LEVELS.size())) {
        w.scenes().loadScene(1);
        click->play();
        return;
    }
    prefs(w).setInt(kLevelIsNextKey, 1);
    run.LEVELSELECCION_NO += 1;
    w.scenes().loadScene(w.scenes().activeIndex());
    click->play();
}

void GameManager::Win() {
    engine::World& w = world();
    applyLevelCompletionRule(prefs(w), runState(w).LEVELSELECCION_NO);
    // The results ride on this object when the scene shows them; a scene without them wins the same.
    if (auto* results = object().getComponent<LevelResults>()) results->levelWon();
    WIN_Panel->setActive(true);
    w.audio().setPaused(true);
    w.log().info("Win");
    ads::AdsFacade ads(w);
    ads.hideAdsBottomRightBanner();
    ads.showAdsRectangleBannerBottomRight();
    ads.ShowAdsStaticInterstitial();
}

void GameManager::FAILED() {
    engine::World& w = world();
    FAILED_Panel->setActive(true);
    w.time().setTimeScale(0.0);
    w.log().info("Failed");
    w.audio().setPaused(true);
    ads::AdsFacade ads(w);
    ads.hideAdsBottomRightBanner();
    ads.showAdsRectangleBannerBottomRight();
    ads.showAdsInterstitial();
}

void GameManager::setOpening(engine::Component& owner, std::string sequence, std::function<void()> skipTo) {
    openingOwner_ = &owner;
    openingSequence_ = std::move(sequence);
    openingSkip_ = std::move(skipTo);
}

bool GameManager::endOpening() {
    engine::Component* owner = openingOwner_.tryGet();
    auto skipTo = std::exchange(openingSkip_, nullptr);
    openingOwner_ = nullptr;
    if (!owner || !skipTo || !owner->stopSequence(openingSequence_)) return false;
    world().log().info("Opening skipped");
    skipTo();
    return true;
}

void GameManager::SKIP() {
    SKIPP_BTN[LEVELSNO]->setActive(false);
}

}  // namespace convoy::game
