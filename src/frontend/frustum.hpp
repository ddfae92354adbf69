#pragma once
// The space a view or a light can see, as six planes taken from its
// view-projection matrix, and the test a renderer culls with: could anything
// inside this sphere be seen? A software rasteriser pays for every vertex it
// is handed, seen or not, so what cannot be seen is never handed to it.

#include <array>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace convoy::frontend {

/// A sphere around a mesh or an instance of it.
struct Bounds {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

class Frustum {
public:
    /// The clip volume of `viewProjection` (GL's: -w..w on each axis), seen in world space.
    explicit Frustum(const glm::mat4& viewProjection) {
        // Rows of the matrix: a point is inside where row3 ± rowK >= 0 for every axis K.
        const glm::mat4 t = glm::transpose(viewProjection);
        for (int axis = 0; axis < 3; ++axis) {
            planes_[axis * 2] = normalised(t[3] + t[axis]);
            planes_[axis * 2 + 1] = normalised(t[3] - t[axis]);
        }
    }

    /// False only when the whole sphere lies outside one of the planes; a sphere near a corner
    /// may pass though nothing of it is inside, which costs a draw, never a missing object.
    bool touches(const Bounds& b) const {
        for (const glm::vec4& p : planes_) {
            if (glm::dot(glm::vec3(p), b.centre) + p.w < -b.radius) return false;
        }
        return true;
    }

private:
    static glm::vec4 normalised(const glm::vec4& plane) {
        const float length = glm::length(glm::vec3(plane));
        return length > 0.0f ? plane / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }

    std::array<glm::vec4, 6> planes_{};
};

/// The sphere of a mesh's vertices, centred on their box.
template <typename Vertices>
Bounds boundsOf(const Vertices& vertices) {
    if (vertices.empty()) return {};
    glm::vec3 lo = vertices.front().position, hi = lo;
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    Bounds b{(lo + hi) * 0.5f, 0.0f};
    for (const auto& v : vertices) b.radius = glm::max(b.radius, glm::length(v.position - b.centre));
    return b;
}

/// `local` carried by `world`: the centre moved, the radius grown by the largest of its scales.
inline Bounds transformed(const Bounds& local, const glm::mat4& world) {
    const float scale = glm::max(glm::max(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1]))),
                                 glm::length(glm::vec3(world[2])));
    return {glm::vec3(world * glm::vec4(local.centre, 1.0f)), local.radius * scale};
}

}  // namespace convoy::frontend
