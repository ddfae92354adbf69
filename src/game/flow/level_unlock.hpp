#pragma once
// A level button of the level list. The button's object is named by its level
// index ("0" for the first level), so the one name decides both which level the
// button starts and whether it is open yet.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::game {

class LevelUnlock1 : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LevelUnlock1";

    /// Makes the button on this object pressable when its level is unlocked.
    void start() override;

    std::string Lockeds;  ///< the lock sprite's image; used by no code

private:
    std::string nams;            ///< this object's name
    std::int32_t levelnums = 0;  ///< the level index parsed from it
};

}  // namespace convoy::game
