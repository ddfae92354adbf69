#pragma once
// Trigger routing: how a mission script answers a collider entering or leaving
// its trigger volume. Each script keeps one static routing table, which its
// `onTriggerEnter`/`onTriggerExit` dispatch through and which the registry
// exposes (as engine::TriggerRouting) for the scene checks:
//
//     const TriggerRoutes<TANKERSUPLY>& TANKERSUPLY::triggerRoutes() {
//         static constexpr TriggerRoute<TANKERSUPLY> enter[] = {
//             {tanker_supply::kCompletion, nullptr, [](TANKERSUPLY& s) { finishWithWinPanel(s); }},
//             {tanker_supply::kFirstBarrier, nullptr, [](TANKERSUPLY& s) { s.startSequence("br1", s.br1());
//             }},
//         };
//         static constexpr TriggerRoutes<TANKERSUPLY> routes{
//             enter, AfterRouting::DeactivateOther, {}, tanker_supply::kCompletion};
//         return routes;
//     }
//
// The other object's tag is compared, exactly and case-sensitively, with each
// route's tag in table order. Routes are independent: every matching route
// runs, and a match does not end the routing. Scripts that route several
// markers deactivate the other object after the last entry route, matched or
// not, so every marker works once; exit routes leave it as it is. An action
// that meets a scene fault ends the routing there: later routes and the
// deactivation do not run (the engine logs the fault at the edge of the
// trigger moment).

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/object.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoute {
    std::string_view tag;
    bool (*condition)(Script&) = nullptr;  ///< none: the tag alone decides
    void (*action)(Script&) = nullptr;
};

enum class AfterRouting {
    DeactivateOther,  ///< the other object is switched off after the last route
    KeepOther,        ///< the other object is left as it is
};

template <class Script>
struct TriggerRoutes {
    std::span<const TriggerRoute<Script>> enter;
    AfterRouting afterEnter = AfterRouting::KeepOther;
    std::span<const TriggerRoute<Script>> exit;  ///< exits never deactivate the other object
    std::string_view completion;                 ///< the tag the level finishes at; "" for none
};

/// Runs every route whose tag equals the other object's and whose condition holds, in order.
template <class Script>
void routeTrigger(Script& script, const engine::Collider& other,
                  std::type_identity_t<std::span<const TriggerRoute<Script>>> routes, AfterRouting after) {
    engine::Object& otherObject = other.object();
    // Read once: an action may change the object, but the routing answers what entered.
    const std::string tag = otherObject.tag();
    for (const TriggerRoute<Script>& route : routes) {
        if (route.tag != tag) continue;
        if (route.condition && !route.condition(script)) continue;
        route.action(script);
    }
    if (after == AfterRouting::DeactivateOther) otherObject.setActive(false);
}

template <class Script>
void routeEnter(Script& script, const TriggerRoutes<Script>& routes, const engine::Collider& other) {
    routeTrigger(script, other, routes.enter, routes.afterEnter);
}
template <class Script>
void routeExit(Script& script, const TriggerRoutes<Script>& routes, const engine::Collider& other) {
    routeTrigger(script, other, routes.exit, AfterRouting::KeepOther);
}

/// The table as the registry exposes it: the tags alone.
template <class Script>
engine::TriggerRouting describeRoutes(const TriggerRoutes<Script>& routes) {
    engine::TriggerRouting r;
    for (const auto& route : routes.enter) r.enterTags.push_back(route.tag);
    for (const auto& route : routes.exit) r.exitTags.push_back(route.tag);
    r.completionTag = routes.completion;
    r.deactivatesOther = routes.afterEnter == AfterRouting::DeactivateOther;
    return r;
}

}  // namespace convoy::game
