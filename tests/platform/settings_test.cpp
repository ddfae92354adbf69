// The player's options over the preference store: their own keys, their
// defaults, bindings with conflicts and remapping, and the language.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::platform {
namespace {

constexpr int kKeyS = 22, kKeyUp = 82, kKeyI = 12;
constexpr int kPadA = 0, kPadB = 1, kPadY = 3;

class SettingsTest : public ::testing::Test {
protected:
    // Declared before settings, which is built on it and reads it later; members are constructed
    // in this order and destroyed in reverse. GoogleTest makes a new fixture for each test, so
    // every test starts with an empty store.
    MemoryPreferenceStore store;
    Settings settings{store};
};

TEST_F(SettingsTest, EveryChangeIsStoredUnderTheSettingsOwnKeysOnly) {
    settings.setMasterVolume(30);
    // This and the next call go past both ends of the range: 150 must read back as 100 and -5 as
    // 0.
    settings.setMusicVolume(150);
    settings.setEffectsVolume(-5);
    settings.setLanguage("fr");
    settings.setColourBlindCues(true);
    settings.setConsentRefused(true);
    settings.setBinding(InputAction::Brake, BindingSlot::Pad, kPadY);
    settings.resetBindings();
    for (const auto& [key, value] : store.entries()) {
        EXPECT_TRUE(key.starts_with(Settings::kPrefix)) << key << " is not a settings key";
    }
    EXPECT_EQ(settings.musicVolume(), 100);
    EXPECT_EQ(settings.effectsVolume(), 0);

    // A second run reads what the first stored.
    Settings again(store);
    // The second object shares nothing with the first but the store, so these values can only have
    // come from there.
    EXPECT_EQ(again.masterVolume(), 30);
    EXPECT_EQ(again.language(), "fr");
    EXPECT_TRUE(again.colourBlindCues());
    EXPECT_TRUE(again.consentRefused());
}

TEST_F(SettingsTest, DefaultsAndOutOfRangeStoredValues) {
    EXPECT_EQ(settings.masterVolume(), Settings::kDefaultVolume);
    EXPECT_EQ(settings.language(), "en");
    EXPECT_FALSE(settings.colourBlindCues());
    // Writing straight to the store bypasses the setters, so the getters themselves must bring a
    // bad value into range: 900 reads as 100, and a language that can't be unpacked falls back to
    // "en".
    store.setInt("settings.volume.music", 900);    // a store edited by hand
    store.setInt("settings.language", -7);         // not a packed code
    store.setInt("settings.bind.brake.key", -40);  // unbound, however written
    EXPECT_EQ(settings.musicVolume(), 100);
    EXPECT_EQ(settings.language(), "en");
    EXPECT_EQ(settings.binding(InputAction::Brake, BindingSlot::Key), kUnbound);
}

TEST_F(SettingsTest, ALanguageGivenForOneRunIsNeverStored) {
    settings.overrideLanguage("fr");
    EXPECT_EQ(settings.language(), "fr");
    EXPECT_FALSE(store.hasKey("settings.language"));
    settings.setLanguage("de");  // chosen on the screen: the player's own, and it wins
    EXPECT_EQ(settings.language(), "de");
    EXPECT_EQ(unpackLanguage(packLanguage("fr")), "fr");
    // The first letter goes in the high byte: 102 * 256 + 114 = 26226 for "fr".
    EXPECT_EQ(packLanguage("fr"), 'f' * 256 + 'r');
}

TEST_F(SettingsTest, AKeyInTwoActionsIsAConflictAndResetEndsIt) {
    EXPECT_TRUE(settings.conflicts().empty()) << "the defaults have none";
    EXPECT_EQ(settings.actionsForKey(kKeyUp), std::vector<InputAction>{InputAction::Accelerate});

    // S is already one of Brake's default keys, so giving it to Accelerate makes exactly one
    // clash.
    settings.setBinding(InputAction::Accelerate, BindingSlot::Key, kKeyS);
    const auto conflicts = settings.conflicts();
    // ASSERT rather than EXPECT, because indexing an empty list below would be undefined
    // behaviour.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].first, InputAction::Accelerate);
    EXPECT_EQ(conflicts[0].second, InputAction::Brake);
    EXPECT_EQ(conflicts[0].input, kKeyS);
    EXPECT_EQ(settings.actionsForKey(kKeyS),
              (std::vector<InputAction>{InputAction::Accelerate, InputAction::Brake}));

    // One action with the same key in both its key slots is no conflict; a key
    // and a button that share a number are different inputs.
    settings.resetBindings();
    settings.setBinding(InputAction::Confirm, BindingSlot::AltKey, 40);
    settings.setBinding(InputAction::Accelerate, BindingSlot::Pad, kPadB);  // Back's button
    // The one conflict is the pad button shared with Back; Confirm's doubled key adds nothing to
    // the count.
    EXPECT_EQ(settings.conflicts().size(), 1u);
    settings.setBinding(InputAction::Accelerate, BindingSlot::Pad, 41);  // Escape's number, as a button
    EXPECT_TRUE(settings.conflicts().empty());

    settings.resetBindings();
    EXPECT_TRUE(settings.conflicts().empty());
    EXPECT_EQ(settings.binding(InputAction::Accelerate, BindingSlot::Key), kKeyUp);
}

TEST_F(SettingsTest, ACaptureTakesTheNextInputOfItsKindOnce) {
    const auto before = settings.version();
    EXPECT_FALSE(settings.offerKey(kKeyI)) << "nothing waits for a key";
    settings.startCapture(InputAction::Brake, BindingSlot::AltKey);
    // Starting a capture already raises the version, before any binding has changed.
    EXPECT_GT(settings.version(), before);
    // An input of the wrong kind is refused but leaves the capture open, so the key offered next
    // is still taken.
    EXPECT_FALSE(settings.offerPadButton(kPadY)) << "a key slot waits for a key";
    EXPECT_TRUE(settings.offerKey(kKeyI));
    EXPECT_EQ(settings.binding(InputAction::Brake, BindingSlot::AltKey), kKeyI);
    EXPECT_FALSE(settings.capturing());
    // The accepted key closed the capture, so a further key is refused and the slot keeps I.
    EXPECT_FALSE(settings.offerKey(kKeyUp));
    EXPECT_EQ(settings.binding(InputAction::Brake, BindingSlot::AltKey), kKeyI);

    settings.startCapture(InputAction::Confirm, BindingSlot::Pad);
    EXPECT_FALSE(settings.offerKey(kKeyI));
    EXPECT_TRUE(settings.offerPadButton(kPadY));
    EXPECT_EQ(settings.binding(InputAction::Confirm, BindingSlot::Pad), kPadY);

    settings.startCapture(InputAction::Back, BindingSlot::Key);
    // Cancelling leaves the slot as it was, so Back still has its default key, 41.
    settings.cancelCapture();
    EXPECT_FALSE(settings.offerKey(kKeyI));
    EXPECT_EQ(settings.binding(InputAction::Back, BindingSlot::Key), 41);
}

TEST(InputNames, AreShortAndNeverEmpty) {
    EXPECT_EQ(keyName(4), "A");
    EXPECT_EQ(keyName(39), "0");
    EXPECT_EQ(keyName(kKeyUp), "UP");
    EXPECT_EQ(keyName(kUnbound), "-");
    // A number without a name of its own still gives readable text, built from the number.
    EXPECT_EQ(keyName(300), "KEY 300");
    EXPECT_EQ(padButtonName(kPadA), "A");
    EXPECT_EQ(padButtonName(6), "START");
    EXPECT_EQ(padButtonName(30), "BTN 30");
    for (const auto& a : inputActions()) {
        // Each action's id must lead back to that same action, so two actions can't share an id.
        EXPECT_EQ(inputActionFromId(a.id), a.action);
        EXPECT_FALSE(a.label.empty());
    }
    EXPECT_EQ(bindingSlotFromId("pad"), BindingSlot::Pad);
    // An unknown id gives an empty optional, not some default slot, so callers must check before
    // using it.
    EXPECT_EQ(bindingSlotFromId("keys"), std::nullopt);
}

}  // namespace
}  // namespace convoy::platform
