#include "engine/scene_manager.hpp"

#include <chrono>
#include <optional>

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

void SceneManager::failed(int buildIndex, const std::exception& e) {
    // The old scene stays: a bad scene file never leaves a half-loaded world.
    world_.log().error(fmt::format("cannot load scene {} '{}': {}", buildIndex,
                                   buildList_[static_cast<std::size_t>(buildIndex)].name, e.what()));
}

bool SceneManager::buildStep(double budgetSeconds) {
    if (!stepped_ || !pending_ || pending_->framesToWait > 0) return false;
    const int index = pending_->index;
    if (index < 0 || static_cast<std::size_t>(index) >= buildList_.size()) return false;
    if (buildingIndex_ != index) {
        building_.reset();
        buildingIndex_ = -1;
        heldNotes_.clear();
    }
    if (building_ && buildingDone_) return false;
    const auto began = std::chrono::steady_clock::now();
    // What the build does to active flags is told when the next frame loads the scene, as a load in
    // one go tells it there: a trace, and a recording's replay, read the same timeline.
    struct HeldNotes {
        World& world;
        World::ActivationObserver observer = world.activationObserver();
        explicit HeldNotes(World& w, std::vector<std::pair<Object*, bool>>& into) : world(w) {
            world.setActivationObserver([&into](Object& o, bool active) { into.emplace_back(&o, active); });
        }
        ~HeldNotes() { world.setActivationObserver(std::move(observer)); }
    };
    std::optional<HeldNotes> held;
    held.emplace(world_, heldNotes_);
    try {
        if (!building_) {
            building_ = stepped_(world_, buildList_[static_cast<std::size_t>(index)]);
            buildingIndex_ = index;
            buildingDone_ = false;
        }
        do {
            buildingDone_ = building_->step();
        } while (!buildingDone_ &&
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() <
                     budgetSeconds);
    } catch (const std::exception& e) {
        held.reset();
        tellHeldNotes();
        building_.reset();
        buildingIndex_ = -1;
        pending_.reset();
        failed(index, e);
        return true;
    }
    held.reset();
    const float done = building_->fraction();
    for (const auto& [owner, listener] : progressListeners_) listener(done);
    return true;
}

void SceneManager::tellHeldNotes() {
    const auto notes = std::move(heldNotes_);
    heldNotes_.clear();
    for (const auto& [object, active] : notes) world_.noteActivation(*object, active);
}

std::optional<float> SceneManager::loadProgress() const {
    if (!pending_) return std::nullopt;
    if (building_ && buildingIndex_ == pending_->index) return building_->fraction();
    return 0.0f;
}

void SceneManager::onLoadProgress(const void* owner, std::function<void(float)> listener) {
    progressListeners_.emplace_back(owner, std::move(listener));
}

void SceneManager::removeLoadProgressListener(const void* owner) {
    std::erase_if(progressListeners_, [owner](const auto& entry) { return entry.first == owner; });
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
    // What a window built of it in steps, or the whole build now.
    std::unique_ptr<SceneBuild> build = buildingIndex_ == buildIndex ? std::move(building_) : nullptr;
    if (build) tellHeldNotes();
    heldNotes_.clear();
    building_.reset();
    buildingIndex_ = -1;
    try {
        if (stepped_) {
            if (!build) build = stepped_(world_, info);
            build->stepAll();
            roots = build->finish();
        } else if (builder_) {
            roots = builder_(world_, info);
        }
    } catch (const std::exception& e) {
        failed(buildIndex, e);
        return false;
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
