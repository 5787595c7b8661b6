/*
 * Runs one world's physics on Bullet. Components register and mark themselves dirty; Flush later
 * turns them into Bullet objects, solid colliders under a body becoming children of its compound
 * and the others standing alone. FixedStep flushes, pushes transforms in, runs wheels and the
 * solver, writes poses back, then compares this step's contact pairs with the last step's to send
 * enter, stay and exit hooks. Ordinary queries flush first and map Bullet's hits back to colliders
 * through user pointers. Wheel rays take a shorter way through cached leaves of static triangle
 * meshes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleRay.h"
#include "platform/physics/WheelCollider.h"

namespace tolvan {

namespace {

// Stands in for colliders without a material, so the contact code needs no null case.
const PhysicMaterial kDefaultMaterial{};

// With 0.6 and 0.2, Minimum gives 0.2, Multiply 0.12, Maximum 0.6, and Average, which is the
// default branch, 0.4.
float Combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

// Bullet asks this when a broadphase pair forms, not at each step. A change of layers or flags
// therefore reaches an existing pair only once the object leaves the broadphase and enters it
// again, which is what Readd is for.
struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit LayerFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->ObjectsMayCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Exact comparison without tolerance. It works because callers store the pose as read back from
// the transform, so an untouched transform compares equal.
bool SamePose(Vec3 p, Quat q, Vec3 lp, Quat lq) { return p == lp && q == lq; }

// Hooks run by physics are guarded like the world's own: a throwing handler is logged.
template <typename F>
void Guarded(Component& c, const char* hook, F&& f) {
    // Only exceptions derived from std::exception stop here, and the remaining receivers still get
    // their call; anything else thrown passes on to the caller of the step.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("{}.{} on \"{}\" failed: {}", c.typeName(), hook, c.name(), e.what());
    }
}

}  // namespace

// Where each static triangle mesh has triangles: per cell of a grid over the ground plane,
// the height range of the mesh's tree leaves there. A wheel's ray walks a mesh's tree only
// when its car's box meets a filled cell, so the answer is the tree's own, found sooner.
struct PhysicsWorld::StaticTriangles {
    // One mesh of the tree. The collider and shape are raw pointers, so the tree has to be marked
    // dirty whenever either goes away; TearDownStandalone does that through MarkStaticTreeDirty.
    struct Part {
        Collider* collider;
        btBvhTriangleMeshShape* shape;
        std::vector<int> leafOf;  // tree leaf node of each triangle
        float x0, z0, cell;
        int nx, nz;
        std::vector<float> lo, hi;  // per cell; lo > hi where the mesh has nothing
        // Tells whether the box from a to b touches a filled cell. With x0 = -100 and 4 m cells, a
        // box from x = -90 to -85 covers columns floor(10/4) = 2 to floor(15/4) = 3. A true answer
        // may still hold no triangle, which costs time but loses no hit.
        bool Meets(Vec3 a, Vec3 b) const {
            int i0 = static_cast<int>(std::floor((a.x - x0) / cell)), i1 = static_cast<int>(std::floor((b.x - x0) / cell));
            int k0 = static_cast<int>(std::floor((a.z - z0) / cell)), k1 = static_cast<int>(std::floor((b.z - z0) / cell));
            // Clamping only the inner ends leaves an empty range for a box off the grid: with 50
            // columns, a box over columns 60 to 61 becomes 60 to 49, and the loop does not run.
            i0 = std::max(i0, 0), k0 = std::max(k0, 0), i1 = std::min(i1, nx - 1), k1 = std::min(k1, nz - 1);
            for (int k = k0; k <= k1; ++k)
                for (int i = i0; i <= i1; ++i) {
                    const size_t at = static_cast<size_t>(k) * static_cast<size_t>(nx) + static_cast<size_t>(i);
                    // Empty cells hold lo at the largest float and hi at its negative, so they
                    // fail this test without a flag of their own.
                    if (lo[at] <= b.y && hi[at] >= a.y) return true;
                }
            return false;
        }
    };
    std::vector<Part> parts;
    uint32_t stamp = 0;  // changes with every rebuild
};

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    // All bits set: at the start each layer collides with each layer, itself included.
    matrix_.fill(0xffffffffu);
    ignoreLayer_ = Layers::NameToLayer("IgnoreCollision");
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    // A box on a triangle gets its whole face of contacts in one step instead of one point
    // a step, so bodies sliding over meshes stay flat.
    config_->setConvexConvexMultipointIterations(3, 3);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(bt::V(gravity_));
    // Bullet then refreshes the bounds of active objects only, so resting static colliders cost
    // nothing here. PushTransforms updates the bounds of colliders that do move.
    dynamics_->setForceUpdateAllAabbs(false);
    // The filter keeps a pointer to this world, so the world must stay at its address while Bullet
    // can call it. It is installed before anything is added, so no pair forms unfiltered.
    filter_ = std::make_unique<LayerFilter>(this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Process-wide hooks; they only read what the colliders carry, so every world shares them.
    gContactAddedCallback = &PhysicsWorld::OnContactAdded;
    gCompoundChildShapePairCallback = &PhysicsWorld::OnChildPair;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally unregister first (the world unloads scenes before its systems);
    // whatever is left is detached here so nothing points back into a dead world.
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) Unregister(*b);
    // Both loops walk a copy, since Unregister erases from the real list. With the bodies gone
    // first, each collider is already detached and has no compound left to take down.
    for (Collider* c : std::vector<Collider*>(colliders_)) Unregister(*c);
    wheels_.clear();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    dynamics_->setGravity(bt::V(g));
    // Bullet writes the world's gravity into its active bodies, so each body's own gravity setting
    // has to be applied again afterwards.
    for (Rigidbody* b : bodies_) b->ApplyFlags();
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Checked before any shift, because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warningf("IgnoreLayerCollision: layers {} and {} are not both in 0..31", a, b);
        return;
    }
    // Called for both orders so the matrix stays symmetric: ignoring 3 and 5 clears bit 5 of row 3
    // and bit 3 of row 5. Lookups may then pass the two layers either way round.
    auto set = [&](int row, int col) {
        if (ignore) matrix_[static_cast<size_t>(row)] &= ~(1u << col);
        else matrix_[static_cast<size_t>(row)] |= 1u << col;
    };
    set(a, b);
    set(b, a);
    // Pairs already in the broadphase were admitted under the old matrix.
    for (Rigidbody* body : bodies_)
        if (body->body_) Readd(body->body_.get());
    // Colliders inside a compound have no object of their own and were covered by their body
    // above.
    for (Collider* c : colliders_)
        if (c->object_) Readd(c->object_.get());
}

// Layers out of range count as ignored, as LayersCollide is false for them.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    // This layer overrides the matrix, so writing its bits through IgnoreLayerCollision changes no
    // answer given here.
    if (a == ignoreLayer_ || b == ignoreLayer_) return false;
    return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

// One matrix row as a mask, so ObjectsMayCollide can test a layer against a whole set of layers at
// once. Bit for bit it must agree with LayersCollide; a rule added to one belongs in the other
// too.
uint32_t PhysicsWorld::CollisionMaskOf(int layer) const {
    if (layer < 0 || layer >= 32 || layer == ignoreLayer_) return 0;
    uint32_t mask = matrix_[static_cast<size_t>(layer)];
    // The test for a negative index keeps the shift defined when there is no such layer.
    if (ignoreLayer_ >= 0) mask &= ~(1u << ignoreLayer_);
    return mask;
}

// ---------------------------------------------------------------- object lookups

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    // The user index says which type the user pointer has, so it has to be checked before each
    // cast.
    if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == bt::kBodyObject) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        if (b->children_.empty()) return nullptr;
        // For a compound, Bullet's child index matches children_, because BuildBody appends to
        // both lists together.
        if (childIndex >= 0 && childIndex < static_cast<int>(b->children_.size()))
            return b->children_[static_cast<size_t>(childIndex)];
        // An index that names no child, such as -1, falls back to the first collider, so a body
        // that has colliders still resolves to one of its own.
        return b->children_[0];
    }
    return nullptr;
}

Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == bt::kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
    // A trigger that belongs to a body has its own Bullet object, yet counts as that body here. A
    // wheel's ray that excludes its car thereby passes over the car's triggers as well.
    if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer())->attached_;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOfWrapper(const btCollisionObjectWrapper* w, int index) {
    // Flush stores the collider on its shape, which names the exact child of a compound. Shapes
    // without that pointer, such as the temporary triangle Bullet makes for a mesh, are resolved
    // through their object.
    if (auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer())) return c;
    return ColliderOf(w->getCollisionObject(), index);
}

uint32_t PhysicsWorld::LayerBitsOf(const btCollisionObject* o) const {
    // The union of the children's layers, as last gathered by BuildBody or PushTransforms. A layer
    // changed on a game object since then does not show here yet.
    if (o->getUserIndex() == bt::kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer())->layerBits_;
    if (o->getUserIndex() == bt::kColliderObject) {
        int layer = static_cast<const Collider*>(o->getUserPointer())->lastLayer_;
        return layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }
    return 0;
}

bool PhysicsWorld::ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    Rigidbody* ra = BodyOf(a);
    Rigidbody* rb = BodyOf(b);
    // A body's triggers are Bullet objects apart from it, so without this test they would report
    // the very body they sit on.
    if (ra && ra == rb) return false;
    if ((ra && !ra->detectCollisions_) || (rb && !rb->detectCollisions_)) return false;
    if (!ra && !rb) return false;  // two static colliders never meet
    // Only standalone objects can be triggers, since BuildBody leaves triggers out of the
    // compound.
    const bool triggerA = a->getUserIndex() == bt::kColliderObject && static_cast<const Collider*>(a->getUserPointer())->isTrigger_;
    const bool triggerB = b->getUserIndex() == bt::kColliderObject && static_cast<const Collider*>(b->getUserPointer())->isTrigger_;
    // A pair with a trigger skips the next test, so a kinematic body still sets off triggers
    // although it never makes solid contact with static colliders or other kinematic bodies.
    if (!triggerA && !triggerB) {
        // Solid contact needs a simulated body on one side.
        const bool dynA = a->getUserIndex() == bt::kBodyObject && !ra->isKinematic_;
        const bool dynB = b->getUserIndex() == bt::kBodyObject && !rb->isKinematic_;
        if (!dynA && !dynB) return false;
    }
    // A coarse test: one colliding pair of layers admits both objects whole. Children on layers 3
    // and 5 give the bits 0x28, and if only layer 5 meets the other object the pair still passes;
    // OnChildPair then drops the child on layer 3.
    uint32_t bitsA = LayerBitsOf(a), bitsB = LayerBitsOf(b);
    for (int i = 0; i < 32; ++i)
        if (((bitsA >> i) & 1u) && (CollisionMaskOf(i) & bitsB)) return true;
    return false;
}

// ---------------------------------------------------------------- Bullet callbacks

bool PhysicsWorld::OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/, int index0,
                                  const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Bullet calls this for new contacts of objects flagged CF_CUSTOM_MATERIAL_CALLBACK, a flag
    // both BuildBody and BuildStandalone set. An object built without it would keep Bullet's own
    // friction and restitution.
    const Collider* c0 = ColliderOfWrapper(w0, index0);
    const Collider* c1 = ColliderOfWrapper(w1, index1);
    const PhysicMaterial& m0 = c0 && c0->material_ ? *c0->material_ : kDefaultMaterial;
    const PhysicMaterial& m1 = c1 && c1->material_ ? *c1->material_ : kDefaultMaterial;
    // std::max picks the mode because the enum lists the modes in rank order, so reordering the
    // enum would change contacts. Average with 0.6 against Minimum with 0.2 uses Minimum and gives
    // 0.2. Bullet has a single friction value per contact, fed from dynamicFriction.
    cp.m_combinedFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, std::max(m0.frictionCombine, m1.frictionCombine));
    cp.m_combinedRestitution = Combine(m0.bounciness, m1.bounciness, std::max(m0.bounceCombine, m1.bounceCombine));
    // A convex body sliding over a triangle mesh: use the face normal near inner edges.

    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return true;
}

bool PhysicsWorld::OnChildPair(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    // Shapes without a collider pass, for instance the query sphere of OverlapSphere, whose
    // callback applies a layer mask of its own.
    if (!ca || !cb || !ca->physics_) return true;
    return ca->physics_->LayersCollide(ca->lastLayer_, cb->lastLayer_);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    // Nothing is built yet. The flags leave that to the next Flush, so many components can
    // register and be built in one pass.
    c.physics_ = this;
    c.dirty_ = true;
    c.shapeDirty_ = true;
    c.lastLayer_ = c.gameObject().layer();
    colliders_.push_back(&c);
    // The new collider may sit under a body already registered, so owners have to be searched for
    // again.
    dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    // Makes a repeated call, or one for another world's collider, do nothing.
    if (c.physics_ != this) return;
    // The body's compound points at this collider's shape, so it must come down before the shape
    // is released below. Marked dirty, the body is built again from its remaining colliders and
    // keeps its velocity.
    if (c.attached_) {
        TearDownBody(*c.attached_);
        c.attached_->dirty_ = true;
        dirty_ = true;
    }
    // Has to run while shape_ still exists: the Bullet object uses the shape, and the static tree
    // check reads its type.
    TearDownStandalone(c);
    c.shape_.reset();
    c.shapeDirty_ = true;
    std::erase(colliders_, &c);
    DropPairsOf(c);
    c.attached_ = nullptr;
    // A null world is also the sign by which DispatchEvents recognises pairs whose collider went
    // away during a hook.
    c.physics_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    // Rebuilds the Bullet object only. Flush calls CreateShape again just when shapeDirty_ is set
    // too, so a change of size or scale needs both flags.
    c.dirty_ = true;
    if (c.attached_) c.attached_->dirty_ = true;
    dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& b) {
    b.physics_ = this;
    b.dirty_ = true;
    bodies_.push_back(&b);
    // Colliders already registered beneath this object may now belong to the new body, hence the
    // search for owners.
    dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (b.physics_ != this) return;
    TearDownBody(b);
    for (Collider* c : colliders_)
        if (c->attached_ == &b) {
            // Without a body the collider is built as a static object of its own at the next
            // Flush, unless ResolveAttachments finds another body further up the hierarchy.
            c->attached_ = nullptr;
            c->dirty_ = true;
        }
    for (WheelCollider* w : wheels_)
        if (w->body_ == &b) w->body_ = nullptr;
    b.wheels_.clear();
    std::erase(bodies_, &b);
    b.physics_ = nullptr;
    dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
    // Topology stays untouched, unlike in the collider version: rebuilding a body does not change
    // which colliders belong to it.
    b.dirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::Register(WheelCollider& w) {
    wheels_.push_back(&w);
    dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::Unregister(WheelCollider& w) {
    // Taken off the body's list at once rather than at the next Flush, since that list holds raw
    // pointers.
    if (w.body_) std::erase(w.body_->wheels_, &w);
    w.body_ = nullptr;
    std::erase(wheels_, &w);
}

void PhysicsWorld::DropPairsOf(const Collider& c) {
    if (dispatching_) return;  // the dispatch loop skips unregistered colliders and prunes after
    // Outside a dispatch the pairs are simply forgotten, so no exit event follows for this
    // collider.
    std::erase_if(previousPairs_, [&](const PairKey& p) { return p.a == &c || p.b == &c; });
}

// ---------------------------------------------------------------- building Bullet objects

void PhysicsWorld::ResolveAttachments() {
    for (Collider* c : colliders_) {
        Rigidbody* found = nullptr;
        // Climbs from the collider's own object to the root and stops at the nearest one holding a
        // body registered here. Bodies that are unregistered or belong to another world are passed
        // over.
        for (SceneObject* o = &c->gameObject(); o && !found; o = o->parent())
            for (Rigidbody* rb : o->GetComponents<Rigidbody>())
                if (rb->physics_ == this) {
                    found = rb;
                    break;
                }
        if (found != c->attached_) {
            // Both the losing and the gaining body need a new compound.
            if (c->attached_) c->attached_->dirty_ = true;
            if (found) found->dirty_ = true;
            c->attached_ = found;
            c->dirty_ = true;
        }
    }
    // Filled afresh on each pass, so a wheel whose body changed does not stay on the old one's
    // list.
    for (Rigidbody* b : bodies_) b->wheels_.clear();
    for (WheelCollider* w : wheels_) {
        w->body_ = w->attached_;
        if (w->body_) w->body_->wheels_.push_back(w);
    }
}

void PhysicsWorld::Flush() {
    if (!dirty_) return;
    // Cleared before the work, so a mark set while objects are being built survives for the next
    // Flush.
    dirty_ = false;
    if (topologyDirty_) {
        topologyDirty_ = false;
        ResolveAttachments();
    }
    // Spread before any teardown: a collider that changes forces its whole body to be rebuilt, as
    // the compound holds its shape.
    for (Collider* c : colliders_)
        if (c->dirty_ && c->attached_) c->attached_->dirty_ = true;
    // All dirty bodies come down before any shape is replaced, because their compounds hold raw
    // pointers to the old shapes.
    for (Rigidbody* b : bodies_)
        if (b->dirty_) TearDownBody(*b);
    for (Collider* c : colliders_) {
        if (!c->dirty_) continue;
        c->dirty_ = false;
        TearDownStandalone(*c);
        if (c->shapeDirty_) {
            c->shapeDirty_ = false;
            c->shapeOffset_ = Pose{};
            // World scale goes into the shape itself, as a Bullet transform carries only rotation
            // and translation. The result may be null, and the collider then takes no part in
            // physics.
            c->shape_ = c->CreateShape(c->transform().lossyScale(), c->shapeOffset_);
            if (c->shape_) c->shape_->setUserPointer(c);
        }
        // A solid collider under a body lives only in that body's compound. Building it here as
        // well would give the body a second copy of itself to collide with.
        if (c->shape_ && (!c->attached_ || c->isTrigger_)) BuildStandalone(*c);
    }
    // Bodies come last because BuildBody reads the shapes and offsets made in the loop above.
    for (Rigidbody* b : bodies_)
        if (b->dirty_) {
            b->dirty_ = false;
            BuildBody(*b);
        }
}

void PhysicsWorld::TearDownBody(Rigidbody& b) {
    if (!b.body_) return;
    // Kept so that BuildBody can give the new Bullet body the same motion; without this a moving
    // object would stop whenever one of its colliders changed.
    b.velocity_ = bt::V(b.body_->getLinearVelocity());
    b.angularVelocity_ = bt::V(b.body_->getAngularVelocity());
    // The order matters: the body leaves the world before it is destroyed, and the compound it
    // uses goes after it.
    dynamics_->removeRigidBody(b.body_.get());
    b.body_.reset();
    b.compound_.reset();
    for (Collider* c : b.children_) c->childIndex_ = -1;
    b.children_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
    const Transform& t = b.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    const Quat inv = Inverse(q);

    // A collider's shape in the body's own space, still measured from the transform's origin and
    // not yet from the centre of mass.
    struct Child {
        Collider* c;
        Vec3 pos;
        Quat rot;
        float volume;
    };
    std::vector<Child> children;
    for (Collider* c : colliders_) {
        // Triggers are skipped here and move with the body as kinematic objects of their own.
        if (c->attached_ != &b || c->isTrigger_ || !c->shape_) continue;
        const Transform& ct = c->transform();
        const Quat cq = ct.rotation();
        Vec3 sp = ct.position() + Rotate(cq, c->shapeOffset_.position);
        Quat sq = cq * c->shapeOffset_.rotation;
        btVector3 lo, hi;
        // The unrotated bounding box gives the volume that weights the centre of mass below.
        c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        // An unrotated body at (10,0,0) with a shape at (10,1,2) gives a child at (0,1,2). The
        // floor of 1e-6 keeps a flat shape, whose box may have no volume, from dropping out of the
        // weighting.
        children.push_back({c, Rotate(inv, sp - p), glm::normalize(inv * sq), std::max(1e-6f, float(e.x() * e.y() * e.z()))});
    }
    // Volume-weighted mean of the shape positions: volumes 1 and 3 at heights 0 and 2 give (0*1 +
    // 2*3) / 4 = 1.5. Without children the centre falls back to the origin.
    if (!b.customCenterOfMass_) {
        Vec3 sum(0);
        float total = 0;
        for (auto& ch : children) {
            sum += ch.pos * ch.volume;
            total += ch.volume;
        }
        b.centerOfMass_ = total > 0 ? sum / total : Vec3(0);
    }
    const Vec3 com = b.centerOfMass_;

    b.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    b.children_.clear();
    b.layerBits_ = 0;
    for (auto& ch : children) {
        // The index is the list's length before the append, so childIndex_, children_ and the
        // compound number the shapes alike. ColliderOf depends on that.
        ch.c->childIndex_ = static_cast<int>(b.children_.size());
        // Bullet puts a body's origin at its centre of mass, so each child is shifted back by it.
        // The start transform, PushTransforms and WriteBack convert with the same offset.
        b.compound_->addChildShape(bt::T(ch.pos - com, ch.rot), ch.c->shape_.get());
        b.children_.push_back(ch.c);
        ch.c->lastLayer_ = ch.c->gameObject().layer();
        if (ch.c->lastLayer_ >= 0 && ch.c->lastLayer_ < 32) b.layerBits_ |= 1u << ch.c->lastLayer_;
    }
    // A body without solid colliders still needs a layer for the filters, so it takes its own
    // object's.
    if (children.empty()) {
        int layer = b.gameObject().layer();
        if (layer >= 0 && layer < 32) b.layerBits_ = 1u << layer;
    }

    // Bullet treats mass 0 as immovable by forces, which is what a kinematic body needs.
    const float mass = b.isKinematic_ ? 0.0f : b.mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // An empty compound has no extent to derive inertia from, and zero inertia would stop
        // Bullet from turning the body at all.
        if (children.empty()) inertia.setValue(mass, mass, mass);
        else b.compound_->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound_.get(), inertia);
    // The transform's origin and the centre of mass differ: for p = (0,5,0), no rotation and a
    // centre of (0,1,0), Bullet's body starts at (0,6,0).
    info.m_startWorldTransform = bt::T(p + Rotate(q, com), q);
    // Well below Bullet's defaults of 0.8 and 1.0, so a body must be almost still before it may
    // fall asleep.
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body_;
    body.setUserPointer(&b);
    body.setUserIndex(bt::kBodyObject);
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Bullet needs kinematic bodies kept awake to follow their moves.
    if (b.isKinematic_) body.setActivationState(DISABLE_DEACTIVATION);
    b.ApplyFlags();
    if (!b.isKinematic_) {
        body.setLinearVelocity(bt::V(b.velocity_));
        body.setAngularVelocity(bt::V(b.angularVelocity_));
    }
    dynamics_->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.ApplyFlags();  // adding resets the body's gravity to the world's
    // Recorded so that the next PushTransforms does not take the pose just built for a move by the
    // game.
    b.lastPosition_ = p;
    b.lastRotation_ = q;
}

void PhysicsWorld::TearDownStandalone(Collider& c) {
    if (!c.object_) return;
    // Runs first, while inStaticTree_ and the shape still tell whether the tree depends on this
    // object.
    MarkStaticTreeDirty(c);
    dynamics_->removeCollisionObject(c.object_.get());
    c.object_.reset();
}

void PhysicsWorld::BuildStandalone(Collider& c) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape_.get());
    o->setUserPointer(&c);
    o->setUserIndex(bt::kColliderObject);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // The contacts are still found and reported, but they push nothing.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // With a body this can only be a trigger, as Flush builds no other attached collider here; it
    // has to follow the body, so it is kinematic rather than static.
    flags |= c.attached_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    // Static objects sleep so the broadphase skips them until they are moved.
    o->setActivationState(c.attached_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Transform& t = c.transform();
    c.lastPose_.position = t.position();
    c.lastPose_.rotation = t.rotation();
    c.lastLayer_ = c.gameObject().layer();
    // lastPose_ holds the transform's pose, while Bullet gets that pose with the shape's offset
    // added. Comparisons in PushTransforms use the former.
    o->setWorldTransform(bt::T(c.lastPose_.position + Rotate(c.lastPose_.rotation, c.shapeOffset_.position),
                               c.lastPose_.rotation * c.shapeOffset_.rotation));
    c.object_ = std::move(o);
    dynamics_->addCollisionObject(c.object_.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    MarkStaticTreeDirty(c);
}

void PhysicsWorld::MarkStaticTreeDirty(const Collider& c) {
    // Either the tree already holds this collider, or it is a mesh that might join. Other shapes
    // leave the tree alone, so building and removing boxes or spheres costs no rebuild.
    if (c.inStaticTree_ || (c.shape_ && c.shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)) staticTreeDirty_ = true;
}

void PhysicsWorld::Readd(btCollisionObject* o) {
    // Taking an object out and adding it again discards its broadphase pairs, so the layer filter
    // is asked anew. The layer data it reads must therefore be up to date before this call.
    if (auto* body = btRigidBody::upcast(o); body && o->getUserIndex() == bt::kBodyObject) {
        dynamics_->removeRigidBody(body);
        dynamics_->addRigidBody(body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // Adding a body resets its gravity to the world's, so its own settings go back on
        // afterwards.
        static_cast<Rigidbody*>(o->getUserPointer())->ApplyFlags();
    } else {
        dynamics_->removeCollisionObject(o);
        dynamics_->addCollisionObject(o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncTransforms() {
    Flush();
    // The fixed step length is passed because the damping formula divides by dt. Pending move
    // targets of the bodies are used up here too, not only in a step.
    PushTransforms(world_->fixedDeltaTime());
}

void PhysicsWorld::PushTransforms(float dt) {
    for (Rigidbody* b : bodies_) {
        if (!b->body_) continue;
        btRigidBody& body = *b->body_;
        Transform& t = b->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        // A pending move target takes the place of the transform's pose, part by part, and is used
        // once.
        bool moved = b->hasMovePosition_ || b->hasMoveRotation_;
        if (b->hasMovePosition_) p = b->movePosition_;
        if (b->hasMoveRotation_) q = glm::normalize(b->moveRotation_);
        b->hasMovePosition_ = b->hasMoveRotation_ = false;
        if (moved) {
            t.SetPositionAndRotation(p, q);
            // Read back because a transform under a parent may return slightly different numbers
            // from those written, and the exact comparison would otherwise see a move at the next
            // step.
            p = t.position();
            q = t.rotation();
        }
        // Only a pose the game has changed is pushed. After a step WriteBack stored what it wrote,
        // so simulated motion does not come back in here as a teleport.
        if (!SamePose(p, q, b->lastPosition_, b->lastRotation_)) {
            btTransform x = bt::T(p + Rotate(q, b->centerOfMass_), q);
            body.setWorldTransform(x);
            // For a kinematic body the old interpolation transform is left in place: Bullet
            // derives its velocity from the difference between that and the new pose, and with it
            // the push it gives to others.
            if (!b->isKinematic_) body.setInterpolationWorldTransform(x);
            // A body that was asleep would otherwise stay hanging where it was put.
            body.activate();
            b->lastPosition_ = p;
            b->lastRotation_ = q;
        }
        uint32_t bits = 0;
        for (Collider* c : b->children_) {
            c->lastLayer_ = c->gameObject().layer();
            if (c->lastLayer_ >= 0 && c->lastLayer_ < 32) bits |= 1u << c->lastLayer_;
        }
        if (b->children_.empty()) {
            int layer = b->gameObject().layer();
            bits = layer >= 0 && layer < 32 ? 1u << layer : 0;
        }
        // Stored before Readd, because the filter reads layerBits_ while the body is being added.
        if (bits != b->layerBits_) {
            b->layerBits_ = bits;
            Readd(&body);
        }
        if (!b->isKinematic_) {
            // Drag as a per-step factor 1 / (1 + dt * drag), in Bullet's per-second form.
            auto damping = [dt](float drag) {
                // Bullet multiplies velocity by (1 - damping)^dt, so the wanted factor is raised
                // to 1/dt here. With dt = 0.02 and drag 5 the factor is 1/1.1 = 0.909 and damping
                // about 0.9915; (1 - 0.9915)^0.02 gives 0.909 again.
                return drag <= 0 ? 0.0f : 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
            };
            body.setDamping(damping(b->drag_), damping(b->angularDrag_));
            // Scaling the whole vector keeps the axis of spin and limits only its speed. The test
            // on the squared length also rules out dividing by zero.
            btVector3 w = body.getAngularVelocity();
            if (w.length2() > b->maxAngularVelocity_ * b->maxAngularVelocity_)
                body.setAngularVelocity(w * (b->maxAngularVelocity_ / w.length()));
        }
        // Taken before the solver changes them; CollectPairs needs the speeds with which bodies
        // came together.
        b->preStepVelocity_ = bt::V(body.getLinearVelocity());
        b->preStepAngularVelocity_ = bt::V(body.getAngularVelocity());
    }
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        const Transform& t = c->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!SamePose(p, q, c->lastPose_.position, c->lastPose_.rotation)) {
            c->lastPose_.position = p;
            c->lastPose_.rotation = q;
            // StaticTree leaves out colliders marked as moved. From then on wheels test this mesh
            // through Bullet's ordinary ray walk instead.
            if (c->inStaticTree_) {
                c->movedStatic_ = true;  // a static mesh that moves would rebuild the tree every step
                staticTreeDirty_ = true;
            }
            c->object_->setWorldTransform(
                bt::T(p + Rotate(q, c->shapeOffset_.position), q * c->shapeOffset_.rotation));
            // Static objects sleep, so the step would not refresh their bounds and the broadphase
            // would keep finding them at the old place.
            dynamics_->updateSingleAabb(c->object_.get());
        }
        int layer = c->gameObject().layer();
        if (layer != c->lastLayer_) {
            // Set before Readd, since the filter reads this stored layer.
            c->lastLayer_ = layer;
            Readd(c->object_.get());
        }
    }
}

void PhysicsWorld::FixedStep(float dt) {
    Flush();
    PushTransforms(dt);
    // Wheels run on pushed poses and before the solver, so whatever they do to a body is part of
    // this step. The loop goes by index, which stays valid if the list grows meanwhile.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (b->body_ && !b->wheels_.empty()) WheelCollider::StepWheels(*b, dt);
    }
    dynamics_->getSolverInfo().m_restitutionVelocityThreshold = bounceThreshold;
    // Zero substeps tells Bullet to advance by exactly dt once, without collecting leftover time
    // of its own.
    dynamics_->stepSimulation(dt, 0, dt);
    // Poses go back before events are sent, so a hook that reads a transform sees the result of
    // this step.
    WriteBack();
    ++stepCount_;
    CollectPairs();
    DispatchEvents();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        // Kinematic bodies are led by their transforms, and sleeping ones have not moved, so
        // neither is written.
        if (!b->body_ || b->isKinematic_ || !b->body_->isActive()) continue;
        btRigidBody& body = *b->body_;
        btVector3 w = body.getAngularVelocity();
        if (w.length2() > b->maxAngularVelocity_ * b->maxAngularVelocity_)
            body.setAngularVelocity(w * (b->maxAngularVelocity_ / w.length()));
        const btTransform& x = body.getWorldTransform();
        Quat q = glm::normalize(bt::Q(x.getRotation()));
        // Undoes the centre-of-mass offset of BuildBody: Bullet at (0,6,0) with a centre of
        // (0,1,0) and no rotation gives the transform (0,5,0).
        Vec3 p = bt::V(x.getOrigin()) - Rotate(q, b->centerOfMass_);
        Transform& t = b->transform();
        // Taken before the new pose is written, so both ends of this step's motion are known.
        b->previousStepPosition_ = t.position();
        b->previousStepRotation_ = t.rotation();
        b->hasPreviousStep_ = true;
        t.SetPositionAndRotation(p, q);
        // Read back rather than copied from p and q, for the exact comparison at the next
        // PushTransforms.
        b->lastPosition_ = t.position();
        b->lastRotation_ = t.rotation();
    }
}

// ---------------------------------------------------------------- events

void PhysicsWorld::CollectPairs() {
    scratch_.clear();
    rawScratch_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, even when the shapes do not
        // touch.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower instance id always becomes a, so a pair has the same key in each step
            // however Bullet orders its bodies. Ids 7 and 4 give a = 4 and b = 7, with the normal
            // turned round below.
            const bool swap = c1->instanceId() < c0->instanceId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            // Bullet's normal points from body 1 towards body 0; ours from b towards a.
            Vec3 n0 = bt::V(pt.m_normalWorldOnB);
            Vec3 point = (bt::V(pt.getPositionWorldOnA()) + bt::V(pt.getPositionWorldOnB())) * 0.5f;
            // One entry per contact for now; firstContact numbers the raw contact, and the
            // grouping below makes one key per pair.
            scratch_.push_back({a->instanceId(), b->instanceId(), a, b, a->isTrigger_ || b->isTrigger_,
                                static_cast<uint32_t>(rawScratch_.size()), 1, Vec3(0)});
            rawScratch_.push_back({point, swap ? -n0 : n0, pt.getDistance(), pt.getAppliedImpulse()});
        }
    }
    // Contacts were numbered in the order found, so this is the stable order, with no buffer.
    std::sort(scratch_.begin(), scratch_.end(), [](const PairKey& x, const PairKey& y) {
        // Ids come first because DispatchEvents merges two lists in this order. The contact number
        // breaks ties, so equal input gives equal output.
        return x.idA != y.idA ? x.idA < y.idA : x.idB != y.idB ? x.idB < y.idB : x.firstContact < y.firstContact;
    });
    pairs_.clear();
    contacts_.clear();
    for (size_t i = 0; i < scratch_.size();) {
        // Gathers a run of equal ids into one pair. Entries (4,7), (4,7), (4,9) become pair (4,7)
        // with contacts 0 to 1 and pair (4,9) with contact 2. Contacts of one pair may come from
        // several manifolds.
        PairKey key = scratch_[i];
        key.firstContact = static_cast<uint32_t>(contacts_.size());
        key.contactCount = 0;
        size_t j = i;
        for (; j < scratch_.size() && scratch_[j].idA == key.idA && scratch_[j].idB == key.idB; ++j) {
            // Copied into sorted order, so each pair's contacts lie side by side and a start and a
            // count describe them.
            contacts_.push_back(rawScratch_[scratch_[j].firstContact]);
            ++key.contactCount;
        }
        // Closing velocity from the velocities before the step, at the first contact.
        const Vec3 at = contacts_[key.firstContact].point;
        // Velocity of a point on a turning body: linear part plus spin crossed with the arm from
        // the centre of mass. A collider without a body counts as standing still.
        auto velocityAt = [&](Collider* c) -> Vec3 {
            Rigidbody* rb = c->attached_;
            if (!rb || !rb->body_) return Vec3(0);
            Vec3 com = bt::V(rb->body_->getCenterOfMassPosition());
            return rb->preStepVelocity_ + Cross(rb->preStepAngularVelocity_, at - com);
        };
        // Seen from a: with a at rest and b falling at 5 m/s this is (0,-5,0). SendCollision
        // negates it for the other side.
        key.relativeVelocity = velocityAt(key.b) - velocityAt(key.a);
        pairs_.push_back(key);
        i = j;
    }
}

void PhysicsWorld::DispatchEvents() {
    enum { kEnter, kStay, kExit };
    // While this is set, Unregister leaves the pair lists alone, so the indices below stay valid
    // whatever a hook removes.
    dispatching_ = true;
    // Unregistering clears or changes physics_, which marks a pair as dead. The test reads the
    // collider itself, so its memory has to last until the dispatch is over.
    auto live = [this](const PairKey& p) { return p.a->physics_ == this && p.b->physics_ == this; };
    auto send = [&](const PairKey& p, int kind) {
        if (!live(p)) return;
        if (p.trigger) {
            SendTrigger(*p.a, *p.b, kind);
            // Asked again because the first side's hooks may have removed either collider.
            if (live(p)) SendTrigger(*p.b, *p.a, kind);
        } else {
            SendCollision(*p.a, *p.b, p, true, kind);
            if (live(p)) SendCollision(*p.b, *p.a, p, false, kind);
        }
    };
    // Merges two sorted lists in one pass. If the last step had pairs P and Q and this one has Q
    // and R, P gets exit, Q gets stay and R gets enter. Both lists must follow the order that
    // PairKey's comparison defines.
    size_t i = 0, j = 0;
    while (i < previousPairs_.size() || j < pairs_.size()) {
        if (j == pairs_.size() || (i < previousPairs_.size() && previousPairs_[i] < pairs_[j])) {
            send(previousPairs_[i++], kExit);
        } else if (i == previousPairs_.size() || pairs_[j] < previousPairs_[i]) {
            send(pairs_[j++], kEnter);
        } else {
            // A pair that turned from trigger to solid (or back) leaves one kind and enters the other.
            if (previousPairs_[i].trigger != pairs_[j].trigger) {
                send(previousPairs_[i], kExit);
                send(pairs_[j], kEnter);
            } else {
                // Sends this step's key, not the earlier one, because its contact range refers to
                // the present contacts_.
                send(pairs_[j], kStay);
            }
            ++i;
            ++j;
        }
    }
    dispatching_ = false;
    // Pairs whose collider was removed during the hooks are dropped here, so the next step keeps
    // no pointer to them.
    std::erase_if(pairs_, [&](const PairKey& p) { return !live(p); });
    // Swapping hands the old storage to pairs_, which CollectPairs empties before use.
    previousPairs_.swap(pairs_);
}

namespace {
// The objects that hear about a collider's contacts: its own, and its body's when that differs.
template <typename F>
void ForEachReceiver(Collider& self, Rigidbody* body, F&& call) {
    SceneObject* targets[2] = {&self.gameObject(), body ? &body->gameObject() : nullptr};
    // A collider on the same object as its body would otherwise deliver each event twice.
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (SceneObject* o : targets) {
        // Checked per object, after earlier hooks have run, so an object that one of them switched
        // off hears nothing more.
        if (!o || !o->alive() || !o->activeInHierarchy()) continue;
        const auto& list = o->components();
        // The size is read on each round because a hook may add components to the list being
        // walked.
        for (size_t k = 0; k < list.size(); ++k) {
            Component* c = list[k].get();
            if (!c->alive() || !c->enabled()) continue;
            call(*c);
        }
    }
}
}  // namespace

void PhysicsWorld::SendTrigger(Collider& self, Collider& other, int kind) {
    ForEachReceiver(self, self.attached_, [&](Component& c) {
        // An earlier receiver may have unregistered the other collider, and the rest are then not
        // told about it.
        if (other.physics_ != this) return;
        switch (kind) {
            case 0: Guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); }); break;
            case 1: Guarded(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); }); break;
            default: Guarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); }); break;
        }
    });
}

void PhysicsWorld::SendCollision(Collider& self, Collider& other, const PairKey& pair, bool selfIsA, int kind) {
    // The contact list keeps its storage between calls; a hook that sends another collision
    // (none should) gets a fresh one.
    Collision fresh;
    // The shared object is cleared for the next event, so a hook must copy whatever it wants to
    // keep.
    Collision& col = collisionInUse_ ? fresh : collision_;
    // Only the call that took the shared object releases it; a nested call leaves the flag set for
    // the outer one.
    const bool owner = !collisionInUse_;
    collisionInUse_ = true;
    col.contacts.clear();
    col.impulse = Vec3(0);
    col.gameObject = &other.gameObject();
    col.collider = &other;
    col.rigidbody = other.attached_;
    col.relativeVelocity = selfIsA ? pair.relativeVelocity : -pair.relativeVelocity;
    // An exit pair comes from the previous step, and its contact range points into a list that has
    // since been refilled. Exit events therefore carry no contacts and no impulse.
    if (kind != 2) {
        float impulse = 0;
        col.contacts.reserve(pair.contactCount);
        for (uint32_t k = 0; k < pair.contactCount; ++k) {
            const RawContact& rc = contacts_[pair.firstContact + k];
            // Stored normals point from b to a, which is towards self when self is a; the other
            // side gets them reversed.
            Vec3 n = selfIsA ? rc.normal : -rc.normal;
            col.contacts.push_back({rc.point, n, rc.separation, &self, &other});
            impulse += rc.impulse;
        }
        // The strengths are summed and laid along the first contact's normal. Two contacts of 3
        // and 2 on a floor give (0,5,0), an approximation where the normals differ.
        if (!col.contacts.empty()) col.impulse = col.contacts[0].normal * impulse;
    }
    ForEachReceiver(self, self.attached_, [&](Component& c) {
        if (other.physics_ != this) return;
        switch (kind) {
            case 0: Guarded(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(col); }); break;
            case 1: Guarded(c, "OnCollisionStay", [&] { c.OnCollisionStay(col); }); break;
            default: Guarded(c, "OnCollisionExit", [&] { c.OnCollisionExit(col); }); break;
        }
    });
    if (owner) collisionInUse_ = false;
}

// ---------------------------------------------------------------- queries


bool PhysicsWorld::AcceptForQuery(const btCollisionObject* o, uint32_t mask, bool hitTriggers,
                                  const Rigidbody* exclude) const {
    // Also keeps foreign pointers out: the helpers used below cast the user pointer by this index.
    if (o->getUserIndex() != bt::kBodyObject && o->getUserIndex() != bt::kColliderObject) return false;
    if (exclude && BodyOf(o) == exclude) return false;
    if (o->getUserIndex() == bt::kColliderObject && !hitTriggers &&
        static_cast<const Collider*>(o->getUserPointer())->isTrigger_)
        return false;
    // For a compound this passes if any child's layer is in the mask, so the callbacks still check
    // the child that was hit with AcceptColliderForQuery.
    return (LayerBitsOf(o) & mask) != 0;
}

bool PhysicsWorld::AcceptColliderForQuery(const Collider* c, uint32_t mask, bool hitTriggers) const {
    if (!c) return false;
    if (c->isTrigger_ && !hitTriggers) return false;
    // The range test comes before the shift, which needs an amount from 0 to 31.
    return c->lastLayer_ >= 0 && c->lastLayer_ < 32 && ((mask >> c->lastLayer_) & 1u);
}

namespace {

// Keeps the nearest hit (or every hit) that passes the world's query filter.
// One pointer per callback keeps each std::function inside its small buffer: no allocation per query.
template <typename Callback, typename Filter>
void UseFilter(Callback& cb, const Filter& filter) {
    // Captures the filter's address, not a copy, so the filter has to live until the query has
    // finished.
    cb.acceptObject = [f = &filter](const btCollisionObject* o) { return f->AcceptObject(o); };
    cb.acceptChild = [f = &filter](const btCollisionObject* o, int child) { return f->AcceptChild(o, child); };
}

// Used in two ways: with `all` set it appends each accepted hit to the caller's list, otherwise it
// narrows down to the nearest one.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int part, triangle;
        float fraction;
        btVector3 normal;
    };
    std::function<bool(const btCollisionObject*)> acceptObject;
    std::function<bool(const btCollisionObject*, int)> acceptChild;
    bool all = false;
    Hit best{nullptr, -1, -1, 1.0f, btVector3(0, 0, 0)};
    std::vector<Hit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet gives shape info only for meshes and compounds. For a compound the child's number
        // arrives in m_triangleIndex, which is how the filter and FillHit find the collider.
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the old fraction rejects the hit without shortening the ray, so things behind
        // a filtered child can still be found.
        if (!acceptChild(r.m_collisionObject, tri)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{r.m_collisionObject, part, tri, static_cast<float>(r.m_hitFraction), n};
        // Bullet's hasHit looks at this member, and its own callbacks set it in the same way.
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits->push_back(h);
            // The fraction stays at 1, so Bullet goes on looking for hits behind this one.
            return m_closestHitFraction;
        }
        best = h;
        // Shortens the ray for the rest of the search, so later candidates have to be nearer.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

}  // namespace

float PhysicsWorld::RayLengthLimit(Vec3 origin) const {
    btVector3 lo, hi;
    // Nothing lies outside the broadphase's bounds, so a ray need not go beyond their farthest
    // corner. An infinite maxDistance becomes a finite end point this way, which Bullet needs.
    broadphase_->getBroadphaseAabb(lo, hi);
    Vec3 a = bt::V(lo), b = bt::V(hi);
    // Takes the farther side on each axis. For bounds from -100 to 100 and an origin at 0 this is
    // (100,100,100), and the limit is 173.2 + 1 = 174.2.
    Vec3 far = glm::max(glm::abs(a - origin), glm::abs(b - origin));
    float len = Magnitude(far) + 1.0f;
    // Bounds that are infinite or not a number fall back to 1e6.
    return std::isfinite(len) ? std::min(len, 1e6f) : 1e6f;
}

bool PhysicsWorld::FillHit(const btCollisionObject* object, int /*part*/, int triangleIndex, Vec3 point, Vec3 normal,
                           float distance, RaycastHit& hit) const {
    // Only for a body does the index name a compound child; for a standalone mesh it is a triangle
    // and must not choose a collider.
    Collider* c = ColliderOf(object, object->getUserIndex() == bt::kBodyObject ? triangleIndex : -1);
    if (!c) return false;
    // Resets the caller's hit, so texture and triangle values from an earlier query do not linger.
    hit = RaycastHit{};
    hit.point = point;
    hit.normal = Normalized(normal);
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attached_;
    // Texture data exist only for a standalone, non-convex mesh; inside a compound the index
    // counts children, not triangles.
    if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && !mesh->convex() && triangleIndex >= 0 &&
                                                     object->getUserIndex() == bt::kColliderObject) {
        hit.triangleIndex = triangleIndex;
        mesh->TextureCoordAt(triangleIndex, point, hit.textureCoord, hit.barycentricCoordinate);
    }
    return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    // Builds pending objects but does not push moved transforms. A ray sees objects where the last
    // step or SyncTransforms left them.
    Flush();
    Vec3 dir = Normalized(direction);
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (dir == Vec3(0) || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, RayLengthLimit(origin));
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitTriggers(triggers);
    RayCollector cb;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // the default cast is centimetres off on boxes
    const QueryFilter filter{this, mask, hitTriggers};
    UseFilter(cb, filter);
    btVector3 from = bt::V(origin), to = bt::V(origin + dir * length);
    dynamics_->rayTest(from, to, cb);
    if (!cb.best.object) return false;
    if (hit) {
        // Fractions refer to the shortened ray, not to maxDistance: with a length of 20 a fraction
        // of 0.25 means 5 m.
        float d = cb.best.fraction * length;
        FillHit(cb.best.object, cb.best.part, cb.best.triangle, origin + dir * d, bt::V(cb.best.normal), d, *hit);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    Flush();
    std::vector<RaycastHit> out;
    Vec3 dir = Normalized(direction);
    if (dir == Vec3(0) || !(maxDistance > 0)) return out;
    float length = std::min(maxDistance, RayLengthLimit(origin));
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitTriggers(triggers);
    std::vector<RayCollector::Hit> hits;
    RayCollector cb;
    cb.all = true;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.hits = &hits;
    const QueryFilter filter{this, mask, hitTriggers};
    UseFilter(cb, filter);
    dynamics_->rayTest(bt::V(origin), bt::V(origin + dir * length), cb);
    // Bullet reports hits in the order of its tree walk. A stable sort keeps that order where two
    // are equally far.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : hits) {
        RaycastHit r;
        float d = h.fraction * length;
        // A hit that resolves to no collider is left out of the list.
        if (FillHit(h.object, h.part, h.triangle, origin + dir * d, bt::V(h.normal), d, r)) out.push_back(std::move(r));
    }
    return out;
}

