// Recordings made before the recorder wrote the launch's consent are still read;
// the one kind that cannot replay as it was played is refused, naming the line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/play_recorder.hpp"
#include "scenario/scenario_script.hpp"

namespace convoy::testing {
namespace {

struct OldRecordingCase {
    const char* name;
    const char* text;
    int refusedAt;  // the line named, 0: read without a problem
    friend void PrintTo(const OldRecordingCase& c, std::ostream* os) { *os << c.name; }
};

class OldRecordings : public ::testing::TestWithParam<OldRecordingCase> {};

TEST_P(OldRecordings, AreReadOrRefusedNamingTheLine) {
    const OldRecordingCase& c = GetParam();
    std::vector<scenario::ScenarioError> errors;
    scenario::parseScenario("play.scn", c.text, errors);
    if (c.refusedAt == 0) {
        EXPECT_TRUE(errors.empty()) << errors.front().text();
        return;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().line, c.refusedAt);
    EXPECT_TRUE(errors.front().text().starts_with("play.scn:" + std::to_string(c.refusedAt) + ": "))
        << errors.front().text();
    EXPECT_NE(errors.front().message.find("refused consent in an earlier run"), std::string::npos)
        << errors.front().message;
}

#define HEADER "# A play in the window, recorded by convoy --record: convoy-scenario plays it again.\n"

INSTANTIATE_TEST_SUITE_P(
    Recordings, OldRecordings,
    ::testing::Values(
        // Its window did not ask the player and loaded no ads; nothing says so.
        OldRecordingCase{"RefusedEarlierWithoutAConsentLine",
                         HEADER "memory 8000\nadnet answer player\nprefs LEVEL_NO 0\n"
                                "prefs settings.consent.refused 1\nload 0\nframe 0.016\n",
                         5},
        OldRecordingCase{"RefusedEarlierSaidSo",
                         HEADER "adnet consent refused-earlier\nadnet answer player\n"
                                "prefs settings.consent.refused 1\nload 0\nframe 0.016\n",
                         0},
        OldRecordingCase{"OldButAskedAtLaunch",
                         HEADER "adnet consent required\nadnet answer player\nload 0\nframe 0.016\n", 0},
        OldRecordingCase{
            "OldAndNeverRefused",
            HEADER "adnet answer player\nprefs settings.consent.refused 0\nload 0\nframe 0.016\n", 0},
        // A scenario written by hand says what it means.
        OldRecordingCase{"NoRecording", "prefs settings.consent.refused 1\nload 0\nframe 0.016\n", 0}),
    [](const ::testing::TestParamInfo<OldRecordingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace convoy::testing
