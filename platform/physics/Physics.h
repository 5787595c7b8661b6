#pragma once
// The game's view of the current world's physics: ray and sphere casts, overlap tests,
// gravity and the layer collision matrix.
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Ray.h"

namespace tolvan {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // Triangle meshes only: the triangle hit, its barycentric weights and the interpolated
    // first texture coordinate (zero without uv).
    int triangleIndex = -1;
    Vec3 barycentricCoordinate{0, 0, 0};
    Vec2 textureCoord{0, 0};

    // The hit body's transform, or the collider's when it has no body; null without a hit.
    Transform* transform() const;
};

namespace Physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr int IgnoreRaycastLayer = 1 << 2;
inline constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
inline constexpr int AllLayers = ~0;

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Sweeps a sphere along the ray; colliders it overlaps at the start are not reported.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere, in order of instance id.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

Vec3 gravity();
void SetGravity(Vec3 g);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// Pushes moved transforms into the physics world now rather than at the next step.
void SyncTransforms();
}  // namespace Physics

}  // namespace tolvan
