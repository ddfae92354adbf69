#include "game/flow/menu_display.hpp"

#include <algorithm>
#include <cmath>

#include "engine/messages.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {

template <class T>
T entry(const std::vector<T>& list, std::int32_t index, T otherwise) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : otherwise;
}

void fillBar(const engine::Ref<engine::Meter>& bar, float value) {
    if (engine::Meter* m = bar.tryGet()) m->value = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

void GarageFigures::show() {
    const MenuManager* m = menu.tryGet();
    if (!m) return;
    const std::int32_t i = m->CarIndex;
    if (engine::TextLabel* l = nameText.tryGet()) {
        std::string name = entry<std::string>(names, i, "");
        if (l->getText() != name) l->setText(std::move(name));
    }
    fillBar(topSpeedBar, entry(topSpeed, i, 0.0f));
    fillBar(accelerationBar, entry(acceleration, i, 0.0f));
    fillBar(gripBar, entry(grip, i, 0.0f));
}

void GarageBuyNotice::BUYPRESSED() {
    MenuManager* m = menu.tryGet();
    if (!m || m->CarIndex < 0 || m->ARMY_TRUCKS.size() <= static_cast<std::size_t>(m->CarIndex)) return;
    const std::size_t i = static_cast<std::size_t>(m->CarIndex);
    auto& store = world().services().get<platform::PreferenceStore>();
    // The purchase has had its turn: a truck still for sale here was refused for want of cash.
    if (store.getInt(truckUnlockKey(m->ARMY_TRUCKS[i]->name())) != 0 || i >= m->CARPRICENO.size()) return;
    const std::int32_t missing = m->CARPRICENO[i] - store.getInt(kCashKey);
    if (missing <= 0) return;
    if (engine::TextLabel* l = label.tryGet()) {
        l->setMessage(engine::Message(engine::messages::kBuyShortBy, {engine::Message::number(missing)}));
    }
    if (engine::Object* p = plate.tryGet()) p->setActive(true);
    if (engine::AudioSource* sound = refused.tryGet()) sound->play();
    left_ = kShowSeconds;
}

void GarageBuyNotice::update() {
    if (left_ <= 0.0) return;
    // Unscaled: the garage never slows time, but a notice must not hang if something did.
    left_ -= world().time().unscaledDeltaTime();
    if (left_ > 0.0) return;
    if (engine::TextLabel* l = label.tryGet()) l->setText("");
    if (engine::Object* p = plate.tryGet()) p->setActive(false);
}

void LoadingProgress::start() {
    world().scenes().onLoadProgress(this, [this](float share) { show(share); });
    update();
}

void LoadingProgress::onDestroy() {
    world().scenes().removeLoadProgressListener(this);
}

void LoadingProgress::update() {
    show(world().scenes().loadProgress().value_or(0.0f));
}

void LoadingProgress::show(float share) {
    if (share == shown_) return;
    shown_ = share;
    fillBar(bar, share);
    if (engine::TextLabel* l = label.tryGet()) {
        l->setMessage(engine::Message(engine::messages::kLoadingPercent,
                                      {engine::Message::number(std::lround(share * 100.0f))}));
    }
}

}  // namespace convoy::game
