// One physics step of six kit cars and one motorbike driving on a triangle-mesh track with
// all of their game code, beside a bare Bullet world stepping the same bodies on the same
// mesh, and the heap allocations the vehicle code makes per step (goal: none). Then twenty
// player cars with and without their extras (damage, flames, horn, lamps, calipers, the
// driving aid), per physics step and per frame.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"
#include "platform/store/SettingsStore.h"
#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"
#include "race/Wheels.h"
#include "scenes/OpponentCarTemplates.h"
#include "garage/CarSetup.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "world/CarExtras.h"
#include "world/WorldHooks.h"

#include "bench/CountingAllocator.h"

namespace {

using namespace tolvan;
using Vrak::Car_Controller;
using Vrak::Motorbike_Controller;

constexpr int kCars = 6;
constexpr float kStep = 0.02f;
// With 100 cells a side, each cell of the mesh is 4 by 4 units.
constexpr float kTrackSize = 400.0f;
constexpr int kTrackCells = 100;  // 20 000 triangles
// Mass and box are shared with BareScene, so both worlds carry the same motorbike body.
constexpr float kBikeMass = 250.0f;
const Vec3 kBikeBox{0.4f, 0.6f, 1.8f};

Motorbike_Controller& BuildBike(World& world, Vec3 at) {
    SceneObject& root = world.CreateObject("Bike");
    // The batch lives until the function returns, so it closes only after the wheels and the
    // controller's fields are set. Keep new parts inside that span.
    World::AwakeBatch batch(world);
    root.transform().SetPosition(at);
    root.AddComponent<Rigidbody>().SetMass(kBikeMass);
    auto& hull = root.AddComponent<BoxCollider>();
    hull.SetSize(kBikeBox);
    // The box is 0.6 high and centred at 0.8, so it spans 0.5 to 1.1 above the root. That leaves
    // its underside just above the wheel centres at 0.45.
    hull.SetCenter({0, 0.8f, 0});
    auto& bike = root.AddComponent<Motorbike_Controller>();
    bike.centerOfMass = {0, 0.4f, 0};
    bike.controllable = true;
    bike.enableSlipstream = true;
    bike.enableNitro = true;
    bike.chassis = root.CreateChild("Chassis");
    for (int i = 0; i < 2; ++i) {
        SceneObject& w = root.CreateChild(i == 0 ? "Front" : "Rear");
        // The front wheel sits at z = 0.8 and the rear at -0.8, a wheelbase of 1.6.
        w.transform().SetLocalPosition({0, 0.45f, i == 0 ? 0.8f : -0.8f});
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        wheel.suspensionDistance = 0.2f;
        w.AddComponent<Vrak::Wheels>();
        (i == 0 ? bike.frontWheelCollider : bike.rearWheelCollider) = wheel;
        (i == 0 ? bike.frontWheelTransform : bike.rearWheelTransform) = root.CreateChild("Model");
    }
    return bike;
}

// The constructor returns only once the vehicles are rolling, so start-up costs stay out of the
// timed loops. The world owns the objects; `cars` and `bike` are plain pointers into it and must
// not outlive it.
struct VehicleScene {
    World world{1};
    std::vector<Car_Controller*> cars;
    Motorbike_Controller* bike = nullptr;

    VehicleScene() {
        Log::SetQuiet(true);
        Settings::Install(SettingsStore::InMemory());
        scenes::RegisterOpponentCarTemplates();
        auto& track = world.CreateObject("Track");
        track.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(kTrackSize, kTrackSize, kTrackCells, kTrackCells));
        for (int i = 0; i < kCars; ++i) {
            const std::string path = "OpponentCars/Kit0" + std::to_string(i + 1);
            // The cars stand at x = -60, -40 and so on to 40, and the motorbike at 80, so they
            // start well apart.
            SceneObject* car = world.Instantiate(path, {-60.0f + 20.0f * static_cast<float>(i), 0.6f, 0}, Identity());
            // A template that cannot be made leaves fewer than six cars; the "cars" counter of
            // BM_VehicleStep shows how many were timed.
            if (!car) continue;
            cars.push_back(car->GetComponent<Car_Controller>());
        }
        bike = &BuildBike(world, {80, 0.6f, 0});
        // 50 steps of 0.02 s give one second at rest before any input is set; the 100 steps
        // further down give two seconds of driving.
        world.StepFrames(50, kStep);  // settled
        // Wide circles at part throttle; one car burns its nitrous.
        for (Car_Controller* car : cars) {
            car->motorInput = 0.5f;
            car->steerInput = 0.15f;
        }
        if (!cars.empty()) cars.front()->usingNitro = true;
        bike->motorInput = 0.6f;
        world.StepFrames(100, kStep);  // rolling
    }
};

