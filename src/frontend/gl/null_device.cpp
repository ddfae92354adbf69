#include "frontend/gl/null_device.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

namespace convoy::frontend {

namespace {

std::string_view kindName(GpuKind kind) {
    switch (kind) {
        case GpuKind::Buffer:
            return "buffer";
        case GpuKind::Texture:
            return "texture";
        case GpuKind::Program:
            return "program";
        case GpuKind::VertexArray:
            return "vertex array";
        case GpuKind::Target:
            return "target";
    }
    return "object";
}

std::size_t texelBytes(GpuTextureFormat format) {
    switch (format) {
        case GpuTextureFormat::R8:
            return 1;
        case GpuTextureFormat::Rgba8:
        case GpuTextureFormat::Depth24:
            return 4;
    }
    return 4;
}

}  // namespace

std::uint32_t NullGpuDevice::make(GpuKind kind) {
    const std::uint32_t name = next_++;
    objects_[name] = {kind, true};
    return name;
}

bool NullGpuDevice::check(GpuKind kind, std::uint32_t name, std::string_view use) {
    const auto it = objects_.find(name);
    if (it == objects_.end() || it->second.kind != kind) {
        faults_.push_back(fmt::format("{}: {} {} was never made", use, kindName(kind), name));
        return false;
    }
    if (!it->second.alive) {
        faults_.push_back(fmt::format("{}: {} {} was already given back", use, kindName(kind), name));
        return false;
    }
    return true;
}

int NullGpuDevice::live(GpuKind kind) const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& entry) {
        return entry.second.kind == kind && entry.second.alive;
    }));
}

const std::vector<std::byte>& NullGpuDevice::bufferBytes(std::uint32_t name) const {
    static const std::vector<std::byte> none;
    const auto it = buffers_.find(name);
    return it != buffers_.end() ? it->second : none;
}

const GpuTextureDesc& NullGpuDevice::textureDesc(std::uint32_t name) const {
    static const GpuTextureDesc none;
    const auto it = textures_.find(name);
    return it != textures_.end() ? it->second.first : none;
}

const std::vector<std::uint8_t>& NullGpuDevice::texturePixels(std::uint32_t name) const {
    static const std::vector<std::uint8_t> none;
    const auto it = textures_.find(name);
    return it != textures_.end() ? it->second.second : none;
}

const NullGpuDevice::TargetInfo& NullGpuDevice::target(std::uint32_t name) const {
    static const TargetInfo none;
    const auto it = targets_.find(name);
    return it != targets_.end() ? it->second : none;
}

const std::map<int, NullGpuDevice::Attribute>& NullGpuDevice::attributes(std::uint32_t vertexArray) const {
    static const std::map<int, Attribute> none;
    const auto it = attributes_.find(vertexArray);
    return it != attributes_.end() ? it->second : none;
}

std::uint32_t NullGpuDevice::indexBuffer(std::uint32_t vertexArray) const {
    const auto it = indexBuffers_.find(vertexArray);
    return it != indexBuffers_.end() ? it->second : 0;
}

std::vector<float> NullGpuDevice::uniform(std::string_view program, std::string_view uniform) const {
    for (const auto& [name, info] : programs_) {
        // A program made again under the same name (a renderer rebuilt) answers for it; the old one is gone.
        if (info.name != program || !objects_.at(name).alive) continue;
        const auto location = info.locations.find(uniform);
        if (location == info.locations.end()) continue;
        const auto value = info.values.find(location->second);
        if (value != info.values.end()) return value->second;
    }
    return {};
}

std::string NullGpuDevice::programName(std::uint32_t name) const {
    const auto it = programs_.find(name);
    return it != programs_.end() ? it->second.name : std::string{};
}

void NullGpuDevice::clearRecord() {
    passes_.clear();
    blits_.clear();
}

// --- Objects ----------------------------------------------------------------------------------------

GpuBuffer NullGpuDevice::createBuffer(GpuBufferKind kind, GpuBufferUsage usage) {
    const std::uint32_t name = make(GpuKind::Buffer);
    buffers_[name];
    return GpuBuffer(*this, name, static_cast<std::uint32_t>(kind) << 8 | static_cast<std::uint32_t>(usage));
}

void NullGpuDevice::upload(const GpuBuffer& buffer, std::span<const std::byte> bytes) {
    if (!check(GpuKind::Buffer, buffer.name(), "upload")) return;
    if (static_cast<GpuBufferKind>(buffer.info() >> 8) == GpuBufferKind::Index && buffer.owner() == 0)
        faults_.push_back(fmt::format("upload: index buffer {} belongs to no vertex array", buffer.name()));
    buffers_[buffer.name()].assign(bytes.begin(), bytes.end());
}

GpuTexture NullGpuDevice::createTexture(const GpuTextureDesc& desc, const void* pixels) {
    const std::uint32_t name = make(GpuKind::Texture);
    const std::size_t size = static_cast<std::size_t>(std::max(desc.width, 0)) *
                             static_cast<std::size_t>(std::max(desc.height, 0)) * texelBytes(desc.format);
    std::vector<std::uint8_t> texels(size, 0);
    if (pixels != nullptr) std::memcpy(texels.data(), pixels, size);
    textures_[name] = {desc, std::move(texels)};
    return GpuTexture(*this, name, static_cast<std::uint32_t>(desc.format));
}

