// The monkey: random player input with the game's invariants checked each frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/preference_store.hpp"
#include "scenario/monkey.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::scenario {
namespace {

using convoy::testing::TempDir;
using ::testing::HasSubstr;

MonkeyOptions options(const TempDir& dir, std::uint64_t seed, int steps) {
    MonkeyOptions o;
    o.seed = seed;
    o.steps = steps;
    o.assetsDir = CONVOY_SOURCE_DIR "/assets";
    o.reproFolder = dir.path();
    return o;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Monkey, TheSameSeedPlaysTheSameGameAndOtherSeedsOthers) {
    TempDir dir;
    const MonkeyResult first = runMonkey(options(dir, 7, 60));
    const MonkeyResult again = runMonkey(options(dir, 7, 60));
    const MonkeyResult other = runMonkey(options(dir, 8, 60));
    EXPECT_TRUE(first.passed) << first.summary();
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.steps, 60);
    EXPECT_NE(first.frames, other.frames);
    EXPECT_THAT(first.summary(), HasSubstr("seed 7: 60 steps"));
}

// A device the game can only mishandle: a store with a negative cash. The
// monkey stops at the first frame that shows it, says so with its seed, and its
// scenario file plays the same game again to the same state.
TEST(Monkey, ABrokenInvariantStopsThePlayAndItsScenarioPlaysItAgain) {
    TempDir dir;
    MonkeyOptions o = options(dir, 3, 100);
    o.setUp = {"prefs score -40"};
    const MonkeyResult result = runMonkey(o);
    ASSERT_FALSE(result.passed);
    EXPECT_THAT(result.failure, HasSubstr("the cash went below 0: -40"));
    EXPECT_THAT(result.summary(), HasSubstr("seed 3: FAILED"));
    EXPECT_EQ(result.reproFile, dir / "monkey-3.scn");

    const std::string text = readText(result.reproFile);
    EXPECT_THAT(text, HasSubstr("prefs score -40\nboot\n"));
    std::vector<ScenarioError> errors;
    const ScenarioScript script = parseScenario(result.reproFile.string(), text, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    session::SessionOptions session;
    session.assetsDir = o.assetsDir;
    session.echoLog = false;
    session::GameSession game(session);
    long frames = 0;
    game.setFrameObserver([&] { ++frames; });
    EXPECT_TRUE(ScenarioRunner(script, game).run().passed());
    EXPECT_EQ(frames, result.frames);
    EXPECT_EQ(game.prefs().getInt("score"), -40);
}

}  // namespace
}  // namespace convoy::scenario
