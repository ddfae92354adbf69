#pragma once
// What the screens tell the player about their progress, display only: the
// cash labels of the menu, the garage and the play HUD show the saved cash
// ("score") as it is now. Nothing here changes the cash or any rule about it.

#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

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
};

}  // namespace convoy::game
