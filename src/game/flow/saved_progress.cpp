#include "game/flow/saved_progress.hpp"

#include <algorithm>
#include <limits>

#include "platform/preference_store.hpp"

namespace convoy::game {

std::string truckUnlockKey(std::string_view truckName) {
    std::string key(truckName);
    key += kTruckUnlockSuffix;
    return key;
}

void initialiseMissingKeys(platform::PreferenceStore& store, const std::vector<std::string>& truckNames) {
    auto storeIfMissing = [&](std::string_view key) {
        if (!store.hasKey(key)) store.setInt(key, 0);
    };
    storeIfMissing(kTruckControlKey);
    storeIfMissing(kLevelsUnlockedKey);
    for (const auto& name : truckNames) storeIfMissing(truckUnlockKey(name));
    storeIfMissing(kLevelisNextKey);
    // Written even when the key exists, so a stored 0 becomes 1 again and the first truck is
    // always selectable.
    if (!truckNames.empty()) store.setInt(truckUnlockKey(truckNames.front()), 1);
}

void applyLevelCompletionRule(platform::PreferenceStore& store, std::int32_t chosenLevel) {
    if (store.getInt(kLevelsUnlockedKey) == chosenLevel) {
        store.setInt(kLevelsUnlockedKey, store.getInt(kLevelsUnlockedKey) + 1);
    }
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening first keeps the sum exact: 2147483647 + 1 is 2147483648 here, then clamps back to
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t storedCarSelection(const platform::PreferenceStore& store, std::int32_t trucks) {
    const std::int32_t stored = store.getInt(kCarSelectionKey);
    return stored >= 0 && stored < trucks ? stored : 0;
}

}  // namespace convoy::game
