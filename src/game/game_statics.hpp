#pragma once

namespace convoy::game {

/// Puts every static the game declares back to its start-of-process value:
/// the singletons, the cross-scene level index and the ads' initialisation
/// state. Tests and the scenario runner call it between runs.
void resetGameStatics();

}  // namespace convoy::game
