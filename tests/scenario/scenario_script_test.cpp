// Scenario files as text: how lines split into words, which commands are well
// formed, and that every problem of a file is named with its line before
// anything runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "scenario/scenario_script.hpp"

namespace convoy::scenario {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Splits a line that must be well formed. The check is an EXPECT because a gtest ASSERT cannot be
// used in a function that returns a value, so after a failure the caller still gets whatever words
// were collected and the test goes on; the splitter's own problem text is printed with the
// failure.
std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> words;
    std::string problem;
    EXPECT_TRUE(splitScenarioLine(line, words, problem)) << problem;
    return words;
}

// The counterpart of split() for lines that must be refused. If the line splits after all, the
// failure shows how many words came out, and the caller's match on the returned text is still run.
std::string splitProblem(std::string_view line) {
    std::vector<std::string> words;
    std::string problem;
    EXPECT_FALSE(splitScenarioLine(line, words, problem)) << "split as " << words.size() << " words";
    return problem;
}

TEST(ScenarioWords, SplitOnSpacesQuotesAndComments) {
    // A run of blanks separates words just as one blank does, and a tab at the end adds no empty
    // word.
    EXPECT_THAT(split("press   START\t"), ElementsAre("press", "START"));
    EXPECT_THAT(split(R"(expect text @Title "Main menu")"),
                ElementsAre("expect", "text", "@Title", "Main menu"));
    // The first # stands inside quotes and stays part of the word; the second stands outside them
    // and starts the comment, so three words remain.
    EXPECT_THAT(split(R"(expect log "a # is no comment in quotes" # but this is)"),
                ElementsAre("expect", "log", "a # is no comment in quotes"));
    EXPECT_THAT(split("run 2 # two seconds"), ElementsAre("run", "2"));
    // A # outside quotes ends the word it touches: "2#" gives "2", which the number parser can
    // then take.
    EXPECT_THAT(split("run 2# no space needed"), ElementsAre("run", "2"));
    // An empty pair of quotes counts as a word of its own. That is how a script passes an empty
    // value and still has the right number of words.
    EXPECT_THAT(split(R"(wire adsInterstitialID "")"), ElementsAre("wire", "adsInterstitialID", ""));
    // Inside quotes a backslash takes the next character literally, here a quote and then another
    // backslash, so two written backslashes give one.
    EXPECT_THAT(split(R"(expect log "say \"hi\" \\ back")"),
                ElementsAre("expect", "log", R"(say "hi" \ back)"));
    // The carriage return counts as a blank. Were it kept, the last word would be "0.5" plus that
    // character and would no longer parse as a number.
    EXPECT_THAT(split("step 0.5\r"), ElementsAre("step", "0.5"));
    EXPECT_THAT(split("   # only a comment"), ElementsAre());
    EXPECT_THAT(split(""), ElementsAre());
}

TEST(ScenarioWords, QuotesMustCloseAndStandAtTheEndsOfAWord) {
    // Columns count from 1: "expect " fills 1 to 7, "text " 8 to 12 and "@Title " 13 to 19, so the
    // opening quote stands at 20. The message points at where the quote opened, not at the end of
    // the line where the missing one was noticed.
    EXPECT_THAT(splitProblem(R"(expect text @Title "Main menu)"),
                HasSubstr("unterminated quoted word (the quote at column 20)"));
    // The closing quote is followed directly by "menu". This is refused rather than read as one
    // joined word or as two.
    EXPECT_THAT(splitProblem(R"(expect text @Title "Main"menu)"),
                HasSubstr("a quoted word must end at a space"));
    // The word starts at column 13, so the quote after "@Ti" is at 16. A quote may open a word but
    // not turn up in the middle of a bare one.
    EXPECT_THAT(splitProblem(R"(expect text @Ti"tle" x)"), HasSubstr("a quote inside a word (column 16)"));
}

TEST(ScenarioWords, CommandTextQuotesOnlyWhatNeedsIt) {
    // The words from the third on are chosen for the reasons a word can need quotes: a blank, a
    // quote character, no characters at all, and a leading #.
    const ScenarioCommand c{1, {"expect", "text", "/Canvas/Main Title", "say \"hi\"", "", "#1"}};
    // Words that would survive as they are stay bare. Without quotes the path would split in two,
    // the empty word would vanish and "#1" would be dropped as a comment.
    EXPECT_EQ(c.text(), R"(expect text "/Canvas/Main Title" "say \"hi\"" "" "#1")");
    // The argument is the index of the first word to write, so 2 leaves out "expect" and "text".
    EXPECT_EQ(c.text(2), R"("/Canvas/Main Title" "say \"hi\"" "" "#1")");
    // What text() writes splits back into the same words, whatever blank they hold.
    EXPECT_EQ(split(c.text()), c.words);
    // Carriage returns and tabs are blanks to the splitter, so text() has to quote words holding
    // them too. A bare "end\r" would come back as "end", and a bare "tab\there" as two words.
    for (const std::string word : {"a\rb", "\r", "end\r", "tab\there"}) {
        const ScenarioCommand blank{1, {"expect", "log", word}};
        EXPECT_EQ(split(blank.text()), blank.words) << blank.text();
    }
}

// The whole text must be the number. Refused texts give a result that tests false, which is what
// lets one EXPECT_FALSE serve the whole list.
TEST(ScenarioNumbers, AreDecimalAndWhole) {
    EXPECT_EQ(parseScenarioNumber("2"), 2.0);
    EXPECT_EQ(parseScenarioNumber("-0.5"), -0.5);
    EXPECT_EQ(parseScenarioNumber(".25"), 0.25);
    EXPECT_EQ(parseScenarioNumber("1e-3"), 1e-3);
    // The C function strtod would take the leading blank, the hexadecimal form, the plus sign,
    // "inf" and "nan", and would stop quietly at the "s" of "1.5s". Replacing the parser with a
    // bare strtod call would therefore break this list.
    for (const char* bad : {"", "1.5s", " 1", "0x10", "inf", "nan", "-inf", "+1", "1,5", "one"}) {
        EXPECT_FALSE(parseScenarioNumber(bad)) << bad;
    }
    EXPECT_EQ(parseScenarioInteger("-7"), -7);
    // The largest 32-bit signed value passes, while the list below refuses 2147483648, one more,
    // instead of wrapping it to a negative number. It also refuses "1.0", although its value is
    // whole.
    EXPECT_EQ(parseScenarioInteger("2147483647"), 2147483647);
    for (const char* bad : {"", "2147483648", "1.0", "3x", "+3", " 3"})
        EXPECT_FALSE(parseScenarioInteger(bad)) << bad;
    EXPECT_EQ(parseScenarioBool("true"), true);
    EXPECT_EQ(parseScenarioBool("false"), false);
    // The spelling is exact, capitals included.
    EXPECT_FALSE(parseScenarioBool("True"));
}

// ---------------------------------------------------------------------------

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique within kLines and hold only
    // letters, digits or underscores; gtest rejects the suite otherwise.
    const char* name;
    // Handed to the parser as a complete one-line file without a newline.
    const char* line;
    // A part of the expected message is enough, since it is matched as a substring.
    const char* problem;  // empty: well formed
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LineCase. It
// makes a failing case show its script line instead of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

// Holds no state; it exists to carry the parameter, and the test body below runs once for each row
// of kLines.
class ScenarioLine : public ::testing::TestWithParam<LineCase> {};

// Each line is checked on its own, in a file where nothing has launched yet;
// commands that only make sense later are fine there too.
TEST_P(ScenarioLine, IsCheckedAsTheFormatSays) {
    std::vector<ScenarioError> errors;
    const auto script = parseScenario("case.scn", GetParam().line, errors);
    const std::string problem = GetParam().problem;
    if (problem.empty()) {
        // Reading errors.front() is safe here although the vector is normally empty: gtest
        // evaluates the streamed message only when the expectation fails, and then there is at
        // least one error.
        EXPECT_TRUE(errors.empty()) << errors.front().text();
        // An ASSERT, because the next line indexes the vector.
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].line, 1);
    } else {
        // Exactly one error is wanted: a second complaint about the same line fails the case just
        // as silence does.
        ASSERT_EQ(errors.size(), 1u) << "no error for a bad line";
        EXPECT_EQ(errors[0].line, 1);
        EXPECT_EQ(errors[0].file, "case.scn");
        EXPECT_THAT(errors[0].message, HasSubstr(problem));
    }
}