namespace {
// Sweep counterpart of RayCollector. The base class keeps the nearest hit; this adds the filters
// and remembers part and triangle, which the base does not store.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    std::function<bool(const btCollisionObject*)> acceptObject;
    std::function<bool(const btCollisionObject*, int)> acceptChild;
    int part = -1, triangle = -1;
    SweepCollector(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // As with rays, handing back the present fraction turns the hit down and lets the sweep go
        // on.
        if (!acceptChild(r.m_hitCollisionObject, tri)) return m_closestHitFraction;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        triangle = tri;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers) {
    Flush();
    Vec3 dir = Normalized(direction);
    // A radius of zero, a negative one or NaN finds nothing, unlike in OverlapSphere, which raises
    // it to a small minimum.
    if (dir == Vec3(0) || !(maxDistance > 0) || !(radius > 0)) return false;
    float length = std::min(maxDistance, RayLengthLimit(origin));
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitTriggers(triggers);
    btVector3 from = bt::V(origin), to = bt::V(origin + dir * length);
    SweepCollector cb(from, to);
    const QueryFilter filter{this, mask, hitTriggers};
    UseFilter(cb, filter);
    btSphereShape sphere(radius);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    dynamics_->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        // The distance the sphere's centre travels until it touches, not the distance from the
        // origin to the contact point.
        float d = cb.m_closestHitFraction * length;
        FillHit(cb.m_hitCollisionObject, cb.part, cb.triangle, bt::V(cb.m_hitPointWorld), bt::V(cb.m_hitNormalWorld), d,
                *hit);
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    Flush();
    struct Collector : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* world;
        uint32_t mask;
        bool hitTriggers;
        std::vector<Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return world->AcceptForQuery(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, hitTriggers,
                                         nullptr);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // A positive distance is a gap: Bullet also reports shapes that are merely close, and
            // those do not count as overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe has no collider of ours, so the one that resolves is the other side.
            Collider* c = w0->getCollisionObject()->getUserIndex() ? ColliderOfWrapper(w0, index0)
                                                                    : ColliderOfWrapper(w1, index1);
            // One collider can give many contacts, for instance one per triangle, and must be
            // listed once. The search is linear, so its cost grows with the number of colliders
            // found.
            if (world->AcceptColliderForQuery(c, mask, hitTriggers) &&
                std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return 0;
        }
    } cb;
    cb.world = this;
    cb.mask = static_cast<uint32_t>(layerMask);
    cb.hitTriggers = HitTriggers(triggers);
    // Keeps zero and negative radii usable as a test at a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::V(center)));
    dynamics_->contactTest(&probe, cb);
    // Bullet's visiting order depends on its tree; sorting by id makes the result repeatable.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
    return cb.found;
}


