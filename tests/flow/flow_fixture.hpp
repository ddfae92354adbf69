#pragma once
// Small menu and gameplay scenes built in code, on a world that loads them
// through the scene manager, so the flow tests can see which scene loads when.
// They are test fixtures shaped like the game's scenes, not the game's content.
//
// Gameplay scene ("gameplay", build index 2), for N levels:
//   /GameManager                    GameManager, wired to everything below
//   /Environment                    inactive until the controller's creation
//   /Level0 .. /Level{N-1}          inactive level roots
//   /Instructions/Instruction{i}    inactive instruction panels
//   /SkipButtons/Skip{i}            active per-level skip controls
//   /WinPanel /FailedPanel /PausePanel   inactive
//   /SkipBtn                        active
//   /DriveCam                       Camera, inactive unless asked otherwise
//   /Click                          AudioSource
//   /Trucks/Truck0..2
//   /Canvas/<Word>                  a Button per in-game command word, and
//   /Canvas/SkipLevel               a Button bound to GameManager.SKIP
//
// Menu scene ("menu", build index 1):
//   /MenuManager                    MenuManager, wired to everything below
//   /MainCamera /TruckCamera        the menu and garage cameras
//   /Garage/T1 /Garage/T2 /Garage/T3   trucks priced 0, 400, 1200
//   /Canvas/MenuPanel/{Start,Rate,Privacy,MoreGames,Exit}
//   /Canvas/GaragePanel/{Left,Right,Select,Buy,Price,LockedText,Cash}
//   /Canvas/LevelPanel/{0..7,Back}  level buttons with LevelUnlock1
//   /Canvas/AdPanel /Canvas/LoadingPanel
//   /Canvas/ExitPanel/{Yes,No}
//   /Click                          AudioSource

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ad_operation.hpp"
#include "engine/audio_source.hpp"
#include "engine/ui.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/level_unlock.hpp"
#include "game/flow/menu_manager.hpp"
#include "platform/link_settings.hpp"
#include "support/game_world.hpp"

namespace convoy::ads {
inline void PrintTo(AdOp op, std::ostream* os) {
    *os << adOpName(op);
}
}  // namespace convoy::ads

namespace convoy::testing {

/// A store that keeps every write and checkpoint in order, so tests can see
/// the order of initialisation and that a refused action wrote nothing.
class RecordingPreferenceStore final : public platform::PreferenceStore {
public:
    using Write = std::pair<std::string, std::int32_t>;

    bool hasKey(std::string_view key) const override { return values_.hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override {
        writes_.emplace_back(std::string(key), value);
        values_.setInt(key, value);
    }
    std::map<std::string, std::int32_t> entries() const override { return values_.entries(); }
    void clear() override { values_.clear(); }
    void checkpoint() override {
        ++checkpoints_;
        if (onCheckpoint) onCheckpoint();
    }

    /// Seeds a value without recording it as a write of the game.
    void seed(std::string_view key, std::int32_t value) { values_.setInt(key, value); }
    const std::vector<Write>& writes() const { return writes_; }
    std::vector<Write> writesSince(std::size_t mark) const {
        return {writes_.begin() + static_cast<std::ptrdiff_t>(mark), writes_.end()};
    }
    int checkpoints() const { return checkpoints_; }
    std::function<void()> onCheckpoint;

private:
    platform::MemoryPreferenceStore values_;
    std::vector<Write> writes_;
    int checkpoints_ = 0;
};

/// Trucks on show in the garage, with their prices.
struct GarageTruck {
    const char* name;
    std::int32_t price;
    const char* priceText;
};
inline constexpr GarageTruck kFixtureTrucks[] = {{"T1", 0, "FREE"}, {"T2", 400, "400"}, {"T3", 1200, "1200"}};
inline constexpr int kLevelButtons = 8;

inline const platform::LinkSettings kTestLinks{
    "https://store.test/convoy", "https://store.test/dev/convoy-studio", "https://convoy.test/privacy"};

struct FlowOptions {
    int levels = 8;                     ///< gameplay scene: level roots and per-level lists
    bool driveCamStartsActive = false;  ///< gameplay scene: the driving camera's saved state
    bool linkSettings = true;           ///< whether the world has link settings at all
};

class FlowWorld {
public:
    struct Load {
        int index;
        std::uint64_t frame;  ///< the frame in which it took effect
    };

    explicit FlowWorld(FlowOptions options = {}) : options_(options) {
        engine::World& w = world();
        w.services().provide<platform::PreferenceStore>(store);
        if (options.linkSettings) w.services().provide<platform::LinkSettings>(links);
        w.scenes().setBuildList({{"startup", ""}, {"menu", ""}, {"gameplay", ""}});
        w.scenes().setBuilder([this](engine::World& world, const engine::SceneInfo& info) {
            std::vector<std::unique_ptr<engine::Object>> roots;
            if (info.name == "menu") buildMenu(world, roots);
            if (info.name == "gameplay") buildGameplay(world, roots);
            return roots;
        });
        w.scenes().onLoaded([this](int index) { loads.push_back({index, world().time().frameCount()}); });
    }

