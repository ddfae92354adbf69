#pragma once
// The buzzes of play: a short one when the player's truck hits something
// solid, another when a checkpoint pays, a longer one on a win. It watches
// what the game already does (the truck body's record of its last hit, the
// gameplay controller's checkpoint counter, its win panel) and asks the
// device for the buzz, while the player's setting allows.

#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "game/flow/player_truck.hpp"

namespace convoy::engine {
class Object;
}

namespace convoy::game {

class HapticCues : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "HapticCues";

    void start() override;
    void update() override;

    // Scene fields.
    float minHitSpeed = 1.5f;  ///< m/s; a softer touch (a kerb, a scrape) buzzes nothing

private:
    PlayerTruckFinder truck_;
    const engine::Object* counted_ = nullptr;  ///< whose hits hits_ counts; compared, never used
    std::uint64_t hits_ = 0;
    std::int32_t checkpoints_ = 0;
    bool won_ = false;
    bool started_ = false;
};

}  // namespace convoy::game
