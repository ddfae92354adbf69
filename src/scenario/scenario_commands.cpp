#include "scenario/scenario_commands.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <cmath>

#include <glm/geometric.hpp>

#include "ads/ad_operation.hpp"
#include "ads/banner_placement.hpp"
#include "driving/ground.hpp"
#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/physics_body.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/run_state.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scene_paths.hpp"
#include "scenario/session_probes.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

namespace {

// --- What an argument must be ------------------------------------------------------------

bool isCount(const std::string& s) {
    // Tests only that the number is whole and not negative. The callers add their own message, so
    // a build index, a frame count and a play count are refused in different words.
    const auto n = parseScenarioInteger(s);
    return n && *n >= 0;
}

// Both ends are allowed: 0 seconds and exactly kMaxScenarioSeconds pass.
bool isSeconds(const std::string& s) {
    const auto n = parseScenarioNumber(s);
    return n && *n >= 0.0 && *n <= kMaxScenarioSeconds;
}

// "got 'X'" with the range when X is a number outside it.
std::string secondsProblem(std::string_view expected, const std::string& s) {
    // For '-1' the message names the allowed range, because the word is a number but lies outside
    // it. For 'abc' the range would not help, so only the expectation is given.
    if (parseScenarioNumber(s))
        return fmt::format("{} (0 to {}), got '{}'", expected, kMaxScenarioSeconds, s);
    return fmt::format("{}, got '{}'", expected, s);
}

bool isAdKind(const std::string& s) {
    return sim::adKindFromName(s).has_value();
}

// Only the form is judged here; the handler turns the word into its value later.
std::string integer(const std::string& s) {
    return parseScenarioInteger(s) ? "" : fmt::format("expected an integer, got '{}'", s);
}
// The word 'absent' stands for a key that is not stored, which no integer could express.
std::string integerOrAbsent(const std::string& s) {
    if (s == "absent" || parseScenarioInteger(s)) return "";
    return fmt::format("expected an integer or 'absent', got '{}'", s);
}
std::string staticName(const std::string& s) {
    return s == "LEVELSELECCION_NO" ? "" : fmt::format("unknown static '{}' (LEVELSELECCION_NO)", s);
}
// 0 is refused along with negative numbers, as a memory size has to be positive.
std::string megabytes(const std::string& s) {
    const auto mb = parseScenarioInteger(s);
    return (mb && *mb > 0) ? "" : fmt::format("expected megabytes (more than 0), got '{}'", s);
}
// 0 is refused because `run` divides its seconds by this step. With a step of 0.02, `run 1` gives
// 1 / 0.02 = 50 frames, rounded to the nearest whole frame.
std::string frameStep(const std::string& s) {
    const auto v = parseScenarioNumber(s);
    return (v && *v > 0.0 && *v <= kMaxScenarioStep)
               ? ""
               : fmt::format("expected a frame step in seconds (more than 0, at most {}), got '{}'",
                             kMaxScenarioStep, s);
}
// Unlike the lasting step, 0 is allowed here: the value goes to a single frame and is never a
// divisor.
std::string oneFrameStep(const std::string& s) {
    const auto v = parseScenarioNumber(s);
    return (v && *v >= 0.0 && *v <= kMaxScenarioStep)
               ? ""
               : fmt::format("expected a frame's seconds (0 to {}), got '{}'", kMaxScenarioStep, s);
}
// Pedals have no negative side, so the range starts at 0, while the steer level below runs from -1
// to 1.
std::string pedalLevel(const std::string& s) {
    const auto v = parseScenarioNumber(s);
    return (v && *v >= 0.0 && *v <= 1.0) ? ""
                                         : fmt::format("expected a pedal level from 0 to 1, got '{}'", s);
}
std::string steerLevel(const std::string& s) {
    const auto v = parseScenarioNumber(s);
    return (v && *v >= -1.0 && *v <= 1.0) ? ""
                                          : fmt::format("expected a steer level from -1 to 1, got '{}'", s);
}
std::string acceptOrRefuse(const std::string& s) {
    return (s == "accept" || s == "refuse") ? "" : fmt::format("expected accept or refuse, got '{}'", s);
}
// Tells only that the index is not negative. Whether there is a scene with that number is not
// looked at here.
std::string buildIndex(const std::string& s) {
    return isCount(s) ? "" : fmt::format("expected a build index, got '{}'", s);
}
std::string seconds(const std::string& s) {
    return isSeconds(s) ? "" : secondsProblem("expected seconds", s);
}
std::string frameCount(const std::string& s) {
    return isCount(s) ? "" : fmt::format("expected a frame count, got '{}'", s);
}
// The word is a fixed part of the command and not a choice, so a wrong one gets the whole usage
// line. The `until` row lists this check before the path's, so for `until a/b visible` the usage
// is what the user reads even if the path is malformed too.
std::string untilActive(const std::string& s) {
    return s == "active" ? "" : "usage: until PATH active [TIMEOUT]";
}
std::string timeout(const std::string& s) {
    return isSeconds(s) ? "" : secondsProblem("expected a timeout in seconds", s);
}
// Judges how the path is written. Whether an object answers to it can only be known when the
// command runs, because scenes change during a scenario.
std::string path(const std::string& s) {
    return parseScenePath(s).problem;
}
// As with paths, this covers the written form of TYPE.MEMBER; the handler deals with what the name
// refers to in the running world.
std::string typeMember(const std::string& s) {
    return parseTypeMember(s).problem;
}
std::string typeName(const std::string& s) {
    return isIdentifier(s) ? "" : fmt::format("'{}' is not a component type name", s);
}
std::string closeOrFail(const std::string& s) {
    return (s == "close" || s == "fail") ? "" : fmt::format("expected close or fail, got '{}'", s);
}
std::string boolean(const std::string& s) {
    return parseScenarioBool(s) ? "" : fmt::format("expected true or false, got '{}'", s);
}
// There is no upper limit, and 0 is allowed because it is the scale of a stopped game.
std::string timeScale(const std::string& s) {
    const auto scale = parseScenarioNumber(s);
    return scale && *scale >= 0.0 ? "" : fmt::format("expected a time scale (0 or more), got '{}'", s);
}
std::string pausedOrRunning(const std::string& s) {
    return (s == "paused" || s == "running") ? "" : fmt::format("expected paused or running, got '{}'", s);
}
std::string playCount(const std::string& s) {
    return isCount(s) ? "" : fmt::format("expected a play count, got '{}'", s);
}
// The names come from the ad facade's own list, so an operation added there is accepted here
// without a change.
std::string adOperation(const std::string& s) {
    return ads::adOpFromName(s) ? "" : fmt::format("'{}' is not an operation of the ad manager facade", s);
}
std::string adKind(const std::string& s) {
    return isAdKind(s) ? "" : fmt::format("unknown ad kind '{}'", s);
}
std::string requestCount(const std::string& s) {
    return isCount(s) ? "" : fmt::format("expected a request count, got '{}'", s);
}
// A banner is a known ad kind but not a full-screen one, so it needs its own exclusion.
std::string fullScreenKind(const std::string& s) {
    if (isAdKind(s) && s != "banner") return "";
    return fmt::format(
        "unknown full-screen ad kind '{}' (interstitial, rewarded, rewarded-interstitial, app-open)", s);
}
std::string placement(const std::string& s) {
    return ads::bannerPlacementFromName(s) ? "" : fmt::format("unknown banner placement '{}'", s);
}
// The handler compares this word with the text of bannerState, so the three words here must match
// what that function returns.
std::string bannerLook(const std::string& s) {
    return (s == "shown" || s == "hidden" || s == "none")
               ? ""
               : fmt::format("expected shown, hidden or none, got '{}'", s);
}

std::string checkWire(const ScenarioCommand& c) {
    return session::checkAdWiring(c.word(1), c.word(2));
}

std::string checkAdnet(const ScenarioCommand& c) {
    const std::string& key = c.word(1);
    const std::string& v = c.word(2);
    if (key == "fill") {
        const auto f = parseScenarioNumber(v);
        return (f && *f >= 0.0 && *f <= 1.0) ? ""
                                             : fmt::format("fill takes a share from 0 to 1, got '{}'", v);
    }
    if (key == "latency")
        return isSeconds(v)
                   ? ""
                   : fmt::format("latency takes seconds (0 to {}), got '{}'", kMaxScenarioSeconds, v);
    if (key == "consent") {
        return (v == "required" || v == "not-required" || v == "stored" || v == "refused-earlier" ||
                v == "ask-again")
                   ? ""
                   : fmt::format(
                         "consent takes required, not-required, stored, refused-earlier or ask-again, got "
                         "'{}'",
                         v);
    }
    if (key == "answer") {
        return (v == "accept" || v == "refuse" || v == "error" || v == "player")
                   ? ""
                   : fmt::format("answer takes accept, refuse, error or player, got '{}'", v);
    }
    if (key == "update")
        return (v == "ok" || v == "error") ? "" : fmt::format("update takes ok or error, got '{}'", v);
    if (key == "init")
        return (v == "ok" || v == "fail") ? "" : fmt::format("init takes ok or fail, got '{}'", v);
    return fmt::format("unknown adnet setting '{}' (fill, latency, consent, answer, update, init)", key);
}

// "speed below|above KMH" or "surface NAME".
std::string checkTruckExpectation(const ScenarioCommand& c) {
    if (c.word(2) == "surface") {
        return c.size() == 4 ? "" : "usage: expect truck surface NAME";
    }
    if (c.word(2) != "speed") return fmt::format("expected speed or surface, got '{}'", c.word(2));
    if (c.size() != 5) return "usage: expect truck speed below|above KMH";
    if (c.word(3) != "below" && c.word(3) != "above")
        return fmt::format("expected below or above, got '{}'", c.word(3));
    const auto kmh = parseScenarioNumber(c.word(4));
    return kmh && *kmh >= 0.0 ? "" : fmt::format("expected a speed in km/h (0 or more), got '{}'", c.word(4));
}

// Gives the found value in the same words the scenario uses, so a failed expectation can be
// compared with its line by eye.
std::string boolText(bool b) {
    return b ? "true" : "false";
}

std::string wheelTurn(const std::string& s) {
    if (s == "release") return "";
    const auto v = parseScenarioNumber(s);
    return (v && *v >= -1.0 && *v <= 1.0)
               ? ""
               : fmt::format("expected a fraction of the wheel's lock from -1 to 1 or 'release', got '{}'",
                             s);
}

std::string objectiveName(const std::string& s) {
    return s.empty() ? "expected a marker's tag or 'none'" : "";
}

// Within this of the value expected, a steer level is that value.
constexpr double kSteerTolerance = 0.05;

}  // namespace

