#pragma once
// The player truck's mission script: the level's opening cut scene, the first
// level's boarding scene, up to three barriers and the completion marker. It
// rides on the truck, so the markers along the route are the other objects of
// its trigger entries, and each marker is switched off once routed.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class TRUCK_CONTROLER : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TRUCK_CONTROLER";

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<TRUCK_CONTROLER>& triggerRoutes();

    engine::Sequence COMPLETEDELAY();    ///< completion camera, then Win() 7.2 s later
    engine::Sequence POLICERODDELAY();   ///< barrier pass of the first rod ("POLICEROD")
    engine::Sequence POLICERODDELAY2();  ///< barrier pass of the second rod ("rod2")
    engine::Sequence POLICERODDELAY3();  ///< barrier pass of the third rod ("rod3")

    // Scene fields.
    engine::Ref<engine::Object> drivecam, gas, brak, lft, rt;  ///< the driving controls
    engine::Ref<engine::Object> trucks;                        ///< the truck frozen and released here
    engine::Ref<engine::Object> levelscutscene;                ///< opening cut scene; never switched off here
    engine::Ref<engine::Object> helicam;                       ///< the opening's camera, off when it ends
    engine::Ref<engine::Object> arow1;                         ///< direction arrow of the boarding
    engine::Ref<engine::Object> lv1cam;                        ///< boarding camera
    engine::Ref<engine::Object> idlearmy, walkingarmy, trucksettingarmy;  ///< the soldiers, by stage
    engine::Ref<engine::Object> fadin;                                    ///< fade overlay
    engine::Ref<engine::Object> campletecamera;                           ///< completion camera
    engine::Ref<engine::Object> policerods, cam;                          ///< first barrier
    engine::Ref<engine::Object> policerods2, cam2;                        ///< second barrier
    engine::Ref<engine::Object> policerods3, cam3;                        ///< third barrier

private:
    engine::Sequence istdelay();  // the opening cut scene
    void istdelayEnd();           // what the opening leaves when it ends
    engine::Sequence l1delay();   // the boarding scene
    DrivingControls drivingControls() const { return {drivecam, gas, brak, lft, rt}; }
};

}  // namespace convoy::game