// The nearest hit a wheel may stand on; used for every object a wheel's ray meets.
struct PhysicsWorld::WheelRay final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    uint32_t mask;
    const Rigidbody* exclude;
    // Compound child of the accepted hit, or -1 for a standalone collider; CastForWheel needs it
    // to name the collider.
    int child = -1;
    btVector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    bool AcceptObject(const btCollisionObject* o) const;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

bool PhysicsWorld::WheelRay::AcceptObject(const btCollisionObject* o) const { return world->WheelAccepts(o, mask, exclude); }

btScalar PhysicsWorld::WheelRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // On a standalone mesh the number is a triangle, so it is replaced by -1 before the collider
    // lookup.
    int index = r.m_collisionObject->getUserIndex() == bt::kBodyObject ? tri : -1;
    if (!world->WheelAcceptsCollider(PhysicsWorld::ColliderOf(r.m_collisionObject, index), mask)) return m_closestHitFraction;
    child = index;
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

bool PhysicsWorld::WheelAccepts(const btCollisionObject* o, uint32_t mask, const Rigidbody* exclude) const {
    // Triggers are always refused, whatever the world's query setting: a wheel cannot stand on
    // one.
    return AcceptForQuery(o, mask, false, exclude);
}
bool PhysicsWorld::WheelAcceptsCollider(const Collider* c, uint32_t mask) const {
    return AcceptColliderForQuery(c, mask, false);
}

