#pragma once
// The one place GL comes from. On the desktop the functions are loaded through
// libepoxy (whatever context is current: a window's or a headless EGL one); a
// browser build gets the ES 3.0 names from its own headers. Everything else in
// the frontend includes this, never a GL header directly.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define CONVOY_GLES 1
#else
#include <epoxy/gl.h>
#define CONVOY_GLES 0
#endif
