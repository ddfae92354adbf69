// The command lines as a new user tries them: each mistake gets a message that
// says what is wrong in the user's terms, and the headless demo leaves the
// player's saved game alone.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace {

// What run() hands back. The status stays -1 when the shell could not be started or did not exit
// normally, which matches none of the codes 0, 1 and 2 the tests expect, so such a run fails its
// test.
struct Outcome {
    int status = -1;
    std::string output;  ///< stdout and stderr together
};

// The environment keeps a test from ever opening a window or touching the user's own data.
Outcome run(const std::string& arguments, const std::string& env = "") {
    // Starting in the source folder lets the tests use relative paths such as README.md and
    // assets/scenes. The env argument comes after the -u options, so it can set again what they
    // removed, as SDL_VIDEODRIVER=dummy does. The shell splits the arguments at spaces, so one
    // string can hold several options.
    const std::string command = "cd " CONVOY_SOURCE_DIR
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                env + " " + arguments + " 2>&1";
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    // Reads to the end before closing: a child with more output than the pipe holds would
    // otherwise be stuck writing or cut off.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        r.output.append(buffer.data(), n);
    // The value from pclose is a wait status, not an exit code, so it has to be unpacked before it
    // is compared with 2.
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string kConvoy = CONVOY_BINARY_DIR "/src/app/convoy";
const std::string kCheck = CONVOY_BINARY_DIR "/src/app/convoy-check";

TEST(CommandLine, MistakesAreToldInTheUsersTerms) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    // Each expected text is a fragment to be found anywhere in the output. The last case pins no
    // more than that the option is named.
    const Case cases[] = {
        {"--at -1", "--at: -1 is before the start: give 0 seconds or more"},
        {"--at soon", "--at: 'soon' is not a number of seconds"},
        {"--level abc", "--level: 'abc' is not a level number: give one of 0 to 7"},
        {"--level 9", "--level: there is no level 9: the levels are 0 to 7"},
        {"--assets /nonexistent/folder", "convoy: the assets folder /nonexistent/folder is missing"},
        {"--assets src", "has no scenes/build.json"},
        {"--lang xx", "convoy: --lang: the game has no texts in 'xx'; it has en, fr"},
        {"--lang French", "'French' is not a language code"},
        {"--consent maybe", "--consent"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(kConvoy + " --headless " + c.arguments);
        // Status 2 means the command line was refused. A request that is well formed but cannot be
        // carried out ends with 1, as the locked level and the broken scenario below do.
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        // The largest double written out in full takes 309 digits, so about ninety characters of
        // text around it already reach the limit.
        EXPECT_LT(r.output.size(), 400u) << "no bound hundreds of digits long: " << r.output;
    }
}

const std::string kScenario = CONVOY_BINARY_DIR "/src/app/convoy-scenario";
const std::string kScenegen = CONVOY_BINARY_DIR "/src/scenegen/convoy-scenegen";

// Every program, every option: a refusal naming the option (exit 2) or an error
// naming the file (exit 1), never a crash, a wait for ever or a run that ignores
// what it was given. A folder or a pipe in place of a file is never read.
TEST(CommandLine, NoOptionCrashesHangsOrIsIgnored) {
    convoy::testing::TempDir dir;
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "data");
    ASSERT_EQ(::mkfifo((dir / "data" / "consent.txt").c_str(), 0600), 0);
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {kCheck + " assets", 1, "assets: is a folder, not a scene file"},
        {kCheck + " " + fifo, 1, fifo + ": is not a regular file"},
        {kCheck + " --build-list " + fifo, 2, "--build-list"},
        {kCheck + " --build-list assets", 2, "--build-list"},
        {kConvoy + " --headless --scenario " + fifo, 2, "--scenario: " + fifo + " is not a regular file"},
        {kConvoy + " --headless --scenario assets", 2, "--scenario: assets is a folder"},
        {kConvoy + " --headless --benchmark 1e300", 2, "--benchmark"},
        {kConvoy + " --headless --benchmark nan", 2, "--benchmark: 'nan' is not a number of seconds"},
        {kConvoy + " --headless --benchmark inf", 2, "--benchmark: 'inf' is not a number of seconds"},
        {kConvoy + " --headless --benchmark 0", 2,
         "--benchmark: 0 measures nothing: give more than 0 seconds"},
        {kConvoy + " --headless --benchmark -3", 2, "--benchmark"},
        {kConvoy + " --headless --screenshot ''", 2, "--screenshot: give the PNG file to write"},
        {kConvoy + " --record ''", 2, "--record: give the scenario file to write"},
        {kConvoy + " --headless --data-dir ''", 2, "--data-dir: give a folder"},
        {kConvoy + " --headless --at 0x10", 2, "--at: '0x10' is not a number of seconds"},
        {kConvoy + " --headless --at 1e3x", 2, "--at: '1e3x' is not a number of seconds"},
        {kScenegen + " --out ''", 2, "--out: give the scenes folder"},
        {kScenario + " --monkey ''", 2, "--monkey: '' is not a seed"},
        {kScenario + " --monkey -1", 2, "--monkey: '-1' is not a seed"},
        {kScenario + " --monkey 12abc", 2, "--monkey: '12abc' is not a seed"},
        {kConvoy + " --headless --at 5", 2, "--at requires --screenshot"},
        {kConvoy + " --headless --window", 2, "--window requires --scenario"},
        {kScenario + " --assets '' tests/scenarios/flow_menu.scn", 2, "--assets: give the assets folder"},
        {kScenario + " --monkey 1 --steps ''", 2, "--steps"},
        {kScenario + " " + fifo, 1, fifo + ": is not a regular file"},
        {kConvoy + " --headless --quiet --data-dir " + (dir / "data").string(), 0,
         "consent.txt': is not a regular file"},
        {kScenario + " assets", 1, "assets: is a folder, not a scenario file"},
    };
    for (const Case& c : cases) {
        // A hang shows as the time limit's status, 124.
        const Outcome r = run("timeout 60 " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        EXPECT_LT(r.output.size(), 600u) << "no bound hundreds of digits long: " << r.output;
        if (c.status != 0) {
            EXPECT_EQ(r.output.find("demo:"), std::string::npos) << "the demo ran: " << c.arguments;
        }
    }
}

