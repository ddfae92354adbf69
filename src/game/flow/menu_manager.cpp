#include "game/flow/menu_manager.hpp"

#include <fmt/format.h>

#include "ads/ads_facade.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/run_state.hpp"
#include "platform/application_services.hpp"
#include "platform/link_settings.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {

platform::PreferenceStore& prefs(engine::World& world) {
    return world.services().get<platform::PreferenceStore>();
}

// The price lists are plain values, not refs: an index past their end is the
// same wiring fault as an index past a wired object list.
template <class T>
const T& entryOf(const std::vector<T>& list, std::int32_t index, const engine::Component& owner,
                 std::string_view field) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        engine::throwIndexFault(engine::RefSite{&owner, field}, index, list.size());
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

// --- Menu ---------------------------------------------------------------------

void MenuManager::awake() {
    // Every truck name is read before anything is stored: an unwired truck entry
    // ends this step with the store untouched rather than half initialised.
    std::vector<std::string> truckNames;
    truckNames.reserve(ARMY_TRUCKS.size());
    for (const auto& truck : ARMY_TRUCKS) truckNames.push_back(truck->name());
    initialiseMissingKeys(prefs(world()), truckNames);
}

void MenuManager::start() {
    world().time().setTimeScale(1.0);
    world().audio().setPaused(false);
    ads::AdsFacade ads(world());
    ads.hideAllAdsBanners();
    ads.showAdsBannerTop();
}

void MenuManager::MENUBUTTIONS_FUCTIONS(std::string Btn) {
    engine::World& w = world();
    ads::AdsFacade ads(w);
    if (Btn == "START") {
        MENU_Panel->setActive(false);
        CARSELECTION_panel->setActive(true);
        GARAGE->setActive(true);
        maincamera->setActive(false);
        click->play();
        ads.ShowAdsStaticInterstitial();
    } else if (Btn == "RATING") {
        openLink(&platform::LinkSettings::rate, "store page");
        click->play();
    } else if (Btn == "PRIVACY") {
        openLink(&platform::LinkSettings::privacy, "privacy policy");
        click->play();
    } else if (Btn == "EXITGAME") {
        EXIT_Panel->setActive(true);
        click->play();
        ads.hideAdsBottomRightBanner();
        ads.showAdsRectangleBannerBottomRight();
        ads.showAdsInterstitial();
    } else if (Btn == "MOREGAMES") {
        openLink(&platform::LinkSettings::moreGames, "more games");
        click->play();
    } else if (Btn == "Back") {
        LEVELSELECTION_Panel->setActive(false);
        CARSELECTION_panel->setActive(true);
        click->play();
    } else if (Btn == "Back2") {
        MENU_Panel->setActive(true);
        CARSELECTION_panel->setActive(false);
        ARMY_TRUCKS[CarIndex]->setActive(false);
        maincamera->setActive(true);
        GARAGE->setActive(false);
        camerafortruckselection->setActive(false);
        click->play();
    } else if (Btn == "NO") {
        EXIT_Panel->setActive(false);
        click->play();
        ads.hideAdsBottomRightBanner();
    } else if (Btn == "YES") {
        // The store commits every write as it happens; the checkpoint only folds
        // its journal in now, so the next launch opens a tidy file.
        prefs(w).checkpoint();
        w.services().get<platform::ApplicationServices>().quit();
        click->play();
    }
}

void MenuManager::openLink(std::string platform::LinkSettings::*address, std::string_view what) {
    engine::World& w = world();
    const auto* links = w.services().find<platform::LinkSettings>();
    if (!links) {
        w.log().error(fmt::format("MenuManager on {}: no link settings, so the {} link is not opened",
                                  object().path(), what));
        return;
    }
    // A refused or failed open shows the player nothing: the menu simply stays.
    (void)w.services().get<platform::ApplicationServices>().openLink(links->*address);
}

void MenuManager::LEVELSFUNCTION(std::int32_t Carno) {
    engine::World& w = world();
    // The run state carries the level to the gameplay scene; it lives for the run and is never reset.
    runState(w).LEVELSELECCION_NO = Carno;
    prefs(w).setInt(kLevelNoKey, Carno);
    LEVELSELECTION_Panel->setActive(false);
    ADVERTAISMENT_Panel->setActive(true);
    LOADING_Panel->setActive(true);
    click->play();
    invoke("abc", kLoadDelaySeconds);
    ads::AdsFacade ads(w);
    ads.hideAdsBottomLeftBanner();
    ads.showAdsRectangleBannerBottomLeft();
    ads.ShowAdsStaticInterstitial();
}

void MenuManager::abc() {
    world().scenes().loadScene(kGameplayScene);
}

// --- Garage -------------------------------------------------------------------

std::string MenuManager::truckKey(std::int32_t index) const {
    return truckUnlockKey(ARMY_TRUCKS[index]->name());
}

void MenuManager::showTruck(std::int32_t index) {
    ARMY_TRUCKS[index]->setActive(true);
    const std::int32_t owned = prefs(world()).getInt(truckKey(index));
    if (owned == 1) {
        TRUCK_SELECT->setPressable(true);
        carseltext->setActive(false);
    } else if (owned == 0) {
        carseltext->setActive(true);
        price->setText(entryOf(CARPRICE, index, *this, "CARPRICE"));
        TRUCK_SELECT->setPressable(false);
    }
    // Any other value is neither owned nor for sale: the screen stays as it was.
}

void MenuManager::CarSelection() {
    CarIndex = storedCarSelection(prefs(world()), kGarageTrucks);
    showTruck(CarIndex);
}

void MenuManager::LIFTANDRIGHTBUTTONS(std::string btn) {
    if (btn == "LIFTBUTTON") {
        click->play();
        ARMY_TRUCKS[CarIndex]->setActive(false);
        CarIndex = CarIndex <= 0 ? kGarageTrucks - 1 : CarIndex - 1;
        showTruck(CarIndex);
    } else if (btn == "RIGHTBUTTON") {
        click->play();
        ARMY_TRUCKS[CarIndex]->setActive(false);
        CarIndex = CarIndex >= kGarageTrucks - 1 ? 0 : CarIndex + 1;
        showTruck(CarIndex);
    }
}

void MenuManager::Selection1(std::string btn) {
    if (btn == "SELECTIONBUTTON") {
        if (prefs(world()).getInt(truckKey(CarIndex)) != 1) return;
        prefs(world()).setInt(kCarSelectionKey, CarIndex);
        CARSELECTION_panel->setActive(false);
        LEVELSELECTION_Panel->setActive(true);
        click->play();
    } else if (btn == "BUYCARS") {
        click->play();
        buyTruckOnShow();
    }
}

void MenuManager::buyTruckOnShow() {
    platform::PreferenceStore& store = prefs(world());
    const std::string key = truckKey(CarIndex);
    if (store.getInt(key) != 0) return;
    const std::int32_t cash = store.getInt(kCashKey);
    const std::int32_t cost = entryOf(CARPRICENO, CarIndex, *this, "CARPRICENO");
    if (cash < cost) return;
    store.setInt(kCashKey, cash - cost);
    store.setInt(key, 1);
    TRUCK_SELECT->setPressable(true);
    TRUCK_BUY->object().setActive(false);
}

}  // namespace convoy::game
