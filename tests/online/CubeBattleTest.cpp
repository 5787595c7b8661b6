// The cube battle's cube: its steps on the keys held at each sample, its blink and red
// contact light, and the point and restart when a cube hits the wall.
#include <gtest/gtest.h>

#include "online/CubeController.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Puts two cubes into "Arena", a scene other than the one a restart loads, so the restart shows in
// the active scene's name. Contacts are made by calling OnTriggerEnter directly with a tagged
// collider.
class CubeBattle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!World::HasScene("CubeBattle")) World::RegisterScene("CubeBattle", [](World& w, Scene& s) {
                w.CreateObject("Restarted", s);
            });
        if (!World::HasScene("Arena")) World::RegisterScene("Arena", [](World&, Scene&) {});
        world.LoadSceneNow("Arena");
        g1Text = &world.CreateObject("G1Points").AddComponent<Text>();
        g2Text = &world.CreateObject("G2Points").AddComponent<Text>();
        g1Text->text = g2Text->text = "0";
        blue = &MakeCube(true, {-6, 0, 0});
        orange = &MakeCube(false, {6, 0, 0});
        world.StepFrame();
    }
    CubeController& MakeCube(bool g1, Vec3 at) {
        SceneObject& o = world.CreateObject(g1 ? "Blue" : "Orange");
        o.SetTag("Player");
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<CubeController>();
        c.G1 = g1;
        c.Time = 0.15f;
        // Each cube gets its own materials, so a colour change on one cannot appear on the other.
        c.PlayerMaterial = std::make_shared<Material>();
        c.MoneyMaterial = std::make_shared<Material>();
        c.PLayerColor = Color{0, 0, 1, 1};
        c.MoneyColor = Color{0, 1, 1, 1};
        c.G1Points = *g1Text;
        c.G2Points = *g2Text;
        return c;
    }
    Collider& Tagged(const char* tag) {
        SceneObject& o = world.CreateObject(tag);
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    }
    static Color Emission(const CubeController& c) { return c.PlayerMaterial->GetColor("_EmissionColor"); }

    TestWorld world{0.01f};  // 100 frames a second: samples fall between frames evenly
    Text* g1Text = nullptr;
    Text* g2Text = nullptr;
    CubeController* blue = nullptr;
    CubeController* orange = nullptr;
};

TEST_F(CubeBattle, HeldKeysAddUpInOneStepAndATapBetweenSamplesDoesNothing) {
    Input::state().PressKey(KeyCode::W);
    Input::state().PressKey(KeyCode::D);
    // Samples at 0.15, 0.30 and 0.45 s each move one unit along both held directions, taking blue
    // from (-6, 0, 0) to (-3, 0, 3).
    world.StepSeconds(0.5);  // three samples, 0.15 s apart
    Input::state().ReleaseKey(KeyCode::W);
    Input::state().ReleaseKey(KeyCode::D);
    EXPECT_NEAR(Distance(blue->transform().position(), Vec3(-3, 0, 3)), 0, 1e-4f);
    EXPECT_NEAR(Distance(orange->transform().position(), Vec3(6, 0, 0)), 0, 1e-4f) << "the arrows are the other player's";
    Input::state().PressKey(KeyCode::LeftArrow);
    // Two frames are 0.02 s. The tap begins about 0.5 s in and the next sample is due near 0.6 s,
    // so the key is up again before it is read.
    world.StepFrames(2);
    Input::state().ReleaseKey(KeyCode::LeftArrow);
    world.StepSeconds(0.2);
    EXPECT_NEAR(Distance(orange->transform().position(), Vec3(6, 0, 0)), 0, 1e-4f);
}

TEST_F(CubeBattle, AFinishContactTurnsBothMaterialsRedUntilTheBlinksNextChange) {
    world.StepSeconds(0.05);
    blue->OnTriggerEnter(Tagged("Finish"));
    EXPECT_EQ(Emission(*blue), Color(1, 0, 0, 1));
    EXPECT_EQ(blue->MoneyMaterial->GetColor("_EmissionColor"), Color(1, 0, 0, 1));
    // Just over two periods, 0.31 s, so the blink must have written its own colour over the red by
    // now.
    world.StepSeconds(2 * 0.15 + 0.01);
    EXPECT_NE(Emission(*blue), Color(1, 0, 0, 1)) << "red for at most twice the period";
}

TEST_F(CubeBattle, OrangeOnTheWallScoresForBlueStoresItAndRestartsThreeSecondsLater) {
    Settings::SetInt("G1Points", 4);
    // SetUp has already run a frame, so Start is called again to make the cubes pick up the 4
    // stored since.
    blue->Start();  // the stored scores are read at the first frame
    orange->Start();
    orange->OnTriggerEnter(Tagged("Respawn"));
    // The point goes to the opponent of the cube that touched the wall: orange's contact raises
    // blue's score from 4 to 5.
    EXPECT_EQ(Settings::GetInt("G1Points"), 5);
    EXPECT_EQ(g1Text->text, "5");
    EXPECT_EQ(Settings::GetInt("G2Points", 0), 0);
    world.StepSeconds(2.9);
    EXPECT_EQ(world.activeScene().name(), "Arena");
    // Brings the total to 3.1 s, just past the restart, after 2.9 s was still too early.
    world.StepSeconds(0.2);
    EXPECT_EQ(world.activeScene().name(), "CubeBattle");
}

TEST_F(CubeBattle, BothCubesOnTheWallInOneStepEndTheRoundOnce) {
    // The order decides the score: orange's contact gives blue the point, and blue's own contact
    // then finds the round finished and adds nothing for orange.
    orange->OnTriggerEnter(Tagged("Respawn"));
    blue->OnTriggerEnter(Tagged("Respawn"));
    EXPECT_EQ(Settings::GetInt("G1Points", 0), 1);
    EXPECT_EQ(Settings::GetInt("G2Points", 0), 0) << "the round was already over";
    // The flag belongs to the cube whose contact ended the round, so blue's stays false.
    EXPECT_FALSE(blue->roundOver());
}

}  // namespace
