/*
 * Describes the mission scripts to the component registry: the type name, the scene fields, the
 * sequences that can be called by name and, for scripts that route triggers, the tag table. Groups
 * of fields shared by several scripts are templates that add to a builder and return it, so calls
 * nest and the innermost group is added first. Scripts whose members are named differently list
 * their fields directly.
 */
#include "game/missions/mission_components.hpp"

#include "engine/component_registry.hpp"
#include "game/missions/barrier_finish.hpp"
#include "game/missions/boat_level.hpp"
#include "game/missions/checkpoint_collect.hpp"
#include "game/missions/failure_zone.hpp"
#include "game/missions/gate_rod.hpp"
#include "game/missions/level_five.hpp"
#include "game/missions/level_one.hpp"
#include "game/missions/level_seven.hpp"
#include "game/missions/level_six.hpp"
#include "game/missions/prison_transfer.hpp"
#include "game/missions/tanker_supply.hpp"
#include "game/missions/trigger_route.hpp"
#include "game/missions/truck_controler.hpp"

namespace convoy::game {

namespace {

// Field groups several scripts declare under the same names, in this order.
template <class Script>
engine::TypeBuilder<Script>& drivingControlFields(engine::TypeBuilder<Script>& builder) {
    // A script fits this group only if its members carry exactly these names. leveltwopresionor
    // has drivecm, gass and brkk instead, so it cannot use it.
    return builder.field("drivecam", &Script::drivecam)
        .field("gas", &Script::gas)
        .field("brak", &Script::brak)
        .field("lft", &Script::lft)
        .field("rt", &Script::rt);
}

// The first level's boarding scene, its three rods and their sequences: the
// player truck mission controller and the level one mission both end with them.
template <class Script>
engine::TypeBuilder<Script>& boardingAndBarrierFields(engine::TypeBuilder<Script>& builder) {
    // l1delay is not among the sequences: it is private in levelOne, so naming it here would not
    // compile for that script.
    return builder.field("lv1cam", &Script::lv1cam)
        .field("idlearmy", &Script::idlearmy)
        .field("walkingarmy", &Script::walkingarmy)
        .field("trucksettingarmy", &Script::trucksettingarmy)
        .field("fadin", &Script::fadin)
        .field("campletecamera", &Script::campletecamera)
        .field("policerods", &Script::policerods)
        .field("cam", &Script::cam)
        .field("policerods2", &Script::policerods2)
        .field("cam2", &Script::cam2)
        .field("policerods3", &Script::policerods3)
        .field("cam3", &Script::cam3)
        .sequence("COMPLETEDELAY", &Script::COMPLETEDELAY)
        .sequence("POLICERODDELAY", &Script::POLICERODDELAY)
        .sequence("POLICERODDELAY2", &Script::POLICERODDELAY2)
        .sequence("POLICERODDELAY3", &Script::POLICERODDELAY3);
}

// The fields the three station levels share, first in each of them.
template <class Level>
engine::TypeBuilder<Level>& stationFields(engine::TypeBuilder<Level>& builder) {
    // The nested call runs first, so the order is drivecam, gas, brak, lft, rt, stationbcm.
    return drivingControlFields(builder).field("stationbcm", &Level::stationbcm);
}

// The barrier fields and sequences levels six and seven share, under the same names.
template <class Level>
engine::TypeBuilder<Level>& patrolBarriers(engine::TypeBuilder<Level>& builder) {
    // For L6 and l7 these members are inherited from PatrolLevel, so &Level::trucks6 is a pointer
    // to a PatrolLevel member and the builder has to accept one from a base class.
    return builder.field("trucks6", &Level::trucks6)
        .field("cam6", &Level::cam6)
        .field("policerods6", &Level::policerods6)
        .field("trucks62", &Level::trucks62)
        .field("cam62", &Level::cam62)
        .field("policerods62", &Level::policerods62)
        .sequence("POLICERODDELAY6", &Level::POLICERODDELAY6)
        .sequence("POLICERODDELAY62", &Level::POLICERODDELAY62);
}

// A script's routing table, for the scene checks.
template <class Script>
engine::TypeBuilder<Script>& routed(engine::TypeBuilder<Script>& builder) {
    // triggerRoutes() is static, so the table can be described without an instance of the script.
    // L6 and l7 both reach the one PatrolLevel declares, which gives them the same tags.
    return builder.triggerRouting(describeRoutes(Script::triggerRoutes()));
}

}  // namespace

// Field names are the scene-file format, and sequence names what scenes and
// scenarios call: both stay as they are. Only public sequences are registered.
void registerMissionComponents(engine::ComponentRegistry& registry) {
    {
        using S = TRUCK_CONTROLER;
        // The builder is kept in a variable because the group helpers take it by non-const
        // reference, and because this script returns to it in a second statement.
        auto builder = registry.add<S>("TRUCK_CONTROLER");
        routed(drivingControlFields(builder))
            .field("trucks", &S::trucks)
            .field("levelscutscene", &S::levelscutscene)
            .field("helicam", &S::helicam)
            .field("arow1", &S::arow1);
        // Continues on the same builder, so lv1cam follows arow1. Moving this above the previous
        // statement would change the field order.
        boardingAndBarrierFields(builder);
    }
    {
        auto builder = registry.add<levelOne>("levelOne");
        // Read from the inside out: five driving controls, then twelve boarding and barrier fields
        // with four sequences, then the routing table.
        routed(boardingAndBarrierFields(drivingControlFields(builder)));
    }
    {
        using S = leveltwopresionor;
        // Written out in full because the driving-control names differ from the shared group's.
        // The sequences prinodelay and comdelay are private and stay unregistered, while l2delay
        // is public and is listed. l2delayEnd is a plain function, not a sequence.
        registry.add<S>("leveltwopresionor")
            .field("drivecm", &S::drivecm)
            .field("gass", &S::gass)
            .field("brkk", &S::brkk)
            .field("lft", &S::lft)
            .field("rt", &S::rt)
            .field("cutscneCamera", &S::cutscneCamera)
            .field("arow", &S::arow)
            .field("prisnorcam", &S::prisnorcam)
            .field("prisonr", &S::prisonr)
            .field("fadin", &S::fadin)
            .field("truck", &S::truck)
            .field("priserforcompte", &S::priserforcompte)
            .field("trucks", &S::trucks)
            .field("cams1", &S::cams1)
            .field("polrod1", &S::polrod1)
            .field("cams2", &S::cams2)
            .field("polrod2", &S::polrod2)
            .sequence("l2delay", &S::l2delay)
            .sequence("rod1", &S::rod1)
            .sequence("rod2", &S::rod2)
            .triggerRouting(describeRoutes(S::triggerRoutes()));
    }
    {
        using S = TANKERSUPLY;
        auto builder = registry.add<S>("TANKERSUPLY");
        // The sequences br1 and br2 have the same text as this script's barrier tags, but the two
        // are separate strings: one is called by name, the other is compared with a marker's tag.
        // Changing one does not change the other.
        routed(drivingControlFields(builder))
            .field("lv1cam", &S::lv1cam)
            .field("trucks", &S::trucks)
            .field("pipe", &S::pipe)
            .field("cam", &S::cam)
            .field("policerods", &S::policerods)
            .field("cam2", &S::cam2)
            .field("policerods2", &S::policerods2)
            .sequence("br1", &S::br1)
            .sequence("br2", &S::br2);
    }
    {
        using S = l5;
        auto builder = registry.add<S>("l5");
        // Shares only the station group. Its barrier members end in 5 and 52 rather than 6 and 62,
        // so patrolBarriers would not compile for it.
        routed(stationFields(builder))
            .field("fadin", &S::fadin)
            .field("p1", &S::p1)
            .field("p2", &S::p2)
            .field("boxintruck", &S::boxintruck)
            .field("trucks5", &S::trucks5)
            .field("cam5", &S::cam5)
            .field("policerods5", &S::policerods5)
            .field("trucks52", &S::trucks52)
            .field("cam52", &S::cam52)
            .field("policerods52", &S::policerods52)
            .sequence("POLICERODDELAY5", &S::POLICERODDELAY5)
            .sequence("POLICERODDELAY52", &S::POLICERODDELAY52);
    }
    {
        auto builder = registry.add<L6>("L6");
        // Level six has no fields of its own: six station fields and six barrier fields make up
        // the whole set. Its opening, l5delay, is private and therefore not listed.
        routed(patrolBarriers(stationFields(builder)));
    }
    {
        using S = l7;
        auto builder = registry.add<S>("l7");
        // The level's own two fields come after the inherited ones, in the order the class
        // declares them.
        routed(patrolBarriers(stationFields(builder))).field("army1", &S::army1).field("heli", &S::heli);
    }
    {
        using S = boatlvlv;
        auto builder = registry.add<S>("boatlvlv");
        // Only fields are registered for this script, with no sequence and no routing table.
        drivingControlFields(builder)
            .field("stationboat", &S::stationboat)
            .field("boatinwater", &S::boatinwater)
            .field("eni", &S::eni);
    }
    // levelOne registers a POLICERODDELAY too. Each name is added to its own type's builder, so a
    // caller has to know which script it is addressing.
    registry.add<doorrod>("doorrod")
        .field("policerods", &doorrod::policerods)
        .field("cam", &doorrod::cam)
        .sequence("POLICERODDELAY", &doorrod::POLICERODDELAY)
        .triggerRouting(describeRoutes(doorrod::triggerRoutes()));
    registry.add<ffr>("ffr")
        .field("trucks4", &ffr::trucks4)
        .field("cam4", &ffr::cam4)
        .field("policerods4", &ffr::policerods4)
        .sequence("POLICERODDELAY4", &ffr::POLICERODDELAY4)
        .triggerRouting(describeRoutes(ffr::triggerRoutes()));
    registry.add<CheckPointCollect>("CheckPointCollect")
        .field("NextCheckPoint", &CheckPointCollect::NextCheckPoint)
        .triggerRouting(describeRoutes(CheckPointCollect::triggerRoutes()));
    // No fields or sequences here: the type name and the routing table are the whole registration.
    registry.add<FAILEDS>("FAILEDS").triggerRouting(describeRoutes(FAILEDS::triggerRoutes()));
}

}  // namespace convoy::game
