#pragma once
// What a won level is worth and the best the player has done: the level's
// time, the checkpoints taken, one to three stars by time, kept per level
// under keys of their own ("best.time.N", "best.stars.N") beside the design's
// keys, which nothing here reads or writes. The win panel and the level list
// show them; the rules of progress and cash stay where they are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/text_catalogue.hpp"
#include "engine/ui.hpp"

namespace convoy::platform {
class PreferenceStore;
}

namespace convoy::game {

class GameManager;

/// "best.time.3": the best time of level index 3 in milliseconds.
std::string bestTimeKey(std::int32_t level);
/// "best.stars.3": the most stars of level index 3 (0 to 3).
std::string bestStarsKey(std::int32_t level);

/// Stars for a level won in `seconds`: three within `threeStars`, two within `twoStars`, else one.
std::int32_t starsFor(double seconds, float threeStars, float twoStars);

/// A time as the screens show it: "1:05.3" (minutes, seconds, tenths).
std::string clockText(std::int32_t milliseconds);

struct LevelBest {
    std::int32_t milliseconds = 0;  ///< 0: never won
    std::int32_t stars = 0;
};
LevelBest readBest(const platform::PreferenceStore& store, std::int32_t level);
/// Keeps the better of the stored best and this win, each figure on its own; true when the time is a new
/// best.
bool recordWin(platform::PreferenceStore& store, std::int32_t level, std::int32_t milliseconds,
               std::int32_t stars);

/// On the gameplay controller's object: times the opened level from its first frame and, when the
/// controller calls the win, scores it, keeps the bests and fills in the win panel.
class LevelResults : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LevelResults";

    void start() override;
    /// Some levels show the win panel by themselves, without the controller's win: seen here.
    void update() override;
    /// The level is won now (GameManager::Win); a second call for the same level does nothing.
    void levelWon();

    // Scene fields.
    std::vector<float> threeStarSeconds;  ///< per level index: three stars within this many seconds
    std::vector<float> twoStarSeconds;    ///< per level index: two stars within this many seconds
    engine::Ref<engine::TextLabel> timeText;
    engine::Ref<engine::TextLabel> bestText;
    engine::Ref<engine::TextLabel> checkpointsText;
    engine::Ref<engine::StarRow> stars;

private:
    std::int32_t checkpointsLeft() const;

    double startedAt_ = 0.0;
    std::int32_t level_ = 0;
    std::int32_t checkpoints_ = 0;
    bool scored_ = false;
};

/// On a level card of the level list (its object named by the level index, as LevelUnlock1 reads
/// it): the card's stars and best time, or its lock when the level is not open yet. It finds them
/// among the card's children by name ("Stars", "Best", "Lock"), so a card is one self-contained
/// piece, whatever it is called.
class LevelCard : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LevelCard";

    void start() override;
};

}  // namespace convoy::game
