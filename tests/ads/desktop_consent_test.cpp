// Consent as a player of the desktop game meets it: asked at the first launch,
// the answer kept, later launches not asked; --consent overrides.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "game/flow/settings_menu.hpp"
#include "platform/settings.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/session_probes.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::app {
namespace {

class DesktopConsent : public ::testing::Test {
protected:
    /// One launch up to the menu (or 20 s); answers the form, if one is shown, with `accept`.
    /// Returns whether the form was shown.
    bool launch(std::optional<bool> accept, session::ConsentAsking asking = session::ConsentAsking::AskOnce) {
        session::SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.dataDir = dir.path();
        options.echoLog = false;
        options.consent = asking;
        session::GameSession session(options);
        session.consent().setPlayerAnswers(true);
        EXPECT_TRUE(session.loadScene(0));
        bool shown = false;
        for (int frame = 0; frame < 60 * 20 && session.world().scenes().activeIndex() != 1; ++frame) {
            if (session.consentFormShowing() && !shown) {
                shown = true;
                if (accept) {
                    EXPECT_TRUE(session.answerConsentForm(*accept));
                }
            }
            session.frame(1.0 / 60.0);
        }
        requests = scenario::adRequests(session, "banner") + scenario::adRequests(session, "interstitial");
        return shown;
    }

    testing::TempDir dir;
    int requests = 0;
};

TEST_F(DesktopConsent, AFirstLaunchAsksAndALaterOneDoesNot) {
    EXPECT_TRUE(launch(true));
    EXPECT_GT(requests, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "consent.txt"));
    // With no answer supplied, only the consent kept on disk can let this launch request ads.
    EXPECT_FALSE(launch(std::nullopt));
    EXPECT_GT(requests, 0) << "the consent kept lets ads be requested";
}

TEST_F(DesktopConsent, ARefusalIsKeptTooAndAdsStayOff) {
    EXPECT_TRUE(launch(false));
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(launch(std::nullopt)) << "a player who refused is not asked at every launch";
    EXPECT_EQ(requests, 0);
}

TEST_F(DesktopConsent, TheCommandLineOverridesWhatIsKept) {
    EXPECT_TRUE(launch(true));
    EXPECT_TRUE(launch(true, session::ConsentAsking::Required)) << "--consent required asks again";
    EXPECT_FALSE(launch(std::nullopt, session::ConsentAsking::NotRequired));
    EXPECT_GT(requests, 0);
}

TEST_F(DesktopConsent, AnOldConsentJsonIsTakenOverUnderItsNewName) {
    EXPECT_TRUE(launch(true));
    // Only the name changes; the content is still what the first launch wrote.
    std::filesystem::rename(dir.path() / "consent.txt", dir.path() / "consent.json");
    EXPECT_FALSE(launch(std::nullopt));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "consent.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "consent.json"));
}

// "Ad privacy choices" changes the answer within the run: a consent given there
// starts the ads at once, one withdrawn there stops every request.
TEST_F(DesktopConsent, ThePrivacyChoicesChangeTheAnswerWithinTheRun) {
    session::SessionOptions options;
    options.assetsDir = CONVOY_SOURCE_DIR "/assets";
    options.dataDir = dir.path();
    options.echoLog = false;
    options.consent = session::ConsentAsking::AskOnce;
    session::GameSession session(options);
    session.consent().setPlayerAnswers(true);
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) session.frame(1.0 / 60.0);
    };
    auto requests = [&] {
        return scenario::adRequests(session, "banner") + scenario::adRequests(session, "interstitial") +
               scenario::adRequests(session, "rewarded");
    };
    auto privacyChoices = [&](bool accept) {
        game::SettingsMenu* menu = nullptr;
        session.world().forEachObject([&](engine::Object& o) {
            if (auto* m = o.getComponent<game::SettingsMenu>()) menu = m;
        });
        ASSERT_NE(menu, nullptr);
        menu->SETTINGS("PRIVACYCHOICES");
        run(0.5);
        ASSERT_TRUE(session.consentFormShowing());
        EXPECT_TRUE(session.answerConsentForm(accept));
        run(0.1);
    };
    ASSERT_TRUE(session.loadScene(0));
    run(0.5);
    ASSERT_TRUE(session.answerConsentForm(false));
    run(2);
    ASSERT_EQ(session.world().scenes().activeIndex(), 1);
    EXPECT_EQ(requests(), 0);

    privacyChoices(true);
    run(4);
    const int given = requests();
    EXPECT_GT(given, 2) << "the start-up loads follow the consent given";
    EXPECT_FALSE(session.settings().consentRefused());

    privacyChoices(false);
    EXPECT_TRUE(session.settings().consentRefused());
    run(1);
    session.loadScene(2);  // a scene that asks for banners
    run(4);
    EXPECT_EQ(requests(), given) << "nothing is requested once consent is withdrawn";
}

}  // namespace
}  // namespace convoy::app
