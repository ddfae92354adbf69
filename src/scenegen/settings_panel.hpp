#pragma once
// The settings screen, the same in the menu and in the gameplay scene: a
// full-screen panel under the scene's canvas, and the object carrying its
// SettingsMenu (with the ConsentManager its privacy choices open).

#include <string_view>

#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

inline constexpr const char* kSettingsPanelPath = "/Canvas/SettingsPanel";
inline constexpr const char* kSettingsMenuPath = "/SettingsMenu";

/// The panel, to go last under the canvas (drawn over everything else); starts hidden.
Node settingsPanel();
/// The SettingsMenu object; `backPanel` is hidden while the screen is open, and so is the
/// bottom-right rectangle banner when `rectangleWithBackPanel` (the pause panel shows one).
Node settingsMenu(std::string_view backPanel, std::string_view clickPath,
                  bool rectangleWithBackPanel = false);
/// A command that opens the screen, for a button elsewhere.
Json openSettingsCommand();

}  // namespace convoy::scenegen
