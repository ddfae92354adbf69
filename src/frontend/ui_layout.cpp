#include "frontend/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "driving/control_mode_view.hpp"
#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::desktop {

namespace {

void visit(engine::Object& object, int parent, const Rect& parentRect, driving::MobileControlMode mode,
           std::vector<UiElement>& out) {
    if (!object.activeSelf() || object.destroyPending()) return;
    if (!driving::shownInMode(object, mode)) return;
    int here = parent;
    Rect hereRect = parentRect;
    if (auto* rect = object.getComponent<engine::UIRect>()) {
        const auto placed = rect->placeIn({parentRect.x, parentRect.y, parentRect.w, parentRect.h});
        hereRect = Rect{placed.x, placed.y, placed.w, placed.h};
        UiElement e;
        e.object = &object;
        e.rect = rect;
        e.bounds = hereRect;
        e.button = object.getComponent<engine::Button>();
        e.drive = object.getComponent<driving::DriveButton>();
        e.wheel = object.getComponent<driving::SteeringWheel>();
        e.label = object.getComponent<engine::TextLabel>();
        e.meter = object.getComponent<engine::Meter>();
        e.stars = object.getComponent<engine::StarRow>();
        e.icon = object.getComponent<engine::Icon>();
        e.parent = parent;
        here = static_cast<int>(out.size());
        out.push_back(e);
    } else if (auto* label = object.getComponent<engine::TextLabel>(); label && parent >= 0) {
        // A label on an object of its own without a rect is written across its parent's rect.
        UiElement e;
        e.object = &object;
        e.bounds = parentRect;
        e.label = label;
        e.parent = parent;
        here = static_cast<int>(out.size());
        out.push_back(e);
    }
    for (const auto& child : object.children()) visit(*child, here, hereRect, mode, out);
}

}  // namespace

bool UiElement::takesPointer() const {
    return isControl() || (rect && rect->colour.a > 0.0f);
}

const UiElement* UiLayout::topmostAt(glm::vec2 p) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->takesPointer() && it->bounds.contains(p)) return &*it;
    }
    return nullptr;
}

const UiElement* UiLayout::controlAt(glm::vec2 p) const {
    const UiElement* hit = topmostAt(p);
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
        if (e.drive || e.wheel) return true;
    }
    return false;
}

UiLayout layoutUi(const engine::World& world, driving::MobileControlMode mode) {
    UiLayout layout;
    const Rect design{0.0f, 0.0f, engine::kDesignWidth, engine::kDesignHeight};
    for (const auto& root : world.roots()) visit(*root, -1, design, mode, layout.elements);
    return layout;
}

driving::MobileControlMode drivingMode(engine::World& world) {
    const auto* input = world.services().find<driving::DrivingInput>();
    return input ? input->mode() : driving::MobileControlMode::TouchPedals;
}

}  // namespace convoy::desktop
