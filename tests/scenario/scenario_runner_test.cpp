// The scenario runner on the test scenes (app_fixture.hpp): every expectation
// holds when true and reports its exact "FILE:LINE: expected ..., got ..." line
// when false; commands that cannot be carried out end the run with a line
// saying why; and the player's actions (press, call, set, enter/exit, touch,
// drive, the ad on screen) do what the format says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "autopilot/autopilot.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/physics_body.hpp"
#include "platform/preference_store.hpp"
#include "scenario/app_fixture.hpp"
#include "session/game_session.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

int lineCount(std::string_view text) {
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::string join(std::string_view prelude, std::string_view line) {
    return prelude.empty() ? std::string(line) : fmt::format("{}\n{}", prelude, line);
}

// ---------------------------------------------------------------------------
// Every expectation, true and false

struct ExpectationCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // letters, digits and underscores, without spaces or hyphens.
    const char* name;
    // Must not end in a newline, because lineCount adds one for the last line. It may hold
    // expectations itself, as adcallsNone does, but they have to be true: a failure here would
    // join the list that both halves of the test compare in full.
    const char* prelude;  // commands run first, one a line
    // Runs in a session of its own, apart from the false expectation, so the two don't have to be
    // compatible with each other.
    const char* holds;    // an expectation that is true after them
    const char* fails;    // one that is false after them
    const char* report;   // what the false one reports, after "test.scn:LINE: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExpectationCase. Without it a failing case would be shown as raw bytes of the struct.
void PrintTo(const ExpectationCase& c, std::ostream* os) {
    *os << c.fails;
}

class Expectation : public ScenarioFixture, public ::testing::WithParamInterface<ExpectationCase> {};

// Runs the prelude twice, once with the true expectation and once with the false one. The false
// one stands on the line after the prelude: "load 1\npress PLAY" is two lines, so its report must
// start with "test.scn:3: ".
TEST_P(Expectation, HoldsWhenTrueAndReportsWhenFalse) {
    const ExpectationCase& c = GetParam();
    const auto held = run(join(c.prelude, c.holds));
    EXPECT_THAT(held.failures, IsEmpty()) << c.holds;
    EXPECT_FALSE(held.stopped);

    // The second half needs a fresh session, because expectations on the log and on ad calls move
    // past what they match. Without the restart, the false expectation would be judged against a
    // session the first script had already changed.
    restart();
    const auto failed = run(join(c.prelude, c.fails));
    EXPECT_FALSE(failed.stopped) << "a failed expectation must not end the run";
    // ElementsAre wants this one line and no other, so a prelude command that reports something
    // fails the case too.
    EXPECT_THAT(failed.failures,
                ElementsAre(fmt::format("test.scn:{}: {}", lineCount(c.prelude) + 1, c.report)));
}

// Each pair is chosen close to the border of its rule. Probe.speed is 1.5: 1.50009 is off by
// 0.00009 and holds, 1.5002 is off by 0.0002 and fails. Probe.count starts at 3, so Add 5 gives 8.
// Preferences compare by value, so 0500 equals 500, but absent differs from 0. In adcallsNone the
// first expectation uses up the one call, which leaves none for the bare "expect adcalls". A log
// pattern without a star has to equal the whole line, so "Probe says" doesn't match "Probe says
// OPEN".
const ExpectationCase kExpectations[] = {
    {"active", "load 1", "expect active /Canvas/Panel false", "expect active /Canvas/Panel true",
     "expected active /Canvas/Panel true, got false"},
    {"activeThroughFields", "load 1\ncall Probe.Open", "expect active Probe.panel true",
     "expect active Probe.panels[1] true", "expected active Probe.panels[1] true, got false"},
    {"activeInTheHierarchy", "load 1", "expect active /Canvas/Panel/Inner false", "expect active @Inner true",
     "expected active @Inner true, got false"},
    {"pressable", "load 1", "expect pressable @PlayButton true", "expect pressable @Locked true",
     "expected pressable @Locked true, got false"},
    {"text", "load 1\npress PLAY", "expect text Probe.labelRef \"PLAY\"", "expect text @Title \"Main menu\"",
     "expected text @Title \"Main menu\", got \"PLAY\""},
    {"prefs", "prefs Cash 500", "expect prefs Cash 500", "expect prefs Cash 400",
     "expected prefs Cash 400, got 500"},
    {"prefsValueNotSpelling", "prefs Cash 500", "expect prefs Cash 0500", "expect prefs Cash absent",
     "expected prefs Cash absent, got 500"},
    {"prefsAbsent", "prefs Cash 500\nprefs-clear", "expect prefs Cash absent", "expect prefs Cash 0",
     "expected prefs Cash 0, got absent"},
    {"static", "static LEVELSELECCION_NO 4", "expect static LEVELSELECCION_NO 4",
     "expect static LEVELSELECCION_NO 5", "expected static LEVELSELECCION_NO 5, got 4"},
    {"fieldInteger", "load 1\ncall Probe.Add 5", "expect field Probe.count 8", "expect field Probe.count 3",
     "expected field Probe.count 3, got 8"},
    {"fieldFloatWithinTolerance", "load 1", "expect field Probe.speed 1.50009",
     "expect field Probe.speed 1.5002", "expected field Probe.speed 1.5002, got 1.5"},
    {"fieldFloatSet", "load 1\nset Probe.speed -0.25", "expect field Probe.speed -0.25",
     "expect field Probe.speed 0.25", "expected field Probe.speed 0.25, got -0.25"},
    {"fieldBoolean", "load 1\nset Probe.armed true", "expect field Probe.armed true",
     "expect field Probe.armed false", "expected field Probe.armed false, got true"},
    {"fieldString", "load 1\nset Probe.label \"two words\"", "expect field Probe.label \"two words\"",
     "expect field Probe.label two", "expected field Probe.label two, got \"two words\""},
    {"timescale", "", "expect timescale 1", "expect timescale 0", "expected timescale 0, got 1"},
    {"audio", "", "expect audio running", "expect audio paused", "expected audio paused, got running"},
    {"scene", "load 1", "expect scene 1", "expect scene 2", "expected scene 2, got 1"},
    {"kinematic", "load 2\nframes 1", "expect kinematic /Level/Truck false", "expect kinematic @Truck true",
     "expected kinematic @Truck true, got false"},
    {"kinematicSet", "load 2\nframes 1\nset PhysicsBody.kinematic true", "expect kinematic PhysicsBody true",
     "expect kinematic PhysicsBody false", "expected kinematic PhysicsBody false, got true"},
    {"animator", "load 1\ncall Probe.OpenDoor", "expect animator @Door open true",
     "expect animator Probe.door open false", "expected animator Probe.door open false, got true"},
    {"sound", "load 1\npress PLAY\npress PlayButton", "expect sound @Click 2", "expect sound Probe.sound 1",
     "expected sound Probe.sound 1, got 2"},
    {"log", "load 1\ncall Probe.Say OPEN\ncall Probe.Say SHUT", "expect log \"Probe says OPEN\"",
     "expect log \"Probe says\"",
     "expected log \"Probe says\", got 2 other lines since the starting point, the last \"Probe says SHUT\""},
    {"logStar", "load 1\ncall Probe.Say OPEN\ncall Probe.Say SHUT", "expect log \"Probe says O*\"",
     "expect log \"Probe says X*\"",
     "expected log \"Probe says X*\", got 2 other lines since the starting point, the last \"Probe says "
     "SHUT\""},
    {"logNotAnError", "load 1\ncall Probe.Say OPEN", "expect log \"Probe says OPEN\"",
     "expect error \"Probe says OPEN\"",
     "expected error \"Probe says OPEN\", got 1 other line since the starting point, the last \"Probe says "
     "OPEN\" (it "
     "came as a plain line)"},
    {"noLog", "load 1\npress PLAY", "expect no-log \"Probe says STOP\"", "expect no-log \"Probe says P*\"",
     "expected no-log \"Probe says P*\", got \"Probe says PLAY\""},
    {"adcalls", "call AdsManager.showAdsBannerTop\ncall AdsManager.hideAllAdsBanners",
     "expect adcalls showAdsBannerTop hideAllAdsBanners", "expect adcalls hideAllAdsBanners showAdsBannerTop",
     "expected adcalls hideAllAdsBanners showAdsBannerTop, got showAdsBannerTop hideAllAdsBanners"},
    {"adcallsNone", "call AdsManager.hideAllAdsBanners\nexpect adcalls hideAllAdsBanners", "expect adcalls",
     "expect adcalls hideAllAdsBanners", "expected adcalls hideAllAdsBanners, got none"},
    {"adcallsSomeWhenNoneWanted", "call AdsManager.hideAllAdsBanners", "expect adcalls hideAllAdsBanners",
     "expect adcalls", "expected no ad calls, got hideAllAdsBanners"},
    {"requests", "boot\nrun 4", "expect requests interstitial 2", "expect requests banner 1",
     "expected requests banner 1, got 0"},
    {"units", "boot\nrun 4", "expect units interstitial \"unit/interstitial,unit/static-interstitial\"",
     "expect units app-open \"unit/other\"", "expected units app-open \"unit/other\", got \"unit/app-open\""},
    {"showing", "boot\nrun 4\ncall AdsManager.showAdsInterstitial\nrun 0.1",
     "expect showing interstitial true", "expect showing rewarded true",
     "expected showing rewarded true, got false"},
    {"bannerShown", "boot\nrun 1\ncall AdsManager.showAdsBannerTop\nrun 1", "expect banner top shown",
     "expect banner bottom hidden", "expected banner bottom hidden, got none"},
    {"bannerHidden", "adnet fill 0\nboot\nrun 1\ncall AdsManager.showAdsBannerTop\nrun 1",
     "expect banner top hidden", "expect banner top shown", "expected banner top shown, got hidden"},
    {"consentForm", "adnet consent required\nload 0\nrun 0.5", "expect consent-form true",
     "expect consent-form false", "expected consent-form false, got true"},
    // Set-up read back through expectations
    {"wireIdentifier", "wire adsInterstitialID unit/other\nboot\nrun 2",
     "expect units interstitial \"unit/other\"", "expect units interstitial \"unit/interstitial\"",
     "expected units interstitial \"unit/interstitial\", got \"unit/other\""},
    {"wireBannerList", "wire adsBannerID \"b/one,b/two\"\nboot\nrun 1\ncall AdsManager.showAdsBannerTop",
     "expect units banner \"b/one\"", "expect units banner \"unit/banner-0\"",
     "expected units banner \"unit/banner-0\", got \"b/one\""},
    {"lowEndDevice", "memory 512\nwire stopShowingAdsOnLowEndDevices true\nboot\nrun 4",
     "expect requests interstitial 0", "expect requests interstitial 2",
     "expected requests interstitial 2, got 0"},
    {"roomyDevice", "memory 4096\nwire stopShowingAdsOnLowEndDevices true\nboot\nrun 4",
     "expect requests interstitial 2", "expect requests interstitial 0",
     "expected requests interstitial 0, got 2"},
    {"adnetLatency", "adnet latency 3\nload 0\nrun 1", "expect scene 0", "expect scene 1",
     "expected scene 1, got 0"},
};

// Makes one test for each row, with names such as
// Kinds/Expectation.HoldsWhenTrueAndReportsWhenFalse/active, so a single row can be picked with a
// filter. GoogleTest rejects duplicate names when the tests are registered.
INSTANTIATE_TEST_SUITE_P(Kinds, Expectation, ::testing::ValuesIn(kExpectations),
                         [](const ::testing::TestParamInfo<ExpectationCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Commands that cannot be carried out end the run

struct StopCase {
    // Follows the same naming rules as ExpectationCase::name, since it is used as a test name too.
    const char* name;
    const char* script;  // the last line is the one that stops
    // The text after "test.scn:LINE: ", where LINE is the last line of the script. It is compared
    // in full, so a change of wording in the runner has to be made here as well.
    const char* report;
};

// Shows the script in a failing case in place of the struct's bytes. It is found by the type of
// its first argument, like the one for ExpectationCase.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.script;
}

class Stop : public ScenarioFixture, public ::testing::WithParamInterface<StopCase> {};

// Appends a line that is false in each of these scripts, as the build list holds three scenes and
// none has index 99. If the run went on past the stopping command, a second failure would appear
// and ElementsAre would not match.
TEST_P(Stop, EndsTheRunWithALineThatSaysWhy) {
    const StopCase& c = GetParam();
    // The line after would fail if it ran.
    const auto result = run(join(c.script, "expect scene 99"));
    EXPECT_TRUE(result.stopped);
    EXPECT_THAT(result.failures, ElementsAre(fmt::format("test.scn:{}: {}", lineCount(c.script), c.report)));
}

const StopCase kStops[] = {
    {"pressNothing", "load 1\npress NOTHING",
     "no active, pressable button whose command string or object name is 'NOTHING'"},
    {"pressNotPressable", "load 1\npress LOCKED",
     "no active, pressable button whose command string or object name is 'LOCKED'"},
    {"untilTimeout", "load 1\nuntil /Canvas/Panel active 0.5",
     "expected /Canvas/Panel active within 0.5 s, got inactive"},
    {"untilNeverThere", "load 1\nuntil GameManager.WIN_Panel active 0.25",
     "expected GameManager.WIN_Panel active within 0.25 s, got no component of type GameManager in the "
     "loaded "
     "scenes"},
    {"untilAmbiguous", "load 1\nuntil @Twin active",
     "@Twin is ambiguous: 2 objects have that name (/Canvas/Twin, /Canvas/Twin)"},
    {"untilNoSuchField", "load 1\nuntil Probe.nothing active", "Probe has no field nothing"},
    {"pathToNothing", "load 1\nexpect active @Nobody true", "no object named Nobody"},
    {"pathAmbiguous", "load 1\nexpect active @Twin true",
     "@Twin is ambiguous: 2 objects have that name (/Canvas/Twin, /Canvas/Twin)"},
    {"noButton", "load 1\nexpect pressable @Title true", "@Title (/Canvas/Title) has no button"},
    {"noLabel", "load 1\nexpect text @Click \"x\"", "@Click (/Canvas/Click) has no text label"},
    {"noBody", "load 1\nexpect kinematic @Door true", "@Door (/Canvas/Door) has no physics body"},
    {"noAnimator", "load 1\nexpect animator @Title open true",
     "@Title (/Canvas/Title) has no animation controller"},
    {"undefinedParameter", "load 1\nexpect animator @Door shut true",
     "the animation controller of /Canvas/Door defines no parameter shut"},
    {"noAudio", "load 1\nexpect sound @Title 0", "@Title (/Canvas/Title) has no audio source"},
    {"callUnknownType", "load 1\ncall Nothing.Do", "no component of type Nothing in the loaded scenes"},
    {"callPrivate", "load 1\ncall Probe.Quiet", "Probe has no public operation Quiet"},
    {"callUnknownOperation", "load 1\ncall Probe.Dance", "Probe has no public operation Dance"},
    {"callIntegerGivenWord", "load 1\ncall Probe.Add five", "Probe.Add takes an integer, got 'five'"},
    {"callIntegerMissing", "load 1\ncall Probe.Add", "Probe.Add takes an integer"},
    {"callWordMissing", "load 1\ncall Probe.Say", "Probe.Say takes a word"},
    {"callThrows", "load 1\ncall Probe.Crash", "the run stopped: the probe broke"},
    {"callExtraArgument", "load 1\ncall Probe.Open now", "Probe.Open takes no argument"},
    {"callAdExtraArgument", "call AdsManager.showAdsInterstitial now",
     "AdsManager.showAdsInterstitial takes no argument"},
    {"setIntegerGivenFraction", "load 1\nset Probe.count 1.5", "Probe.count is an integer, got '1.5'"},
    {"setIntegerTrailing", "load 1\nset Probe.count 15x", "Probe.count is an integer, got '15x'"},
    {"setBoolean", "load 1\nset Probe.armed yes", "Probe.armed is a boolean, got 'yes'"},
    {"setFloat", "load 1\nset Probe.speed fast", "Probe.speed is a number, got 'fast'"},
    {"setVector", "load 1\nset Probe.offset 1",
     "Probe.offset is a vector [x, y, z]: set takes an integer, number, boolean or string field"},
    {"setNoField", "load 1\nset Probe.nothing 1", "Probe has no field nothing"},
    {"expectFieldWrongKind", "load 1\nexpect field Probe.count 1.5", "Probe.count is an integer, got '1.5'"},
    {"expectFieldReference", "load 1\nexpect field Probe.panel 1",
     "Probe.panel is an object path: expect field takes an integer, number, boolean or string field"},
    {"enterInactive", "load 2\nenter VehicleController Player",
     "the VehicleController on /Level/Truck is not active: physics reports nothing to it"},
    {"enterUnknownType", "load 2\nenter Checkpoint Player",
     "no component of type Checkpoint in the loaded scenes"},
    {"loadOutOfList", "load 7", "no scene has build index 7 (the build list holds 3)"},
    {"adCloseNothing", "ad close", "no full-screen ad is on screen"},
    {"adFailNothing", "boot\nad fail", "no full-screen ad is on screen"},
    {"touchNoMarker", "load 2\nframes 1\ntouch Nowhere", "no active marker tagged Nowhere"},
    {"touchNoTruck", "load 1\ntouch Finish", "no player truck is active"},
    {"driveNoLevel", "load 1\ndrive", "no level with a truck placement is open: nothing to drive"},
    {"wheelNone", "load 2\nframes 1\nwheel 0.5", "no steering wheel is active"},
};

// Gives names such as Commands/Stop.EndsTheRunWithALineThatSaysWhy/pressNothing.
INSTANTIATE_TEST_SUITE_P(Commands, Stop, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The log's starting point

using LogExpectations = ScenarioFixture;

TEST_F(LogExpectations, EachMatchMovesTheStartingPointPastIt) {
    const auto result =
        run("load 1\n"
            "call Probe.Say A\n"
            "call Probe.Say B\n"
            "call Probe.Say A\n"
            "expect log \"Probe says A\"\n"  // the first A
            "expect log \"Probe says A\"\n"  // the second A: the first is behind the starting point
            "expect no-log \"Probe says B\"\n"
            "expect log \"Probe says B\"\n"    // 8: B came before the starting point
            "expect log \"Probe says A\"\n");  // 9: no third A
    // The bracketed part tells a line that came too early from one that was not logged at all,
    // which points the reader to the order of the script's expectations.
    EXPECT_THAT(
        result.failures,
        ElementsAre(
            "test.scn:8: expected log \"Probe says B\", got no line since the starting point (it came "
            "before the starting point)",
            "test.scn:9: expected log \"Probe says A\", got no line since the starting point (it came "
            "before the starting point)"));
}

// After A is matched the starting point lies between A and B. "no-log A" then holds although A was
// logged, and "no-log B" fails. The last line proves that a failing no-log leaves the point in
// place too, because B can still be matched.
TEST_F(LogExpectations, ANoLogLooksFromTheStartingPointAndLeavesItWhereItIs) {
    const auto result =
        run("load 1\n"
            "call Probe.Say A\n"
            "call Probe.Say B\n"
            "expect no-log \"Probe says C\"\n"
            "expect log \"Probe says A\"\n"
            "expect no-log \"Probe says A\"\n"  // the A matched is behind the starting point
            "expect no-log \"Probe says B\"\n"  // 7: B is after it
            "expect log \"Probe says B\"\n");   // still findable: no-log did not move the point
    EXPECT_THAT(result.failures,
                ElementsAre("test.scn:7: expected no-log \"Probe says B\", got \"Probe says B\""));
}

// Works in two runs: the first one provokes the fault to learn its exact text, the second one
// writes that text into a script as the pattern. This way the test doesn't repeat the engine's
// full wording.
TEST_F(LogExpectations, ErrorLinesAreMatchedByErrorAndNoLog) {
    // A star with nothing before it matches the text of any error line.
    const auto first = run("load 1\ncall Probe.Fault\nexpect error \"*\"");
    ASSERT_THAT(first.failures, IsEmpty());
    // The fault names the object, the component and the field.
    const auto& lines = session->logLines();
    auto it = std::find_if(lines.begin(), lines.end(),
                           [](const auto& l) { return l.level == engine::LogLevel::Error; });
    // Has to be an ASSERT, since the iterator is dereferenced next.
    ASSERT_NE(it, lines.end());
    // A copy, not a reference: the log belongs to the session, and the text is needed after
    // restart().
    const std::string fault = it->text;
    EXPECT_THAT(fault, HasSubstr("/Canvas/Board"));
    EXPECT_THAT(fault, HasSubstr("missing"));

    restart();
    const auto result =
        run(fmt::format("load 1\n"
                        "call Probe.Fault\n"
                        "expect no-log \"{0}\"\n"  // 3
                        "expect log \"{0}\"\n"     // 4: not a plain line
                        "expect error \"{0}\"\n"
                        "expect no-log \"{0}\"\n",  // behind the starting point now
                        fault));
    EXPECT_THAT(
        result.failures,
        ElementsAre(
            fmt::format("test.scn:3: expected no-log \"{0}\", got \"{0}\"", fault),
            fmt::format("test.scn:4: expected log \"{0}\", got 1 other line since the starting point, "
                        "the last \"{0}\" (it came as an error line)",
                        fault)));
}

TEST_F(LogExpectations, AStarOnlyCountsAtTheEnd) {
    const auto result =
        run("load 1\n"
            "call Probe.Say \"*A\"\n"
            "expect log \"Probe says *A\"\n"  // a star inside is an ordinary character
            "call Probe.Say ABC\n"
            "expect no-log \"Probe says *\"\n"  // 5: matches every "Probe says" line
            "expect log \"Probe says ABC*\"\n"  // the star also matches nothing more
            "call Probe.Say XYZ\n"
            "expect log \"Probe says *Z\"\n");  // 8: no line equals it
    // Stops the test here if the count is wrong, as the next lines index into the list.
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0], "test.scn:5: expected no-log \"Probe says *\", got \"Probe says ABC\"");
    EXPECT_THAT(result.failures[1],
                HasSubstr("test.scn:8: expected log \"Probe says *Z\", got 1 other line"));
}

// ---------------------------------------------------------------------------
// Running

using Running = ScenarioFixture;

TEST_F(Running, FailedExpectationsAreAllReportedAndTheRunGoesOn) {
    const auto result =
        run("load 1\n"
            "expect scene 2\n"
            "expect text @Title \"Start\"\n"
            "press PLAY\n"
            "expect text @Title \"PLAY\"\n"
            "expect sound @Click 5\n");
    EXPECT_FALSE(result.stopped);
    EXPECT_THAT(result.failures, ElementsAre("test.scn:2: expected scene 2, got 1",
                                             "test.scn:3: expected text @Title \"Start\", got \"Main menu\"",
                                             "test.scn:6: expected sound @Click 5, got 1"));
}

TEST_F(Running, BootRunsTheStartUpUntilItHandsOver) {
    // No run or until is needed after boot: it runs frames by itself and returns once the start-up
    // scene has handed over.
    const auto result = run("boot\nexpect scene 1\nexpect log \"Mobile Ads initialization complete.\"");
    EXPECT_THAT(result.failures, IsEmpty());
    // Consent (0.2 s) and initialisation (0.5 s) come first; then the asynchronous load takes two frames.
    EXPECT_NEAR(world().time().time(), 0.75, 0.05);
}

TEST_F(Running, BootGivesUpAfterSixtySecondsOfGameTime) {
    // Replaces the start-up scene with one that holds a bare object and no components, so nothing
    // in it asks for the next scene.
    writeAssets(assets, kMenuScene, R"({"name": "startup", "objects": [{"name": "Splash"}]})");
    // Starts a new session after the scene files have been rewritten, so that boot meets the new
    // start-up scene.
    restart();
    const auto result = run("boot\nexpect scene 99");
    EXPECT_TRUE(result.stopped);
    EXPECT_THAT(
        result.failures,
        ElementsAre("test.scn:1: expected the start-up scene to hand over to another scene within 60 s of "
                    "game time, got scene 0 still active after 60.0 s"));
    // One frame of 1/60 s is allowed for, because boot can check its limit only between frames.
    EXPECT_NEAR(world().time().time(), 60.0, 1.0 / 60.0);
}

TEST_F(Running, BootThatCannotLoadTheMenuSaysWhy) {
    // The JSON breaks off inside the objects list, so the menu fails to parse when the start-up
    // scene asks for it. Boot doesn't stop at that error: it runs to its time limit and then
    // quotes the last error in its report.
    assets.write("scenes/menu.json", "{\"name\": \"menu\", \"objects\": [");
    const auto result = run("boot");
    // Guards the indexing below. The report is checked in pieces because the part in brackets
    // holds the loader's own words, which this test leaves open apart from the file name.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_THAT(result.failures[0],
                HasSubstr("test.scn:1: expected the start-up scene to hand over to another "
                          "scene within 60 s of game time, got scene 0 still active after 60.0 s "
                          "(the last error: "));
    EXPECT_THAT(result.failures[0], HasSubstr("menu.json"));
}

