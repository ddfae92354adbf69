#pragma once
// A gate's trigger volume: the gate's rod closes each time the player's truck
// (tagged "Player") leaves it. The volume stays in place, and nothing entering
// it is switched off. The gate's barrier pass, on the active army truck, is
// started by the scene if at all: no script starts it.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class doorrod : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "doorrod";

    void onTriggerExit(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<doorrod>& triggerRoutes();

    engine::Sequence POLICERODDELAY();  ///< barrier pass of the gate ("POLICEROD")

    // Scene fields, in declaration order.
    engine::Ref<engine::Object> policerods;  ///< the gate's rod
    engine::Ref<engine::Object> cam;         ///< the gate's barrier camera
};

}  // namespace convoy::game