    engine::World& world() { return game.world; }
    void frames(int n) { game.frames(n); }

    /// Loads the gameplay scene at once, as if level `level` had been chosen.
    void openGameplay(std::int32_t level) {
        game.runState.LEVELSELECCION_NO = level;
        if (!world().scenes().loadNow(2)) throw std::runtime_error("the gameplay fixture did not load");
    }
    void openMenu() {
        if (!world().scenes().loadNow(1)) throw std::runtime_error("the menu fixture did not load");
    }

    engine::Object& at(std::string_view path) {
        engine::Object* o = world().find(path);
        if (!o) throw std::runtime_error("the fixture has no object " + std::string(path));
        return *o;
    }
    bool active(std::string_view path) { return at(path).activeSelf(); }
    template <class T>
    T& get(std::string_view path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("the fixture object " + std::string(path) + " lacks the component");
        return *c;
    }
    /// Presses the button at `path`; true when the press reached its commands.
    bool press(std::string_view path) { return get<engine::Button>(path).press(); }
    bool pressable(std::string_view path) { return get<engine::Button>(path).pressable(); }

    game::GameManager& gameManager() { return get<game::GameManager>("/GameManager"); }
    game::MenuManager& menu() { return get<game::MenuManager>("/MenuManager"); }
    int clicks() { return get<engine::AudioSource>("/Click").playCount(); }

    std::vector<ads::AdOp> adCallsSince(std::size_t mark) const { return game.adCalls.since(mark); }
    std::size_t adMark() const { return game.adCalls.size(); }

    /// Every object's own active flag, every button's pressable flag and every
    /// label's text: what a command that "does nothing" must leave alone.
    std::map<std::string, std::string> screenState() {
        std::map<std::string, std::string> state;
        world().forEachObject([&](engine::Object& o) {
            std::string s = o.activeSelf() ? "on" : "off";
            if (auto* b = o.getComponent<engine::Button>()) s += b->pressable() ? " pressable" : " locked";
            if (auto* t = o.getComponent<engine::TextLabel>()) s += " text=" + t->getText();
            state[o.path()] = s;
        });
        return state;
    }

    // Declared before the world so that they outlive it.
    RecordingPreferenceStore store;
    platform::LinkSettings links = kTestLinks;
    GameWorld game;
    std::vector<Load> loads;

private:
    static engine::Object& root(engine::World& w, std::vector<std::unique_ptr<engine::Object>>& roots,
                                std::string name, bool active = true) {
        roots.push_back(std::make_unique<engine::Object>(w, std::move(name)));
        roots.back()->setActive(active);
        return *roots.back();
    }
    static engine::Object& child(engine::Object& parent, std::string name, bool active = true) {
        engine::Object& c = parent.createChild(std::move(name));
        c.setActive(active);
        return c;
    }
    template <class Arg>
    static engine::Button& button(engine::Object& parent, std::string name, engine::Component& target,
                                  std::string operation, Arg argument) {
        auto& b = child(parent, std::move(name)).addComponent<engine::Button>();
        b.onClick.push_back(
            {engine::Ref<engine::Component>(&target), std::move(operation), std::move(argument)});
        return b;
    }

    void buildGameplay(engine::World& w, std::vector<std::unique_ptr<engine::Object>>& roots) const {
        auto& gm = root(w, roots, "GameManager").addComponent<game::GameManager>();
        gm.ENVIROMENT = &root(w, roots, "Environment", false);
        for (int i = 0; i < options_.levels; ++i)
            gm.LEVELS.push_back(&root(w, roots, "Level" + std::to_string(i), false));
        auto& instructions = root(w, roots, "Instructions");
        auto& skips = root(w, roots, "SkipButtons");
        for (int i = 0; i < options_.levels; ++i) {
            gm.LEVEL_INSTRUCTION.push_back(&child(instructions, "Instruction" + std::to_string(i), false));
            gm.SKIPP_BTN.push_back(&child(skips, "Skip" + std::to_string(i)));
        }
        gm.WIN_Panel = &root(w, roots, "WinPanel", false);
        gm.FAILED_Panel = &root(w, roots, "FailedPanel", false);
        gm.PAUSE_Panal = &root(w, roots, "PausePanel", false);
        gm.skipbtn = &root(w, roots, "SkipBtn");
        auto& cam = root(w, roots, "DriveCam", options_.driveCamStartsActive);
        cam.addComponent<engine::Camera>();
        gm.drivecam = &cam;
        gm.click = &root(w, roots, "Click").addComponent<engine::AudioSource>();
        auto& trucks = root(w, roots, "Trucks");
        for (int i = 0; i < 3; ++i) gm.ARMYTRUCKS.push_back(&child(trucks, "Truck" + std::to_string(i)));
        auto& canvas = root(w, roots, "Canvas");
        for (const char* word : {"MAINMENU", "RESTARTGAME", "NEXTLEVEL", "PAUSEGAME", "RESUMEGAME", "SKIP"}) {
            button(canvas, word, gm, "GamePlayFunc", std::string(word));
        }
        button(canvas, "SkipLevel", gm, "SKIP", std::monostate{});
    }

