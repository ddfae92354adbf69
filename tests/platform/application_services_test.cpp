#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "platform/desktop_application_services.hpp"
#include "support/temp_dir.hpp"

namespace convoy::platform {
namespace {

namespace fs = std::filesystem;
using convoy::testing::TempDir;
using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

void writeScript(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
}

std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no file " + file.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// True when this process has no child at all, running or zombie.
bool noChildren() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Orphans of our children are handed to us instead of to init, so a test can
// see every process an open started, and wait for it.
class AdoptOrphans {
public:
    AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

class LinkTest : public ::testing::Test {
protected:
    LinkTest() {
        log.setEchoToStderr(false);
        // Writes what it was started with, one line each, then exits.
        const std::string out = "'" + (dir / "run").string() + "'.$$";
        writeScript(
            recorder,
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " + out +
                ".argv\n"
                "{ readlink /proc/$$/fd/0; [ -e /proc/$$/fd/57 ] && echo leaked || echo closed; } > " +
                out + ".env\n");
    }

    // A failing test must not leave its openers to the next one.
    ~LinkTest() override {
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
    }

    /// Waits for the one opener an accepted open started and returns its pid.
    pid_t reapOpener() {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        EXPECT_GT(pid, 0) << "no opener was started";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return pid;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : capture.lines()) {
            if (line.level == LogLevel::Error) out.push_back(line.text);
        }
        return out;
    }

    TempDir dir;
    fs::path recorder = dir / "record-argv";
    Log log;
    LogCapture capture{log};
    AdoptOrphans adopt;
};

struct RefusedCase {
    const char* label;
    std::string address;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusedLinks : public LinkTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLinks, AreNotHandedToTheOpener) {
    DesktopApplicationServices services(log, recorder.string());
    EXPECT_FALSE(services.openLink(GetParam().address));
    // With orphans adopted, anything started at any depth would be our child now.
    EXPECT_TRUE(noChildren()) << "a process was started";
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("refused to open the link"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << "the address must not break the log line";
    EXPECT_FALSE(services.unopenedLink()) << "a refused address is not offered to the player either";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusedLinks,
    ::testing::Values(RefusedCase{"Empty", "", "empty"},
                      RefusedCase{"File", "file:///etc/passwd", "only http and https"},
                      RefusedCase{"Javascript", "javascript:alert(1)", "only http and https"},
                      RefusedCase{"Mailto", "mailto:player@example.com", "only http and https"},
                      RefusedCase{"Ftp", "ftp://example.com/", "only http and https"},
                      RefusedCase{"SchemeLookalike", "httpx://example.com/", "only http and https"},
                      RefusedCase{"OneSlash", "http:/example.com", "only http and https"},
                      RefusedCase{"Relative", "store/page", "only http and https"},
                      RefusedCase{"NoScheme", "example.com", "only http and https"},
                      RefusedCase{"OptionLike", "--help", "only http and https"},
                      RefusedCase{"SchemeOnly", "http://", "no host"},
                      RefusedCase{"SecureSchemeOnly", "https://", "no host"},
                      RefusedCase{"EmptyHostWithPath", "https:///path", "no host"},
                      RefusedCase{"EmptyHostAfterUser", "https://user@/path", "no host"},
                      RefusedCase{"EmptyHostBeforePort", "https://:443/", "no host"},
                      RefusedCase{"PortNotANumber", "https://example.com:web/", "port"},
                      RefusedCase{"UnclosedBracket", "http://[::1/", "unclosed"},
                      RefusedCase{"Newline", "https://example.com/a\nb", "control character"},
                      RefusedCase{"CarriageReturn", "https://example.com/\r", "control character"},
                      RefusedCase{"Tab", "https://example.com/\tb", "control character"},
                      RefusedCase{"EmbeddedNul", std::string("https://example.com/\0x", 22),
                                  "control character"},
                      RefusedCase{"Delete", "https://example.com/\x7f", "control character"},
                      RefusedCase{"Space", "https://example.com/a b", "whitespace"},
                      RefusedCase{"LeadingSpace", " https://example.com/", "whitespace"},
                      RefusedCase{"NonBreakingSpace", "https://example.com/\xc2\xa0", "ASCII"}),
    [](const auto& info) { return std::string(info.param.label); });

struct AcceptedCase {
    const char* label;
    std::string address;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.label;
}

class AcceptedLinks : public LinkTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedLinks, ReachTheOpenerAsExactlyOneArgument) {
    DesktopApplicationServices services(log, recorder.string());
    ASSERT_TRUE(services.openLink(GetParam().address)) << ::testing::PrintToString(errors());
    const pid_t opener = reapOpener();
    EXPECT_TRUE(noChildren()) << "one open starts one opener";

