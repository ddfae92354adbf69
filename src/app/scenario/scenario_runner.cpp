#include "app/scenario/scenario_runner.hpp"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ads/ad_operation.hpp"
#include "ads/ads_facade.hpp"
#include "app/game_session.hpp"
#include "app/scenario/scene_paths.hpp"
#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/physics_body.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/flow/menu_manager.hpp"
#include "platform/preference_store.hpp"

namespace convoy::app {

using engine::Component;
using engine::FieldKind;
using engine::Object;

namespace {

constexpr double kBootTimeout = 60.0;
constexpr double kUntilTimeout = 120.0;

std::int32_t toInt(const std::string& s) { return static_cast<std::int32_t>(std::stol(s)); }
bool toBool(const std::string& s) { return s == "true"; }
std::string boolText(bool b) { return b ? "true" : "false"; }

// A LINE ending in '*' matches every line that starts with what comes before it.
bool lineMatches(const std::string& pattern, const std::string& line) {
    if (!pattern.empty() && pattern.back() == '*') {
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return line == pattern;
}

struct FieldRef {
    Component* component = nullptr;
    const engine::FieldInfo* field = nullptr;
    std::string problem;
};

FieldRef resolveField(engine::World& world, const std::string& dotted) {
    const auto dot = dotted.find('.');
    auto component = findComponentByType(world, std::string_view(dotted).substr(0, dot));
    if (!component) return {nullptr, nullptr, component.problem};
    const std::string name = dotted.substr(dot + 1);
    const engine::TypeInfo* info = component.value->typeInfo();
    const engine::FieldInfo* field = info ? info->field(name) : nullptr;
    if (!field) return {nullptr, nullptr, fmt::format("{} has no field {}", dotted.substr(0, dot), name)};
    return {component.value, field, {}};
}

}  // namespace

ScenarioRunner::ScenarioRunner(const ScenarioScript& script, GameSession& session)
    : script_(script), session_(session) {}

ScenarioResult ScenarioRunner::run() {
    try {
        for (const auto& c : script_.commands) execute(c);
    } catch (const Stop&) {
    }
    return result_;
}

void ScenarioRunner::fail(const ScenarioCommand& c, const std::string& message) {
    result_.failures.push_back(fmt::format("{}:{}: {}", script_.file, c.line, message));
}

void ScenarioRunner::abort(const ScenarioCommand& c, const std::string& message) {
    fail(c, message);
    throw Stop{};
}

void ScenarioRunner::advance(double seconds) {
    const auto frames = static_cast<long>(std::llround(seconds / step_));
    for (long i = 0; i < frames; ++i) session_.frame(step_);
}

void ScenarioRunner::execute(const ScenarioCommand& c) {
    const std::string& cmd = c.word(0);
    engine::World& world = session_.world();
    if (cmd == "prefs") {
        session_.prefs().setInt(c.word(1), toInt(c.word(2)));
    } else if (cmd == "prefs-clear") {
        session_.prefs().clear();
    } else if (cmd == "static") {
        game::MenuManager::LEVELSELECCION_NO = toInt(c.word(2));
    } else if (cmd == "memory") {
        session_.setMemoryMB(toInt(c.word(1)));
    } else if (cmd == "wire") {
        if (auto problem = session_.wire(c.word(1), c.word(2)); !problem.empty()) abort(c, problem);
    } else if (cmd == "adnet") {
        if (auto problem = session_.adnet(c.word(1), c.word(2)); !problem.empty()) abort(c, problem);
    } else if (cmd == "step") {
        step_ = std::stod(c.word(1));
    } else if (cmd == "boot") {
        boot(c);
    } else if (cmd == "load") {
        if (!session_.loadScene(toInt(c.word(1)))) abort(c, fmt::format("cannot load scene {}", c.word(1)));
    } else if (cmd == "run") {
        advance(std::stod(c.word(1)));
    } else if (cmd == "frames") {
        for (int i = 0, n = toInt(c.word(1)); i < n; ++i) session_.frame(step_);
    } else if (cmd == "until") {
        until(c);
    } else if (cmd == "press") {
        press(c);
    } else if (cmd == "call") {
        call(c);
    } else if (cmd == "set") {
        set(c);
    } else if (cmd == "enter" || cmd == "exit") {
        trigger(c, cmd == "enter");
    } else if (cmd == "touch") {
        touch(c);
    } else if (cmd == "drive") {
        if (auto problem = session_.startAutopilot(); !problem.empty()) abort(c, problem);
    } else if (cmd == "background") {
        world.setApplicationPaused(true);
    } else if (cmd == "foreground") {
        world.setApplicationPaused(false);
    } else if (cmd == "ad") {
        const bool done = c.word(1) == "close" ? session_.closeAd() : session_.failAd();
        if (!done) abort(c, "no full-screen ad is on screen");
    } else if (cmd == "expect") {
        expect(c);
    }
}

void ScenarioRunner::boot(const ScenarioCommand& c) {
    if (!session_.loadScene(0)) abort(c, "cannot load the start-up scene");
    double elapsed = 0.0;
    while (session_.world().scenes().activeIndex() == 0) {
        if (elapsed >= kBootTimeout) abort(c, "the start-up scene did not hand off within 60 s");
        session_.frame(step_);
        elapsed += step_;
    }
}

void ScenarioRunner::until(const ScenarioCommand& c) {
    const double timeout = c.size() == 4 ? std::stod(c.word(3)) : kUntilTimeout;
    double elapsed = 0.0;
    for (;;) {
        auto object = resolveObjectPath(session_.world(), c.word(1));
        if (object && object.value->activeInHierarchy()) return;
        if (elapsed + 1e-9 >= timeout) {
            abort(c, fmt::format("expected {} to become active within {} s, got {}", c.word(1), timeout,
                                 object ? "inactive" : object.problem));
        }
        session_.frame(step_);
        elapsed += step_;
    }
}

void ScenarioRunner::press(const ScenarioCommand& c) {
    const std::string& word = c.word(1);
    engine::Button* target = nullptr;
    session_.world().forEachActiveObject([&](Object& o) {
        if (target) return;
        auto* button = o.getComponent<engine::Button>();
        if (!button || !button->pressable()) return;
        bool matches = o.name() == word;
        for (const auto& command : button->onClick) {
            if (auto* s = std::get_if<std::string>(&command.argument); s && *s == word) matches = true;
        }
        if (matches) target = button;
    });
    if (!target) abort(c, fmt::format("no active, pressable button for '{}'", word));
    target->press();
}

void ScenarioRunner::call(const ScenarioCommand& c) {
    const std::string& dotted = c.word(1);
    const auto dot = dotted.find('.');
    const std::string type = dotted.substr(0, dot);
    const std::string opName = dotted.substr(dot + 1);
    engine::World& world = session_.world();
    if (type == "AdsManager") {
        if (auto op = ads::adOpFromName(opName)) {
            ads::AdsFacade(world).call(*op);
            return;
        }
    }
    auto component = findComponentByType(world, type);
    if (!component) abort(c, component.problem);
    const engine::OperationInfo* op = component.value->typeInfo() ? component.value->typeInfo()->operation(opName) : nullptr;
    if (!op || !op->isPublic) abort(c, fmt::format("{} has no public operation {}", type, opName));
    engine::CommandArg arg;
    if (op->arg == engine::ArgKind::Int) {
        if (c.size() != 3) abort(c, fmt::format("{} takes an integer", dotted));
        std::int32_t v = 0;
        const std::string& s = c.word(2);
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) abort(c, fmt::format("{} takes an integer, got '{}'", dotted, s));
        arg = v;
    } else if (op->arg == engine::ArgKind::String) {
        if (c.size() != 3) abort(c, fmt::format("{} takes a word", dotted));
        arg = c.word(2);
    } else if (c.size() == 3) {
        abort(c, fmt::format("{} takes no argument", dotted));
    }
    Component* target = component.value;
    world.guarded([&] { op->call(*target, arg); });
}

void ScenarioRunner::set(const ScenarioCommand& c) {
    FieldRef ref = resolveField(session_.world(), c.word(1));
    if (!ref.field) abort(c, ref.problem);
    void* member = ref.field->address(*ref.component);
    const std::string& v = c.word(2);
    try {
        switch (ref.field->kind) {
            case FieldKind::Int: *static_cast<std::int32_t*>(member) = toInt(v); return;
            case FieldKind::Float: *static_cast<float*>(member) = std::stof(v); return;
            case FieldKind::Bool:
                if (v != "true" && v != "false") abort(c, fmt::format("{} is a boolean, got '{}'", c.word(1), v));
                *static_cast<bool*>(member) = v == "true";
                return;
            case FieldKind::String: *static_cast<std::string*>(member) = v; return;
            default: break;
        }
    } catch (const std::logic_error&) {
        abort(c, fmt::format("{} is {}, got '{}'", c.word(1), engine::fieldKindName(ref.field->kind), v));
    }
    abort(c, fmt::format("{} is {}: set takes an integer, number, boolean or string field", c.word(1),
                         engine::fieldKindName(ref.field->kind)));
}

void ScenarioRunner::trigger(const ScenarioCommand& c, bool entry) {
    engine::World& world = session_.world();
    auto component = findComponentByType(world, c.word(1));
    if (!component) abort(c, component.problem);
    const std::string& tag = c.word(2);
    std::vector<Object*> tagged;
    world.forEachActiveObject([&](Object& o) {
        if (o.tag() == tag && !o.destroyPending()) tagged.push_back(&o);
    });
    engine::Collider* other = nullptr;
    if (tagged.size() == 1) other = tagged.front()->getComponent<engine::Collider>();
    if (!other) {
        // Not one marker with that tag: stand in with a temporary object, as the physics would report one.
        Object& temp = world.createObject("scenario-" + tag);
        temp.setTag(tag);
        auto& box = temp.addComponent<engine::BoxCollider>();
        box.trigger = true;
        temp.destroy();
        other = &box;
    }
    Component* target = component.value;
    world.guarded([&] { entry ? target->onTriggerEnter(*other) : target->onTriggerExit(*other); });
}

void ScenarioRunner::touch(const ScenarioCommand& c) {
    if (auto problem = session_.touch(c.word(1)); !problem.empty()) abort(c, problem);
}

void ScenarioRunner::expectLog(const ScenarioCommand& c) {
    const std::string& what = c.word(1);
    const std::string& pattern = c.word(2);
    const auto& lines = session_.logLines();
    if (what == "no-log") {
        for (std::size_t i = logMark_; i < lines.size(); ++i) {
            if (lineMatches(pattern, lines[i].text)) {
                fail(c, fmt::format("expected no log line \"{}\", got \"{}\"", pattern, lines[i].text));
                return;
            }
        }
        return;
    }
    const auto level = what == "error" ? engine::LogLevel::Error : engine::LogLevel::Info;
    for (std::size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i].level == level && lineMatches(pattern, lines[i].text)) {
            logMark_ = i + 1;
            return;
        }
    }
    std::string last = logMark_ < lines.size() ? fmt::format("\"{}\"", lines.back().text) : std::string("no further line");
    fail(c, fmt::format("expected {} line \"{}\", got {}", what == "error" ? "an error" : "a log", pattern,
                        lines.size() > logMark_ ? fmt::format("{} other line(s), the last {}", lines.size() - logMark_, last)
                                                : last));
}