PhysicsWorld::StaticTriangles* PhysicsWorld::StaticTree() {
    // Rebuilt lazily, on the first wheel query after a change, so any number of changes in between
    // costs one rebuild. The stored tree may be null when no mesh qualified.
    if (!staticTreeDirty_) return staticTree_.get();
    staticTreeDirty_ = false;
    // Cleared for all colliders before choosing, so one that no longer qualifies does not keep an
    // index into a tree that is gone.
    for (Collider* c : colliders_) c->inStaticTree_ = false;
    staticTree_.reset();
    auto tree = std::make_unique<StaticTriangles>();
    constexpr float kSlack = 0.01f;    // beyond the leaves' boxes, for the rounding of the move into the world
    constexpr int kMaxCells = 512;     // per side
    for (Collider* c : colliders_) {
        // Only meshes expected to stay put qualify. Attached colliders follow a body, and those
        // marked as moved have already cost one rebuild.
        if (!c->object_ || c->attached_ || c->isTrigger_ || c->movedStatic_ || !c->shape_ ||
            c->shape_->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
            continue;
        const btTransform& x = c->object_->getWorldTransform();
        if (x.getBasis() != btMatrix3x3::getIdentity()) continue;  // turned meshes are walked every time
        btOptimizedBvh* bvh = static_cast<btBvhTriangleMeshShape*>(c->shape_.get())->getOptimizedBvh();
        // The code below reads the quantized nodes directly, so a mesh whose tree stores them
        // otherwise stays with Bullet's own walk.
        if (!bvh || !bvh->isQuantized()) continue;
        const Vec3 offset = bt::V(x.getOrigin());
        std::vector<std::pair<Vec3, Vec3>> leaves;
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        const auto& nodes = bvh->getQuantizedNodeArray();
        // The array may hold spare nodes past the tree; the root's escape index is the tree's size.
        const int used = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : std::min(nodes[0].getEscapeIndex(), nodes.size());
        for (int i = 0; i < used; ++i) {
            if (!nodes[i].isLeafNode()) continue;
            Vec3 a = bt::V(bvh->unQuantize(nodes[i].m_quantizedAabbMin)) + offset - Vec3(kSlack);
            Vec3 b = bt::V(bvh->unQuantize(nodes[i].m_quantizedAabbMax)) + offset + Vec3(kSlack);
            leaves.emplace_back(a, b);
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
        if (leaves.empty()) continue;
        StaticTriangles::Part part;
        part.collider = c;
        part.shape = static_cast<btBvhTriangleMeshShape*>(c->shape_.get());
        for (int i = 0; i < used; ++i) {
            // Only part 0 is mapped, which matches GatherLeaves, where the other parts are refused
            // and part 0's vertices are read.
            if (!nodes[i].isLeafNode() || nodes[i].getPartId() != 0) continue;
            const int triangle = nodes[i].getTriangleIndex();
            // The node array is not in triangle order, so the table grows to the highest index
            // met; gaps hold -1.
            if (triangle >= static_cast<int>(part.leafOf.size())) part.leafOf.resize(static_cast<size_t>(triangle) + 1, -1);
            part.leafOf[static_cast<size_t>(triangle)] = i;
        }
        // Cells are 4 m wide unless that would need more than 512 on a side: a span of 1000 m
        // keeps 4 m and 250 cells, while 4096 m gets 8 m cells.
        part.cell = std::max({4.0f, (hi.x - lo.x) / kMaxCells, (hi.z - lo.z) / kMaxCells});
        part.x0 = lo.x;
        part.z0 = lo.z;
        part.nx = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / part.cell)));
        part.nz = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / part.cell)));
        const size_t cells = static_cast<size_t>(part.nx) * static_cast<size_t>(part.nz);
        // The inverted extremes mark a cell as empty and give min and max below their starting
        // values.
        part.lo.assign(cells, std::numeric_limits<float>::max());
        part.hi.assign(cells, -std::numeric_limits<float>::max());
        for (auto& [a, b] : leaves) {
            // The far edge lands one past the last cell: 200 m of 4 m cells has columns 0 to 49,
            // but floor(200/4) is 50. Clamping keeps it on the grid.
            const int i0 = std::clamp(static_cast<int>(std::floor((a.x - part.x0) / part.cell)), 0, part.nx - 1);
            const int i1 = std::clamp(static_cast<int>(std::floor((b.x - part.x0) / part.cell)), 0, part.nx - 1);
            const int k0 = std::clamp(static_cast<int>(std::floor((a.z - part.z0) / part.cell)), 0, part.nz - 1);
            const int k1 = std::clamp(static_cast<int>(std::floor((b.z - part.z0) / part.cell)), 0, part.nz - 1);
            for (int k = k0; k <= k1; ++k)
                for (int i = i0; i <= i1; ++i) {
                    const size_t at = static_cast<size_t>(k) * static_cast<size_t>(part.nx) + static_cast<size_t>(i);
                    // A leaf widens each cell it covers, not just the one at its centre; otherwise
                    // a large triangle would be missed between its ends.
                    part.lo[at] = std::min(part.lo[at], a.y);
                    part.hi[at] = std::max(part.hi[at], b.y);
                }
        }
        c->inStaticTree_ = true;
        // Index the part will have once it is pushed two lines down; BeginWheelQueries and
        // CastForWheel use it to go from collider to part.
        c->staticPart_ = static_cast<int>(tree->parts.size());
        tree->parts.push_back(std::move(part));
    }
    if (tree->parts.empty()) return nullptr;
    // A new stamp makes each body's stored leaves stale, since their part and node numbers belong
    // to the former tree.
    tree->stamp = ++staticTreeStamp_;
    staticTree_ = std::move(tree);
    return staticTree_.get();
}

