#include "scenario/session_probes.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "ads/ads_manager.hpp"
#include "ads/banner_placement.hpp"
#include "driving/control_mode_view.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

int adRequests(session::GameSession& session, std::string_view kind) {
    auto k = sim::adKindFromName(kind);
    return k ? session.adNetwork().requestCount(*k) : 0;
}

std::vector<std::string> adUnits(session::GameSession& session, std::string_view kind) {
    auto k = sim::adKindFromName(kind);
    return k ? session.adNetwork().units(*k) : std::vector<std::string>{};
}

bool adShowing(session::GameSession& session, std::string_view kind) {
    auto k = sim::adKindFromName(kind);
    auto showing = session.adNetwork().showingKind();
    return k && showing && *showing == *k;
}

std::string bannerState(session::GameSession& session, std::string_view placement) {
    auto p = ads::bannerPlacementFromName(placement);
    const ads::AdsManager* manager = session.runState().instance.tryGet();
    if (!p || !manager) return "none";
    const platform::BannerView* view = manager->bannerView(*p);
    if (!view) return "none";
    auto state = session.adNetwork().banner(*view);
    return state && state->onScreen ? "shown" : "hidden";
}

bool failAd(session::GameSession& session) {
    return session.adNetwork().failShowingAd();
}

engine::Object* playerTruck(session::GameSession& session) {
    // A level being played names its truck; elsewhere (a test's scene), the player-controlled vehicle.
    if (const driving::PlayState& play = session.playState(); play.live) return play.truck.tryGet();
    engine::Object* truck = nullptr;
    session.world().forEachActiveObject([&](engine::Object& o) {
        if (truck) return;
        if (auto* vehicle = o.getComponent<driving::VehicleController>();
            vehicle && vehicle->playerControlled) {
            truck = &o;
        }
    });
    return truck;
}

std::string touch(session::GameSession& session, std::string_view tag, double step) {
    engine::World& world = session.world();
    engine::Object* truck = playerTruck(session);
    if (!truck) return "no player truck is active";
    auto* body = truck->getComponent<engine::PhysicsBody>();
    if (!body) return fmt::format("the player truck {} has no physics body", truck->path());
    engine::Object* marker = nullptr;
    float best = std::numeric_limits<float>::max();
    const glm::vec3 from = truck->transform().position();
    world.forEachActiveObject([&](engine::Object& o) {
        if (o.tag() != tag || o.destroyPending() || &o == truck || !o.getComponent<engine::Collider>())
            return;
        const float d = glm::distance(o.transform().position(), from);
        if (d < best) {
            best = d;
            marker = &o;
        }
    });
    if (!marker) return fmt::format("no active marker tagged {}", tag);
    const glm::vec3 at = marker->transform().position();
    body->setPosition({at.x, from.y, at.z});
    // Overlaps are only found by a fixed step, and a frame pays for one only once
    // 1/60 s of scaled time has gathered: at a small step or time scale that takes
    // several frames, and at time scale 0 it never comes.
    const double scale = world.time().timeScale();
    if (scale <= 0.0) return "the time scale is 0: physics cannot report the overlap";
    const std::uint64_t before = world.physics().stepsTaken();
    const double limit = std::max(step, 10.0 * engine::PhysicsWorld::kFixedStep / scale);
    for (double waited = 0.0; world.physics().stepsTaken() == before; waited += step) {
        if (waited >= limit) return "physics took no step to report the overlap";
        session.frame(step);
    }
    return {};
}

std::string objectiveTag(session::GameSession& session) {
    const driving::PlayState& play = session.playState();
    return play.live && play.objective ? play.objective->tag : std::string("none");
}

float steerLevel(session::GameSession& session) {
    return session.drivingInput().read(session.world().time().frameCount()).steer;
}

std::string turnWheel(session::GameSession& session, std::optional<float> fraction) {
    driving::SteeringWheel* wheel = nullptr;
    bool hidden = false;
    session.world().forEachActiveObject([&](engine::Object& o) {
        auto* w = o.getComponent<driving::SteeringWheel>();
        if (!w || wheel) return;
        if (driving::shownInMode(o, session.drivingInput().mode()))
            wheel = w;
        else
            hidden = true;
    });
    if (!wheel) {
        if (!hidden) return "no steering wheel is active";
        return session.drivingInput().mode() == driving::MobileControlMode::SteeringWheel
                   ? "the steering wheel is off screen (the driving controls are hidden)"
                   : "the steering wheel is off screen (the driving controls are the pedals)";
    }
    if (!fraction) {
        wheel->letGo();
        return {};
    }
    wheel->grab();
    wheel->setAngle(*fraction * std::abs(wheel->maxAngle));
    return {};
}

}  // namespace convoy::scenario
