#pragma once
// The menu scene's controller: main menu, garage, level list and the loading
// screen that hands over to the gameplay scene. It also opens the three
// outbound links and runs the exit confirmation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "platform/link_settings.hpp"

namespace convoy::game {

class MenuManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MenuManager";
    /// The garage browses this many trucks, whatever the lengths of its lists.
    static constexpr std::int32_t kGarageTrucks = 3;
    /// Build index of the gameplay scene that `abc` loads.
    static constexpr int kGameplayScene = 2;
    /// Scaled seconds the loading screen shows before the gameplay scene loads.
    static constexpr double kLoadDelaySeconds = 1.0;

    /// Stores the defaults of missing progress keys (the garage's trucks included).
    void awake() override;
    /// Time and audio back to normal, and the menu's top banner.
    void start() override;

    /// The main menu's command handler; an unknown word does nothing, silently.
    void MENUBUTTIONS_FUCTIONS(std::string Btn);
    /// A level button was pressed: remember the level, show the loading screen,
    /// and load the gameplay scene a second later.
    void LEVELSFUNCTION(std::int32_t Carno);
    /// Loads the gameplay scene; run as a delayed call by `LEVELSFUNCTION`.
    void abc();

    // --- Garage -------------------------------------------------------------------
    /// Shows the saved truck; the garage's opening control runs it.
    void CarSelection();
    /// Browses "LIFTBUTTON" (left) or "RIGHTBUTTON", wrapping around the three trucks.
    void LIFTANDRIGHTBUTTONS(std::string btn);
    /// "SELECTIONBUTTON" selects the owned truck on show; "BUYCARS" buys the locked one.
    void Selection1(std::string btn);

    // Scene fields, in declaration order.
    engine::Ref<engine::Object> MENU_Panel;
    engine::Ref<engine::Object> CARSELECTION_panel;
    engine::Ref<engine::Object> LEVELSELECTION_Panel;
    engine::Ref<engine::Object> ADVERTAISMENT_Panel;
    engine::Ref<engine::Object> LOADING_Panel;
    engine::Ref<engine::Object> EXIT_Panel;
    engine::Ref<engine::Object> camerafortruckselection;  ///< "Back2" hides it; nothing shows it
    engine::Ref<engine::Object> maincamera;
    std::vector<std::string> CARPRICE;    ///< the price text of each truck
    engine::Ref<engine::TextLabel> Cash;  ///< no code writes it
    engine::Ref<engine::TextLabel> price;
    engine::RefArray<engine::Object> ARMY_TRUCKS;  ///< their names form the truck unlock keys
    engine::Ref<engine::Button> TRUCK_SELECT;
    engine::Ref<engine::Button> TRUCK_BUY;
    engine::Ref<engine::Object> carseltext;  ///< shown while a locked truck is on show
    engine::Ref<engine::Object> GARAGE;
    std::int32_t CarIndex = 0;             ///< the truck on show
    std::int32_t carselection = 0;         ///< used by no code
    std::vector<std::int32_t> CARPRICENO;  ///< the price of each truck in cash
    engine::Ref<engine::AudioSource> click;
    std::int32_t rang = 0;  ///< no code reads it

private:
    void showTruck(std::int32_t index);
    void buyTruckOnShow();
    void openLink(std::string platform::LinkSettings::*address, std::string_view what);
    std::string truckKey(std::int32_t index) const;
};

}  // namespace convoy::game