void PhysicsWorld::BeginWheelQueries(Vec3 lo, Vec3 hi, const Rigidbody* exclude) {
    // Collects the objects whose bounds meet the box round all the car's rays, so the broadphase
    // is asked once per batch rather than once per wheel. Returning true each time keeps the walk
    // going.
    struct Gather final : btBroadphaseAabbCallback {
        const StaticTriangles* tree;
        const Rigidbody* exclude;
        Vec3 lo, hi;
        std::vector<btCollisionObject*>* found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const int kind = o->getUserIndex();
            if (kind != bt::kBodyObject && kind != bt::kColliderObject) return true;
            if (exclude && BodyOf(o) == exclude) return true;
            if (kind == bt::kColliderObject) {
                auto* c = static_cast<const Collider*>(o->getUserPointer());
                if (c->isTrigger_) return true;
                // Drops a large mesh whose overall box surrounds the car but which has no
                // triangles near it.
                if (c->inStaticTree_ && !tree->parts[static_cast<size_t>(c->staticPart_)].Meets(lo, hi)) return true;
            }
            found->push_back(o);
            return true;
        }
    } gather;
    // Must come before the walk: it brings inStaticTree_ and staticPart_ up to date, and process
    // relies on them.
    gather.tree = StaticTree();
    gather.exclude = exclude;
    gather.lo = lo;
    gather.hi = hi;
    gather.found = &wheelQuery_.found;
    wheelQuery_.found.clear();
    // Visits objects in the order a ray through the broadphase would, so ties between
    // equally near hits go the same way.
    broadphase_->aabbTest(bt::V(lo), bt::V(hi), gather);
    // Without a tree, or without a body to store leaves on, this stays null and CastForWheel tests
    // each mesh through Bullet.
    wheelQuery_.leaves = nullptr;
    if (gather.tree && exclude) {
        // The leaf cache is kept on the car's body, the only thing changed through this const
        // pointer.
        auto& body = const_cast<Rigidbody&>(*exclude);
        const bool inside = glm::all(glm::greaterThanEqual(lo, body.wheelLeavesLo_)) &&
                            glm::all(glm::lessThanEqual(hi, body.wheelLeavesHi_));
        // Gathers again when the tree was rebuilt or the rays left the widened box of the last
        // gathering.
        if (body.wheelLeavesStamp_ != gather.tree->stamp || !inside) GatherLeaves(*gather.tree, body, lo, hi);
        wheelQuery_.leaves = &body.wheelLeaves_;
        CullLeaves(*gather.tree, lo, hi);
    }
    // The list found holds raw Bullet objects, so a batch may only be used while none of them is
    // removed.
    wheelQuery_.valid = true;
    wheelQuery_.lo = lo;
    wheelQuery_.hi = hi;
    wheelQuery_.exclude = exclude;
}

