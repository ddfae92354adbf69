#pragma once
// The window's device services: a buzz is a short rumble of every gamepad
// that has one, and a save code travels through the clipboard (export puts
// it there, import reads what is there), so a save moves between two
// computers, or to a phone, by pasting a text. The saves are files in the
// player's folder, which nothing clears on its own.

#include <optional>
#include <string>

#include "platform/device_services.hpp"

namespace convoy::frontend {

class DesktopDeviceServices final : public platform::DeviceServices {
public:
    /// How long and how hard each buzz rumbles (0..1 for the low and the high motor).
    struct Rumble {
        float low, high;
        int milliseconds;
    };
    static Rumble rumbleFor(platform::Buzz buzz);

    void buzz(platform::Buzz buzz) override;
    std::string offerSaveCode(const std::string& code) override;
    bool askForSaveCode() override;
    std::optional<std::string> takeSaveCode() override;

private:
    std::optional<std::string> pending_;
};

}  // namespace convoy::frontend
