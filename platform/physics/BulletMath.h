#pragma once
// Conversions between the game's math and Bullet's. Same axes, same handedness of the
// numbers: no flips, quaternions map component for component.
#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace tolvan::bt {

inline btVector3 V(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Q(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat Q(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform T(Vec3 p, Quat q) { return btTransform(Q(q), V(p)); }

enum ObjectKind { kBodyObject = 1, kColliderObject = 2 };

}  // namespace tolvan::bt
