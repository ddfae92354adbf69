#include "frontend/gl/gl_device.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/gl/gl.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The debug extension tells the rasteriser behind WebGL; a browser may refuse it (an empty name).
// JavaScript, not C++: a formatter would split its operators.
// clang-format off
EM_JS(int, convoy_unmasked_renderer, (char* out, int size), {
    var gl = typeof GLctx != "undefined" ? GLctx : null;
    var ext = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    var name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    stringToUTF8(name, out, size);
    return name.length;
});
// clang-format on
#endif

namespace convoy::frontend {

namespace {

// A binding the device has not set since the pass began.
constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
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

GLuint framebufferOf(TargetRef target) {
    return target.name;
}

// What a pass's draw target means to GL: "current" leaves the binding alone.
void bindDrawTarget(TargetRef target) {
    if (target.name != TargetRef::kCurrent) glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(target));
}

GLenum filterOf(GpuFilter filter) {
    return filter == GpuFilter::Linear ? GL_LINEAR : GL_NEAREST;
}

void setCapability(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

std::string shaderSource(std::string_view body, ShaderDialect dialect) {
    // ES wants a default float precision in fragment shaders; highp everywhere keeps both stages'
    // uniforms matching and is what the world-space maths needs anyway.
    std::string source = dialect == ShaderDialect::Es
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               "precision highp sampler2DShadow;\n"
                             : "#version 330 core\n";
    source += body;
    return source;
}

GlDevice& GlDevice::shared(ShaderDialect dialect) {
    // Never destroyed: handles in static objects may give their names back at exit.
    static GlDevice* desktop = new GlDevice(ShaderDialect::Desktop);
    static GlDevice* es = new GlDevice(ShaderDialect::Es);
    return dialect == ShaderDialect::Es ? *es : *desktop;
}

GpuContextVersion GlDevice::contextVersion(ShaderDialect dialect) {
    // WebGL 2 is GL ES 3.0: the shaders are written for both.
    if (dialect == ShaderDialect::Es) return {.es = true, .major = 3, .minor = 0};
    return {.es = false, .major = 3, .minor = 3};
}

std::string GlDevice::versionName() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? version : "";
}

std::string GlDevice::rendererName() {
#ifdef __EMSCRIPTEN__
    char unmasked[256] = {};
    if (convoy_unmasked_renderer(unmasked, static_cast<int>(sizeof unmasked)) > 0) return unmasked;
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

int GlDevice::maxSamples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    return static_cast<int>(most);
}

// --- Objects ----------------------------------------------------------------------------------------

GpuBuffer GlDevice::createBuffer(GpuBufferKind kind, GpuBufferUsage usage) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    // The kind and use travel with the handle: GL wants them at every write.
    return GpuBuffer(*this, name, static_cast<std::uint32_t>(kind) << 8 | static_cast<std::uint32_t>(usage));
}

void GlDevice::upload(const GpuBuffer& buffer, std::span<const std::byte> bytes) {
    const auto kind = static_cast<GpuBufferKind>(buffer.info() >> 8);
    const auto use = static_cast<GpuBufferUsage>(buffer.info() & 0xFFu);
    const GLenum usage = use == GpuBufferUsage::Static ? GL_STATIC_DRAW : GL_STREAM_DRAW;
    if (kind == GpuBufferKind::Index) {
        // The index buffer bound is part of the bound vertex array: write it through its own array,
        // so no other array's indices change.
        glBindVertexArray(buffer.owner());
        vertexArray_ = buffer.owner();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), usage);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), usage);
}

GpuTexture GlDevice::createTexture(const GpuTextureDesc& desc, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    switch (desc.format) {
        case GpuTextureFormat::R8:
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, desc.width, desc.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case GpuTextureFormat::Rgba8:
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case GpuTextureFormat::Depth24:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, desc.width, desc.height, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, pixels);
            // Sampled as a comparison: a shadow lookup, filtered by the GL where it can.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            break;
    }
    const auto filter = static_cast<GLint>(filterOf(desc.filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return GpuTexture(*this, name, static_cast<std::uint32_t>(desc.format));
}

void GlDevice::updateTexture(const GpuTexture& texture, int x, int y, int width, int height,
                             const void* pixels) {
    const bool single = static_cast<GpuTextureFormat>(texture.info()) == GpuTextureFormat::R8;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, single ? 1 : 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels);
}

GpuProgram GlDevice::createProgram(std::string_view name, std::string_view vertexBody,
                                   std::string_view fragmentBody) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody, dialect_);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody, dialect_);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(program, true);
        glDeleteProgram(program);
        throw std::runtime_error(fmt::format("the shaders of {} do not link: {}", name, log));
    }
    return GpuProgram(*this, program);
}

int GlDevice::uniformLocation(const GpuProgram& program, const char* name) {
    return glGetUniformLocation(program.name(), name);
}

