#pragma once
// What the game asks of the device beyond the engine: open an address in the
// browser or store app, quit, and how much memory the device has.

#include <string>
#include <string_view>
#include <vector>

namespace convoy::platform {

class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    /// Hands an http or https address to the platform; false when refused or it
    /// could not be opened. The player is never shown a failure.
    virtual bool openLink(std::string_view address) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    virtual int systemMemoryMB() const = 0;
};

/// Records what was asked; tests, scenarios and headless runs use it.
class RecordingApplicationServices final : public ApplicationServices {
public:
    explicit RecordingApplicationServices(int memoryMB = 4096) : memoryMB_(memoryMB) {}

    bool openLink(std::string_view address) override {
        links_.emplace_back(address);
        return true;
    }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    int systemMemoryMB() const override { return memoryMB_; }

    void setSystemMemoryMB(int mb) { memoryMB_ = mb; }
    const std::vector<std::string>& links() const { return links_; }

private:
    int memoryMB_;
    bool quit_ = false;
    std::vector<std::string> links_;
};

}  // namespace convoy::platform
