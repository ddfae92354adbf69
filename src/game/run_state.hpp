#pragma once
// What the game keeps for the whole run, across scene loads: the chosen level,
// the gameplay controller that counts, the ads' instance and initialisation.
// The design declares these as statics of the scripts; here they are the
// members of one object that the game session owns and provides as a service,
// under the names the design gives them, so each world (a game, a test) has
// its own and nothing has to put them back between runs.

#include <cstdint>

#include "ads/ads_run_state.hpp"
#include "engine/ref.hpp"

namespace convoy::engine {
class Services;
class World;
}  // namespace convoy::engine

namespace convoy::game {

class GameManager;
class MenuManager;

struct RunState : ads::AdsRunState {
    /// The gameplay controller that counts: taken by a new controller whenever it holds no live one.
    engine::Ref<GameManager> _INSTANCE;
    engine::Ref<MenuManager> _INTACEMENU;  ///< declared; nothing sets or reads it
    /// The chosen level index, carried from the menu to the gameplay scene; starts at 0.
    std::int32_t LEVELSELECCION_NO = 0;
    std::int32_t CuRRENT_Car = 0;  ///< declared; nothing sets or reads it
};

/// Makes `state` the run state of a world, for the game and for the ads.
void provideRunState(engine::Services& services, RunState& state);
/// The world's run state; throws when the world was given none.
RunState& runState(engine::World& world);

}  // namespace convoy::game
