/*
 * Builds a small gameplay scene and steps it frame by frame, so a test decides exactly when things
 * happen. The chosen level and truck are stored first, then the controller is wired while inactive
 * and switched on last. A test adds its script under the level root, wires it, and calls
 * beginLevel(), which runs one frame and sets the mark that at() counts from. Trigger events skip
 * the physics step: enter() and exit() call the handlers directly, between frames. The object
 * pointers kept here belong to the current scene and are replaced when it is rebuilt.
 */
#include "missions/mission_rig.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/animator.hpp"
#include "engine/component_registry.hpp"
#include "engine/physics_body.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/flow/saved_progress.hpp"

namespace convoy::testing {

using engine::Object;

MissionRig::MissionRig(Options options) : options_(options) {
    runState.LEVELSELECCION_NO = options_.level;
    prefs.setInt(game::kCarSelectionKey, options_.carsNo);
    buildController();
}

// References to objects and scripts taken before this call belong to the unloaded scene and must
// not be used afterwards. The mark is not moved, so at() keeps counting from the one set earlier.
void MissionRig::restart() {
    world.unloadScene();
    buildController();
}

void MissionRig::buildController() {
    // Without this, pointers into the unloaded scene would stay at the front, and levelRoot() and
    // armyTruck() would return them.
    levels_.clear();
    armyTrucks_.clear();
    Object& host = object("GameManager");
    host.setActive(false);  // wired before its creation step reads the fields
    gm_ = &host.addComponent<game::GameManager>();
    for (std::int32_t i = 0; i < options_.levelCount; ++i) {
        // Inactive, so that scripts placed below a level root wait until the controller opens that
        // level.
        levels_.push_back(&object("Level" + std::to_string(i), nullptr, false));
        gm_->LEVELS.push_back(levels_.back());
        gm_->LEVEL_INSTRUCTION.push_back(&object("Instruction" + std::to_string(i), nullptr, false));
    }
    for (std::int32_t i = 0; i < options_.armyTrucks; ++i) {
        armyTrucks_.push_back(&truck("ArmyTruck" + std::to_string(i)));
        gm_->ARMYTRUCKS.push_back(armyTrucks_.back());
    }
    gm_->ENVIROMENT = &object("Environment", nullptr, false);
    drivecam_ = &object("DriveCam");
    gm_->drivecam = drivecam_;
    winPanel_ = &object("WinPanel", nullptr, false);
    gm_->WIN_Panel = winPanel_;
    failedPanel_ = &object("FailedPanel", nullptr, false);
    gm_->FAILED_Panel = failedPanel_;
    gm_->PAUSE_Panal = &object("PausePanel", nullptr, false);
    gm_->skipbtn = &object("SkipButton");
    host.setActive(true);
}

// The counter runs on across restarts: the first object sits at x = 50, the second at 100. The
// active state is set before the caller adds components, so on an inactive object they arrive
// while it is already off.
Object& MissionRig::object(std::string name, Object* parent, bool active) {
    Object& o = world.createObject(std::move(name), parent);
    // Far apart, so the real physics never finds two of them overlapping: the
    // tests deliver every trigger themselves, at the moment they choose.
    o.transform().setPosition({50.0f * static_cast<float>(++placed_), 0.0f, 0.0f});
    o.setActive(active);
    return o;
}

Object& MissionRig::truck(std::string name, Object* parent) {
    Object& o = object(std::move(name), parent);
    o.setTag("Player");
    o.addComponent<engine::PhysicsBody>();
    o.addComponent<engine::BoxCollider>();
    return o;
}

// Makes a new object on each call, even for a tag used before. deliver() asks for a collider but
// does not look at its trigger setting.
Object& MissionRig::marker(std::string_view tag, Object* parent) {
    Object& o = object("Marker " + std::string(tag), parent);
    o.setTag(std::string(tag));
    o.addComponent<engine::BoxCollider>().trigger = true;
    return o;
}

void MissionRig::makeRod(Object& rod, std::vector<std::string> flags) {
    rod.addComponent<engine::Animator>().parameters = std::move(flags);
}

// Walks the registered fields of the script's type, so an unregistered type is an error. Fields
// wired beforehand are kept, which lets a test supply a real truck first. A name in `startActive`
// that matches no field has no effect.
void MissionRig::wireAll(engine::Component& script, std::initializer_list<std::string_view> startActive) {
    const engine::TypeInfo* type = script.typeInfo();
    if (!type) throw std::logic_error("wireAll: the script's type is not registered");
    // Reuses the parent if it exists, so two scripts of one type share it.
    Object* props = world.find("/" + type->name + "Props");
    if (!props) props = &object(type->name + "Props");
    for (const auto& field : type->fields) {
        if (field.kind != engine::FieldKind::ObjectRef) continue;
        // The address is untyped; the check of the field's kind above is what makes this cast
        // valid.
        auto& ref = *static_cast<engine::Ref<Object>*>(field.address(script));
        if (ref.wired()) continue;
        bool active = false;
        for (std::string_view name : startActive) active = active || name == field.name;
        ref.reset(&object(field.name, props, active));
    }
}

// Throws for an unregistered type, an unknown field or a field of another kind, so a misspelt name
// fails the test instead of reading as an inactive object.
Object& MissionRig::wired(engine::Component& script, std::string_view field) {
    const engine::FieldInfo* info = script.typeInfo() ? script.typeInfo()->field(field) : nullptr;
    if (!info || info->kind != engine::FieldKind::ObjectRef) throw std::logic_error("wired: no object field");
    return static_cast<engine::Ref<Object>*>(info->address(script))->get();
}

void MissionRig::beginLevel() {
    world.tick(kFrame);
    mark();
}

void MissionRig::at(double seconds) {
    // Rounded because the division is inexact: 6.0 - 1/60 may come out just under 359 frames, and
    // truncation would then lose one.
    const auto target = markFrame_ + static_cast<std::uint64_t>(std::llround(seconds / kFrame));
    if (target < world.time().frameCount()) throw std::logic_error("at: that moment has passed");
    while (world.time().frameCount() < target) world.tick(kFrame);
}

void MissionRig::enter(Object& a, Object& b) {
    deliver(a, b, true);
}

void MissionRig::exit(Object& a, Object& b) {
    deliver(a, b, false);
}

void MissionRig::deliver(Object& a, Object& b, bool entering) {
    auto* colliderA = a.getComponent<engine::Collider>();
    auto* colliderB = b.getComponent<engine::Collider>();
    if (!colliderA || !colliderB) throw std::logic_error("deliver: both objects need a collider");
    auto takesPart = [](const Object& o, const engine::Collider& c) {
        return o.activeInHierarchy() && c.enabled() && !o.destroyPending();
    };
    // Checked once, before either side is told. If a handler of `a` switches `b` off, `b` still
    // receives its call.
    if (!takesPart(a, *colliderA) || !takesPart(b, *colliderB)) return;
    auto send = [&](Object& to, engine::Collider& other) {
        // The list is copied first, so a handler that adds or removes components does not disturb
        // the loop over them.
        std::vector<engine::Component*> targets;
        for (const auto& c : to.components()) targets.push_back(c.get());
        for (engine::Component* c : targets) {
            world.guarded([&] { entering ? c->onTriggerEnter(other) : c->onTriggerExit(other); });
        }
    };
    send(a, *colliderB);
    send(b, *colliderA);
}

// Frozen means that the physics body is kinematic.
bool MissionRig::frozen(const Object& truck) {
    const auto* body = truck.getComponent<engine::PhysicsBody>();
    if (!body) throw std::logic_error("frozen: not a truck");
    return body->isKinematic();
}

bool MissionRig::flag(const Object& rod, std::string_view name) {
    const auto* animator = rod.getComponent<engine::Animator>();
    if (!animator) throw std::logic_error("flag: not a rod");
    return animator->getBool(name);
}

// Covers the whole log in its order, not just the lines since the mark.
std::vector<std::string> MissionRig::errors() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    }
    return out;
}

}  // namespace convoy::testing
