#include "models/cue_emblems.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "models/mesh_builder.hpp"

namespace convoy::models {

namespace {

using glm::vec2;

constexpr std::array<std::string_view, 7> kShapes{"star",  "triangle", "square", "diamond",
                                                  "cross", "bar",      "check"};

constexpr glm::vec4 kFace{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBacking{0.05f, 0.05f, 0.05f, 1.0f};
constexpr float kFaceDepth = 0.22f;
constexpr float kBackingDepth = 0.12f;  ///< thinner, so the face stands proud of it on both sides
constexpr float kBorder = 0.045f;       ///< how far the backing shows around the face

std::vector<vec2> turned(const std::vector<vec2>& points, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    std::vector<vec2> out;
    for (const vec2 p : points) out.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
    return out;
}

/// Outlines counter-clockwise, about 0.9 across; `cueEmblem` scales them all to one reach.
std::vector<vec2> outline(std::string_view shape) {
    if (shape == "star") {
        std::vector<vec2> out;
        for (int i = 0; i < 10; ++i) {
            const float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) * 0.2f);
            const float r = i % 2 == 0 ? 0.48f : 0.2f;
            out.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return out;
    }
    if (shape == "triangle") return {{-0.46f, -0.36f}, {0.46f, -0.36f}, {0.0f, 0.44f}};
    if (shape == "square") return {{-0.38f, -0.38f}, {0.38f, -0.38f}, {0.38f, 0.38f}, {-0.38f, 0.38f}};
    // Taller than wide, so it is not the square turned an eighth.
    if (shape == "diamond") return {{0.0f, -0.48f}, {0.34f, 0.0f}, {0.0f, 0.48f}, {-0.34f, 0.0f}};
    if (shape == "cross") {
        // An X, as the icon draws it: a plus turned an eighth.
        const float a = 0.11f, l = 0.46f;
        return turned({{l, -a},
                       {l, a},
                       {a, a},
                       {a, l},
                       {-a, l},
                       {-a, a},
                       {-l, a},
                       {-l, -a},
                       {-a, -a},
                       {-a, -l},
                       {a, -l},
                       {a, -a}},
                      45.0f);
    }
    if (shape == "bar") return {{-0.15f, -0.45f}, {0.15f, -0.45f}, {0.15f, 0.45f}, {-0.15f, 0.45f}};
    if (shape == "check")
        return {{-0.12f, -0.42f}, {0.5f, 0.3f},    {0.38f, 0.42f},
                {-0.12f, -0.16f}, {-0.36f, 0.08f}, {-0.48f, -0.04f}};
    return {};
}

/// `points` moved `by` outward along each corner's bisector; a sharp corner's reach is capped
/// at twice `by`, which still keeps every edge outside the original one.
std::vector<vec2> grown(const std::vector<vec2>& points, float by) {
    const std::size_t n = points.size();
    const auto outward = [&](std::size_t from) {
        const vec2 d = glm::normalize(points[(from + 1) % n] - points[from]);
        return vec2{d.y, -d.x};
    };
    std::vector<vec2> out;
    for (std::size_t i = 0; i < n; ++i) {
        const vec2 before = outward((i + n - 1) % n), after = outward(i);
        const vec2 bisector = glm::normalize(before + after);
        const float reach = std::min(by / glm::dot(bisector, before), 2.0f * by);
        out.push_back(points[i] + bisector * reach);
    }
    return out;
}

}  // namespace

std::span<const std::string_view> emblemShapes() {
    return kShapes;
}

bool isEmblemShape(std::string_view shape) {
    return std::find(kShapes.begin(), kShapes.end(), shape) != kShapes.end();
}

Mesh cueEmblem(std::string_view shape) {
    const std::vector<vec2> face = outline(shape);
    if (face.empty()) return {};
    // The backing first: glowing things are drawn see-through, without depth writes, so within
    // the mesh the later triangles win, and the face must be painted over its backing.
    Mesh mesh = extrusion(grown(face, kBorder), kBackingDepth, kBacking);
    append(mesh, extrusion(face, kFaceDepth, kFace));
    // One reach for every shape, so no role's badge looks more important than another's.
    float reach = 0.0f;
    for (const Vertex& v : mesh.vertices)
        reach = std::max({reach, std::abs(v.position.x), std::abs(v.position.y)});
    for (Vertex& v : mesh.vertices) v.position *= kEmblemHalfExtent / reach;
    return mesh;
}

}  // namespace convoy::models
