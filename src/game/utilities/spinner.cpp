/*
 * Scales the turn by frame time: 90 degrees per second over 0.02 s gives 1.8 degrees.
 */
#include "game/utilities/spinner.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::game {

void rot::update() {
    const auto deltaTime = static_cast<float>(world().time().deltaTime());
    object().transform().rotateLocalEuler(RotateAmount * deltaTime);
}

}  // namespace convoy::game