// Member order matters. The Bullet world keeps pointers to the four objects declared before it, so
// they must be destroyed after it. The shapes and bodies are declared after it and go first, which
// is why the destructor takes them out of the world.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet reads these two arrays in place and does not copy them, so they must not be resized
    // or freed while the track shape exists.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    btCollisionObject track;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // The same bodies as the vehicle scene: the kit cars' hulls and masses, and the bike's.
    explicit BareScene(const VehicleScene& like) {
        world.setGravity(btVector3(0, -9.81f, 0));
        auto mesh = Mesh::Plane(kTrackSize, kTrackSize, kTrackCells, kTrackCells);
        for (const Vec3& v : mesh->vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices = mesh->triangles;
        // Both strides are 12 bytes: three 4-byte ints for a triangle, three 4-byte floats for a
        // vertex.
        arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                              3 * static_cast<int>(sizeof(int)),
                                                              static_cast<int>(mesh->vertices.size()), vertices.data(),
                                                              3 * static_cast<int>(sizeof(float)));
        // The two flags ask for quantized bounds and for the bounding volume tree to be built at
        // once, here in the set-up and not in a timed step.
        trackShape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
        track.setCollisionShape(trackShape.get());
        world.addCollisionObject(&track);
        // Starts at -60 and moves on by 20 for each car, the same spacing as the full set of kit
        // cars.
        float x = -60;
        for (const Car_Controller* car : like.cars) {
            const auto* hull = car->GetComponent<BoxCollider>();
            Add(hull->size(), car->GetComponent<Rigidbody>()->mass(), x);
            x += 20;
        }
        Add(kBikeBox, kBikeMass, 80);
        // With 0 substeps Bullet takes exactly one step of the time given, without accumulating or
        // interpolating. Each call is therefore one physics step, as in the timed loop.
        for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0, kStep);
    }
    void Add(Vec3 size, float mass, float x) {
        // Bullet boxes take half extents, hence the 0.5.
        boxes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        btVector3 inertia;
        // Without an inertia computed from the shape the body would have none, and Bullet would
        // treat it as unable to rotate.
        boxes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, boxes.back().get(), inertia);
        // At ride height, moving like the vehicles: the same broadphase work without wheels.
        info.m_startWorldTransform.setOrigin(btVector3(x, 0.3f + size.y * 0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Keeps Bullet from putting the body to sleep, which would make later steps cheaper than
        // they should be.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        // Has to follow addRigidBody, which gives the body the world's gravity. With none it holds
        // its height without wheels, and at speed 10 it moves 0.2 along z per step.
        bodies.back()->setGravity(btVector3(0, 0, 0));
        bodies.back()->setLinearVelocity(btVector3(0, 0, 10));
    }
    // Runs while bodies and world both still exist. The members are destroyed in reverse order,
    // bodies before world, and the world must not be left holding pointers to freed objects.
    ~BareScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&track);
    }
};

