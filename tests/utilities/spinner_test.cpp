// The spinner turns about its own axes, in scaled time.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "game/utilities/spinner.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

struct SpinCase {
    std::string name;
    glm::quat initial;
    glm::vec3 rate;  // degrees per second
    double timeScale;
    int frames;  // of 1/60 s
    glm::quat expected;
};

class Spinner : public ::testing::TestWithParam<SpinCase> {};

TEST_P(Spinner, TurnsAboutItsOwnAxesInScaledTime) {
    const SpinCase& c = GetParam();
    GameWorld game;
    engine::Object& object = game.world.createObject("Spinner");
    object.transform().setRotation(c.initial);
    object.addComponent<game::rot>().RotateAmount = c.rate;
    game.world.time().setTimeScale(c.timeScale);
    game.frames(c.frames);
    const glm::quat now = object.transform().rotation();
    // Compared through where each own axis points: q and -q are the same orientation,
    // and a small turn shows more clearly in an axis than in a quaternion's parts.
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        const glm::vec3 got = now * axis;
        const glm::vec3 want = c.expected * axis;
        EXPECT_NEAR(got.x, want.x, 2e-5f);
        EXPECT_NEAR(got.y, want.y, 2e-5f);
        EXPECT_NEAR(got.z, want.z, 2e-5f);
    }
}

glm::quat about(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

const glm::quat kUpright{1, 0, 0, 0};
const glm::quat kTilted = about(30.0f, {1, 0, 0});
const glm::vec3 kUp{0, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, Spinner,
    ::testing::Values(
        SpinCase{"QuarterTurnPerSecond", kUpright, {0, 90, 0}, 1.0, 60, about(90.0f, kUp)},
        SpinCase{"HalfASecond", kUpright, {0, 90, 0}, 1.0, 30, about(45.0f, kUp)},
        // About the tilted object's own up, i.e. after its orientation.
        SpinCase{"TiltedTurnsAboutItsOwnUp", kTilted, {0, 90, 0}, 1.0, 60, kTilted* about(90.0f, kUp)},
        SpinCase{"OwnForwardAxis", kTilted, {0, 0, 45}, 1.0, 60, kTilted* about(45.0f, {0, 0, 1})},
        SpinCase{"TimeScaleZeroStandsStill", kTilted, {0, 90, 0}, 0.0, 60, kTilted},
        SpinCase{"PausedBarelyTurns", kUpright, {0, 90, 0}, 0.002, 60, about(0.18f, kUp)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace convoy::testing
