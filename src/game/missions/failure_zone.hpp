#pragma once
// A failure zone (water): shows the fail panel when an object tagged
// "failedinwater" enters. Only the panel: unlike the gameplay controller's
// FAILED(), time and audio run on, nothing is logged and no ad is asked for.

#include <string_view>

#include "engine/component.hpp"

namespace convoy::game {

class FAILEDS : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "FAILEDS";

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace convoy::game
