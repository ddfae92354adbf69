#pragma once
// A shader program for code that still drives GL itself: made on the GL device
// of its dialect (which puts the `#version` line and the ES precisions in
// front of bodies written in the common subset of GLSL 3.30 core and GLSL ES
// 3.00), freed through it, and made current through it.

#include <string_view>

#include "frontend/gl/gl.hpp"
#include "frontend/gl/gl_device.hpp"

namespace convoy::frontend {

class GlProgram {
public:
    GlProgram() = default;
    /// Compiles and links on the current context; throws std::runtime_error naming `name` and the
    /// compiler's log on failure.
    GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
              ShaderDialect dialect = kBuildDialect);

    GLuint id() const { return program_.name(); }
    /// Makes it the program GL draws with.
    void use() const;
    GLint uniform(const char* name) const;
    const GpuProgram& handle() const { return program_; }

private:
    GlDevice* device_ = nullptr;
    GpuProgram program_;
};

}  // namespace convoy::frontend
