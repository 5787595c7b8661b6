/*
 * Stores a centre and half size and derives the corners on demand; both Encapsulate overloads go
 * through SetMinMax to turn the grown corners back into that form.
 */
#pragma once
// An axis-aligned box: what meshes, renderers and colliders report as their extent.
#include <algorithm>

#include "platform/core/math.h"

namespace tolvan {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size

    // A default box is the single point at the origin, not an empty box, so encapsulating into it
    // keeps the origin inside.
    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    // Needs lo <= hi on each axis; otherwise extents go negative and Contains rejects every point.
    void SetMinMax(Vec3 lo, Vec3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(Vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // The amount is added to the full size, so 2 moves each face out by 1.
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& b) const {
        Vec3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace tolvan
