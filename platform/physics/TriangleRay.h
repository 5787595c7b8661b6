#pragma once
// A segment against one triangle, in the same float operations, in the same order, as
// Bullet's own per-triangle ray test, so the wheels' inlined walk finds exactly the hits
// Bullet's tree walk would.
#include <LinearMath/btVector3.h>

namespace tolvan::bt {

struct TriangleRayFlags {
    bool skipBackFaces = false;  // a triangle wound away from the segment's start is not hit
    bool keepWinding = false;    // the normal as wound, even seen from behind
};

// True when from..to crosses the triangle (a, b, c) nearer than `nearest` (a fraction of the
// segment); then `fraction` is where and `normal` the triangle's unit normal, turned to face
// the start unless keepWinding. A point just outside an edge still counts, by a margin that
// scales with the triangle, as Bullet's does.
inline bool RayTriangle(const btVector3& from, const btVector3& to, const btVector3& a, const btVector3& b,
                        const btVector3& c, btScalar nearest, TriangleRayFlags flags, btScalar& fraction,
                        btVector3& normal) {
    btVector3 n = (b - a).cross(c - a);
    const btScalar plane = a.dot(n);
    const btScalar start = n.dot(from) - plane;
    const btScalar end = n.dot(to) - plane;
    if (start * end >= btScalar(0)) return false;  // both ends on one side
    if (flags.skipBackFaces && start <= btScalar(0)) return false;
    const btScalar t = start / (start - end);
    if (!(t < nearest)) return false;
    const btScalar margin = n.length2() * btScalar(-0.0001);
    btVector3 p;
    p.setInterpolate3(from, to, t);
    const btVector3 ap = a - p, bp = b - p;
    if (!(ap.cross(bp).dot(n) >= margin)) return false;
    const btVector3 cp = c - p;
    if (!(bp.cross(cp).dot(n) >= margin)) return false;
    if (!(cp.cross(ap).dot(n) >= margin)) return false;
    n.normalize();
    normal = !flags.keepWinding && start <= btScalar(0) ? -n : n;
    fraction = t;
    return true;
}

}  // namespace tolvan::bt
