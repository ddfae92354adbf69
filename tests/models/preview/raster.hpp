#pragma once
// A few lines of CPU rasterising, to look at the model set without a GPU: a draw
// list seen from a camera, lit by a sun, written as a PNG. For developers and
// tests only; the game draws through its own renderer.
//
// The view is the game's: a camera looks along its own +z with +y up and +x to
// the right of the picture (the flat map's x right, z up the screen, seen from
// above). Triangles are kept when they face the camera by their winding's
// normal, so the picture also shows a face wound the wrong way as a hole.

#include <array>
#include <filesystem>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "models/draw_list.hpp"
#include "models/mesh_library.hpp"

namespace convoy::models::preview {

struct View {
    glm::vec3 eye{0.0f};
    glm::quat turn{1, 0, 0, 0};  ///< the camera's world orientation
    float fovDegrees = 55.0f;
};

/// Looking from `eye` at `target`.
View lookAt(glm::vec3 eye, glm::vec3 target, float fovDegrees);

class Picture {
public:
    Picture(int width, int height);
    /// Sky above, haze at the horizon: what shows where nothing is drawn.
    void clearToSky(const View& view);
    void draw(const MeshLibrary& library, const DrawList& list, const View& view);
    /// Draws into the part of the picture at (`x`, `y`) of `w` x `h` pixels.
    void drawInto(const MeshLibrary& library, const DrawList& list, const View& view, int x, int y, int w,
                  int h);
    void save(const std::filesystem::path& file) const;  ///< 8-bit sRGB PNG

private:
    struct Corner {
        glm::vec3 at;      ///< in the camera's space
        glm::vec3 colour;  ///< lit, linear
    };
    void fill(const std::array<Corner, 3>& corner, Material material, float focal, int x, int y, int w,
              int h);

    int width_, height_;
    std::vector<glm::vec3> linear_;
    std::vector<float> depth_;
};

}  // namespace convoy::models::preview
