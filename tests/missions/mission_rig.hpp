#pragma once
// A gameplay scene in miniature for the mission scripts: a gameplay controller
// wired with level roots, instruction panels, the driving camera, the win and
// fail panels and the army trucks; helpers for trucks, rods and markers; a
// trigger delivery that does what the physics dispatcher does; and a clock
// measured from a mark, in whole frames of 1/60 s.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "game/flow/game_manager.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {

class MissionRig : public GameWorld {
public:
    struct Options {
        std::int32_t level = 0;       ///< the level chosen in the menu
        std::int32_t carsNo = 0;      ///< stored under "carselection"
        std::int32_t armyTrucks = 2;  ///< entries of ARMYTRUCKS
        std::int32_t levelCount = 8;  ///< entries of LEVELS and LEVEL_INSTRUCTION
    };

    MissionRig() : MissionRig(Options{}) {}
    explicit MissionRig(Options options);

    /// Unloads the scene and builds a new gameplay controller, as a restart does.
    /// The store and the chosen level stay.
    void restart();

    game::GameManager& gm() const { return *gm_; }
    engine::Object& levelRoot() const { return *levels_.at(static_cast<std::size_t>(options_.level)); }
    engine::Object& drivecam() const { return *drivecam_; }
    engine::Object& winPanel() const { return *winPanel_; }
    engine::Object& failedPanel() const { return *failedPanel_; }
    engine::Object& armyTruck(std::size_t i) const { return *armyTrucks_.at(i); }

    /// A plain object.
    engine::Object& object(std::string name, engine::Object* parent = nullptr, bool active = true);
    /// A truck: physics body and a solid box collider, tagged "Player".
    engine::Object& truck(std::string name, engine::Object* parent = nullptr);
    /// A route marker: a trigger box collider and `tag`.
    engine::Object& marker(std::string_view tag, engine::Object* parent = nullptr);
    /// Gives `rod` an animation controller defining `flags`.
    void makeRod(engine::Object& rod, std::vector<std::string> flags);

    /// Wires every unwired object field of `script` to a new object named after
    /// the field, under "/<type>Props"; those named in `startActive` start
    /// active, the rest inactive.
    void wireAll(engine::Component& script, std::initializer_list<std::string_view> startActive = {});
    /// The object a field of `script` is wired to.
    static engine::Object& wired(engine::Component& script, std::string_view field);

    /// The first frame of the level: the controller opens it and the scripts in
    /// it start. Marks the clock right after it.
    void beginLevel();
    void mark() { markFrame_ = world.time().frameCount(); }
    /// Runs frames until `seconds` after the mark (whole frames of 1/60 s).
    void at(double seconds);

    /// Trigger entry and exit between the colliders of `a` and `b`, to every
    /// component of both objects, as the physics dispatcher does; nothing
    /// happens when either is inactive, disabled or being destroyed.
    void enter(engine::Object& a, engine::Object& b);
    void exit(engine::Object& a, engine::Object& b);

    static bool frozen(const engine::Object& truck);
    static bool flag(const engine::Object& rod, std::string_view name);
    std::int32_t stored(std::string_view key) const { return prefs.getInt(key); }
    /// The error lines logged so far.
    std::vector<std::string> errors() const;

private:
    int placed_ = 0;  // objects made so far, to keep them apart
    void buildController();
    void deliver(engine::Object& a, engine::Object& b, bool entering);

    Options options_;
    game::GameManager* gm_ = nullptr;
    std::vector<engine::Object*> levels_;
    std::vector<engine::Object*> armyTrucks_;
    engine::Object* drivecam_ = nullptr;
    engine::Object* winPanel_ = nullptr;
    engine::Object* failedPanel_ = nullptr;
    std::uint64_t markFrame_ = 0;
};

}  // namespace convoy::testing
