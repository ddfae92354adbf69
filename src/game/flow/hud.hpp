#pragma once
// What the screens tell the player about their progress, display only: the
// cash labels of the menu, the garage and the play HUD show the saved cash
// ("score") as it is now. Nothing here changes the cash or any rule about it.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/active_components.hpp"
#include "engine/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/flow/player_truck.hpp"

namespace convoy::game {

class CashDisplay : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CashDisplay";

    void start() override { show(); }
    void update() override { show(); }

    /// The text a cash of `cash` shows: "CASH 120".
    static std::string textFor(std::int32_t cash);

    // Scene fields.
    engine::Ref<engine::TextLabel> label;  ///< where the cash is written

private:
    void show();

    // What was last written, and where: the store is read every frame, the label written only
    // when the cash changes, so a steady frame formats nothing.
    const engine::TextLabel* shownOn_ = nullptr;
    std::int32_t shownCash_ = 0;
};

/// The play HUD's feedback, display only: a "+N" beside the cash when a
/// checkpoint pays, the truck's speed, the way to the nearest active marker
/// (an arrow as the map shows it, north up, and the distance), and on the win
/// panel what the level earned.
class PlayHud : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PlayHud";
    static constexpr double kGainSeconds = 2.0;  ///< how long a "+N" stays, in game time

    void start() override;
    void update() override;

    /// The arrow that points along (x, z) seen with +z up the screen: "↑" for +z, "→" for +x.
    static std::string_view arrowFor(float dx, float dz);

    // Scene fields.
    engine::Ref<engine::TextLabel> gainText;
    engine::Ref<engine::TextLabel> speedText;
    engine::Ref<engine::TextLabel> pointerText;
    engine::Ref<engine::TextLabel> earnedText;  ///< on the win panel
    engine::Ref<engine::Object> winPanel;
    engine::Ref<engine::AudioSource> chime;  ///< rings with each payment
    engine::Ref<engine::Object> failPanel;   ///< with the win panel: each brings its sting
    std::int32_t markerLayer = 2;            ///< the collision layer of the markers the truck drives to

private:
    engine::Object* nearestMarker(const glm::vec3& from);

    std::int32_t startCash_ = 0;
    std::int32_t lastCash_ = 0;
    double gainLeft_ = 0.0;
    bool wonShown_ = false, failShown_ = false;
    PlayerTruckFinder truck_;
    engine::ActiveComponents<engine::Collider> colliders_;  // the marker candidates, kept between frames
};

/// The garage's word on a locked truck the player cannot afford yet: how much
/// cash is missing. Display only: the purchase keeps its own rules.
class GarageShortfall : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GarageShortfall";

    void update() override;

    // Scene fields.
    engine::Ref<MenuManager> menu;  ///< the menu controller, for the truck on show and its price
    engine::Ref<engine::TextLabel> label;
};

}  // namespace convoy::game
