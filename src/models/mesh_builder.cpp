/*
 * Builds solids by appending to a Mesh: vertices go in first, then triangles that refer to them by
 * index, offset by where the block began. Flat faces get their own copies of shared corners, which
 * keeps edges hard, while round surfaces share vertices between neighbouring triangles and shade
 * smoothly. Winding comes from the normals or from an angular sort in most solids, and from the
 * checked counter-clockwise outline in the extrusion's caps. Finished parts are joined by copying
 * one mesh into another with its indices shifted. No state outlives a call.
 */
#include "models/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace convoy::models {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Adds a vertex without looking for an equal one and returns its index. The index stays good while
// the mesh grows, where a reference into the vector might not.
std::uint32_t vertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec4 colour) {
    mesh.vertices.push_back({position, normal, colour});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

/// A triangle of existing vertices, wound so that it faces where its vertices' normals point:
/// round solids are made from rings whose order would otherwise have to be got right by hand.
void triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = mesh.vertices[a].position;
    const glm::vec3 facing = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    // The cross product is twice the triangle's area long, so this squared limit drops areas below
    // about 5e-8. Rings of radius 0 depend on it: their vertices share one position, which leaves
    // half the triangles beside them flat.
    if (glm::dot(facing, facing) < 1e-14f) return;  // a pole's sliver adds nothing but a test failure
    // Summing the three normals gives the average outward direction of a curved patch; only its
    // sign against the facing matters, so it needs no normalising.
    const glm::vec3 normal = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    if (glm::dot(facing, normal) >= 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    } else {
        mesh.indices.insert(mesh.indices.end(), {a, c, b});
    }
}

/// One flat convex face through `points` (in any order), facing `normal`.
void face(Mesh& mesh, std::vector<glm::vec3> points, glm::vec3 normal, glm::vec4 colour) {
    // Callers pass directions of any length, such as (1, 1, 1) for a bevelled corner, but not
    // zero, which has no direction.
    normal = glm::normalize(normal);
    // The mean of the corners lies inside a convex face, so each corner is seen from it at its own
    // angle. That is what makes the sort below give the outline, and why a concave face can't go
    // through here.
    glm::vec3 centre(0.0f);
    for (const auto& p : points) centre += p;
    centre /= static_cast<float>(points.size());
    // A helper parallel to the normal would give a zero cross product and no basis, so faces
    // looking nearly straight up or down use x instead of y.
    const glm::vec3 helper = std::abs(normal.y) < 0.9f ? glm::vec3{0, 1, 0} : glm::vec3{1, 0, 0};
    const glm::vec3 u = glm::normalize(glm::cross(helper, normal));
    const glm::vec3 v = glm::cross(normal, u);
    // Counter-clockwise about the normal is increasing angle in the (u, v) basis.
    std::sort(points.begin(), points.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u)) <
               std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const auto& p : points) vertex(mesh, p, normal, colour);
    // A fan from the first corner: four points give (0, 1, 2) and (0, 2, 3), and n points give n -
    // 2 triangles. Writing the test as i + 1 avoids an unsigned underflow on an empty list.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
    }
}

/// A point of a profile turned about +y: its distance from the axis, its height and its
/// outward normal in the (radius, height) plane.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;
};

/// Turns `profile` (bottom to top) about +y into a smooth surface.
void lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, glm::vec4 colour) {
    // Each ring has segments + 1 vertices, the last at the position of the first, so the quads
    // below can use i + 1 without wrapping round. Every ring must have the same count for the
    // indices to line up.
    const auto ring = [&](const ProfilePoint& p) {
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 out{std::sin(a), 0.0f, std::cos(a)};
            vertex(mesh, out * p.radius + glm::vec3{0, p.y, 0},
                   glm::normalize(out * p.normal.x + glm::vec3{0, p.normal.y, 0}), colour);
        }
        return first;
    };
    // The profile must hold at least one point, and two before any surface appears.
    std::uint32_t below = ring(profile.front());
    for (std::size_t r = 1; r < profile.size(); ++r) {
        const std::uint32_t above = ring(profile[r]);
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            // The quad between two rings is split along one diagonal. The winding given here need
            // not be right, since triangle() turns it to suit the normals.
            triangle(mesh, below + i, below + i + 1, above + i + 1);
            triangle(mesh, below + i, above + i + 1, above + i);
        }
        below = above;
    }
}

