// Whole headless races: a 6-car, 3-lap race on every track with the autopilot driving the
// player's car. Prints simulated seconds per wall second, the game's own cost per frame
// (the frame less the physics steps), heap allocations per frame once the race runs, and
// the whole frame's cost per physics step against two baselines replaying the same race:
// a bare Bullet world stepping the same bodies on the same track meshes, alone and with one
// closest-hit ray per wheel that passes over its own car (the least a ray-cast wheel can
// cost), both with the game's contact settings. The last column folds the exact bits of
// every car's pose after every physics step into one hash: a change that is only meant to
// make the race faster must leave it as it was.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/store/SettingsStore.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/Autopilot.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"

#include "bench/CountingAllocator.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

// What each physics step did, for the baselines to do again: body poses and velocities
// before the step, and every wheel's suspension ray.
struct StepRecord {
    std::vector<btTransform> poses;
    std::vector<btVector3> velocities, spins;
    struct Ray {
        btVector3 from, to;
        size_t body;  // the car it belongs to, which the ray passes over as the wheel does
    };
    std::vector<Ray> rays;
};

double physicsSeconds = 0, recordSeconds = 0;
uint64_t poseHash = 0;
long recordAllocations = 0;  // the recording's own, left out of the count
long physicsSteps = 0;
Clock::time_point physicsStart;
std::vector<StepRecord>* records = nullptr;
std::vector<Rigidbody*>* racers = nullptr;

// Times the physics step by standing on both sides of it in the system order.
struct BeforePhysics : WorldSystem {
    explicit BeforePhysics(World&) {}
    int order() const override { return -101; }
    void FixedStep(float) override {
        const auto start = Clock::now();
        const long allocationsBefore = gAllocations.load(std::memory_order_relaxed);
        if (records && racers && !racers->empty()) {
            StepRecord r;
            for (Rigidbody* b : *racers) {
                const btRigidBody* rb = b->bulletBody();
                if (!rb) continue;
                const size_t body = r.poses.size();
                r.poses.push_back(rb->getWorldTransform());
                r.velocities.push_back(rb->getLinearVelocity());
                r.spins.push_back(rb->getAngularVelocity());
                for (WheelCollider* w : b->GetComponentsInChildren<WheelCollider>()) {
                    const Transform& t = w->transform();
                    const Vec3 top = t.TransformPoint(w->center);
                    const Vec3 bottom = top - Rotate(t.rotation(), Vector3::up) * (w->suspensionDistance + w->radius);
                    r.rays.push_back({bt::V(top), bt::V(bottom), body});
                }
            }
            records->push_back(std::move(r));
        }
        recordAllocations += gAllocations.load(std::memory_order_relaxed) - allocationsBefore;
        physicsStart = Clock::now();
        recordSeconds += std::chrono::duration<double>(physicsStart - start).count();
    }
};
struct AfterPhysics : WorldSystem {
    explicit AfterPhysics(World&) {}
    int order() const override { return -99; }
    void FixedStep(float) override {
        physicsSeconds += std::chrono::duration<double>(Clock::now() - physicsStart).count();
        ++physicsSteps;
        if (!racers) return;
        for (Rigidbody* b : *racers)
            if (const btRigidBody* rb = b->bulletBody()) {
                const btTransform& x = rb->getWorldTransform();
                float bits[12];
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col) bits[row * 3 + col] = static_cast<float>(x.getBasis()[row][col]);
                for (int i = 0; i < 3; ++i) bits[9 + i] = static_cast<float>(x.getOrigin()[i]);
                unsigned char bytes[sizeof bits];
                std::memcpy(bytes, bits, sizeof bits);
                for (unsigned char c : bytes) poseHash = (poseHash ^ c) * 1099511628211ull;  // FNV-1a
            }
    }
};

