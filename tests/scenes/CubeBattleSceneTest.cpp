// The cube battle as shipped: two cubes, each with everything set, in a walled arena whose
// walls a cube reaches by holding one key.
#include <gtest/gtest.h>

#include "online/CubeController.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

TEST(CubeBattleScene, TwoFullySetCubesAndAWallEitherCanReach) {
    scenes::RegisterAll();
    TestWorld world{1.0f / 60.0f};
    world.LoadSceneNow("CubeBattle");
    world.StepFrame();
    std::vector<CubeController*> cubes = world.FindObjectsOfType<CubeController>();
    ASSERT_EQ(cubes.size(), 2u);
    EXPECT_NE(cubes[0]->G1, cubes[1]->G1);
    for (CubeController* c : cubes) {
        EXPECT_EQ(c->gameObject().tag(), "Player");
        EXPECT_FLOAT_EQ(c->Speed, 1);
        EXPECT_FLOAT_EQ(c->Time, 0.15f);
        EXPECT_TRUE(c->PlayerMaterial && c->MoneyMaterial && c->Particles && c->G1Points && c->G2Points);
        EXPECT_NE(c->PLayerColor, c->MoneyColor);
    }
    EXPECT_EQ(world.FindGameObjectsWithTag("Respawn").size(), 4u);
    EXPECT_FALSE(world.FindGameObjectsWithTag("Finish").empty());
    // Blue holds D into the east wall: orange scores.
    Input::state().PressKey(KeyCode::D);
    world.StepSeconds(5);
    Input::state().ReleaseKey(KeyCode::D);
    EXPECT_EQ(Settings::GetInt("G2Points", 0), 1);
}