void ScenarioRunner::expect(const ScenarioCommand& c) {
    engine::World& world = session_.world();
    const std::string& what = c.word(1);
    auto object = [&](const std::string& path) -> Object& {
        auto r = resolveObjectPath(world, path);
        if (!r) abort(c, r.problem);
        return *r.value;
    };
    auto check = [&](bool ok, const std::string& expected, const std::string& got) {
        if (!ok) fail(c, fmt::format("expected {}, got {}", expected, got));
    };
    if (what == "active") {
        const bool want = toBool(c.word(3));
        const bool is = object(c.word(2)).activeInHierarchy();
        check(is == want, fmt::format("{} active {}", c.word(2), c.word(3)), boolText(is));
    } else if (what == "pressable") {
        Object& o = object(c.word(2));
        auto* button = o.getComponent<engine::Button>();
        if (!button) abort(c, fmt::format("{} has no button", c.word(2)));
        check(button->pressable() == toBool(c.word(3)), fmt::format("{} pressable {}", c.word(2), c.word(3)),
              boolText(button->pressable()));
    } else if (what == "text") {
        Object& o = object(c.word(2));
        auto* label = o.getComponent<engine::TextLabel>();
        if (!label) abort(c, fmt::format("{} has no text label", c.word(2)));
        check(label->text == c.word(3), fmt::format("text \"{}\"", c.word(3)), fmt::format("\"{}\"", label->text));
    } else if (what == "prefs") {
        auto& prefs = session_.prefs();
        const std::string& key = c.word(2);
        const std::string got = prefs.hasKey(key) ? std::to_string(prefs.getInt(key)) : std::string("absent");
        check(got == c.word(3), fmt::format("prefs {} {}", key, c.word(3)), got);
    } else if (what == "static") {
        const auto got = game::MenuManager::LEVELSELECCION_NO;
        check(got == toInt(c.word(3)), fmt::format("LEVELSELECCION_NO {}", c.word(3)), std::to_string(got));
    } else if (what == "field") {
        FieldRef ref = resolveField(world, c.word(2));
        if (!ref.field) abort(c, ref.problem);
        void* member = ref.field->address(*ref.component);
        const std::string& want = c.word(3);
        switch (ref.field->kind) {
            case FieldKind::Int: {
                const auto got = *static_cast<std::int32_t*>(member);
                check(std::to_string(got) == want, fmt::format("{} {}", c.word(2), want), std::to_string(got));
                break;
            }
            case FieldKind::Float: {
                const float got = *static_cast<float*>(member);
                double w = 0;
                try {
                    w = std::stod(want);
                } catch (const std::logic_error&) {
                    abort(c, fmt::format("{} is a number, got '{}'", c.word(2), want));
                }
                check(std::fabs(got - w) <= 1e-4, fmt::format("{} {}", c.word(2), want), fmt::format("{}", got));
                break;
            }
            case FieldKind::Bool: {
                const bool got = *static_cast<bool*>(member);
                check(boolText(got) == want, fmt::format("{} {}", c.word(2), want), boolText(got));
                break;
            }
            default:
                abort(c, fmt::format("{} is {}: expect field takes an integer, number or boolean field", c.word(2),
                                     engine::fieldKindName(ref.field->kind)));
        }
    } else if (what == "timescale") {
        const double got = world.time().timeScale();
        check(std::fabs(got - std::stod(c.word(2))) <= 1e-6, fmt::format("time scale {}", c.word(2)), fmt::format("{}", got));
    } else if (what == "audio") {
        const std::string got = world.audio().paused() ? "paused" : "running";
        check(got == c.word(2), fmt::format("audio {}", c.word(2)), got);
    } else if (what == "scene") {
        const int got = world.scenes().activeIndex();
        check(got == toInt(c.word(2)), fmt::format("scene {}", c.word(2)), std::to_string(got));
    } else if (what == "kinematic") {
        Object& o = object(c.word(2));
        auto* body = o.getComponent<engine::PhysicsBody>();
        if (!body) abort(c, fmt::format("{} has no physics body", c.word(2)));
        check(body->isKinematic() == toBool(c.word(3)), fmt::format("{} kinematic {}", c.word(2), c.word(3)),
              boolText(body->isKinematic()));
    } else if (what == "animator") {
        Object& o = object(c.word(2));
        auto* animator = o.getComponent<engine::Animator>();
        if (!animator) abort(c, fmt::format("{} has no animation controller", c.word(2)));
        if (!animator->defines(c.word(3))) abort(c, fmt::format("{} defines no parameter {}", c.word(2), c.word(3)));
        const bool got = animator->getBool(c.word(3));
        check(got == toBool(c.word(4)), fmt::format("{} {} {}", c.word(2), c.word(3), c.word(4)), boolText(got));
    } else if (what == "sound") {
        Object& o = object(c.word(2));
        auto* source = o.getComponent<engine::AudioSource>();
        if (!source) abort(c, fmt::format("{} has no audio source", c.word(2)));
        check(source->playCount() == toInt(c.word(3)), fmt::format("{} played {} times", c.word(2), c.word(3)),
              std::to_string(source->playCount()));
    } else if (what == "log" || what == "error" || what == "no-log") {
        expectLog(c);
    } else if (what == "adcalls") {
        const auto calls = session_.adCalls().since(adCallMark_);
        adCallMark_ = session_.adCalls().size();
        std::vector<std::string> got;
        for (auto op : calls) got.emplace_back(ads::adOpName(op));
        const std::vector<std::string> want(c.words.begin() + 2, c.words.end());
        check(got == want, want.empty() ? std::string("no ad calls") : fmt::format("ad calls {}", fmt::join(want, " ")),
              got.empty() ? std::string("none") : fmt::format("{}", fmt::join(got, " ")));
    } else if (what == "requests") {
        const int got = session_.adRequests(c.word(2));
        check(got == toInt(c.word(3)), fmt::format("{} {} requests", c.word(3), c.word(2)), std::to_string(got));
    } else if (what == "units") {
        const std::string got = fmt::format("{}", fmt::join(session_.adUnits(c.word(2)), ","));
        check(got == c.word(3), fmt::format("{} units \"{}\"", c.word(2), c.word(3)), fmt::format("\"{}\"", got));
    } else if (what == "showing") {
        const bool got = session_.adShowing(c.word(2));
        check(got == toBool(c.word(3)), fmt::format("{} showing {}", c.word(2), c.word(3)), boolText(got));
    } else if (what == "banner") {
        const std::string got = session_.bannerState(c.word(2));
        check(got == c.word(3), fmt::format("banner {} {}", c.word(2), c.word(3)), got);
    } else if (what == "consent-form") {
        const bool got = session_.consentFormShowing();
        check(got == toBool(c.word(2)), fmt::format("consent form {}", c.word(2)), boolText(got));
    }
}

}  // namespace convoy::app
