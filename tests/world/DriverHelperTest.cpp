// The driving aid on a small scene: a car with its controller and racer state, a marker
// ahead, and a race session standing still so each case sets what it needs.
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "world/DriverHelper.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Shares one race session among the cases and builds a car on request through Spawn. Speed, inputs
// and race state are then set by hand, so each frame's result depends only on what the case chose.
class Aid : public ::testing::Test {
protected:
    TestWorld world{0.02f};
    Vrak::RaceManager* race = nullptr;
    VehicleController* car = nullptr;
    Vrak::Statistics* stats = nullptr;
    SceneObject* marker = nullptr;

    // A race session that never wakes: its fields are the case's.
    void SetUp() override {
        SceneObject& session = world.CreateObject("Race");
        // Must come before the component is added, so that the manager never wakes. That is also
        // why the static instance is set by hand below.
        session.SetActive(false);
        race = &session.AddComponent<Vrak::RaceManager>();
        Vrak::RaceManager::instance = race;
        // Started by default, because outside a time trial the aid does nothing before the start.
        race->raceStarted = true;
    }
    // The static pointer would otherwise still point at the manager after the world is gone.
    void TearDown() override { Vrak::RaceManager::instance = nullptr; }

    // Each call replaces car, stats and marker, so pointers kept from an earlier call no longer
    // match them. With level 0 or no level, the returned aid is gone after the first frame and
    // must not be used then.
    DriverHelper* Spawn(std::optional<int> level, Vec3 markerAt = {0, 0, 30}, float markerYaw = 0) {
        Settings::DeleteKey("HelpValue");
        if (level) Settings::SetInt("HelpValue", *level);
        World::AwakeBatch batch(world);
        marker = &world.CreateObject("Marker");
        marker->transform().SetPositionAndRotation(markerAt, Euler(0, markerYaw, 0));
        SceneObject& o = world.CreateObject("Car");
        car = &o.AddComponent<VehicleController>();  // no body: its speed is what the case sets
        // The wanted speeds in the tests derive from this 100: full speed straight ahead, 30 at
        // full caution and 50 when knocked out.
        car->maxspeed = 100;
        stats = &o.AddComponent<Vrak::Statistics>();
        stats->target = marker;
        return &o.AddComponent<DriverHelper>();
    }
};

TEST_F(Aid, LevelZeroOrMissingRemovesTheAidAndLeavesTheCarAlone) {
    for (std::optional<int> level : {std::optional<int>{}, std::optional<int>{0}}) {
        Spawn(level);
        // Read before the first frame, so these are the controller's untouched values to compare
        // with.
        const float linear = car->steerHelperLinearVelStrength, angular = car->steerHelperAngularVelStrength;
        world.StepFrame();
        EXPECT_EQ(car->GetComponent<DriverHelper>(), nullptr);
        EXPECT_FLOAT_EQ(car->steerHelperLinearVelStrength, linear);
        EXPECT_FLOAT_EQ(car->steerHelperAngularVelStrength, angular);
        Destroy(car->gameObject());
        world.StepFrame();
    }
}

// Levels above 2 act like 2. The half second covers many frames, so an addition repeated in each
// of them would overshoot the expected sum.
TEST_F(Aid, EachLevelStrengthensTheSteeringHelpersOnceAndSetsItsBrakeGain) {
    struct Case {
        int level;
        float added, brakeGain;
    };
    for (const Case& c : {Case{1, 0.1f, 0.6f}, Case{2, 0.15f, 1}, Case{5, 0.15f, 1}}) {
        DriverHelper* aid = Spawn(c.level);
        const float linear = car->steerHelperLinearVelStrength, angular = car->steerHelperAngularVelStrength;
        world.StepSeconds(0.5);
        EXPECT_NEAR(car->steerHelperLinearVelStrength, linear + c.added, 1e-5f) << c.level;
        EXPECT_NEAR(car->steerHelperAngularVelStrength, angular + c.added, 1e-5f) << c.level;
        EXPECT_FLOAT_EQ(aid->brakeSensitivity, c.brakeGain);
        Destroy(car->gameObject());
        world.StepFrame();
    }
}