GpuVertexArray GlDevice::createVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GpuVertexArray(*this, name);
}

void GlDevice::setAttributes(const GpuVertexArray& array, std::span<const GpuAttribute> attributes) {
    glBindVertexArray(array.name());
    vertexArray_ = array.name();
    for (const GpuAttribute& a : attributes) {
        const auto location = static_cast<GLuint>(a.location);
        glBindBuffer(GL_ARRAY_BUFFER, a.buffer != nullptr ? a.buffer->name() : 0);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(a.stride),
                              reinterpret_cast<void*>(a.offset));
        glVertexAttribDivisor(location, static_cast<GLuint>(a.divisor));
    }
}

void GlDevice::setIndexBuffer(const GpuVertexArray& array, const GpuBuffer& indices) {
    glBindVertexArray(array.name());
    vertexArray_ = array.name();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.name());
    noteOwner(indices, array.name());
}

GpuTarget GlDevice::createTarget(const GpuTargetDesc& desc, std::string_view what) {
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    const GLsizei samples = desc.samples > 1 ? desc.samples : 0;
    if (desc.colour) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, desc.width, desc.height);
    }
    if (desc.depth && desc.depthTexture == nullptr) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, desc.width,
                                         desc.height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (colour) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (desc.depthTexture != nullptr)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, desc.depthTexture->name(),
                               0);
    if (!colour) {
        // Depth only (a shadow map): no colour is written or read.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GpuTarget target(*this, fbo, colour, depth, desc.width, desc.height, samples);
    if (!complete)
        throw std::runtime_error(fmt::format("cannot make a {}x{} {}", desc.width, desc.height, what));
    return target;
}

// --- Uniforms ---------------------------------------------------------------------------------------

void GlDevice::useProgram(std::uint32_t name) {
    if (inPass_ && program_ == name) return;
    glUseProgram(name);
    program_ = name;
}

void GlDevice::setUniform(const GpuProgram& program, int location, int value) {
    useProgram(program.name());
    glUniform1i(location, value);
}

void GlDevice::setUniform(const GpuProgram& program, int location, float value) {
    useProgram(program.name());
    glUniform1f(location, value);
}

void GlDevice::setUniform(const GpuProgram& program, int location, const glm::vec2& value) {
    useProgram(program.name());
    glUniform2f(location, value.x, value.y);
}

void GlDevice::setUniform(const GpuProgram& program, int location, const glm::vec3& value) {
    useProgram(program.name());
    glUniform3fv(location, 1, glm::value_ptr(value));
}

void GlDevice::setUniform(const GpuProgram& program, int location, const glm::vec4& value) {
    useProgram(program.name());
    glUniform4fv(location, 1, glm::value_ptr(value));
}

