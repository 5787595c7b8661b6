/*
 * Builds the Bullet sphere for a scaled object.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/physics/BulletMath.h"

namespace tolvan {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale, Pose& offset) {
    offset.position = center_ * scale;
    Vec3 s = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    float r = std::fabs(radius_) * std::max(s.x, std::max(s.y, s.z));
    return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
}

}  // namespace tolvan
