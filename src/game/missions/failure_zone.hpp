#pragma once
// A failure zone (water): shows the fail panel when an object tagged
// "failedinwater" enters. Only the panel: unlike the gameplay controller's
// FAILED(), time and audio run on, nothing is logged and no ad is asked for.

#include <string_view>

#include "engine/component.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class FAILEDS : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "FAILEDS";

    void onTriggerEnter(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<FAILEDS>& triggerRoutes();
};

}  // namespace convoy::game
