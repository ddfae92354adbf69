#pragma once
// One of the four on-screen driving buttons. The frontend calls setHeld on
// pointer down and up; while held and active, the button writes its share of the
// DrivingInput every frame. "left" and "right" do nothing in steering-wheel mode,
// where the wheel steers.

#include <string>
#include <string_view>

#include "driving/driving_input.hpp"
#include "engine/component.hpp"

namespace convoy::driving {

class DriveButton : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DriveButton";

    void setHeld(bool held);
    bool held() const { return held_; }
    /// What it adds to the input while held: by `action`, zero for an unknown one.
    DrivingCommand contribution() const;

    void start() override;
    void update() override;
    void onDestroy() override;

    // Scene fields
    std::string action;  ///< "gas", "brake", "left" or "right"

private:
    bool held_ = false;
};

}  // namespace convoy::driving
