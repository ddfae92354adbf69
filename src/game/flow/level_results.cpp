#include "game/flow/level_results.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/messages.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/checkpoint_collect.hpp"
#include "game/run_state.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

namespace {

template <class Visit>
void eachObject(const engine::Object& object, const Visit& visit) {
    visit(object);
    for (const auto& child : object.children()) eachObject(*child, visit);
}

engine::Message clock(std::int32_t milliseconds) {
    return engine::Message(clockText(milliseconds));
}

// The best stars written in a line of text: solid for earned, hollow for not, told apart by shape.
engine::Message starGlyphs(std::int32_t stars) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return engine::Message(text);
}

void setMessage(const engine::Ref<engine::TextLabel>& label, engine::Message message) {
    if (engine::TextLabel* l = label.tryGet()) l->setMessage(std::move(message));
}

}  // namespace

std::string bestTimeKey(std::int32_t level) {
    return fmt::format("best.time.{}", level);
}

std::string bestStarsKey(std::int32_t level) {
    return fmt::format("best.stars.{}", level);
}

std::int32_t starsFor(double seconds, float threeStars, float twoStars) {
    if (seconds <= threeStars) return 3;
    if (seconds <= twoStars) return 2;
    return 1;
}

std::string clockText(std::int32_t milliseconds) {
    const std::int32_t tenths = std::max(milliseconds, 0) / 100;
    return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

LevelBest readBest(const platform::PreferenceStore& store, std::int32_t level) {
    // A damaged or hand-edited store may hold anything: out-of-range values read as never won.
    LevelBest best;
    const std::int32_t ms = store.getInt(bestTimeKey(level));
    const std::int32_t stars = store.getInt(bestStarsKey(level));
    if (ms > 0) best.milliseconds = ms;
    if (stars >= 0 && stars <= 3) best.stars = stars;
    return best;
}

bool recordWin(platform::PreferenceStore& store, std::int32_t level, std::int32_t milliseconds,
               std::int32_t stars) {
    const LevelBest before = readBest(store, level);
    const bool newTime = before.milliseconds == 0 || milliseconds < before.milliseconds;
    if (newTime) store.setInt(bestTimeKey(level), milliseconds);
    if (stars > before.stars) store.setInt(bestStarsKey(level), stars);
    return newTime;
}

void LevelResults::start() {
    startedAt_ = world().time().time();
    level_ = runState(world()).LEVELSELECCION_NO;
    checkpoints_ = checkpointsLeft();
    scored_ = false;
}

void LevelResults::update() {
    if (scored_) return;
    const auto* controller = object().getComponent<GameManager>();
    const engine::Object* panel = controller ? controller->WIN_Panel.tryGet() : nullptr;
    if (panel && panel->activeInHierarchy()) levelWon();
}

std::int32_t LevelResults::checkpointsLeft() const {
    const auto* controller = object().getComponent<GameManager>();
    if (!controller || level_ < 0 || static_cast<std::size_t>(level_) >= controller->LEVELS.size()) return 0;
    const engine::Object* root = controller->LEVELS[static_cast<std::size_t>(level_)].tryGet();
    if (!root) return 0;
    std::int32_t count = 0;
    // A paid checkpoint destroys its object; until the end of the frame it is only marked.
    eachObject(*root, [&](const engine::Object& o) {
        if (o.getComponent<CheckPointCollect>() && !o.destroyPending()) ++count;
    });
    return count;
}

void LevelResults::levelWon() {
    if (scored_) return;
    scored_ = true;
    const double seconds = world().time().time() - startedAt_;
    const auto ms = static_cast<std::int32_t>(std::clamp(std::lround(seconds * 1000.0), 1L, 2'000'000'000L));
    const auto at = static_cast<std::size_t>(std::max(level_, 0));
    const float three = at < threeStarSeconds.size() ? threeStarSeconds[at] : 0.0f;
    const float two = at < twoStarSeconds.size() ? twoStarSeconds[at] : 0.0f;
    const std::int32_t earned = starsFor(seconds, three, two);

    auto& store = world().services().get<platform::PreferenceStore>();
    const LevelBest before = readBest(store, level_);
    const bool newBest = recordWin(store, level_, ms, earned);
    world().log().info(fmt::format("Level {} won in {} ms: {} stars{}", level_, ms, earned,
                                   newBest && before.milliseconds > 0 ? ", a new best time" : ""));

    using engine::Message;
    namespace m = engine::messages;
    setMessage(timeText, Message(m::kLevelTime, {clock(ms)}));
    const LevelBest after = readBest(store, level_);
    setMessage(bestText, newBest && before.milliseconds > 0
                             ? Message(m::kNewBest, {clock(after.milliseconds), starGlyphs(after.stars)})
                             : Message(m::kBestResult, {clock(after.milliseconds), starGlyphs(after.stars)}));
    const std::int32_t taken = checkpoints_ - checkpointsLeft();
    setMessage(checkpointsText,
               checkpoints_ > 0
                   ? Message(m::kCheckpointsTaken, {Message::number(taken), Message::number(checkpoints_)})
                   : Message(""));
    if (engine::StarRow* row = stars.tryGet()) row->stars = earned;
}

void LevelCard::start() {
    std::int32_t level = 0;
    const std::string& name = object().name();
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (error != std::errc() || end != name.data() + name.size()) {
        world().log().error(
            fmt::format("LevelCard on {}: the object's name \"{}\" is not a level index; "
                        "the card shows no record",
                        object().path(), name));
        return;
    }
    const auto& store = world().services().get<platform::PreferenceStore>();
    const bool open = store.getInt(kLevelsUnlockedKey) >= level;
    const LevelBest best = readBest(store, level);
    engine::Object* lock = object().child("Lock");
    engine::Object* stars = object().child("Stars");
    engine::Object* best_ = object().child("Best");
    if (lock) lock->setActive(!open);
    if (auto* row = stars ? stars->getComponent<engine::StarRow>() : nullptr) {
        row->stars = best.stars;
        stars->setActive(open);
    }
    using engine::Message;
    namespace m = engine::messages;
    if (auto* text = best_ ? best_->getComponent<engine::TextLabel>() : nullptr) {
        text->setMessage(!open                   ? Message(m::kLevelLocked)
                         : best.milliseconds > 0 ? Message(m::kBestTime, {clock(best.milliseconds)})
                                                 : Message(m::kNotPlayed));
    }
}

}  // namespace convoy::game
