/*
 * Drives cars through the callbacks that a game hangs on VehicleController and checks when they
 * run and with what values. Callbacks sit in two places: the static gameHooks shared by the cars,
 * and the hooks member of one car, which wins over the shared one. VehicleFixture clears gameHooks
 * and VehicleSettings before and after each test, so a lambda that captures a test's locals does
 * not reach the next test. The world advances 0.02 s a frame, so Steps(1.0) means 50 physics
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/SettingsStore.h"
#include "VehicleTestSupport.h"

namespace tolvan::vehicletest {
namespace {

class Hooks : public VehicleFixture {};

TEST_F(Hooks, WakeHookRunsBeforeTheFirstStepAndSettledAfterATenth) {
    Ground();
    int woke = 0, settled = 0;
    float topSpeedSeen = 0;
    // Has to be installed before Car(): the wake hook runs while the car is being built, and woke
    // is already 1 when Car() returns.
    VehicleController::gameHooks.onWake = [&](VehicleController& c) {
        ++woke;
        c.maxspeed += 30;  // a performance loader tuning the car
        c.ReCreateEngineTorqueCurve();
        topSpeedSeen = c.maxspeed;
    };
    VehicleController::gameHooks.onSettled = [&](VehicleController&) { ++settled; };
    VehicleController& car = Car();
    EXPECT_EQ(woke, 1);
    EXPECT_FLOAT_EQ(car.maxspeed, topSpeedSeen);
    world.StepFrame();
    EXPECT_EQ(settled, 0);
    // Steps(0.12) is 6 frames, which with the one above makes 7, or 0.14 s. The settled hook must
    // therefore run after the first step and by the seventh; the further 50 steps below show that
    // it does not run again.
    Steps(0.12);
    EXPECT_EQ(settled, 1);
    Steps(1.0);
    EXPECT_EQ(settled, 1);
}

TEST_F(Hooks, ACarsOwnHookTakesPrecedenceOverTheGamesHook) {
    Ground();
    int game = 0, own = 0;
    VehicleController::gameHooks.onPhysicsStep = [&](VehicleController&) { ++game; };
    VehicleController& a = Car("DefaultCar", {0, 0.6f, 0});
    VehicleController& b = Car("Rondine", {10, 0.6f, 0});
    b.hooks.onPhysicsStep = [&](VehicleController&) { ++own; };
    (void)a;
    Steps(1.0);
    // Two cars take 50 steps each. A count of 50 and not 100 shows that b's own hook replaces the
    // shared one instead of running in addition to it.
    EXPECT_EQ(game, 50);
    EXPECT_EQ(own, 50);
}

struct CollisionCase {
    const char* name;
    const char* tag;
    float relativeSpeed;
    int contacts;
    // Expected argument of the damage hook; nullopt means the hook must not be called at all.
    std::optional<float> damage;
};

class CollisionScaling : public VehicleFixture, public ::testing::WithParamInterface<CollisionCase> {};

// Hands a made-up Collision straight to OnCollisionEnter, so the expected damage follows from
// known numbers and not from what the physics solver produces.
TEST_P(CollisionScaling, ReachesTheDamageHookScaledByTheOtherSidesTag) {
    const CollisionCase& c = GetParam();
    Ground();
    VehicleController& car = Car();
    std::vector<float> damage;
    VehicleController::gameHooks.onDamage = [&](VehicleController&, float amount) { damage.push_back(amount); };
    auto& other = world.CreateObject("Other");
    other.SetTag(c.tag);
    Collision hit;
    hit.gameObject = &other;
    hit.relativeVelocity = {0, 0, c.relativeSpeed};
    hit.impulse = {0, 0, -12000};
    for (int i = 0; i < c.contacts; ++i) hit.contacts.push_back(ContactPoint{});
    car.OnCollisionEnter(hit);
    if (c.damage) {
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_NEAR(damage[0], *c.damage, 0.01f);
    } else {
        EXPECT_TRUE(damage.empty());
    }
}

// With an impulse of 12000, "Opponent" yields 10200 (a factor of 0.85) while "Wall" and "Untagged"
// yield 1200 (0.1). Untagged has two contacts and still expects one call with 1200, so damage is
// not counted per contact. A relative speed of 4.9 or an empty contact list gives no call.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionScaling,
    ::testing::Values(CollisionCase{"Opponent", "Opponent", 10, 1, 10200.0f}, CollisionCase{"Wall", "Wall", 10, 1, 1200.0f},
                      CollisionCase{"Untagged", "Untagged", 10, 2, 1200.0f}, CollisionCase{"TooSoft", "Opponent", 4.9f, 1, std::nullopt},
                      CollisionCase{"NoContacts", "Opponent", 10, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hooks, ARealCrashIntoAWallReachesTheDamageHook) {
    Ground();
    auto& wall = world.CreateObject("Wall");
    wall.SetTag("Wall");
    // The wall is 2 high and centred at y = 1, so it stands on the ground, with its near face at z
    // = 39.5.
    wall.transform().SetPosition({0, 1, 40});
    wall.AddComponent<BoxCollider>().SetSize({20, 2, 1});
    VehicleController& car = Car();
    float total = 0;
    car.hooks.onDamage = [&](VehicleController&, float amount) { total += amount; };
    Settle(car);
    car.gasInput = 1;
    Steps(6.0);
    EXPECT_GT(total, 0.0f);
    EXPECT_LT(car.transform().position().z, 40);
}

TEST_F(Hooks, VibrationOnCollisionOnlyWhenStoredAndOnThePlayersCar) {
    Settings::SetInt("Vibration", 1);
    Ground();
    VehicleController& car = Car();
    car.gameObject().SetTag("Player");
    // Carries a contact but sets no relative velocity or impulse, so the vibration must not depend
    // on how hard the hit was.
    Collision touch;
    touch.contacts.push_back(ContactPoint{});
    // The counter is read first and compared by difference, as it may already hold counts from
    // earlier tests.
    const int before = Handheld::vibrationCount();
    LogCapture log;
    car.OnCollisionEnter(touch);
    EXPECT_EQ(Handheld::vibrationCount(), before + 1);
    EXPECT_TRUE(log.Contains("VIBRAZIONE ON"));
    car.gameObject().SetTag("Untagged");  // another player's copy
    car.OnCollisionEnter(touch);
    EXPECT_EQ(Handheld::vibrationCount(), before + 1);
}

// The game's answer to "where does a reset car go": in a race its progress marker, in
// free roam the first spawn point; elsewhere nothing.
struct GameStandIn {
    bool inRace = false;
    bool freeRoam = false;
    Vec3 marker{5, 1, 50};
    Vec3 spawn{-30, 1, 10};
    std::vector<ResetCause> resets;
    Pose placed;  // where the car stood right after the reset
    // Starts at a value no speed can have, so the check for 0 fails unless onReset has run.
    float speedAfter = -1;

    // Both lambdas capture this, so the object must stay where it is and outlive the stepping that
    // can trigger a reset.
    void Attach() {
        // Returning true means place has been filled in; false leaves the choice to the
        // controller, which stands a rolled car up above where it lay. The race is asked first and
        // so wins over free roam.
        VehicleController::gameHooks.resetPlace = [this](VehicleController&, ResetCause cause, Pose& place) {
            if (inRace) {
                place.position = marker;
                place.rotation = Euler(0, 90, 0);
                return true;
            }
            if (freeRoam && cause == ResetCause::FellOut) {
                place.position = spawn;
                return true;
            }
            return false;
        };
        // Pose and speed are recorded inside the hook, because later steps would let the car drop
        // and pick up speed again.
        VehicleController::gameHooks.onReset = [this](VehicleController& car, ResetCause cause) {
            resets.push_back(cause);
            placed = car.transform().worldPose();
            speedAfter = Magnitude(car.body()->velocity());
        };
    }
};

struct ResetCase {
    const char* name;
    bool fall;
    bool inRace;
    bool freeRoam;
};

class Resets : public VehicleFixture, public ::testing::WithParamInterface<ResetCase> {};

// Starts each car either at y = -20, well below the ground's top face at y = 0, or on its roof
// (180 degrees about Z). A fallen car must be reset within 5 steps; a rolled one not in the first
// 2 s but exactly once within 4 s.
TEST_P(Resets, PutTheCarWhereTheGameSays) {
    const ResetCase& c = GetParam();
    Ground();
    GameStandIn game;
    game.inRace = c.inRace;
    game.freeRoam = c.freeRoam;
    game.Attach();
    const Vec3 at{20, c.fall ? -20.0f : 1.2f, 30};
    Car("DefaultCar", at, c.fall ? Identity() : Euler(0, 30, 180));
    if (!c.fall) {
        Steps(2.0);
        EXPECT_TRUE(game.resets.empty()) << "a rolled car waits before it is put back";
        Steps(2.0);
    } else {
        Steps(0.1);
    }
    ASSERT_EQ(game.resets.size(), 1u);
    EXPECT_EQ(game.resets[0], c.fall ? ResetCause::FellOut : ResetCause::RolledOver);
    const Vec3 p = game.placed.position;
    if (c.inRace) {
        EXPECT_LT(Distance(p, game.marker), 0.01f);
        EXPECT_NEAR(EulerAngles(game.placed.rotation).y, 90, 0.5f);
    } else if (c.fall) {
        EXPECT_LT(Distance(p, game.spawn), 0.01f);
    } else {
        EXPECT_NEAR(p.x, at.x, 0.5f);
        EXPECT_NEAR(p.z, at.z, 0.5f);
        EXPECT_GT(p.y, 2.0f) << "2 m above where it lay";
        const float roll = EulerAngles(game.placed.rotation).z;
        // A tiny negative roll reads as just under 360, so both ends of the range count as
        // upright.
        EXPECT_TRUE(roll < 1 || roll > 359) << "upright again";
    }
    EXPECT_FLOAT_EQ(game.speedAfter, 0) << "stopped";
}

// RolledElsewhere turns freeRoam on and still expects the car to stay near where it lay: the spawn
// point serves falls, not rollovers.
INSTANTIATE_TEST_SUITE_P(Cases, Resets,
                         ::testing::Values(ResetCase{"RolledInARace", false, true, false},
                                           ResetCase{"RolledElsewhere", false, false, true},
                                           ResetCase{"FellInARace", true, true, false},
                                           ResetCase{"FellInFreeRoam", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// No resetPlace hook is set here, so the controller has to fall back on the pose the car was built
// at. The log capture starts after the car has settled, just before it is dropped to y = -30.
TEST_F(Hooks, AFallWithNowhereToGoReturnsToTheStartWithAWarning) {
    Ground();
    VehicleController& car = Car("DefaultCar", {3, 0.6f, 3});
    Steps(0.5);
    LogCapture log;
    car.transform().SetPosition({3, -30, 3});
    Steps(0.1);
    EXPECT_LT(Distance(car.transform().position(), Vec3(3, 0.6f, 3)), 0.6f);
    EXPECT_TRUE(log.Contains("fell out"));
}

TEST_F(Hooks, TheHornFlagRisesForOneFrameWhenPressed) {
    Ground();
    VehicleController& car = Car();
    int horns = 0;
    car.hooks.onHorn = [&](VehicleController&) { ++horns; };
    world.StepFrame();
    EXPECT_FALSE(car.hornInput);
    car.PressHorn();
    // The press shows in the frame after PressHorn(), and the frame after that clears the flag
    // without any release call.
    world.StepFrame();
    EXPECT_TRUE(car.hornInput);
    EXPECT_EQ(horns, 1);
    world.StepFrame();
    EXPECT_FALSE(car.hornInput);
}

// The last two fields are expectations: flames, whether the backfire hook runs, and clip, whether
// the backfire source ends up holding the "Bang" clip.
struct DecelCase {
    int mode;
    bool sourcePlaying;
    bool flames;
    bool clip;
};

class Deceleration : public VehicleFixture, public ::testing::WithParamInterface<DecelCase> {};

TEST_P(Deceleration, BackfiresByTheFlameMode) {
    const DecelCase& c = GetParam();
    Ground();
    auto clip = AudioClip::Create("Bang", 44100, 1, 44100);
    VehicleSettings::Instance().backfireClips = {{clip}};
    VehicleController& car = Car();
    car.decelerationFlameMode = c.mode;
    int blows = 0;
    car.hooks.onBackfire = [&](VehicleController&, BackfireCause cause) {
        EXPECT_EQ(cause, BackfireCause::Deceleration);
        ++blows;
    };
    Settle(car);
    car.gasInput = 1;
    Steps(4.0);
    AudioSource& source = *car.backfireSource;
    // Silences whatever the drive left playing, so that sourcePlaying alone decides whether the
    // source is busy.
    source.Stop();
    if (c.sourcePlaying) {
        source.clip = AudioClip::Create("Other", 44100 * 10, 1, 44100);
        source.Play();
    }
    car.gasInput = 0;
    // Called directly, so the controller reacts to the lifted throttle once, without a whole world
    // step in between.
    car.FixedUpdate();
    EXPECT_EQ(blows > 0, c.flames);
    EXPECT_EQ(source.clip == clip, c.clip);
}

// Mode 0 does nothing and mode 1 gives sound alone. Mode 2 gives flames and sound, but neither
// while the source is busy; mode 3 gives flames even then, and leaves the playing clip in place.
INSTANTIATE_TEST_SUITE_P(Modes, Deceleration,
                         ::testing::Values(DecelCase{0, false, false, false}, DecelCase{1, false, false, true},
                                           DecelCase{1, true, false, false}, DecelCase{2, false, true, true},
                                           DecelCase{2, true, false, false}, DecelCase{3, false, true, true},
                                           DecelCase{3, true, true, false}));

TEST_F(Hooks, TheLimiterBackfiresUnlessTheGameSuppressesIt) {
    Ground();
    VehicleController& car = Car();
    car.useRevLimiter = true;
    car.useExhaustFlame = true;
    int blows = 0;
    car.hooks.onBackfire = [&](VehicleController&, BackfireCause cause) {
        // The same hook also reports other causes, such as deceleration, which must not count
        // here.
        if (cause == BackfireCause::RevLimiter) ++blows;
    };
    bool suppressed = false;
    VehicleController::gameHooks.backfireSuppressed = [&](const VehicleController&) { return suppressed; };
    Settle(car);
    car.NGear = true;
    car.gasInput = 1;
    Steps(3.0);
    // This first half must backfire, or the zero after suppression would prove nothing. The
    // suppression lambda reads the flag by reference, so setting it below takes effect on the
    // running car.
    EXPECT_GT(blows, 0);
    ParticleSystem& flame = *car.exhaustFlames[0];
    EXPECT_GT(flame.particleCount(), 0);
    suppressed = true;  // a finished race
    blows = 0;
    Steps(3.0);
    EXPECT_EQ(blows, 0);
}

}  // namespace
}  // namespace tolvan::vehicletest