/// A flat disc cap at height `y` facing up (`up`) or down.
void cap(Mesh& mesh, float radius, float y, bool up, int segments, glm::vec4 colour) {
    // The rim is made afresh instead of reusing the side's last ring, whose normals point outward;
    // sharing it would round off the edge. Unlike a lathe ring it doesn't repeat its first point.
    std::vector<glm::vec3> points;
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({radius * std::sin(a), y, radius * std::cos(a)});
    }
    face(mesh, points, {0, up ? 1 : -1, 0}, colour);
}

// The z part of the 3D cross product: positive when b lies to the left of a, so positive at a left
// turn of a counter-clockwise outline.
float cross2(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Ear clipping of a counter-clockwise simple polygon: index triples into `outline`.
std::vector<std::size_t> triangulate(const std::vector<glm::vec2>& outline) {
    // Indices of the corners not yet cut off, kept in outline order so that neighbours in this
    // list are neighbours in the remaining polygon.
    std::vector<std::size_t> left(outline.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<std::size_t> out;
    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
            const std::size_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                              ic = left[(i + 1) % left.size()];
            const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            // The test also skips a straight corner, whose triangle would have no area.
            if (cross2(b - a, c - b) <= 0.0f) continue;  // a reflex corner is no ear
            bool empty = true;
            for (const std::size_t j : left) {
                if (j == ia || j == ib || j == ic) continue;
                const glm::vec2 p = outline[j];
                // Strictly left of all three edges means inside the candidate ear, and cutting it
                // would cover ground outside the polygon. A point exactly on an edge doesn't block
                // it.
                if (cross2(b - a, p - a) > 0.0f && cross2(c - b, p - b) > 0.0f &&
                    cross2(a - c, p - c) > 0.0f) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Erasing shifts the later entries, so the scan stops here and starts again from the
            // first remaining corner.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // A pass that finds no ear leaves the list unchanged, so without this the outer loop would
        // never end.
        if (!clipped) throw std::invalid_argument("extrusion: the outline crosses itself or is clockwise");
    }
    // The last three corners form the final triangle; an outline of three comes straight here. In
    // all, n corners give n - 2 triples.
    out.insert(out.end(), left.begin(), left.end());
    return out;
}

}  // namespace

Mesh box(glm::vec3 size, glm::vec4 colour) {
    const glm::vec3 h = size * 0.5f;
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {1.0f, -1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            std::vector<glm::vec3> corners;
            // The other two axes, taken cyclically: for axis 1 they are 2 and 0.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (const float su : {-1.0f, 1.0f}) {
                for (const float sv : {-1.0f, 1.0f}) {
                    glm::vec3 p(0.0f);
                    p[axis] = side * h[axis];
                    p[u] = su * h[u];
                    p[v] = sv * h[v];
                    corners.push_back(p);
                }
            }
            face(mesh, corners, normal, colour);
        }
    }
    return mesh;
}

Mesh bevelledBox(glm::vec3 size, float bevel, glm::vec4 colour) {
    const glm::vec3 h = size * 0.5f;
    // The 0.45 limit leaves every flat side at least a tenth of the smallest extent wide. With
    // size (2, 1, 4) and bevel 0.6, b becomes 0.45 and the inset half extents are (0.55, 0.05,
    // 1.55). Extents must not be negative, as clamp needs its upper limit at or above its lower
    // one.
    const float b = std::clamp(bevel, 0.0f, 0.45f * std::min({size.x, size.y, size.z}));
    // With no bevel the edge and corner faces would shrink to nothing, so the plain box is made
    // instead.
    if (b <= 0.0f) return box(size, colour);
    const glm::vec3 in = h - glm::vec3(b);
    Mesh mesh;
    // The point of corner (sx, sy, sz) that lies on the face across `axis`.
    const auto on = [&](int axis, glm::vec3 s) {
        // The signs in s choose the corner. The point is pulled in by b on two axes and stays at
        // full extent on the third, so each box corner becomes three points, one for each face
        // that meets there.
        glm::vec3 p = s * in;
        p[axis] = s[axis] * h[axis];
        return p;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (const float side : {1.0f, -1.0f}) {
            std::vector<glm::vec3> corners;
            for (const float su : {-1.0f, 1.0f}) {
                for (const float sv : {-1.0f, 1.0f}) {
                    glm::vec3 s(0.0f);
                    s[axis] = side;
                    s[u] = su;
                    s[v] = sv;
                    corners.push_back(on(axis, s));
                }
            }
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            face(mesh, corners, normal, colour);
        }
        // The four edges running along `axis`: each joins the faces across u and v.
        for (const float su : {-1.0f, 1.0f}) {
            for (const float sv : {-1.0f, 1.0f}) {
                std::vector<glm::vec3> corners;
                for (const float along : {-1.0f, 1.0f}) {
                    glm::vec3 s(0.0f);
                    s[axis] = along;
                    s[u] = su;
                    s[v] = sv;
                    corners.push_back(on(u, s));
                    corners.push_back(on(v, s));
                }
                // The bevel is equally deep on both axes, so the strip leans at exactly 45 degrees
                // and the two signs alone give its normal.
                glm::vec3 normal(0.0f);
                normal[u] = su;
                normal[v] = sv;
                face(mesh, corners, normal, colour);
            }
        }
    }
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            for (const float sz : {-1.0f, 1.0f}) {
                const glm::vec3 s{sx, sy, sz};
                // The three points of one corner close the gap left between three edge strips.
                // Together with 6 sides and 12 edges these 8 triangles complete the 26 faces.
                face(mesh, {on(0, s), on(1, s), on(2, s)}, s, colour);
            }
        }
    }
    return mesh;
}