const LineCase kLines[] = {
    // Set-up
    {"prefs", "prefs Cash 500", ""},
    {"prefsNegative", "prefs Cash -1", ""},
    {"prefsNotInteger", "prefs Cash 5.5", "expected an integer, got '5.5'"},
    {"prefsMissingValue", "prefs Cash", "usage: prefs KEY VALUE"},
    {"prefsClear", "prefs-clear", ""},
    {"prefsClearExtra", "prefs-clear now", "usage: prefs-clear"},
    {"static", "static LEVELSELECCION_NO 3", ""},
    {"staticUnknown", "static CuRRENT_Car 1", "unknown static 'CuRRENT_Car'"},
    {"memory", "memory 1024", ""},
    {"memoryZero", "memory 0", "expected megabytes (more than 0), got '0'"},
    {"wireSwitch", "wire ShowTestAds true", ""},
    {"wireSwitchBad", "wire ShowAppOpenAd yes", "ShowAppOpenAd takes true or false, got 'yes'"},
    {"wireIdentifier", "wire adsInterstitialID \"\"", ""},
    {"wireList", "wire adsBannerID a,b,c", ""},
    {"wireUnknown", "wire adsSecretID x", "'adsSecretID' is not a start-up wiring value of the ad manager"},
    {"adnetFill", "adnet fill 0.5", ""},
    {"adnetFillHigh", "adnet fill 1.5", "fill takes a share from 0 to 1, got '1.5'"},
    {"adnetLatency", "adnet latency 0", ""},
    {"adnetLatencyNegative", "adnet latency -1", "latency takes seconds (0 to 86400), got '-1'"},
    {"adnetConsent", "adnet consent stored", ""},
    {"adnetConsentBad", "adnet consent maybe",
     "consent takes required, not-required, stored, refused-earlier or ask-again, got 'maybe'"},
    {"adnetAnswer", "adnet answer refuse", ""},
    {"adnetUpdate", "adnet update error", ""},
    {"adnetInit", "adnet init fail", ""},
    {"adnetInitBad", "adnet init error", "init takes ok or fail, got 'error'"},
    {"adnetUnknown", "adnet speed 3", "unknown adnet setting 'speed'"},
    {"step", "step 0.1", ""},
    {"stepZero", "step 0", "expected a frame step in seconds (more than 0, at most 1), got '0'"},
    {"stepLongest", "step 1", ""},
    // What a recorded play writes
    {"frameZero", "frame 0", ""},
    {"frameExact", "frame 0.016666666666666666", ""},
    {"frameTooLong", "frame 1.5", "expected a frame's seconds (0 to 1), got '1.5'"},
    {"frameNegative", "frame -0.01", "expected a frame's seconds (0 to 1), got '-0.01'"},
    {"levels", "levels 1 0 -0.30000001192092896", ""},
    {"levelsPedalHigh", "levels 0 2 0", "expected a pedal level from 0 to 1, got '2'"},
    {"levelsSteerLow", "levels 0 0 -1.5", "expected a steer level from -1 to 1, got '-1.5'"},
    {"levelsShort", "levels 1 0", "usage: levels THROTTLE BRAKE STEER"},
    {"consentAnswer", "consent refuse", ""},
    {"consentAnswerBad", "consent maybe", "expected accept or refuse, got 'maybe'"},
    {"adnetAnswerPlayer", "adnet answer player", ""},
    {"adnetAnswerBad", "adnet answer later", "answer takes accept, refuse, error or player, got 'later'"},
    {"stepNoFrameTakes", "step 1e300",
     "expected a frame step in seconds (more than 0, at most 1), got '1e300'"},
    {"stepJustTooLong", "step 1.5", "expected a frame step in seconds (more than 0, at most 1), got '1.5'"},
    // Running
    {"boot", "boot", ""},
    {"bootExtra", "boot now", "usage: boot"},
    {"load", "load 2", ""},
    {"loadNegative", "load -1", "expected a build index, got '-1'"},
    {"run", "run 2.5", ""},
    {"runUnit", "run 2s", "expected seconds, got '2s'"},
    {"runADay", "run 86400", ""},
    {"runHuge", "run 1e20", "expected seconds (0 to 86400), got '1e20'"},
    {"runNan", "run nan", "expected seconds, got 'nan'"},
    {"runInfinite", "run inf", "expected seconds, got 'inf'"},
    {"untilHugeTimeout", "until @0 active 1e300", "expected a timeout in seconds (0 to 86400), got '1e300'"},
    {"adnetLatencyHuge", "adnet latency 1e300", "latency takes seconds (0 to 86400), got '1e300'"},
    {"frames", "frames 10", ""},
    {"framesFraction", "frames 1.5", "expected a frame count, got '1.5'"},
    {"until", "until GameManager.WIN_Panel active", ""},
    {"untilTimeout", "until @0 active 30", ""},
    {"untilNotActive", "until @0 visible", "usage: until PATH active [TIMEOUT]"},
    {"untilBadTimeout", "until @0 active soon", "expected a timeout in seconds, got 'soon'"},
    {"untilBadPath", "until GameManager.LEVELS[x] active", "an entry is written FIELD[N]"},
    {"press", "press START", ""},
    {"pressNothing", "press", "usage: press WORD"},
    {"call", "call GameManager.GamePlayFunc PAUSEGAME", ""},
    {"callNoArgument", "call GameManager.Win", ""},
    {"callNoOperation", "call GameManager", "expected TYPE.NAME, got 'GameManager'"},
    {"callTooMany", "call MenuManager.LEVELSFUNCTION 2 3", "usage: call TYPE.OPERATION [ARG]"},
    {"set", "set timd.timevalue 90", ""},
    {"setNoValue", "set timd.timevalue", "usage: set TYPE.FIELD VALUE"},
    {"setBadType", "set /Level.x 1", "'/Level' is not a component type name"},
    {"enter", "enter CheckPointCollect Player", ""},
    {"exitNoTag", "exit CheckPointCollect", "usage: exit TYPE TAG"},
    {"enterPath", "enter @Gate Player", "'@Gate' is not a component type name"},
    {"touch", "touch Finish", ""},
    {"drive", "drive", ""},
    {"wheel", "wheel -0.25", ""},
    {"wheelFullLock", "wheel 1", ""},
    {"wheelRelease", "wheel release", ""},
    {"wheelPastLock", "wheel 1.5",
     "expected a fraction of the wheel's lock from -1 to 1 or 'release', got '1.5'"},
    {"wheelWord", "wheel left",
     "expected a fraction of the wheel's lock from -1 to 1 or 'release', got 'left'"},
    {"wheelNothing", "wheel", "usage: wheel FRACTION|release"},
    {"expectObjective", "expect objective levl1", ""},
    {"expectObjectiveNone", "expect objective none", ""},
    {"expectObjectiveNothing", "expect objective", "usage: expect objective TAG|none"},
    {"expectSteer", "expect steer -0.5", ""},
    {"expectSteerPastLock", "expect steer 2", "expected a steer level from -1 to 1, got '2'"},
    {"expectSteerTwo", "expect steer 0 1", "usage: expect steer VALUE"},
    {"background", "background", ""},
    {"foreground", "foreground", ""},
    {"adClose", "ad close", ""},
    {"adSkip", "ad skip", "expected close or fail, got 'skip'"},
    {"unknownCommand", "jump 3", "unknown command 'jump'"},
    // Expectations
    {"active", "expect active /Canvas/Panel true", ""},
    {"activeNotBool", "expect active /Canvas/Panel yes", "expected true or false, got 'yes'"},
    {"activeBadPath", "expect active /Canvas//Panel true", "is not an object path"},
    {"activeBareAt", "expect active @ true", "'@' needs an object name"},
    {"pressable", "expect pressable @3 false", ""},
    {"text", "expect text MenuManager.Cash \"500\"", ""},
    {"textMissing", "expect text MenuManager.Cash", "usage: expect text PATH \"TEXT\""},
    {"prefsValue", "expect prefs Cash 500", ""},
    {"prefsAbsent", "expect prefs Cash absent", ""},
    {"prefsBad", "expect prefs Cash none", "expected an integer or 'absent', got 'none'"},
    {"staticValue", "expect static LEVELSELECCION_NO 2", ""},
    {"field", "expect field GameManager.score 20", ""},
    {"fieldEntry", "expect field GameManager.LEVELS[1] 2", "'LEVELS[1]' is not a field or operation name"},
    {"timescale", "expect timescale 0", ""},
    {"timescaleNegative", "expect timescale -1", "expected a time scale (0 or more), got '-1'"},
    {"audio", "expect audio paused", ""},
    {"audioBad", "expect audio muted", "expected paused or running, got 'muted'"},
    {"scene", "expect scene 1", ""},
    {"kinematic", "expect kinematic @Truck true", ""},
    {"animator", "expect animator TANKERSUPLY.pipe pipe1 true", ""},
    {"animatorNoParam", "expect animator TANKERSUPLY.pipe true",
     "usage: expect animator PATH PARAM true|false"},
    {"sound", "expect sound GameManager.horn 1", ""},
    {"soundNegative", "expect sound GameManager.horn -1", "expected a play count, got '-1'"},
    {"log", "expect log \"Level 1 started*\"", ""},
    {"logTwoWords", "expect log Level started", "usage: expect log \"LINE\""},
    {"error", "expect error \"x\"", ""},
    {"noLog", "expect no-log \"x\"", ""},
    {"adcallsNone", "expect adcalls", ""},
    {"adcalls", "expect adcalls showAdsBannerTop hideAllAdsBanners", ""},
    {"adcallsUnknown", "expect adcalls showAdsBanner",
     "'showAdsBanner' is not an operation of the ad manager facade"},
    {"requests", "expect requests rewarded-interstitial 1", ""},
    {"requestsKind", "expect requests video 1", "unknown ad kind 'video'"},
    {"units", "expect units banner \"a,b\"", ""},
    {"showing", "expect showing app-open true", ""},
    {"showingBanner", "expect showing banner true", "unknown full-screen ad kind 'banner'"},
    {"banner", "expect banner custom-width-bottom-right hidden", ""},
    {"bannerPlacement", "expect banner middle shown", "unknown banner placement 'middle'"},
    {"bannerState", "expect banner top visible", "expected shown, hidden or none, got 'visible'"},
    {"consentForm", "expect consent-form false", ""},
    {"unknownExpectation", "expect colour @X red", "unknown expectation 'colour'"},
    {"expectNothing", "expect", "'expect' needs what to expect"},
};

