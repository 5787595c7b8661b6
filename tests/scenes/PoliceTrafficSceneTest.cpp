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
    for (const std::string* path : {&police->PoliceCar, &police->PoliceHelicopter, &police->PoliceCarPointer,
                                    &police->PoliceHelicopterPointer})
        EXPECT_TRUE(World::HasTemplate(*path)) << *path;
    ASSERT_GE(police->Spawns.size(), 6u);
    auto* surface = world.FindObjectOfType<NavMeshSurface>();
    ASSERT_TRUE(surface && surface->navMesh);
    for (const Vec3& p : police->Spawns) {
        Vec3 on;
        EXPECT_TRUE(surface->navMesh->SamplePosition(p, 2, on)) << p.x << " " << p.z;
    }
    const auto points = world.FindObjectsOfType<SpawnTrafficCar>();
    ASSERT_EQ(points.size(), 2u);
    for (auto* point : points) {
        EXPECT_TRUE(point->Direction && point->Manager && point->Parent);
        EXPECT_FALSE(point->Cars.empty());
        for (const auto& car : point->Cars) EXPECT_TRUE(World::HasTemplate(car)) << car;
        EXPECT_LE(point->MinQuality, 1) << "kept wherever the lane traffic drives";
    }
    EXPECT_EQ(world.FindGameObjectsWithTag("DestroyTraffic").size(), 2u);
    // Within 10 s each point has its car, on its wheels and driving off.
    world.StepSeconds(11);
    const auto cars = world.FindObjectsOfType<SmartCarController>();
    ASSERT_EQ(cars.size(), 2u);
    world.StepSeconds(2);
    for (auto* car : cars) {
        EXPECT_GT(car->Speed, 10) << car->gameObject().name();
        EXPECT_NEAR(car->transform().position().y, 0.2f, 0.6f) << "on the road";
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
    EXPECT_EQ(car->Target.get(), &mover->gameObject());
    EXPECT_EQ(camera->Car.get(), &car->gameObject());
    EXPECT_EQ(dash->controller.get(), car);
    EXPECT_TRUE(car->gameObject().CompareTag("Player"));
    EXPECT_GT(car->Speed, 10) << "it drives off towards the marker";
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
    PoliceManager::developerHeat = 3;
    Vrak::Keys::Set(Vrak::Keys::kRaceType, Vrak::RaceType::TimeTrial);
    testing::TestWorld world{1.0f / 50};
    world.LoadSceneNow("Chrono");
    world.StepFrames(2);
    auto* police = world.FindObjectOfType<PoliceManager>();
    ASSERT_TRUE(police);
    auto* race = Vrak::RaceManager::instance.get();
    ASSERT_TRUE(race);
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
