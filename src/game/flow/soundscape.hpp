#pragma once
// The sounds that go on: the truck's engine while a level plays (its pitch and
// level follow the truck's speed and throttle) and the menu's quiet music. Each
// sets a loop of the audio backend every frame and silences it when it goes.

#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "game/flow/player_truck.hpp"

namespace convoy::game {

class EngineSound : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "EngineSound";
    static constexpr float kTopSpeed = 20.0f;  ///< m/s at which the engine sings highest

    void update() override;
    void onDestroy() override;

    /// The engine's level and pitch at `speed` m/s and `throttle` 0..1.
    static float levelFor(float speed, float throttle);
    static float pitchFor(float speed, float throttle);
    /// The brakes' hiss at `speed` m/s and `brake` 0..1.
    static float brakeFor(float speed, float brake);

private:
    PlayerTruckFinder truck_;
};

/// A place's own sound while it is on screen: the helicopter's rotor, water at
/// the harbour. It lives on the level's root, so it goes with the level, and
/// sounds while `source` is active: a source switched off runs no script of
/// its own to say so.
class AmbientLoop : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AmbientLoop";

    void update() override;
    void onDestroy() override;

    // Scene fields.
    std::string loop;  ///< "heli", "water"
    float level = 1.0f;
    engine::Ref<engine::Object> source;

private:
    bool sounding_ = false;
};

class MenuMusic : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MenuMusic";

    void start() override;
    void onDestroy() override;

    float level = 0.6f;  ///< scene field: the loop's level before the music volume
};

}  // namespace convoy::game
