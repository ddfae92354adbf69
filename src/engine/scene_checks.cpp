/*
 * Runs named checks over a loaded scene and gathers what they find as SceneErrors. Each check
 * writes into a SceneReport, which turns the address it is given into a pointer within the scene
 * file, and run() then copies the findings out in the order the checks were added. The engine's
 * two checks walk the components of the scene's objects and pick the ones they care about by
 * dynamic_cast.
 */
#include "engine/scene_checks.hpp"

#include <fmt/format.h>

#include "engine/collider.hpp"
#include "engine/cues.hpp"
#include "engine/object.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_loader.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"

namespace convoy::engine {

// The address is resolved to text here, so a finding holds no reference to the object it is about.
void SceneReport::problem(const void* at, std::string text) {
    errors_.push_back(SceneError{scene_.file, scene_.pointerOf(at), std::move(text)});
}

void SceneChecks::add(std::string name, SceneCheck check) {
    checks_.push_back(Entry{std::move(name), std::move(check)});
}

std::vector<SceneError> SceneChecks::run(const SceneFile& scene) const {
    std::vector<SceneError> out;
    for (const Entry& entry : checks_) {
        // A fresh report for each check keeps its findings apart; with a shared one, earlier
        // findings would be copied again under a later check's name.
        SceneReport report(scene);
        entry.check(report);
        // Taken by value because errors() is const and the prefix goes on the copy.
        for (SceneError e : report.errors()) {
            e.problem = entry.name + ": " + e.problem;
            out.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<std::string> SceneChecks::names() const {
    std::vector<std::string> out;
    for (const Entry& e : checks_) out.push_back(e.name);
    return out;
}

void registerEngineSceneChecks(SceneChecks& checks) {
    // The physics world quietly treats a layer outside its matrix as meeting
    // nothing, so a typo in a layer would make a marker that never fires.
    checks.add("collider layers", [](SceneReport& report) {
        report.scene().forEachObject([&](const Object& object) {
            for (const auto& c : object.components()) {
                const auto* collider = dynamic_cast<const Collider*>(c.get());
                if (!collider) continue;
                // With kLayers at 32, layers 0 and 31 pass while -1 and 32 are reported.
                if (collider->layer < 0 || collider->layer >= PhysicsWorld::kLayers) {
                    report.problem(collider, fmt::format("{} on \"{}\" has layer {}; layers go from 0 to {}",
                                                         c->typeName(), object.path(), collider->layer,
                                                         PhysicsWorld::kLayers - 1));
                }
            }
        });
    });
    // An unknown cue would silently draw as no cue at all when a player needs it.
    checks.add("cues", [](SceneReport& report) {
        report.scene().forEachObject([&](const Object& object) {
            for (const auto& c : object.components()) {
                // Stays null for a component that is neither a Shape nor a TextLabel, which is
                // then skipped below.
                const std::string* cue = nullptr;
                if (const auto* shape = dynamic_cast<const Shape*>(c.get())) cue = &shape->cue;
                if (const auto* label = dynamic_cast<const TextLabel*>(c.get())) cue = &label->cue;
                // An empty cue is accepted as having none; only a non-empty one must be in the
                // table.
                if (!cue || cue->empty() || findCue(*cue)) continue;
                std::string known;
                for (const Cue& k : kCues) known += (known.empty() ? "" : ", ") + std::string(k.id);
                report.problem(c.get(), fmt::format("{} on \"{}\" has cue \"{}\"; the cues are {}",
                                                    c->typeName(), object.path(), *cue, known));
            }
        });
    });
}

}  // namespace convoy::engine
