/*
 * Runs fallen-car recovery and the frame-rate label through simulated time. A racing car below the
 * fall line goes to its progress marker, a free-roaming one to a fixed city point, and the tests
 * put their assertions on either side of the periodic check that notices the fall. The trigger
 * volumes are tested once through real physics, then by calling EnteredTrigger directly, which
 * shows who moves without waiting for a collision. The label tests count frames of a known length
 * to tell real time from scaled time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "online/FreeRoamManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/AutoRespawn.h"
#include "race/Car_Controller.h"
#include "race/FramerateCounter.h"
#include "race/RespawnTrigger.h"
#include "race/RestartIfFallOut.h"
#include "RaceFixture.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// Its height of -0.5 is well above the fall line at -16, so a car put here is not caught again by
// the next check.
const Vec3 kFreeRoamPoint{-1064, -0.5f, -5};

// Steps until the car is back above the fall line; returns the seconds it took, or -1.
double StepUntilBack(World& world, SceneObject& car, double limit, Pose* markerBefore = nullptr,
                     const SceneObject* marker = nullptr) {
    const double start = world.timeAsDouble();
    while (world.timeAsDouble() - start < limit) {
        // Sampled before the step, so after the step that moves the car it still holds the pose
        // the marker had going into it. Sampling afterwards could catch a marker that has since
        // advanced.
        if (marker && markerBefore) *markerBefore = Pose{marker->transform().position(), marker->transform().rotation()};
        world.Step(1.0f / 30.0f);
        if (car.transform().position().y > -16) return world.timeAsDouble() - start;
    }
    // A negative value cannot be mistaken for a duration, so callers test for a result above zero.
    return -1;
}

TEST(AutoRespawnRace, AFallenCarIsPutOntoItsProgressMarker) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, RaceFixture::Square(100));
    Statistics& stats = f.AddRacer("Player", {20, 0, 0});
    auto& respawn = stats.gameObject().AddComponent<AutoRespawn>();
    Rigidbody& body = stats.gameObject().AddComponent<Rigidbody>();
    // Without gravity the speed set below stays the car's only motion, and the final velocity
    // check is not disturbed by a fresh fall.
    body.SetUseGravity(false);
    f.Settle();
    f.world.StepSeconds(0.5);
    ASSERT_TRUE(stats.target);
    EXPECT_FALSE(respawn.IsFreeRoam);

    SceneObject& car = stats.gameObject();
    // Already 24 m below the line, pitched by 80 degrees and then sent further down, so position,
    // rotation and velocity each have something to correct.
    car.transform().SetPositionAndRotation({30, -40, 30}, Euler(80, 10, 0));
    body.SetVelocity({0, -30, 0});
    Pose marker;
    const double took = StepUntilBack(f.world, car, 3, &marker, stats.target.get());
    ASSERT_GT(took, 0) << "never put back";
    // The checks come two seconds apart, so that is the longest wait wherever in the interval the
    // car fell. The search limit of 3 s lets a late respawn report its time instead of -1.
    EXPECT_LE(took, 2.0);
    EXPECT_NEAR(Distance(car.transform().position(), marker.position), 0, 1e-3f);
    EXPECT_NEAR(Angle(car.transform().rotation(), marker.rotation), 0, 0.1f);
    // A car moved but not stopped would carry its 30 m/s downwards through the marker.
    EXPECT_NEAR(Magnitude(body.velocity()), 0, 1e-4f);
}

class AutoRespawnFreeRoam : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The manager stands in the world before AutoRespawn is added, and no Statistics is given
        // to the car, so the city point is the one target left.
        world.Spawn<FreeRoamManager>("FreeRoamManager");
        car = &world.CreateObject("Car");
        car->AddComponent<AutoRespawn>();
    }
    TestWorld world;
    SceneObject* car = nullptr;
};

TEST_F(AutoRespawnFreeRoam, TheFallLineIsMinusSixteenInclusive) {
    struct Case {
        float y;
        bool putBack;
    };
    for (const Case& c : {Case{-16, true}, Case{-15.99f, false}, Case{-100, true}}) {
        // A fresh world per case restarts the check interval at zero, so 2.1 s takes each car just
        // past its first check. The car at -15.99 has to stay where it was, over a thousand metres
        // from the city point.
        TestWorld local;
        local.Spawn<FreeRoamManager>("FreeRoamManager");
        SceneObject& o = local.CreateObject("Car");
        o.AddComponent<AutoRespawn>();
        o.transform().SetPosition({5, c.y, 5});
        local.StepSeconds(2.1);
        EXPECT_EQ(Distance(o.transform().position(), kFreeRoamPoint) < 1e-4f, c.putBack) << c.y;
    }
}

TEST_F(AutoRespawnFreeRoam, ACarFallingBetweenChecksLandsOnTheCityPointAtTheNextOneKeepingItsRotation) {
    world.StepSeconds(2.5);  // one check has passed
    const Quat falling = Euler(35, 120, 15);
    car->transform().SetPositionAndRotation({0, -50, 0}, falling);
    // This brings the clock to 2.5 + 1.3 = 3.8 s, short of the second check at 4 s. The next 0.3 s
    // reach 4.1 s and cross it.
    world.StepSeconds(1.3);
    EXPECT_LT(car->transform().position().y, -16) << "no check yet";
    world.StepSeconds(0.3);
    EXPECT_NEAR(Distance(car->transform().position(), kFreeRoamPoint), 0, 1e-4f);
    // Free roam changes the position alone, unlike the race respawn, which also takes the marker's
    // rotation.
    EXPECT_NEAR(Angle(car->transform().rotation(), falling), 0, 0.01f);
}

TEST(AutoRespawnWithoutMarker, AGhostCopyWithoutBookkeepingIsLeftAloneWithOneWarning) {
    TestWorld world;
    SceneObject& car = world.CreateObject("Ghost");
    car.AddComponent<AutoRespawn>();
    car.transform().SetPosition({0, -30, 0});
    LogCapture log;
    // Long enough for the checks at 2, 4 and 6 s, so a count of one proves that the warning is not
    // repeated while the car stays below the line.
    world.StepSeconds(6.5);
    EXPECT_EQ(log.Count("no progress marker"), 1);
    EXPECT_FLOAT_EQ(car.transform().position().y, -30);
}

// A player car: the vehicle controller on the root, its collider on a child.
SceneObject& PlayerCar(World& world, const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
    SceneObject& car = world.CreateObject(name);
    car.SetTag(tag);
    car.transform().SetPosition(position);
    car.AddComponent<VehicleController>();
    // With the collider on a child, the object that enters a trigger is not the one holding the
    // controller, so the volumes have to look up the hierarchy to find the car.
    car.CreateChild("Body").AddComponent<SphereCollider>().SetRadius(0.5f);
    return car;
}

TEST(FallOutVolumes, ThePlayersCarFallingIntoTheVolumeIsPutBackOnTheRespawnPoint) {
    TestWorld world(0.02f);
    SceneObject& volume = world.CreateObject("FallOut");
    volume.transform().SetPosition({0, -10, 0});
    auto& box = volume.AddComponent<BoxCollider>();
    // Centred at -10 and 2 high, the volume spans -11 to -9, directly under the car's starting
    // point.
    box.SetSize({50, 2, 50});
    box.SetIsTrigger(true);
    auto& restart = volume.AddComponent<RestartIfFallOut>();
    restart.respawnPoint = {4, 2, 8};
    SceneObject& car = PlayerCar(world, "Car", {0, 0, 0}, "Player");
    car.AddComponent<Rigidbody>();
    bool moved = false;
    // 150 frames of 0.02 s make the 3 s named in the failure message.
    for (int i = 0; i < 150 && !moved; ++i) {
        world.StepFrame();
        const Vec3 p = car.transform().position();
        // The fall is vertical from x = 0, z = 0, so reaching x = 4, z = 8 can only come from the
        // respawn. Height is left out here and checked afterwards with some slack, since the body
        // keeps falling once it is placed.
        moved = std::abs(p.x - 4) < 0.5f && std::abs(p.z - 8) < 0.5f;
    }
    ASSERT_TRUE(moved) << "the fall into the volume was not caught within 3 s";
    EXPECT_NEAR(car.transform().position().y, 2, 0.5f);
}

TEST(FallOutVolumes, OnlyAVehicleControllerCarSetsThemOff) {
    TestWorld world;
    auto& restart = world.Spawn<RestartIfFallOut>("FallOut");
    restart.respawnPoint = {1, 2, 3};
    auto& trigger = world.Spawn<RespawnTrigger>("Respawn");
    trigger.SpawnPosition = {7, 8, 9};
    // The tag and the controller are split over two objects: this one has the tag but no
    // controller, while the car that enters has a controller but not the tag. That separates who
    // sets a volume off from who gets moved.
    SceneObject& tagged = world.CreateObject("Tagged");
    tagged.SetTag("Player");
    SceneObject& entering = PlayerCar(world, "Remote", {50, 0, 50});
    SceneObject& kit = world.CreateObject("Opponent");
    kit.AddComponent<Car_Controller>();
    SceneObject& kitBody = kit.CreateChild("Body");

    restart.EnteredTrigger(kitBody);
    trigger.EnteredTrigger(kitBody);
    EXPECT_NEAR(Distance(tagged.transform().position(), Vec3(0)), 0, 1e-5f) << "kit-car physics moves nothing";
    EXPECT_NEAR(Distance(kit.transform().position(), Vec3(0)), 0, 1e-5f);

    restart.EnteredTrigger(*entering.children()[0]);
    EXPECT_NEAR(Distance(tagged.transform().position(), {1, 2, 3}), 0, 1e-5f) << "the tagged object moves";
    EXPECT_NEAR(Distance(entering.transform().position(), {50, 0, 50}), 0, 1e-5f) << "not the one that entered";

    // RespawnTrigger moves the car that entered, where RestartIfFallOut moves the object carrying
    // its tag.
    trigger.EnteredTrigger(*entering.children()[0]);
    EXPECT_NEAR(Distance(entering.transform().position(), {7, 8, 9}), 0, 1e-5f) << "the car itself, from its child";

    // No object has this tag, so a valid car entering finds nothing to move and the earlier
    // position stands.
    restart.TagToCheck = "Nobody";
    restart.EnteredTrigger(entering);
    EXPECT_NEAR(Distance(tagged.transform().position(), {1, 2, 3}), 0, 1e-5f);
}

class FrameRateLabel : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the counter runs its first frame, because with the switch off the
        // label removes itself.
        Settings::SetInt("FPS", 1);
        label = &world.CreateObject("FPS");
        text = &label->AddComponent<Text>();
        counter = &label->AddComponent<FramerateCounter>();
    }
    // Frames until the label is rewritten.
    int FramesToRefresh(int limit) {
        // Emptying the text makes a rewrite visible even when the new text equals the old.
        text->text.clear();
        for (int i = 1; i <= limit; ++i) {
            world.StepFrame();
            if (!text->text.empty()) return i;
        }
        return -1;
    }
    TestWorld world{0.02f};
    SceneObject* label = nullptr;
    Text* text = nullptr;
    FramerateCounter* counter = nullptr;
};

TEST_F(FrameRateLabel, ShowsTheRealFrameRateAtAnyTimeScale) {
    // 25 frames of 0.02 s are half a second. At half speed the same half second of game time takes
    // 50 frames, yet the text must stay at 1 / 0.02 = 50, which a rate based on scaled time would
    // double.
    EXPECT_NEAR(FramesToRefresh(40), 25, 1);
    EXPECT_EQ(text->text, "50 FPS");
    EXPECT_EQ(text->color, Color::white());
    world.SetTimeScale(0.5f);
    EXPECT_NEAR(FramesToRefresh(80), 50, 1) << "refreshed every real second";
    EXPECT_EQ(text->text, "50 FPS");
}

TEST_F(FrameRateLabel, APausedGameKeepsTheLastText) {
    // Passes the first refresh at 0.5 s, so there is a text to keep when the game pauses.
    world.StepSeconds(0.6);
    ASSERT_EQ(text->text, "50 FPS");
    const int counted = counter->frames;
    world.SetTimeScale(0);
    world.StepSeconds(3);
    EXPECT_EQ(text->text, "50 FPS");
    EXPECT_EQ(counter->frames, counted) << "paused frames are not counted";
}

TEST(FrameRateLabelOff, TheLabelIsRemovedWhenTheSwitchIsOff) {
    TestWorld world;
    // The Ref tests false once the object is destroyed, whereas a plain reference would dangle
    // after the step.
    Ref<SceneObject> label = world.CreateObject("FPS");
    label->AddComponent<Text>();
    label->AddComponent<FramerateCounter>();
    world.StepFrame();
    EXPECT_FALSE(label);
}

}  // namespace
