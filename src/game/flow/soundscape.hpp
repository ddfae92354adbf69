#pragma once
// The sounds that go on: the truck's engine while a level plays (its pitch and
// level follow the truck's speed and throttle) and the menu's quiet music. Each
// sets a loop of the audio backend every frame and silences it when it goes.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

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

private:
    engine::Ref<engine::Object> truck_;
};

class MenuMusic : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MenuMusic";

    void start() override;
    void onDestroy() override;

    float level = 0.6f;  ///< scene field: the loop's level before the music volume
};

}  // namespace convoy::game
