#pragma once
// The driving controls: the vehicle controller's driving camera and the four
// on-screen buttons (gas, brake, steer left, steer right). Cut scenes hide them
// and give them back. Scripts name the fields differently (the prison transfer
// calls them drivecm, gass, brkk), so this is a view over five of a script's
// fields, built on demand; it reads the fields at each use.

#include <array>

#include "game/missions/object_slot.hpp"

namespace convoy::game {

class DrivingControls {
public:
    DrivingControls(ObjectSlot camera, ObjectSlot gas, ObjectSlot brake, ObjectSlot left, ObjectSlot right)
        : parts_{camera, gas, brake, left, right} {}

    /// Deactivates camera, gas, brake, left, right, in that order; an unwired one
    /// stops the rest (a scene fault).
    void hide() const;
    /// Activates them in the same order.
    void show() const;

private:
    void setActive(bool active) const;
    std::array<ObjectSlot, 5> parts_;
};

}  // namespace convoy::game
