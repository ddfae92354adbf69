#pragma once
// The menu scene's controller: main menu, garage, level list and the loading
// screen that hands over to the gameplay scene.

#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

class MenuManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MenuManager";

    /// The chosen level index, carried from the menu to the gameplay scene. Lives
    /// for the process, starts at 0 and is never reset.
    static std::int32_t LEVELSELECCION_NO;
    static std::int32_t CuRRENT_Car;                    ///< declared; nothing sets or reads it
    static engine::Ref<MenuManager> _INTACEMENU;        ///< declared; nothing sets or reads it
};

}  // namespace convoy::game