Mesh cylinder(float radius, float height, glm::vec4 colour, int segments) {
    return frustum(radius, radius, height, colour, segments);
}

Mesh frustum(float bottom, float top, float height, glm::vec4 colour, int segments) {
    Mesh mesh;
    const float h = height * 0.5f;
    // Perpendicular to the side's line in the (radius, height) plane. For bottom 2, top 1 and
    // height 1 the line runs along (-1, 1) and the normal along (1, 1); equal radii give a level
    // normal.
    const glm::vec2 slope = glm::normalize(glm::vec2{height, bottom - top});
    lathe(mesh, {{bottom, -h, slope}, {top, h, slope}}, segments, colour);
    cap(mesh, bottom, -h, false, segments, colour);
    // A cone's tip has no area to cap. Its ring still holds a vertex per segment, all at one
    // point, so each side keeps its own normal there.
    if (top > 0.0f) cap(mesh, top, h, true, segments, colour);
    return mesh;
}

Mesh capsule(float radius, float height, glm::vec4 colour, int segments, int rings) {
    // Half the length of the straight part, never negative: radius 0.5 and height 2 give 0.5,
    // while a height under twice the radius gives a full sphere.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    // Each end adds its own equator ring, and the band between those two rings is the cylinder
    // wall. In a sphere they coincide and the band's triangles are dropped as flat. The angle
    // divides by rings, so it must be at least 1.
    for (int end = 0; end < 2; ++end) {
        for (int i = 0; i <= rings; ++i) {
            // From the bottom pole up to the equator, then from the equator up to the top pole.
            const float a =
                (end == 0 ? -1.0f : 0.0f) * std::numbers::pi_v<float> * 0.5f +
                std::numbers::pi_v<float> * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
            const glm::vec2 n{std::cos(a), std::sin(a)};
            profile.push_back({radius * n.x, (end == 0 ? -straight : straight) + radius * n.y, n});
        }
    }
    Mesh mesh;
    lathe(mesh, profile, segments, colour);
    return mesh;
}

Mesh wedge(glm::vec3 size, glm::vec4 colour) {
    const glm::vec3 h = size * 0.5f;
    Mesh mesh;
    const glm::vec3 bbl{-h.x, -h.y, -h.z}, bbr{h.x, -h.y, -h.z}, bfl{-h.x, -h.y, h.z}, bfr{h.x, -h.y, h.z};
    const glm::vec3 tbl{-h.x, h.y, -h.z}, tbr{h.x, h.y, -h.z};
    face(mesh, {bbl, bbr, bfr, bfl}, {0, -1, 0}, colour);
    face(mesh, {bbl, bbr, tbr, tbl}, {0, 0, -1}, colour);
    // The slope runs from top back to bottom front along (0, -size.y, size.z), so this swapped
    // pair is perpendicular to it: with y 1 and z 2, (0, 2, 1) against (0, -1, 2) gives 0.
    face(mesh, {tbl, tbr, bfr, bfl}, {0, size.z, size.y}, colour);
    face(mesh, {bbl, tbl, bfl}, {-1, 0, 0}, colour);
    face(mesh, {bbr, tbr, bfr}, {1, 0, 0}, colour);
    return mesh;
}

