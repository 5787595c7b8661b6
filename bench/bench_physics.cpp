// One physics step of seven wheeled rigs driving on a triangle-mesh track, beside a bare
// Bullet world stepping the same bodies on the same mesh, alone and with one closest-hit ray
// per wheel (the least a ray-cast wheel can cost), and the heap allocations the wheel code
// makes per step (goal: none). The ratios to both baselines are printed at the end.
#include <benchmark/benchmark.h>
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

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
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
            // At the rigs' ride height, moving like them: the same broadphase work without wheels.
            info.m_startWorldTransform.setOrigin(btVector3(-60.0f + 20.0f * static_cast<float>(i), 0.55f, 0));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
            bodies.back()->setGravity(btVector3(0, 0, 0));
            bodies.back()->setLinearVelocity(btVector3(0, 0, 5));
        }
        for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0, kStep);
    }
    ~BareScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&track);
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

void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// The fair limit: the bare world plus, per wheel, one closest-hit ray down its suspension.
void BM_BareBulletWithWheelRays(benchmark::State& state) {
    BareScene scene;
    const btVector3 mounts[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
    const float reach = 0.2f + 0.35f;
    int hits = 0;
    for (auto _ : state) {
        for (auto& body : scene.bodies) {
            const btTransform& x = body->getWorldTransform();
            for (const btVector3& m : mounts) {
                btVector3 from = x * m, to = from - x.getBasis().getColumn(1) * reach;
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                scene.world.rayTest(from, to, ray);
                hits += ray.hasHit() ? 1 : 0;
            }
        }
        scene.world.stepSimulation(kStep, 0, kStep);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareBulletWithWheelRays)->Unit(benchmark::kMicrosecond);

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
    ratio("BM_TolvanPhysicsStep", "BM_BareBulletStep");
    ratio("BM_TolvanPhysicsStep", "BM_BareBulletWithWheelRays");
    benchmark::Shutdown();
    return 0;
}
