// The command lines as a new user tries them: each mistake gets a message that
// says what is wrong in the user's terms, and the headless demo leaves the
// player's saved game alone.

#include <gtest/gtest.h>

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

struct Outcome {
    int status = -1;
    std::string output;  ///< stdout and stderr together
};

// The environment keeps a test from ever opening a window or touching the user's own data.
Outcome run(const std::string& arguments, const std::string& env = "") {
    const std::string command = "cd " CONVOY_SOURCE_DIR
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                env + " " + arguments + " 2>&1";
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        r.output.append(buffer.data(), n);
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
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        EXPECT_LT(r.output.size(), 400u) << "no bound hundreds of digits long: " << r.output;
    }
}

TEST(CommandLine, WithADisplayHeadlessOptionsAreNotDroppedSilently) {
    for (const char* arguments : {"--level 3", "--quiet", "--scenario tests/scenarios/flow_menu.scn"}) {
        const Outcome r = run(kConvoy + " " + arguments, "SDL_VIDEODRIVER=dummy");
        EXPECT_EQ(r.status, 2) << arguments << "\n" << r.output;
        EXPECT_NE(r.output.find("for the headless demo and scenario runs: add --headless"), std::string::npos)
            << arguments << "\n"
            << r.output;
    }
}

TEST(CommandLine, ALockedLevelIsSaidToBeLocked) {
    const Outcome r = run(kConvoy + " --headless --quiet --level 7");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("demo: level 7 is locked: only level 0 is open on this save"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("no button"), std::string::npos) << r.output;
}

TEST(CommandLine, AFileThatIsNoScenarioStopsAfterAFewErrors) {
    const Outcome r = run(kConvoy + " --headless --scenario README.md");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("README.md: stopped after 5 errors;"), std::string::npos) << r.output;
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
    const std::string env = "XDG_DATA_HOME=" + home.path().string();
    const Outcome r = run(kConvoy + " --headless", env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "convoy"))
        << "the demo wrote the player's data folder";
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
    EXPECT_NE(traced.output.find("sequence start"), std::string::npos);
    EXPECT_EQ(traced.output.find("Mobile Ads initialization complete."),
              traced.output.rfind("Mobile Ads initialization complete."));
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
