#pragma once
// A GL context without any display: EGL on Mesa's surfaceless platform, so
// screenshots and the render tests draw with no X server. One per process,
// made on first use; whoever draws with it makes it current first (a window's
// context may have been current in between).

#include <string>

namespace convoy::frontend {

enum class GlApi { Desktop, Es };

class HeadlessGl {
public:
    /// The process's desktop GL 3.3 core context, made current. Throws std::runtime_error saying why
    /// when EGL, the surfaceless platform or the context is missing.
    static HeadlessGl& shared();
    /// A context of `api` (a GL ES 3.0 one lets the shaders be checked as a browser would see them),
    /// made current; throws as `shared` does.
    static HeadlessGl& of(GlApi api);

    void makeCurrent();
    const std::string& description() const { return description_; }

private:
    explicit HeadlessGl(GlApi api);
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    std::string description_;
};

}  // namespace convoy::frontend
