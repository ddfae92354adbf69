#pragma once
// Which driving controls the control mode puts on screen: in steering-wheel
// mode the left and right driving buttons are off and the wheel is on; with
// the pedals it is the other way round; tilt mode shows neither (the phone
// steers) and keeps the pedals. The window lays the UI out by it and
// the scenario runner's ad-overlap check measures what the window would show.

#include "driving/driving_input.hpp"

namespace convoy::engine {
class Object;
}

namespace convoy::driving {

/// False when `mode` takes this object's driving control off the screen.
bool shownInMode(const engine::Object& object, MobileControlMode mode);

}  // namespace convoy::driving
