#include "game/flow/hud.hpp"

#include <fmt/format.h>

#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

std::string CashDisplay::textFor(std::int32_t cash) {
    return fmt::format("CASH {}", cash);
}

void CashDisplay::show() {
    auto* prefs = world().services().find<platform::PreferenceStore>();
    engine::TextLabel* target = label.tryGet();
    if (!prefs || !target) return;
    // Written every frame from the store, so a purchase or a checkpoint shows at once.
    std::string text = textFor(prefs->getInt(kCashKey));
    if (target->getText() != text) target->setText(std::move(text));
}

}  // namespace convoy::game
