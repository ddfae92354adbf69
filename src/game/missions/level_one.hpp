#pragma once
// The level one script: the boarding scene and up to three barriers, on the
// active army truck (the one chosen in the garage) instead of a wired truck. It
// moves with the truck; the boarding marker carries the tag "Player". Its own
// routing never finishes the level; COMPLETEDELAY is there for the scene to call.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class levelOne : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "levelOne";

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<levelOne>& triggerRoutes();

    engine::Sequence COMPLETEDELAY();    ///< completion camera, then Win() 7.2 s later
    engine::Sequence POLICERODDELAY();   ///< barrier pass of the first rod ("POLICEROD")
    engine::Sequence POLICERODDELAY2();  ///< barrier pass of the second rod ("rod2")
    engine::Sequence POLICERODDELAY3();  ///< barrier pass of the third rod ("rod3")

    // Scene fields.
    engine::Ref<engine::Object> drivecam, gas, brak, lft, rt;             ///< the driving controls
    engine::Ref<engine::Object> lv1cam;                                   ///< boarding camera
    engine::Ref<engine::Object> idlearmy, walkingarmy, trucksettingarmy;  ///< the soldiers, by stage
    engine::Ref<engine::Object> fadin;                                    ///< fade overlay
    engine::Ref<engine::Object> campletecamera;                           ///< completion camera
    engine::Ref<engine::Object> policerods, cam;                          ///< first barrier
    engine::Ref<engine::Object> policerods2, cam2;                        ///< second barrier
    engine::Ref<engine::Object> policerods3, cam3;                        ///< third barrier

private:
    engine::Sequence l1delay();  // the boarding scene
    DrivingControls drivingControls() const { return {drivecam, gas, brak, lft, rt}; }
};

}  // namespace convoy::game
