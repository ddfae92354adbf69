#pragma once
// A saved game as a short text a player can carry to another device or keep:
// "CONVOY1-" and the store's values, packed and checked, in the 64 characters
// that survive a chat message or an e-mail (letters, digits, '-' and '_').
// Spaces and line breaks a message adds are ignored when it is read back.
//
// What the code carries: every stored value but the consent answer, which
// belongs to the device and its player, not to the progress. A code that is
// not one of ours, is damaged or was cut short, or comes from a newer game is
// refused with a message that says which, and nothing is changed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace convoy::platform {

class PreferenceStore;

using SaveValues = std::map<std::string, std::int32_t>;

/// Whether `key` travels in a save code.
bool travelsInSaveCode(std::string_view key);

/// The code for the store's travelling values.
std::string encodeSaveCode(const SaveValues& values);

struct DecodedSave {
    SaveValues values;
    std::string error;  ///< empty when the code was read; else what the player is told
    explicit operator bool() const { return error.empty(); }
};
DecodedSave decodeSaveCode(std::string_view code);

/// Replaces the store's travelling values with a code's (the others stay).
/// Returns the problem and changes nothing when the code is refused.
std::string importSaveCode(PreferenceStore& store, std::string_view code);

}  // namespace convoy::platform
