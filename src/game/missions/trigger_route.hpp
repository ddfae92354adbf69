#pragma once
// Trigger routing: how a mission script answers a collider entering or leaving
// its trigger volume. The other object's tag is compared, exactly and
// case-sensitively, with each route's tag in table order. Routes are
// independent: every matching route runs, and a match does not end the routing.
// A script's handler reads as its routing table:
//
//     routeTrigger(other, {
//         {"compl", [this] { finishWithWinPanel(*this); }},
//         {"br1",   [this] { startSequence("br1", br1()); }},
//     }, AfterRouting::DeactivateOther);
//
// Scripts that route several markers deactivate the other object after the last
// route, matched or not, so every marker works once. An action that meets a
// scene fault ends the routing there: later routes and the deactivation do not
// run (the engine logs the fault at the edge of the trigger moment).

#include <functional>
#include <initializer_list>
#include <string_view>

namespace convoy::engine {
class Collider;
}

namespace convoy::game {

struct TriggerRoute {
    TriggerRoute(std::string_view tag, std::function<void()> action) : tag(tag), action(std::move(action)) {}
    TriggerRoute(std::string_view tag, std::function<bool()> condition, std::function<void()> action)
        : tag(tag), condition(std::move(condition)), action(std::move(action)) {}

    std::string_view tag;
    std::function<bool()> condition;  ///< none: the tag alone decides
    std::function<void()> action;
};

enum class AfterRouting {
    DeactivateOther,  ///< the other object is switched off after the last route
    KeepOther,        ///< the other object is left as it is
};

/// Runs every route whose tag equals the other object's and whose condition holds, in order.
void routeTrigger(const engine::Collider& other, std::initializer_list<TriggerRoute> routes,
                  AfterRouting after);

}  // namespace convoy::game
