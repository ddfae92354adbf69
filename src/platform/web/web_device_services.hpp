#pragma once
// The browser's device services: the build's version the page was stamped
// with, the browser's answer to keeping the saves, navigator.vibrate for a
// buzz, and the page's own box for a save code (shown to copy, or typed or
// pasted in). The page is reached through the functions given at
// construction, so the rules here are the same in a desktop test.

#include <functional>
#include <optional>
#include <string>

#include "platform/device_services.hpp"

namespace convoy::web {

class WebDeviceServices final : public platform::DeviceServices {
public:
    struct Page {
        std::function<void(const std::string& pattern)> vibrate;  ///< "on,off,on..." milliseconds
        std::function<bool(const std::string& code)> showCode;    ///< false: no box could be shown
        std::function<bool()> askCode;                            ///< false: no box could be shown
        std::function<int()> storage;                             ///< a StorageKeeping, as a number
    };

    WebDeviceServices(std::string version, Page page);

    std::string buildVersion() const override { return version_; }
    /// What the page found; a number the page should not give reads as not asked.
    platform::StorageKeeping storageKeeping() const override;
    void buzz(platform::Buzz buzz) override;
    std::string offerSaveCode(const std::string& code) override;
    bool askForSaveCode() override;
    std::optional<std::string> takeSaveCode() override;

    /// The code the player gave in the page's box.
    void giveSaveCode(std::string code) { pending_ = std::move(code); }

    /// navigator.vibrate's pattern for a buzz: a tap for a hit, two short ones
    /// for a checkpoint, a longer run for a win.
    static std::string patternFor(platform::Buzz buzz);

private:
    std::string version_;
    Page page_;
    std::optional<std::string> pending_;
};

}  // namespace convoy::web
