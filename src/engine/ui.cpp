#include "engine/ui.hpp"

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

bool Button::press() {
    if (!interactable || !object().activeInHierarchy()) return false;
    world().notePress(*this);
    for (const CommandBinding& command : onClick) {
        world().guarded([&] {
            Component& target = command.target.get();
            if (!ComponentRegistry::call(target, command.operation, command.argument)) {
                world().log().error(fmt::format("Button on {}: {} has no operation '{}'", object().path(),
                                                target.typeName(), command.operation));
            }
        });
    }
    return true;
}

std::string Button::commandWord() const {
    for (const CommandBinding& command : onClick) {
        if (auto* s = std::get_if<std::string>(&command.argument)) return *s;
    }
    return {};
}

Camera* viewCamera(World& world) {
    Camera* best = nullptr;
    world.forEachActiveObject([&](Object& o) {
        for (const auto& c : o.components()) {
            if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                if (!best || cam->priority > best->priority) best = cam;
            }
        }
    });
    return best;
}

}  // namespace convoy::engine
