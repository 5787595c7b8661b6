// One physics step of seven wheeled rigs driving on a triangle-mesh track, beside a bare
// Bullet world (the game's contact settings) with the same bodies standing and driving on
// the same mesh: on their boxes, and on four closest-hit rays with springs and tyre forces
// (the least a ray-cast wheel can cost, and the fair limit: a box's multipoint contacts with
// the mesh cost more than four rays). Also the heap allocations the wheel code makes per
// step (goal: none). The ratios to both baselines are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdio>
#include <map>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"
#include "platform/store/SettingsStore.h"

#include "bench/CountingAllocator.h"

namespace {

using namespace tolvan;

constexpr int kRigs = 7;
constexpr float kStep = 0.02f;
constexpr float kTrackSize = 400.0f;
constexpr int kTrackCells = 100;  // 20 000 triangles
constexpr float kRigMass = 1200.0f;
const Vec3 kRigBox{1.8f, 0.5f, 4.0f};

struct TolvanScene {
    World world{1};
    std::vector<Rigidbody*> bodies;

    TolvanScene() {
        Settings::Install(SettingsStore::InMemory());
        auto& track = world.CreateObject("Track");
        track.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(kTrackSize, kTrackSize, kTrackCells, kTrackCells));
        const Vec3 mounts[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
        for (int i = 0; i < kRigs; ++i) {
            auto& car = world.CreateObject("Rig" + std::to_string(i));
            car.transform().SetPosition({-60.0f + 20.0f * static_cast<float>(i), 0.6f, 0});
            car.AddComponent<BoxCollider>().SetSize(kRigBox);
            auto& rb = car.AddComponent<Rigidbody>();
            rb.SetMass(kRigMass);
            for (int w = 0; w < 4; ++w) {
                auto& wheel = car.CreateChild("Wheel");
                wheel.transform().SetLocalPosition(mounts[w]);
                auto& wc = wheel.AddComponent<WheelCollider>();
                wc.radius = 0.35f;
                wc.suspensionDistance = 0.2f;
                if (w >= 2) wc.motorTorque = 150;  // driving round in wide circles
                else wc.steerAngle = 8;
            }
            bodies.push_back(&rb);
        }
        world.StepFrames(100, kStep);  // settled and rolling
    }
};

// A wheel's ray skips its own car, as the game's does.
struct ClosestNotSelf : btCollisionWorld::ClosestRayResultCallback {
    ClosestNotSelf(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

// The rigs' wheel mounts, as in the game scene: the tops of the suspension, under the box.
const btVector3 kMounts[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
constexpr float kReach = 0.2f + 0.35f;  // suspension travel and wheel radius
constexpr float kDriveForce = 150.0f / 0.35f;  // the rigs' motor torque at the tyre
constexpr float kSteerDegrees = 8.0f;

// The same track mesh and box rigs in a bare Bullet world with the game's contact settings.
// Without wheels each rig stands on its box and is pushed round the same wide circle, so the
// solver has the contacts of a standing car; with wheels each rig stands on four springs at
// the ends of four closest-hit rays and drives on them (the least a ray-cast wheel can do).
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    btCollisionObject track;
    btBoxShape box{btVector3(kRigBox.x, kRigBox.y, kRigBox.z) * 0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    bool wheels = false;
    int hits = 0;

    explicit BareScene(bool withWheels) : wheels(withWheels) {
        config.setConvexConvexMultipointIterations(3, 3);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        auto mesh = Mesh::Plane(kTrackSize, kTrackSize, kTrackCells, kTrackCells);
        for (const Vec3& v : mesh->vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices = mesh->triangles;
        arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                              3 * static_cast<int>(sizeof(int)),
                                                              static_cast<int>(mesh->vertices.size()), vertices.data(),
                                                              3 * static_cast<int>(sizeof(float)));
        trackShape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
        track.setCollisionShape(trackShape.get());
        world.addCollisionObject(&track);
        btVector3 inertia;
        box.calculateLocalInertia(kRigMass, inertia);
        for (int i = 0; i < kRigs; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(kRigMass, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(-60.0f + 20.0f * static_cast<float>(i), 0.6f, 0));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
        for (int i = 0; i < 100; ++i) Step();  // settled and rolling, as the game's rigs
    }
    ~BareScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&track);
    }

    void Step() {
        for (auto& body : bodies) (wheels ? Wheels(*body) : Push(*body));
        world.stepSimulation(kStep, 0, kStep);
    }

    // Drive and steering forces at the front and rear of the box, as the wheels would put them.
    void Push(btRigidBody& body) {
        const btTransform& x = body.getWorldTransform();
        const btVector3 forward = x.getBasis().getColumn(2), side = x.getBasis().getColumn(0);
        body.applyForce(forward * (2 * kDriveForce), x.getBasis() * btVector3(0, -0.2f, -1.3f));
        body.applyTorque(x.getBasis().getColumn(1) * (kDriveForce * 0.3f));
        body.applyCentralForce(-side * side.dot(body.getLinearVelocity()) * (kRigMass * 2));
    }
    // Four rays, springs and tyre forces: the rear two drive, the front two steer.
    void Wheels(btRigidBody& body) {
        const btTransform& x = body.getWorldTransform();
        const btVector3 up = x.getBasis().getColumn(1);
        for (int w = 0; w < 4; ++w) {
            const btVector3 from = x * kMounts[w], to = from - up * kReach;
            ClosestNotSelf ray(from, to, &body);
            world.rayTest(from, to, ray);
            if (!ray.hasHit()) continue;
            ++hits;
            const btVector3 at = ray.m_hitPointWorld - x.getOrigin();
            const btVector3 velocity = body.getVelocityInLocalPoint(at);
            const float compression = kReach * (1 - ray.m_closestHitFraction);
            const float spring = kRigMass * 9.81f / 4 / 0.15f * compression - up.dot(velocity) * kRigMass * 0.5f;
            const float steer = w < 2 ? btRadians(kSteerDegrees) : 0.0f;
            const btVector3 forward = x.getBasis() * btVector3(std::sin(steer), 0, std::cos(steer));
            const btVector3 side = up.cross(forward);
            const float grip = -side.dot(velocity) * kRigMass / 4 * 8;
            const float drive = w >= 2 ? kDriveForce : 0.0f;
            body.applyForce(up * std::max(0.0f, spring) + side * grip + forward * drive, at);
        }
    }
};

void BM_TolvanPhysicsStep(benchmark::State& state) {
    TolvanScene scene;
    long allocations = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        scene.world.Step(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_TolvanPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletOnBoxes(benchmark::State& state) {
    BareScene scene(false);
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareBulletOnBoxes)->Unit(benchmark::kMicrosecond);

// The fair limit: the bare world with its rigs on four rays, springs and tyre forces each.
void BM_BareBulletOnWheelRays(benchmark::State& state) {
    BareScene scene(true);
    for (auto _ : state) scene.Step();
    benchmark::DoNotOptimize(scene.hits);
}
BENCHMARK(BM_BareBulletOnWheelRays)->Unit(benchmark::kMicrosecond);

// The wheel code alone: suspension rays, sprung masses and tyre forces for all rigs.
void BM_WheelCode(benchmark::State& state) {
    TolvanScene scene;
    long allocations = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        for (Rigidbody* b : scene.bodies) WheelCollider::StepWheels(*b, kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        for (Rigidbody* b : scene.bodies) b->bulletBody()->clearForces();
    }
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_WheelCode)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per step, so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.seconds;
    auto ratio = [&](const char* a, const char* b) {
        if (t.count(a) && t.count(b) && t[b] > 0) std::printf("%-50s %6.2fx\n", (std::string(a) + " / " + b).c_str(), t[a] / t[b]);
    };
    std::printf("\nTolvan step against the baselines:\n");
    ratio("BM_TolvanPhysicsStep", "BM_BareBulletOnBoxes");
    ratio("BM_TolvanPhysicsStep", "BM_BareBulletOnWheelRays");
    benchmark::Shutdown();
    return 0;
}