// The whole world step: the vehicles' game code, the wheels, Bullet, events, frame hooks.
void BM_VehicleStep(benchmark::State& state) {
    VehicleScene scene;
    long allocations = 0;
    for (auto _ : state) {
        // Reading the counter on both sides of the step leaves out allocations made by the scene
        // set-up and by the benchmark loop itself.
        const long before = gAllocations.load(std::memory_order_relaxed);
        scene.world.Step(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    // An average over the iterations: 500 allocations in 1000 steps show as 0.5, so even a rare
    // allocation keeps the counter above zero.
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["cars"] = static_cast<double>(scene.cars.size());
}
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    // Needed only for the sizes and masses of its hulls; it is not stepped in the timed loop.
    VehicleScene like;
    BareScene scene(like);
    for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// The vehicle code alone: the controllers' physics-step and frame work.
void BM_VehicleCode(benchmark::State& state) {
    // The world is not stepped in the loop below, so Bullet does not move the bodies and each
    // iteration starts from the motion the set-up left.
    VehicleScene scene;
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        for (Car_Controller* car : scene.cars) car->FixedUpdate();
        scene.bike->FixedUpdate();
        scene.bike->Update();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        // Bullet clears the forces on its bodies at the end of a step. No step runs here, so
        // forces would pile up from one iteration to the next; they are cleared with the clock
        // stopped to keep that work out of the figure.
        state.PauseTiming();
        for (Car_Controller* car : scene.cars)
            if (btRigidBody* b = car->rigid->bulletBody()) b->clearForces();
        if (btRigidBody* b = scene.bike->rigid->bulletBody()) b->clearForces();
        state.ResumeTiming();
    }
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_VehicleCode)->Unit(benchmark::kMicrosecond);

// Twenty player cars circling on the track, built as the player car templates build them.
struct PlayerCarScene {
    World world{1};
    std::vector<VehicleController*> cars;

    explicit PlayerCarScene(bool extras) {
        Log::SetQuiet(true);
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("HelpValue", 2);  // the aid stays on the cars that carry it
        Vrak::InstallWorldHooks();
        // Loaded once and used for all the cars. If it cannot be loaded the loop below makes none,
        // and the "cars" counter reads 0.
        auto definition = Resources::LoadJson("PlayerVehicles/DefaultCar.json");
        auto& track = world.CreateObject("Track");
        track.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(kTrackSize, kTrackSize, kTrackCells, kTrackCells));
        for (int i = 0; i < 20 && definition; ++i) {
            SceneObject& car = world.CreateObject("Car");
            {
                // The batch ends with this block, so each car is complete before its controller is
                // fetched and before the world is stepped.
                World::AwakeBatch batch(world);
                // Twenty cars 15 apart run from x = -150 to 135.
                car.transform().SetPosition({-150.0f + 15.0f * static_cast<float>(i), 0.6f, 0});
                BuildVehicle(car, *definition);
                Vrak::AddCarSetup(car, *definition);
                if (extras) Vrak::AddCarExtras(car, *definition);
            }
            cars.push_back(car.GetComponent<VehicleController>());
        }
        world.StepFrames(50, kStep);
        for (VehicleController* car : cars) {
            car->gasInput = 0.5f;
            car->steerInput = 0.15f;
        }
        world.StepFrames(100, kStep);
    }
};

// A frame with one physics step in it.
void BM_PlayerCarsStep(benchmark::State& state) {
    PlayerCarScene scene(state.range(0) != 0);
    for (auto _ : state) scene.world.Step(kStep);
    state.counters["cars"] = static_cast<double>(scene.cars.size());
    // Counted after the timed loop. Anything above 0 means that some cars could no longer be
    // controlled by the end, so the time is not that of twenty cars being driven throughout.
    int stopped = 0;
    for (const VehicleController* car : scene.cars) stopped += car->canControl ? 0 : 1;
    state.counters["wrecked"] = stopped;
}
BENCHMARK(BM_PlayerCarsStep)->ArgName("extras")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame alone: the physics step held off, so only the frame and after-frame work runs.
void BM_PlayerCarsFrame(benchmark::State& state) {
    PlayerCarScene scene(state.range(0) != 0);
    // Set after the scene is built, because settling and rolling need ordinary physics steps. At
    // 0.02 s a frame, a million seconds is 50 million frames away.
    scene.world.SetFixedDeltaTime(1e6f);
    for (auto _ : state) scene.world.Step(kStep);
    state.counters["cars"] = static_cast<double>(scene.cars.size());
}
BENCHMARK(BM_PlayerCarsFrame)->ArgName("extras")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
