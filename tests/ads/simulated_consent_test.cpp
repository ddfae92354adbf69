// The simulated consent SDK's memory across runs: the stored status in its
// small file, written whole, and a bad file moved aside with a message that
// says what and where, never overwritten.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/sim/consent_file.hpp"
#include "platform/sim/simulated_consent.hpp"

namespace convoy::testing {
namespace {

namespace fs = std::filesystem;
using platform::ConsentStatus;
using sim::SimulatedConsent;

// Each test gets an empty directory of its own, with the consent file's path inside it. A run of
// the game is played by one SimulatedConsent object built on that path, so building another on the
// same path afterwards stands for a restart, and the file is what carries over. Tests of bad
// content write the file before building the object, then look at what was moved aside.
class ConsentStore : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side apart. GoogleTest puts a slash
        // into the names of parameterised tests (Ads/BadConsentFile), so this can be several
        // nested folders, which is why create_directories is used below.
        dir = fs::temp_directory_path() / (std::string("convoy-consent-") + info->test_suite_name() + "-" +
                                           info->name() + "-" + std::to_string(::getpid()));
        // Clears what a process that ended early under the same id may have left; a missing
        // directory is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "consent";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Gives an empty string for an empty file: the insertion then puts nothing in the stream, and
    // str() still works. The Empty case below relies on that.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk, with no
    // newline added, before a test builds its SimulatedConsent.
    void write(const std::string& text) const { std::ofstream(path) << text; }
    // The bad files kept aside, by content.
    std::multiset<std::string> keptAside() const {
        // Directory order is unspecified, so copies are compared as a multiset. It also counts
        // equal contents separately, and an empty file still counts as one entry.
        std::multiset<std::string> kept;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().starts_with(path.filename().string() + ".damaged-"))
                kept.insert(read(entry.path()));
        }
        return kept;
    }
    /// Runs one consent update to its end.
    static void update(SimulatedConsent& c) {
        // The tests read the status straight after this helper, so one simulated second has to be
        // enough for the update to finish.
        c.updateConsentInfo({}, {});
        c.advance(1.0);
    }

    fs::path dir;
    fs::path path;
};

TEST_F(ConsentStore, AnAcceptedConsentIsThereInTheNextRun) {
    {
        SimulatedConsent first(path);
        EXPECT_EQ(first.consentStatus(), ConsentStatus::Unknown);
        // Has to come before the update: left at its default, the requirement makes the update end
        // in NotRequired, as the next test shows, and there would be no form to accept.
        first.setRequirement(SimulatedConsent::Requirement::Required);
        update(first);
        EXPECT_FALSE(first.canRequestAds());
        first.showConsentFormIfRequired({});
        // The form takes up to half a simulated second to appear and is answered within the next
        // one. No answer was set, so this also pins acceptance as the default.
        first.advance(0.5);
        ASSERT_TRUE(first.formOnScreen());
        first.advance(1.0);
        EXPECT_TRUE(first.canRequestAds());
    }
    SimulatedConsent second(path);
    EXPECT_EQ(second.consentStatus(), ConsentStatus::Obtained);
    // No update is made on this object, so the permission can come from nothing but the stored
    // file.
    EXPECT_TRUE(second.canRequestAds()) << "before any update of this run";
    EXPECT_FALSE(second.storeProblem().has_value());
    EXPECT_FALSE(fs::exists(path.string() + ".tmp")) << "the temporary file is renamed, not left behind";
}

TEST_F(ConsentStore, ANotRequiredAnswerIsRememberedAndAResetForgetsEverything) {
    {
        SimulatedConsent first(path);
        update(first);
        EXPECT_EQ(first.consentStatus(), ConsentStatus::NotRequired);
    }
    {
        SimulatedConsent second(path);
        EXPECT_TRUE(second.canRequestAds());
        second.resetConsent();
        // Checked while the object is still alive: the reset itself has to remove the file, not
        // the destructor.
        EXPECT_FALSE(fs::exists(path));
    }
    SimulatedConsent third(path);
    EXPECT_EQ(third.consentStatus(), ConsentStatus::Unknown);
}

