#pragma once
// The base of every collider. A collider on an object with a Rigidbody, or below one,
// moves with that body; without a body it is static. Triggers report overlaps instead of
// colliding. The physics objects live while the collider is enabled on an active object.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace tolvan {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Null means the default surface (friction 0.6, no bounce).
    const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> m) { material_ = std::move(m); }
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> m) { material_ = std::move(m); }

    // The body this collider moves with; null for a static collider (or before the first step).
    Rigidbody* attachedRigidbody() const;
    // The world box around the collider.
    Bounds bounds() const;
    // The nearest point of the collider's bounds to a world point.
    Vec3 ClosestPointOnBounds(Vec3 point) const { return bounds().ClosestPoint(point); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape in the collider's own space (the object's scale applied), or null when
    // the collider has nothing to collide with. `offset` receives the shape's local pose.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 lossyScale, Pose& offset) = 0;
    // Rebuilds the shape before the next step (after a size change).
    void ShapeChanged();
    // Removes the physics objects now (a subclass whose shape points into its own data
    // calls this from its destructor).
    void LeavePhysics();
    // Local-space fallback for bounds when no shape exists yet.
    virtual Bounds LocalBounds() const { return Bounds(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;

    // Owned by the physics world's bookkeeping:
    PhysicsWorld* physics_ = nullptr;      // set while registered
    Rigidbody* attached_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    Pose shapeOffset_;                      // shape pose in the collider object's space (no scale)
    std::unique_ptr<btCollisionObject> object_;  // for static colliders and triggers
    Pose lastPose_;                         // the object's pose last written to object_
    int lastLayer_ = -1;
    bool dirty_ = false, shapeDirty_ = true;
    int childIndex_ = -1;                   // index in the body's compound shape
    bool inStaticTree_ = false;             // a static mesh whose cells tell wheels when to try it
    int staticPart_ = -1;
    bool movedStatic_ = false;              // a static mesh that moved: rays meet it on its own
};

}  // namespace tolvan
