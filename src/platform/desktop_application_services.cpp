#include "platform/desktop_application_services.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/printable.hpp"

extern char** environ;

namespace convoy::platform {

namespace {

// lowerPrefix must already be in lower case, since only the letters of text are folded.
bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerPrefix[i]) return false;
    }
    return true;
}

bool allDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An unreadable /proc/meminfo yields empty text, which memTotalMB rejects, so sysconf is tried
// next. There 4194304 pages of 4096 bytes give 16384 MB. A result of 0 means the size is unknown.
int readMemoryMB(engine::Log& log) {
    std::ifstream in("/proc/meminfo");
    std::ostringstream text;
    text << in.rdbuf();
    if (const auto mb = DesktopApplicationServices::memTotalMB(text.str())) return *mb;
    const long long pages = ::sysconf(_SC_PHYS_PAGES);
    const long long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) return static_cast<int>(pages * pageSize / (1024 * 1024));
    log.error("cannot tell the machine's memory size: /proc/meminfo and sysconf both failed");
    return 0;
}

// What the opener starts with: no terminal input, none of our descriptors, no
// signal we ignore or block, and a session of its own so that closing the
// game's terminal does not take the browser with it. Prepared before the fork
// because preparing allocates.
class SpawnSetup {
public:
    SpawnSetup() {
        ok_ = ::posix_spawnattr_init(&attr_) == 0;
        if (!ok_) return;
        ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        // The destructor skips a half-built object, so the attributes that were already
        // initialised are released here.
        if (!ok_) {
            ::posix_spawnattr_destroy(&attr_);
            return;
        }
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // The chain stops at the first call that fails. Standard output and error stay inherited,
        // as closing starts at the descriptor after STDERR_FILENO.
        ok_ = ::posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
              ::posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
              ::posix_spawnattr_setflags(
                  &attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID) == 0 &&
              ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
              ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
        // Set even if a setting above failed: both objects exist by now and the destructor has to
        // release them, while ok() reports the failure.
        initialised_ = true;
    }
    ~SpawnSetup() {
        if (!initialised_) return;
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    // A copy would destroy the same attributes and file actions twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ok() const { return ok_; }
    const posix_spawnattr_t* attr() const { return &attr_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
    bool initialised_ = false;
};

}  // namespace

DesktopApplicationServices::DesktopApplicationServices(engine::Log& log, std::string opener)
    : log_(log), opener_(std::move(opener)), memoryMB_(readMemoryMB(log)) {}

// The whole address is scanned before it is parsed, so the steps below meet nothing but printable
// ASCII without spaces. The returned text completes the log line in openLink, and an empty string
// means accepted.
std::string DesktopApplicationServices::refusal(std::string_view address) {
    if (address.empty()) return "it is empty";
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') return "it contains whitespace";
        if (byte < 0x20 || byte == 0x7f) return "it contains a control character";
        if (byte >= 0x80) return "it contains bytes outside ASCII (they must be percent-encoded)";
    }
    std::size_t afterScheme;
    if (startsWithIgnoringCase(address, "http://")) {
        afterScheme = 7;
    } else if (startsWithIgnoringCase(address, "https://")) {
        afterScheme = 8;
    } else {
        return "only http and https addresses are opened";
    }

    std::string_view authority = address.substr(afterScheme);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User information goes first, or its colon would be taken for the port's: "user:pw@host:80"
    // becomes "host:80". The last @ counts as the separator.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view port;
    // A bracketed host may contain colons itself, so its end is found by the bracket: "[a:b]:80"
    // gives host "a:b" and port ":80".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return "its host is an unclosed [ address";
        host = authority.substr(1, close - 1);
        port = authority.substr(close + 1);
        if (!port.empty() && !port.starts_with(':'))
            return "its host is followed by something other than a port";
    } else {
        // The first colon ends the host, so "a:b:80" leaves ":b:80" as the port and is refused
        // below.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (host.empty()) return "it has no host";
    // port still carries its colon here, hence substr(1). A colon with nothing after it passes.
    if (!port.empty() && !allDigits(port.substr(1))) return "its port is not a number";
    return {};
}

// "MemTotal: 16384256 kB" gives 16000, the remainder being dropped by the division.
std::optional<int> DesktopApplicationServices::memTotalMB(std::string_view meminfo) {
    constexpr std::string_view kLabel = "MemTotal:";
    std::size_t at = 0;
    // The label is tested at line starts only, so the same text in the middle of another line does
    // not match.
    while (at < meminfo.size() && !meminfo.substr(at).starts_with(kLabel)) {
        at = meminfo.find('\n', at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    }
    if (at >= meminfo.size()) return std::nullopt;
    std::string_view line = meminfo.substr(at + kLabel.size());
    line = line.substr(0, line.find('\n'));
    const auto digits = line.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    line.remove_prefix(digits);
    long long kilobytes = 0;
    // from_chars does not skip leading spaces, which is why they were removed above.
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    if (ec != std::errc() || end == line.data()) return std::nullopt;
    std::string_view unit(end, static_cast<std::size_t>(line.data() + line.size() - end));
    // With no unit left, find_first_not_of returns npos; min limits that to the length, and the
    // empty unit is then rejected.
    unit.remove_prefix(std::min(unit.find_first_not_of(' '), unit.size()));
    if (unit != "kB" || kilobytes <= 0) return std::nullopt;
    const long long mb = kilobytes / 1024;
    if (mb > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(mb);
}

bool DesktopApplicationServices::openLink(std::string_view address) {
    if (const std::string why = refusal(address); !why.empty()) {
        log_.error(fmt::format("refused to open the link \"{}\": {}", printableAscii(address), why));
        return false;
    }
    const auto fail = [&](std::string_view why) {
        log_.error(fmt::format("could not start \"{}\" to open the link \"{}\": {}", opener_, address, why));
        unopened_ = std::string(address);
        return false;
    };

    SpawnSetup setup;
    if (!setup.ok()) return fail("cannot prepare the process");
    std::string program = opener_;
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The intermediate process only starts the opener and exits with the result
    // (0 or an errno value). The opener is then orphaned and reaped by init, and
    // waiting here costs only the time of one spawn.
    const pid_t intermediate = ::fork();
    if (intermediate < 0) return fail(std::strerror(errno));
    if (intermediate == 0) {
        pid_t opener = 0;
        const int rc = ::posix_spawnp(&opener, argv[0], setup.actions(), setup.attr(), argv, environ);
        ::_exit(rc == 0 ? 0 : (rc & 0xff) == 0 ? EIO : rc);
    }
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(intermediate, &status, 0)) < 0 && errno == EINTR) {
    }
    // ECHILD: someone reaps children for us (SIGCHLD ignored); the spawn's result is unknowable.
    if (reaped < 0) return errno == ECHILD ? true : fail(std::strerror(errno));
    if (WIFSIGNALED(status))
        return fail(fmt::format("the launching process died of signal {}", WTERMSIG(status)));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return fail(std::strerror(WEXITSTATUS(status)));
    return true;
}

}  // namespace convoy::platform
