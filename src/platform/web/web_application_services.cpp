#include "platform/web/web_application_services.hpp"

#include <fmt/format.h>

#include <cmath>

#include "platform/desktop_application_services.hpp"

namespace convoy::web {

WebApplicationServices::WebApplicationServices(engine::Log& log, int memoryMB, OpenTab openTab)
    : log_(log), memoryMB_(memoryMB), openTab_(std::move(openTab)) {}

bool WebApplicationServices::openLink(std::string_view address) {
    if (const std::string why = platform::DesktopApplicationServices::refusal(address); !why.empty()) {
        log_.error(fmt::format("refused to open a link: {}", why));
        return false;
    }
    if (!openTab_ || !openTab_(std::string(address))) {
        log_.error(fmt::format("the browser did not open a tab for \"{}\"", address));
        return false;
    }
    return true;
}

int WebApplicationServices::memoryMB(std::optional<int> settingMB, double browserGB, int fallbackMB) {
    if (settingMB && *settingMB > 0) return *settingMB;
    // 0.5 GB becomes 512 MB; NaN and infinity fall through.
    if (std::isfinite(browserGB) && browserGB > 0) return static_cast<int>(std::lround(browserGB * 1024.0));
    return fallbackMB;
}

}  // namespace convoy::web
