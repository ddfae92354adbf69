#include "game/flow/haptic_cues.hpp"

#include "driving/vehicle_controller.hpp"
#include "engine/physics_body.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"
#include "platform/device_services.hpp"
#include "platform/settings.hpp"

namespace convoy::game {

void HapticCues::start() {
    // What happened before this scene counts for nothing.
    started_ = false;
}

void HapticCues::update() {
    const GameManager* controller = runState(world())._INSTANCE.tryGet();
    const engine::Object* winPanel = controller ? controller->WIN_Panel.tryGet() : nullptr;
    const bool won = winPanel && winPanel->activeInHierarchy();
    const std::int32_t checkpoints = controller ? controller->score : 0;
    engine::Object* truck = truck_.find(world());
    const engine::PhysicsBody* body = truck ? truck->getComponent<engine::PhysicsBody>() : nullptr;
    // A truck swapped in the garage's place (another body) starts its own count.
    const std::uint64_t hits = body ? body->lastImpact().count : 0;

    const bool sameTruck = truck == counted_;
    const bool hit = started_ && sameTruck && hits > hits_ && body->lastImpact().speed >= minHitSpeed;
    const bool paid = started_ && checkpoints > checkpoints_;
    const bool wonNow = started_ && won && !won_;
    hits_ = hits;
    counted_ = truck;
    checkpoints_ = checkpoints;
    won_ = won;
    started_ = true;

    const auto* settings = world().services().find<platform::Settings>();
    auto* device = world().services().find<platform::DeviceServices>();
    if (!device || (settings && !settings->vibration())) return;
    // One buzz a frame, the most telling one: a win outlasts the hit that may have come with it.
    if (wonNow) {
        device->buzz(platform::Buzz::Win);
    } else if (paid) {
        device->buzz(platform::Buzz::Checkpoint);
    } else if (hit) {
        device->buzz(platform::Buzz::Hit);
    }
}

}  // namespace convoy::game