// A closest hit that passes over one object: a wheel's ray never tests its own car.
struct ClosestNotSelf : btCollisionWorld::ClosestRayResultCallback {
    ClosestNotSelf(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

// The game's collision configuration: a box on a triangle gets its whole face of contacts.
btDefaultCollisionConfiguration& GameConfig(btDefaultCollisionConfiguration& config) {
    config.setConvexConvexMultipointIterations(3, 3);
    return config;
}

// A bare Bullet world holding copies of the track's static meshes and one body per car
// sharing the car's own collision shape, with the game's contact settings, stepped through
// the recorded race.
struct Baseline {
    btDefaultCollisionConfiguration configStorage;
    btDefaultCollisionConfiguration& config = GameConfig(configStorage);
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<int>> indices;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Baseline(World& game, const std::vector<Rigidbody*>& cars) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as the game's world: the static meshes never move
        for (MeshCollider* m : game.FindObjectsOfType<MeshCollider>()) {
            if (m->attachedRigidbody() || m->isTrigger() || !m->sharedMesh() || m->convex()) continue;
            const Pose pose = m->transform().worldPose();
            auto& v = vertices.emplace_back();
            for (const Vec3& p : m->sharedMesh()->vertices) {
                Vec3 w = pose.TransformPoint(p);
                v.insert(v.end(), {w.x, w.y, w.z});
            }
            indices.push_back(m->sharedMesh()->triangles);
            arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indices.back().size() / 3), indices.back().data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(v.size() / 3), v.data(), 3 * static_cast<int>(sizeof(float))));
            shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.back().get(), true, true));
            statics.push_back(std::make_unique<btCollisionObject>());
            statics.back()->setCollisionShape(shapes.back().get());
            world.addCollisionObject(statics.back().get());
        }
        for (Rigidbody* car : cars) {
            const btRigidBody* rb = car->bulletBody();
            if (!rb) continue;
            btCollisionShape* shape = const_cast<btCollisionShape*>(rb->getCollisionShape());
            const float mass = rb->getInvMass() > 0 ? 1.0f / static_cast<float>(rb->getInvMass()) : 0.0f;
            btVector3 inertia(0, 0, 0);
            shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = rb->getWorldTransform();
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~Baseline() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    // Seconds for the whole recorded race, with or without the wheels' rays.
    double Replay(const std::vector<StepRecord>& steps, float dt, bool rays) {
        int hits = 0;
        const auto start = Clock::now();
        for (const StepRecord& r : steps) {
            for (size_t i = 0; i < bodies.size() && i < r.poses.size(); ++i) {
                bodies[i]->setWorldTransform(r.poses[i]);
                bodies[i]->setLinearVelocity(r.velocities[i]);
                bodies[i]->setAngularVelocity(r.spins[i]);
            }
            if (rays)
                for (const auto& [from, to, body] : r.rays) {
                    ClosestNotSelf ray(from, to, body < bodies.size() ? bodies[body].get() : nullptr);
                    world.rayTest(from, to, ray);
                    hits += ray.hasHit() ? 1 : 0;
                }
            world.stepSimulation(dt, 0, dt);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (hits < 0) std::printf("%d", hits);  // keeps the rays from being optimised away
        return seconds;
    }
};

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    std::printf("%-8s %8s %9s %10s %10s %12s %11s %12s  %s\n", "track", "sim s", "sim/wall", "frame us", "game us",
                "allocs/frame", "x bare", "x bare+rays", "pose hash");
    for (const char* name : {"Portio", "Ovalis", "Montep", "Drifta", "Chrono"}) {
        const std::string track = name;
        Settings::Install(SettingsStore::InMemory());
        std::vector<StepRecord> steps;
        std::vector<Rigidbody*> cars;
        World world(1);
        scenes::RegisterAll();
        world.System<BeforePhysics>();
        world.System<PhysicsWorld>();
        world.System<AfterPhysics>();
        scenes::RaceOptions options;
        options.track = track;
        options.raceType = "Circuit";
        options.laps = 3;
        options.opponents = 5;
        std::string error;
        scenes::WriteHandOffKeys(options, error);
        world.LoadSceneNow(track);
        physicsSeconds = recordSeconds = 0;
        recordAllocations = 0;
        physicsSteps = 0;
        poseHash = 14695981039346656037ull;
        records = &steps;
        racers = &cars;
        const float dt = 1.0f / 60.0f;
        long frames = 0, countedFrames = 0, allocations = 0;
        bool fitted = false;
        auto start = Clock::now();
        for (; frames < 60L * 60 * 10; ++frames) {
            // Once every car is on the grid and the race runs, a frame should allocate nothing.
            const bool counted = frames >= 60L * 10;
            const long before = gAllocations.load(std::memory_order_relaxed) - recordAllocations;
            world.Step(dt);
            if (counted) {
                allocations += gAllocations.load(std::memory_order_relaxed) - recordAllocations - before;
                ++countedFrames;
            }
            auto* race = Vrak::RaceManager::instance.get();
            if (race && race->_PlayerCar && !fitted) {
                race->_PlayerCar->AddComponent<scenes::Autopilot>();
                fitted = true;
            }
            if (frames == 60)  // every car is on the grid a second in
                for (Rigidbody* b : world.FindObjectsOfType<Rigidbody>())
                    if (b->bulletBody() && !b->GetComponentsInChildren<WheelCollider>().empty()) cars.push_back(b);
            if (race && race->_PlayerCar)
                if (auto* s = race->_PlayerCar->GetComponent<Vrak::Statistics>(); s && (s->finishedRace || s->knockedOut)) break;
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count() - recordSeconds;
        records = nullptr;
        racers = nullptr;
        double sim = world.timeAsDouble();
        double frameUs = wall / static_cast<double>(frames) * 1e6;
        double physicsUs = physicsSeconds / static_cast<double>(frames) * 1e6;
        Baseline bare(world, cars);
        const double bareSeconds = bare.Replay(steps, world.fixedDeltaTime(), false);
        Baseline rays(world, cars);
        const double raySeconds = rays.Replay(steps, world.fixedDeltaTime(), true);
        // The whole frame's cost per physics step it took, against the baselines' per step.
        const double perStep = wall / static_cast<double>(physicsSteps);
        const double n = static_cast<double>(steps.size());
        std::printf("%-8s %8.1f %8.0fx %10.1f %10.1f %12.1f %10.2fx %11.2fx  %016llx\n", track.c_str(), sim, sim / wall,
                    frameUs, frameUs - physicsUs, countedFrames ? static_cast<double>(allocations) / countedFrames : 0.0,
                    perStep / (bareSeconds / n), perStep / (raySeconds / n), static_cast<unsigned long long>(poseHash));
    }
    return 0;
}
