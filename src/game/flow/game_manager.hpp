#pragma once
// The gameplay scene's controller: opens the chosen level, applies the saved
// driving-control choice, serves the in-game buttons, and decides what winning,
// failing and pausing do to the screen, time, audio, progress and ads.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace convoy::game {

class GameManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GameManager";
    static constexpr double kPauseTimeScale = 0.002;

    void awake() override;
    void start() override;

    void GamePlayFunc(std::string btn);  ///< the in-game buttons' command handler
    void Win();
    void FAILED();
    void SKIP();

    /// The opened level's opening: `owner` plays it as its sequence `sequence`,
    /// and `skipTo` leaves what the sequence's remaining steps would have left.
    void setOpening(engine::Component& owner, std::string sequence, std::function<void()> skipTo);
    /// Stops the opening if it still plays and applies its end state; true when it did.
    bool endOpening();

    // Scene fields, in declaration order.
    engine::RefArray<engine::Object> LEVELS;             ///< one root per level
    engine::RefArray<engine::Object> ARMYTRUCKS;         ///< the garage's trucks, same order
    engine::RefArray<engine::Object> LEVEL_INSTRUCTION;  ///< one instruction panel per level
    engine::RefArray<engine::Object> SKIPP_BTN;          ///< one skip control per level
    engine::Ref<engine::Object> ENVIROMENT;
    engine::Ref<engine::Object> drivecam;
    engine::Ref<engine::Object> helicam;  ///< used by no code
    engine::Ref<engine::Object> WIN_Panel;
    engine::Ref<engine::Object> FAILED_Panel;
    engine::Ref<engine::Object> PAUSE_Panal;
    engine::Ref<engine::Object> skipbtn;
    std::int32_t LEVELSNO = 0;
    std::int32_t CARSNO = 0;
    std::int32_t policerodno = 0;              ///< used by no code
    engine::Ref<engine::TextLabel> MyText;     ///< used by no code
    std::int32_t score = 0;                    ///< checkpoint counter of this scene; not saved itself
    float TimeLeft = 120.0f;                   ///< nothing reads it
    engine::Ref<engine::TextLabel> StartText;  ///< used by no code
    engine::Ref<engine::AudioSource> failedclip;
    engine::Ref<engine::AudioSource> horn;
    engine::Ref<engine::Object> levelscutscene;  ///< used by no code
    engine::Ref<engine::Object> gas;
    engine::Ref<engine::Object> brak;
    engine::Ref<engine::Object> lft;
    engine::Ref<engine::Object> rt;
    std::int32_t range = 0;
    engine::Ref<engine::AudioSource> click;

private:
    void nextLevel();

    engine::Ref<engine::Component> openingOwner_;
    std::string openingSequence_;
    std::function<void()> openingSkip_;
};

}  // namespace convoy::game
