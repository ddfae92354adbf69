#pragma once
// Where a banner sits on the screen, in the design pixels the game's UI is laid
// out in (engine/ui.hpp). The window draws banners from this and the scenario
// runner's ad-overlap check measures them with it, so what the check passes is
// what the player sees.

#include "engine/ui.hpp"
#include "platform/mobile_ads_sdk.hpp"

namespace convoy::platform {

/// The design area stands for the device screen at this many design pixels a dp.
inline constexpr float kDesignPixelsPerDp = 1.5f;

using engine::DesignRect;

/// A banner of `widthDp` x `heightDp` hugging the edge or corner `position`
/// names; width 0 stands for the full width of the screen.
DesignRect bannerDesignRect(int widthDp, int heightDp, AdPosition position);

}  // namespace convoy::platform