// The handlers reach into the runner: this is the one place besides the runner that may.
struct ScenarioCommandTable {
    using R = ScenarioRunner;
    using C = ScenarioCommand;
    using A = ScenarioArg;
    // Used as the upper word limit of a row whose list of arguments is open-ended.
    static constexpr std::size_t kAny = kAnyNumberOfWords;

    static std::vector<ScenarioCommandSpec> commands() {
        return {
            {"prefs",
             "prefs KEY VALUE",
             3,
             3,
             false,
             {{2, integer}},
             nullptr,
             [](R& r, const C& c) { r.session_.prefs().setInt(c.word(1), r.integer(c, 2)); }},
            {"prefs-clear",
             "prefs-clear",
             1,
             1,
             true,
             {},
             nullptr,
             [](R& r, const C&) { r.session_.prefs().clear(); }},
            {"static",
             "static LEVELSELECCION_NO N",
             3,
             3,
             false,
             {{1, staticName}, {2, integer}},
             nullptr,
             [](R& r, const C& c) {
                 game::runState(r.session_.world()).LEVELSELECCION_NO = r.integer(c, 2);
             }},
            {"memory",
             "memory MB",
             2,
             2,
             true,
             {{1, megabytes}},
             nullptr,
             [](R& r, const C& c) { r.session_.setMemoryMB(r.integer(c, 1)); }},
            {"wire",
             "wire FIELD VALUE",
             3,
             3,
             true,
             {},
             checkWire,
             [](R& r, const C& c) {
                 if (auto problem = r.session_.wire(c.word(1), c.word(2)); !problem.empty())
                     r.abort(c, problem);
             }},
            {"adnet",
             "adnet KEY VALUE",
             3,
             3,
             true,
             {},
             checkAdnet,
             [](R& r, const C& c) {
                 if (auto problem = r.session_.adnet(c.word(1), c.word(2)); !problem.empty())
                     r.abort(c, problem);
             }},
            {"step",
             "step SECONDS",
             2,
             2,
             false,
             {{1, frameStep}},
             nullptr,
             [](R& r, const C& c) { r.step_ = r.number(c, 1); }},
            // One frame of exactly this step, leaving `step` as it is: a recorded play
            // (convoy --record) gives every frame the step the window measured, 0 included.
            {"frame",
             "frame SECONDS",
             2,
             2,
             false,
             {{1, oneFrameStep}},
             nullptr,
             [](R& r, const C& c) { r.session_.frame(r.number(c, 1)); }},
            // A frame in which the window left the world standing (away, or behind its
            // "tap to continue" cover): the ad network, the consent dialog and the
            // autopilot move on, the game does not.
            {"hold",
             "hold SECONDS",
             2,
             2,
             false,
             {{1, oneFrameStep}},
             nullptr,
             [](R& r, const C& c) { r.session_.holdFrame(r.number(c, 1)); }},
            // The driving input's levels, as the keyboard or a gamepad writes them; they stay
            // until changed. A recorded play writes what the vehicles read, whatever wrote it.
            {"levels",
             "levels THROTTLE BRAKE STEER",
             4,
             4,
             false,
             {{1, pedalLevel}, {2, pedalLevel}, {3, steerLevel}},
             nullptr,
             [](R& r, const C& c) {
                 r.session_.drivingInput().setLevels({static_cast<float>(r.number(c, 1)),
                                                      static_cast<float>(r.number(c, 2)),
                                                      static_cast<float>(r.number(c, 3))});
             }},
            // The player's answer on the consent form on screen (after `adnet answer player`).
            {"consent",
             "consent accept|refuse",
             2,
             2,
             false,
             {{1, acceptOrRefuse}},
             nullptr,
             [](R& r, const C& c) {
                 // As the window answers it: a refusal is kept in the settings too.
                 if (!r.session_.answerConsentForm(c.word(1) == "accept"))
                     r.abort(c, "no consent form waits for the player's answer");
             }},
            {"boot", "boot", 1, 1, false, {}, nullptr, [](R& r, const C& c) { r.boot(c); }},
            {"load", "load N", 2, 2, false, {{1, buildIndex}}, nullptr, [](R& r, const C& c) { r.load(c); }},
            {"run",
             "run SECONDS",
             2,
             2,
             false,
             {{1, seconds}},
             nullptr,
             [](R& r, const C& c) { r.frames(std::lround(r.number(c, 1) / r.step_)); }},
            {"frames",
             "frames N",
             2,
             2,
             false,
             {{1, frameCount}},
             nullptr,
             [](R& r, const C& c) { r.frames(r.integer(c, 1)); }},
            {"until",
             "until PATH active [TIMEOUT]",
             3,
             4,
             false,
             {{2, untilActive}, {1, path}, {3, timeout}},
             nullptr,
             [](R& r, const C& c) { r.until(c); }},
            {"press", "press WORD", 2, 2, false, {}, nullptr, [](R& r, const C& c) { r.press(c); }},
            {"call",
             "call TYPE.OPERATION [ARG]",
             2,
             3,
             false,
             {{1, typeMember}},
             nullptr,
             [](R& r, const C& c) { r.call(c); }},
            {"set",
             "set TYPE.FIELD VALUE",
             3,
             3,
             false,
             {{1, typeMember}},
             nullptr,
             [](R& r, const C& c) { r.set(c); }},
            {"enter",
             "enter TYPE TAG",
             3,
             3,
             false,
             {{1, typeName}},
             nullptr,
             [](R& r, const C& c) { r.trigger(c, true); }},
            {"exit",
             "exit TYPE TAG",
             3,
             3,
             false,
             {{1, typeName}},
             nullptr,
             [](R& r, const C& c) { r.trigger(c, false); }},
            {"touch",
             "touch TAG",
             2,
             2,
             false,
             {},
             nullptr,
             [](R& r, const C& c) {
                 if (auto problem = touch(r.session_, c.word(1), r.step_); !problem.empty())
                     r.abort(c, problem);
             }},
            {"drive",
             "drive",
             1,
             1,
             false,
             {},
             nullptr,
             [](R& r, const C& c) {
                 if (auto problem = r.session_.startAutopilot(); !problem.empty()) r.abort(c, problem);
             }},
            {"background",
             "background",
             1,
             1,
             false,
             {},
             nullptr,
             [](R& r, const C&) { r.session_.world().setApplicationPaused(true); }},
            {"foreground",
             "foreground",
             1,
             1,
             false,
             {},
             nullptr,
             [](R& r, const C&) { r.session_.world().setApplicationPaused(false); }},
            // The on-screen wheel, as a finger turns it and holds it; `wheel release` lets go
            // and it springs back by itself.
            {"wheel",
             "wheel FRACTION|release",
             2,
             2,
             false,
             {{1, wheelTurn}},
             nullptr,
             [](R& r, const C& c) {
                 const std::optional<float> turn =
                     c.word(1) == "release" ? std::nullopt
                                            : std::optional<float>(static_cast<float>(r.number(c, 1)));
                 if (auto problem = turnWheel(r.session_, turn); !problem.empty()) r.abort(c, problem);
             }},
            {"ad",
             "ad close|fail",
             2,
             2,
             false,
             {{1, closeOrFail}},
             nullptr,
             [](R& r, const C& c) {
                 const bool done = c.word(1) == "close" ? r.session_.closeAd() : failAd(r.session_);
                 if (!done) r.abort(c, "no full-screen ad is on screen");
             }},
        };
    }

