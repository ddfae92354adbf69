#pragma once
// The menu scene's screens beyond the design's own: the figures of the truck on
// show in the garage, the word when BUY is pressed without the cash for it, and
// the loading screen's progress. Display only: the garage's and the loading
// screen's rules stay with the menu controller.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "game/flow/menu_manager.hpp"

namespace convoy::game {

/// The truck on show: its name and its handling as bars, one entry per garage truck in the menu's
/// order. The figures are written from the truck table the trucks drive by, each 0 to 1.
class GarageFigures : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GarageFigures";

    void start() override { show(); }
    void update() override { show(); }

    // Scene fields.
    engine::Ref<MenuManager> menu;
    std::vector<std::string> names;
    std::vector<float> topSpeed;
    std::vector<float> acceleration;
    std::vector<float> grip;
    engine::Ref<engine::TextLabel> nameText;
    engine::Ref<engine::Meter> topSpeedBar;
    engine::Ref<engine::Meter> accelerationBar;
    engine::Ref<engine::Meter> gripBar;

private:
    void show();
};

/// Runs after the garage's BUY: when the truck on show is still for sale and the cash is short,
/// says by how much, with a sound, for a few seconds.
class GarageBuyNotice : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GarageBuyNotice";
    static constexpr double kShowSeconds = 2.5;

    void update() override;
    void BUYPRESSED();

    // Scene fields.
    engine::Ref<MenuManager> menu;
    engine::Ref<engine::TextLabel> label;
    engine::Ref<engine::Object> plate;  ///< shown under the notice while it is up
    engine::Ref<engine::AudioSource> refused;

private:
    double left_ = 0.0;
};

/// The loading screen's bar and percentage: how far the build of the gameplay scene has come. A window
/// builds it in steps between frames and draws the screen after each (engine::SceneManager::buildStep);
/// elsewhere it loads in one go, and the bar stays empty until the scene is there.
class LoadingProgress : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LoadingProgress";

    void start() override;
    void update() override;
    void onDestroy() override;

    // Scene fields.
    engine::Ref<engine::Meter> bar;
    engine::Ref<engine::TextLabel> label;

private:
    void show(float share);
    float shown_ = -1.0f;
};

}  // namespace convoy::game
