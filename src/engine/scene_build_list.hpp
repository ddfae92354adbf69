#pragma once
// The build list file names the game's scenes in build-index order:
//
//     {"scenes": [{"name": "startup", "file": "startup.json"}, ...]}
//
// Scene files are found relative to the build list's own folder.

#include <filesystem>
#include <vector>

#include "engine/scene_manager.hpp"

namespace convoy::engine {

/// The scenes in build-index order, each path resolved. Throws SceneLoadError naming every problem.
std::vector<SceneInfo> loadBuildList(const std::filesystem::path& path);

/// A builder that loads SceneInfo::path as a scene file and, once it has loaded
/// cleanly, gives the world that scene's layer matrix. A file whose own name
/// differs from the build list's name for it is refused, since loads by name
/// would then find a different scene than its author meant.
SceneBuilder makeFileSceneBuilder();
/// The same, a step at a time (SceneFileBuild's steps).
SteppedSceneBuilder makeSteppedFileSceneBuilder();

}  // namespace convoy::engine
