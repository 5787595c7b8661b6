/*
 * Loads the registered FreeRoaming, SmartCarYard and Chrono scenes into test worlds and checks
 * that their objects are wired to one another and behave once time is stepped. Scenes are
 * registered before one is loaded by name, and components are then looked up by type. The quality
 * level, the police's developerHeat and the race type key are static state set ahead of the load,
 * and the tests that change the first two put them back on their last lines. The look test
 * compares snapshots taken from fresh worlds that differ only in their seed.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "online/FreeRoamManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/render/QualitySettings.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/PoliceManager.h"
#include "world/RandomWeather.h"
#include "race/RaceManager.h"
#include "world/SmartCarController.h"
#include "world/SpawnTrafficCar.h"
#include "world/CarController.h"
#include "world/SmartCameraController.h"
#include "world/UIdashboard.h"
#include "platform/ui/Text.h"

namespace tolvan {
namespace {

TEST(ShippedCity, PoliceAndSpawnedTrafficAreWiredAndOnTheRoads) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    QualitySettings::SetQualityLevel(2);
    testing::TestWorld world{1.0f / 50};
    world.LoadSceneNow("FreeRoaming");
    world.StepFrames(2);
    auto* police = world.FindObjectOfType<PoliceManager>();
    ASSERT_TRUE(police);
    EXPECT_TRUE(police->_FreeRoamManager && police->_Weather && police->Traffic);
    // Loops over addresses, so the four path strings are read in place, and a failure prints the
    // path that has no template.
    for (const std::string* path : {&police->PoliceCar, &police->PoliceHelicopter, &police->PoliceCarPointer,
                                    &police->PoliceHelicopterPointer})
        EXPECT_TRUE(World::HasTemplate(*path)) << *path;
    // A lower bound here, while the Chrono test below wants exactly six.
    ASSERT_GE(police->Spawns.size(), 6u);
    auto* surface = world.FindObjectOfType<NavMeshSurface>();
    ASSERT_TRUE(surface && surface->navMesh);
    for (const Vec3& p : police->Spawns) {
        Vec3 on;
        // Only the yes or no counts; the point written to `on` is not used. A failing spawn is
        // named by its x and z.
        EXPECT_TRUE(surface->navMesh->SamplePosition(p, 2, on)) << p.x << " " << p.z;
    }
    const auto points = world.FindObjectsOfType<SpawnTrafficCar>();
    ASSERT_EQ(points.size(), 2u);
    for (auto* point : points) {
        EXPECT_TRUE(point->Direction && point->Manager && point->Parent);
        EXPECT_FALSE(point->Cars.empty());
        // Checks the whole list, so a missing template is caught even when this run's cars come
        // from other entries.
        for (const auto& car : point->Cars) EXPECT_TRUE(World::HasTemplate(car)) << car;
        EXPECT_LE(point->MinQuality, 1) << "kept wherever the lane traffic drives";
    }
    EXPECT_EQ(world.FindGameObjectsWithTag("DestroyTraffic").size(), 2u);
    // Within 10 s each point has its car, on its wheels and driving off.
    world.StepSeconds(11);
    // The search covers the whole world: two points must have given two cars in total. The same
    // pointers are read again after two more seconds, so these cars have to stay in the world that
    // long.
    const auto cars = world.FindObjectsOfType<SmartCarController>();
    ASSERT_EQ(cars.size(), 2u);
    world.StepSeconds(2);
    for (auto* car : cars) {
        EXPECT_GT(car->Speed, 10) << car->gameObject().name();
        // Accepts heights from -0.4 to 0.8, which leaves room for suspension travel and uneven
        // ground.
        EXPECT_NEAR(car->transform().position().y, 0.2f, 0.6f) << "on the road";
        // The up vector's y is the cosine of the tilt, so 0.95 lets a car lean by about 18 degrees
        // at most.
        EXPECT_NEAR(car->transform().up().y, 1, 0.05f) << "upright";
    }
    QualitySettings::Reset();
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

TEST(ShippedYard, HoldsTheSimpleCarItsCameraDashboardAndMarker) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    testing::TestWorld world{1.0f / 50};
    world.LoadSceneNow("SmartCarYard");
    world.StepSeconds(3);
    auto* car = world.FindObjectOfType<SmartCarController>();
    auto* camera = world.FindObjectOfType<SmartCameraController>();
    auto* dash = world.FindObjectOfType<UIdashboard>();
    auto* mover = world.FindObjectOfType<CarController>();
    ASSERT_TRUE(car && camera && dash && mover);
    // The references form a chain: the car heads for the object that carries the CarController,
    // while the camera and the dashboard both refer to the car. Comparing addresses proves it is
    // this very object and not another of the same type.
    EXPECT_EQ(car->Target.get(), &mover->gameObject());
    EXPECT_EQ(camera->Car.get(), &car->gameObject());
    EXPECT_EQ(dash->controller.get(), car);
    EXPECT_TRUE(car->gameObject().CompareTag("Player"));
    EXPECT_GT(car->Speed, 10) << "it drives off towards the marker";
    // The expected text comes from the dashboard's own ReadOut and the speed after the last step,
    // so a display that lags enough to change the reading fails.
    EXPECT_EQ(dash->speed->text, UIdashboard::ReadOut(car->Speed));
}

}  // namespace
}  // namespace tolvan

#include "common/Keys.h"
#include "world/CarPolice.h"
#include "world/HelicopterBehaviour.h"

namespace tolvan {
namespace {

// The track with police: six spawns on its own navigation mesh, and a developer's chase
// (TestMode at heat 3) sends the race's count of cars and the helicopter after the race's car.
TEST(ShippedTrackPolice, ChronoChasesTheRacesCarFromSpawnsOnItsRoad) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    QualitySettings::SetQualityLevel(1);
    // Static, so it outlives the world and is reset at the end; a heat left behind would reach
    // later tests in the same process.
    PoliceManager::developerHeat = 3;
    Vrak::Keys::Set(Vrak::Keys::kRaceType, Vrak::RaceType::TimeTrial);
    testing::TestWorld world{1.0f / 50};
    world.LoadSceneNow("Chrono");
    world.StepFrames(2);
    auto* police = world.FindObjectOfType<PoliceManager>();
    ASSERT_TRUE(police);
    auto* race = Vrak::RaceManager::instance.get();
    ASSERT_TRUE(race);
    // The police must hold the same manager that the singleton gives, since the chase targets are
    // compared with that manager's car.
    EXPECT_EQ(police->_RaceManager.get(), race);
    EXPECT_TRUE(police->_Weather);
    ASSERT_EQ(police->Spawns.size(), 6u);
    auto* surface = world.FindObjectOfType<NavMeshSurface>();
    ASSERT_TRUE(surface && surface->navMesh);
    for (const Vec3& p : police->Spawns) {
        Vec3 on;
        EXPECT_TRUE(surface->navMesh->SamplePosition(p, 2, on)) << p.x << " " << p.z;
    }
    world.StepSeconds(2.5);
    // Has to be an assertion: with no player car, a null Target would equal it and the target
    // checks below would pass for nothing.
    ASSERT_TRUE(race->_PlayerCar);
    const auto cars = world.FindObjectsOfType<CarPolice>();
    EXPECT_EQ(cars.size(), 5u) << "a race at quality 1";
    for (auto* car : cars) EXPECT_EQ(car->Target.get(), race->_PlayerCar.get());
    auto* heli = world.FindObjectOfType<HelicopterBehaviour>();
    ASSERT_TRUE(heli);
    EXPECT_EQ(heli->Target.get(), race->_PlayerCar.get());
    PoliceManager::developerHeat.reset();
    QualitySettings::Reset();
}

}  // namespace
}  // namespace tolvan

#include "garage/AiCarMaterial.h"
#include "garage/MaterialChangeColorRandom.h"
#include "garage/NetCarMaterial.h"
#include "garage/NetRandomTuning.h"
#include "garage/RandomCarTexture.h"
#include "garage/RandomLightColor.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace tolvan {
namespace {

// What a lane car looks like: its kit's drawn entries and its body's paint and picture.
struct TrafficLook {
    // Holds the selected indices in the order front bumper, rear bumper, roof, spoiler.
    std::vector<int> kit;
    Color paint;
    // Compared by address, which works across worlds because the same picture keeps the same
    // pointer.
    const Texture* picture = nullptr;  // the looks' pictures are loaded once a process
    bool operator==(const TrafficLook&) const = default;
};

// Builds a world of its own and returns plain values, so the result can be used after that world
// is gone. Looks are listed in the order the search finds the kits, and comparing two vectors goes
// position by position, so that order must repeat for a seed too.
std::vector<TrafficLook> CityLooks(uint64_t seed, float seconds) {
    testing::TestWorld world{1.0f / 50, seed};
    world.LoadSceneNow("FreeRoaming");
    world.StepSeconds(seconds);
    std::vector<TrafficLook> looks;
    for (auto* kit : world.FindObjectsOfType<NetRandomTuning>()) {
        SceneObject* body = kit->transform().Find("Body") ? &kit->transform().Find("Body")->gameObject() : nullptr;
        EXPECT_TRUE(body) << kit->gameObject().name();
        // A missing body is reported and skipped. ASSERT_TRUE cannot be used here, as it returns
        // without a value and this function returns a vector.
        if (!body) continue;
        // One entry of each category shows.
        const auto& parts = kit->TuningCar;
        // Takes a pointer to member, so one counter serves lists whose entry types differ. It
        // reads each part's own active flag, whatever its parents' state.
        auto shown = [](const auto& list, auto member) {
            int n = 0;
            for (const auto& entry : list) n += (entry.*member)->activeSelf() ? 1 : 0;
            return n;
        };
        EXPECT_EQ(shown(parts.FrontBumpers, &NetRandomTuning::FrontBumperParts::FrontBumper), 1);
        EXPECT_EQ(shown(parts.spoilers, &NetRandomTuning::SpoilersParts::Spoiler), 1);
        const bool painted = body->GetComponent<NetCarMaterial>(), textured = body->GetComponent<RandomCarTexture>();
        EXPECT_NE(painted, textured) << "one way of dressing a body";
        auto& material = *body->GetComponent<MeshRenderer>()->materials()[0];
        // The picture sits in a different slot for each way of dressing: the emission map on a
        // painted body, the main texture on a textured one.
        looks.push_back({{kit->FrontBumperSelected, kit->RearBumperSelected, kit->RoofSelected, kit->SpoilerSelected},
                         material.GetColor("_Color"),
                         (painted ? material.GetTexture("_EmissionMap") : material.GetTexture("_MainTex")).get()});
    }
    return looks;
}

TEST(ShippedCity, TrafficSignsAndSquareLampsTakeRandomLooksTheSameForOneSeed) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    {
        // The inner scope ends this world before CityLooks makes the next one.
        testing::TestWorld world{1.0f / 50, 7};
        world.LoadSceneNow("FreeRoaming");
        world.StepSeconds(0.5);
        auto* trims = world.FindObjectOfType<AiCarMaterial>();
        ASSERT_TRUE(trims);
        ASSERT_EQ(trims->materials.size(), 1u);
        // The lamps: light and shade in one colour, not all alike.
        const auto lamps = world.FindObjectsOfType<RandomLightColor>();
        ASSERT_GE(lamps.size(), 4u);
        for (auto* lamp : lamps) {
            ASSERT_TRUE(lamp->light && lamp->Material);
            EXPECT_EQ(lamp->light->color, lamp->color);
            // The emission is the lamp's colour scaled by 3.5, so a channel of 0.8 must read 2.8.
            EXPECT_EQ(lamp->Material->GetColor("_EmissionColor"), lamp->color * 3.5f);
        }
        EXPECT_NE(lamps[0]->color, lamps[1]->color);
        // The signs' glow drifts from black towards light colours.
        auto* drift = world.FindObjectOfType<MaterialChangeColorRandom>();
        ASSERT_TRUE(drift);
        ASSERT_FALSE(drift->materials.empty());
        world.StepSeconds(3);
        // Read after 3.5 s in all; only the red channel is checked, and it must lie above 0.5 and
        // no higher than 3.
        const Color glow = drift->materials[0]->GetColor("_EmissionColor");
        EXPECT_GT(glow.r, 0.5f);
        EXPECT_LE(glow.r, 3.0f);
    }
    const auto first = CityLooks(7, 0.2f);
    ASSERT_EQ(first.size(), 22u) << "every lane car";
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](const TrafficLook& l) { return l.picture; }));
    EXPECT_EQ(first, CityLooks(7, 0.2f));
    // One differing car is enough to make the lists unequal; the others may match.
    EXPECT_NE(first, CityLooks(8, 0.2f));
}

}  // namespace
}  // namespace tolvan
