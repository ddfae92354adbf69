#include "scenario/scenario_runner.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <cmath>
#include <exception>

#include "ads/ad_operation.hpp"
#include "ads/ads_facade.hpp"
#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/physics_body.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/run_state.hpp"
#include "platform/preference_store.hpp"
#include "scenario/scenario_commands.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

using engine::Component;
using engine::FieldKind;
using engine::Object;

namespace {

constexpr double kBootGameSeconds = 60.0;
// A start-up that stopped the clock would never use up its 60 s of game time.
constexpr double kBootUnscaledSeconds = 3600.0;
// Applies when until is given no timeout; until() adds up step_ to measure it and does not read
// the world's clock.
constexpr double kUntilTimeout = 120.0;
// An absolute difference. A field set to 0.1 holds the nearest float, about 1.5e-9 away from the
// double 0.1, and still counts as equal.
constexpr double kFloatTolerance = 1e-4;
// Frame steps add up with rounding: a deadline reached within this counts as reached.
constexpr double kTimeSlack = 1e-9;

std::string boolText(bool b) {
    return b ? "true" : "false";
}

// A LINE ending in '*' matches every line that starts with what comes before it.
bool lineMatches(const std::string& pattern, const std::string& line) {
    if (!pattern.empty() && pattern.back() == '*') {
        // The star is left out of the compare: "Saved*" compares five characters, and "*" alone
        // compares none and so matches any line. A line shorter than the prefix does not match.
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return line == pattern;
}

// The expectation as written after "expect", texts in quotes: the "expected ..." of a report.
std::string expectation(const ScenarioCommand& c) {
    const std::string& what = c.word(1);
    // For these kinds the last word is the text looked for, so it goes through inQuotes() while
    // the words before it are written by quoteScenarioWord().
    const bool textLast =
        what == "text" || what == "log" || what == "error" || what == "no-log" || what == "units";
    if (!textLast) return c.text(1);
    std::string out;
    for (std::size_t i = 1; i + 1 < c.size(); ++i) out += quoteScenarioWord(c.word(i)) + ' ';
    return out + ScenarioRunner::inQuotes(c.words.back());
}

// The result of resolveField(): either both pointers are set, or both are null and problem says
// why. Callers test field. The pointers are borrowed from the world and its type info, so they are
// used within one command and not kept across frames.
struct FieldRef {
    Component* component = nullptr;
    const engine::FieldInfo* field = nullptr;
    std::string problem;
};

// Splits the dotted name, finds the component by its type, then looks the field up in the type
// info; the first step that fails supplies the problem. A component without type info is reported
// as lacking the field.
FieldRef resolveField(engine::World& world, const std::string& dotted) {
    const ScenePath member = parseTypeMember(dotted);
    if (!member.problem.empty()) return {nullptr, nullptr, member.problem};
    auto component = findComponentByType(world, member.type);
    if (!component) return {nullptr, nullptr, component.problem};
    const engine::TypeInfo* info = component.value->typeInfo();
    const engine::FieldInfo* field = info ? info->field(member.field) : nullptr;
    if (!field) return {nullptr, nullptr, fmt::format("{} has no field {}", member.type, member.field)};
    return {component.value, field, {}};
}

// The last error line of the log, to say why a load failed.
std::string lastError(const std::vector<engine::LogCapture::Line>& lines, std::size_t from) {
    for (std::size_t i = lines.size(); i > from; --i) {
        if (lines[i - 1].level == engine::LogLevel::Error) return ": " + lines[i - 1].text;
    }
    return {};
}

}  // namespace

ScenarioRunner::ScenarioRunner(const ScenarioScript& script, session::GameSession& session)
    : script_(script), session_(session) {}

ScenarioResult ScenarioRunner::run() {
    // Lives outside the try so that the last handler can name the command that was running.
    const ScenarioCommand* current = nullptr;
    try {
        for (const auto& c : script_.commands) {
            current = &c;
            if (commandObserver_) commandObserver_(c);
            execute(c);
            // Reached when the command was not aborted. What the check returns is recorded against
            // that command, and the run goes on.
            if (stepCheck_) {
                for (const auto& line : stepCheck_(c)) fail(c, line);
            }
        }
    } catch (const Stop&) {
        // No failure is added here, because abort() recorded one before it threw.
        result_.stopped = true;
    } catch (const std::exception& e) {
        // Not a scene fault (those are caught at each engine moment): something no scene should do.
        result_.stopped = true;
        if (current) fail(*current, fmt::format("the run stopped: {}", e.what()));
    }
    return result_;
}

// Runs one command by itself. True means it was carried out, even if an expectation in it failed
// and was recorded; false means it was cut short. Unlike run(), it neither consults stepCheck_ nor
// sets result_.stopped.
bool ScenarioRunner::runOne(const ScenarioCommand& c) {
    try {
        if (commandObserver_) commandObserver_(c);
        execute(c);
        return true;
    } catch (const Stop&) {
    } catch (const std::exception& e) {
        fail(c, fmt::format("the run stopped: {}", e.what()));
    }
    return false;
}

// Records the failure as file:line: message and returns, so the caller carries on unless it goes
// through abort().
void ScenarioRunner::fail(const ScenarioCommand& c, const std::string& message) {
    result_.failures.push_back(fmt::format("{}:{}: {}", script_.file, c.line, message));
}

// Quotes and backslashes inside the text are escaped, so the end of the text stays clear in a
// report: say "hi" becomes "say \"hi\"".
std::string ScenarioRunner::inQuotes(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

void ScenarioRunner::check(const ScenarioCommand& c, bool ok, const std::string& got) {
    if (!ok) fail(c, fmt::format("expected {}, got {}", expectation(c), got));
}

// Does not return to its caller. Functions such as integer() and object() depend on that: they
// have no value to return after calling it.
void ScenarioRunner::abort(const ScenarioCommand& c, const std::string& message) {
    fail(c, message);
    throw Stop{};
}

// For commands that make no sense without the object: a path that does not resolve ends the run.
// until() resolves its path itself, because there an absent object is a normal state.
Object& ScenarioRunner::object(const ScenarioCommand& c, const std::string& path) {
    auto r = resolveObjectPath(session_.world(), path);
    if (!r) abort(c, r.problem);
    return *r.value;
}

// The script was checked before it ran; these only guard a runner handed an unchecked one.
std::int32_t ScenarioRunner::integer(const ScenarioCommand& c, std::size_t i) {
    if (auto v = parseScenarioInteger(c.word(i))) return *v;
    abort(c, fmt::format("expected an integer, got '{}'", c.word(i)));
}

double ScenarioRunner::number(const ScenarioCommand& c, std::size_t i) {
    if (auto v = parseScenarioNumber(c.word(i))) return *v;
    abort(c, fmt::format("expected a number, got '{}'", c.word(i)));
}

bool ScenarioRunner::boolean(const ScenarioCommand& c, std::size_t i) {
    if (auto v = parseScenarioBool(c.word(i))) return *v;
    abort(c, fmt::format("expected true or false, got '{}'", c.word(i)));
}

// All frames have the same length, step_; a count of zero or less runs none.
void ScenarioRunner::frames(long count) {
    for (long i = 0; i < count; ++i) session_.frame(step_);
}

void ScenarioRunner::execute(const ScenarioCommand& c) {
    const ScenarioCommandSpec* spec = findScenarioCommand(c);
    // A checked script holds no such command; this only guards a runner handed an unchecked one.
    if (!spec) abort(c, checkScenarioCommand(c, false));
    spec->run(*this, c);
}

void ScenarioRunner::load(const ScenarioCommand& c) {
    engine::World& world = session_.world();
    const int index = integer(c, 1);
    const auto scenes = world.scenes().buildList().size();
    // The cast turns a negative index into a huge number, so one comparison refuses both ends:
    // with 4 scenes, 3 passes while 4 and -1 abort.
    if (static_cast<std::size_t>(index) >= scenes) {
        abort(c, fmt::format("no scene has build index {} (the build list holds {})", index, scenes));
    }
    // Taken before the load, so that an error logged by an earlier command is not given as the
    // reason for this failure.
    const std::size_t mark = session_.logLines().size();
    if (!session_.loadScene(index)) {
        abort(c, fmt::format("cannot load scene {}{}", index, lastError(session_.logLines(), mark)));
    }
}

void ScenarioRunner::boot(const ScenarioCommand& c) {
    engine::World& world = session_.world();
    const std::size_t mark = session_.logLines().size();
    if (!session_.loadScene(0))
        abort(c, "cannot load the start-up scene" + lastError(session_.logLines(), mark));
    const double startGame = world.time().time();
    // Counted here, not read off the world's clock: a frame held under the consent form
    // moves no clock of the world's, and a form nobody answers must still time out.
    double waited = 0.0;
    while (world.scenes().activeIndex() == 0) {
        const double game = world.time().time() - startGame;
        if (game + kTimeSlack >= kBootGameSeconds || waited + kTimeSlack >= kBootUnscaledSeconds) {
            // A hand-over that failed (a broken menu scene, say) has left its reason in the log.
            const std::string why = lastError(session_.logLines(), mark);
            abort(c,
                  fmt::format("expected the start-up scene to hand over to another scene within {} s of game "
                              "time, got scene 0 still active after {:.1f} s{}",
                              kBootGameSeconds, game, why.empty() ? "" : " (the last error" + why + ")"));
        }
        session_.frame(step_);
        waited += step_;
    }
}

void ScenarioRunner::until(const ScenarioCommand& c) {
    const double timeout = c.size() == 4 ? number(c, 3) : kUntilTimeout;
    double elapsed = 0.0;
    TypeLookupCache lookup;
    for (;;) {
        auto found = resolveObjectPath(session_.world(), c.word(1), &lookup);
        // Not there yet (its scene is not loaded) is only "not active"; a wrong or ambiguous path never
        // heals.
        if (!found && !found.absent) abort(c, found.problem);
        if (found && found.value->activeInHierarchy()) return;
        if (elapsed + kTimeSlack >= timeout) {
            abort(c, fmt::format("expected {} active within {} s, got {}", c.word(1), timeout,
                                 found ? std::string("inactive") : found.problem));
        }
        session_.frame(step_);
        elapsed += step_;
    }
}

void ScenarioRunner::press(const ScenarioCommand& c) {
    engine::Button* button = findPressableButton(session_.world(), c.word(1));
    if (!button) {
        abort(c, fmt::format("no active, pressable button whose command string or object name is '{}'",
                             c.word(1)));
    }
    button->press();
}

void ScenarioRunner::call(const ScenarioCommand& c) {
    const ScenePath member = parseTypeMember(c.word(1));
    engine::World& world = session_.world();
    // The ad manager is reached through its facade, as screens and scripts reach it,
    // so the call is on the record that `expect adcalls` reads.
    if (member.type == "AdsManager") {
        // A member that is no ad operation falls through to the ordinary lookup below, so the
        // component's other public operations can still be called.
        if (auto op = ads::adOpFromName(member.field)) {
            if (c.size() == 3) abort(c, fmt::format("{} takes no argument", c.word(1)));
            ads::AdsFacade facade(world);
            world.guarded([&] { facade.call(*op); });
            return;
        }
    }
    auto component = findComponentByType(world, member.type);
    if (!component) abort(c, component.problem);
    const engine::TypeInfo* info = component.value->typeInfo();
    const engine::OperationInfo* op = info ? info->operation(member.field) : nullptr;
    // An operation that exists but is not public gets the same report as one that does not exist.
    if (!op || !op->isPublic)
        abort(c, fmt::format("{} has no public operation {}", member.type, member.field));
    engine::CommandArg arg;
    // The operation's declared kind decides how many words the command needs: two for None, three
    // for Int and String. A string argument is passed as written, so 12 stays text there.
    switch (op->arg) {
        case engine::ArgKind::Int: {
            // A missing word and a malformed one both end up as nullopt; the message adds the
            // "got" part when there was a word to show.
            const auto value = c.size() == 3 ? parseScenarioInteger(c.word(2)) : std::nullopt;
            if (!value) {
                abort(c, fmt::format("{} takes an integer{}", c.word(1),
                                     c.size() == 3 ? fmt::format(", got '{}'", c.word(2)) : std::string()));
            }
            arg = *value;
            break;
        }
        case engine::ArgKind::String:
            if (c.size() != 3) abort(c, fmt::format("{} takes a word", c.word(1)));
            arg = c.word(2);
            break;
        case engine::ArgKind::None:
            if (c.size() == 3) abort(c, fmt::format("{} takes no argument", c.word(1)));
            break;
    }
    Component* target = component.value;
    // Argument problems were settled above, so no abort() happens inside guarded() and Stop does
    // not have to pass through it.
    world.guarded([&] { op->call(*target, arg); });
}

void ScenarioRunner::set(const ScenarioCommand& c) {
    FieldRef ref = resolveField(session_.world(), c.word(1));
    if (!ref.field) abort(c, ref.problem);
    Component& target = *ref.component;
    const std::string& v = c.word(2);
    // Ends in abort(), which throws; that is why the cases below can dereference value right after
    // `if (!value) wrong();`. An edit that let it return would break them.
    auto wrong = [&] {
        abort(c, fmt::format("{} is {}, got '{}'", c.word(1), engine::fieldKindName(ref.field->kind), v));
    };
    // The kind of the field, not the look of the word, picks the parser: 3 becomes a number in an
    // Int field and the text "3" in a String field.
    switch (ref.field->kind) {
        case FieldKind::Int: {
            const auto value = parseScenarioInteger(v);
            if (!value) wrong();
            ref.field->set(target, *value);
            return;
        }
        case FieldKind::Float: {
            const auto value = parseScenarioNumber(v);
            if (!value) wrong();
            // Narrowing may round the written number; expectField() compares with a tolerance, so
            // expecting the same number afterwards still holds.
            ref.field->set(target, static_cast<float>(*value));
            return;
        }
        case FieldKind::Bool: {
            const auto value = parseScenarioBool(v);
            if (!value) wrong();
            ref.field->set(target, *value);
            return;
        }
        case FieldKind::String:
            ref.field->set(target, v);
            return;
        default:
            abort(c, fmt::format("{} is {}: set takes an integer, number, boolean or string field", c.word(1),
                                 engine::fieldKindName(ref.field->kind)));
    }
}

void ScenarioRunner::trigger(const ScenarioCommand& c, bool entry) {
    engine::World& world = session_.world();
    auto component = findComponentByType(world, c.word(1));
    if (!component) abort(c, component.problem);
    Component* target = component.value;
    if (!target->object().activeInHierarchy()) {
        abort(c, fmt::format("the {} on {} is not active: physics reports nothing to it", c.word(1),
                             target->object().path()));
    }
    const std::string& tag = c.word(2);
    std::vector<engine::Collider*> tagged;
    world.forEachActiveObject([&](Object& o) {
        if (o.tag() != tag || o.destroyPending()) return;
        engine::Collider* first = nullptr;
        for (const auto& part : o.components()) {
            auto* collider = dynamic_cast<engine::Collider*>(part.get());
            if (!collider) continue;
            // Picks the first enabled collider, or the first of all when none is enabled. For
            // disabled A, enabled B, enabled C: A is taken, B replaces it, and C does not replace
            // B.
            if (!first || (!first->enabled() && collider->enabled())) first = collider;
        }
        if (first) tagged.push_back(first);
    });
    // Two or more tagged objects are treated like none, as choosing between them would hang on the
    // order in which the world lists them.
    engine::Collider* other = tagged.size() == 1 ? tagged.front() : nullptr;
    if (!other) {
        // No one marker with that tag: a stand-in, destroyed at once so that no
        // physics step ever sees it; it goes at the end of the next frame.
        Object& stand = world.createObject("scenario-" + tag);
        stand.setTag(tag);
        auto& box = stand.addComponent<engine::BoxCollider>();
        box.trigger = true;
        stand.destroy();
        // The box outlives destroy() because removal waits for the end of a frame, and the handler
        // below is called before another frame runs.
        other = &box;
    }
    world.guarded([&] { entry ? target->onTriggerEnter(*other) : target->onTriggerExit(*other); });
}

// A value that cannot be read as the field's kind ends the run, as it is a mistake in the script;
// a readable value that differs is recorded and the run goes on.
void ScenarioRunner::expectField(const ScenarioCommand& c) {
    FieldRef ref = resolveField(session_.world(), c.word(2));
    if (!ref.field) abort(c, ref.problem);
    Component& target = *ref.component;
    const std::string& want = c.word(3);
    auto wrong = [&] {
        abort(c, fmt::format("{} is {}, got '{}'", c.word(2), engine::fieldKindName(ref.field->kind), want));
    };
    switch (ref.field->kind) {
        case FieldKind::Int: {
            const auto value = parseScenarioInteger(want);
            if (!value) wrong();
            // The case has established the stored type, so as<> asks for the matching one.
            const auto got = *ref.field->as<std::int32_t>(target);
            check(c, got == *value, std::to_string(got));
            return;
        }
        case FieldKind::Float: {
            const auto value = parseScenarioNumber(want);
            if (!value) wrong();
            const float got = *ref.field->as<float>(target);
            // A field holding NaN fails whatever is expected, because a comparison with NaN is
            // false.
            check(c, std::fabs(static_cast<double>(got) - *value) <= kFloatTolerance, fmt::format("{}", got));
            return;
        }
        case FieldKind::Bool: {
            const auto value = parseScenarioBool(want);
            if (!value) wrong();
            const bool got = *ref.field->as<bool>(target);
            check(c, got == *value, boolText(got));
            return;
        }
        case FieldKind::String: {
            const auto& got = *ref.field->as<std::string>(target);
            check(c, got == want, inQuotes(got));
            return;
        }
        default:
            abort(c, fmt::format("{} is {}: expect field takes an integer, number, boolean or string field",
                                 c.word(2), engine::fieldKindName(ref.field->kind)));
    }
}

// Searches the log from logMark_, the first line not yet passed over. A match moves the mark just
// behind it: found at index 5, the next search starts at 6. Consecutive expectations must
// therefore appear in the log in script order, and cannot share a line.
void ScenarioRunner::expectLog(const ScenarioCommand& c) {
    const std::string& what = c.word(1);
    const std::string& pattern = c.word(2);
    const auto& lines = session_.logLines();
    if (what == "no-log") {
        // Looks at lines of all levels and leaves the mark alone, so a later expectation can still
        // match the same stretch of log.
        for (std::size_t i = logMark_; i < lines.size(); ++i) {
            if (lineMatches(pattern, lines[i].text)) {
                fail(c, fmt::format("expected {}, got {}", expectation(c), inQuotes(lines[i].text)));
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
    // Say what came instead, and whether the line is there in a form the expectation does not take.
    std::string got;
    const std::size_t since = lines.size() - logMark_;
    if (since == 0) {
        got = "no line since the starting point";
    } else {
        got = fmt::format("{} other line{} since the starting point, the last {}", since,
                          since == 1 ? "" : "s", inQuotes(lines.back().text));
    }
    // The same text at another level gets a hint, so that a wrong choice between log and error
    // shows in the report.
    for (std::size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i].level != level && lineMatches(pattern, lines[i].text)) {
            got += fmt::format(" (it came as {} line)",
                               level == engine::LogLevel::Error ? "a plain" : "an error");
            break;
        }
    }
    // At most one hint is given: a line of the wrong level after the mark takes precedence over a
    // right one before it.
    if (got.find(" (it came") == std::string::npos) {
        // Such a line was logged too early for this expectation, or was already used up by a
        // previous one.
        for (std::size_t i = 0; i < logMark_ && i < lines.size(); ++i) {
            if (lines[i].level == level && lineMatches(pattern, lines[i].text)) {
                got += " (it came before the starting point)";
                break;
            }
        }
    }
    // The mark has not moved, so the next expectation searches the same lines again.
    fail(c, fmt::format("expected {}, got {}", expectation(c), got));
}

void ScenarioRunner::expectAdCalls(const ScenarioCommand& c) {
    const auto calls = session_.adCalls().since(adCallMark_);
    // Moves on whether or not the comparison succeeds, so a wrong expectation does not make the
    // next one fail over the same calls.
    adCallMark_ = session_.adCalls().size();
    std::vector<std::string> got;
    for (auto op : calls) got.emplace_back(ads::adOpName(op));
    // Skips "expect" and the expectation's name. With nothing after them the list is empty, which
    // demands that no ad call was made since the previous check.
    const std::vector<std::string> want(c.words.begin() + 2, c.words.end());
    // Order, number and repeats all count: wanting two names and getting the same two swapped is a
    // failure.
    if (got == want) return;
    fail(c, fmt::format("expected {}, got {}", want.empty() ? std::string("no ad calls") : expectation(c),
                        got.empty() ? std::string("none") : fmt::format("{}", fmt::join(got, " "))));
}

}  // namespace convoy::scenario
