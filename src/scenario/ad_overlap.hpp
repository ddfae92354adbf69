#pragma once
// The ad-overlap check of `convoy-scenario --ad-overlap`: after a step of a
// scenario, every banner on screen (at the size and place the window draws it)
// must leave the game's pressable controls and its text labels clear. An ad
// over a button takes the player's press (and invites accidental clicks); an
// ad over a title hides what the screen is.
//
// What counts as seen: an active UI element that the window would lay out
// (driving controls follow the control mode), that is not wholly under a later
// element that takes the pointer (a dimmer or a panel over it hides it), being
// a pressable button, a driving control, or a label with text. Full-screen ads
// and the consent form cover everything by nature and are left out.

#include <set>
#include <string>
#include <vector>

#include "engine/ui.hpp"
#include "platform/mobile_ads_sdk.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::scenario {

struct ShownBanner {
    platform::AdSize size;
    platform::AdPosition position;
};

struct SeenElement {
    std::string path;  ///< the object's scene path
    std::string what;  ///< "button \"OK\"", "label \"GARAGE\"", ...
    engine::DesignRect bounds;
};

/// The UI elements of `world` a player sees or presses now, in draw order.
std::vector<SeenElement> seenElements(engine::World& world);

/// One line per banner and element that overlap.
std::vector<std::string> adOverlaps(const std::vector<ShownBanner>& banners,
                                    const std::vector<SeenElement>& elements);

/// Reports each overlap once, at the first step it is seen at.
class AdOverlapCheck {
public:
    std::vector<std::string> check(engine::World& world, const std::vector<ShownBanner>& banners);

private:
    std::set<std::string> reported_;
};

}  // namespace convoy::scenario
