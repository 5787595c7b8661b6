// The city's navigation: the mesh build as the city loads, path queries between random
// points of its streets, and milliseconds per headless frame of a night chase (six police
// cars, the helicopter and forty traffic cars). Each figure stands beside its baseline:
// an open plain of the city's size for the mesh and the paths, the same forty traffic cars
// without the chase for the frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/random.h"
#include "platform/engine/World.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/traffic/TrafficDrive.h"
#include "platform/traffic/TrafficSystem.h"
#include "scenes/PoliceTraffic.h"
#include "scenes/SceneCatalog.h"
#include "world/CarPolice.h"
#include "world/HelicopterBehaviour.h"
#include "world/PoliceManager.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 50;
constexpr int kBuilds = 5;
constexpr int kQueries = 2000;
constexpr int kFrames = 500;
constexpr int kTrafficCars = 40;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double p50 = 0, p99 = 0, mean = 0;
};

Figures Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    Figures f;
    f.p50 = samples[samples.size() / 2];
    f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    for (double s : samples) f.mean += s;
    f.mean /= static_cast<double>(samples.size());
    return f;
}

// Path queries between random points of a mesh, in microseconds each.
Figures Paths(const NavMesh& mesh, int& found, double& corners) {
    Random random(42);
    std::vector<double> samples;
    std::vector<Vec3> path;
    found = 0;
    corners = 0;
    for (int i = 0; i < kQueries; ++i) {
        const Vec3 from = mesh.RandomPoint(random), to = mesh.RandomPoint(random);
        const auto t0 = Clock::now();
        const bool ok = mesh.FindPath(from, to, path);
        samples.push_back(Ms(Clock::now() - t0) * 1000);
        if (ok) {
            ++found;
            corners += static_cast<double>(path.size());
        }
    }
    corners /= std::max(1, found);
    return Summarise(samples);
}

// The open plain of the same area: two triangles, the least a mesh of that size can be.
std::shared_ptr<NavMesh> Plain(const Bounds& area, const NavMeshBuildSettings& settings) {
    const Vec3 lo = area.min(), hi = area.max();
    const float y = 0.1f;
    const std::vector<Vec3> vertices = {{lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}};
    return NavMesh::Build(vertices, {0, 2, 1, 0, 3, 2}, area, settings);
}

// Lane cars added until the city holds `total`, spread along its lanes.
void FillTraffic(World& world, int total) {
    auto lanes = world.FindObjectsOfType<TrafficLane>();
    int cars = static_cast<int>(world.FindObjectsOfType<TrafficCar>().size());
    for (int k = 0; cars < total && !lanes.empty(); ++k) {
        TrafficLane& lane = *lanes[static_cast<size_t>(k) % lanes.size()];
        const size_t n = lane.points.size();
        const size_t at = (static_cast<size_t>(k) * 7 + n / 3) % n;
        const Vec3 p = lane.points[at], next = lane.points[(at + 1) % n];
        SceneObject& car = world.CreateObject(fmt::format("Extra Traffic Car {}", ++cars));
        car.transform().SetPositionAndRotation(p + Vec3(0, 0.25f, 0), LookRotation(next - p));
        scenes::BuildTrafficCarRig(car, Color{0.5f, 0.5f, 0.55f, 1}, Color{0.08f, 0.1f, 0.14f, 1});
        auto& driver = car.AddComponent<TrafficCar>();
        driver.lane = lane;
        driver.cruiseSpeed = 45;
        car.GetComponent<TrafficDrive>()->topSpeed = 55;
    }
}

// Milliseconds per frame of the city with forty traffic cars, with the chase or without.
Figures CityFrames(bool chase, int& police, int& traffic) {
    PoliceManager::developerHeat = chase ? 3 : 0;
    World world(5);
    world.System<PhysicsWorld>();
    world.LoadSceneNow("FreeRoaming");
    world.StepFrames(static_cast<int>(3 / kFrame), kFrame);  // the chase starts 2 s in
    // The chase clears the traffic; here it drives on beside it.
    for (auto* system : world.FindObjectsOfType<TrafficSystem>(true)) system->gameObject().SetActive(true);
    FillTraffic(world, kTrafficCars);
    world.StepFrames(25, kFrame);
    police = static_cast<int>(world.FindObjectsOfType<CarPolice>().size()) +
             static_cast<int>(world.FindObjectsOfType<HelicopterBehaviour>().size());
    traffic = static_cast<int>(world.FindObjectsOfType<TrafficCar>().size());
    std::vector<double> samples;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        world.Step(kFrame);
        samples.push_back(Ms(Clock::now() - t0));
    }
    PoliceManager::developerHeat.reset();
    return Summarise(samples);
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    scenes::RegisterAll();
    QualitySettings::SetQualityLevel(2);

    World world(1);
    world.LoadSceneNow("FreeRoaming");
    auto* surface = world.FindObjectOfType<NavMeshSurface>();
    if (!surface || !surface->navMesh) {
        std::printf("The city has no navigation mesh\n");
        return 1;
    }
    std::vector<double> city, plain;
    std::shared_ptr<NavMesh> cityMesh, plainMesh;
    for (int i = 0; i < kBuilds; ++i) {
        auto t0 = Clock::now();
        cityMesh = NavMesh::BuildFromScene(world.activeScene(), surface->area, surface->settings);
        city.push_back(Ms(Clock::now() - t0));
        t0 = Clock::now();
        plainMesh = Plain(surface->area, surface->settings);
        plain.push_back(Ms(Clock::now() - t0));
    }
    if (!cityMesh || !plainMesh) {
        std::printf("A mesh build failed\n");
        return 1;
    }
    const Figures cityBuild = Summarise(city), plainBuild = Summarise(plain);
    std::printf("mesh build               city %8.1f ms (p50 of %d, %d polygons)   open plain %8.1f ms (%d polygons)\n",
                cityBuild.p50, kBuilds, cityMesh->polygonCount(), plainBuild.p50, plainMesh->polygonCount());

    int cityFound = 0, plainFound = 0;
    double cityCorners = 0, plainCorners = 0;
    const Figures cityPaths = Paths(*cityMesh, cityFound, cityCorners);
    const Figures plainPaths = Paths(*plainMesh, plainFound, plainCorners);
    std::printf("path query               city %8.1f us p50 %8.1f us p99 %9.0f a second (%d/%d found, %.1f corners)\n",
                cityPaths.p50, cityPaths.p99, 1e6 / cityPaths.mean, cityFound, kQueries, cityCorners);
    std::printf("                   open plain %8.1f us p50 %8.1f us p99 %9.0f a second (%d/%d found, %.1f corners)\n",
                plainPaths.p50, plainPaths.p99, 1e6 / plainPaths.mean, plainFound, kQueries, plainCorners);

    int police = 0, traffic = 0;
    const Figures chase = CityFrames(true, police, traffic);
    std::printf("frame with the chase     %8.2f ms p50 %8.2f ms p99 (%d police incl. helicopter, %d traffic cars)\n",
                chase.p50, chase.p99, police, traffic);
    const Figures calm = CityFrames(false, police, traffic);
    std::printf("frame, traffic only      %8.2f ms p50 %8.2f ms p99 (%d police, %d traffic cars)\n", calm.p50, calm.p99,
                police, traffic);
    return 0;
}
