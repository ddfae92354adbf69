#pragma once
// The scene-file loader. A scene file is JSON:
//
//     {"name": "menu",
//      "physics": {"ignore": [[8, 9]]},
//      "objects": [{"name": "Canvas", "tag": "Untagged", "active": true, "keepAcrossLoads": false,
//                   "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//                   "components": [{"type": "Button", "fields": {"onClick": [...]}}],
//                   "children": [...]}]}
//
// Only an object's "name" is required. Rotations are Euler degrees applied as
// Transform::rotateLocalEuler does. Fields are keyed by their registered names;
// references are object paths from the scene root ("/Level3/Rods/Rod1") or null
// for unwired, a component reference takes the first component of the field's
// kind on that object, and a command is {"target": PATH, "op": NAME, "arg": WORD
// or INTEGER}, bound to the first component there whose type has that public
// operation. Paths are looked up among the file's own objects; siblings may
// share a name unless a path goes through it. A child marked keepAcrossLoads
// moves to the root once the scene is built, keeping its world position.
//
// Unknown and repeated keys are errors, so a misspelt key is never dropped
// without a word.
//
// Loading has two phases: every object and component is built with its plain
// fields first, then every reference is wired, so a reference may name an
// object written later in the file. Any problem fails the whole load: nothing
// is returned, and the SceneLoadError lists every problem of the file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.hpp"
#include "engine/scene_error.hpp"

namespace convoy::engine {

class World;

/// The deepest nesting of objects a scene file may have (a root is level 1).
inline constexpr int kMaxSceneDepth = 100;

/// A scene built from a file, detached from the world until its roots are adopted.
struct SceneFile {
    std::string file;  ///< as named to the loader, for messages
    std::string name;  ///< the file's own "name"; empty when it gives none
    /// Layer pairs whose colliders never meet in this scene.
    std::vector<std::pair<int, int>> ignoredLayerPairs;
    std::vector<std::unique_ptr<Object>> roots;

    /// Where an object or component was written in the file.
    struct Origin {
        const Object* parent;  ///< the object holding it; null for a root object
        std::uint32_t index;   ///< its place in the file's list of children, roots or components
        bool component;
    };
    std::unordered_map<const void*, Origin> origins;

    /// The JSON pointer an object or component of this scene was written at; "" if not from it.
    std::string pointerOf(const void* objectOrComponent) const;
    /// "/A/B/C" among this scene's roots (first match by name at each level); null when absent.
    Object* find(std::string_view path) const;
    /// Every object of the scene, depth first, active or not.
    void forEachObject(const std::function<void(Object&)>& visit) const;
};

/// Reads and builds a scene file with the world's component registry. Throws SceneLoadError.
SceneFile loadSceneFile(World& world, const std::filesystem::path& path);

/// Builds a scene from JSON text in memory; `file` names it in messages. Throws SceneLoadError.
SceneFile loadSceneText(World& world, std::string_view text, std::string file);

/// A scene file built a step at a time, so that a caller that draws between steps can show how far
/// the load has come: the file read and cut at its root objects, then each root object parsed and
/// built with everything below it, then the references wired (a file that cannot be cut is parsed whole
/// in the first step). It builds exactly what loadSceneFile builds, and fails as that does: the step
/// that finds the file unreadable or malformed throws, and every other problem of the file is told at
/// the last step, all together.
class SceneFileBuild {
public:
    SceneFileBuild(World& world, std::filesystem::path path);
    ~SceneFileBuild();
    SceneFileBuild(const SceneFileBuild&) = delete;
    SceneFileBuild& operator=(const SceneFileBuild&) = delete;

    /// Takes the next step; true once the scene is built. Throws SceneLoadError.
    bool step();
    /// Builds what is left at once; a build not yet begun loads the file in one go, which takes
    /// the parse kept from an earlier load of the same text.
    void stepAll();
    bool done() const { return finished_; }
    /// How much of the work is done, from 0 to 1, by the share of the file's values built.
    float fraction() const;
    /// The built scene, once a step has said true.
    SceneFile take();

private:
    struct Steps;
    World& world_;
    std::filesystem::path path_;
    std::unique_ptr<Steps> steps_;
    std::optional<SceneFile> built_;
    bool finished_ = false;
};

/// Resets the world's layer matrix to all-meet, then parts the scene's ignored pairs.
void applyLayerMatrix(World& world, const SceneFile& scene);

/// The whole file as text; throws SceneLoadError naming it when it cannot be read.
std::string readSceneText(const std::filesystem::path& path);

}  // namespace convoy::engine
