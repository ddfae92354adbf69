#pragma once
// The tanker supply script: an 8 s opening in which the pipe plays its
// animation under the opening camera, two barriers, and a completion marker that
// shows the win panel (no Win(): no audio pause, no ads). Its object must be
// active only while this level is played, since the opening starts before its
// first frame.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class TANKERSUPLY : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TANKERSUPLY";

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<TANKERSUPLY>& triggerRoutes();

    engine::Sequence br1();  ///< barrier pass of the first rod ("POLICEROD")
    engine::Sequence br2();  ///< barrier pass of the second rod ("POLICEROD")

    // Scene fields, in declaration order.
    engine::Ref<engine::Object> drivecam, gas, brak, lft, rt;  ///< the driving controls
    engine::Ref<engine::Object> lv1cam;                        ///< opening camera
    engine::Ref<engine::Object> trucks;                        ///< frozen and released by both barriers
    engine::Ref<engine::Object> pipe;                          ///< Animator with the flag "pipe"
    engine::Ref<engine::Object> cam, policerods;               ///< first barrier
    engine::Ref<engine::Object> cam2, policerods2;             ///< second barrier

private:
    engine::Sequence TANKERDELAY();  // the opening
    void TANKERDELAYEnd();           // what its last step leaves
    DrivingControls drivingControls() const { return {drivecam, gas, brak, lft, rt}; }
};

}  // namespace convoy::game
