// Field names are the scene file format: a renamed or missing one breaks every
// scene that wires it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/component_registry.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using engine::FieldKind;

// What the registry must hold for one scene type. Fields are compared in declaration order and
// must be complete, while operations lists names that must exist and says nothing about others.
struct Expected {
    const char* type;
    std::vector<std::pair<const char*, FieldKind>> fields;
    std::vector<const char*> operations;
};

// Compares the live registry of a GameWorld with a hand-written table, so adding, dropping or
// reordering a field means editing the table as well. An extra operation passes unnoticed.
TEST(FlowRegistration, SceneFieldsAndOperationsKeepTheirNames) {
    const Expected expected[] = {
        {"MenuManager",
         {{"MENU_Panel", FieldKind::ObjectRef},
          {"CARSELECTION_panel", FieldKind::ObjectRef},
          {"LEVELSELECTION_Panel", FieldKind::ObjectRef},
          {"ADVERTAISMENT_Panel", FieldKind::ObjectRef},
          {"LOADING_Panel", FieldKind::ObjectRef},
          {"EXIT_Panel", FieldKind::ObjectRef},
          {"camerafortruckselection", FieldKind::ObjectRef},
          {"maincamera", FieldKind::ObjectRef},
          {"CARPRICE", FieldKind::StringList},
          {"Cash", FieldKind::ComponentRef},
          {"price", FieldKind::ComponentRef},
          {"ARMY_TRUCKS", FieldKind::ObjectRefList},
          {"TRUCK_SELECT", FieldKind::ComponentRef},
          {"TRUCK_BUY", FieldKind::ComponentRef},
          {"carseltext", FieldKind::ObjectRef},
          {"GARAGE", FieldKind::ObjectRef},
          {"CarIndex", FieldKind::Int},
          {"carselection", FieldKind::Int},
          {"CARPRICENO", FieldKind::IntList},
          {"click", FieldKind::ComponentRef},
          {"rang", FieldKind::Int}},
         {"MENUBUTTIONS_FUCTIONS", "LEVELSFUNCTION", "abc", "CarSelection", "LIFTANDRIGHTBUTTONS",
          "Selection1"}},
        {"LevelUnlock1", {{"Lockeds", FieldKind::String}}, {}},
    };
    GameWorld g;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.type);
        const engine::TypeInfo* info = g.world.registry().find(e.type);
        ASSERT_NE(info, nullptr);
        // Stops the test on a mismatch because the loop below uses one index for both lists and
        // would run past the end of a shorter registry list.
        ASSERT_EQ(info->fields.size(), e.fields.size());
        for (std::size_t i = 0; i < e.fields.size(); ++i) {
            EXPECT_EQ(info->fields[i].name, e.fields[i].first) << "declaration order, entry " << i;
            EXPECT_EQ(info->fields[i].kind, e.fields[i].second) << e.fields[i].first;
        }
        // LevelUnlock1 lists no operations, so this loop does not run for it.
        for (const char* op : e.operations) EXPECT_NE(info->operation(op), nullptr) << op;
    }
    const engine::TypeInfo* menu = g.world.registry().find("MenuManager");
    ASSERT_NE(menu, nullptr);
    // The table checks operations by name alone; their argument kinds are pinned here, a level
    // number as Int and a menu word as String.
    EXPECT_EQ(menu->operation("LEVELSFUNCTION")->arg, engine::ArgKind::Int);
    EXPECT_EQ(menu->operation("MENUBUTTIONS_FUCTIONS")->arg, engine::ArgKind::String);
    // FieldKind::ComponentRef does not say which component a field accepts, so the target type is
    // checked separately for a button, a label and a sound source.
    EXPECT_EQ(menu->field("TRUCK_SELECT")->targetType, "Button");
    EXPECT_EQ(menu->field("price")->targetType, "TextLabel");
    EXPECT_EQ(menu->field("click")->targetType, "AudioSource");
}

}  // namespace
}  // namespace convoy::testing
