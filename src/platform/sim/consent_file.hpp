#pragma once
// The simulated consent SDK's memory across runs: one small text file beside
// the preference store's, holding the consent status of the last update.
//
//     convoy-consent 1
//     status Obtained
//
// It is always written whole, to a temporary file that is then renamed over
// the old one, so a crash leaves the old file or the new one, never half.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/consent_sdk.hpp"

namespace convoy::sim {

struct ConsentFileRead {
    std::optional<platform::ConsentStatus> status;  ///< none: nothing stored
    /// Set when the file was unreadable: what and where, and what was done about it.
    std::optional<std::string> problem;
    /// False when a bad file could not be moved aside: it must not be overwritten.
    bool writable = true;
};

/// Reads the stored status. A missing file is nothing stored. A bad file is
/// moved aside to `path` + ".damaged-YYYYMMDD-HHMMSS[-N]" (never overwriting an
/// earlier one) and reported.
ConsentFileRead readConsentFile(const std::filesystem::path& path);

/// Stores `status`; false with `error` saying why when it could not.
bool writeConsentFile(const std::filesystem::path& path, platform::ConsentStatus status, std::string* error);

/// Forgets what is stored; false with `error` set when the file could not be removed.
bool removeConsentFile(const std::filesystem::path& path, std::string* error);

}  // namespace convoy::sim