void PhysicsWorld::GatherLeaves(const StaticTriangles& tree, Rigidbody& body, Vec3 lo, Vec3 hi) {
    // Wide enough that a car keeps its leaves for a few steps.
    constexpr float kReach = 2.0f;
    // The box is stored widened and compared with the plain one later. Rays from x = 10 to 13
    // store 8 to 15, so a car moving 0.4 m a step keeps its leaves for five steps.
    body.wheelLeavesLo_ = lo - Vec3(kReach);
    body.wheelLeavesHi_ = hi + Vec3(kReach);
    body.wheelLeavesStamp_ = tree.stamp;
    body.wheelLeaves_.clear();
    struct Collect final : btNodeOverlapCallback {
        const StaticTriangles::Part* part;
        int index;
        std::vector<Rigidbody::WheelLeaf>* out;
        void processNode(int subPart, int triangle) override {
            // Ignores triangles that leafOf cannot map, in line with StaticTree, which records
            // part 0 only.
            if (subPart != 0 || triangle < 0 || triangle >= static_cast<int>(part->leafOf.size())) return;
            out->push_back({index, part->leafOf[static_cast<size_t>(triangle)]});
        }
    } collect;
    collect.out = &body.wheelLeaves_;
    for (size_t i = 0; i < tree.parts.size(); ++i) {
        const auto& part = tree.parts[i];
        // The cheap grid test spares a tree query on meshes with nothing in reach.
        if (!part.Meets(body.wheelLeavesLo_, body.wheelLeavesHi_)) continue;
        // In the mesh's own space: static parts in the tree are only ever moved, not turned.
        const btVector3 offset = part.collider->object_->getWorldTransform().getOrigin();
        collect.part = &part;
        collect.index = static_cast<int>(i);
        part.shape->getOptimizedBvh()->reportAabbOverlappingNodex(&collect, bt::V(body.wheelLeavesLo_) - offset,
                                                                  bt::V(body.wheelLeavesHi_) - offset);
    }
    // The tree's own leaf order within each part: the order its ray walk meets them.
    std::sort(body.wheelLeaves_.begin(), body.wheelLeaves_.end(),
              [](const Rigidbody::WheelLeaf& a, const Rigidbody::WheelLeaf& b) {
                  // Sorting by part also puts each mesh's leaves side by side, which the loop
                  // below and the binary search in CastAgainstLeaves depend on.
                  return a.part != b.part ? a.part < b.part : a.node < b.node;
              });
    // Each leaf's boxes and corners, taken once here rather than for every ray.
    for (auto first = body.wheelLeaves_.begin(); first != body.wheelLeaves_.end();) {
        const auto& part = tree.parts[static_cast<size_t>(first->part)];
        btOptimizedBvh& bvh = *part.shape->getOptimizedBvh();
        const auto& nodes = bvh.getQuantizedNodeArray();
        const btStridingMeshInterface* mesh = part.shape->getMeshInterface();
        const unsigned char *vertexBase, *indexBase;
        int vertexCount, vertexStride, indexStride, faceCount;
        PHY_ScalarType vertexType, indexType;
        // Locks part 0 for reading and needs the matching unlock below. Indices are then read as
        // int and vertices as float, so static meshes must be built with those types.
        mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                               indexStride, faceCount, indexType, 0);
        const btVector3& scaling = mesh->getScaling();
        auto last = first;
        for (; last != body.wheelLeaves_.end() && last->part == first->part; ++last) {
            Rigidbody::WheelLeaf& leaf = *last;
            const btQuantizedBvhNode& node = nodes[leaf.node];
            leaf.triangle = node.getTriangleIndex();
            // Both forms of the box are kept, since the ray test uses the quantized one first and
            // the float one after.
            const btVector3 lo = bvh.unQuantize(node.m_quantizedAabbMin), hi = bvh.unQuantize(node.m_quantizedAabbMax);
            for (int k = 0; k < 3; ++k) {
                leaf.qMin[k] = node.m_quantizedAabbMin[k];
                leaf.qMax[k] = node.m_quantizedAabbMax[k];
                leaf.lo[k] = lo[k];
                leaf.hi[k] = hi[k];
            }
            // Strides are in bytes, so the offset is added to the byte pointer before the cast.
            const auto* index = reinterpret_cast<const int*>(indexBase + static_cast<size_t>(leaf.triangle) * indexStride);
            for (int j = 0; j < 3; ++j) {
                const auto* v = reinterpret_cast<const float*>(vertexBase + static_cast<size_t>(index[j]) * vertexStride);
                // Vertices are stored unscaled; the mesh's scaling is applied here, so the corners
                // are in the space in which the ray is tested.
                leaf.corners[3 * j + 0] = v[0] * scaling.getX();
                leaf.corners[3 * j + 1] = v[1] * scaling.getY();
                leaf.corners[3 * j + 2] = v[2] * scaling.getZ();
            }
        }
        mesh->unLockReadOnlyVertexBase(0);
        // Jumps to the first leaf of the next part, so each mesh is locked once.
        first = last;
    }
}

