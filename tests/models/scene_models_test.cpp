#include <gtest/gtest.h>

#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "models/scene_models.hpp"

namespace convoy::models {
namespace {

TEST(SceneModels, ActiveShapesAndModelsAreDrawnAndMeshesAreShared) {
    engine::World world;
    auto& road = world.createObject("Road");
    road.addComponent<engine::Shape>().size = {4.0f, 1.0f, 20.0f};
    auto& crate_a = world.createObject("CrateA");
    crate_a.addComponent<engine::Model>().kind = "crate";
    auto& crate_b = world.createObject("CrateB");
    crate_b.addComponent<engine::Model>().kind = "crate";
    auto& hidden = world.createObject("Hidden");
    hidden.addComponent<engine::Shape>();
    hidden.setActive(false);

    SceneModels models;
    DrawList list;
    models.collect(world, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].mesh, list[2].mesh) << "two objects of one kind share one mesh";
    const auto meshes = models.library().size();
    models.collect(world, list);
    EXPECT_EQ(list.size(), 3u) << "the list is rebuilt, not appended to";
    EXPECT_EQ(models.library().size(), meshes) << "meshes are made once";
}

}  // namespace
}  // namespace convoy::models
