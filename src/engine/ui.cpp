#include "engine/ui.hpp"

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/shape.hpp"
#include "engine/text_catalogue.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

DesignRect UIRect::placeIn(const DesignRect& parent) const {
    // In a parent of 1280 by 720 at 0, 0, the default rect centres on 640, 360, so its corner is
    // 590, 340.
    const float cx = parent.x + anchor.x * parent.w + offset.x;
    const float cy = parent.y + anchor.y * parent.h + offset.y;
    return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

void TextLabel::setMessage(Message message) {
    if (message_ && *message_ == message) return;
    text = message.english();
    message_ = std::move(message);
    shownValid_ = false;
}

std::string_view TextLabel::displayText() const {
    const auto* catalogue = world().services().find<TextCatalogue>();
    if (!catalogue) return text;
    if (!message_) return catalogue->translate(text);
    const std::uint64_t key = message_->translationKey(*catalogue);
    if (!shownValid_ || key != shownKey_) {
        shown_.clear();
        message_->appendShown(*catalogue, shown_);
        shownKey_ = key;
        shownValid_ = true;
    }
    return shown_;
}

std::string_view Shape::displayLabel() const {
    if (const auto* catalogue = world().services().find<TextCatalogue>()) return catalogue->translate(label);
    return label;
}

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
    // Also true when onClick is empty or an operation was unknown and only logged.
    return true;
}

std::string Button::commandWord() const {
    for (const CommandBinding& command : onClick) {
        // Commands with another argument type are passed over, so a later one can supply the word.
        if (auto* s = std::get_if<std::string>(&command.argument)) return *s;
    }
    return {};
}

Camera* viewCamera(World& world) {
    Camera* best = nullptr;
    world.forEachActiveObject([&](Object& o) {
        for (const auto& c : o.components()) {
            if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                // Strictly greater keeps the first on a tie: priorities 1, 3, 3 give the second
                // camera.
                if (!best || cam->priority > best->priority) best = cam;
            }
        }
    });
    return best;
}

}  // namespace convoy::engine