// The car's leaves whose boxes meet the box round all its rays, once for all of them. A
// ray inside that box quantizes inside its quantized box, so no leaf a ray's own test
// would pass is left out.
void PhysicsWorld::CullLeaves(const StaticTriangles& tree, Vec3 lo, Vec3 hi) {
    auto& near = wheelQuery_.near;
    near.clear();
    const auto& leaves = *wheelQuery_.leaves;
    int part = -1;
    unsigned short qMin[3] = {0, 0, 0}, qMax[3] = {0, 0, 0};
    for (size_t i = 0; i < leaves.size(); ++i) {
        const Rigidbody::WheelLeaf& leaf = leaves[i];
        // Leaves are sorted by part, so the box is converted and quantized once per mesh; each
        // mesh has its own quantization.
        if (leaf.part != part) {
            part = leaf.part;
            const auto& p = tree.parts[static_cast<size_t>(part)];
            const btTransform toLocal = p.collider->object_->getWorldTransform().inverse();
            const btVector3 a = toLocal * bt::V(lo), b = toLocal * bt::V(hi);
            btVector3 boxMin = a, boxMax = a;
            boxMin.setMin(b);
            boxMax.setMax(b);
            const btOptimizedBvh& bvh = *p.shape->getOptimizedBvh();
            // The last argument picks the rounding: 0 rounds down and 1 rounds up, so quantizing
            // can enlarge the box but not shrink it. Values outside the mesh's bounds are clamped.
            bvh.quantizeWithClamp(qMin, boxMin, 0);
            bvh.quantizeWithClamp(qMax, boxMax, 1);
        }
        // Stores indices in rising order, so the list stays sorted by part like the leaves
        // themselves.
        if (testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.qMin, leaf.qMax)) near.push_back(static_cast<uint32_t>(i));
    }
}

