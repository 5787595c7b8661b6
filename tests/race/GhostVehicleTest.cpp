/*
 * Checks how a GhostVehicle records a car and plays the recording back. With record set, each
 * physics step appends to vehicleState; with play set, each step advances CurrentFrame through
 * that list and feeds the car's own controller until the ghost is removed. Many tests replace the
 * recording with one from Line, where a state's x equals its index, so positions can be checked
 * against CurrentFrame. The rest cover the cached copy of a recording and StartGhost, which turns
 * a recorded car into a ghost.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "race/GhostVehicle.h"
#include "race/ProgressTracker.h"
#include "race/WaypointArrow.h"
#include "race/Wheels.h"
#include "ReplayTestScene.h"

namespace replaytest {
namespace {

using VehicleState = GhostVehicle::VehicleState;

// A recording whose state n sits at x = n metres.
std::vector<VehicleState> Line(int states) {
    std::vector<VehicleState> out;
    for (int n = 0; n < states; ++n) out.emplace_back(Vec3(n, 0, 0), Identity(), Vec3(0), Vec3(0), 0.5f, 0, 0, 0);
    return out;
}

struct GhostScene {
    ReplayScene scene;

    // A car of the kind with a ghost component, its first frame run.
    std::pair<SceneObject*, GhostVehicle*> Car(Kind kind) {
        SceneObject& car = scene.AddCar("Car", kind, {0, 0, 0});
        auto& ghost = car.AddComponent<GhostVehicle>();
        scene.world.StepFrame();
        // Plain pointers, valid only while the car exists. Playback removes the car at its end, so
        // a test that runs that far needs a Ref to notice it.
        return {&car, &ghost};
    }
};

class GhostKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(GhostKinds, RecordsOneStatePerPhysicsStepWhileRecordIsSet) {
    GhostScene g;
    auto [car, ghost] = g.Car(GetParam());
    // Recording is off until asked for: ten frames leave the list empty, so the count of 50 below
    // starts from zero.
    g.scene.world.StepFrames(10);
    EXPECT_TRUE(ghost->vehicleState.empty());

    ghost->record = true;
    g.scene.world.StepFrames(50);  // one step per 0.02 s frame
    ASSERT_EQ(ghost->vehicleState.size(), 50u);
    const VehicleState& last = ghost->vehicleState.back();
    EXPECT_FLOAT_EQ(last.Throttle, 0.8f);
    // A motorbike's state carries no handbrake and stays at 0, while the other two kinds record 1.
    EXPECT_FLOAT_EQ(last.Handbrake, GetParam() == Kind::Motorbike ? 0.0f : 1.0f);
    // Recorded before the step moves the car: the newest state trails the car by one step.
    EXPECT_LT(ReplayScene::Distance(last.Position, car->transform().position()), 0.25f);
    // Only motorbikes fill this second list, and it grows in step with vehicleState, one entry per
    // state.
    EXPECT_EQ(ghost->motorbikeChassisState.size(), GetParam() == Kind::Motorbike ? 50u : 0u);
}

TEST_P(GhostKinds, PlaysTheStatesBackIntoTheVehicleKindOnTheCar) {
    GhostScene g;
    auto [car, ghost] = g.Car(GetParam());
    // With the driver off, the steering read below has to come from playback.
    car->GetComponent<ScriptedDriver>()->SetEnabled(false);
    ghost->vehicleState = Line(20);
    // A distinctive value in state 5 shows which state was applied. CurrentFrame advances before
    // the state is used, so five frames from 0 end on state 5 and state 0 is skipped.
    ghost->vehicleState[5].Steer = -0.7f;
    ghost->play = true;
    g.scene.world.StepFrames(5);
    EXPECT_EQ(ghost->CurrentFrame, 5);
    float steer = 0;
    // A car carries the controller of its own kind, so the lookups for the other kinds give null
    // and are passed over.
    if (auto* kit = car->GetComponent<Car_Controller>()) {
        steer = kit->steerInput;
        EXPECT_TRUE(kit->controllable);
    }
    if (auto* bike = car->GetComponent<Motorbike_Controller>()) {
        steer = bike->steerInput;
        EXPECT_TRUE(bike->controllable);
    }
    if (auto* vc = car->GetComponent<VehicleController>()) steer = vc->steerInput;
    EXPECT_FLOAT_EQ(steer, -0.7f);
    // Playback must leave the body under physics rather than switch it to kinematic.
    EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(Ghost, GhostKinds, ::testing::Values(Kind::KitCar, Kind::Motorbike, Kind::Vehicle),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// The expected last state is the count minus two: 2 states show nothing, 3 show state 1, and 100
// end on state 98.
struct PlaybackCase {
    int states;
    int lastShown;  // 0: nothing shown
};

class GhostPlaybackLength : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(GhostPlaybackLength, ShowsStatesOneToCountMinusTwoThenRemovesTheGhost) {
    GhostScene g;
    auto [car, ghost] = g.Car(Kind::Vehicle);
    car->GetComponent<ScriptedDriver>()->SetEnabled(false);
    // Turns false once the car is destroyed, which the plain pointers cannot tell.
    Ref<SceneObject> ghostCar = car;
    const int states = GetParam().states;
    ghost->vehicleState = Line(states);
    ghost->play = true;

    int shown = 0;
    // Bounded by the number of states, so a ghost that was never removed fails the final check
    // instead of looping for ever.
    for (int step = 1; step <= states && ghostCar; ++step) {
        g.scene.world.StepFrame();
        // Must come before any use of ghost or car, since both pointers dangle once the car is
        // gone.
        if (!ghostCar) break;
        // The last state is reached but not shown, so the position is compared only below that
        // index.
        if (ghost->CurrentFrame < states - 1) {
            // Moved onto state CurrentFrame by the step.
            EXPECT_NEAR(car->transform().position().x, ghost->CurrentFrame, 1e-3f);
            shown = ghost->CurrentFrame;
        }
    }
    EXPECT_EQ(shown, GetParam().lastShown);
    EXPECT_FALSE(ghostCar);
}

INSTANTIATE_TEST_SUITE_P(Ghost, GhostPlaybackLength,
                         ::testing::Values(PlaybackCase{2, 0}, PlaybackCase{3, 1}, PlaybackCase{100, 98}));

TEST(GhostCache, CachingRestoresTheRecordingAsItWasAndAnEmptyCacheChangesNothing) {
    GhostScene g;
    auto [car, ghost] = g.Car(Kind::Vehicle);
    ghost->vehicleState = Line(4);
    ghost->UseCachedValues();  // empty cache
    EXPECT_EQ(ghost->vehicleState.size(), 4u);

    // The cache is a copy of its own: the state appended next does not reach it, and restoring
    // brings back four states.
    ghost->CacheValues();
    ghost->vehicleState.emplace_back(Vec3(9, 9, 9), Identity(), Vec3(0), Vec3(0), 0, 0, 0, 0);
    ghost->UseCachedValues();
    ASSERT_EQ(ghost->vehicleState.size(), 4u);
    EXPECT_FLOAT_EQ(ghost->vehicleState[3].Position.x, 3);

    // Clearing empties the recording but not the cache, which can therefore be restored from more
    // than once.
    ghost->ClearValues();
    EXPECT_TRUE(ghost->vehicleState.empty());
    ghost->UseCachedValues();
    EXPECT_EQ(ghost->vehicleState.size(), 4u);
}

TEST(GhostStart, StripsTheCopyOfRacingPartsSoundsEffectsAndBrakeLights) {
    // Only these two kinds have a brakelightGroup to clear.
    for (Kind kind : {Kind::KitCar, Kind::Motorbike}) {
        SCOPED_TRACE(KindName(kind));
        GhostScene g;
        SceneObject& car = g.scene.AddCar("Car", kind, {0, 0, 0});
        auto& ghost = car.AddComponent<GhostVehicle>();
        car.AddComponent<ProgressTracker>();
        auto& engine = car.AddComponent<AudioSource>();
        SceneObject& smoke = car.CreateChild("Smoke");
        smoke.AddComponent<ParticleSystem>();
        SceneObject& wheel = car.CreateChild("Wheel");
        auto& wheels = wheel.AddComponent<Wheels>();
        Settings::SetInt("ArrowHelper", 1);  // the arrow stays on the car
        // Held by Ref to tell disabled from destroyed: the arrow must still exist afterwards,
        // whereas the brake lights must not.
        Ref<WaypointArrow> arrow = car.CreateChild("Arrow").AddComponent<WaypointArrow>();
        SceneObject& lights = car.CreateChild("BrakeLights");
        Ref<SceneObject> lightsRef = lights;
        if (auto* kit = car.GetComponent<Car_Controller>()) kit->brakelightGroup = lights;
        if (auto* bike = car.GetComponent<Motorbike_Controller>()) bike->brakelightGroup = lights;
        ghost.record = true;
        g.scene.world.StepFrame();
        // Replaces the single recorded frame with 50 states, so that playback does not reach its
        // end and remove the car before the checks.
        ghost.vehicleState = Line(50);

        ghost.StartGhost();
        g.scene.world.StepFrame();
        EXPECT_FALSE(ghost.record);
        EXPECT_TRUE(ghost.play);
        // Parts are silenced in different ways: racing components are removed, sound is muted, the
        // smoke object is deactivated, wheels and arrow are disabled, and the brake lights are
        // destroyed along with the controller's link to them. The car itself stays active.
        EXPECT_EQ(car.GetComponent<Statistics>(), nullptr);
        EXPECT_EQ(car.GetComponent<ProgressTracker>(), nullptr);
        EXPECT_TRUE(engine.mute);
        EXPECT_FALSE(smoke.activeSelf());
        EXPECT_FALSE(wheels.enabled());
        ASSERT_TRUE(arrow);
        EXPECT_FALSE(arrow->enabled());
        EXPECT_FALSE(lightsRef);
        if (auto* kit = car.GetComponent<Car_Controller>()) {
            EXPECT_FALSE(kit->brakelightGroup);
        }
        if (auto* bike = car.GetComponent<Motorbike_Controller>()) {
            EXPECT_FALSE(bike->brakelightGroup);
        }
        EXPECT_TRUE(car.activeSelf());
    }
}

}  // namespace
}  // namespace replaytest