TEST_F(Running, ABrokenSceneFileStopsTheLoadWithTheLoadersWords) {
    // This file is valid JSON but names a component type that doesn't exist. Here the direct load
    // command fails at once with the loader's message, whereas boot waits for its time limit
    // before it reports a broken menu.
    assets.write("scenes/menu.json",
                 R"({"name": "menu", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    const auto result = run("load 1");
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_THAT(result.failures[0], HasSubstr("test.scn:1: cannot load scene 1: "));
    EXPECT_THAT(result.failures[0], HasSubstr("Nope"));
}

TEST_F(Running, RunAndFramesUseTheStepThatIsSet) {
    // A new step counts from the next command on and changes how many frames a second is worth.
    // The last run is a rounding case: in doubles 0.3 / 0.1 comes out just below 3, so cutting off
    // the fraction would lose a frame.
    EXPECT_THAT(run("run 1\nstep 0.25\nrun 1\nframes 2\nstep 0.1\nrun 0.3").failures, IsEmpty());
    // 60 frames of 1/60, 4 of 0.25, 2 more, then 3 of 0.1.
    EXPECT_EQ(world().time().frameCount(), 69u);
    // The frames add up to 2.8 s. Unscaled time is used so that the sum doesn't depend on the time
    // scale.
    EXPECT_NEAR(world().time().unscaledTime(), 1.0 + 1.0 + 0.5 + 0.3, 1e-9);
}

// When until starts, scene 0 is loaded and has no Probe. That counts as "not yet" and not as an
// error, unlike in call, which stops at once on a type that isn't loaded.
TEST_F(Running, UntilWaitsForAPathWhoseSceneIsNotLoadedYet) {
    const auto result =
        run("load 0\nuntil Probe.panel active 10\nexpect scene 1\nexpect active Probe.panel false");
    // The menu's Probe.panel exists once the menu has loaded, but it is hidden: until runs on to its timeout.
    EXPECT_THAT(result.failures,
                ElementsAre("test.scn:2: expected Probe.panel active within 10 s, got inactive"));

    // The first script ended in a timeout after 10 s, so the clock has to start again for the time
    // check below.
    restart();
    EXPECT_THAT(run("load 0\nuntil /Canvas/Title active 10\nexpect scene 1").failures, IsEmpty());
    // The title is active as soon as the menu is loaded, so until ends at the hand-over: 0.2 s of
    // consent, 0.5 s of initialisation and two frames make about 0.73 s, far from the limit of 10.
    EXPECT_NEAR(world().time().time(), 0.75, 0.05);
}

TEST_F(Running, UntilReturnsInTheFrameTheObjectBecomesActive) {
    EXPECT_THAT(run("load 1\ncall Probe.Countdown\nuntil /Canvas/Panel active 5").failures, IsEmpty());
    // load and call run no frames, so all of these belong to until. The countdown opens the panel
    // after one second, 60 frames at 1/60 s. Waiting out the limit of 5 s would give 300.
    EXPECT_EQ(world().time().frameCount(), 60u);
}

// Waiting can't make an ambiguous name clear, so until has to give up before its first frame and
// not after 30 s. The frame count of 0 proves it.
TEST_F(Running, UntilStopsAtOnceOnAWrongPath) {
    const auto result = run("load 1\nuntil @Twin active 30");
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(world().time().frameCount(), 0u);
}

TEST_F(Running, PressRunsTheButtonsCommandsFoundByWordOrName) {
    // PLAY is found by the button's command string and OpenButton by its object name. The click
    // sound is checked because a press runs all the commands of a button, not just the one that
    // changes the title.
    const auto result =
        run("load 1\n"
            "press PLAY\n"
            "expect text @Title \"PLAY\"\n"
            "expect sound @Click 1\n"
            "press OpenButton\n"
            "expect active /Canvas/Panel true\n");
    EXPECT_THAT(result.failures, IsEmpty());
}

// The sequence logs its start, waits a second and then opens the panel, so the two halves of 0.5 s
// fall on either side of its end. The no-log in the middle doesn't move the starting point, which
// leaves "countdown ended" to be matched later.
TEST_F(Running, CallStartsAPublicSequence) {
    const auto result =
        run("load 1\n"
            "call Probe.Countdown\n"
            "expect log \"countdown started\"\n"  // its first step runs inside the call
            "expect active /Canvas/Panel false\n"
            "run 0.5\n"
            "expect no-log \"countdown ended\"\n"
            "run 0.5\n"
            "expect log \"countdown ended\"\n"
            "expect active /Canvas/Panel true\n");
    EXPECT_THAT(result.failures, IsEmpty());
}

TEST_F(Running, CallReachesTheActiveComponentOfItsType) {
    // A second Probe sits on a hidden object; the active one is the one called.
    EXPECT_THAT(run("load 1\ncall Probe.Add 4\nexpect field Probe.count 7").failures, IsEmpty());
    // The active Probe starts at 3 and ends at 7. The hidden one has to be read directly from the
    // world, since paths such as Probe.count lead to the active one. It would hold 4 if the call
    // had gone there.
    engine::Object& hidden = find("/Canvas/Hidden");
    EXPECT_EQ(hidden.getComponent<Probe>()->count, 0);
}

TEST_F(Running, CallsOfTheAdManagerGoThroughItsFacade) {
    const auto result = run("call AdsManager.showAdsBannerTop\nexpect adcalls showAdsBannerTop");
    EXPECT_THAT(result.failures, IsEmpty());
    // The call is still in the session's list after "expect adcalls" has matched it: the
    // expectation moves past calls, it doesn't erase them. No scene was loaded, so the ad manager
    // can be called without one.
    ASSERT_EQ(session->adCalls().size(), 1u);
}

// A fault in scene data, such as an unset field, becomes an error line and the script continues,
// so the count goes from 3 to 4. Compare Probe.Crash in kStops, where an exception from the
// component ends the run.
TEST_F(Running, ASceneFaultInACallIsLoggedAndTheRunGoesOn) {
    const auto result = run("load 1\ncall Probe.Fault\ncall Probe.Add 1\nexpect field Probe.count 4");
    EXPECT_THAT(result.failures, IsEmpty());
    EXPECT_EQ(std::count_if(session->logLines().begin(), session->logLines().end(),
                            [](const auto& l) { return l.level == engine::LogLevel::Error; }),
              1);
}

TEST_F(Running, AnAdOnScreenStaysUntilClosedOrFailed) {
    // The first run gives the ads time to load after the start-up. The 30 s prove that an ad
    // doesn't go away by itself, so a script has to end it with "ad close" or "ad fail". The short
    // runs after each command let its effect arrive before it is checked.
    const auto result =
        run("boot\n"
            "run 4\n"
            "call AdsManager.showAdsInterstitial\n"
            "run 30\n"
            "expect showing interstitial true\n"
            "ad close\n"
            "run 0.1\n"
            "expect showing interstitial false\n"
            "call AdsManager.ShowAdsRewardedVideoAd\n"
            "run 0.1\n"
            "expect showing rewarded true\n"
            "ad fail\n"
            "run 0.1\n"
            "expect showing rewarded false\n");
    EXPECT_THAT(result.failures, IsEmpty());
}

TEST_F(Running, BackgroundAndForegroundPauseTheApplication) {
    // The wire line comes before boot so that the setting is in place when the ad manager starts.
    // The ad is absent before the app goes to the background and appears after its return, and the
    // bare "expect adcalls" shows that no scene code asked for it through the facade.
    const auto result =
        run("wire ShowAppOpenAd true\n"
            "boot\n"
            "run 3\n"
            "expect showing app-open false\n"
            "background\n"
            "run 1\n"
            "foreground\n"
            "run 0.5\n"
            "expect showing app-open true\n"
            "expect adcalls\n");
    EXPECT_THAT(result.failures, IsEmpty());

    restart();
    // Successive run() calls work on the same session until restart(), so the pause set here
    // outlasts the script and the next script can lift it.
    EXPECT_THAT(run("load 1\nbackground").failures, IsEmpty());
    EXPECT_TRUE(world().applicationPaused());
    EXPECT_THAT(run("foreground").failures, IsEmpty());
    EXPECT_FALSE(world().applicationPaused());
}

// ---------------------------------------------------------------------------
// Triggers, touch and the autopilot, on the gameplay scene

using Gameplay = ScenarioFixture;

// With exactly one active object of the tag, enter reports that object itself, and the gate's
// effects reach it: Marker1 is switched off. Hidden objects don't count, otherwise Marker2 would
// make the tag ambiguous. The exit then reports the truck again, although the gate has been
// entered by another object since.
TEST_F(Gameplay, EnterUsesTheOneActiveTaggedObject) {
    const auto result =
        run("load 2\n"
            "frames 1\n"
            "enter Gate Player\n"
            "expect log \"gate entered by Truck (Player)\"\n"
            "expect active /Level/Won true\n"
            // One marker is active, one hidden: the active one is the other, and the routing switches it off.
            "enter Gate Marker\n"
            "expect log \"gate entered by Marker1 (Marker)\"\n"
            "expect active @Marker1 false\n"
            "exit Gate Player\n"
            "expect log \"gate left by Truck (Player)\"\n");
    EXPECT_THAT(result.failures, IsEmpty());
}

TEST_F(Gameplay, EnterStandsInATemporaryObjectWhenNotExactlyOneIsTagged) {
    EXPECT_THAT(run("load 2\nframes 1").failures, IsEmpty());
    // Done from the test between two scripts, which share the loaded scene. Now two objects carry
    // the tag, so enter can't choose one.
    find("/Level/Marker2").setActive(true);
    const auto result =
        run("enter Gate Marker\n"  // two active markers
            "expect log \"gate entered by scenario-Marker (Marker)\"\n"
            "expect active @Marker1 true\n"
            "expect active @Marker2 true\n"
            "exit Gate Stranger\n"  // none at all
            "expect log \"gate left by scenario-Stranger (Stranger)\"\n"
            "frames 1\n");
    EXPECT_THAT(result.failures, IsEmpty());
    // The stand-ins go at the end of the next frame.
    EXPECT_EQ(world().find("/scenario-Marker"), nullptr);
    EXPECT_EQ(world().find("/scenario-Stranger"), nullptr);
}

// Unlike enter, touch doesn't report the trigger itself. It moves the truck and lets the physics
// find the overlap, so this also covers the colliders and the tags of the scene.
TEST_F(Gameplay, TouchPutsTheTruckOnTheMarkerAndPhysicsReportsIt) {
    const auto result =
        run("load 2\n"
            "frames 1\n"
            "touch Finish\n"
            "expect log \"gate entered by Truck (Player)\"\n"
            "expect active /Level/Won true\n");
    EXPECT_THAT(result.failures, IsEmpty());
    const glm::vec3 at = find("/Level/Truck").transform().position();
    // The tolerance of 0.5 leaves room for the truck to move a little in the steps that touch runs
    // until the overlap is reported.
    EXPECT_NEAR(at.x, 15.0f, 0.5f);
    EXPECT_NEAR(at.z, 55.0f, 0.5f);
}

// A frame of 1 ms can pass without a fixed physics step, so running one frame after the move would
// not be enough: touch has to go on until a step has taken place.
TEST_F(Gameplay, TouchWaitsForAFixedStepAtAnyFrameStep) {
    const auto result =
        run("load 2\n"
            "frames 1\n"
            "step 0.001\n"
            "touch Finish\n"
            "expect active /Level/Won true\n");
    EXPECT_THAT(result.failures, IsEmpty());
}

TEST_F(Gameplay, TouchCannotWorkWithTheClockStopped) {
    EXPECT_THAT(run("load 2\nframes 1").failures, IsEmpty());
    // With a time scale of 0 no scaled time passes and no fixed step comes due. Waiting for one
    // would not end, so touch has to refuse.
    world().time().setTimeScale(0.0);
    const auto result = run("touch Finish");
    EXPECT_THAT(result.failures,
                ElementsAre("test.scn:1: the time scale is 0: physics cannot report the overlap"));
}

TEST_F(Gameplay, DriveFollowsTheRouteToTheFinish) {
    // drive just engages the autopilot; the frames in which the truck moves are run by until. The
    // limit of 60 s is game time and has to cover the whole route.
    const auto result =
        run("load 2\n"
            "frames 1\n"
            "drive\n"
            "until /Level/Won active 60\n"
            "expect log \"gate entered by Truck (Player)\"\n");
    EXPECT_THAT(result.failures, IsEmpty());
    // The first leg runs straight up +z; the route turns right (+x) after it.
    const glm::vec3 at = find("/Level/Truck").transform().position();
    // The truck starts at the origin, so x above 10 means that it took the right turn. z alone
    // would pass for a truck that drove straight on.
    EXPECT_GT(at.x, 10.0f);
    EXPECT_GT(at.z, 45.0f);
}

TEST_F(Gameplay, DriveBrakesToAStopAtTheEndOfTheRouteAndLetsGo) {
    EXPECT_THAT(run("load 2\nframes 1\ndrive\nuntil /Level/Won active 60").failures, IsEmpty());
    engine::Object& truck = find("/Level/Truck");
    auto* vehicle = truck.getComponent<driving::VehicleController>();
    // An ASSERT, because the pointer is used after the loop.
    ASSERT_NE(vehicle, nullptr);
    float furthest = truck.transform().position().z;
    // Ten more seconds are run straight on the session, not by a script, so that the position can
    // be sampled after each frame. The time lets the truck brake, stop and, if the brake were
    // still held, start to back away.
    for (int i = 0; i < 10 * 60; ++i) {
        session->frame(1.0 / 60.0);
        furthest = std::max(furthest, truck.transform().position().z);
    }
    EXPECT_FALSE(session->autopilot().engaged());
    // A default DrivingCommand means that no control is held. Disengaging is not enough by itself:
    // levels left in the input would go on driving the truck.
    EXPECT_EQ(session->drivingInput().levels(), driving::DrivingCommand{});
    EXPECT_NEAR(vehicle->forwardSpeed(), 0.0f, 0.05f);
    // A brake held on after the stop would back the truck away from the end.
    EXPECT_GT(truck.transform().position().z, furthest - 0.5f);
}

TEST_F(Gameplay, DriveReturnsAtOnceAndWaitsWhileTheTruckIsFrozen) {
    // Engaging succeeds although a kinematic body can't be driven: drive treats this as a reason
    // to wait and not as a failure.
    EXPECT_THAT(run("load 2\nframes 1\nset PhysicsBody.kinematic true\ndrive").failures, IsEmpty());
    EXPECT_TRUE(session->autopilot().engaged());
    // The one frame comes from "frames 1" before drive.
    EXPECT_EQ(world().time().frameCount(), 1u);  // drive itself runs no frame
    EXPECT_THAT(run("run 3\nexpect active /Level/Won false").failures, IsEmpty());
    EXPECT_EQ(session->autopilot().waitingFor(), "frozen");
    const glm::vec3 held = find("/Level/Truck").transform().position();
    EXPECT_NEAR(glm::length(held), 0.0f, 1e-3f);

    // There is no second drive command: the autopilot stayed engaged while it waited and sets off
    // by itself once the body is released.
    EXPECT_THAT(run("set PhysicsBody.kinematic false\nuntil /Level/Won active 60").failures, IsEmpty());
}

TEST_F(Gameplay, DriveWaitsWhileTheDrivingControlsAreHidden) {
    EXPECT_THAT(run("load 2\nframes 1").failures, IsEmpty());
    // A player can't steer while the controls are hidden, so the autopilot holds back as well,
    // with a reason of its own that sets it apart from a frozen truck.
    find("/Level/Controls").setActive(false);
    EXPECT_THAT(run("drive\nrun 3").failures, IsEmpty());
    EXPECT_EQ(session->autopilot().waitingFor(), "controls hidden");
    EXPECT_NEAR(glm::length(find("/Level/Truck").transform().position()), 0.0f, 1e-3f);

    // Showing the controls again is enough to go on, as with the frozen truck; the drive command
    // from the earlier script still holds.
    find("/Level/Controls").setActive(true);
    EXPECT_THAT(run("until /Level/Won active 60").failures, IsEmpty());
}

TEST_F(Gameplay, DriveLetsGoWhenTheSceneChanges) {
    // The autopilot is in the middle of the route when scene 1 replaces the level. The two frames
    // after the load give it the chance to notice that its level is gone.
    EXPECT_THAT(run("load 2\nframes 1\ndrive\nrun 1\nload 1\nframes 2").failures, IsEmpty());
    EXPECT_FALSE(session->autopilot().engaged());
    // The input belongs to the session and outlives the scene, so throttle or steering left over
    // from the drive must be released along with the autopilot.
    EXPECT_EQ(session->drivingInput().levels(), driving::DrivingCommand{});
}

}  // namespace
}  // namespace convoy::testing
