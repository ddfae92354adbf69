#include <gtest/gtest.h>

#include "frontend/frame_pacer.hpp"

namespace convoy::frontend {
namespace {

struct PaceCase {
    const char* what;
    int most;
    int stillFrames;  ///< unchanged frames without input, then the frame below
    bool unchanged, input, background;
    int pace;
};

TEST(FramePacer, DrawsSeldomOnlyOnceThePictureHasHeldStillWithoutInput) {
    constexpr int kIdle = FramePacer::kStillFramesBeforeIdle;
    const PaceCase cases[] = {
        {"a frame that moved", 60, 0, false, false, false, 60},
        {"still, but not for long", 60, kIdle - 2, true, false, false, 60},
        {"still for half a second", 60, kIdle - 1, true, false, false, FramePacer::kIdleFramesPerSecond},
        {"still long ago, and now it moved", 60, 5 * kIdle, false, false, false, 60},
        {"still, and a key came", 60, 5 * kIdle, true, true, false, 60},
        {"in the background", 60, 0, false, false, true, FramePacer::kBackgroundFramesPerSecond},
        {"in the background and still", 60, 5 * kIdle, true, false, true,
         FramePacer::kBackgroundFramesPerSecond},
        {"no pacing asked, moving", 0, 0, false, false, false, 0},
        {"no pacing asked, still", 0, 5 * kIdle, true, false, false, FramePacer::kIdleFramesPerSecond},
        {"a pace below the idle one is kept", 2, 5 * kIdle, true, false, false, 2},
    };
    for (const PaceCase& c : cases) {
        FramePacer pacer(c.most);
        for (int i = 0; i < c.stillFrames; ++i) pacer.framed(true, false, false);
        pacer.framed(c.unchanged, c.input, c.background);
        EXPECT_EQ(pacer.framesPerSecond(), c.pace) << c.what;
        // The deciding frame counts towards the run: kIdle - 1 still frames before it reach the
        // threshold, kIdle - 2 end one short. Background is left out on purpose, since it changes
        // the pace but not idle().
        EXPECT_EQ(pacer.idle(), c.unchanged && !c.input && c.stillFrames + 1 >= kIdle) << c.what;
    }
}

}  // namespace
}  // namespace convoy::frontend