    const auto argv = readLines(dir / ("run." + std::to_string(opener) + ".argv"));
    EXPECT_EQ(argv, (std::vector<std::string>{"1", GetParam().address}));
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AcceptedLinks,
    ::testing::Values(AcceptedCase{"ShellMetacharacters", "https://example.com/a;b&c|d$(e)'f\"g"},
                      AcceptedCase{"MoreShell", "http://example.com/`id`*?[a]~<x>{y,z}\\!#frag"},
                      AcceptedCase{"UpperCaseScheme", "HTTPS://Example.COM/Path?q=1"},
                      AcceptedCase{"MixedCaseScheme", "hTtP://example.com"},
                      AcceptedCase{"UserAndPort", "https://user:secret@example.com:8443/x"},
                      AcceptedCase{"BracketHost", "http://[::1]:8080/"},
                      AcceptedCase{"EmptyPort", "http://example.com:/"},
                      AcceptedCase{"QueryRightAfterHost", "https://example.com?id=com.example.game"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LinkTest, TheOpenerGetsNoTerminalInputAndNoneOfOurDescriptors) {
    // Our input is a pipe (as a terminal would be, it is not /dev/null), and we
    // hold a descriptor open without close-on-exec.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(input[0], STDIN_FILENO), STDIN_FILENO);
    const int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::dup2(held, 57), 57);

    DesktopApplicationServices services(log, recorder.string());
    const bool opened = services.openLink("https://example.com/");

    ::dup2(savedStdin, STDIN_FILENO);
    for (const int fd : {savedStdin, held, 57, input[0], input[1]}) ::close(fd);
    ASSERT_TRUE(opened);
    const pid_t opener = reapOpener();
    EXPECT_EQ(readLines(dir / ("run." + std::to_string(opener) + ".env")),
              (std::vector<std::string>{"/dev/null", "closed"}));
}

struct BrokenOpenerCase {
    const char* label;
    const char* opener;  ///< "@" stands for the test's folder
    const char* reason;
};

void PrintTo(const BrokenOpenerCase& c, std::ostream* os) {
    *os << c.label;
}

class BrokenOpener : public LinkTest, public ::testing::WithParamInterface<BrokenOpenerCase> {};

TEST_P(BrokenOpener, FailsWithAnErrorLineAndLeavesNoProcess) {
    std::ofstream(dir / "not-executable") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
    std::string opener = GetParam().opener;
    if (opener.starts_with("@")) opener = (dir / opener.substr(2)).string();

    DesktopApplicationServices services(log, opener);
    EXPECT_FALSE(services.openLink("https://example.com/"));
    EXPECT_TRUE(noChildren());
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    for (const std::string& part :
         {opener, std::string("https://example.com/"), std::string(GetParam().reason)}) {
        EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0] << " lacks " << part;
    }
    // The window shows the address for the player to open by hand, until dismissed.
    EXPECT_EQ(services.unopenedLink(), std::optional<std::string>("https://example.com/"));
    services.dismissUnopenedLink();
    EXPECT_FALSE(services.unopenedLink());
}

INSTANTIATE_TEST_SUITE_P(
    Openers, BrokenOpener,
    ::testing::Values(BrokenOpenerCase{"Missing", "/nonexistent/convoy-opener", "No such file"},
                      BrokenOpenerCase{"NotInPath", "convoy-opener-that-is-nowhere", "No such file"},
                      BrokenOpenerCase{"NotExecutable", "@/not-executable", "Permission denied"}),
    [](const auto& info) { return std::string(info.param.label); });

// Without orphans adopted, as in the game: the opener may run as long as it
// likes, but it is not our child, so nothing is ever left for us to reap.
TEST(LinkOpenerLifetime, ARunningOpenerIsNotOurChild) {
    TempDir dir;
    const fs::path gate = dir / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    writeScript(dir / "wait-at-gate", "read line < '" + gate.string() + "'\n");
    Log log;
    log.setEchoToStderr(false);
    DesktopApplicationServices services(log, (dir / "wait-at-gate").string());

    ASSERT_TRUE(services.openLink("https://example.com/"));
    // The opener now blocks until the gate opens; it is still running.
    EXPECT_TRUE(noChildren());
    std::ofstream(gate) << "go\n";  // lets it finish (opening blocks until it reads)
}

// --- Memory -------------------------------------------------------------

struct MemInfoCase {
    const char* label;
    std::string text;
    std::optional<int> mb;
};

void PrintTo(const MemInfoCase& c, std::ostream* os) {
    *os << c.label;
}

class MemInfo : public ::testing::TestWithParam<MemInfoCase> {};

TEST_P(MemInfo, MemTotalIsReadInMegabytes) {
    EXPECT_EQ(DesktopApplicationServices::memTotalMB(GetParam().text), GetParam().mb);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MemInfo,
    ::testing::Values(MemInfoCase{"Usual", "MemTotal:       16314544 kB\nMemFree:         1234567 kB\n",
                                  15932},
                      MemInfoCase{"NotFirst", "MemFree:  100 kB\nMemTotal: 2097152 kB\n", 2048},
                      MemInfoCase{"NoTrailingNewline", "MemTotal: 1048576 kB", 1024},
                      MemInfoCase{"RoundsDown", "MemTotal: 2047 kB\n", 1},
                      MemInfoCase{"OnlyAsALineStart", "XMemTotal: 4096 kB\nMemTotal: 8192 kB\n", 8},
                      MemInfoCase{"Missing", "MemFree: 100 kB\n", std::nullopt},
                      MemInfoCase{"Empty", "", std::nullopt},
                      MemInfoCase{"NoNumber", "MemTotal: lots kB\n", std::nullopt},
                      MemInfoCase{"OtherUnit", "MemTotal: 16 GB\n", std::nullopt},
                      MemInfoCase{"Zero", "MemTotal: 0 kB\n", std::nullopt},
                      MemInfoCase{"BeyondInt", "MemTotal: 99999999999999999 kB\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SystemMemory, MatchesWhatTheKernelReportsElsewhere) {
    Log log;
    const DesktopApplicationServices services(log);
    // sysconf reads the same kernel figure through another door.
    const long long fromSysconf =
        static_cast<long long>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
    EXPECT_GT(services.systemMemoryMB(), 0);
    EXPECT_NEAR(services.systemMemoryMB(), fromSysconf, 1);
}

}  // namespace
}  // namespace convoy::platform
