#pragma once
// The preference keys the game keeps its progress under, and the two rules
// every writer shares: the initialisation of missing keys and the level
// completion rule. Key strings are a stored format: never rename them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::platform {
class PreferenceStore;
}

namespace convoy::game {

inline constexpr std::string_view kLevelsUnlockedKey = "LevelsUnlockeds1";
inline constexpr std::string_view kTruckControlKey = "TRUCK_CONTROL";
inline constexpr std::string_view kCarSelectionKey = "carselection";
inline constexpr std::string_view kCashKey = "score";
inline constexpr std::string_view kLevelNoKey = "LEVEL_NO";
inline constexpr std::string_view kLevelisNextKey = "LEVELIS_NEXT";
inline constexpr std::string_view kLevelIsNextKey = "LEVEL_IS_NEXT";
inline constexpr std::string_view kTruckUnlockSuffix = "ISUNLOCKED_";

/// The truck object named T2 is owned when "T2ISUNLOCKED_" holds 1.
std::string truckUnlockKey(std::string_view truckName);

/// The stored truck selection, 0 to `trucks` - 1. A value no truck has (a hand-edited or
/// damaged store) reads as the first truck: the garage and the gameplay scene index their
/// trucks with it.
std::int32_t storedCarSelection(const platform::PreferenceStore& store, std::int32_t trucks);

/// Stores the defaults of missing keys, in this order: "TRUCK_CONTROL",
/// "LevelsUnlockeds1", each truck's unlock key, "LEVELIS_NEXT"; then marks the
/// first truck owned whatever it held.
void initialiseMissingKeys(platform::PreferenceStore& store, const std::vector<std::string>& truckNames);

/// a + b, held at the 32-bit limits instead of wrapping: cash and counters
/// near the limit stay there rather than turning negative.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);

/// If the unlocked-level count equals the level being played, raise it by one.
/// Applying it twice for one win raises the count at most once.
void applyLevelCompletionRule(platform::PreferenceStore& store, std::int32_t chosenLevel);

}  // namespace convoy::game
