#include "frontend/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "driving/control_mode_view.hpp"
#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/cues.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {

DriveAction actionOf(const std::string& action) {
    if (action == "gas") return DriveAction::Gas;
    if (action == "brake") return DriveAction::Brake;
    if (action == "left") return DriveAction::Left;
    if (action == "right") return DriveAction::Right;
    return DriveAction::None;
}

// The one place a label's text is looked up for the screen: the player's
// language, and with colour-blind-safe cues on, the icon of the label's role.
void addLabel(const engine::TextLabel& label, bool cues, UiElement& e, UiLayout& out) {
    e.hasLabel = true;
    e.fontSize = label.fontSize;
    e.textColour = label.colour;
    e.textAt = static_cast<std::uint32_t>(out.text.size());
    if (const engine::Cue* c = cues && !label.cue.empty() ? engine::findCue(label.cue) : nullptr) {
        out.text.append(c->icon);
        out.text.push_back(' ');
    }
    out.text.append(label.displayText());
    e.textSize = static_cast<std::uint32_t>(out.text.size() - e.textAt);
}

void visit(engine::Object& object, const UiPlace& at, driving::MobileControlMode mode, bool cues,
           UiLayout& out) {
    if (!object.activeSelf() || !uiVisits(object, mode)) return;
    const UiPlace here = addUiElement(object, object.getComponent<engine::UIRect>(),
                                      object.getComponent<engine::TextLabel>(), at, cues, out);
    for (const auto& child : object.children()) visit(*child, here, mode, cues, out);
}

}  // namespace

UiPlace designPlace() {
    return {-1, Rect{0.0f, 0.0f, engine::kDesignWidth, engine::kDesignHeight}};
}

bool uiVisits(const engine::Object& object, driving::MobileControlMode mode) {
    return !object.destroyPending() && driving::shownInMode(object, mode);
}

UiPlace addUiElement(engine::Object& object, engine::UIRect* rect, engine::TextLabel* label,
                     const UiPlace& at, bool cues, UiLayout& out) {
    if (!rect && !(label && at.parent >= 0)) return at;
    engine::Button* button = nullptr;
    driving::DriveButton* drive = nullptr;
    driving::SteeringWheel* wheel = nullptr;
    const engine::Meter* meter = nullptr;
    const engine::StarRow* stars = nullptr;
    const engine::Icon* icon = nullptr;
    // One look at each component, the first of each kind winning as a lookup by kind would.
    for (const auto& c : object.components()) {
        engine::Component& k = *c;
        if (!button && engine::Object::isA<engine::Button>(k))
            button = static_cast<engine::Button*>(&k);
        else if (!drive && engine::Object::isA<driving::DriveButton>(k))
            drive = static_cast<driving::DriveButton*>(&k);
        else if (!wheel && engine::Object::isA<driving::SteeringWheel>(k))
            wheel = static_cast<driving::SteeringWheel*>(&k);
        else if (!meter && engine::Object::isA<engine::Meter>(k))
            meter = static_cast<const engine::Meter*>(&k);
        else if (!stars && engine::Object::isA<engine::StarRow>(k))
            stars = static_cast<const engine::StarRow*>(&k);
        else if (!icon && engine::Object::isA<engine::Icon>(k))
            icon = static_cast<const engine::Icon*>(&k);
    }
    if (rect) {
        const Rect& p = at.rect;
        const auto placed = rect->placeIn({p.x, p.y, p.w, p.h});
        UiElement& e = out.elements.emplace_back();
        e.bounds = Rect{placed.x, placed.y, placed.w, placed.h};
        e.parent = at.parent;
        e.hasRect = true;
        e.colour = rect->colour;
        e.object = &object;
        e.button = button;
        e.drive = drive;
        e.wheel = wheel;
        e.role = button ? UiRole::Button : drive ? UiRole::Drive : wheel ? UiRole::Wheel : UiRole::None;
        e.pressable = !button || button->pressable();
        e.held = drive && drive->held();
        e.action = drive ? actionOf(drive->action) : DriveAction::None;
        e.wheelAngle = wheel ? wheel->angle() : 0.0f;
        if (label) addLabel(*label, cues, e, out);
        if (meter) {
            e.hasMeter = true;
            e.meterValue = meter->value;
            e.meterFill = meter->fill;
        }
        if (stars) {
            e.stars = stars->stars;
            e.starCount = stars->count;
            e.starColour = stars->colour;
        }
        if (icon && icon->shape == "lock") {
            e.lock = true;
            e.lockColour = icon->colour;
        }
        return {static_cast<int>(out.elements.size() - 1), e.bounds};
    }
    if (label && at.parent >= 0) {
        // A label on an object of its own without a rect is written across its parent's rect.
        UiElement& e = out.elements.emplace_back();
        e.object = &object;
        e.bounds = at.rect;
        e.parent = at.parent;
        addLabel(*label, cues, e, out);
        return {static_cast<int>(out.elements.size() - 1), at.rect};
    }
    return at;
}