TEST_F(ConsentStore, ARefusalIsNotAPermissionInTheNextRun) {
    {
        SimulatedConsent first(path);
        first.setRequirement(SimulatedConsent::Requirement::Required);
        // Replaces the default acceptance before the form comes up.
        first.setAnswer(SimulatedConsent::Answer::Refuse);
        update(first);
        first.showConsentFormIfRequired({});
        first.advance(0.5);
        first.advance(1.0);
        EXPECT_FALSE(first.canRequestAds());
    }
    SimulatedConsent second(path);
    EXPECT_FALSE(second.canRequestAds());
}

// The text is the whole file, while the problem is a fragment searched for in the message. The
// name ends up in the test's name, so it must be unique and made of letters and digits.
struct BadFileCase {
    std::string name;
    std::string text;
    std::string problem;  // what the message must say
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it, a failure would print the parameter as raw bytes.
std::ostream& operator<<(std::ostream& os, const BadFileCase& c) {
    return os << c.name;
}

class BadConsentFile : public ConsentStore, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadConsentFile, IsMovedAsideWithAMessageAndTheRunStartsWithNothingStored) {
    const BadFileCase& c = GetParam();
    write(c.text);
    SimulatedConsent consent(path);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Unknown);
    ASSERT_TRUE(consent.storeProblem().has_value());
    const std::string& message = *consent.storeProblem();
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    EXPECT_NE(message.find("moved aside"), std::string::npos) << message;
    EXPECT_EQ(keptAside(), std::multiset<std::string>{c.text}) << "the bad file is kept as it was";
    EXPECT_FALSE(fs::exists(path));

    // What this run stores goes to a fresh file; the bad one stays aside.
    consent.storeConsent();
    // The first object still exists here, so storeConsent must have written the file by the time
    // it returned.
    EXPECT_EQ(SimulatedConsent(path).consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(keptAside(), std::multiset<std::string>{c.text});
}

INSTANTIATE_TEST_SUITE_P(
    Ads, BadConsentFile,
    ::testing::Values(BadFileCase{"Empty", "", "empty"},
                      BadFileCase{"WrongHeader", "something else\nstatus Obtained\n", "line 1: expected"},
                      BadFileCase{"UnknownStatus", "convoy-consent 1\nstatus Maybe\n",
                                  "line 2: unknown consent status 'Maybe'"},
                      BadFileCase{"UnknownEntry", "convoy-consent 1\ncolour blue\n",
                                  "line 2: unknown entry 'colour'"},
                      BadFileCase{"TwoStatuses", "convoy-consent 1\nstatus Obtained\nstatus Required\n",
                                  "line 3: a second status"},
                      BadFileCase{"NoStatus", "convoy-consent 1\n# nothing\n", "no status entry"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST_F(ConsentStore, ASecondBadFileNeverReplacesTheCopyKeptFromTheFirst) {
    const std::multiset<std::string> bad = {"first bad file\n", "second bad file\n", "third bad file\n"};
    // Three bad files in quick succession must get three different names. A repeated name would
    // lose a copy and make the multisets differ.
    for (const auto& text : bad) {
        write(text);
        SimulatedConsent consent(path);
        EXPECT_TRUE(consent.storeProblem().has_value());
    }
    EXPECT_EQ(keptAside(), bad);
}

TEST_F(ConsentStore, CommentsAndBlankLinesAreAllowed) {
    // The header comes third here, after a comment and a blank line, so it is the first meaningful
    // line that counts. Spaces around and between the words are ignored too.
    write("# written by hand\n\nconvoy-consent 1\n  status   NotRequired  \n");
    SimulatedConsent consent(path);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::NotRequired);
    EXPECT_FALSE(consent.storeProblem().has_value());
}

}  // namespace
}  // namespace convoy::testing
