// Any text as a save code a player pasted: it is read or refused with a
// message; a code that is read holds only keys a save can hold, comes back
// the same from its own code, and an import of it changes exactly the
// travelling values, while a refused one changes nothing at all.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/preference_store.hpp"
#include "platform/save_code.hpp"

using namespace convoy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    const platform::DecodedSave decoded = platform::decodeSaveCode(code);
    platform::MemoryPreferenceStore store;
    store.setInt("settings.consent.refused", 1);
    store.setInt("score", 77);
    const auto before = store.entries();
    const std::string refused = platform::importSaveCode(store, code);
    if (!decoded) {
        if (decoded.error.empty() || !decoded.values.empty() || refused != decoded.error) std::abort();
        if (store.entries() != before) std::abort();
        return 0;
    }
    if (!refused.empty()) std::abort();
    if (platform::decodeSaveCode(platform::encodeSaveCode(decoded.values)).values != decoded.values)
        std::abort();
    if (store.getInt("settings.consent.refused") != 1) std::abort();
    for (const auto& [key, value] : decoded.values) {
        if (key.empty() || (platform::travelsInSaveCode(key) && store.getInt(key) != value)) std::abort();
    }
    return 0;
}
