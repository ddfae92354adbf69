#include "scenario/monkey.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "ads/ads_manager.hpp"
#include "engine/collider.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

namespace {

// The words `press` finds exactly this button by.
std::vector<std::string> pressableWords(engine::World& world) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    world.forEachActiveObject([&](engine::Object& o) {
        auto* button = o.getComponent<engine::Button>();
        if (!button || !button->pressable() || o.destroyPending()) return;
        std::vector<std::string> candidates = {o.name()};
        for (const auto& command : button->onClick) {
            if (const auto* s = std::get_if<std::string>(&command.argument)) candidates.push_back(*s);
        }
        for (const auto& word : candidates) {
            // A word with a line break could not stand in a one-line command. The set keeps a word
            // shared by several buttons from being offered twice.
            if (word.empty() || word.find('\n') != std::string::npos || !seen.insert(word).second) continue;
            if (findPressableButton(world, word) == button) words.push_back(word);
        }
    });
    return words;
}

// Tags of the active trigger markers a truck could drive into.
std::vector<std::string> markerTags(engine::World& world) {
    // The set drops duplicates and sorts the tags, so a given draw picks the same tag whatever
    // order the objects are visited in.
    std::set<std::string> tags;
    world.forEachActiveObject([&](engine::Object& o) {
        if (o.destroyPending() || o.tag() == "Untagged" || o.tag() == "Player" || o.tag().empty()) return;
        for (const auto& part : o.components()) {
            const auto* collider = dynamic_cast<const engine::Collider*>(part.get());
            if (collider && collider->trigger && collider->enabled()) tags.insert(o.tag());
        }
    });
    return {tags.begin(), tags.end()};
}

int adManagers(engine::World& world) {
    int count = 0;
    world.forEachActiveObject([&](engine::Object& o) {
        if (!o.destroyPending() && o.getComponent<ads::AdsManager>()) ++count;
    });
    return count;
}

class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options) : options_(options), rng_(options.seed) {
        session::SessionOptions session;
        session.assetsDir = options.assetsDir;
        session.echoLog = false;
        session_.emplace(session);
        runner_.emplace(script_, *session_);
        session_->setFrameObserver([this] { afterFrame(); });
    }

    MonkeyResult run() {
        MonkeyResult result;
        result.seed = options_.seed;
        setUp();
        perform({"boot"});
        // Set only after the boot, because the count of ad managers is not held to one while the
        // game is still starting.
        started_ = true;
        // A failure during the set-up or the boot means that no step is played, and the result
        // then says 0 steps.
        for (int step = 0; step < options_.steps && failure_.empty(); ++step) {
            Words action = pick();
            const bool load = action[0] == "load";
            perform(std::move(action));
            // A load takes effect at once; a player sees the scene, and can touch
            // it, only once a frame has run its first-frame steps.
            if (load) perform({"frames", "1"});
            result.steps = step + 1;
        }
        result.frames = frames_;
        result.undone = undone_;
        result.scenes = scenes_;
        if (!failure_.empty()) {
            result.passed = false;
            result.failure = failure_;
            result.reproFile = writeRepro();
        }
        return result;
    }

