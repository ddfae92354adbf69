// Every test of this suite runs on SDL's headless drivers, and frames are drawn
// with the headless GL context (Mesa's software rasteriser through EGL), however
// it is started. A value already in the environment is left as it is.

#include <cstdlib>

// Mesa and the libraries it loads keep allocations to the end of the process on purpose: leak
// reports from the GL suites would be theirs, not ours. Only this suite draws with GL.
extern "C" const char* __asan_default_options() {  // NOLINT: the name the sanitiser looks for
    return "detect_leaks=0";
}

namespace {

struct HeadlessSdl {
    HeadlessSdl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// Before main, so before any test (or SDL) reads them.
const HeadlessSdl headlessSdl;

}  // namespace
