/*
 * Draws lists of meshes on the CPU into a picture of linear-light colours with a depth for each
 * pixel, and writes it as a PNG. Drawing moves vertices into camera space, where +z is ahead and
 * +y is up, lights them, drops triangles seen from behind, cuts the rest at the near plane and
 * fills them pixel by pixel against the depth buffer. Colour and depth are stored row by row from
 * the top and shared by all drawing into one picture. The sky has to be painted first: it
 * overwrites colours but leaves depths as they are.
 */
#include "raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace convoy::models::preview {

namespace {

// Points from the scene towards the sun and has unit length, so its dot product with a normal is
// the cosine of the angle between them.
const glm::vec3 kSun = glm::normalize(glm::vec3{0.4f, 0.85f, -0.35f});

glm::vec3 sky(float up) {
    const glm::vec3 horizon{0.55f, 0.62f, 0.7f}, zenith{0.12f, 0.25f, 0.55f};
    return glm::mix(horizon, zenith, std::clamp(up, 0.0f, 1.0f));
}

// Lights one vertex; the result is linear and may pass 1, which saving clamps. Glow ignores sun
// and sky, and glass gains a sheen only where it faces up. For other materials, a face pointing
// straight up gets about 0.85 x 1.1 from the sun and 0.35 from the sky, 1.28 times its base
// colour, while one pointing down gets 0.12.
glm::vec3 lit(const Vertex& v, glm::vec3 normal, const DrawItem& item) {
    const glm::vec3 base = glm::vec3(v.colour) * glm::vec3(item.tint);
    switch (item.material) {
        case Material::Glow:
            return base * 1.1f;
        case Material::Glass:
            return base * 0.8f + glm::vec3(0.05f, 0.06f, 0.08f) * std::max(0.0f, normal.y) * 2.0f;
        default:
            break;
    }
    const float sun = std::max(0.0f, glm::dot(normal, kSun));
    const float skyLight = 0.5f + 0.5f * normal.y;
    return base * (sun * 1.1f + glm::mix(0.12f, 0.35f, skyLight));
}

// Writes the highest byte first, the order PNG uses for its numbers and zlib for its checksum.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Returns the running value without the final inversion, which the caller applies.
std::uint32_t crc(const std::uint8_t* data, std::size_t n, std::uint32_t c = 0xffffffffu) {
    for (std::size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c;
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    // Marked after the length is written, because the checksum covers the type and the body but
    // not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

}  // namespace

// Turns +z towards the target without any roll. The eye and the target must differ, or there is no
// direction to normalise.
View lookAt(glm::vec3 eye, glm::vec3 target, float fovDegrees) {
    const glm::vec3 d = glm::normalize(target - eye);
    const float yaw = std::atan2(d.x, d.z);
    // A positive turn about x tips +z downwards, hence the minus: a target below the eye gives a
    // positive pitch.
    const float pitch = std::atan2(-d.y, std::hypot(d.x, d.z));
    // The right-hand turn applies first, so the pitch happens about the untilted x axis and the
    // yaw then swings the result round.
    const glm::quat turn =
        glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    return {eye, turn, fovDegrees};
}

// Depths start far beyond anything drawn, so the first surface at a pixel wins over the sky.
Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      linear_(static_cast<std::size_t>(width * height)),
      depth_(static_cast<std::size_t>(width * height), 1e30f) {}

void Picture::clearToSky(const View& view) {
    const float f = std::tan(glm::radians(view.fovDegrees) * 0.5f);
    for (int y = 0; y < height_; ++y) {
        const float sy = (1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height_)) * f;
        // One ray down the middle column serves the whole row. Doubling its height below means the
        // zenith colour is reached 30 degrees up, where the ray's y is 0.5.
        const glm::vec3 ray = glm::normalize(view.turn * glm::vec3(0.0f, sy, 1.0f));
        for (int x = 0; x < width_; ++x)
            linear_[static_cast<std::size_t>(y * width_ + x)] = sky(ray.y * 2.0f);
    }
}

void Picture::draw(const MeshLibrary& library, const DrawList& list, const View& view) {
    drawInto(library, list, view, 0, 0, width_, height_);
}

// The rectangle must lie inside the picture, since filling is limited to the rectangle and not to
// the picture's own edges.
void Picture::drawInto(const MeshLibrary& library, const DrawList& list, const View& view, int ox, int oy,
                       int w, int h) {
    const glm::quat toCamera = glm::inverse(view.turn);
    // The focal length in pixels comes from the height, so the field of view is the vertical one.
    // A cell 240 high at 40 degrees gives 120 / tan 20 = about 330.
    const float focal = 0.5f * static_cast<float>(h) / std::tan(glm::radians(view.fovDegrees) * 0.5f);
    constexpr float kNear = 0.2f;
    for (const DrawItem& item : list) {
        const Mesh& mesh = library.mesh(item.mesh);
        // The inverse transpose keeps normals at right angles to surfaces under uneven scaling. It
        // needs a matrix that can be inverted, so no axis may be scaled to zero.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(item.world)));
        std::vector<glm::vec3> world(mesh.vertices.size()), camera(mesh.vertices.size()),
            colour(mesh.vertices.size());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            world[i] = glm::vec3(item.world * glm::vec4(mesh.vertices[i].position, 1.0f));
            camera[i] = toCamera * (world[i] - view.eye);
            colour[i] = lit(mesh.vertices[i], glm::normalize(normals * mesh.vertices[i].normal), item);
        }
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::array<std::uint32_t, 3> v{mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
            const glm::vec3 facing = glm::cross(world[v[1]] - world[v[0]], world[v[2]] - world[v[0]]);
            // Zero is dropped along with negative values, which removes triangles seen edge-on and
            // those with no area.
            if (glm::dot(facing, view.eye - world[v[0]]) <= 0.0f) continue;  // its back
            // Cut at the near plane: long road slabs and the ground reach behind the camera.
            std::vector<Corner> polygon;
            // Walks the three edges, keeping corners in front of the plane and adding a point
            // where an edge crosses it. One corner in front leaves a triangle, two leave four
            // corners, none leaves nothing. Every depth handed on is at least about the near
            // distance, so the division by depth when filling has no zero to meet.
            for (int k = 0; k < 3; ++k) {
                const Corner a{camera[v[static_cast<std::size_t>(k)]],
                               colour[v[static_cast<std::size_t>(k)]]};
                const Corner b{camera[v[static_cast<std::size_t>((k + 1) % 3)]],
                               colour[v[static_cast<std::size_t>((k + 1) % 3)]]};
                if (a.at.z >= kNear) polygon.push_back(a);
                if ((a.at.z >= kNear) != (b.at.z >= kNear)) {
                    // The share of the way from a to b at which the plane is met: from depth -0.8
                    // to 1.2 it is 1.0 / 2.0, halfway.
                    const float f = (kNear - a.at.z) / (b.at.z - a.at.z);
                    polygon.push_back({glm::mix(a.at, b.at, f), glm::mix(a.colour, b.colour, f)});
                }
            }
            // Fans out from the first corner, so four corners become two triangles and fewer than
            // three become none.
            for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
                fill({polygon[0], polygon[k], polygon[k + 1]}, item.material, focal, ox, oy, w, h);
        }
    }
}