private:
    using Words = std::vector<std::string>;

    template <class T>
    const T& any(const std::vector<T>& from) {
        // The list must not be empty: size() - 1 would wrap to the largest index. The callers with
        // a list from the world test it first.
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
    }
    // Both ends can come up, so between(0, 3) == 0 holds one time in four.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // A device and a network as players meet them.
    void setUp() {
        // Repeated words are weights: accept comes up two times in three, and a fill of 1 half the
        // time. The number and order of the draws decide what a seed plays, so one draw more here
        // changes the plays of existing seeds.
        perform({"adnet", "consent", any(Words{"required", "not-required", "stored"})});
        perform({"adnet", "answer", any(Words{"accept", "accept", "refuse"})});
        perform({"adnet", "fill", any(Words{"1", "1", "0.5", "0"})});
        if (between(0, 3) == 0) perform({"memory", "1024"});
        for (const auto& line : options_.setUp) {
            Words words;
            std::string problem;
            // A line that does not split, or holds no words, is passed over without a failure.
            if (splitScenarioLine(line, words, problem) && !words.empty()) perform(std::move(words));
        }
    }

    Words pick() {
        engine::World& world = session_->world();
        // Draws again when the chosen kind of action is not possible now. The last two of the ten
        // numbers give plain frames whatever the world looks like, so the loop finds its way out.
        for (;;) {
            switch (between(0, 9)) {
                case 0:
                case 1:
                case 2: {
                    const auto words = pressableWords(world);
                    if (!words.empty()) return {"press", any(words)};
                    break;
                }
                case 3:
                    // Driving and touching markers are tried only in the scene with build index 2.
                    if (world.scenes().activeIndex() == 2) return {"drive"};
                    break;
                case 4: {
                    if (world.scenes().activeIndex() != 2) break;
                    const auto tags = markerTags(world);
                    if (!tags.empty()) return {"touch", any(tags)};
                    break;
                }
                case 5:
                    if (session_->adNetwork().showingKind())
                        return {"ad", any(Words{"close", "close", "fail"})};
                    break;
                case 6:
                    // The second draw makes this rarer: one in ten times one in four is one in
                    // forty draws. The flag chooses the direction, so a return follows a
                    // departure.
                    if (between(0, 3) == 0) return {paused_ ? "foreground" : "background"};
                    break;
                case 7:
                    // One in eighty draws, since a load throws away the play of the current scene.
                    if (between(0, 7) == 0) return {"load", std::to_string(between(1, 2))};
                    break;
                default:
                    return {"frames", std::to_string(between(1, 120))};
            }
        }
    }

    void perform(Words words) {
        // The words are read here because the command below takes them over by move.
        if (words[0] == "background") paused_ = true;
        if (words[0] == "foreground") paused_ = false;
        // The number is the place in the played list, counting the notes of actions that were not
        // done.
        ScenarioCommand command{static_cast<int>(played_.size()) + 1, std::move(words)};
        // A refused action does not end the play. Its line starts with # so that a replay skips
        // it, and the reason is the runner's latest failure.
        if (runner_->runOne(command)) {
            played_.push_back(command.text());
        } else {
            // Not something the game could be made to do now: kept as a note only.
            ++undone_;
            played_.push_back("# not done: " + command.text() + " (" + runner_->result().failures.back() +
                              ")");
        }
    }

    void afterFrame() {
        ++frames_;
        scenes_.insert(session_->world().scenes().activeIndex());
        // The first broken invariant is kept. An action of many frames runs on after it, and those
        // frames are counted but no longer checked.
        if (!failure_.empty()) return;
        const auto& lines = session_->logLines();
        // Goes on from where the last frame stopped, so lines logged between two frames are looked
        // at too and none is read twice.
        for (; logSeen_ < lines.size(); ++logSeen_) {
            if (lines[logSeen_].level == engine::LogLevel::Error) {
                errorLine_ = lines[logSeen_].text;
                // The text is kept by itself for the expect no-log line of the written scenario.
                return broken(fmt::format("an error was logged: \"{}\"", errorLine_));
            }
        }
        auto& prefs = session_->prefs();
        const std::int32_t unlocked = prefs.getInt(game::kLevelsUnlockedKey);
        // The remembered count starts at 0 and follows the stored one upwards, so falling from 3
        // to 2 is caught even when the count was 1 earlier.
        if (unlocked < unlocked_) {
            return broken(fmt::format("the unlocked-level count fell from {} to {}", unlocked_, unlocked));
        }
        unlocked_ = unlocked;
        if (const std::int32_t cash = prefs.getInt(game::kCashKey); cash < 0) {
            return broken(fmt::format("the cash went below 0: {}", cash));
        }
        engine::World& world = session_->world();
        // The scene with build index 0 is exempt, as is everything before the boot is over.
        if (started_ && world.scenes().activeIndex() != 0) {
            if (const int managers = adManagers(world); managers != 1) {
                return broken(fmt::format("{} ad managers are active, not one", managers));
            }
        }
        const auto requests = session_->adNetwork().requests().size();
        // Only new requests matter: a total going from 4 to 6 without consent reports 2. Requests
        // made while consent allowed them do not count against a later refusal.
        if (requests > requests_ && !session_->consent().canRequestAds()) {
            return broken(fmt::format("{} ad request(s) went out while consent does not allow any",
                                      requests - requests_));
        }
        requests_ = requests;
    }

    void broken(std::string why) { failure_ = fmt::format("after {} frames: {}", frames_, why); }

    std::filesystem::path writeRepro() const {
        const auto file = options_.reproFolder / fmt::format("monkey-{}.scn", options_.seed);
        std::ofstream out(file);
        out << fmt::format("# The monkey's play of seed {} (convoy-scenario --monkey {} --steps {}).\n",
                           options_.seed, options_.seed, options_.steps);
        // The failure text begins with "after N frames:", so it reads on from these words.
        out << "# It broke an invariant " << failure_ << "\n";
        for (const auto& line : played_) out << line << "\n";
        // Makes the replay fail where the play did, when the break is a logged line.
        if (!errorLine_.empty()) out << "expect no-log " << quoteScenarioWord(errorLine_) << "\n";
        return file;
    }

    MonkeyOptions options_;
    std::mt19937_64 rng_;
    ScenarioScript script_;
    std::optional<session::GameSession> session_;
    std::optional<ScenarioRunner> runner_;
    std::vector<std::string> played_;
    std::string failure_;
    std::string errorLine_;
    bool started_ = false;
    bool paused_ = false;
    long frames_ = 0;
    int undone_ = 0;
    std::set<int> scenes_;
    std::size_t logSeen_ = 0;
    std::int32_t unlocked_ = 0;
    std::size_t requests_ = 0;
};

}  // namespace

std::string MonkeyResult::summary() const {
    if (passed) {
        return fmt::format(
            "monkey: seed {}: {} steps ({} not possible then), {} frames through scenes {}, no "
            "invariant broken",
            seed, steps, undone, frames, fmt::join(scenes, " "));
    }
    return fmt::format(
        "monkey: seed {}: FAILED at step {}, {}; the play is in {} (convoy-scenario {} plays it again)", seed,
        steps, failure, reproFile.string(), reproFile.string());
}

MonkeyResult runMonkey(const MonkeyOptions& options) {
    return Monkey(options).run();
}

}  // namespace convoy::scenario
