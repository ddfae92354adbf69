#pragma once
// Scene management: the build list (0 start-up, 1 menu, 2 gameplay), loads by
// index or name, and the active scene. A synchronous load takes effect at the
// start of the next frame, an asynchronous one a frame later. A load destroys
// every object of the old scene except those kept alive across loads.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace convoy::engine {

class World;
class Object;

struct SceneInfo {
    std::string name;  ///< e.g. "menu"
    std::string path;  ///< the scene file, if the scene comes from one
};

/// Builds a scene's objects detached from the world. It throws (any std::exception)
/// when the scene cannot be built; the old scene then stays as it was.
using SceneBuilder = std::function<std::vector<std::unique_ptr<Object>>(World&, const SceneInfo&)>;

/// A scene built a step at a time, so that a window can draw the loading screen between steps.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    /// Takes the next step; true once the scene is built, and from then on. Throws (any
    /// std::exception) when the scene cannot be built; the build is then of no further use.
    virtual bool step() = 0;
    /// Takes every step left at once: what a load that no window spread over frames does. A build
    /// may do that quicker than step by step (a file parsed whole, or its parse of an earlier load
    /// taken again).
    virtual void stepAll() {
        while (!step()) {
        }
    }
    /// How much of the build is done, from 0 to 1.
    virtual float fraction() const = 0;
    /// The built scene's roots, detached, once a step has said true. May throw as a step does.
    virtual std::vector<std::unique_ptr<Object>> finish() = 0;
};
using SteppedSceneBuilder = std::function<std::unique_ptr<SceneBuild>(World&, const SceneInfo&)>;

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void setBuildList(std::vector<SceneInfo> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneInfo>& buildList() const { return buildList_; }
    void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    /// Builds scenes a step at a time instead: a load due at the next frame may then be built between
    /// frames (buildStep), and any other load runs every step at once. It wins over the builder.
    void setSteppedBuilder(SteppedSceneBuilder builder) { stepped_ = std::move(builder); }

    void loadScene(int buildIndex);         ///< takes effect at the start of the next frame
    void loadSceneAsync(int buildIndex);    ///< takes effect a frame later
    void loadScene(std::string_view name);  ///< by name, synchronously
    /// Loads at once, outside the frame (launch, tests). False and logged on failure.
    bool loadNow(int buildIndex);

    int activeIndex() const { return activeIndex_; }  ///< -1 before the first load
    const std::string& activeName() const { return activeName_; }
    bool loadPending() const { return pending_.has_value(); }
    std::uint64_t loadsCompleted() const { return loads_; }

    /// Runs after every completed load, with the new scene's build index.
    void onLoaded(std::function<void(int)> listener) { listeners_.push_back(std::move(listener)); }

    /// Builds some of the scene that the next frame loads, between frames: steps for about
    /// `budgetSeconds` (at least one), then tells the progress listeners how far it has come. False,
    /// with nothing done, when there is nothing to build: no stepped builder, no load due at the next
    /// frame, or its scene already built. The load still happens at the start of the next frame, with
    /// the objects a load at once builds, so what loads and the order its scripts start in are the
    /// same whether or not a window built it in steps. A scene that cannot be built is logged and its
    /// load dropped, as the next frame would; the old scene stays.
    bool buildStep(double budgetSeconds);
    /// How far the build of the scene that the next frame loads has come, 0 to 1: 0 until it has begun;
    /// none while no load waits.
    std::optional<float> loadProgress() const;
    /// Told the progress after each build step, until its owner takes it back.
    void onLoadProgress(const void* owner, std::function<void(float)> listener);
    void removeLoadProgressListener(const void* owner);

    void applyPending();  ///< called by the world at the start of each frame

private:
    void failed(int buildIndex, const std::exception& e);
    void tellHeldNotes();

    struct Pending {
        int index;
        int framesToWait;
    };
    World& world_;
    std::vector<SceneInfo> buildList_;
    SceneBuilder builder_;
    SteppedSceneBuilder stepped_;
    std::optional<Pending> pending_;
    std::unique_ptr<SceneBuild> building_;  ///< the scene a due load is being built for, in steps
    int buildingIndex_ = -1;
    bool buildingDone_ = false;
    std::vector<std::pair<Object*, bool>> heldNotes_;  ///< the build's changes of active flags, untold yet
    std::vector<std::pair<const void*, std::function<void(float)>>> progressListeners_;
    int activeIndex_ = -1;
    std::string activeName_;
    std::uint64_t loads_ = 0;
    std::vector<std::function<void(int)>> listeners_;
};

}  // namespace convoy::engine
