#include "game/flow/hud.hpp"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "driving/play_state.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/audio.hpp"
#include "engine/collider.hpp"
#include "engine/messages.hpp"
#include "engine/physics_world.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {
engine::Message cashMessage(std::int32_t cash) {
    return engine::Message(engine::messages::kCash, {engine::Message::number(cash)});
}
}  // namespace

std::string CashDisplay::textFor(std::int32_t cash) {
    return cashMessage(cash).english();
}

void CashDisplay::show() {
    auto* prefs = world().services().find<platform::PreferenceStore>();
    engine::TextLabel* target = label.tryGet();
    if (!prefs || !target) return;
    // Read every frame from the store, so a purchase or a checkpoint shows at once.
    const std::int32_t cash = prefs->getInt(kCashKey);
    if (target == shownOn_ && cash == shownCash_) return;
    target->setMessage(cashMessage(cash));
    shownOn_ = target;
    shownCash_ = cash;
}

namespace {

// A missing store counts as 0 cash here, whereas CashDisplay::show leaves its label alone.
std::int32_t savedCash(engine::World& world) {
    auto* prefs = world.services().find<platform::PreferenceStore>();
    return prefs ? prefs->getInt(kCashKey) : 0;
}

void write(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (engine::TextLabel* l = label.tryGet(); l && l->getText() != text) l->setText(std::move(text));
}

}  // namespace

void PlayHud::start() {
    // startCash_ then stays fixed for the total earned, while lastCash_ follows the balance frame
    // by frame.
    startCash_ = lastCash_ = savedCash(world());
    write(gainText, "");
}

std::string_view PlayHud::arrowFor(float dx, float dz) {
    static constexpr std::string_view kArrows[8] = {"\u2191", "\u2197", "\u2192", "\u2198",
                                                    "\u2193", "\u2199", "\u2190", "\u2196"};
    // Clockwise from north, in eighths of a turn.
    const double turn = std::atan2(static_cast<double>(dx), static_cast<double>(dz)) / (2.0 * M_PI);
    // Rounds to the nearest arrow: 20 degrees stays at up, 30 goes to up-right.
    const long eighth = std::lround(turn * 8.0);
    // Angles to the left are negative. For dx -1 and dz 0 the eighth is -2, which wraps to 6, the
    // left arrow; a plain remainder would index before the array.
    return kArrows[static_cast<std::size_t>(((eighth % 8) + 8) % 8)];
}

engine::Object* PlayHud::nearestMarker(const glm::vec3& from) {
    engine::Object* best = nullptr;
    float bestDistance = 0.0f;
    for (engine::Collider* collider : colliders_.of(world())) {
        // A marker is a see-through trigger on the truck's marker layer (its object's first collider).
        if (!collider->isTrigger() || collider->layer != markerLayer) continue;
        engine::Object& o = collider->object();
        if (engine::goingAway(o) || o.getComponent<engine::Collider>() != collider) continue;
        const auto* shape = o.getComponent<engine::Shape>();
        if (!shape || shape->colour.a >= 1.0f) continue;
        const glm::vec3 at = o.transform().position();
        const float d = std::hypot(at.x - from.x, at.z - from.z);
        if (!best || d < bestDistance) {
            best = &o;
            bestDistance = d;
        }
    }
    return best;
}

void PlayHud::update() {
    const std::int32_t cash = savedCash(world());
    if (cash > lastCash_) {
        write(gainText, fmt::format("+{}", cash - lastCash_));
        gainLeft_ = kGainSeconds;
        if (engine::AudioSource* bell = chime.tryGet()) bell->play();
    } else if (gainLeft_ > 0.0) {
        gainLeft_ -= world().time().deltaTime();
        if (gainLeft_ <= 0.0) write(gainText, "");
    }
    lastCash_ = cash;

    const engine::Object* won = winPanel.tryGet();
    const bool wonNow = won && won->activeInHierarchy();
    if (wonNow) {
        if (engine::TextLabel* l = earnedText.tryGet())
            l->setMessage(
                engine::Message(engine::messages::kEarned, {engine::Message::number(cash - startCash_)}));
    }
    // The panels pause the game's sound as they come; a sting sounds through that pause.
    if (wonNow && !wonShown_) world().audio().backend().playSting("win", 1.0f);
    wonShown_ = wonNow;
    const engine::Object* failed = failPanel.tryGet();
    const bool failedNow = failed && failed->activeInHierarchy();
    if (failedNow && !failShown_) world().audio().backend().playSting("failed", 1.0f);
    failShown_ = failedNow;

    // A level's play state names the truck and the objective; a world without one
    // (a test's) is searched for the player's truck and its nearest marker.
    const auto* play = world().services().find<driving::PlayState>();
    const bool published = play && play->live;
    engine::Object* truck = truck_.find(world());
    const auto* vehicle = truck ? truck->getComponent<driving::VehicleController>() : nullptr;
    if (!vehicle) {
        write(speedText, "");
        write(pointerText, "");
        return;
    }
    write(speedText, fmt::format("{:.0f} km/h", std::abs(vehicle->forwardSpeed()) * 3.6f));
    const glm::vec3 at = truck->transform().position();
    std::optional<glm::vec3> target;
    if (published) {
        if (play->objective) target = play->objective->at;
    } else if (const engine::Object* marker = nearestMarker(at)) {
        target = marker->transform().position();
    }
    if (!target) {
        write(pointerText, "");
        return;
    }
    const glm::vec3 to = *target;
    const float dx = to.x - at.x, dz = to.z - at.z;
    // The view chases the truck, so "up" on screen is the truck's heading: the arrow
    // points the way to turn, not the way north lies (heading 0 looks along +z,
    // turning +z toward +x, the truck's right).
    const float yaw = engine::groundYaw(truck->transform().rotation());
    const float ahead = dx * std::sin(yaw) + dz * std::cos(yaw);
    const float right = dx * std::cos(yaw) - dz * std::sin(yaw);
    write(pointerText, fmt::format("{} {:.0f} m", arrowFor(right, ahead), std::hypot(dx, dz)));
}

void GarageShortfall::update() {
    MenuManager* m = menu.tryGet();
    if (!m || m->CarIndex < 0 || static_cast<std::size_t>(m->CarIndex) >= m->CARPRICENO.size()) return;
    engine::TextLabel* l = label.tryGet();
    if (!l) return;
    // The locked card stays up over a truck just bought until the garage shows that truck
    // again; its hint must not go on asking for cash the truck no longer needs.
    if (m->ARMY_TRUCKS.contains(m->CarIndex)) {
        const engine::Object* truck = m->ARMY_TRUCKS[m->CarIndex].tryGet();
        auto* prefs = world().services().find<platform::PreferenceStore>();
        if (truck && prefs && prefs->getInt(truckUnlockKey(truck->name())) == 1) {
            write(label, "");
            return;
        }
    }
    const std::int32_t missing = m->CARPRICENO[static_cast<std::size_t>(m->CarIndex)] - savedCash(world());
    l->setMessage(missing > 0
                      ? engine::Message(engine::messages::kCashNeeded, {engine::Message::number(missing)})
                      : engine::Message(engine::messages::kCanAfford));
}

}  // namespace convoy::game
