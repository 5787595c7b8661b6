/*
 * Describes a box by its centre and full edge lengths in the object's own space; both setters end
 * in ShapeChanged, which marks the shape for rebuilding.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace tolvan {

class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c; ShapeChanged(); }
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s) { size_ = s; ShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 lossyScale, Pose& offset) override;
    Bounds LocalBounds() const override { return Bounds(center_, size_); }

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

}  // namespace tolvan