const UiElement* UiLayout::topmostAt(glm::vec2 p) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->takesPointer() && it->bounds.contains(p)) return &*it;
    }
    return nullptr;
}

const UiElement* UiLayout::controlAt(glm::vec2 p) const {
    const UiElement* hit = topmostAt(p);
    // Climbs without testing the ancestors' bounds again. For a coloured panel lying over an
    // unrelated button, the climb follows the panel's own ancestors and does not reach the button.
    while (hit && !hit->isControl()) {
        hit = hit->parent >= 0 ? &elements[static_cast<std::size_t>(hit->parent)] : nullptr;
    }
    return hit;
}

const UiElement* UiLayout::controlWithin(glm::vec2 p, float reach) const {
    if (const UiElement* under = controlAt(p)) return under;
    const UiElement* best = nullptr;
    float bestDistance = 0.0f;
    for (const UiElement& e : elements) {
        if (!e.isControl()) continue;
        const Rect& b = e.bounds;
        // How far outside the control's bounds the finger is, along each axis.
        const float dx = std::max({b.x - p.x, 0.0f, p.x - b.right()});
        const float dy = std::max({b.y - p.y, 0.0f, p.y - b.bottom()});
        if (dx > std::max(0.0f, (reach - b.w) / 2) || dy > std::max(0.0f, (reach - b.h) / 2)) continue;
        // A control behind a panel drawn over it is not there for a finger.
        if (controlAt(b.centre()) != &e) continue;
        const float distance = std::hypot(dx, dy);
        if (!best || distance < bestDistance) {
            best = &e;
            bestDistance = distance;
        }
    }
    return best;
}

const UiElement* UiLayout::find(const engine::Object* object) const {
    for (const UiElement& e : elements) {
        if (e.object == object) return &e;
    }
    return nullptr;
}

bool UiLayout::drivingControlsShown() const {
    for (const UiElement& e : elements) {
        if (e.role == UiRole::Drive || e.role == UiRole::Wheel) return true;
    }
    return false;
}

void layoutUi(engine::World& world, driving::MobileControlMode mode, UiLayout& out) {
    out.clear();
    const bool cues = cuesOn(world);
    for (const auto& root : world.roots()) visit(*root, designPlace(), mode, cues, out);
}

UiLayout layoutUi(engine::World& world, driving::MobileControlMode mode) {
    UiLayout layout;
    layoutUi(world, mode, layout);
    return layout;
}

driving::MobileControlMode drivingMode(engine::World& world) {
    const auto* input = world.services().find<driving::DrivingInput>();
    return input ? input->mode() : driving::MobileControlMode::TouchPedals;
}

bool cuesOn(engine::World& world) {
    const auto* settings = world.services().find<platform::Settings>();
    return settings && settings->colourBlindCues();
}

}  // namespace convoy::frontend
