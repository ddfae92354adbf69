#pragma once
// The monkey: a random play made only of what a player could do (press a
// button that is on screen and pressable, drive, touch an active marker, send
// the game to the background and back, close or fail the ad on screen, change
// scenes), with the game's invariants checked after every frame:
//   - no fault or other error line is logged;
//   - the unlocked-level count never falls;
//   - the cash never goes below 0;
//   - there is exactly one ad manager once the game has started;
//   - no ad request goes out while consent does not allow one.
//
// Every action is a scenario command carried out by the scenario runner, so
// the play is a scenario file: a failure writes it, and convoy-scenario plays
// it again to the same point. The same seed always makes the same play.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace convoy::scenario {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    int steps = 200;                    ///< actions after the boot
    std::filesystem::path assetsDir;    ///< the game's scenes
    std::filesystem::path reproFolder;  ///< where a failure's scenario goes
    /// Set-up lines played before the boot (a test plants a broken device here).
    std::vector<std::string> setUp;
};

struct MonkeyResult {
    bool passed = true;
    std::string failure;              ///< the broken invariant, when one broke
    std::filesystem::path reproFile;  ///< the scenario that plays it again
    int steps = 0;
    int undone = 0;  ///< actions the game could not take at that moment
    long frames = 0;
    std::set<int> scenes;         ///< build indexes the play went through
    std::string summary() const;  ///< one line, naming the seed
    std::uint64_t seed = 0;
};

MonkeyResult runMonkey(const MonkeyOptions& options);

}  // namespace convoy::scenario
