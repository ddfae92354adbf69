#include "frontend/headless_gl.hpp"

#include <memory>
#include <stdexcept>

#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#endif
#include <fmt/format.h>

#include "frontend/gl/gl_device.hpp"

namespace convoy::frontend {

#ifdef __EMSCRIPTEN__

// A page draws only into its canvas's WebGL context: there is no display-less one.
HeadlessGl& HeadlessGl::shared() {
    return of(GlApi::Desktop);
}
HeadlessGl& HeadlessGl::of(GlApi api) {
    // The constructor throws, so this static is never completed: each call enters the constructor
    // again and throws anew.
    static HeadlessGl never(api);
    return never;
}
HeadlessGl::HeadlessGl(GlApi api) : es_(api == GlApi::Es) {
    (void)display_;
    (void)context_;
    (void)es_;
    throw std::runtime_error("no headless GL in the browser build: frames are drawn into the page's canvas");
}
void HeadlessGl::makeCurrent() {
    throw std::runtime_error("no headless GL in the browser build");
}

#else

namespace {

// eglGetError reports on the latest EGL call of this thread, so this must run before another EGL
// call replaces the code.
std::string eglError(const char* what) {
    return fmt::format("{} (EGL error 0x{:x})", what, static_cast<unsigned>(eglGetError()));
}

}  // namespace

HeadlessGl& HeadlessGl::shared() {
    return of(GlApi::Desktop);
}

HeadlessGl& HeadlessGl::of(GlApi api) {
    // Never destroyed: drivers tear down their own state at exit, and a context freed before the
    // objects of some static renderer would make their deletes fault.
    static HeadlessGl* desktop = nullptr;
    static HeadlessGl* es = nullptr;
    // A reference to the chosen static, so the new context is remembered for later calls. It is
    // assigned only once the constructor has succeeded.
    HeadlessGl*& slot = api == GlApi::Es ? es : desktop;
    if (!slot) slot = new HeadlessGl(api);
    slot->makeCurrent();
    return *slot;
}

HeadlessGl::HeadlessGl(GlApi api) : es_(api == GlApi::Es) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        throw std::runtime_error("no headless GL: EGL lacks Mesa's surfaceless platform");
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        throw std::runtime_error(eglError("no headless GL: no surfaceless display"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        throw std::runtime_error(eglError("no headless GL: EGL does not start"));
    const bool es = api == GlApi::Es;
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        throw std::runtime_error(eglError("no headless GL: EGL has no such API"));
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found == 0) config = nullptr;
    // Frames go to framebuffer objects: a context with no config at all is just as good.
    if (!config && !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context"))
        throw std::runtime_error(eglError("no headless GL: no EGL config"));
    const GpuContextVersion version =
        GlDevice::contextVersion(es ? ShaderDialect::Es : ShaderDialect::Desktop);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        version.major,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        version.minor,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, version.major, EGL_CONTEXT_MINOR_VERSION,
                                   version.minor, EGL_NONE};
    EGLContext context = eglCreateContext(display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          es ? esAttributes : contextAttributes);
    if (context == EGL_NO_CONTEXT)
        throw std::runtime_error(
            eglError(es ? "no headless GL: no GL ES 3.0 context" : "no headless GL: no GL 3.3 core context"));
    display_ = display;
    context_ = context;
    makeCurrent();
    const std::string renderer =
        GlDevice::shared(es ? ShaderDialect::Es : ShaderDialect::Desktop).rendererName();
    const std::string versionName = GlDevice::versionName();
    description_ =
        fmt::format("{} ({})", renderer.empty() ? "?" : renderer, versionName.empty() ? "?" : versionName);
}

void HeadlessGl::makeCurrent() {
    // A window's context may be current: say which API the next calls are for.
    eglBindAPI(es_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    // Neither a draw nor a read surface is given, so there is no usable default framebuffer:
    // callers bind their own before drawing.
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)))
        throw std::runtime_error(eglError("cannot make the headless GL context current"));
}

#endif

}  // namespace convoy::frontend
