/*
 * Tests the police chase: when it starts, how many vehicles come, how the helicopter follows and
 * lights up, and how a car reaches its target. Templates registered under test names provide the
 * vehicles, and the fixture's Build wires weather, manager and spawn points into a world. Tests of
 * the chase step the clock and then look at what appeared, while those of a single rule call a
 * static function directly. Quality level and stored settings lie outside the worlds, so they are
 * set before the objects that depend on them are built.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/traffic/TrafficDrive.h"
#include "race/RacerPointer.h"
#include "support/BlockGrid.h"
#include "support/TestWorld.h"
#include "world/CarPolice.h"
#include "world/HelicopterBehaviour.h"
#include "world/PoliceManager.h"
#include "world/RandomWeather.h"

namespace tolvan {
namespace {

using testing::BlockGrid;
using testing::TestWorld;

// A police car on four wheel colliders, as the city's template makes one.
void PoliceCarRig(SceneObject& root, float topSpeed) {
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(1200);
    body.SetCenterOfMass({0, 0.3f, 0});  // low, so a sharp turn slides rather than rolls
    // The box is 0.8 high around 0.85, so its underside is at 0.85 - 0.4 = 0.45, level with the
    // wheel mounts and clear of a road at the root's height.
    auto& box = root.AddComponent<BoxCollider>();
    box.SetSize({1.8f, 0.8f, 4.2f});
    box.SetCenter({0, 0.85f, 0});
    auto& drive = root.AddComponent<TrafficDrive>();
    drive.body = body;
    drive.maxMotorTorque = 1400;
    const Vec3 mounts[4] = {{-0.82f, 0.45f, 1.35f}, {0.82f, 0.45f, 1.35f}, {-0.82f, 0.45f, -1.35f}, {0.82f, 0.45f, -1.35f}};
    // Mounts 0 and 1 lie at z 1.35, the front, and steer; 2 and 3 lie at the back and drive. The
    // roles follow the order of the mounts array.
    for (int i = 0; i < 4; ++i) {
        auto& wheel = root.CreateChild("Wheel").AddComponent<WheelCollider>();
        wheel.transform().SetLocalPosition(mounts[i]);
        wheel.radius = 0.35f;
        wheel.suspensionDistance = 0.2f;
        wheel.sidewaysFriction.stiffness = 1.2f;
        drive.allWheels.emplace_back(&wheel);
        (i < 2 ? drive.steeredWheels : drive.drivenWheels).emplace_back(&wheel);
    }
    root.AddComponent<CarPolice>().maxTopSpeed = topSpeed;
}

const char* const kCar = "Test/PoliceCar";
const char* const kHeli = "Test/Helicopter";
const char* const kPointer = "Test/Pointer";

// Templates are used by name, so this must run before a manager or a test creates a vehicle. The
// fixture does it in SetUp; the chase test at the end has no fixture and calls it itself.
void RegisterTemplates() {
    World::RegisterTemplate(kCar, [](SceneObject& root) { PoliceCarRig(root, 60); });
    World::RegisterTemplate(kHeli, [](SceneObject& root) {
        auto& heli = root.AddComponent<HelicopterBehaviour>();
        heli.Body = root.CreateChild("Body");
        heli.Spot = heli.Body->CreateChild("Spot");
        // Both lights start dark, so one that is lit later was switched on by the helicopter's own
        // code.
        heli.Spot->SetActive(false);
        heli.LightBeam = heli.Body->CreateChild("LightBeam");
        heli.LightBeam->SetActive(false);
    });
    World::RegisterTemplate(kPointer, [](SceneObject& root) { root.AddComponent<Vrak::RacerPointer>(); });
}

class Police : public ::testing::Test {
protected:
    TestWorld world{1.0f / 50};
    RandomWeather* weather = nullptr;
    PoliceManager* police = nullptr;
    SceneObject* traffic = nullptr;

    void SetUp() override {
        RegisterTemplates();
        QualitySettings::SetQualityLevel(1);
    }
    // The quality level outlives a world, and two tests here change it, so it goes back to 1
    // afterwards.
    void TearDown() override { QualitySettings::SetQualityLevel(1); }
    void Build(int state, bool testMode = false, int heat = 0, int spawns = 6) { Build(world, state, testMode, heat, spawns); }
    // The weather gets a fixed state in test mode, so the caller and not chance decides between
    // day and night. The testMode and heat arguments go to the manager, and together they stage a
    // chase even by day. The world is a parameter because some tests make their own.
    void Build(World& world, int state, bool testMode = false, int heat = 0, int spawns = 6) {
        World::AwakeBatch batch(world);
        weather = &world.Spawn<RandomWeather>("Weather");
        weather->TestMode = true;
        weather->State = state;
        traffic = &world.CreateObject("Traffic");
        police = &world.Spawn<PoliceManager>("Police");
        police->_Weather = *weather;
        police->Traffic = *traffic;
        police->TestMode = testMode;
        police->HeatLevel = heat;
        police->PoliceCar = kCar;
        police->PoliceHelicopter = kHeli;
        police->PoliceCarPointer = police->PoliceHelicopterPointer = kPointer;
        for (int i = 0; i < spawns; ++i) police->Spawns.push_back({10.0f * static_cast<float>(i), 0.3f, 0});
    }
    int Count(const char* type) { return Count(world, type); }
    // The text "car" counts cars; other text, a misspelt one included, counts helicopters.
    static int Count(World& world, const char* type) {
        int n = 0;
        if (std::string(type) == "car") n = static_cast<int>(world.FindObjectsOfType<CarPolice>().size());
        else n = static_cast<int>(world.FindObjectsOfType<HelicopterBehaviour>().size());
        return n;
    }
};

TEST_F(Police, HeatFollowsTheWeather) {
    EXPECT_EQ(PoliceManager::HeatFor(0, 0), 0);
    EXPECT_EQ(PoliceManager::HeatFor(1, 1), 1);
    EXPECT_EQ(PoliceManager::HeatFor(2, 0), 2);
    EXPECT_EQ(PoliceManager::HeatFor(3, 1), 3);
    // Over many seeds, night gives 2 or 3, each about half the time, and the same seed the same roll.
    int chases = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        TestWorld w(1.0f / 30, seed);
        auto& m = w.Spawn<PoliceManager>("Police");
        auto& rain = w.Spawn<RandomWeather>("Weather");
        rain.TestMode = true;
        rain.State = 2;
        m._Weather = rain;
        w.StepFrame();
        ASSERT_TRUE(m.HeatLevel == 2 || m.HeatLevel == 3);
        chases += m.HeatLevel == 3;
        // The second world repeats the seed and the order of spawning, manager first and weather
        // second, so both worlds can draw the same numbers.
        TestWorld again(1.0f / 30, seed);
        auto& m2 = again.Spawn<PoliceManager>("Police");
        m2._Weather = again.Spawn<RandomWeather>("Weather");
        m2._Weather->TestMode = true;
        m2._Weather->State = 2;
        again.StepFrame();
        EXPECT_EQ(m2.HeatLevel, m.HeatLevel);
    }
    // Forty even chances give about 20 chases. Accepting 9 to 31 leaves wide room for luck but
    // catches a roll stuck on one side.
    EXPECT_GT(chases, 8);
    EXPECT_LT(chases, 32);
}

TEST_F(Police, ByDayNothingComes) {
    Build(0);
    world.StepSeconds(3);
    EXPECT_LE(police->HeatLevel, 1);
    EXPECT_EQ(Count("car"), 0);
    EXPECT_TRUE(traffic->activeSelf());
}

TEST_F(Police, OnlineTheManagerRemovesItself) {
    Settings::SetInt("Multiplayer", 1);
    // Test mode with heat 3 brings a chase offline, so cars that stay away here do so because of
    // the online setting.
    Build(2, true, 3);
    world.StepSeconds(3);
    // Searched for through the world, since the fixture's police pointer no longer leads to a
    // living object.
    EXPECT_EQ(world.FindObjectOfType<PoliceManager>(), nullptr);
    EXPECT_EQ(Count("car"), 0);
}

TEST_F(Police, TestModeChasesByDayWithRaceCarsByQuality) {
    for (int quality : {0, 2}) {
        TestWorld w(1.0f / 50);
        QualitySettings::SetQualityLevel(quality);
        Build(w, 0, true, 3);
        // The two steps bracket the release: no cars at 1.9 s, the whole chase out at 2.2 s. Six
        // spawn points leave quality to set the number of cars, 4 or 5, rather than the points.
        w.StepSeconds(1.9);
        EXPECT_EQ(Count(w, "car"), 0);
        w.StepSeconds(0.3);
        EXPECT_FALSE(traffic->activeSelf());
        EXPECT_EQ(Count(w, "heli"), 1);
        EXPECT_EQ(Count(w, "car"), quality == 0 ? 4 : 5);  // a race: no free-roam manager
        EXPECT_EQ(w.FindObjectsOfType<Vrak::RacerPointer>().size(), static_cast<size_t>(Count(w, "car") + 1));
        // Car 0 starts at the helicopter's point.
        auto* heli = w.FindObjectOfType<HelicopterBehaviour>();
        auto* first = w.FindObjectsOfType<CarPolice>().front();
        EXPECT_LT(Distance(first->transform().position(), police->Spawns[0]), 1.0f);
        EXPECT_LT(Distance(heli->transform().position(), police->Spawns[0]), 1.0f);
    }
}

TEST_F(Police, FewerSpawnPointsSendFewerCars) {
    Build(0, true, 3, 3);
    world.StepSeconds(2.2);
    EXPECT_EQ(Count("car"), 3);
}

TEST_F(Police, SearchlightAndBeamByQualityWeatherAndBloom) {
    // Columns are quality, weather state, stored Bloom, then the two lights expected. In these
    // rows the spot needs quality 1 or more and state 2, the beam quality 2 and Bloom 1. So {2, 3,
    // 1} loses the spot but keeps the beam, and {2, 2, 0} does the reverse.
    const struct { int quality, state, bloom; bool spot, beam; } cases[] = {
        {0, 2, 1, false, false}, {1, 2, 1, true, false}, {2, 2, 1, true, true}, {2, 3, 1, false, true}, {2, 2, 0, true, false}};
    for (const auto& c : cases) {
        TestWorld w;
        QualitySettings::SetQualityLevel(c.quality);
        Settings::SetInt("Bloom", c.bloom);
        auto& rain = w.Spawn<RandomWeather>("Weather");
        rain.TestMode = true;
        rain.State = c.state;
        SceneObject* heli = w.Instantiate(kHeli, Vec3(0), Identity());
        auto* h = heli->GetComponent<HelicopterBehaviour>();
        w.StepFrames(2);
        // A light that no longer exists counts as off, so it makes no difference here whether it
        // was hidden or destroyed.
        EXPECT_EQ(static_cast<bool>(h->Spot) && h->Spot->activeSelf(), c.spot) << c.quality << c.state << c.bloom;
        EXPECT_EQ(static_cast<bool>(h->LightBeam) && h->LightBeam->activeSelf(), c.beam) << c.quality << c.state << c.bloom;
    }
}

TEST_F(Police, HelicopterPullNeverPassesTheCar) {
    // Pull takes the time since the helicopter came and the frame time, and returns the share of
    // the remaining way to cover. At 0 s a frame of 0.1 s gives 0.02; a late and long frame is
    // capped at 1, as more would overshoot the target.
    EXPECT_FLOAT_EQ(HelicopterBehaviour::Pull(0, 0.1f), 0.02f);
    EXPECT_GT(HelicopterBehaviour::Pull(30, 0.1f), HelicopterBehaviour::Pull(0, 0.1f));  // ever tighter
    EXPECT_FLOAT_EQ(HelicopterBehaviour::Pull(20000, 5), 1.0f);
}

// The pull counts from the helicopter's coming, not from the game's start, and a frame rate
// does not change how far it gets.
TEST_F(Police, HelicopterFollowsAlikeLateInTheGameAndAtAnyFrameRate) {
    // Runs the world for the wait before the helicopter exists, then lets it follow a target 100
    // units away for 5 s and returns the distance left. A pull that grew with the world's clock
    // would end much nearer after a wait of 600 s.
    auto distanceAfter = [](float frame, float wait) {
        TestWorld w(frame);
        RegisterTemplates();
        w.StepSeconds(wait);
        auto& parked = w.CreateObject("Parked");
        parked.transform().SetPosition({100, 0, 0});
        SceneObject* heli = w.Instantiate(kHeli, Vec3(0), Identity());
        heli->GetComponent<HelicopterBehaviour>()->Target = parked;
        w.StepSeconds(5);
        return Distance(heli->transform().position(), parked.transform().position());
    };
    const float early = distanceAfter(1.0f / 30, 0);
    EXPECT_LT(early, 70);  // on its way
    EXPECT_GT(early, 5);   // loosely at first
    EXPECT_NEAR(distanceAfter(1.0f / 30, 600), early, 0.5f);
    EXPECT_NEAR(distanceAfter(1.0f / 120, 0), early, 2.0f);
}

TEST_F(Police, SteeringIsTheSidewaysPartClamped) {
    // The forward part has no say: 0.8 ahead leaves 0.5 as it is, and -3 is cut to full lock at
    // -1.
    EXPECT_FLOAT_EQ(CarPolice::SteeringFor({0.5f, 0, 0.8f}), 0.5f);
    EXPECT_FLOAT_EQ(CarPolice::SteeringFor({-3, 0, 0}), -1);
    EXPECT_FLOAT_EQ(CarPolice::SteeringFor({0, 0, 1}), 0);
}

TEST(PoliceChase, ReachesAParkedCarRoundABlockWithoutTouchingABuilding) {
    TestWorld world(1.0f / 50);
    RegisterTemplates();
    BlockGrid grid(world, 3.0f);  // as the city builds its mesh: paths keep to the middle of the streets
    auto& parked = world.CreateObject("Parked");
    parked.transform().SetPosition({BlockGrid::Street(2), 0, 0});
    // Behind the middle block from where the police start, facing away from it.
    SceneObject* car = world.Instantiate(kCar, {BlockGrid::Street(1), 0.3f, -5}, Identity());
    car->GetComponent<CarPolice>()->Target = parked;
    float closest = 1e9f;
    bool touched = false;
    // 50 * 40 is 2000 frames of 1/50 s, so the car has 40 s, and the loop ends early once it is
    // within 6 units.
    for (int frame = 0; frame < 50 * 40 && closest > 6; ++frame) {
        world.StepFrame();
        const Vec3 p = car->transform().position();
        closest = std::min(closest, Distance(Vec3(p.x, 0, p.z), parked.transform().position()));
        // A segment from p to p checks one point with a margin of 1, and the "or" keeps an early
        // touch from being forgotten.
        touched = touched || grid.Crosses(p, p, 1.0f);
    }
    EXPECT_LE(closest, 6);
    EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace tolvan
