/*
 * Ties a collider to the physics world: enabling registers it, disabling or destruction
 * unregisters it, and changes in between mark it dirty. The link is physics_, which is null while
 * unregistered, so each use tests it first. Bounds come from the built shape, or from the
 * subclass's local box when there is none.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tolvan {

Collider::Collider() = default;
// A copy takes the settings only; registration, shape and body start empty, so it has to register
// for itself.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_), material_(other.material_) {}

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnEnable() { gameObject().world().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::LeavePhysics() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (physics_) physics_->MarkDirty(*this);
}

void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (physics_) physics_->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (physics_) physics_->Flush();
    return attached_;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    if (shape_) {
        btVector3 lo, hi;
        // Position and rotation are enough here, because the scale is already built into the
        // shape.
        shape_->getAabb(bt::T(t.position() + Rotate(t.rotation(), shapeOffset_.position), t.rotation() * shapeOffset_.rotation),
                        lo, hi);
        Bounds b;
        b.SetMinMax(bt::V(lo), bt::V(hi));
        return b;
    }
    const Bounds local = LocalBounds();
    const Pose pose = t.worldPose();
    // Starts as a point at the centre and grows over all eight corners, since after a rotation any
    // of them can be the outermost.
    Bounds out(pose.TransformPoint(local.center), Vec3(0));
    for (int i = 0; i < 8; ++i)
        out.Encapsulate(pose.TransformPoint(local.center + Vec3((i & 1) ? local.extents.x : -local.extents.x,
                                                                (i & 2) ? local.extents.y : -local.extents.y,
                                                                (i & 4) ? local.extents.z : -local.extents.z)));
    return out;
}

Transform* Collision::transform() const {
    if (Rigidbody* b = rigidbody.get()) return &b->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

}  // namespace tolvan