// The ray against one mesh of the static tree, through the leaves near the car in the tree's
// own order and with the tree walk's own tests on each leaf, so the hit is the one the walk finds.
void PhysicsWorld::CastAgainstLeaves(const StaticTriangles& tree, int partIndex, Vec3 rayFrom, Vec3 rayTo,
                                     WheelRay& result) const {
    const auto& leaves = *wheelQuery_.leaves;
    const auto& near = wheelQuery_.near;
    const auto first = std::lower_bound(near.begin(), near.end(), partIndex,
                                        [&](uint32_t i, int p) { return leaves[i].part < p; });
    // lower_bound stops at the first leaf of this part or a later one; a later one means there is
    // nothing to test here.
    if (first == near.end() || leaves[*first].part != partIndex) return;  // nothing of this mesh near the car
    const auto& part = tree.parts[static_cast<size_t>(partIndex)];
    const btCollisionObject* object = part.collider->object_.get();
    // The whole mesh is one collider: if the wheel may not stand on it, no triangle counts.
    if (!WheelAcceptsCollider(ColliderOf(object, -1), result.mask)) return;
    const btVector3 from = bt::V(rayFrom), to = bt::V(rayTo);
    const btTransform& x = object->getWorldTransform();
    const btTransform toLocal = x.inverse();
    // The ray moves into the mesh's space, where leaf boxes and corners are stored, so no triangle
    // has to be transformed.
    const btVector3 source = toLocal * from, target = toLocal * to;

    const btOptimizedBvh& bvh = *part.shape->getOptimizedBvh();
    btVector3 direction = target - source;
    direction.safeNormalize();
    // Length of the ray. With a unit direction, the box test's limits from 0 to lambdaMax are in
    // metres.
    const btScalar lambdaMax = direction.dot(target - source);
    btVector3 inverse;
    // A ray along an axis has zeros in its direction; a very large number replaces the infinite
    // reciprocal.
    inverse[0] = direction[0] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[0];
    inverse[1] = direction[1] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[1];
    inverse[2] = direction[2] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[2];
    const unsigned sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    btVector3 boxMin = source, boxMax = source;
    boxMin.setMin(target);
    boxMax.setMax(target);
    unsigned short qMin[3], qMax[3];
    bvh.quantizeWithClamp(qMin, boxMin, 0);
    bvh.quantizeWithClamp(qMax, boxMax, 1);

    const bt::TriangleRayFlags flags{(result.m_flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0,
                                     (result.m_flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) != 0};
    // Starts from the best hit of the objects already tested, so this mesh can only win by being
    // nearer.
    btScalar nearest = result.m_closestHitFraction;
    for (auto it = first; it != near.end() && leaves[*it].part == partIndex; ++it) {
        const Rigidbody::WheelLeaf& leaf = leaves[*it];
        // Integer comparison first, as the cheapest of the three tests; then the exact box, then
        // the triangle.
        if (!testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.qMin, leaf.qMax)) continue;
        btVector3 bounds[2] = {btVector3(leaf.lo[0], leaf.lo[1], leaf.lo[2]), btVector3(leaf.hi[0], leaf.hi[1], leaf.hi[2])};
        btScalar param = 1;
        if (!btRayAabb2(source, inverse, sign, bounds, param, 0, lambdaMax)) continue;
        const float* c = leaf.corners;
        btScalar fraction;
        btVector3 normal;
        // The loop takes over whatever fraction comes back, so it relies on RayTriangle refusing
        // hits that are no nearer than `nearest`.
        if (!bt::RayTriangle(source, target, btVector3(c[0], c[1], c[2]), btVector3(c[3], c[4], c[5]),
                             btVector3(c[6], c[7], c[8]), nearest, flags, fraction, normal))
            continue;
        nearest = fraction;
        result.child = -1;
        result.m_collisionObject = object;
        // Kept in step with nearest, as later objects in CastForWheel are tested against this
        // value.
        result.m_closestHitFraction = fraction;
        result.normal = x.getBasis() * normal;
    }
}

bool PhysicsWorld::CastForWheel(Vec3 from, Vec3 to, uint32_t layerMask, const Rigidbody* exclude, GroundHit& out) {
    const Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
    const WheelQuery& q = wheelQuery_;
    // The batch serves only rays that lie wholly inside its box and exclude the same body; outside
    // it, objects would be missing from the list. No Flush happens here, so pending changes must
    // already be built, as FixedStep does before the wheels run.
    if (!q.valid || q.exclude != exclude || glm::any(glm::lessThan(lo, q.lo)) || glm::any(glm::greaterThan(hi, q.hi))) {
        BeginWheelQueries(lo, hi, exclude);
        wheelQuery_.valid = false;  // good for this ray only
    }
    WheelRay cb;
    cb.world = this;
    cb.mask = layerMask;
    cb.exclude = exclude;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btVector3 a = bt::V(from), b = bt::V(to);
    btTransform fromX = btTransform::getIdentity(), toX = btTransform::getIdentity();
    fromX.setOrigin(a);
    toX.setOrigin(b);
    for (btCollisionObject* o : wheelQuery_.found) {
        // A hit at the very start of the ray cannot be beaten.
        if (cb.m_closestHitFraction == btScalar(0)) break;
        // Asked here because rayTestSingle goes straight to the shape, without the broadphase that
        // would call needsCollision.
        if (!cb.AcceptObject(o)) continue;
        const auto* c = o->getUserIndex() == bt::kColliderObject ? static_cast<const Collider*>(o->getUserPointer()) : nullptr;
        // The stored leaves apply only to meshes in the tree; other shapes go through Bullet with
        // the same callback, so all objects compete for one nearest hit.
        if (c && c->inStaticTree_ && wheelQuery_.leaves && staticTree_)
            CastAgainstLeaves(*staticTree_, c->staticPart_, from, to, cb);
        else
            btCollisionWorld::rayTestSingle(fromX, toX, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    if (!cb.m_collisionObject) return false;
    const float length = Distance(from, to);
    out.distance = cb.m_closestHitFraction * length;
    // The fraction is relative to the whole ray, so a point at 0.25 between heights 2 and 0 lies
    // at 1.5, with a distance of 0.5.
    out.point = from + (to - from) * cb.m_closestHitFraction;
    out.normal = Normalized(bt::V(cb.normal));
    out.collider = ColliderOf(cb.m_collisionObject, cb.child);
    out.body = BodyOf(cb.m_collisionObject);
    // A hit without a collider counts as no ground, although out has been filled in by then.
    return out.collider != nullptr;
}

bool PhysicsWorld::QueryFilter::AcceptObject(const btCollisionObject* o) const {
    return world->AcceptForQuery(o, mask, hitTriggers, nullptr);
}

bool PhysicsWorld::QueryFilter::AcceptChild(const btCollisionObject* o, int child) const {
    // The child number is meaningful for bodies alone; on a standalone mesh it would be a
    // triangle, so -1 is passed instead.
    return world->AcceptColliderForQuery(ColliderOf(o, o->getUserIndex() == bt::kBodyObject ? child : -1), mask, hitTriggers);
}

}  // namespace tolvan
