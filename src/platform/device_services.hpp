#pragma once
// What a phone gives a game beyond the desktop's services: a name for the
// build the player runs, whether the saves are kept for good, a short buzz,
// and a way to hand a save code to the player and take one back. The game
// reaches them through `world.services().find<platform::DeviceServices>()`;
// a device without them (tests, scenarios) provides none or this base, whose
// answers are all "nothing here".

#include <optional>
#include <string>

namespace convoy::platform {

/// What the game buzzes for.
enum class Buzz { Hit, Checkpoint, Win };

/// Whether the device keeps the saves when it runs short of space.
enum class StorageKeeping {
    NotAsked,      ///< nothing asked (a desktop keeps its files anyway)
    Asking,        ///< asked, no answer yet
    Kept,          ///< granted: only the player can clear them
    MayBeCleared,  ///< refused: the browser may clear them to free space
    Unsupported,   ///< the browser has no way to ask
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    /// The build's name ("" when it has none).
    virtual std::string buildVersion() const { return {}; }
    virtual StorageKeeping storageKeeping() const { return StorageKeeping::NotAsked; }

    /// A short buzz (navigator.vibrate, a gamepad's rumble); nothing where there is none.
    virtual void buzz(Buzz) {}

    /// Hands an exported save code to the player (a box to copy it from, the
    /// clipboard); returns what the screen says about where it went ("" when the
    /// device cannot take one).
    virtual std::string offerSaveCode(const std::string&) { return {}; }
    /// Asks the player for a code; it arrives later through takeSaveCode().
    /// False when the device cannot ask.
    virtual bool askForSaveCode() { return false; }
    /// A code the player gave, once; none while none came.
    virtual std::optional<std::string> takeSaveCode() { return std::nullopt; }
};

}  // namespace convoy::platform
