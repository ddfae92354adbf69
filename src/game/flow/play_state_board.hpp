#pragma once
// Keeps the play state (driving/play_state.hpp) for the level being played:
// which truck the player drives, the objective, whether the player may drive
// and whether a cut scene is the view, worked out once a frame after the
// scripts have run. Around that one answer it keeps the screen in step with
// the play: the objective line, the instruction card that gives way to it once
// the truck moves, the driving readouts that leave a cut scene's view, SKIP
// once the opening is over, and RESET, which puts a stranded truck back on the
// road. Presentation only: no mission state, cash or rule changes here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/active_components.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "game/missions/objective.hpp"

namespace convoy::driving {
struct PlayState;
}

namespace convoy::game {

class TruckPlacement;

class PlayStateBoard : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PlayStateBoard";
    /// A truck driving away from its objective for this long is told so.
    static constexpr double kWrongWaySeconds = 3.0;
    static constexpr double kResetFadeSeconds = 0.25;  ///< to black, and as long back again
    /// Faster than this the truck has moved off: the instruction card gives way.
    static constexpr float kMovedSpeed = 1.5f;

    void start() override;
    void update() override;
    void onDestroy() override;

    /// The HUD's extra buttons' handler: "RESET".
    void Assist(std::string word);
    /// Puts the truck back on the road, after a fade; "" when it starts, else why not.
    std::string reset();

    // Scene fields.
    engine::RefArray<engine::Object> controls;     ///< the driving controls: may the player drive?
    engine::RefArray<engine::Object> readouts;     ///< shown while the player drives, not in cut scenes
    engine::Ref<engine::TextLabel> objectiveText;  ///< the objective line
    engine::Ref<engine::TextLabel> wrongWayText;
    engine::Ref<engine::UIRect> fade;  ///< the reset's own fade, clear when idle
    engine::Ref<engine::Object> winPanel;
    engine::Ref<engine::Object> failPanel;
    engine::Ref<engine::Object> pausePanel;  ///< while it is up the readouts and the card stand aside
    /// Where the instruction card stands while a cut scene is the view: low on the left, where the
    /// driving controls are not then, clear of the subject the camera frames in the middle and of
    /// the medium rectangle's corner. While the player drives it stands where the scene put it.
    glm::vec3 cutSceneCardAnchor{0.0f, 1.0f, 0.0f};
    glm::vec3 cutSceneCardOffset{320.0f, -90.0f, 0.0f};

private:
    driving::PlayState* state() const;
    TruckPlacement* placement() const;
    void publish(driving::PlayState& s);
    /// Points `s` at the objective for `truck`; false when there is none (the objective is then
    /// the caller's to clear).
    bool choose(driving::PlayState& s, engine::Object& truck, bool over);
    void present(const driving::PlayState& s, bool over, bool paused);
    void stepReset(driving::PlayState& s);
    void putBack(engine::Object& truck);
    void placeChevrons(engine::Object& levelRoot);
    /// Where roads of the level branch off its route, along the route.
    std::vector<float> junctionsOn(engine::Object& levelRoot) const;

    /// A marker the truck may be sent to.
    struct Target {
        engine::Ref<engine::Object> marker;
        std::string tag;
        glm::vec3 at;
        ObjectiveWords words;
        float along, distance;
    };

    const TruckPlacement* routeOf_ = nullptr;
    std::optional<Target> lastTarget_;  ///< the objective while the truck was last free to drive
    std::optional<Target> heldAt_;      ///< where the mission holds the truck

    // Every marker of the level an objective may name, as the board has come to know them. A
    // marker is live while its trigger waits for the truck, and used once the mission has done
    // with it: switched it off, destroyed it or disabled its trigger. A used marker stays used,
    // and so does the other lane's marker beside it. New markers are looked for only when the
    // scene's structure changes: matching every object's tag every frame was half a frame's work.
    struct Marker {
        engine::Ref<engine::Object> object;
        ObjectiveWords words;
        glm::vec3 at{0.0f};
        float along = 0.0f;
        bool live = false;
        bool used = false;
    };
    void learnMarkers(engine::Object& levelRoot, engine::Object& truck);
    /// The marker is done with, or stands beside one that is (two lanes of one barrier).
    bool doneWith(const Marker& m) const;
    Target targetOf(const Marker& m, glm::vec2 truckAt) const;
    std::vector<Marker> markers_;
    std::optional<std::size_t> lastUsed_;  ///< the marker used last, and in which frame
    std::uint64_t lastUsedFrame_ = 0;
    engine::ActiveComponents<engine::Camera> cameras_;  // the view is the first of the highest priority
    const engine::Object* candidatesOf_ = nullptr;
    std::uint64_t candidatesVersion_ = 0;
    bool wasHeld_ = false;
    RouteLine route_;
    float progress_ = 0.0f;               ///< how far along the route the truck has come
    std::optional<float> lastRemaining_;  ///< the way left to the objective last frame
    std::string lastRemainingTag_;        ///< and which objective that was
    double awaySeconds_ = 0.0;            ///< driving away from the objective for this long
    bool wrongWay_ = false;
    bool moved_ = false, skipHidden_ = false;
    bool cardPaused_ = false;   // the card was put away by the pause panel, to come back after it
    double resetClock_ = -1.0;  ///< time into a reset's fade; below 0 when none runs
    bool resetMoved_ = false;
    const engine::UIRect* cardPlaced_ = nullptr;  ///< the card whose own place is kept below
    glm::vec3 cardAnchor_{0.0f}, cardOffset_{0.0f};
};

}  // namespace convoy::game
