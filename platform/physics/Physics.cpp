/*
 * Forwards physics calls to the PhysicsWorld of whichever world is current at that moment, so
 * nothing here holds state. The ray forms unpack into origin and direction, and the casts pass on
 * the address of the caller's hit, or null when only yes or no is wanted. Directions need not have
 * unit length, since the world normalises them.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tolvan {

Transform* RaycastHit::transform() const {
    // The body is tried first because a collider may sit on a child object, while the body's
    // transform is the one physics moves.
    if (Rigidbody* b = rigidbody.get()) return &b->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

namespace Physics {
namespace {
// Looked up on every call rather than cached, so a change of current world takes effect at once.
PhysicsWorld& Current() { return World::Current().System<PhysicsWorld>(); }
}  // namespace

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().Raycast(ray.origin, ray.direction, &hit, maxDistance, layerMask, q);
}
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
    // The length goes in separately as the maximum distance. From (0,0,0) to (0,0,4) this casts
    // along (0,0,4) with a limit of 4; equal points give a zero direction and return false.
    return Current().Raycast(start, end - start, &hit, Distance(start, end), layerMask, q);
}
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
    return Current().RaycastAll(origin, direction, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Current().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction q) {
    return Current().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction q) {
    return Current().SphereCast(ray.origin, radius, ray.direction, &hit, maxDistance, layerMask, q);
}
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    return Current().OverlapSphere(center, radius, layerMask, q);
}

Vec3 gravity() { return Current().gravity(); }
void SetGravity(Vec3 g) { Current().SetGravity(g); }
bool queriesHitTriggers() { return Current().queriesHitTriggers; }
void SetQueriesHitTriggers(bool hit) { Current().queriesHitTriggers = hit; }
void IgnoreLayerCollision(int a, int b, bool ignore) { Current().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return Current().GetIgnoreLayerCollision(a, b); }
void SyncTransforms() { Current().SyncTransforms(); }
}  // namespace Physics

}  // namespace tolvan
