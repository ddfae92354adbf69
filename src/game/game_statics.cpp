/*
 * Clears the singleton references and zeroes the menu's level and car choices, so a later run in
 * the same process does not inherit them.
 */
#include "game/game_statics.hpp"

#include "ads/ads_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/menu_manager.hpp"

namespace convoy::game {

void resetGameStatics() {
    GameManager::_INSTANCE.reset();
    MenuManager::LEVELSELECCION_NO = 0;
    MenuManager::CuRRENT_Car = 0;
    MenuManager::_INTACEMENU.reset();
    ads::AdsManager::instance.reset();
    ads::AdsManager::_isInitialized.reset();
}

}  // namespace convoy::game