// The account tells a damaged store and a damaged consent file, both moved
// aside while the game started, before the demo's first screen.
TEST(CommandLine, TheDemoTellsOfADamagedStoreAndConsentFile) {
    for (const char* mode : {"--quiet", "", "--trace"}) {
        SCOPED_TRACE(mode);
        convoy::testing::TempDir data;
        data.write("preferences.sqlite3", std::string(4096, 'x'));
        data.write("consent.txt", "not a consent file\n");
        const Outcome r = run(kConvoy + " --headless " + mode + " --data-dir " + data.path().string());
        EXPECT_EQ(r.status, 0) << r.output;
        for (const char* says : {"preferences.sqlite3\" is damaged", "consent file '", "moved aside to '"}) {
            EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
        }
    }
}

TEST(CommandLine, WithADisplayHeadlessOptionsAreNotDroppedSilently) {
    for (const char* arguments : {"--level 3", "--quiet", "--scenario tests/scenarios/flow_menu.scn"}) {
        // SDL's dummy driver opens no window, yet without --headless the program goes down its
        // path for a display, where these options must be refused.
        const Outcome r = run(kConvoy + " " + arguments, "SDL_VIDEODRIVER=dummy");
        EXPECT_EQ(r.status, 2) << arguments << "\n" << r.output;
        EXPECT_NE(r.output.find("for the headless demo and scenario runs: add --headless"), std::string::npos)
            << arguments << "\n"
            << r.output;
    }
}

TEST(CommandLine, ALockedLevelIsSaidToBeLocked) {
    // Level 7 lies within 0 to 7, so it passes the option check and is turned down later, by the
    // demo itself.
    const Outcome r = run(kConvoy + " --headless --quiet --level 7");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("demo: level 7 is locked: only level 0 is open on this save"), std::string::npos)
        << r.output;
    // The player must hear about the lock, not about a button the demo failed to find.
    EXPECT_EQ(r.output.find("no button"), std::string::npos) << r.output;
}

