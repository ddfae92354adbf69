#include "frontend/desktop_device_services.hpp"

#include <SDL.h>

#include <algorithm>

namespace convoy::frontend {

DesktopDeviceServices::Rumble DesktopDeviceServices::rumbleFor(platform::Buzz buzz) {
    switch (buzz) {
        case platform::Buzz::Hit:
            return {0.9f, 0.4f, 120};
        case platform::Buzz::Checkpoint:
            return {0.2f, 0.6f, 90};
        case platform::Buzz::Win:
            return {0.6f, 0.8f, 400};
    }
    return {0.0f, 0.0f, 0};
}

void DesktopDeviceServices::buzz(platform::Buzz buzz) {
    const Rumble r = rumbleFor(buzz);
    const auto motor = [](float level) {
        return static_cast<Uint16>(std::clamp(level, 0.0f, 1.0f) * 0xffff);
    };
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // The input router opened it; this borrows that handle, it does not open another.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad)
            SDL_GameControllerRumble(pad, motor(r.low), motor(r.high), static_cast<Uint32>(r.milliseconds));
    }
}

std::string DesktopDeviceServices::offerSaveCode(const std::string& code) {
    if (SDL_SetClipboardText(code.c_str()) != 0) return {};
    return "THE CODE IS ON THE CLIPBOARD";
}

bool DesktopDeviceServices::askForSaveCode() {
    // What the player copied is the answer, at once.
    char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    pending_ = std::string(text ? text : "");
    SDL_free(text);
    return true;
}

std::optional<std::string> DesktopDeviceServices::takeSaveCode() {
    std::optional<std::string> code;
    code.swap(pending_);
    return code;
}

}  // namespace convoy::frontend
