#pragma once
// One barrier on "br3" and a completion marker on "compt" that shows the win
// panel (no Win(): no audio pause, no ads); no opening.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class ffr : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ffr";

    void onTriggerEnter(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<ffr>& triggerRoutes();

    engine::Sequence POLICERODDELAY4();  ///< barrier pass of its rod ("rod3")

    // Scene fields, in declaration order.
    engine::Ref<engine::Object> trucks4;      ///< the truck of the barrier
    engine::Ref<engine::Object> cam4;         ///< barrier camera
    engine::Ref<engine::Object> policerods4;  ///< the barrier's rod
};

}  // namespace convoy::game
