#pragma once
// The physics of one world, on Bullet. One Bullet world serves every loaded scene, so
// objects of additively loaded scenes collide with each other, as in common engines.
// Each fixed step: pending colliders and bodies are built, moved transforms pushed in,
// wheels apply their forces, Bullet steps, dynamic bodies' poses are written back, and
// trigger and collision events go out in a fixed order.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

class btCollisionObject;
class btCollisionShape;
class btManifoldPoint;
struct btCollisionObjectWrapper;
class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace tolvan {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    int order() const override { return -100; }

    World& world() const { return *world_; }
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    bool queriesHitTriggers = true;
    // Below this closing speed (m/s) contacts do not bounce, so resting bodies stay put.
    float bounceThreshold = 2.0f;

    // ---- Layer collision matrix (the layer "IgnoreCollision" collides with nothing)
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const;
    uint32_t CollisionMaskOf(int layer) const;  // the layers that `layer` collides with

    // ---- Queries
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction triggers);

    // A ray for the wheel code: no triggers, never the given body, no heap use.
    struct GroundHit {
        Vec3 point, normal;
        float distance;
        Collider* collider;
        Rigidbody* body;  // the ground's body, if it has one
    };
    bool CastForWheel(Vec3 from, Vec3 to, uint32_t layerMask, const Rigidbody* exclude, GroundHit& out);
    // The wheels of one body ask around all their rays at once: one broadphase query for
    // the box, whose finds serve every CastForWheel inside it until EndWheelQueries.
    void BeginWheelQueries(Vec3 boxMin, Vec3 boxMax, const Rigidbody* exclude);
    void EndWheelQueries() { wheelQuery_.valid = false; }

    // Builds pending objects and pushes moved transforms into Bullet.
    void SyncTransforms();
    void Flush();

    btDiscreteDynamicsWorld& bullet() { return *dynamics_; }
    int stepCount() const { return stepCount_; }

    // ---- Registration, called by the components
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkDirty(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void MarkDirty(Rigidbody& b);
    void Register(WheelCollider& w);
    void Unregister(WheelCollider& w);

    // Resolves a Bullet object (and compound child or triangle info) to our collider.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static Rigidbody* BodyOf(const btCollisionObject* object);
    bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    uint32_t LayerBitsOf(const btCollisionObject* o) const;

private:
    struct PairKey {
        uint64_t idA, idB;
        Collider* a;
        Collider* b;
        bool trigger;
        uint32_t firstContact, contactCount;
        Vec3 relativeVelocity;  // b's velocity minus a's at the contact, before the step
        friend bool operator<(const PairKey& x, const PairKey& y) {
            return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
        }
    };
    struct RawContact {
        Vec3 point, normal;  // normal from b towards a
        float separation, impulse;
    };

    static bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                               const btCollisionObjectWrapper* w1, int part1, int index1);
    static bool OnChildPair(const btCollisionShape* a, const btCollisionShape* b);
    static Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w, int index);
    bool AcceptForQuery(const btCollisionObject* o, uint32_t mask, bool hitTriggers, const Rigidbody* exclude) const;
    bool AcceptColliderForQuery(const Collider* c, uint32_t mask, bool hitTriggers) const;
public:  // for the wheel ray callbacks
    bool WheelAccepts(const btCollisionObject* o, uint32_t mask, const Rigidbody* exclude) const;
    bool WheelAcceptsCollider(const Collider* c, uint32_t mask) const;
private:
    // What a ray or sweep query lets through; the queries' callbacks hold a pointer to one.
    struct QueryFilter {
        const PhysicsWorld* world;
        uint32_t mask;
        bool hitTriggers;
        bool AcceptObject(const btCollisionObject* o) const;
        bool AcceptChild(const btCollisionObject* o, int child) const;
    };
    bool HitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    void ResolveAttachments();
    void TearDownBody(Rigidbody& b);
    void BuildBody(Rigidbody& b);
    void TearDownStandalone(Collider& c);
    void BuildStandalone(Collider& c);
    void PushTransforms(float dt);
    void Readd(btCollisionObject* o);
    void WriteBack();
    void CollectPairs();
    void DispatchEvents();
    void SendTrigger(Collider& self, Collider& other, int kind);
    void SendCollision(Collider& self, Collider& other, const PairKey& pair, bool selfIsA, int kind);
    void DropPairsOf(const Collider& c);
    float RayLengthLimit(Vec3 origin) const;
    bool FillHit(const btCollisionObject* object, int shapePart, int triangleIndex, Vec3 point, Vec3 normal,
                 float distance, RaycastHit& hit) const;

    // Where the static triangle meshes have triangles, for the wheels' broadphase query.
    struct StaticTriangles;
    StaticTriangles* StaticTree();
    void MarkStaticTreeDirty(const Collider& c);
    struct WheelQuery {
        bool valid = false;
        Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        const Rigidbody* exclude = nullptr;
        std::vector<btCollisionObject*> found;  // kept between queries: no heap use in a step
        const std::vector<Rigidbody::WheelLeaf>* leaves = nullptr;  // the car's static tree leaves
        std::vector<uint32_t> near;  // those whose boxes meet this query's box, in their order
    };
    void GatherLeaves(const StaticTriangles& tree, Rigidbody& body, Vec3 lo, Vec3 hi);
    void CullLeaves(const StaticTriangles& tree, Vec3 lo, Vec3 hi);
    struct WheelRay;
    void CastAgainstLeaves(const StaticTriangles& tree, int part, Vec3 from, Vec3 to, WheelRay& result) const;

    World* world_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, 32> matrix_;  // bit j of row i: layers i and j collide
    int ignoreLayer_ = -1;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    bool dirty_ = false, topologyDirty_ = false;

    std::vector<PairKey> pairs_, previousPairs_;
    std::vector<RawContact> contacts_, rawScratch_;
    std::vector<PairKey> scratch_;
    bool dispatching_ = false;
    int stepCount_ = 0;
    std::unique_ptr<StaticTriangles> staticTree_;
    bool staticTreeDirty_ = true;
    uint32_t staticTreeStamp_ = 0;
    WheelQuery wheelQuery_;
    Collision collision_;  // what collision hooks receive, kept so its contact list is reused
    bool collisionInUse_ = false;
};

}  // namespace tolvan
