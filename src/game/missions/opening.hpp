#pragma once
// A level's opening: the cut scene a mission script plays when its level opens,
// with the driving controls hidden. The skip control ends it at once, so each
// opening comes with what its remaining steps would leave (cameras, controls,
// the objects its steps switch); the sequence's last step calls the same.

#include <functional>
#include <string_view>

#include "engine/component.hpp"
#include "engine/sequence.hpp"

namespace convoy::game {

/// Starts `opening` as the sequence `name` of `self` and tells the gameplay
/// controller, when the scene has one, how to end it early.
void playOpening(engine::Component& self, std::string_view name, engine::Sequence opening,
                 std::function<void()> skipTo);

}  // namespace convoy::game
