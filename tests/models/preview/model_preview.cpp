// convoy-model-preview: pictures of the model set without a GPU, to look at what
// the models are before a renderer shows them.
//
//   convoy-model-preview sheet OUT.png             every kind of the set, side by side
//   convoy-model-preview scene OUT.png --level N [--at SECONDS] [--camera PATH]
//       the shipped gameplay scene with level N open, after SECONDS of play, seen
//       through PATH's camera (default: the camera the game would show then; the
//       driving camera becomes a view from behind the truck); --show PATH switches an
//       object on first

#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/model.hpp"
#include "engine/ui.hpp"
#include "models/mesh_builder.hpp"
#include "models/model_set.hpp"
#include "models/scene_models.hpp"
#include "raster.hpp"
#include "support/shipped_game.hpp"

namespace convoy::models::preview {
namespace {

// One cell of the sheet. The kind is only a view, so the text behind modelKinds() has to outlive
// the list of samples.
struct Sample {
    std::string_view kind;
    glm::vec3 size;
    int variant;
    glm::vec4 colour;
};

// Works in two passes: first it lists a sample for each variant of each kind, since the number of
// samples decides the height of the picture, then it builds each one and draws it into its own
// square cell.
int sheet(const std::string& out) {
    std::vector<Sample> samples;
    const glm::vec4 olive{0.09f, 0.15f, 0.04f, 1}, grey{0.35f, 0.35f, 0.33f, 1};
    for (const std::string_view kind : modelKinds()) {
        // Such a kind builds no parts of its own and would leave an empty cell.
        if (kind == kDrawnByParent) continue;
        // These are the defaults for a kind that no line below names. The tests run in order and
        // each match overwrites what came before, so a more specific choice has to come after a
        // general one.
        glm::vec3 size{4, 4, 4};
        glm::vec4 colour = grey;
        int variants = 1;
        // The search is case-sensitive and catches any kind with "Truck" in its name. The commas
        // join the assignments into one statement, so all of them depend on the if.
        if (kind.find("Truck") != std::string_view::npos || kind == "tanker" || kind == "prisonVan")
            size = {2.4f, 3.1f, 6}, colour = olive,
            variants = kind == "cargoTruck" ? 3 : (kind == "troopTruck" ? 2 : 1);
        if (kind == "soldier" || kind == "prisoner" || kind == "civilian")
            size = {0.6f, 1.8f, 0.4f}, colour = kind == "prisoner" ? glm::vec4{0.8f, 0.22f, 0.01f, 1} : olive;
        if (kind == "helicopter") size = {3, 3, 9}, colour = olive;
        if (kind == "building") size = {14, 8, 12}, variants = 3, colour = {0.27f, 0.18f, 0.12f, 1};
        if (kind == "tree") size = {4, 7, 4}, variants = 3;
        if (kind == "barrier") size = {11, 1.35f, 0.6f};
        if (kind == "checkpoint") size = {12, 12, 4}, colour = {1.0f, 0.7f, 0.03f, 1};
        if (kind == "finish") size = {12, 6, 8}, colour = {0.03f, 0.8f, 0.07f, 1};
        if (kind == "stopLine" || kind == "pickupPad") size = {12, 1.6f, 5}, colour = {0.9f, 0.5f, 0.01f, 1};
        if (kind == "road" || kind == "quay") size = {12, 0.14f, 20}, colour = {0.05f, 0.05f, 0.06f, 1};
        if (kind == "ground") size = {20, 0, 20}, colour = {0.08f, 0.18f, 0.05f, 1};
        if (kind == "water") size = {20, 0.05f, 20}, colour = {0.02f, 0.1f, 0.35f, 1};
        if (kind == "prison") size = {20, 10, 24}, variants = 2;
        if (kind == "boat") size = {4, 2.8f, 10}, variants = 2, colour = {0.8f, 0.8f, 0.75f, 1};
        if (kind == "rotor") size = {12, 0.3f, 12};
        if (kind == "craneArm") size = {18, 1.2f, 1};
        if (kind == "crane") size = {6, 16, 6}, colour = {0.7f, 0.33f, 0.01f, 1};
        if (kind == "pad") size = {16, 0.8f, 16}, variants = 3;
        if (kind == "wall" || kind == "fence") size = {12, 3, 0.6f};
        if (kind == "laneMarking") size = {0.3f, 0.1f, 20}, colour = glm::vec4(1.0f);
        if (kind == "policeCar") size = {1.9f, 1.5f, 4.6f};
        if (kind == "policePost") size = {5, 1.6f, 4};
        if (kind == "pipe") size = {4, 5.2f, 0.8f};
        if (kind == "gantry") size = {6, 5.5f, 14};
        if (kind == "fuelTank") size = {8, 7, 8};
        if (kind == "cargoLoad") size = {2.2f, 1.5f, 3.2f}, colour = {0.45f, 0.27f, 0.07f, 1};
        if (kind == "crate") size = {2.5f, 2.5f, 2.5f}, colour = {0.45f, 0.27f, 0.07f, 1};
        if (kind == "seatedSoldiers") size = {2, 1.2f, 3}, colour = olive;
        if (kind == "arrow") size = {3, 1.2f, 6}, colour = {1.0f, 0.8f, 0.05f, 1};
        if (kind == "tent") size = {8, 3.4f, 6}, colour = olive;
        for (int v = 0; v < variants; ++v) samples.push_back({kind, size, v, colour});
    }
    const int columns = 8;
    // Rounds up so that a part-filled last row still gets its space: 47 samples give (47 + 7) / 8
    // = 6 rows.
    const int rows = static_cast<int>((samples.size() + columns - 1) / columns);
    const int cell = 240;
    Picture picture(columns * cell, rows * cell);
    // The sky is painted once over the whole sheet from a level view, so its shading runs down the
    // entire picture and not within each cell.
    picture.clearToSky(lookAt({0, 0, -1}, {0, 0, 0}, 50));
    MeshLibrary library;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const ModelForm form = buildModel({s.kind, s.size, s.colour, s.variant});
        DrawList list;
        for (std::size_t p = 0; p < form.parts.size(); ++p) {
            // All samples share one library, so the name joins kind, variant and part number, as
            // in "tree2#0", to keep their meshes apart.
            const MeshId id =
                library.get(fmt::format("{}{}#{}", s.kind, s.variant, p), [&] { return form.parts[p].mesh; });
            // The colour already went into buildModel, and the tint multiplies the vertex colours,
            // so white leaves them as built.
            for (const glm::mat4& pin : form.parts[p].pins)
                list.push_back({id, pin, glm::vec4(1.0f), form.parts[p].material});
        }
        // The distance grows with the model's diagonal so that large and small ones fill their
        // cells alike, and the added 1 holds the eye off the tiny ones. A crate of 2.5 a side has
        // a diagonal of 4.33 and is seen from about 4.9.
        const float reach = glm::length(s.size) * 0.9f + 1.0f;
        // From ahead and to the right, a little above: its front, right side and top.
        const glm::vec3 centre{0, s.size.y * 0.4f, 0};
        const View view = lookAt(centre + glm::normalize(glm::vec3{0.8f, 0.6f, 1.0f}) * reach, centre, 40);
        // Cells fill row by row: sample 10 goes to column 2 of row 1, with its corner at pixel
        // 480, 240.
        picture.drawInto(library, list, view, static_cast<int>(i % columns) * cell,
                         static_cast<int>(i / columns) * cell, cell, cell);
        // The printed number is the cell's position on the sheet, counted from 0, which is how a
        // reader finds the name of a model. The length is passed along because a string_view need
        // not end in a null.
        std::printf("%2zu %.*s/%d\n", i, static_cast<int>(s.kind.size()), s.kind.data(), s.variant);
    }
    picture.save(out);
    return 0;
}

// Plays the game first, then picks a view, then collects and draws what is active. It returns 1
// without writing a picture when the named camera doesn't exist or there is no truck to look at.
int scene(const std::string& out, int level, double at, const std::string& cameraPath,
          const std::vector<std::string>& show) {
    convoy::testing::ShippedGame game;
    game.world.log().setEchoToStderr(false);
    game.openLevel(level);
    game.run(at);
    // Objects are switched on after the play time has run, so they appear in the picture without
    // having taken part in it. A path that finds nothing is skipped without a message.
    for (const std::string& path : show) {
        if (engine::Object* o = game.world.find(path)) o->setActive(true);
    }
    const engine::Object* camera = nullptr;
    if (!cameraPath.empty()) {
        camera = game.world.find(cameraPath);
        // Both the object and its camera component must be there, because the field of view is
        // read from that component below.
        if (camera == nullptr || camera->getComponent<engine::Camera>() == nullptr) {
            std::fprintf(stderr, "no camera at %s\n", cameraPath.c_str());
            return 1;
        }
    } else if (const engine::Camera* view = engine::viewCamera(game.world)) {
        camera = &view->object();
    }
    View view;
    // The driving camera is recognised by its path, so naming it with --camera gives the view from
    // behind the truck too. Having no camera at all leads to the same view.
    if (camera != nullptr && camera->path() != "/DriveCam") {
        view = {camera->transform().position(), camera->transform().rotation(),
                camera->getComponent<engine::Camera>()->fov};
    } else {
        engine::Object* truck = nullptr;
        // The first active object that is tagged as the player and carries a model is taken; the
        // null check makes later matches lose.
        game.world.forEachActiveObject([&](engine::Object& o) {
            if (truck == nullptr && o.tag() == "Player" && o.getComponent<engine::Model>() != nullptr)
                truck = &o;
        });
        if (truck == nullptr) return 1;
        const glm::vec3 p = truck->transform().position();
        const glm::vec3 f = truck->transform().forward();
        // The eye sits 13 behind and 6.5 above the truck and aims at a point 10 ahead of it. For a
        // truck at the origin facing +z that is from (0, 6.5, -13) towards (0, 0, 10).
        view = lookAt(p - f * 13.0f + glm::vec3(0, 6.5f, 0), p + f * 10.0f, 55);
    }
    std::printf("view: %s\n", camera != nullptr ? camera->path().c_str() : "(chase)");
    SceneModels models;
    DrawList list;
    // The list refers to meshes by ids from this collector's library, so the collector must live
    // until drawing is done.
    models.collect(game.world, list);
    Picture picture(1280, 720);
    picture.clearToSky(view);
    picture.draw(models.library(), list, view);
    picture.save(out);
    return 0;
}

}  // namespace
}  // namespace convoy::models::preview

// Exit codes: 0 for a picture written, 1 when the scene has no usable view, 2 for an unknown mode.
int main(int argc, char** argv) {
    CLI::App app{"pictures of the model set"};
    std::string mode, out, camera;
    std::vector<std::string> show;
    int level = 0;
    double at = 0.5;
    app.add_option("mode", mode, "sheet or scene")->required();
    app.add_option("out", out, "the PNG to write")->required();
    app.add_option("--level", level);
    app.add_option("--at", at);
    app.add_option("--camera", camera);
    app.add_option("--show", show, "objects to switch on before the picture (troops seated on a truck)");
    // This macro returns from main by itself when the arguments don't parse or help is asked for.
    CLI11_PARSE(app, argc, argv);
    if (mode == "sheet") return convoy::models::preview::sheet(out);
    if (mode == "scene") return convoy::models::preview::scene(out, level, at, camera, show);
    std::fprintf(stderr, "mode: sheet or scene\n");
    return 2;
}
