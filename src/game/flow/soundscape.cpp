#include "game/flow/soundscape.hpp"

#include <algorithm>
#include <cmath>

#include "driving/play_state.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/audio.hpp"
#include "engine/world.hpp"

namespace convoy::game {

float EngineSound::levelFor(float speed, float throttle) {
    const float pace = std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.0f);
    // Idles quietly, grows with the load and a little with the pace.
    return 0.3f + 0.45f * std::clamp(throttle, 0.0f, 1.0f) + 0.25f * pace;
}

// Reversing sounds like driving forward, as only the size of the speed counts. At 10 m/s and full
// throttle the pace is 0.5, giving 1 + 0.7 + 0.25 = 1.95; the range is 1.0 to 2.65.
float EngineSound::pitchFor(float speed, float throttle) {
    const float pace = std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.0f);
    return 1.0f + 1.4f * pace + 0.25f * std::clamp(throttle, 0.0f, 1.0f);
}

void EngineSound::update() {
    engine::Object* truck = truck_.find(world());
    auto& backend = world().audio().backend();
    if (!truck) {
        backend.setLoop("engine", 0.0f, 1.0f);
        backend.setLoop("brake", 0.0f, 1.0f);
        return;
    }
    const auto* vehicle = truck->getComponent<driving::VehicleController>();
    const float speed = vehicle->forwardSpeed();
    const float throttle = vehicle->appliedInputs().throttle;
    backend.setLoop("engine", levelFor(speed, throttle), pitchFor(speed, throttle));
    backend.setLoop("brake", brakeFor(speed, vehicle->appliedInputs().brake), 1.0f);
}

float EngineSound::brakeFor(float speed, float brake) {
    // Only a moving truck's brakes hiss; harder with the pedal and the pace.
    const float pace = std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.0f);
    // Below 0.5 m/s the hiss is cut even with the pedal down. Full brake at 10 m/s gives 0.4 + 0.3
    // = 0.7.
    return std::abs(speed) < 0.5f ? 0.0f : std::clamp(brake, 0.0f, 1.0f) * (0.4f + 0.6f * pace);
}

void EngineSound::onDestroy() {
    world().audio().backend().setLoop("engine", 0.0f, 1.0f);
    world().audio().backend().setLoop("brake", 0.0f, 1.0f);
}

void AmbientLoop::update() {
    const engine::Object* from = source.tryGet();
    const bool on = from && from->activeInHierarchy();
    // Only a source that stays off is skipped: switching off is sent once, while an active source
    // sends its level on each update.
    if (on == sounding_ && !on) return;
    world().audio().backend().setLoop(loop, on ? level : 0.0f, 1.0f);
    sounding_ = on;
}

void AmbientLoop::onDestroy() {
    world().audio().backend().setLoop(loop, 0.0f, 1.0f);
}

void MenuMusic::start() {
    world().audio().backend().setLoop("music", level, 1.0f);
}

void MenuMusic::onDestroy() {
    world().audio().backend().setLoop("music", 0.0f, 1.0f);
}

}  // namespace convoy::game
