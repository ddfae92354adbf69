#include "game/flow/level_unlock.hpp"

#include <charconv>

#include <fmt/format.h>

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {
// The whole name must be a decimal number that fits: "3a", " 3" or "" are
// wiring mistakes, not level 3.
bool parseLevelIndex(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}
}  // namespace

void LevelUnlock1::start() {
    engine::World& w = world();
    nams = object().name();
    if (!parseLevelIndex(nams, levelnums)) {
        // The button keeps the pressable state the scene gave it.
        w.log().error(
            fmt::format("LevelUnlock1 on {}: the object's name \"{}\" is not a level index "
                        "(a whole decimal number); its button's lock state is left as it is",
                        object().path(), nams));
        return;
    }
    auto* button = object().getComponent<engine::Button>();
    if (!button) {
        w.log().error(
            fmt::format("LevelUnlock1 on {}: the object has no Button to lock or unlock", object().path()));
        return;
    }
    const std::int32_t unlocked = w.services().get<platform::PreferenceStore>().getInt(kLevelsUnlockedKey);
    button->setPressable(unlocked >= levelnums);
}

}  // namespace convoy::game
