#pragma once
// Shader programs made from bodies written in the common subset of GLSL 3.30
// core and GLSL ES 3.00: the `#version` line (and the ES precisions) are put in
// front here, so the same text serves the desktop, phones and browsers.

#include <string>
#include <string_view>

#include "frontend/gl/gl.hpp"

namespace convoy::desktop {

enum class ShaderDialect { Desktop, Es };

/// The dialect of the current build's GL.
inline constexpr ShaderDialect kBuildDialect = CONVOY_GLES ? ShaderDialect::Es : ShaderDialect::Desktop;

/// The source a compiler sees: the version line for `dialect`, then `body`.
std::string shaderSource(std::string_view body, ShaderDialect dialect);

class GlProgram {
public:
    GlProgram() = default;
    /// Compiles and links; throws std::runtime_error naming `name` and the compiler's log on failure.
    GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
              ShaderDialect dialect = kBuildDialect);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace convoy::desktop
