#pragma once
// The desktop's application services: links go to the desktop's opener
// (xdg-open), quit ends the app loop, and the memory size is the machine's.
//
// A link is started without a shell, as one argument of the opener, and only
// when it is an http or https address: a link is a setting, and nothing in one
// may reach a shell or pose as an option. The opener is not waited for; it is
// started from a short-lived intermediate process, so it is never our child
// and never lingers as a zombie, without touching the process-wide SIGCHLD.

#include <optional>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "platform/application_services.hpp"

namespace convoy::platform {

class DesktopApplicationServices final : public ApplicationServices {
public:
    /// `opener` is run with the address as its only argument; a bare name is looked up in PATH.
    explicit DesktopApplicationServices(engine::Log& log, std::string opener = "xdg-open");

    /// False, with an error line, when the address is refused or the opener cannot start.
    bool openLink(std::string_view address) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    /// Read from the machine once, at construction.
    int systemMemoryMB() const override { return memoryMB_; }

    /// Why `address` is not opened (not http/https, no host, control characters or
    /// whitespace, non-ASCII bytes); empty when it may be opened.
    static std::string refusal(std::string_view address);
    /// The MemTotal line of /proc/meminfo's text, in MB; nothing when absent or malformed.
    static std::optional<int> memTotalMB(std::string_view meminfo);

    const std::string& opener() const { return opener_; }
    /// The last http(s) address the opener could not be started for, until dismissed:
    /// the window shows it for the player to open by hand.
    const std::optional<std::string>& unopenedLink() const { return unopened_; }
    void dismissUnopenedLink() { unopened_.reset(); }

private:
    engine::Log& log_;
    std::string opener_;
    int memoryMB_ = 0;
    bool quitRequested_ = false;
    std::optional<std::string> unopened_;
};

}  // namespace convoy::platform
