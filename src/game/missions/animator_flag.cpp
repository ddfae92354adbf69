#include "game/missions/animator_flag.hpp"

#include "engine/animator.hpp"

namespace convoy::game {

void setAnimatorFlag(const ObjectSlot& target, std::string_view flag, bool value) {
    auto* animator = target.get().getComponent<engine::Animator>();
    if (!animator) engine::throwRefFault(target.site(), "refers to an object without an Animator");
    animator->setBool(flag, value);
}

}  // namespace convoy::game