void NullGpuDevice::updateTexture(const GpuTexture& texture, int x, int y, int width, int height,
                                  const void* pixels) {
    if (!check(GpuKind::Texture, texture.name(), "updateTexture")) return;
    auto& [desc, texels] = textures_[texture.name()];
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > desc.width || y + height > desc.height) {
        faults_.push_back(fmt::format("updateTexture: {}x{} at ({}, {}) lies outside the {}x{} texture {}",
                                      width, height, x, y, desc.width, desc.height, texture.name()));
        return;
    }
    const std::size_t texel = texelBytes(desc.format);
    const auto* from = static_cast<const std::uint8_t*>(pixels);
    for (int row = 0; row < height; ++row) {
        const std::size_t at = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(desc.width) +
                                static_cast<std::size_t>(x)) *
                               texel;
        std::memcpy(texels.data() + at, from + static_cast<std::size_t>(row * width) * texel,
                    static_cast<std::size_t>(width) * texel);
    }
}

GpuProgram NullGpuDevice::createProgram(std::string_view name, std::string_view, std::string_view) {
    const std::uint32_t program = make(GpuKind::Program);
    programs_[program].name = std::string(name);
    return GpuProgram(*this, program);
}

int NullGpuDevice::uniformLocation(const GpuProgram& program, const char* name) {
    if (!check(GpuKind::Program, program.name(), "uniformLocation")) return -1;
    auto& locations = programs_[program.name()].locations;
    const auto found = locations.find(std::string_view(name));
    if (found != locations.end()) return found->second;
    const int location = static_cast<int>(locations.size());
    locations.emplace(name, location);
    return location;
}

GpuVertexArray NullGpuDevice::createVertexArray() {
    return GpuVertexArray(*this, make(GpuKind::VertexArray));
}

void NullGpuDevice::setAttributes(const GpuVertexArray& array, std::span<const GpuAttribute> attributes) {
    if (!check(GpuKind::VertexArray, array.name(), "setAttributes")) return;
    auto& kept = attributes_[array.name()];
    for (const GpuAttribute& a : attributes) {
        if (a.buffer != nullptr) check(GpuKind::Buffer, a.buffer->name(), "setAttributes");
        kept[a.location] = {a.buffer != nullptr ? a.buffer->name() : 0, a.components, a.stride, a.offset,
                            a.divisor};
    }
}

void NullGpuDevice::setIndexBuffer(const GpuVertexArray& array, const GpuBuffer& indices) {
    if (!check(GpuKind::VertexArray, array.name(), "setIndexBuffer") ||
        !check(GpuKind::Buffer, indices.name(), "setIndexBuffer"))
        return;
    indexBuffers_[array.name()] = indices.name();
    noteOwner(indices, array.name());
}

GpuTarget NullGpuDevice::createTarget(const GpuTargetDesc& desc, std::string_view what) {
    if (desc.width <= 0 || desc.height <= 0 || desc.samples > samples)
        throw std::runtime_error(fmt::format("cannot make a {}x{} {}", desc.width, desc.height, what));
    const std::uint32_t name = make(GpuKind::Target);
    // The attachments are names of the target's own, not objects a caller holds.
    const std::uint32_t colour = desc.colour ? next_++ : 0;
    const std::uint32_t depth = desc.depth && desc.depthTexture == nullptr ? next_++ : 0;
    TargetInfo info{desc, 0};
    if (desc.depthTexture != nullptr && check(GpuKind::Texture, desc.depthTexture->name(), "createTarget"))
        info.depthTexture = desc.depthTexture->name();
    info.desc.depthTexture = nullptr;  // the caller's pointer is not kept
    targets_[name] = info;
    return GpuTarget(*this, name, colour, depth, desc.width, desc.height,
                     desc.samples > 1 ? desc.samples : 0);
}

// --- Uniforms ---------------------------------------------------------------------------------------

void NullGpuDevice::setValue(const GpuProgram& program, int location, std::vector<float> value) {
    if (!check(GpuKind::Program, program.name(), "setUniform")) return;
    // -1 is GL's "not used here": setting it is allowed and does nothing.
    if (location < 0) return;
    programs_[program.name()].values[location] = std::move(value);
}

void NullGpuDevice::setUniform(const GpuProgram& program, int location, int value) {
    setValue(program, location, {static_cast<float>(value)});
}
void NullGpuDevice::setUniform(const GpuProgram& program, int location, float value) {
    setValue(program, location, {value});
}
void NullGpuDevice::setUniform(const GpuProgram& program, int location, const glm::vec2& value) {
    setValue(program, location, {value.x, value.y});
}
void NullGpuDevice::setUniform(const GpuProgram& program, int location, const glm::vec3& value) {
    setValue(program, location, {value.x, value.y, value.z});
}
void NullGpuDevice::setUniform(const GpuProgram& program, int location, const glm::vec4& value) {
    setValue(program, location, {value.x, value.y, value.z, value.w});
}
void NullGpuDevice::setUniform(const GpuProgram& program, int location, const glm::mat4& value) {
    const float* v = glm::value_ptr(value);
    setValue(program, location, std::vector<float>(v, v + 16));
}

