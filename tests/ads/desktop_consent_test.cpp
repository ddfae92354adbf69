// Consent as a player of the desktop game meets it: asked at the first launch,
// the answer kept, later launches not asked; --consent overrides.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/settings.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::app {
namespace {

class DesktopConsent : public ::testing::Test {
protected:
    /// One launch up to the menu (or 20 s); answers the form, if one is shown, with `accept`.
    /// Returns whether the form was shown.
    bool launch(std::optional<bool> accept, ConsentAsking asking = ConsentAsking::AskOnce) {
        SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.dataDir = dir.path();
        options.echoLog = false;
        options.consent = asking;
        GameSession session(options);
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
        requests = session.adRequests("banner") + session.adRequests("interstitial");
        return shown;
    }

    testing::TempDir dir;
    int requests = 0;
};

TEST_F(DesktopConsent, AFirstLaunchAsksAndALaterOneDoesNot) {
    EXPECT_TRUE(launch(true));
    EXPECT_GT(requests, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "consent.txt"));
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
    EXPECT_TRUE(launch(true, ConsentAsking::Required)) << "--consent required asks again";
    EXPECT_FALSE(launch(std::nullopt, ConsentAsking::NotRequired));
    EXPECT_GT(requests, 0);
}

TEST_F(DesktopConsent, AnOldConsentJsonIsTakenOverUnderItsNewName) {
    EXPECT_TRUE(launch(true));
    std::filesystem::rename(dir.path() / "consent.txt", dir.path() / "consent.json");
    EXPECT_FALSE(launch(std::nullopt));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "consent.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "consent.json"));
}

}  // namespace
}  // namespace convoy::app
