/*
 * Holds a sphere's centre and radius before scaling; both setters store the value first, then call
 * ShapeChanged.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace tolvan {

class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 lossyScale, Pose& offset) override;
    // Bounds takes the full size, hence the diameter; no scale is applied here.
    Bounds LocalBounds() const override { return Bounds(center_, Vec3(radius_ * 2)); }

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace tolvan
