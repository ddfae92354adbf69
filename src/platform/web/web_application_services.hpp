#pragma once
// The browser's application services: a link opens in a new tab, quit asks
// the page to go back to its start screen, and the memory size is what the
// browser reports or what the page was told.
//
// The page itself is reached through the functions given at construction, so
// the rules here are the same in a desktop test as in the browser.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "platform/application_services.hpp"

namespace convoy::web {

class WebApplicationServices final : public platform::ApplicationServices {
public:
    /// Opens `address` in a new tab; false when the browser blocked it.
    using OpenTab = std::function<bool(const std::string& address)>;

    WebApplicationServices(engine::Log& log, int memoryMB, OpenTab openTab);

    /// Refuses what the desktop refuses (only well-formed http and https addresses go out).
    bool openLink(std::string_view address) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    int systemMemoryMB() const override { return memoryMB_; }

    /// The memory size the game is told: a setting (MB) wins; else the browser's
    /// report (navigator.deviceMemory, in GB, a rounded and capped figure; 0 or
    /// less when the browser gives none); else `fallbackMB`.
    static int memoryMB(std::optional<int> settingMB, double browserGB, int fallbackMB = 4096);

private:
    engine::Log& log_;
    int memoryMB_;
    OpenTab openTab_;
    bool quitRequested_ = false;
};

}  // namespace convoy::web