// Must follow kLines, whose rows it copies into parameters. The "Lines" prefix keeps these tests
// apart from those of another instantiation.
INSTANTIATE_TEST_SUITE_P(Lines, ScenarioLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             // Names a case after its row, as in
                             // Lines/ScenarioLine.IsCheckedAsTheFormatSays/stepZero. By default
                             // gtest would use the row's index, which shifts whenever a row is
                             // inserted.
                             return std::string(info.param.name);
                         });

// Of the eight lines, 5, 7 and 8 are bad, and parsing has to carry on past each of them to find
// the next.
TEST(ScenarioFile, NamesEveryBadLineWithItsNumber) {
    std::vector<ScenarioError> errors;
    const auto script = parseScenario("levels/one.scn",
                                      "# a level\n"
                                      "prefs Cash 10\n"
                                      "boot\n"
                                      "\n"
                                      "press\n"
                                      "run 1 # fine\n"
                                      "expect text @Title \"open\n"
                                      "expect sparkle\n",
                                      errors);
    ASSERT_EQ(errors.size(), 3u);
    // The form is file, line, message, joined by colons.
    EXPECT_EQ(errors[0].text(), "levels/one.scn:5: usage: press WORD");
    EXPECT_EQ(errors[1].line, 7);
    EXPECT_THAT(errors[1].message, HasSubstr("unterminated quoted word"));
    EXPECT_EQ(errors[2].text(), "levels/one.scn:8: unknown expectation 'sparkle'");
    // The commands keep the lines they were written on, comments and blank lines counted.
    ASSERT_GE(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].line, 2);
    EXPECT_EQ(script.commands[1].line, 3);
    EXPECT_EQ(script.commands[2].line, 5);
}

