#pragma once
// The words that set up the simulated ad network and consent SDK, as
// scenarios write them (`adnet KEY VALUE`):
//   fill     0..1                            share of loads that succeed
//   latency  seconds >= 0                    load and consent-update latency (unscaled)
//   consent  required | not-required | stored
//   answer   accept | refuse | error         what the player does with the consent form
//            | player                        the form waits for the `consent` command
//   update   ok | error                      the consent information update
//   init     ok | fail                       the ads SDK's initialisation

#include <optional>
#include <string>
#include <string_view>

namespace convoy::sim {

class SimulatedAdNetwork;
class SimulatedConsent;

/// Applies one setting; the error names the key or value that is wrong, or none.
std::optional<std::string> applyAdnetSetting(SimulatedAdNetwork& network, SimulatedConsent& consent,
                                             std::string_view key, std::string_view value);

}  // namespace convoy::sim