    void buildMenu(engine::World& w, std::vector<std::unique_ptr<engine::Object>>& roots) const {
        auto& mm = root(w, roots, "MenuManager").addComponent<game::MenuManager>();
        mm.maincamera = &root(w, roots, "MainCamera");
        mm.maincamera->addComponent<engine::Camera>();
        mm.camerafortruckselection = &root(w, roots, "TruckCamera", false);
        mm.GARAGE = &root(w, roots, "Garage", false);
        for (const GarageTruck& t : kFixtureTrucks) {
            mm.ARMY_TRUCKS.push_back(&child(*mm.GARAGE, t.name, false));
            mm.CARPRICE.emplace_back(t.priceText);
            mm.CARPRICENO.push_back(t.price);
        }
        auto& canvas = root(w, roots, "Canvas");

        auto& menuPanel = child(canvas, "MenuPanel");
        mm.MENU_Panel = &menuPanel;
        // The garage opens on the saved truck: the start button runs both.
        button(menuPanel, "Start", mm, "MENUBUTTIONS_FUCTIONS", std::string("START"))
            .onClick.push_back({engine::Ref<engine::Component>(&mm), "CarSelection", std::monostate{}});
        button(menuPanel, "Rate", mm, "MENUBUTTIONS_FUCTIONS", std::string("RATING"));
        button(menuPanel, "Privacy", mm, "MENUBUTTIONS_FUCTIONS", std::string("PRIVACY"));
        button(menuPanel, "MoreGames", mm, "MENUBUTTIONS_FUCTIONS", std::string("MOREGAMES"));
        button(menuPanel, "Exit", mm, "MENUBUTTIONS_FUCTIONS", std::string("EXITGAME"));

        auto& garagePanel = child(canvas, "GaragePanel", false);
        mm.CARSELECTION_panel = &garagePanel;
        button(garagePanel, "Left", mm, "LIFTANDRIGHTBUTTONS", std::string("LIFTBUTTON"));
        button(garagePanel, "Right", mm, "LIFTANDRIGHTBUTTONS", std::string("RIGHTBUTTON"));
        // Saved in the scene as the opposite of a fresh garage, so that opening
        // the garage has to set them.
        auto& select = button(garagePanel, "Select", mm, "Selection1", std::string("SELECTIONBUTTON"));
        select.setPressable(false);
        mm.TRUCK_SELECT = &select;
        mm.TRUCK_BUY = &button(garagePanel, "Buy", mm, "Selection1", std::string("BUYCARS"));
        auto& priceLabel = child(garagePanel, "Price").addComponent<engine::TextLabel>();
        priceLabel.setText("-");
        mm.price = &priceLabel;
        mm.carseltext = &child(garagePanel, "LockedText");
        mm.Cash = &child(garagePanel, "Cash").addComponent<engine::TextLabel>();

        auto& levelPanel = child(canvas, "LevelPanel", false);
        mm.LEVELSELECTION_Panel = &levelPanel;
        for (std::int32_t i = 0; i < kLevelButtons; ++i) {
            auto& b = button(levelPanel, std::to_string(i), mm, "LEVELSFUNCTION", i);
            b.object().addComponent<game::LevelUnlock1>();
        }
        button(levelPanel, "Back", mm, "MENUBUTTIONS_FUCTIONS", std::string("Back"));

        mm.ADVERTAISMENT_Panel = &child(canvas, "AdPanel", false);
        mm.LOADING_Panel = &child(canvas, "LoadingPanel", false);
        auto& exitPanel = child(canvas, "ExitPanel", false);
        mm.EXIT_Panel = &exitPanel;
        button(exitPanel, "Yes", mm, "MENUBUTTIONS_FUCTIONS", std::string("YES"));
        button(exitPanel, "No", mm, "MENUBUTTIONS_FUCTIONS", std::string("NO"));

        mm.click = &root(w, roots, "Click").addComponent<engine::AudioSource>();
    }

    FlowOptions options_;
};

}  // namespace convoy::testing