    static std::vector<ScenarioCommandSpec> expectations() {
        return {
            {"active",
             "expect active PATH true|false",
             4,
             4,
             false,
             {{2, path}, {3, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 const bool is = r.object(c, c.word(2)).activeInHierarchy();
                 r.check(c, is == r.boolean(c, 3), boolText(is));
             }},
            {"pressable",
             "expect pressable PATH true|false",
             4,
             4,
             false,
             {{2, path}, {3, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 engine::Object& o = r.object(c, c.word(2));
                 auto* button = o.getComponent<engine::Button>();
                 if (!button) r.abort(c, fmt::format("{} ({}) has no button", c.word(2), o.path()));
                 r.check(c, button->pressable() == r.boolean(c, 3), boolText(button->pressable()));
             }},
            {"kinematic",
             "expect kinematic PATH true|false",
             4,
             4,
             false,
             {{2, path}, {3, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 engine::Object& o = r.object(c, c.word(2));
                 auto* body = o.getComponent<engine::PhysicsBody>();
                 if (!body) r.abort(c, fmt::format("{} ({}) has no physics body", c.word(2), o.path()));
                 r.check(c, body->isKinematic() == r.boolean(c, 3), boolText(body->isKinematic()));
             }},
            {"text",
             "expect text PATH \"TEXT\"",
             4,
             4,
             false,
             {{2, path}},
             nullptr,
             [](R& r, const C& c) {
                 engine::Object& o = r.object(c, c.word(2));
                 auto* label = o.getComponent<engine::TextLabel>();
                 if (!label) r.abort(c, fmt::format("{} ({}) has no text label", c.word(2), o.path()));
                 r.check(c, label->text == c.word(3), R::inQuotes(label->text));
             }},
            {"prefs",
             "expect prefs KEY VALUE|absent",
             4,
             4,
             false,
             {{3, integerOrAbsent}},
             nullptr,
             [](R& r, const C& c) {
                 auto& prefs = r.session_.prefs();
                 const std::string& key = c.word(2);
                 const std::optional<std::int32_t> got =
                     prefs.hasKey(key) ? std::optional<std::int32_t>(prefs.getInt(key)) : std::nullopt;
                 const std::optional<std::int32_t> want =
                     c.word(3) == "absent" ? std::nullopt : std::optional<std::int32_t>(r.integer(c, 3));
                 r.check(c, got == want, got ? std::to_string(*got) : std::string("absent"));
             }},
            {"static",
             "expect static LEVELSELECCION_NO N",
             4,
             4,
             false,
             {{2, staticName}, {3, integer}},
             nullptr,
             [](R& r, const C& c) {
                 const auto got = game::runState(r.session_.world()).LEVELSELECCION_NO;
                 r.check(c, got == r.integer(c, 3), std::to_string(got));
             }},
            {"field",
             "expect field TYPE.FIELD VALUE",
             4,
             4,
             false,
             {{2, typeMember}},
             nullptr,
             [](R& r, const C& c) { r.expectField(c); }},
            {"timescale",
             "expect timescale X",
             3,
             3,
             false,
             {{2, timeScale}},
             nullptr,
             [](R& r, const C& c) {
                 const double got = r.session_.world().time().timeScale();
                 r.check(c, std::fabs(got - r.number(c, 2)) <= 1e-6, fmt::format("{}", got));
             }},
            {"audio",
             "expect audio paused|running",
             3,
             3,
             false,
             {{2, pausedOrRunning}},
             nullptr,
             [](R& r, const C& c) {
                 const std::string got = r.session_.world().audio().paused() ? "paused" : "running";
                 r.check(c, got == c.word(2), got);
             }},
            {"scene",
             "expect scene N",
             3,
             3,
             false,
             {{2, buildIndex}},
             nullptr,
             [](R& r, const C& c) {
                 const int got = r.session_.world().scenes().activeIndex();
                 r.check(c, got == r.integer(c, 2), std::to_string(got));
             }},
            {"animator",
             "expect animator PATH PARAM true|false",
             5,
             5,
             false,
             {{2, path}, {4, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 engine::Object& o = r.object(c, c.word(2));
                 auto* animator = o.getComponent<engine::Animator>();
                 if (!animator)
                     r.abort(c, fmt::format("{} ({}) has no animation controller", c.word(2), o.path()));
                 if (!animator->defines(c.word(3))) {
                     r.abort(c, fmt::format("the animation controller of {} defines no parameter {}",
                                            o.path(), c.word(3)));
                 }
                 const bool got = animator->getBool(c.word(3));
                 r.check(c, got == r.boolean(c, 4), boolText(got));
             }},
            {"sound",
             "expect sound PATH N",
             4,
             4,
             false,
             {{2, path}, {3, playCount}},
             nullptr,
             [](R& r, const C& c) {
                 engine::Object& o = r.object(c, c.word(2));
                 auto* source = o.getComponent<engine::AudioSource>();
                 if (!source) r.abort(c, fmt::format("{} ({}) has no audio source", c.word(2), o.path()));
                 r.check(c, source->playCount() == r.integer(c, 3), std::to_string(source->playCount()));
             }},
            {"log",
             "expect log \"LINE\"",
             3,
             3,
             false,
             {},
             nullptr,
             [](R& r, const C& c) { r.expectLog(c); }},
            {"error",
             "expect error \"LINE\"",
             3,
             3,
             false,
             {},
             nullptr,
             [](R& r, const C& c) { r.expectLog(c); }},
            {"no-log",
             "expect no-log \"LINE\"",
             3,
             3,
             false,
             {},
             nullptr,
             [](R& r, const C& c) { r.expectLog(c); }},
            {"adcalls",
             "expect adcalls [OPERATION...]",
             2,
             kAny,
             false,
             {{2, adOperation, A::kAndEveryLaterWord}},
             nullptr,
             [](R& r, const C& c) { r.expectAdCalls(c); }},
            {"requests",
             "expect requests KIND N",
             4,
             4,
             false,
             {{2, adKind}, {3, requestCount}},
             nullptr,
             [](R& r, const C& c) {
                 const int got = adRequests(r.session_, c.word(2));
                 r.check(c, got == r.integer(c, 3), std::to_string(got));
             }},
            {"units",
             "expect units KIND \"U1,U2,...\"",
             4,
             4,
             false,
             {{2, adKind}},
             nullptr,
             [](R& r, const C& c) {
                 const std::string got = fmt::format("{}", fmt::join(adUnits(r.session_, c.word(2)), ","));
                 r.check(c, got == c.word(3), R::inQuotes(got));
             }},
            {"showing",
             "expect showing KIND true|false",
             4,
             4,
             false,
             {{2, fullScreenKind}, {3, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 const bool got = adShowing(r.session_, c.word(2));
                 r.check(c, got == r.boolean(c, 3), boolText(got));
             }},
            {"banner",
             "expect banner PLACEMENT shown|hidden|none",
             4,
             4,
             false,
             {{2, placement}, {3, bannerLook}},
             nullptr,
             [](R& r, const C& c) {
                 const std::string got = bannerState(r.session_, c.word(2));
                 r.check(c, got == c.word(3), got);
             }},
            {"objective",
             "expect objective TAG|none",
             3,
             3,
             false,
             {{2, objectiveName}},
             nullptr,
             [](R& r, const C& c) {
                 const std::string got = objectiveTag(r.session_);
                 r.check(c, got == c.word(2), got);
             }},
            {"steer",
             "expect steer VALUE",
             3,
             3,
             false,
             {{2, steerLevel}},
             nullptr,
             [](R& r, const C& c) {
                 const float got = steerLevel(r.session_);
                 r.check(c, std::abs(got - r.number(c, 2)) <= kSteerTolerance, fmt::format("{:.3f}", got));
             }},
            {"truck",
             "expect truck speed below|above KMH, or expect truck surface NAME",
             4,
             5,
             false,
             {},
             checkTruckExpectation,
             [](R& r, const C& c) {
                 engine::Object* truck = playerTruck(r.session_);
                 if (!truck) r.abort(c, "no player truck is active");
                 if (c.word(2) == "surface") {
                     const auto* ground = truck->getComponent<driving::GroundFollower>();
                     if (!ground)
                         r.abort(c, fmt::format("the player truck {} reads no ground", truck->path()));
                     r.check(c, ground->surface() == c.word(3), ground->surface());
                     return;
                 }
                 const auto* body = truck->getComponent<engine::PhysicsBody>();
                 const double kmh = body ? glm::length(body->linearVelocity()) * 3.6 : 0.0;
                 const double limit = r.number(c, 4);
                 r.check(c, c.word(3) == "below" ? kmh < limit : kmh > limit,
                         fmt::format("{:.1f} km/h", kmh));
             }},
            {"consent-form",
             "expect consent-form true|false",
             3,
             3,
             false,
             {{2, boolean}},
             nullptr,
             [](R& r, const C& c) {
                 const bool got = r.session_.consentFormShowing();
                 r.check(c, got == r.boolean(c, 2), boolText(got));
             }},
        };
    }
};

// The table is built at the first call and then kept, so the row pointers handed out by
// findScenarioCommand stay valid while the program runs.
const std::vector<ScenarioCommandSpec>& scenarioCommands() {
    static const std::vector<ScenarioCommandSpec> table = ScenarioCommandTable::commands();
    return table;
}

const std::vector<ScenarioCommandSpec>& scenarioExpectations() {
    static const std::vector<ScenarioCommandSpec> table = ScenarioCommandTable::expectations();
    return table;
}

namespace {
// Returns the first row with this name, so a second row of the same name in one table would never
// be reached. Null means there is none.
const ScenarioCommandSpec* named(const std::vector<ScenarioCommandSpec>& table, std::string_view name) {
    for (const auto& spec : table) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}
}  // namespace

const ScenarioCommandSpec* findScenarioCommand(const ScenarioCommand& c) {
    // The size is tested before word 1 is read, so a bare `expect` gives null just as an unknown
    // name does. checkScenarioCommand tells the two apart afterwards.
    if (c.word(0) == "expect") return c.size() < 2 ? nullptr : named(scenarioExpectations(), c.word(1));
    return named(scenarioCommands(), c.word(0));
}

// Returns the first problem found, or an empty string. The order goes from the general to the
// particular: an unknown name, a set-up command that comes too late, a wrong number of words, then
// the single words, and last the command as a whole.
std::string checkScenarioCommand(const ScenarioCommand& c, bool launched) {
    const std::string& cmd = c.word(0);
    const std::size_t n = c.size();
    const ScenarioCommandSpec* spec = findScenarioCommand(c);
    if (!spec) {
        if (cmd != "expect") return fmt::format("unknown command '{}'", cmd);
        if (n < 2) return "'expect' needs what to expect";
        return fmt::format("unknown expectation '{}'", c.word(1));
    }
    // The caller says whether the game has been launched, since a single command cannot tell what
    // came before it.
    if (spec->setUpOnly && launched)
        return fmt::format("'{}' is a set-up command: it must come before boot or load", cmd);
    // Problems of the word count come first: the kinds are only checked when it is right.
    if (n < spec->minWords || n > spec->maxWords) return fmt::format("usage: {}", spec->usage);
    // The checks run in the order the row lists them, which need not be the order of the words.
    for (const ScenarioArg& arg : spec->args) {
        // A plain check covers one word. For `expect adcalls A B C`, with 5 words and a check from
        // word 2 onwards, it covers words 2 to 4.
        const std::size_t last = arg.through == ScenarioArg::kAndEveryLaterWord ? n : arg.word + 1;
        // The test against n skips optional words left out: `until PATH active` has 3 words, so
        // the timeout check at word 3 does not run.
        for (std::size_t i = arg.word; i < last && i < n; ++i) {
            if (std::string problem = arg.check(c.word(i)); !problem.empty()) return problem;
        }
    }
    // Reached only when the single words are good, so a whole-command check can read its words
    // without testing the count again.
    return spec->check ? spec->check(c) : std::string();
}

}  // namespace convoy::scenario
