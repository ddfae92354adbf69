#include "game/flow/saved_progress.hpp"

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
    if (!truckNames.empty()) store.setInt(truckUnlockKey(truckNames.front()), 1);
}

void applyLevelCompletionRule(platform::PreferenceStore& store, std::int32_t chosenLevel) {
    if (store.getInt(kLevelsUnlockedKey) == chosenLevel) {
        store.setInt(kLevelsUnlockedKey, store.getInt(kLevelsUnlockedKey) + 1);
    }
}

}  // namespace convoy::game
