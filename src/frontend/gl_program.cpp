/*
 * Builds a linked GL program from two shader bodies and owns its id. The constructor sends each
 * body through compile(), which prefixes the dialect's header, then links the two and lets the
 * shader objects go; a failed compile or link throws with the driver's log. An id of 0 means no
 * program, as in a default-made or moved-from object. A GL context must be current when a program
 * is built or a non-empty one is destroyed.
 */
#include "frontend/gl_program.hpp"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace convoy::desktop {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length includes the closing zero and is 0 when there is no log, so one zeroed char at
    // least keeps the string conversion valid.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

GLuint compile(std::string_view name, GLenum stage, std::string_view body, ShaderDialect dialect) {
    const std::string source = shaderSource(body, dialect);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("the {} shader of {} does not compile: {}",
                                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log));
    }
    return shader;
}

}  // namespace

std::string shaderSource(std::string_view body, ShaderDialect dialect) {
    // ES wants a default float precision in fragment shaders; highp everywhere keeps both stages'
    // uniforms matching and is what the world-space maths needs anyway.
    std::string source = dialect == ShaderDialect::Es
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               "precision highp sampler2DShadow;\n"
                             : "#version 330 core\n";
    // The version line must come before any other code, so a body must not bring its own.
    source += body;
    return source;
}

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     ShaderDialect dialect) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody, dialect);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody, dialect);
    } catch (...) {
        // `vs` is a bare id that nothing else would free if the second stage throws.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion; it lives until the program is gone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(id_, true);
        // The destructor does not run for an object whose constructor throws, so the program is
        // deleted by hand.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(fmt::format("the shaders of {} do not link: {}", name, log));
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test a self-move would delete the program and keep nothing.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

}  // namespace convoy::desktop