Mesh plane(glm::vec2 size, int divisions, glm::vec4 colour, Shade shade) {
    // Fewer than one division would divide by zero below. A grid of n has (n + 1) squared vertices
    // and 2 * n * n triangles, so 4 gives 25 and 32.
    divisions = std::max(1, divisions);
    Mesh mesh;
    const auto n = static_cast<std::uint32_t>(divisions);
    for (std::uint32_t j = 0; j <= n; ++j) {
        for (std::uint32_t i = 0; i <= n; ++i) {
            const glm::vec2 at{size.x * (static_cast<float>(i) / static_cast<float>(n) - 0.5f),
                               size.y * (static_cast<float>(j) / static_cast<float>(n) - 0.5f)};
            vertex(mesh, {at.x, 0.0f, at.y}, {0, 1, 0}, shade != nullptr ? shade(at, colour) : colour);
        }
    }
    for (std::uint32_t j = 0; j < n; ++j) {
        for (std::uint32_t i = 0; i < n; ++i) {
            // Vertices lie in rows of n + 1, so c is one row on from a. With n = 2, the square at
            // i = 0, j = 1 has corners 3, 4, 6 and 7.
            const std::uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            triangle(mesh, a, c, d);
            triangle(mesh, a, d, b);
        }
    }
    return mesh;
}

Mesh extrusion(const std::vector<glm::vec2>& outline, float depth, glm::vec4 colour) {
    if (outline.size() < 3) throw std::invalid_argument("extrusion: an outline needs three points or more");
    // Sums to twice the signed area, negative for a clockwise outline. Checking it here matters
    // because both the ear test and the outward side normals take the direction for granted.
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i)
        area += cross2(outline[i], outline[(i + 1) % outline.size()]);
    if (area <= 0.0f) throw std::invalid_argument("extrusion: the outline must run counter-clockwise");
    const float h = depth * 0.5f;
    Mesh mesh;
    // One triangulation serves both caps, since they have the same outline in the same order. The
    // cap at -z is seen from behind, where that order runs clockwise, so its triangles swap two
    // corners.
    const std::vector<std::size_t> caps = triangulate(outline);
    for (const float side : {1.0f, -1.0f}) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const auto& p : outline) vertex(mesh, {p.x, p.y, side * h}, {0, 0, side}, colour);
        for (std::size_t i = 0; i < caps.size(); i += 3) {
            const auto a = base + static_cast<std::uint32_t>(caps[i]);
            const auto b = base + static_cast<std::uint32_t>(caps[i + 1]);
            const auto c = base + static_cast<std::uint32_t>(caps[i + 2]);
            if (side > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            } else {
                mesh.indices.insert(mesh.indices.end(), {a, c, b});
            }
        }
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Turning an edge of a counter-clockwise outline a quarter clockwise points it outward: a
        // bottom edge (1, 0) gives (0, -1). Neighbouring points must differ, because an edge of no
        // length has no normal.
        const glm::vec2 d = b - a;
        face(mesh, {{a.x, a.y, h}, {b.x, b.y, h}, {b.x, b.y, -h}, {a.x, a.y, -h}}, {d.y, -d.x, 0.0f}, colour);
    }
    return mesh;
}

Mesh torus(float radius, float thickness, glm::vec4 colour, int segments, int sides) {
    Mesh mesh;
    // Both ways round, the first vertices are repeated at the end, so a row is sides + 1 long and
    // no index wraps.
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (int i = 0; i <= segments; ++i) {
        const float u = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 out{std::cos(u), std::sin(u), 0.0f};
        for (int j = 0; j <= sides; ++j) {
            const float v = kTau * static_cast<float>(j) / static_cast<float>(sides);
            // The outward direction and z are perpendicular unit vectors, so this is already of
            // length 1 and also serves as the offset from the tube's middle.
            const glm::vec3 normal = out * std::cos(v) + glm::vec3{0, 0, std::sin(v)};
            vertex(mesh, out * radius + normal * thickness, normal, colour);
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            const std::uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            triangle(mesh, a, c, d);
            triangle(mesh, a, d, b);
        }
    }
    return mesh;
}

void append(Mesh& into, const Mesh& part, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // turns (1, 1, 0) into (0.5, 1, 0) before normalising. It needs an invertible transform, so no
    // axis may be scaled to 0.
    const glm::mat3 normals = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // The part must be a different mesh from the one appended to, since growing a vector while
    // walking it invalidates the loop.
    for (const auto& v : part.vertices) {
        into.vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1.0f)),
                                 glm::normalize(normals * v.normal), v.colour});
    }
    for (std::size_t i = 0; i < part.indices.size(); i += 3) {
        const std::uint32_t a = base + part.indices[i], b = base + part.indices[i + 1],
                            c = base + part.indices[i + 2];
        // Mirroring reverses the order in which corners are seen, so swapping two of them restores
        // the outward winding.
        if (mirrored) {
            into.indices.insert(into.indices.end(), {a, c, b});
        } else {
            into.indices.insert(into.indices.end(), {a, b, c});
        }
    }
}

}  // namespace convoy::models
