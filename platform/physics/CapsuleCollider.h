/*
 * Holds a capsule's centre, radius, full height and axis before scaling; each setter ends in
 * ShapeChanged, so a registered collider is marked for rebuilding.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace tolvan {

class CapsuleCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    int direction() const { return direction_; }  // 0: X, 1: Y, 2: Z
    void SetDirection(int d) { direction_ = d; ShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 lossyScale, Pose& offset) override;
    Bounds LocalBounds() const override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    // Values outside 0 to 2 are stored as given; CreateShape and LocalBounds both read them as Y.
    int direction_ = 1;
};

}  // namespace tolvan