void Picture::fill(const std::array<Corner, 3>& corner, Material material, float focal, int ox, int oy, int w,
                   int h) {
    std::array<glm::vec3, 3> s;
    for (std::size_t k = 0; k < 3; ++k) {
        const glm::vec3 c = corner[k].at;
        // Rows count downwards while camera y points up, hence the minus on y. The third component
        // stays the plain camera depth.
        s[k] = {static_cast<float>(ox) + 0.5f * static_cast<float>(w) + focal * c.x / c.z,
                static_cast<float>(oy) + 0.5f * static_cast<float>(h) - focal * c.y / c.z, c.z};
    }
    // Twice the signed area on screen. Dividing by it below makes the weights positive inside the
    // triangle whichever way it winds, and slivers are dropped before that division.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (std::abs(area) < 1e-6f) return;
    // The box round the triangle is cut to the target rectangle, which keeps a model from spilling
    // into the next cell.
    const int x0 = std::max(ox, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int x1 = std::min(ox + w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int y0 = std::max(oy, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int y1 = std::min(oy + h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    // Ground sheets lose ties to what stands on them.
    const float bias = material == Material::Ground || material == Material::Water ? 0.02f : 0.0f;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Each weight is the share of the triangle lying opposite its corner, so the three sum
            // to 1 and a negative one puts the pixel centre outside.
            const float b0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
            const float b1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
            const float b2 = 1.0f - b0 - b1;
            if (b0 < 0 || b1 < 0 || b2 < 0) continue;
            // Perspective-correct depth and colour.
            const float z = 1.0f / (b0 / s[0].z + b1 / s[1].z + b2 / s[2].z);
            const std::size_t at = static_cast<std::size_t>(y * width_ + x);
            // The bias counts in both the test and the stored depth, so drawing order doesn't
            // matter: ground at depth 10 acts as 10.02 and loses to a crate at 10 whether it comes
            // before or after. At equal depth the first drawn stays.
            if (z + bias >= depth_[at]) continue;
            depth_[at] = z + bias;
            // Colour divided by depth is what changes evenly across the screen; multiplying by z
            // undoes the division. Halfway on screen between depths 1 and 3, z is 1 / (0.5 + 0.5 /
            // 3) = 1.5, not 2.
            const glm::vec3 c = (corner[0].colour * (b0 / s[0].z) + corner[1].colour * (b1 / s[1].z) +
                                 corner[2].colour * (b2 / s[2].z)) *
                                z;
            // Distance fades colours towards the sky near the horizon: about 10% at depth 100 and
            // 63% at 900.
            const float fog = 1.0f - std::exp(-z / 900.0f);
            linear_[at] = glm::mix(c, sky(0.05f), fog);
        }
    }
}

// Builds the whole file in memory before opening it, and throws if it can't be opened.
void Picture::save(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width_; ++x) {
            const glm::vec3 c = linear_[static_cast<std::size_t>(y * width_ + x)];
            for (int k = 0; k < 3; ++k) {
                const float l = std::clamp(c[k], 0.0f, 1.0f);
                // The sRGB curve, straight near black and a power above. Linear 0.5 comes out as
                // 188 of 255.
                const float s = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
                raw.push_back(static_cast<std::uint8_t>(std::lround(s * 255.0f)));
            }
        }
    }
    // zlib with stored (uncompressed) blocks: larger files, no dependency.
    std::vector<std::uint8_t> z{0x78, 0x01};
    // The Adler-32 checksum that ends a zlib stream, taken over the uncompressed bytes. Reducing
    // at each step keeps both sums within 16 bits.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    // A stored block holds at most 65535 bytes because its length has 16 bits. A 1280 by 720
    // picture has 720 x 3841 = 2765520 bytes and needs 43 blocks.
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(65535, raw.size() - at));
        // Only the last block carries the end mark.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement: a length of 5 is written 05
        // 00 fa ff.
        z.push_back(static_cast<std::uint8_t>(n & 0xff));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xff));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    put32(z, (b << 16) | a);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width_));
    put32(header, static_cast<std::uint32_t>(height_));
    // Eight bits per channel and colour type 2, plain RGB, which must match the three bytes
    // written for each pixel above. The zeros are the standard compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    // Binary mode matters on Windows, where text mode would expand the newline bytes and spoil the
    // file.
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace convoy::models::preview
