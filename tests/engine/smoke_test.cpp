/*
 * Builds a bare World, ticks it once and expects one counted frame.
 */
#include <gtest/gtest.h>
#include "engine/world.hpp"
TEST(Smoke, Builds) { convoy::engine::World w; w.tick(1.0/60); EXPECT_EQ(w.time().frameCount(), 1u); }
