#pragma once
// The game's own scene files, run as the game runs them: the shipped build
// list, scenes loaded from their files, the simulated ad network and consent
// SDK, and the services of a test world. Helpers act as a player would (press
// a button by its command word or its name) and look as a tester would (what
// is on, what the screen shows).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene_build_list.hpp"
#include "engine/ui.hpp"
#include "game/flow/menu_manager.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/link_settings.hpp"
#include "platform/mobile_ads_sdk.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {

inline std::filesystem::path shippedScenes() {
    return std::filesystem::path(CONVOY_SOURCE_DIR) / "assets" / "scenes";
}

/// Ahead of GameWorld, so the sims outlive the world and the ad objects it holds.
struct ShippedSims {
    sim::SimulatedAdNetwork adnet;
    sim::SimulatedConsent consent;
    platform::LinkSettings links{"https://store.test/convoy", "https://store.test/dev",
                                 "https://convoy.test/privacy"};
};

class ShippedGame : public ShippedSims, public GameWorld {
public:
    ShippedGame() {
        world.services().provide<platform::MobileAdsSdk>(adnet);
        world.services().provide<platform::ConsentSdk>(consent);
        world.services().provide<platform::LinkSettings>(links);
        adnet.connect(world.mainThread());
        consent.connect(world.mainThread());
        world.scenes().setBuildList(engine::loadBuildList(shippedScenes() / "build.json"));
        world.scenes().setBuilder(engine::makeFileSceneBuilder());
    }

    void frames(int n, double step = kFrame) {
        for (int i = 0; i < n; ++i) {
            adnet.advance(step);
            consent.advance(step);
            world.tick(step);
        }
    }
    void run(double seconds, double step = kFrame) {
        frames(static_cast<int>(std::llround(seconds / step)), step);
    }

    /// Launches as the engine does and runs until the start-up scene has handed off.
    void boot() {
        if (!world.scenes().loadNow(0)) throw std::runtime_error("the start-up scene did not load");
        for (int i = 0; i < 60 * 60 && world.scenes().activeIndex() == 0; ++i) frames(1);
        if (world.scenes().activeIndex() == 0)
            throw std::runtime_error("the start-up scene never handed off");
        frames(1);
    }
    /// The menu scene, loaded directly as a developer would.
    void openMenu() {
        if (!world.scenes().loadNow(1)) throw std::runtime_error("the menu scene did not load");
        frames(1);
    }
    /// The gameplay scene with `level` chosen, after its first frame.
    void openLevel(int level) {
        runState.LEVELSELECCION_NO = level;
        if (!world.scenes().loadNow(2)) throw std::runtime_error("the gameplay scene did not load");
        frames(1);
    }

    engine::Object& at(std::string_view path) const {
        engine::Object* o = world.find(path);
        if (!o) throw std::runtime_error("the loaded scenes have no object " + std::string(path));
        return *o;
    }
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }
    template <class T>
    T& component(std::string_view path) const {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }

    /// Active, pressable buttons whose command word or object name is `word`.
    std::vector<engine::Button*> buttons(std::string_view word) const {
        std::vector<engine::Button*> found;
        world.forEachActiveObject([&](engine::Object& o) {
            auto* b = o.getComponent<engine::Button>();
            if (!b || !b->pressable()) return;
            bool matches = o.name() == word;
            for (const auto& c : b->onClick) {
                if (const auto* s = std::get_if<std::string>(&c.argument); s && *s == word) matches = true;
            }
            if (matches) found.push_back(b);
        });
        return found;
    }
    /// Presses the one button a player sees for `word`, then lets a frame pass.
    [[nodiscard]] bool press(std::string_view word) {
        const auto found = buttons(word);
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " pressable buttons on screen for \"" << word << "\"";
            return false;
        }
        found.front()->press();
        frames(1);
        return true;
    }

    /// The object of the camera the screen shows now, or "" when none is on.
    std::string view() {
        engine::Camera* cam = engine::viewCamera(world);
        return cam ? cam->object().path() : std::string();
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) {
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        }
        return out;
    }
};

}  // namespace convoy::testing
