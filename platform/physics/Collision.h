#pragma once
// What a collision hook receives: the other side (object, collider, body), the contact
// points, and how hard the two met.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // from the other collider towards this one
    float separation = 0;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Ref<SceneObject> gameObject;  // the other collider's object
    Ref<Collider> collider;       // the other collider
    Ref<Rigidbody> rigidbody;     // the other collider's body; null for a static collider
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0, 0, 0};  // the other's velocity minus this one's at the contact, before the hit
    Vec3 impulse{0, 0, 0};           // total impulse that pushed this side apart during the step

    // The other body's transform, or the other collider's when it has no body.
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace tolvan
