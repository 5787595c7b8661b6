/*
 * Maps points of a car body to picture coordinates by unfolding its box into bands at a single
 * scale. ApplyLiveryLayout walks a mesh triangle by triangle, picks a region from the face normal
 * with LiveryRegionOf and lets LiveryUv place the three corners in it. LiveryUv and
 * LiveryRegionCentre take their band edges from the same BandsOf, so a sticker put at a region's
 * centre lands where the mesh reads it. Nothing is kept between calls, so the pieces of one car
 * line up only if they are given the same frame.
 */
#include "platform/vehicle/LiveryLayout.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

namespace {
struct Bands {
    float k, halfWidth, height, uNose, uTail;
};

Bands BandsOf(const LiveryFrame& f) {
    Bands b;
    b.halfWidth = std::max(std::fabs(f.min.x), std::fabs(f.max.x));
    b.height = f.max.y - f.min.y;
    b.k = f.scale();
    const float length = f.max.z - f.min.z;
    const float across = 2 * b.height + length;
    // The sum comes down to 0.5 - length * k / 2, which centres the car in u. The default frame
    // (height 0.65, length 4.6) gives k = 0.98 / 5.9 = 0.166, uNose 0.118 and uTail 0.882.
    b.uNose = 0.5f - across * b.k / 2 + b.height * b.k;
    b.uTail = b.uNose + length * b.k;
    return b;
}
}  // namespace

LiveryFrame LiveryFrame::OfBody(Vec3 size, Vec3 center) {
    // Skirts stand out at the sides and below, bumpers before and behind the body's box.
    const Vec3 half = glm::abs(size) * 0.5f;
    LiveryFrame f;
    f.min = center - half - Vec3(0.12f, 0.08f, 0.25f);
    f.max = center + half + Vec3(0.12f, 0, 0.25f);
    return f;
}

float LiveryFrame::scale() const {
    const float halfWidth = std::max(std::fabs(min.x), std::fabs(max.x));
    const float height = std::max(max.y - min.y, 0.01f);
    const float across = 2 * height + std::max(max.z - min.z, 0.01f);
    const float wide = 2 * height + 2 * halfWidth;
    // A thin margin keeps the picture's edge texels, which clamp, off the body.
    return 0.98f / std::max(across, wide);
}

LiveryRegion LiveryRegionOf(Vec3 n) {
    // Faces that tip down only a little still belong to a side or an end: (0, -0.5, 0.87) has up =
    // 0 and goes to Front. Ties favour Top, then the sides.
    if (n.y < -0.6f) return LiveryRegion::Under;
    const float side = std::fabs(n.x), up = std::max(n.y, 0.0f), along = std::fabs(n.z);
    if (up >= side && up >= along) return LiveryRegion::Top;
    if (side >= along) return n.x > 0 ? LiveryRegion::Right : LiveryRegion::Left;
    return n.z > 0 ? LiveryRegion::Front : LiveryRegion::Back;
}

Vec2 LiveryUv(const LiveryFrame& f, Vec3 p, LiveryRegion region) {
    const Bands b = BandsOf(f);
    const float x = std::clamp(p.x, -b.halfWidth, b.halfWidth);
    const float y = std::clamp(p.y, f.min.y, f.max.y);
    const float z = std::clamp(p.z, f.min.z, f.max.z);
    const float alongCar = b.uNose + (f.max.z - z) * b.k;  // grows towards the tail
    const float down = (f.max.y - y) * b.k;                  // from the top edge of a side, front or back
    switch (region) {
        case LiveryRegion::Top: return {alongCar, 0.5f + x * b.k};
        case LiveryRegion::Right: return {alongCar, 0.5f + b.halfWidth * b.k + down};
        case LiveryRegion::Left: return {alongCar, 0.5f - b.halfWidth * b.k - down};
        case LiveryRegion::Front: return {b.uNose - down, 0.5f + x * b.k};
        case LiveryRegion::Back: return {b.uTail + down, 0.5f + x * b.k};
        case LiveryRegion::Under: break;
    }
    // Nobody paints the underside: it reads one corner texel outside every region.
    return {0.004f, 0.004f};
}

Vec2 LiveryRegionCentre(const LiveryFrame& f, LiveryRegion region) {
    const Bands b = BandsOf(f);
    const float midZ = (f.min.z + f.max.z) / 2, length = f.max.z - f.min.z;
    const float midY = (f.min.y + f.max.y) / 2;
    switch (region) {
        case LiveryRegion::Top: return LiveryUv(f, {0, f.max.y, midZ + length * 0.3f}, region);
        case LiveryRegion::Right: return LiveryUv(f, {b.halfWidth, midY, midZ}, region);
        case LiveryRegion::Left: return LiveryUv(f, {-b.halfWidth, midY, midZ}, region);
        case LiveryRegion::Front: return LiveryUv(f, {0, midY, f.max.z}, region);
        case LiveryRegion::Back: return LiveryUv(f, {0, midY, f.min.z}, region);
        case LiveryRegion::Under: break;
    }
    return LiveryUv(f, {}, region);
}

void ApplyLiveryLayout(Mesh& mesh, Vec3 offset, const LiveryFrame& frame) {
    if (!mesh.Valid()) return;
    // Coordinates already present stay until a triangle overwrites them.
    mesh.uv.resize(mesh.vertices.size(), Vec2(0));
    const bool haveNormals = mesh.normals.size() == mesh.vertices.size();
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const auto a = static_cast<size_t>(mesh.triangles[t]), b = static_cast<size_t>(mesh.triangles[t + 1]),
                   c = static_cast<size_t>(mesh.triangles[t + 2]);
        // Without usable normals the winding must make this cross product point out of the body,
        // or left and right change places.
        Vec3 n = haveNormals ? mesh.normals[a] + mesh.normals[b] + mesh.normals[c]
                             : glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        // A triangle with no area, or whose normals cancel out, has no direction to choose a
        // region by; normalising it would divide by zero.
        if (glm::dot(n, n) < 1e-12f) continue;
        const LiveryRegion region = LiveryRegionOf(glm::normalize(n));
        for (size_t i : {a, b, c}) mesh.uv[i] = LiveryUv(frame, mesh.vertices[i] + offset, region);
    }
    // Tangents follow the direction of u across a face, so they are rebuilt after the last
    // coordinate is written.
    mesh.RecalculateTangents();
}

}  // namespace tolvan