// Both launch commands are tried with every set-up line in both orders, then with the lines
// allowed at any time. "prefs-clear" belongs to the first group although "prefs" belongs to the
// second.
TEST(ScenarioFile, SetUpComesBeforeBootOrLoadExceptPrefsStaticAndStep) {
    const char* kSetUp[] = {"memory 2048", "wire ShowTestAds true", "adnet fill 0", "prefs-clear"};
    const char* kAnyTime[] = {"prefs Cash 1", "static LEVELSELECCION_NO 1", "step 0.05"};
    for (const char* launch : {"boot", "load 1"}) {
        for (const char* line : kSetUp) {
            std::vector<ScenarioError> errors;
            parseScenario("s.scn", fmt::format("{}\n{}\n", launch, line), errors);
            ASSERT_EQ(errors.size(), 1u) << line << " after " << launch;
            EXPECT_EQ(errors[0].line, 2);
            EXPECT_THAT(errors[0].message,
                        HasSubstr("is a set-up command: it must come before boot or load"));

            // The reversed order must be judged by its own errors, not by the one just found.
            errors.clear();
            parseScenario("s.scn", fmt::format("{}\n{}\n", line, launch), errors);
            EXPECT_TRUE(errors.empty()) << line << " before " << launch;
        }
        for (const char* line : kAnyTime) {
            std::vector<ScenarioError> errors;
            // The same order that was refused for the set-up commands above.
            parseScenario("s.scn", fmt::format("{}\n{}\n", launch, line), errors);
            EXPECT_TRUE(errors.empty()) << line << " after " << launch;
        }
    }
}

TEST(ScenarioFile, ALastLineWithoutNewlineAndWindowsLineEndsCount) {
    std::vector<ScenarioError> errors;
    // The last command ends with the text itself, not with a newline, and must not be lost.
    const auto script = parseScenario("s.scn", "boot\r\nrun 1\r\nexpect scene 1", errors);
    // Had the carriage return stayed on the word, "run 1" would have failed as not being a number.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_THAT(script.commands[2].words, ElementsAre("expect", "scene", "1"));
    EXPECT_EQ(script.commands[2].line, 3);
}

}  // namespace
}  // namespace convoy::scenario
