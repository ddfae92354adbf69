#pragma once
// How often the window draws. As often as the options allow while anything on
// screen moves or the player acts; a few frames a second once the picture has
// held still for half a second (a menu nobody touches), and in the background.
// A software rasteriser spends several cores on every 3D frame, and a phone's
// battery pays for each one a GPU draws: a still picture drawn again is waste.
// An input event ends the wait at once (the loop waits on the event queue), so
// the first frame after a touch is never late.

namespace convoy::frontend {

class FramePacer {
public:
    static constexpr int kIdleFramesPerSecond = 4;
    static constexpr int kBackgroundFramesPerSecond = 10;
    /// Unchanged frames in a row, without input, before the pace drops.
    static constexpr int kStillFramesBeforeIdle = 30;

    /// `most`: the pace while anything moves (0: as fast as frames are drawn).
    explicit FramePacer(int most) : most_(most) {}

    /// After each frame: whether it showed the very picture of the one before, whether any input
    /// event came during it, and whether the window is in the background.
    void framed(bool unchanged, bool input, bool background) {
        still_ = unchanged && !input ? still_ + 1 : 0;
        background_ = background;
    }

    /// Whether the picture has held still long enough to draw it seldom.
    bool idle() const { return still_ >= kStillFramesBeforeIdle; }

    /// Frames a second to pace the next frame at; 0: no pacing.
    int framesPerSecond() const {
        const auto capped = [&](int pace) { return most_ > 0 && most_ < pace ? most_ : pace; };
        if (background_) return capped(kBackgroundFramesPerSecond);
        if (idle()) return capped(kIdleFramesPerSecond);
        return most_;
    }

private:
    int most_;
    int still_ = 0;
    bool background_ = false;
};

}  // namespace convoy::frontend
