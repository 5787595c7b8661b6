/*
 * Checks the on-screen markers of a race: the arrow to the next node, pointers over cars, the
 * minimap camera, blinking text and the wreck notice. The arrow tests share a scene that builds a
 * race, a HUD and a player car; the others place one component in a bare world. Most follow the
 * same path: set a target or a state, step frames, then read back the transform, colour or active
 * flag the component wrote.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceUI.h"
#include "race/RacerPointer.h"
#include "race/TextAlpha.h"
#include "race/TotaledUI.h"
#include "race/WaypointArrow.h"
#include "race/RaceFixture.h"

namespace {

using namespace racetest;

// A started race, a HUD with its arrow object, and the player's car carrying the arrow driver.
struct ArrowScene : RaceFixture {
    // These pointers stay null until Make has run, so a test has to call it before touching them.
    RaceUI* ui = nullptr;
    SceneObject* arrow = nullptr;
    Statistics* me = nullptr;
    Vrak::WaypointArrow* driver = nullptr;

    void Make(bool withPath, bool arrowHelper = true) {
        // When arrowHelper is false the setting is not written at all, so the driver meets a
        // missing option rather than a stored zero.
        if (arrowHelper) Settings::SetInt("ArrowHelper", 1);
        Build(RaceType::Circuit, 3, withPath ? Square(100) : std::vector<Vec3>{});
        {
            // The batch holds back waking until this block closes. By then the HUD has its arrow
            // reference and the player's car carries its driver, so neither wakes half wired;
            // Settle must therefore stay outside the block.
            World::AwakeBatch batch(world);
            ui = &world.Spawn<RaceUI>("HUD");
            arrow = &world.CreateObject("Arrow");
            ui->WaypointArrow = *arrow;
            me = &AddRacer("Me", {0, 0, -20}, 0, "Player");
            driver = &me->gameObject().AddComponent<Vrak::WaypointArrow>();
        }
        Settle();
    }
};

// Joins the scene to a gtest fixture. ArrowScene stays free of gtest's base so that a plain TEST
// can also create it as a local variable.
struct WaypointArrows : ::testing::Test, ArrowScene {};

TEST_F(WaypointArrows, AnEmptyPathHidesTheArrowInsteadOfReadingPastIt) {
    Make(false);
    StartRace();
    // With no nodes left, even index 0 lies past the end, so the driver has to check the size
    // before it reads the path.
    me->path.clear();
    me->currentNodeNumber = 0;
    world.StepFrames(3);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_NE(me->GetComponent<Vrak::WaypointArrow>(), nullptr) << "the driver stays, ready for a path";
}

TEST_F(WaypointArrows, TheArrowShowsOnlyWhileTheRaceRunsAndFacesTheNextNodeInYaw) {
    Make(true);
    world.StepFrame();
    EXPECT_FALSE(arrow->activeSelf()) << "hidden before the start";
    SceneObject& east = world.CreateObject("East");
    // Both nodes share one horizontal coordinate with the arrow at (5, 5, 5), which makes the yaws
    // exact: east lies along +x, giving 90, and north along +z, giving 0. Their heights, 35 above
    // and 15 below the arrow, would tilt it if the direction were not flattened.
    east.transform().SetPosition({300, 40, 5});
    SceneObject& north = world.CreateObject("North");
    north.transform().SetPosition({5, -10, 300});
    me->path = {east, north};
    arrow->transform().SetPosition({5, 5, 5});
    StartRace();
    struct Case {
        int node;
        float yaw;
    } cases[] = {{0, 90}, {1, 0}};
    for (const Case& c : cases) {
        me->currentNodeNumber = c.node;
        world.StepFrame();
        ASSERT_TRUE(arrow->activeSelf());
        const Vec3 e = arrow->transform().eulerAngles();
        // Comparing through DeltaAngle accepts a reading such as 359.995 as close to 0.
        EXPECT_NEAR(DeltaAngle(e.y, c.yaw), 0, 0.01f) << "node " << c.node;
        EXPECT_NEAR(DeltaAngle(e.x, 0), 0, 0.01f) << "yaw only";
        EXPECT_NEAR(DeltaAngle(e.z, 0), 0, 0.01f);
    }
    race->raceCompleted = true;
    world.StepFrame();
    EXPECT_FALSE(arrow->activeSelf()) << "hidden after the finish";
}

TEST(WaypointArrowOption, WithoutTheArrowOptionTheDriverRemovesItself) {
    ArrowScene s;
    // The path is present here, so the missing option is the only reason left for the driver to
    // go.
    s.Make(true, false);
    s.world.StepFrame();
    EXPECT_EQ(s.me->GetComponent<Vrak::WaypointArrow>(), nullptr);
}

TEST(RacerPointers, HoverAtTheirHeightTurnWithTheCarAndGoWithIt) {
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    car.transform().SetPositionAndRotation({10, 2, -5}, Euler(0, 135, 0));
    auto& pointer = world.Spawn<RacerPointer>("Pointer");
    pointer.target = car;
    world.StepFrame();
    EXPECT_NEAR(pointer.transform().position().x, 10, 1e-4);
    // The height of 25 is the pointer's own and does not come from the car, which stands at 2; x,
    // z and yaw are the car's.
    EXPECT_NEAR(pointer.transform().position().y, 25, 1e-4);
    EXPECT_NEAR(pointer.transform().position().z, -5, 1e-4);
    EXPECT_NEAR(pointer.transform().eulerAngles().y, 135, 1e-3);
    // A Ref turns false once its object is destroyed, so it can still be tested after the pointer
    // is gone, when the plain C++ reference must not be used.
    Ref<SceneObject> marker = pointer.gameObject();
    Destroy(car);
    world.StepFrames(2);
    EXPECT_FALSE(marker) << "a pointer is gone the frame after its car";
}

TEST(MinimapCamera, FliesAt280MetresLookingDownAt73Degrees) {
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    car.transform().SetPositionAndRotation({40, 1, 60}, Euler(0, 30, 0));
    SceneObject& cameraObject = world.CreateObject("Minimap");
    auto& camera = cameraObject.AddComponent<Camera>();
    // The orthographic flag here and the height of 100 below contradict the expected result on
    // purpose: the component has to override both.
    camera.orthographic = true;
    auto& follow = cameraObject.AddComponent<MinimapFollowTarget>();
    follow.height = 100;  // as placed in the scene
    // One frame runs without a target, so the component must cope with that and still pick up a
    // target assigned later.
    world.StepFrame();
    follow.target = car;
    world.StepFrame();
    const Vec3 p = cameraObject.transform().position();
    EXPECT_NEAR(p.x, 40, 1e-3);
    EXPECT_NEAR(p.y, 280, 1e-3);
    EXPECT_NEAR(p.z, 60, 1e-3);
    const Vec3 e = cameraObject.transform().eulerAngles();
    EXPECT_NEAR(e.x, 73, 1e-2);
    EXPECT_NEAR(e.y, 30, 1e-2);
    EXPECT_FALSE(camera.orthographic);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 100);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 500);
}

TEST(BlinkingText, AlphaRunsATriangleOnUnscaledTimeEvenWhilePaused) {
    tolvan::testing::TestWorld world(0.125f);
    auto& text = world.Spawn<Text>("Blink");
    text.text = "PRESS START";
    text.color = Color{1, 0, 0, 1};
    world.Spawn<TextAlpha>("Driver");  // not on the text's object: finds nothing, does nothing
    auto& blink = text.gameObject().AddComponent<TextAlpha>();
    // Scaled time stands still from here on, so any change in alpha must come from unscaled time.
    Time::SetTimeScale(0);
    // The extremes start reversed so that the first frame replaces them. The bounds below only ask
    // for a wide swing, which leaves the exact phase open.
    float lowest = 1, highest = 0;
    for (int frame = 0; frame < 8; ++frame) {
        world.StepFrame();
        lowest = std::min(lowest, text.color.a);
        highest = std::max(highest, text.color.a);
    }
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(highest, 0.7f);
    EXPECT_FLOAT_EQ(text.color.r, 1);
    text.text.clear();
    // An arbitrary alpha that the blink would be unlikely to land on, so an unchanged value shows
    // the component skipped the text.
    text.color.a = 0.42f;
    world.StepFrame();
    EXPECT_FLOAT_EQ(text.color.a, 0.42f) << "an empty text is left alone";
    (void)blink;
}

TEST(WreckNotice, HiddenAtStartShownWithItsAnimationAndSound) {
    tolvan::testing::TestWorld world;
    SceneObject& hud = world.CreateObject("HUD");
    auto& totaled = hud.AddComponent<TotaledUI>();
    // The label is a child, so hiding it leaves the HUD object active and the component can still
    // be found by type.
    SceneObject& label = hud.CreateChild("Totaled");
    totaled.TotaledText = label;
    totaled.anim = hud.AddComponent<Animator>();
    totaled.source = hud.AddComponent<AudioSource>();
    totaled.DestroyedClip = AudioClip::Create("Wrecked", 4410, 1, 44100);
    world.StepFrame();
    EXPECT_FALSE(label.activeSelf());
    // No frame is stepped between this call and the checks, so label, animator flag and sound must
    // all change within the call itself.
    FindObjectOfType<TotaledUI>()->TotaledAniation();
    EXPECT_TRUE(label.activeSelf());
    EXPECT_TRUE(totaled.anim->GetBool("Start"));
    EXPECT_TRUE(totaled.source->isPlaying());
}

}  // namespace
