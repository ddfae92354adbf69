// Every test of this suite runs on SDL's headless drivers with the software
// renderer (frames compared pixel for pixel depend on it), however it is
// started. A value already in the environment is left as it is.

#include <cstdlib>

namespace {

struct HeadlessSdl {
    HeadlessSdl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }
};

// Before main, so before any test (or SDL) reads them.
const HeadlessSdl headlessSdl;

}  // namespace
