/*
 * Turns load requests into a single pending one that applyPending carries out, so the requesting
 * code finishes before the scene changes. loadNow builds the new objects first and only then
 * unloads the old scene, adopts the new roots and tells the listeners.
 */
#include "engine/scene_manager.hpp"

#include <fmt/format.h>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

// A later request replaces an earlier one: asking for 1 and then 2 loads only 2. The index is not
// checked until loadNow.
void SceneManager::loadScene(int buildIndex) {
    pending_ = Pending{buildIndex, 0};
}

void SceneManager::loadSceneAsync(int buildIndex) {
    pending_ = Pending{buildIndex, 1};
}

void SceneManager::loadScene(std::string_view name) {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i].name == name) {
            loadScene(static_cast<int>(i));
            return;
        }
    }
    world_.log().error(fmt::format("no scene named '{}' in the build list", name));
}

void SceneManager::applyPending() {
    if (!pending_) return;
    if (pending_->framesToWait > 0) {
        --pending_->framesToWait;
        return;
    }
    const int index = pending_->index;
    // Cleared before loading, so a request made by a listener during loadNow stays pending instead
    // of being wiped.
    pending_.reset();
    loadNow(index);
}

bool SceneManager::loadNow(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        world_.log().error(fmt::format("no scene with build index {} (the build list holds {})", buildIndex,
                                       buildList_.size()));
        return false;
    }
    const SceneInfo& info = buildList_[static_cast<std::size_t>(buildIndex)];
    std::vector<std::unique_ptr<Object>> roots;
    // With no builder set, the load still succeeds and adopts an empty list.
    if (builder_) {
        try {
            roots = builder_(world_, info);
        } catch (const std::exception& e) {
            // The old scene stays: a bad scene file never leaves a half-loaded world.
            world_.log().error(fmt::format("cannot load scene {} '{}': {}", buildIndex, info.name, e.what()));
            return false;
        }
    }
    world_.unloadScene();
    activeIndex_ = buildIndex;
    activeName_ = info.name;
    world_.adoptAll(std::move(roots));
    ++loads_;
    for (auto& l : listeners_) l(buildIndex);
    return true;
}

}  // namespace convoy::engine
