#pragma once
// Scene checks: what the components of a scene expect of it beyond what the
// loader can tell from field kinds (a list that needs one entry per level, a
// layer the physics matrix has, a target that must carry a certain tag). A check
// runs over a scene that loaded cleanly but was never adopted or run, and
// reports each problem at the JSON pointer of the object or component it is
// about. convoy-check runs every registered check over every file it loads.
//
//     checks.add("collider layers", [](SceneReport& report) {
//         report.scene().forEachObject([&](const Object& o) { ... report.problem(&component, "..."); });
//     });
//
// Each part of the code registers the checks for its own components from one
// function, as the engine does in registerEngineSceneChecks; convoy-check calls
// every such function before it loads a file.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_error.hpp"

namespace convoy::engine {

struct SceneFile;

/// Collects one check's findings about a scene.
class SceneReport {
public:
    explicit SceneReport(const SceneFile& scene) : scene_(scene) {}

    const SceneFile& scene() const { return scene_; }
    /// Records a problem at the place the object or component `at` was written.
    void problem(const void* at, std::string text);
    const std::vector<SceneError>& errors() const { return errors_; }

private:
    const SceneFile& scene_;
    std::vector<SceneError> errors_;
};

using SceneCheck = std::function<void(SceneReport&)>;

class SceneChecks {
public:
    void add(std::string name, SceneCheck check);

    /// Every check over the scene; each finding's problem starts with its check's name.
    std::vector<SceneError> run(const SceneFile& scene) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        SceneCheck check;
    };
    std::vector<Entry> checks_;
};

/// The engine's own checks: collider layers inside the layer matrix, cues that the cue table has.
void registerEngineSceneChecks(SceneChecks& checks);

}  // namespace convoy::engine
