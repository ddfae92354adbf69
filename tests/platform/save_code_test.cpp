// Save codes: what a player carries between devices comes back exactly, and a
// code that is not one, is damaged or is foreign is refused without a change.

#include "platform/save_code.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/preference_store.hpp"

namespace convoy::platform {
namespace {

SaveValues aPlayedGame() {
    return {{"LevelsUnlockeds1", 3},
            {"score", 1150},
            {"carselection", 2},
            {"TRUCK_CONTROL", 2},
            {"ARMYTRUCKISUNLOCKED_", 1},
            {"settings.volume.music", 40},
            {"settings.language", 26226},
            {"big", INT32_MAX},
            {"small", INT32_MIN},
            {"negative", -1},
            {"zero", 0}};
}

TEST(SaveCode, EveryValueComesBackButTheConsentAnswer) {
    SaveValues values = aPlayedGame();
    values["settings.consent.refused"] = 1;
    const std::string code = encodeSaveCode(values);
    ASSERT_TRUE(code.starts_with("CONVOY1-")) << code;
    for (const char c : code.substr(8))
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << code;
    const DecodedSave back = decodeSaveCode(code);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.values, aPlayedGame());
    // A chat message or a mail may break it into lines and indent it.
    std::string broken = "  ";
    for (std::size_t i = 0; i < code.size(); ++i)
        broken += (i % 20 == 19) ? std::string(1, code[i]) + "\n\t" : std::string(1, code[i]);
    EXPECT_EQ(decodeSaveCode(broken).values, aPlayedGame());
}

struct Refusal {
    const char* name;
    std::string code;
    std::string message;
};

std::string flipped(std::string code, std::size_t at) {
    code[at] = code[at] == 'A' ? 'B' : 'A';
    return code;
}

TEST(SaveCode, ABadOrForeignCodeIsRefusedWithWhatIsWrong) {
    const std::string good = encodeSaveCode(aPlayedGame());
    const Refusal refusals[] = {
        {"empty", "", "THIS IS NOT A CONVOY SAVE CODE"},
        {"another text", "hello, here is my save", "THIS IS NOT A CONVOY SAVE CODE"},
        {"a newer game's", "CONVOY2-" + good.substr(8), "THIS CODE IS FROM ANOTHER VERSION OF THE GAME"},
        {"a stray character", good.substr(0, 12) + "*" + good.substr(12),
         "THIS CODE HAS A CHARACTER NO SAVE CODE HAS"},
        {"cut short", good.substr(0, good.size() - 5), "THIS CODE IS DAMAGED OR INCOMPLETE"},
        {"a changed character", flipped(good, 20), "THIS CODE IS DAMAGED OR INCOMPLETE"},
        {"the prefix alone", "CONVOY1-", "THIS CODE IS DAMAGED OR INCOMPLETE"},
        {"no progress in it", encodeSaveCode({{"score", 5000}}), "THIS CODE HOLDS NO CONVOY PROGRESS"},
        {"lower-case prefix", "convoy1-" + good.substr(8), "THIS IS NOT A CONVOY SAVE CODE"},
    };
    for (const Refusal& r : refusals) {
        const DecodedSave d = decodeSaveCode(r.code);
        EXPECT_EQ(d.error, r.message) << r.name;
        EXPECT_TRUE(d.values.empty()) << r.name;
    }
}

TEST(SaveCode, ImportReplacesTheProgressAndKeepsTheConsentAnswer) {
    MemoryPreferenceStore store;
    store.setInt("LevelsUnlockeds1", 7);
    store.setInt("score", 99999);
    store.setInt("OTHERTRUCKISUNLOCKED_", 1);  // not in the code: gone after the import
    store.setInt("settings.consent.refused", 1);
    ASSERT_EQ(importSaveCode(store, encodeSaveCode(aPlayedGame())), "");
    SaveValues expected = aPlayedGame();
    expected["settings.consent.refused"] = 1;
    EXPECT_EQ(store.entries(), expected);
}

TEST(SaveCode, ARefusedImportChangesNothing) {
    MemoryPreferenceStore store;
    for (const auto& [k, v] : aPlayedGame()) store.setInt(k, v);
    const std::string good = encodeSaveCode({{"LevelsUnlockeds1", 0}});
    for (const std::string& bad :
         {std::string("CONVOY1-AAAA"), good.substr(0, good.size() - 1), std::string("x")}) {
        EXPECT_NE(importSaveCode(store, bad), "") << bad;
        EXPECT_EQ(store.entries(), aPlayedGame()) << bad;
    }
}

}  // namespace
}  // namespace convoy::platform
