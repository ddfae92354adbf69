#include "platform/sim/adnet_settings.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"

namespace convoy::sim {

namespace {

// Accepts the text only if from_chars consumes all of it: "0.5" gives 0.5, while "0.5s" stops
// early, and "" and "1e999" give an error code. The isfinite test is needed because from_chars
// also parses "inf" and "nan", and a NaN would pass the range comparisons in applyAdnetSetting().
std::optional<double> number(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// For key fill and value 1.5 this reads: adnet fill: '1.5' is not a share from 0 to 1.
std::string badValue(std::string_view key, std::string_view value, std::string_view expected) {
    return fmt::format("adnet {}: '{}' is not {}", key, value, expected);
}

}  // namespace

std::optional<std::string> applyAdnetSetting(SimulatedAdNetwork& network, SimulatedConsent& consent,
                                             std::string_view key, std::string_view value) {
    if (key == "fill") {
        const auto share = number(value);
        if (!share || *share < 0.0 || *share > 1.0) return badValue(key, value, "a share from 0 to 1");
        network.setFillRate(*share);
    } else if (key == "latency") {
        const auto seconds = number(value);
        if (!seconds || *seconds < 0.0) return badValue(key, value, "a number of seconds (0 or more)");
        network.setLoadLatency(*seconds);
        consent.setLatency(*seconds);
    } else if (key == "consent") {
        if (value == "required") {
            consent.setRequirement(SimulatedConsent::Requirement::Required);
        } else if (value == "not-required") {
            consent.setRequirement(SimulatedConsent::Requirement::NotRequired);
        } else if (value == "stored") {
            consent.storeConsent();
        } else if (value == "refused-earlier") {
            // The window's start-up leaves a player who refused once alone, and keeps ads off.
            consent.setRequirement(SimulatedConsent::Requirement::Required);
            consent.setRefusedEarlier(true);
        } else if (value == "ask-again") {
            consent.setRequirement(SimulatedConsent::Requirement::Required);
            consent.requireConsentAgain();
        } else {
            return badValue(key, value, "required, not-required, stored, refused-earlier or ask-again");
        }
    } else if (key == "answer") {
        if (value == "accept") {
            consent.setAnswer(SimulatedConsent::Answer::Accept);
        } else if (value == "refuse") {
            consent.setAnswer(SimulatedConsent::Answer::Refuse);
        } else if (value == "error") {
            consent.setAnswer(SimulatedConsent::Answer::Error);
        } else if (value == "player") {
            // As in the window: the form waits for the player's answer.
            consent.setPlayerAnswers(true);
        } else {
            return badValue(key, value, "accept, refuse, error or player");
        }
    } else if (key == "update") {
        if (value != "ok" && value != "error") return badValue(key, value, "ok or error");
        consent.setUpdateFails(value == "error");
    } else if (key == "init") {
        if (value != "ok" && value != "fail") return badValue(key, value, "ok or fail");
        network.setInitSucceeds(value == "ok");
    } else {
        return fmt::format("adnet: unknown setting '{}' (fill, latency, consent, answer, update, init)", key);
    }
    return std::nullopt;
}

}  // namespace convoy::sim
