/*
 * Each update ages the points and drops expired ones before checking `emitting`, so a trail that
 * has stopped emitting still runs out; while emitting, an empty trail restarts at once.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace tolvan {

void TrailRenderer::Update() {
    const float dt = Time::deltaTime();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point& p) { return p.age > time; });
    if (!emitting) return;
    const Vec3 here = transform().position();
    if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance) points_.push_back({here, 0});
}

}  // namespace tolvan
