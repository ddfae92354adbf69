#include "platform/link_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.hpp"

namespace convoy::testing {
namespace {

namespace fs = std::filesystem;

class LinkSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so two tests of this fixture do not share a
        // directory.
        dir_ =
            fs::temp_directory_path() /
            ("convoy-links-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed before TearDown leaves its directory behind, so it is cleared here
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.setEchoToStderr(false);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& text) {
        const fs::path path = dir_ / "settings.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. Binary mode keeps newlines as given on every
        // platform.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
    engine::Log log_;
    // Must stay below log_: members are built in declaration order and destroyed in reverse, so
    // the log exists for as long as the capture does.
    engine::LogCapture capture_{log_};
};

TEST_F(LinkSettingsFile, TheShippedSettingsHoldThreeWebAddresses) {
    const auto links = platform::loadLinkSettings(fs::path(CONVOY_SOURCE_DIR) / "assets/settings.json", log_);
    // The message guards against an empty capture, because back() on an empty list is undefined.
    ASSERT_TRUE(links.has_value()) << (capture_.lines().empty() ? "" : capture_.lines().back().text);
    for (const std::string* address : {&links->rate, &links->moreGames, &links->privacy}) {
        // A search that may only match at position 0 is a prefix test: it gives 0 on a match and
        // npos otherwise, without scanning the rest.
        EXPECT_EQ(address->rfind("https://", 0), 0u) << *address;
    }
    EXPECT_NE(links->rate, links->moreGames);
    EXPECT_NE(links->rate, links->privacy);
    EXPECT_EQ(capture_.errorCount(), 0u);
}

TEST_F(LinkSettingsFile, ReadsEachAddressIntoItsOwnSetting) {
    // The keys stand in another order than the fields of LinkSettings, so filling them by position
    // would fail. The text also shows that a key beside "links" is tolerated and that plain http
    // is accepted.
    const auto links = platform::loadLinkSettings(
        write(R"({"volume": 3, "links": {"privacy": "https://p.test/", "rate": "http://r.test/", )"
              R"("moreGames": "https://m.test/x"}})"),
        log_);
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(links->rate, "http://r.test/");
    EXPECT_EQ(links->moreGames, "https://m.test/x");
    EXPECT_EQ(links->privacy, "https://p.test/");
}

TEST_F(LinkSettingsFile, BadFilesGiveOneErrorNamingTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* text;
        // A fragment the logged text must contain, not the whole message.
        const char* where;
    };
    // Each text is meant to trip one check. The misspelt key leaves "rate" missing as well, yet
    // one error is expected and it names "rating", so the unknown key has to win over the missing
    // one.
    const Case cases[] = {
        {"not JSON", R"({"links": {)", "is not valid JSON"},
        // The JSON library reports a number it cannot hold with another kind of error.
        {"a number past any range", R"({"volume": 1e999999, "links": {}})", "is not valid JSON"},
        {"a list at the top", R"([1, 2])", "top level must be an object"},
        {"no links", R"({"other": {}})", "/links: missing"},
        {"links not an object", R"({"links": "https://a.test"})", "/links: must be an object"},
        {"a missing address", R"({"links": {"rate": "https://a.test", "moreGames": "https://b.test"}})",
         "/links/privacy: missing"},
        {"a number for an address",
         R"({"links": {"rate": "https://a.test", "moreGames": "https://b.test", "privacy": 7}})",
         "/links/privacy: must be a string"},
        {"not a web address",
         R"({"links": {"rate": "ftp://a.test", "moreGames": "https://b.test", "privacy": "https://c.test"}})",
         "/links/rate: \"ftp://a.test\" is not an http:// or https:// address"},
        {"a scheme and nothing else",
         R"({"links": {"rate": "https://a.test", "moreGames": "https://", "privacy": "https://c.test"}})",
         "/links/moreGames:"},
        {"a misspelt key",
         R"({"links": {"rating": "https://a.test", "moreGames": "https://b.test", "privacy": "https://c.test"}})",
         "/links/rating: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the errors of earlier cases would add up and the count of 1 below would
        // fail from the second case on.
        capture_.clear();
        const fs::path path = write(c.text);
        EXPECT_FALSE(platform::loadLinkSettings(path, log_).has_value());
        // Fatal on purpose, since the next statement takes the last captured entry and needs one
        // to be there.
        ASSERT_EQ(capture_.errorCount(), 1u);
        const std::string& line = capture_.lines().back().text;
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.where), std::string::npos) << line;
    }
}

TEST_F(LinkSettingsFile, AMissingFileIsAnError) {
    const fs::path path = dir_ / "absent.json";
    EXPECT_FALSE(platform::loadLinkSettings(path, log_).has_value());
    ASSERT_EQ(capture_.errorCount(), 1u);
    EXPECT_NE(capture_.lines().back().text.find(path.string() + ": cannot be opened"), std::string::npos);
}

// A pipe or a folder in place of the file is never opened: a pipe would be read for ever.
TEST_F(LinkSettingsFile, APipeOrAFolderIsNamedNotRead) {
    const fs::path pipe = dir_ / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& path : {pipe, dir_}) {
        capture_.clear();
        EXPECT_FALSE(platform::loadLinkSettings(path, log_).has_value());
        ASSERT_EQ(capture_.errorCount(), 1u);
        EXPECT_NE(capture_.lines().back().text.find(path.string() + ": is not a regular file"),
                  std::string::npos)
            << capture_.lines().back().text;
    }
}

}  // namespace
}  // namespace convoy::testing
