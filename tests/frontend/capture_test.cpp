// Screenshots of a moment of play: time moves on for the view and the overlays
// as it would in a window, and the frame at that moment is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop_world.hpp"
#include "frontend/png_writer.hpp"
#include "frontend/screenshot.hpp"
#include "png_reader.hpp"

namespace convoy::frontend {
namespace {

// Each test starts from a fresh DesktopWorld and its own file path, so neither a changed overlay
// nor a written image reaches the next test.
class CaptureTest : public ::testing::Test {
protected:
    // This runs whether the test passed or failed. A test that wrote nothing is fine too, because
    // remove returns false for a missing file instead of throwing.
    ~CaptureTest() override { std::filesystem::remove(path); }

    /// The file `playAndCapture` wrote.
    std::vector<std::uint8_t> written() const {
        // Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison
        // needs. A file that can't be opened reads as an empty vector.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testing::DesktopWorld d;
    // One file per test: ctest runs the tests of this suite side by side.
    const std::string path =
        (std::filesystem::path(CONVOY_BINARY_DIR) /
         (std::string("capture_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
            .string();
};

TEST_F(CaptureTest, PlaysTheWorldForTheTimeAskedAndAdvancesTheCallerFirst) {
    std::vector<std::uint64_t> framesWhenAdvanced;
    CaptureRun run;
    run.seconds = 0.5;
    run.options = testing::DesktopWorld::flatMap();
    // Each call notes the world's frame count before that step's tick, so the 30 steps of 1/60 s
    // in half a second must see 0 to 29 and leave the count at 30.
    run.advance = [&](double step) {
        EXPECT_DOUBLE_EQ(step, 1.0 / 60.0);
        framesWhenAdvanced.push_back(d.world.time().frameCount());
    };
    playAndCapture(d.world, d.overlay, path, run);
    EXPECT_EQ(d.world.time().frameCount(), 30u);
    ASSERT_EQ(framesWhenAdvanced.size(), 30u);
    EXPECT_EQ(framesWhenAdvanced.front(), 0u);
    EXPECT_EQ(framesWhenAdvanced.back(), 29u);
    // The render is made after the run, from the world as it left off, so a file taken one frame
    // early or late would differ if that frame looked different. It also ties the run's default
    // size to 1280 by 720.
    EXPECT_EQ(written(), encodePng(1280, 720, d.render().rgba));
}

TEST_F(CaptureTest, ACameraSwitchIsCaughtMidwayThroughItsEase) {
    struct Moment {
        double seconds;
        float minOffset, maxOffset;  // how far left of the centre the truck is, in ground units
    };
    // The first moment must fall inside the ease and the second after it. The bounds leave out 0
    // and 20, so neither a view that never moved nor one that jumped passes as midway.
    for (const Moment& m : {Moment{0.25, 2.0f, 18.0f}, Moment{1.0, 19.5f, 20.5f}}) {
        SCOPED_TRACE(m.seconds);
        // A new world for each moment, as the camera switched on in one pass would otherwise
        // already be in charge in the next.
        testing::DesktopWorld w;
        // A cut-scene camera, 20 units to the right, takes over in the first frame.
        engine::Object& cut = w.world.createObject("CutCam");
        cut.transform().localPosition = {20, 30, 0};
        auto& camera = cut.addComponent<engine::Camera>();
        camera.viewHeight = 40.0f;
        camera.priority = 1;
        // Switched off until the first step, so that the view has the world's own camera to ease
        // away from.
        cut.setActive(false);
        CaptureRun run;
        run.seconds = m.seconds;
        run.width = 320;
        run.height = 180;
        run.options = testing::DesktopWorld::flatMap();
        // Called on every step, but only the first call changes anything.
        run.advance = [&](double) { cut.setActive(true); };
        playAndCapture(w.world, w.overlay, path, run);

        const auto decoded = testing::decodePng(written());
        ASSERT_TRUE(decoded);
        const Image image{320, 180, decoded->rgba};
        const auto truck = testing::find(image, testing::kTruckColour);
        ASSERT_GT(truck.count, 0);
        // The view is 40 units high on 180 pixels, so one unit is 4.5 pixels. With the ease done,
        // the truck at x = 0 lies 20 * 4.5 = 90 pixels left of the middle, at 70, and (160 - 70) /
        // 4.5 gives 20.
        const float offset = (160.0f - truck.centre().x) / (180.0f / 40.0f);
        EXPECT_GT(offset, m.minOffset);
        EXPECT_LT(offset, m.maxOffset);
    }
}

TEST_F(CaptureTest, ARewardedAdsCountdownRunsWhileItPlays) {
    d.overlay.fullScreen = FullScreenOverlay::of(FullScreenKind::Rewarded, 1);
    const Letterbox lb(1280, 720);
    const glm::vec2 close = lb.toWindow(glm::vec2(1280 - 16 - 32, 16 + 32));
    // The box reaches 25 pixels to each side of the point and holds 2500 pixels. More than 1000
    // white ones count as the close button being shown, so a few stray white pixels don't.
    const Rect closeBox{close.x - 25, close.y - 25, 50, 50};
    struct Moment {
        double seconds;
        bool closeShown;
    };
    for (const Moment& m : {Moment{1.0, false}, Moment{6.0, true}}) {
        SCOPED_TRACE(m.seconds);
        OffscreenFrame frame(d.overlay, 1280, 720);
        frame.advance(d.world, 0.0);
        for (int i = 0; i < static_cast<int>(m.seconds * 60); ++i) frame.advance(d.world, 1.0 / 60);
        const int white = testing::find(frame.capture(d.world), {1, 1, 1, 1}, closeBox).count;
        EXPECT_EQ(white > 1000, m.closeShown) << white << " white pixels";
    }
}

TEST_F(CaptureTest, BadRequestsNameTheFile) {
    CaptureRun noStep;
    noStep.step = 0.0;
    CaptureRun noWidth;
    noWidth.width = 0;
    for (const CaptureRun& run : {noStep, noWidth}) {
        try {
            playAndCapture(d.world, d.overlay, path, run);
            // Reached only when the call returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Both requests must be turned down before the file is created, not after an empty one is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace convoy::frontend
