#pragma once
// `convoy --benchmark SECONDS [--level N]`: plays a level on the autopilot for
// SECONDS of game time, drawing every frame (in the window when there is a
// display, else headless through EGL) at fixed 1/60 s steps, and prints how
// many frames it drew, the median and 99th-percentile frame times, and the CPU
// time spent building and submitting each frame.

#include <iosfwd>

namespace convoy::session {
class GameSession;
}

namespace convoy::app {

struct BenchmarkOptions {
    double seconds = 10.0;
    int level = 0;
    bool window = true;  ///< false: headless through EGL
    int width = 1280;
    int height = 720;
};

/// The exit status: 0 when the run was measured.
int runBenchmark(session::GameSession& session, const BenchmarkOptions& options, std::ostream& out);

}  // namespace convoy::app
