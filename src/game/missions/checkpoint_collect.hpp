#pragma once
// A checkpoint on the route: it pays cash once when the player's truck passes,
// brings up the next checkpoint of its chain and removes itself. The pay grows
// along the way: the gameplay controller's counter rises by 10 at each
// checkpoint of the scene, whatever its chain, and the whole counter is paid, so
// the n-th checkpoint passed pays 10 x n.

#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class CheckPointCollect : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CheckPointCollect";
    static constexpr std::int32_t kCounterStep = 10;

    void onTriggerEnter(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<CheckPointCollect>& triggerRoutes();

    engine::Ref<engine::Object> NextCheckPoint;  ///< activated when this one is passed

private:
    void pay();
};

}  // namespace convoy::game
