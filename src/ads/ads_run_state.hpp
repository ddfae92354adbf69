#pragma once
// The ads' share of the run state: what the ad manager keeps for the whole run
// across scenes and across ad managers. It is one part of game::RunState, which
// the game session owns and provides as a service under both types, so two
// games in one process (or two tests) never share it.

#include <optional>

#include "engine/ref.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::ads {

class AdsManager;

struct AdsRunState {
    /// The single live ad manager; empty until the first one is created, never cleared.
    engine::Ref<AdsManager> instance;
    /// No value: not started; false: in progress; true: initialised. Shared by every ad manager.
    std::optional<bool> _isInitialized;
    /// A consent manager has asked for the consent form or the privacy options form
    /// and its handler has not run yet: an application pause meanwhile is the form's.
    bool consentFormUp = false;
};

/// The world's run state; throws when the world was given none.
AdsRunState& adsRunState(engine::World& world);
/// The world's run state, or null (a scene started directly, without a session).
AdsRunState* findAdsRunState(engine::World& world);

}  // namespace convoy::ads