void GlDevice::setUniform(const GpuProgram& program, int location, const glm::mat4& value) {
    useProgram(program.name());
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

// --- Passes -----------------------------------------------------------------------------------------

void GlDevice::beginPass(const GpuPass& pass) {
    if (inPass_) throw std::logic_error("a pass began inside another");
    inPass_ = true;
    stateKnown_ = false;
    program_ = 0;
    vertexArray_ = kUnknown;
    bindDrawTarget(pass.target);
    setViewport(pass.viewport);
    scissorOn_ = true;  // unknown: the first setScissor says it either way
    setScissor(pass.scissor);
    if (pass.clearColour || pass.clearDepth) clear(pass.clearColour, pass.clearDepth);
}

void GlDevice::setViewport(const GpuRect& viewport) {
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void GlDevice::setScissor(const std::optional<GpuRect>& scissor) {
    if (!scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    glScissor(scissor->x, scissor->y, std::max(scissor->width, 0), std::max(scissor->height, 0));
}

void GlDevice::clear(const std::optional<glm::vec4>& colour, bool depth) {
    GLbitfield bits = 0;
    if (colour) {
        glClearColor(colour->r, colour->g, colour->b, colour->a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // A depth clear writes depth: the mask must let it.
        glDepthMask(GL_TRUE);
        if (stateKnown_) state_.depthWrite = true;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

void GlDevice::bindTexture(int unit, const GpuTexture& texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture.name());
    if (unit != 0) glActiveTexture(GL_TEXTURE0);
}

void GlDevice::applyState(const GpuDrawState& want) {
    const bool all = !stateKnown_;
    GpuDrawState& have = state_;
    if (all || want.blend != have.blend) {
        setCapability(GL_BLEND, want.blend != GpuBlend::Off);
        if (want.blend == GpuBlend::Over) {
            // Alpha kept as coverage: an opaque frame stays opaque whatever is blended over it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else if (want.blend == GpuBlend::OverKeepAlpha) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
    }
    if (all || want.depthTest != have.depthTest) {
        setCapability(GL_DEPTH_TEST, want.depthTest != GpuDepthTest::Off);
        if (want.depthTest != GpuDepthTest::Off)
            glDepthFunc(want.depthTest == GpuDepthTest::Less ? GL_LESS : GL_LEQUAL);
    }
    if (all || want.depthWrite != have.depthWrite) glDepthMask(want.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || want.cull != have.cull) {
        setCapability(GL_CULL_FACE, want.cull != GpuCull::Off);
        if (want.cull == GpuCull::Back) glCullFace(GL_BACK);
    }
    if (all || want.front != have.front) glFrontFace(want.front == GpuWinding::Clockwise ? GL_CW : GL_CCW);
    const bool offset = want.offsetFactor != 0.0f || want.offsetUnits != 0.0f;
    const bool hadOffset = have.offsetFactor != 0.0f || have.offsetUnits != 0.0f;
    if (all || offset != hadOffset) setCapability(GL_POLYGON_OFFSET_FILL, offset);
    if (offset && (all || want.offsetFactor != have.offsetFactor || want.offsetUnits != have.offsetUnits))
        glPolygonOffset(want.offsetFactor, want.offsetUnits);
    have = want;
    stateKnown_ = true;
}

void GlDevice::draw(const GpuDrawState& state, const GpuDraw& draw) {
    if (!inPass_) throw std::logic_error("a draw outside a pass");
    if (draw.count <= 0 || draw.instances <= 0) return;
    applyState(state);
    if (draw.program != nullptr) useProgram(draw.program->name());
    const GLuint array = draw.vertices != nullptr ? draw.vertices->name() : 0;
    if (array != vertexArray_) {
        glBindVertexArray(array);
        vertexArray_ = array;
    }
    if (draw.indexed) {
        const void* first =
            reinterpret_cast<void*>(static_cast<std::size_t>(draw.first) * sizeof(std::uint32_t));
        if (draw.instances == 1) {
            glDrawElements(GL_TRIANGLES, draw.count, GL_UNSIGNED_INT, first);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, draw.count, GL_UNSIGNED_INT, first, draw.instances);
        }
    } else if (draw.instances == 1) {
        glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
    } else {
        glDrawArraysInstanced(GL_TRIANGLES, draw.first, draw.count, draw.instances);
    }
}

void GlDevice::endPass() {
    if (!inPass_) throw std::logic_error("a pass ended that never began");
    inPass_ = false;
    stateKnown_ = false;
    // Left as code outside the device expects to find it: no array bound, no scissor (which would
    // limit a blit or a clear).
    if (vertexArray_ != 0) glBindVertexArray(0);
    vertexArray_ = 0;
    if (scissorOn_) glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    program_ = 0;
}

// --- Between passes ---------------------------------------------------------------------------------

void GlDevice::blit(TargetRef from, const GpuRect& fromRect, TargetRef to, const GpuRect& toRect,
                    GpuFilter filter) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferOf(from));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebufferOf(to));
    glBlitFramebuffer(fromRect.x, fromRect.y, fromRect.x + fromRect.width, fromRect.y + fromRect.height,
                      toRect.x, toRect.y, toRect.x + toRect.width, toRect.y + toRect.height,
                      GL_COLOR_BUFFER_BIT, filterOf(filter));
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(to));
}

bool GlDevice::readPixels(TargetRef from, const GpuRect& rect, std::span<std::uint8_t> rgba) {
    if (rgba.size() < static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferOf(from));
    while (glGetError() != GL_NO_ERROR) {
    }  // only the read's own errors count below
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::hasDepth(TargetRef target) {
    const GLuint framebuffer = framebufferOf(target);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE, bits = 0;
    // The window's frame names its buffers, a framebuffer object its attachment points.
    const GLenum attachment = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    return type != GL_NONE && bits >= 16;
}

void GlDevice::finish() {
    glFinish();
}

// --- Given back by the handles ----------------------------------------------------------------------

void GlDevice::release(GpuKind kind, std::uint32_t name) {
    switch (kind) {
        case GpuKind::Buffer:
            glDeleteBuffers(1, &name);
            break;
        case GpuKind::Texture:
            glDeleteTextures(1, &name);
            break;
        case GpuKind::Program:
            if (program_ == name) program_ = 0;
            glDeleteProgram(name);
            break;
        case GpuKind::VertexArray:
            if (vertexArray_ == name) vertexArray_ = 0;
            glDeleteVertexArrays(1, &name);
            break;
        case GpuKind::Target:
            glDeleteFramebuffers(1, &name);
            break;
    }
}

void GlDevice::releaseTarget(std::uint32_t name, std::uint32_t colour, std::uint32_t depth) {
    glDeleteFramebuffers(1, &name);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

}  // namespace convoy::frontend
