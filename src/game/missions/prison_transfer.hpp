#pragma once
// The prison transfer script: an opening cut scene, the prisoner's pick-up at
// its marker, two barriers and the completion marker, where the delivered
// prisoner is shown before the win panel. It moves with the truck. It keeps no
// record of the pick-up: the completion marker finishes the level either way.
// Its driving-controls fields have names of their own (drivecm, gass, brkk).

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

template <class Script>
struct TriggerRoutes;

class leveltwopresionor : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "leveltwopresionor";

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    /// What its trigger handlers route, by the other object's tag.
    static const TriggerRoutes<leveltwopresionor>& triggerRoutes();

    engine::Sequence l2delay();  ///< ends the opening 18.2 s in
    void l2delayEnd();           ///< what the opening leaves when it ends
    engine::Sequence rod1();     ///< barrier pass of the first rod ("rod3")
    engine::Sequence rod2();     ///< barrier pass of the second rod ("rod3")

    // Scene fields.
    engine::Ref<engine::Object> drivecm, gass, brkk, lft, rt;  ///< the driving controls
    engine::Ref<engine::Object> cutscneCamera;                 ///< the opening's camera
    engine::Ref<engine::Object> arow;                          ///< direction arrow of the pick-up
    engine::Ref<engine::Object> prisnorcam;                    ///< prisoner camera
    engine::Ref<engine::Object> prisonr;                       ///< the prisoner at the pick-up
    engine::Ref<engine::Object> fadin;                         ///< fade overlay
    engine::Ref<engine::Object> truck;                         ///< frozen by the pick-up and the completion
    engine::Ref<engine::Object> priserforcompte;               ///< the prisoner at the destination
    engine::Ref<engine::Object> trucks;                        ///< frozen and released by the barriers
    engine::Ref<engine::Object> cams1, polrod1;                ///< first barrier
    engine::Ref<engine::Object> cams2, polrod2;                ///< second barrier

private:
    engine::Sequence prinodelay();  // the prisoner pick-up
    engine::Sequence comdelay();    // the completion
    DrivingControls drivingControls() const { return {drivecm, gass, brkk, lft, rt}; }
};

}  // namespace convoy::game