// The player's inputs, the values handed to the aid, and what the aid may write into its own two
// fields.
struct FeedCase {
    const char* name;
    int level;
    bool reverse;
    float playerBrake, playerSteer;
    float throttle;  // the computed one handed in as the brake argument
    float aidBrake, aidSteer;
};
class Feed : public Aid, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(Feed, TheAidFillsOnlyWhatThePlayerLeavesAtZero) {
    const FeedCase& c = GetParam();
    DriverHelper* aid = Spawn(c.level);
    // The aid takes up its level in this frame, so it has to run before the fields are set by
    // hand.
    world.StepFrame();
    aid->reverse = c.reverse;
    car->brakeInput = c.playerBrake;
    car->steerInput = c.playerSteer;
    // Clears whatever the frame has already written, so only the direct call below counts.
    car->aidBrakeInput = car->aidSteerInput = 0;
    // A negative throttle becomes braking of the same size, so -0.7 gives 0.7, while a positive
    // one gives none. In reverse the brake is 1 whatever the throttle, and the steering of 0.4
    // turns into -0.4.
    aid->FeedInput(0.4f, c.throttle, 0.4f);
    EXPECT_FLOAT_EQ(car->aidBrakeInput, c.aidBrake);
    EXPECT_FLOAT_EQ(car->aidSteerInput, c.aidSteer);
    EXPECT_FLOAT_EQ(car->brakeInput, c.playerBrake) << "the player's own input is never overwritten";
    EXPECT_FLOAT_EQ(car->steerInput, c.playerSteer);
    EXPECT_FLOAT_EQ(car->EffectiveBrake(), c.playerBrake != 0 ? c.playerBrake : c.aidBrake);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Feed,
    ::testing::Values(FeedCase{"BrakesOnANegativeThrottle", 1, false, 0, 0, -0.7f, 0.7f, 0},
                      FeedCase{"NeverBrakesOnAPositiveOne", 1, false, 0, 0, 0.5f, 0, 0},
                      FeedCase{"ThePlayersBrakeWins", 1, false, 0.3f, 0, -0.7f, 0, 0},
                      FeedCase{"LevelOneNeverSteers", 1, false, 0, 0, 0, 0, 0},
                      FeedCase{"LevelTwoSteersWhenThePlayerDoesNot", 2, false, 0, 0, 0, 0, 0.4f},
                      FeedCase{"ThePlayersSteeringWins", 2, false, 0, -0.2f, 0, 0, 0},
                      FeedCase{"ReverseBrakesFullyAndMirrorsTheSteering", 2, true, 0, 0, 0.5f, 1, -0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

// The upper bound is the excess speed times the level's brake gain, held to 1, and the lower bound
// is nine tenths of it. Level 1 has a gain of 0.6: 1 over gives 0.54 to 0.6, while 2 over gives
// 1.2, held to 1, so 0.9 to 1.
TEST_F(Aid, OverTheWantedSpeedTheAidBrakesWithinItsWanderBounds) {
    struct Case {
        int level;
        float over, low, high;
    };
    for (const Case& c : {Case{1, 2, 0.9f, 1}, Case{2, 2, 0.9f, 1}, Case{1, 1, 0.54f, 0.6f}, Case{2, 1, 0.9f, 1}}) {
        Spawn(c.level);
        world.StepFrame();
        // The braking wanders from frame to frame, so many frames are checked against the bounds
        // and not one value.
        for (int i = 0; i < 200; ++i) {
            car->speed = 100 + c.over;  // straight at the marker's heading: the wanted speed is the top speed
            world.StepFrame();
            ASSERT_GE(car->aidBrakeInput, c.low - 1e-5f) << c.level << " " << c.over;
            ASSERT_LE(car->aidBrakeInput, c.high + 1e-5f) << c.level << " " << c.over;
        }
        car->speed = 80;
        world.StepFrame();
        EXPECT_FLOAT_EQ(car->aidBrakeInput, 0) << "below the wanted speed it never brakes";
        Destroy(car->gameObject());
        world.StepFrame();
    }
}

TEST_F(Aid, CautionAndAKnockOutLowerTheWantedSpeed) {
    // At right angles to the car the marker calls for full caution, which leaves 0.3 of the top
    // speed: 30 of 100.
    DriverHelper* aid = Spawn(1, {0, 0, 30}, 90);  // the marker faces across the car's heading
    world.StepFrame();
    car->speed = 20;
    world.StepFrame();
    EXPECT_FLOAT_EQ(aid->cautionRequired, 1);
    EXPECT_NEAR(aid->requiredSpeed, 30, 1e-3f);
    // Turned back ahead first, so that the drop to 50 comes from the knock-out alone, which halves
    // the top speed.
    marker->transform().SetRotation(Euler(0, 0, 0));
    stats->knockedOut = true;
    world.StepFrame();
    EXPECT_FLOAT_EQ(aid->topSpeed, 50);
    EXPECT_NEAR(aid->requiredSpeed, 50, 1e-3f);
}

TEST_F(Aid, ATimeTrialIsHelpedBeforeTheStartOtherRacesOnlyAfterIt) {
    for (Vrak::RaceType type : {Vrak::RaceType::TimeTrial, Vrak::RaceType::Circuit}) {
        race->_raceType = type;
        race->raceStarted = false;
        // Level 2 is needed because level 1 never steers. The marker lies 10 to the right at 30
        // ahead, so steering towards it is positive.
        Spawn(2, {10, 0, 30});
        world.StepFrame();
        car->speed = 10;
        world.StepFrame();
        // One check for both races: the time trial must already steer here, and the circuit must
        // not until the start is set below.
        EXPECT_EQ(car->aidSteerInput > 0, type == Vrak::RaceType::TimeTrial);
        race->raceStarted = true;
        world.StepFrame();
        EXPECT_GT(car->aidSteerInput, 0) << "towards the marker on the right";
        Destroy(car->gameObject());
        world.StepFrame();
    }
}

}  // namespace