// --- Passes -----------------------------------------------------------------------------------------

void NullGpuDevice::beginPass(const GpuPass& pass) {
    if (inPass_) throw std::logic_error("a pass began inside another");
    // A name it never made is a framebuffer from outside (the window's, a caller's): not its to judge.
    if (objects_.count(pass.target.name)) check(GpuKind::Target, pass.target.name, "beginPass");
    inPass_ = true;
    units_ = {};
    viewport_ = pass.viewport;
    scissor_ = pass.scissor;
    passes_.push_back({pass, {}, {}, false});
    if (pass.clearColour || pass.clearDepth)
        passes_.back().clears.push_back({pass.clearColour, pass.clearDepth, pass.scissor});
}

void NullGpuDevice::setScissor(const std::optional<GpuRect>& scissor) {
    if (!inPass_) faults_.push_back("setScissor outside a pass");
    scissor_ = scissor;
}

void NullGpuDevice::setViewport(const GpuRect& viewport) {
    if (!inPass_) faults_.push_back("setViewport outside a pass");
    viewport_ = viewport;
}

void NullGpuDevice::clear(const std::optional<glm::vec4>& colour, bool depth) {
    if (!inPass_) {
        faults_.push_back("clear outside a pass");
        return;
    }
    passes_.back().clears.push_back({colour, depth, scissor_});
}

void NullGpuDevice::bindTexture(int unit, const GpuTexture& texture) {
    if (!inPass_) faults_.push_back("bindTexture outside a pass");
    if (unit < 0 || unit >= static_cast<int>(units_.size())) {
        faults_.push_back(fmt::format("bindTexture: no unit {}", unit));
        return;
    }
    if (check(GpuKind::Texture, texture.name(), "bindTexture"))
        units_[static_cast<std::size_t>(unit)] = texture.name();
}

void NullGpuDevice::draw(const GpuDrawState& state, const GpuDraw& draw) {
    if (!inPass_) throw std::logic_error("a draw outside a pass");
    if (draw.program == nullptr || !check(GpuKind::Program, draw.program->name(), "draw")) {
        if (draw.program == nullptr) faults_.push_back("draw: no program");
        return;
    }
    if (draw.vertices != nullptr && !check(GpuKind::VertexArray, draw.vertices->name(), "draw")) return;
    if (draw.indexed && (draw.vertices == nullptr || !indexBuffers_.count(draw.vertices->name())))
        faults_.push_back("draw: indexed, but the vertex array has no index buffer");
    Draw d;
    d.state = state;
    d.program = draw.program->name();
    d.vertices = draw.vertices != nullptr ? draw.vertices->name() : 0;
    d.first = draw.first;
    d.count = draw.count;
    d.instances = draw.instances;
    d.indexed = draw.indexed;
    d.viewport = viewport_;
    d.scissor = scissor_;
    d.textures = units_;
    passes_.back().draws.push_back(d);
}

void NullGpuDevice::endPass() {
    if (!inPass_) throw std::logic_error("a pass ended that never began");
    inPass_ = false;
    passes_.back().ended = true;
}

// --- Between passes ---------------------------------------------------------------------------------

void NullGpuDevice::blit(TargetRef from, const GpuRect& fromRect, TargetRef to, const GpuRect& toRect,
                         GpuFilter filter) {
    if (inPass_) faults_.push_back("blit inside a pass");
    for (const TargetRef ref : {from, to}) {
        if (objects_.count(ref.name)) check(GpuKind::Target, ref.name, "blit");
    }
    blits_.push_back({from, to, fromRect, toRect, filter});
}

bool NullGpuDevice::readPixels(TargetRef, const GpuRect& rect, std::span<std::uint8_t> rgba) {
    if (inPass_) faults_.push_back("readPixels inside a pass");
    const std::size_t size = static_cast<std::size_t>(std::max(rect.width, 0)) *
                             static_cast<std::size_t>(std::max(rect.height, 0)) * 4;
    if (rgba.size() < size) return false;
    std::fill_n(rgba.begin(), size, std::uint8_t{0});
    return true;
}

bool NullGpuDevice::hasDepth(TargetRef target) {
    const auto it = targets_.find(target.name);
    if (it == targets_.end()) return outsideTargetsHaveDepth;
    return it->second.desc.depth || it->second.depthTexture != 0;
}

// --- Given back by the handles ----------------------------------------------------------------------

void NullGpuDevice::release(GpuKind kind, std::uint32_t name) {
    if (check(kind, name, "release")) objects_[name].alive = false;
}

void NullGpuDevice::releaseTarget(std::uint32_t name, std::uint32_t, std::uint32_t) {
    if (check(GpuKind::Target, name, "release")) objects_[name].alive = false;
}

}  // namespace convoy::frontend
