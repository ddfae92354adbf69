/*
 * Switches the five slots through one shared loop, so hiding and showing cover the same parts in
 * the same order.
 */
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

void DrivingControls::hide() const {
    setActive(false);
}

void DrivingControls::show() const {
    setActive(true);
}

void DrivingControls::setActive(bool active) const {
    for (const ObjectSlot& part : parts_) part->setActive(active);
}

}  // namespace convoy::game
