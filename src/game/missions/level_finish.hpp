#pragma once
// Finishing a level. Every finish applies the level completion rule, which
// raises the unlocked-level count only when the level just played is the newest
// unlocked one; applying it again in the same play changes nothing, so scripts
// that apply it at the marker and again through Win() raise the count once.
// Then a script either hands over to the gameplay controller's Win() (win
// panel, audio pause, "Win", the win ads) or shows the win panel alone.

#include "engine/sequence.hpp"
#include "game/missions/object_slot.hpp"

namespace convoy::game {

/// The level completion rule on the level chosen in the menu.
void applyCompletionRule(const engine::Component& script);
/// Calls Win() on the gameplay controller.
void finishThroughWin(const engine::Component& script);
/// Applies the rule, then activates the controller's WIN_Panel, with none of Win()'s other effects.
void finishWithWinPanel(const engine::Component& script);

/// The first level's completion: shows the completion camera, and Win() follows
/// 7.2 s later. It applies no rule of its own (Win() does); `script` must outlive it.
engine::Sequence completionShot(ObjectSlot camera, const engine::Component& script);
inline constexpr double kCompletionShotSeconds = 7.2;

}  // namespace convoy::game
