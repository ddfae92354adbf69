#include "game/utilities/countdown_display.hpp"

#include <cmath>

#include <fmt/format.h>

#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"

namespace convoy::game {

void timd::update() {
    // The remaining time is a 32-bit value and is counted down in 32 bits: whether a
    // limit lands exactly on 0 (no expiry) or just below it depends on that.
    const auto deltaTime = static_cast<float>(world().time().deltaTime());
    const float t = timevalue > 0.0f ? timevalue - deltaTime : 0.0f;
    // Only the frame that takes the value below 0 stores a negative one; the next
    // frame sees it not above 0 and stores 0, so expiry happens once.
    timevalue = t;
    displaytime(t);
}

void timd::displaytime(float timedisplay) {
    if (timedisplay < 0.0f) {
        runState(world())._INSTANCE->FAILED();
        timedisplay = 0.0f;
    }
    // Whole values floored, never rounded: 59.99 s is still 00:59. The division is
    // done in double: for very long times a float quotient can round up to the next
    // whole minute while the remainder still reads 59 seconds.
    const double minutes = std::floor(static_cast<double>(timedisplay) / 60.0);
    const double seconds = std::floor(std::fmod(static_cast<double>(timedisplay), 60.0));
    timertext->setText(fmt::format("{:02.0f}:{:02.0f}", minutes, seconds));
}

}  // namespace convoy::game
