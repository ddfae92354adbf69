/*
 * Sets boolean flags on the Animator of a scene object and, for barrier rods, plays the motor's
 * clip as well. openRod and closeRod differ only in the value they hand to swingRod.
 */
#include "game/missions/animator_flag.hpp"

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::game {

void setAnimatorFlag(const ObjectSlot& target, std::string_view flag, bool value) {
    auto* animator = target.get().getComponent<engine::Animator>();
    if (!animator) engine::throwRefFault(target.site(), "refers to an object without an Animator");
    animator->setBool(flag, value);
}

namespace {
// The clip of a barrier rod's motor; the sound is the frontend's, no scene names it.
constexpr std::string_view kRodClip = "rod";
constexpr float kRodVolume = 0.7f;

// The flag goes first, so a rod without an Animator faults before its sound is played. The clip
// plays on each call, even if the flag already had that value.
void swingRod(const ObjectSlot& rod, std::string_view rodFlag, bool open) {
    setAnimatorFlag(rod, rodFlag, open);
    rod.get().world().audio().backend().play(kRodClip, kRodVolume);
}
}  // namespace

void openRod(const ObjectSlot& rod, std::string_view rodFlag) {
    swingRod(rod, rodFlag, true);
}

void closeRod(const ObjectSlot& rod, std::string_view rodFlag) {
    swingRod(rod, rodFlag, false);
}

}  // namespace convoy::game
