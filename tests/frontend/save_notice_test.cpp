// A store that cannot save is the player's to know: one line on screen once a
// run, and a line in SETTINGS for as long as it lasts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_game.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "platform/preference_store.hpp"
#include "scenario/scenario_errors.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"
#include "support/shipped_session.hpp"

namespace convoy::testing {
namespace {

// A store whose place refuses writes for as long as the test says.
class RefusingStore final : public platform::PreferenceStore {
public:
    bool hasKey(std::string_view key) const override { return values_.hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override { values_.setInt(key, value); }
    std::map<std::string, std::int32_t> entries() const override { return values_.entries(); }
    void clear() override { values_.clear(); }
    bool saving() const override { return saving_; }
    bool saving_ = false;

private:
    platform::MemoryPreferenceStore values_;
};

TEST(SaveNotice, AStoreThatCannotSaveIsToldOnScreenOnceAndInSettings) {
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "a store that saves" : "a store that cannot save");
        RefusingStore* store = nullptr;
        session::SessionOptions options = testing::shippedSessionOptions();
        options.makeStore = [&](engine::Log&) {
            auto made = std::make_unique<RefusingStore>();
            made->saving_ = saving;
            store = made.get();
            return made;
        };
        session::GameSession session(options);
        app::OverlayBridge overlays(session);
        // When the line is on screen, frame by frame.
        std::vector<bool> shown;
        session.setFrameObserver([&] {
            overlays.refresh();
            shown.push_back(overlays.model().saveNotice.has_value());
            if (overlays.model().saveNotice) {
                EXPECT_EQ(*overlays.model().saveNotice, platform::kNotSavingText);
            }
        });
        const std::string settingsLine = saving ? "" : std::string(platform::kNotSavingText);
        const std::string text =
            "load 1\nframes 2\npress OPENSETTINGS\nexpect text /Canvas/SettingsPanel/ConflictText \"" +
            settingsLine + "\"\nrun 20\n";
        std::vector<scenario::ScenarioError> errors;
        const auto script = scenario::parseScenario("notice.scn", text, errors);
        ASSERT_TRUE(errors.empty());
        const auto result = scenario::ScenarioRunner(script, session).run();
        for (const auto& f : result.failures) ADD_FAILURE() << f;
        session.setFrameObserver(nullptr);
        ASSERT_GT(shown.size(), 1000u);

        const auto firstOn = std::find(shown.begin(), shown.end(), true);
        if (saving) {
            EXPECT_EQ(firstOn, shown.end()) << "a store that saves shows nothing";
            continue;
        }
        ASSERT_NE(firstOn, shown.end()) << "the line never came on screen";
        const auto firstOff = std::find(firstOn, shown.end(), false);
        ASSERT_NE(firstOff, shown.end()) << "the line never went";
        EXPECT_EQ(std::find(firstOff, shown.end(), true), shown.end()) << "the line came back: once a run";
        EXPECT_NEAR(static_cast<double>(firstOff - firstOn) / 60.0, 8.0, 0.5);

        // The place takes writes again: SETTINGS no longer says it.
        store->saving_ = true;
        session.world().tick(1.0 / 60);
        const engine::TextLabel* line = nullptr;
        session.world().forEachActiveObject([&](engine::Object& o) {
            if (o.name() == "ConflictText") line = o.getComponent<engine::TextLabel>();
        });
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getText(), "");
    }
}

}  // namespace
}  // namespace convoy::testing