TEST(CommandLine, AFileThatIsNoScenarioStopsAfterAFewErrors) {
    const Outcome r = run(kConvoy + " --headless --scenario README.md");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("README.md: stopped after 5 errors;"), std::string::npos) << r.output;
    // Five errors and the closing message take six lines, which leaves room for three more.
    EXPECT_LT(std::count(r.output.begin(), r.output.end(), '\n'), 10) << r.output;
}

TEST(CommandLine, TheCheckerPassesTheShippedAssetsAndTakesTheBuildListAsOne) {
    const Outcome r = run(kCheck +
                          " assets/scenes/build.json assets/scenes/gameplay.json assets/scenes/menu.json "
                          "assets/scenes/startup.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("assets/scenes/build.json: ok (the build list, 3 scenes)"), std::string::npos)
        << r.output;
    // Each scene once, though the build list names it too.
    EXPECT_EQ(r.output.find("menu.json: ok"), r.output.rfind("menu.json: ok")) << r.output;
}

TEST(CommandLine, TheHeadlessDemoLeavesTheSavedGameAloneAndTellsWhatHappened) {
    convoy::testing::TempDir home;
    // Points the player's data folder at an empty directory, so anything the demo saved there
    // would show up as a convoy folder.
    const std::string env = "XDG_DATA_HOME=" + home.path().string();
    const Outcome r = run(kConvoy + " --headless", env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "convoy"))
        << "the demo wrote the player's data folder";
    // The fragments start at the closing bracket, so whatever stands inside the brackets is not
    // pinned. Their order in the output is not checked either.
    for (const char* line : {"] screen: menu\n", "] press START (to the garage)\n", "] screen: gameplay\n",
                             "] level won: the win panel is shown\n", "summary: won level 0 after"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
    // Each log line once, and no timeline unless asked for.
    EXPECT_EQ(r.output.find("Mobile Ads initialization complete."),
              r.output.rfind("Mobile Ads initialization complete."));
    EXPECT_EQ(r.output.find("sequence start"), std::string::npos);

    convoy::testing::TempDir data;
    const Outcome traced = run(kConvoy + " --headless --trace --data-dir " + data.path().string());
    EXPECT_EQ(traced.status, 0);
    // The counterpart of the check above: it shows that the text is what --trace adds, so its
    // absence from the plain run means something.
    EXPECT_NE(traced.output.find("sequence start"), std::string::npos);
    EXPECT_EQ(traced.output.find("Mobile Ads initialization complete."),
              traced.output.rfind("Mobile Ads initialization complete."));
    // With a data folder named, the same demo does save, in contrast to the first run.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "preferences.sqlite3")) << "--data-dir keeps the game";
}

// A demo or a scenario played on the player's folder (--data-dir) plays for someone else: the
// consent the player gave stays as given, or the next window launch would ask them again.
// Only --consent, which is about consent, may change it.
TEST(CommandLine, ARunKeepsThePlayersStoredConsentUnlessConsentIsGiven) {
    const auto readAll = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    convoy::testing::TempDir data;
    const auto file = data.path() / "consent.txt";
    const std::string obtained = "convoy-consent 1\nstatus Obtained\n";
    std::ofstream(file) << obtained;
    const std::string dir = " --data-dir " + data.path().string();

    const Outcome demo = run(kConvoy + " --headless --quiet" + dir);
    EXPECT_EQ(demo.status, 0) << demo.output;
    EXPECT_EQ(readAll(file), obtained) << "after the headless demo";

    const Outcome scenario = run(kConvoy + " --headless --scenario tests/scenarios/flow_menu.scn" + dir);
    EXPECT_EQ(scenario.status, 0) << scenario.output;
    EXPECT_EQ(readAll(file), obtained) << "after a scenario";

    const Outcome told = run(kConvoy + " --headless --quiet --consent not-required" + dir);
    EXPECT_EQ(told.status, 0) << told.output;
    EXPECT_NE(readAll(file).find("status NotRequired"), std::string::npos) << "--consent says so";
}

}  // namespace
