// convoy-scenario as QA runs it: several files, each in a fresh process state,
// one line per failed expectation, a closing "N passed, N failed" counting
// files, and an exit status that is 0 only when every file passed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scenario/app_fixture.hpp"

namespace convoy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the built programs through the shell and judges them only by exit status and printed text.
// Each fixture test writes its scenario files beside the assets in a temporary folder, then calls
// run, which starts the program there, collects its output and splits it into lines. Comparing the
// complete list of lines also proves that nothing else was printed. The last test starts the
// game's own program instead, so it builds its command and reads the pipe itself.
constexpr const char* kBinary = CONVOY_BINARY_DIR "/src/app/convoy-scenario";

// A status of -1 means that no exit code was obtained. The lines carry no newline characters; text
// keeps the raw output for substring checks and failure messages.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
    std::string text;
};

class ConvoyScenario : public ::testing::Test {
protected:
    // Written anew for each test, since the test framework builds a fresh fixture every time.
    ConvoyScenario() { writeAssets(dir, kPlainMenuScene); }

    /// Runs the binary in the temporary folder, so that reports name files as written here.
    Outcome run(const std::string& arguments) {
        // The paths are quoted, but the arguments are not, so the shell splits them into separate
        // file names and options. Error output is merged in, because the tests compare both
        // streams as one text.
        const std::string command = fmt::format("cd '{}' && '{}' --assets '{}' {} 2>&1", dir.path().string(),
                                                kBinary, dir.path().string(), arguments);
        Outcome out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "cannot run " << command;
            return out;
        }
        // A line longer than the buffer arrives in pieces, which is why the text is joined first
        // and split only afterwards.
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
        // Called only after reading to the end of the output. It waits for the command and returns
        // a wait status, from which the exit code must still be extracted.
        const int status = pclose(pipe);
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::size_t start = 0;
        // "a\nb\n" gives "a" and "b": the final newline adds no empty entry. A last line without a
        // newline is still kept, and blank lines in between become empty strings.
        while (start < out.text.size()) {
            const auto end = out.text.find('\n', start);
            out.lines.push_back(out.text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }

    TempDir dir;
};

TEST_F(ConvoyScenario, PassingFilesEndWithTheCountAndStatusZero) {
    dir.write("one.scn", "load 1\nexpect text @Title \"Main menu\"\n");
    dir.write("two.scn", "load 1\npress Horn\nexpect sound @Click 1\n");
    const Outcome out = run("one.scn two.scn");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_THAT(out.lines, ElementsAre("2 passed, 0 failed"));
}

TEST_F(ConvoyScenario, EachFailedExpectationIsOneLineAndTheFileCountsAsFailed) {
    dir.write("good.scn", "load 1\n");
    dir.write("bad.scn",
              "load 1\n"
              "expect scene 2\n"
              "press Horn\n"
              "expect sound @Click 3\n"
              "expect text @Title \"Main menu\"\n");
    const Outcome out = run("good.scn bad.scn");
    EXPECT_EQ(out.status, 1);
    EXPECT_THAT(out.lines, ElementsAre("bad.scn:2: expected scene 2, got 1",
                                       "bad.scn:4: expected sound @Click 3, got 1", "1 passed, 1 failed"));
}

TEST_F(ConvoyScenario, ACommandThatCannotBeDoneEndsThatFileOnly) {
    dir.write("stops.scn", "load 1\npress NOTHING\nexpect scene 2\n");
    dir.write("after.scn", "load 1\nexpect scene 1\n");
    const Outcome out = run("stops.scn after.scn");
    EXPECT_EQ(out.status, 1);
    EXPECT_THAT(
        out.lines,
        ElementsAre(
            "stops.scn:2: no active, pressable button whose command string or object name is 'NOTHING'",
            "1 passed, 1 failed"));
}

TEST_F(ConvoyScenario, ASyntaxErrorFailsTheFileBeforeAnythingRuns) {
    // Both bad lines are reported, so checking goes on past the first error.
    dir.write("typo.scn", "load 1\njump 3\nexpect scene 2\nexpect sparkle\n");
    dir.write("fine.scn", "load 1\n");
    const Outcome out = run("typo.scn fine.scn");
    EXPECT_EQ(out.status, 1);
    // Line 3 would fail if it ran.
    EXPECT_THAT(out.lines, ElementsAre("typo.scn:2: unknown command 'jump'",
                                       "typo.scn:4: unknown expectation 'sparkle'", "1 passed, 1 failed"));
}

TEST_F(ConvoyScenario, AFileThatCannotBeReadCountsAsFailed) {
    dir.write("fine.scn", "load 1\n");
    const Outcome out = run("missing.scn fine.scn");
    EXPECT_EQ(out.status, 1);
    // The message names no line, since none was read, and the next file still runs.
    EXPECT_THAT(out.lines,
                ElementsAre("missing.scn: cannot read the scenario file: No such file or directory",
                            "1 passed, 1 failed"));
}

TEST_F(ConvoyScenario, EveryFileStartsAsAFreshProcessWould) {
    // The first leaves a stored value, a static, stored consent and ad requests behind.
    dir.write("first.scn",
              "prefs Cash 70\n"
              "static LEVELSELECCION_NO 3\n"
              "adnet consent stored\n"
              "boot\n"
              "run 4\n"
              "expect requests interstitial 2\n"
              "expect log \"Mobile Ads consent updated: Obtained\"\n");
    // The first expectations come before boot, so they see the state the file starts with, not
    // what start-up does to it.
    dir.write("second.scn",
              "expect prefs Cash absent\n"
              "expect static LEVELSELECCION_NO 0\n"
              "expect requests interstitial 0\n"
              "expect adcalls\n"
              "boot\n"
              "expect log \"Mobile Ads consent updated: NotRequired\"\n");
    // Running the first file again at the end also checks its own leftovers: requests carried over
    // would push its count past 2.
    const Outcome out = run("first.scn second.scn first.scn");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_THAT(out.lines, ElementsAre("3 passed, 0 failed"));
}

TEST_F(ConvoyScenario, TraceShowsEachFilesTimeline) {
    dir.write("traced.scn", "load 1\npress Horn\nrun 0.1\n");
    const Outcome out = run("--trace traced.scn");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_THAT(out.text, HasSubstr("== traced.scn\n"));
    EXPECT_THAT(out.text, HasSubstr("command         traced.scn:2: press Horn"));
    EXPECT_THAT(out.text, HasSubstr("scene           1 (menu)"));
    EXPECT_EQ(out.lines.back(), "1 passed, 0 failed");
    // Without --trace the timeline stays out of the report.
    EXPECT_THAT(run("traced.scn").text, Not(HasSubstr("command")));
}

TEST_F(ConvoyScenario, ABadCommandLineIsStatusTwo) {
    // Neither a missing file list nor an unknown option may be confused with status 1, which
    // reports failed scenarios.
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--no-such-option x.scn").status, 2);
}

// The game's own command line: options that cannot mean anything are refused
// before anything runs, naming the option.
TEST(ConvoyCommandLine, RefusesTimesOutOfRangeAndAStoreThatIsBothKeptAndNot) {
    TempDir dir;
    // Only a path: the test never creates the folder, so finding it later means the program did.
    const fs::path data = dir / "data";
    struct Case {
        std::string arguments;
        std::string said;
    };
    // "nan" and "inf" are refused as non-numbers, while 1e300 is a number but exceeds the limit of
    // 86400 seconds, one day. The two store options are tried in both orders, so the refusal
    // cannot depend on which comes first.
    const Case cases[] = {
        {"--screenshot shot.png --at 1e300",
         "--at: 1e300 is past the longest play a frame can be taken at (86400 seconds)"},
        {"--screenshot shot.png --at nan", "--at: 'nan' is not a number of seconds"},
        {"--screenshot shot.png --at inf", "--at: 'inf' is not a number of seconds"},
        {"--screenshot shot.png --at -1", "--at: -1 is before the start: give 0 seconds or more"},
        {"--headless --quiet --memory-store --data-dir '" + data.string() + "'",
         "--memory-store excludes --data-dir"},
        {"--headless --quiet --data-dir '" + data.string() + "' --memory-store",
         "--memory-store excludes --data-dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = fmt::format("cd '{}' && '{}' {} 2>&1", dir.path().string(),
                                                CONVOY_BINARY_DIR "/src/app/convoy", c.arguments);
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string text;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        const int status = pclose(pipe);
        // The exit code is meaningful only after a normal exit, so that is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << text;
        EXPECT_THAT(text, HasSubstr(c.said));
        EXPECT_FALSE(fs::exists(data)) << "nothing may be saved";
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }
}

}  // namespace
}  // namespace convoy::testing
