#include "game/flow/menu_manager.hpp"

namespace convoy::game {

std::int32_t MenuManager::LEVELSELECCION_NO = 0;
std::int32_t MenuManager::CuRRENT_Car = 0;
engine::Ref<MenuManager> MenuManager::_INTACEMENU;

}  // namespace convoy::game
