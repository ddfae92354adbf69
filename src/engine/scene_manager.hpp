#pragma once
// Scene management: the build list (0 start-up, 1 menu, 2 gameplay), loads by
// index or name, and the active scene. A synchronous load takes effect at the
// start of the next frame, an asynchronous one a frame later. A load destroys
// every object of the old scene except those kept alive across loads.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void setBuildList(std::vector<SceneInfo> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneInfo>& buildList() const { return buildList_; }
    void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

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

    void applyPending();  ///< called by the world at the start of each frame

private:
    struct Pending {
        int index;
        int framesToWait;
    };
    World& world_;
    std::vector<SceneInfo> buildList_;
    SceneBuilder builder_;
    std::optional<Pending> pending_;
    int activeIndex_ = -1;
    std::string activeName_;
    std::uint64_t loads_ = 0;
    std::vector<std::function<void(int)>> listeners_;
};

}  // namespace convoy::engine
