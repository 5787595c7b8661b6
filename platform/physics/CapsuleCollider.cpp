/*
 * Turns the capsule's settings and the object's scale into a Bullet capsule along one axis, and
 * offers an unscaled box for bounds.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/physics/BulletMath.h"

namespace tolvan {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale, Pose& offset) {
    offset.position = center_ * scale;
    Vec3 s = glm::abs(scale);
    int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
    float along = s[axis];
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::fabs(radius_) * across, 1e-4f);
    // Bullet wants the length between the cap centres, so both radii come off: height 2 and radius
    // 0.5 at scale 1 leave 1. A short capsule becomes a sphere.
    float cylinder = std::max(0.0f, std::fabs(height_) * along - 2 * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

Bounds CapsuleCollider::LocalBounds() const {
    Vec3 size(radius_ * 2);
    size[direction_ < 0 || direction_ > 2 ? 1 : direction_] = std::max(height_, radius_ * 2);
    return Bounds(center_, size);
}

}  // namespace tolvan
