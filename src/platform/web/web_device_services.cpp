#include "platform/web/web_device_services.hpp"

namespace convoy::web {

WebDeviceServices::WebDeviceServices(std::string version, Page page)
    : version_(std::move(version)), page_(std::move(page)) {}

platform::StorageKeeping WebDeviceServices::storageKeeping() const {
    const int state = page_.storage ? page_.storage() : 0;
    if (state < 0 || state > static_cast<int>(platform::StorageKeeping::Unsupported))
        return platform::StorageKeeping::NotAsked;
    return static_cast<platform::StorageKeeping>(state);
}

std::string WebDeviceServices::patternFor(platform::Buzz buzz) {
    switch (buzz) {
        case platform::Buzz::Hit:
            return "60";
        case platform::Buzz::Checkpoint:
            return "30,60,30";
        case platform::Buzz::Win:
            return "120,80,120,80,240";
    }
    return "";
}

void WebDeviceServices::buzz(platform::Buzz buzz) {
    if (page_.vibrate) page_.vibrate(patternFor(buzz));
}

std::string WebDeviceServices::offerSaveCode(const std::string& code) {
    if (!page_.showCode || !page_.showCode(code)) return {};
    return "THE CODE IS SHOWN OVER THE GAME";
}

bool WebDeviceServices::askForSaveCode() {
    return page_.askCode && page_.askCode();
}

std::optional<std::string> WebDeviceServices::takeSaveCode() {
    std::optional<std::string> code;
    code.swap(pending_);
    return code;
}

}  // namespace convoy::web
