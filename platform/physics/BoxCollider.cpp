#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/physics/BulletMath.h"

namespace tolvan {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale, Pose& offset) {
    offset.position = center_ * scale;
    Vec3 half = glm::abs(size_ * scale) * 0.5f;
    half = glm::max(half, Vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(bt::V(half));
    // Bullet keeps the margin inside the box; a thin box keeps a margin that fits it.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

}  // namespace tolvan
