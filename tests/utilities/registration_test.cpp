// The scene-file names of the utilities' fields: scenes are written against
// them, so a renamed or mistyped field breaks every scene that sets it.

#include <string>

#include <gtest/gtest.h>

#include "engine/component_registry.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using engine::FieldKind;

// Looks up script classes by their scene names in the registry of a fresh GameWorld and checks
// what is recorded there. UtilityFields takes one field per row and compares its kind and the
// class it refers to. A second test makes an instance of each listed script and goes back from its
// C++ type to the same registry entry.
struct FieldCase {
    std::string type;
    std::string field;
    FieldKind kind;
    std::string target;  // component refs: the referenced class
};

class UtilityFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(UtilityFields, AreRegisteredUnderTheirSceneNames) {
    const FieldCase& c = GetParam();
    GameWorld game;
    const engine::TypeInfo* type = game.world.registry().find(c.type);
    // This and the next null check stop the test at once, because the pointer is dereferenced
    // right after.
    ASSERT_NE(type, nullptr) << c.type;
    const engine::FieldInfo* field = type->field(c.field);
    ASSERT_NE(field, nullptr) << c.type << "." << c.field;
    EXPECT_EQ(field->kind, c.kind) << engine::fieldKindName(field->kind);
    // For component references this ties the field to a class: PathFollow has to name walkingpath,
    // and timertext has to name TextLabel.
    EXPECT_EQ(field->targetType, c.target);
}

// The case name joins type and field, so each pair may appear only once: GoogleTest rejects
// duplicate names within a suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, UtilityFields,
    ::testing::Values(FieldCase{"walkingpath", "rayColor", FieldKind::Colour, ""},
                      FieldCase{"walkingpath", "path_objs", FieldKind::ObjectRefList, ""},
                      FieldCase{"MovingPath", "PathFollow", FieldKind::ComponentRef, "walkingpath"},
                      FieldCase{"MovingPath", "currentWayPointID", FieldKind::Int, ""},
                      FieldCase{"MovingPath", "speed", FieldKind::Float, ""},
                      FieldCase{"MovingPath", "rotationSpeed", FieldKind::Float, ""},
                      FieldCase{"MovingPath", "pathName", FieldKind::String, ""},
                      FieldCase{"timd", "timevalue", FieldKind::Float, ""},
                      FieldCase{"timd", "timertext", FieldKind::ComponentRef, "TextLabel"},
                      FieldCase{"rot", "RotateAmount", FieldKind::Vec3, ""}),
    [](const auto& info) { return info.param.type + "_" + info.param.field; });

TEST(UtilityTypes, EveryScriptCanBeMadeFromItsName) {
    GameWorld game;
    for (const char* name : {"walkingpath", "MovingPath", "timd", "rot", "jksksa"}) {
        const engine::TypeInfo* type = game.world.registry().find(name);
        ASSERT_NE(type, nullptr) << name;
        ASSERT_TRUE(type->create) << name;
        // A real instance is needed because typeid on the dereferenced pointer gives the class
        // that was actually made.
        const auto component = type->create();
        ASSERT_NE(component, nullptr) << name;
        // The registry's entry must be the class scenes mean by that name.
        EXPECT_EQ(game.world.registry().find(std::type_index(typeid(*component))), type) << name;
    }
    EXPECT_TRUE(game.world.registry().find("jksksa")->fields.empty());
}

}  // namespace
}  // namespace convoy::testing
