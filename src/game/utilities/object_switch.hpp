#pragma once
// Switches one object on or off when its own object first comes into play: a
// level root carries one to change what the shared screens offer in that level
// (the last level's win panel offers no next level).

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

class ObjectSwitch : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ObjectSwitch";

    void start() override { target->setActive(active); }

    engine::Ref<engine::Object> target;
    bool active = false;  ///< what the target is switched to
};

}  // namespace convoy::game
