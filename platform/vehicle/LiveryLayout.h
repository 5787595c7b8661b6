#pragma once
// Where a car's painted body lies on its livery picture: the body unfolded like a box,
// the top (hood, roof, boot) in the middle, the right side above it and the left below,
// the front before the nose and the back after the tail. Every region keeps the car's
// proportions at one scale, so a sticker keeps its shape wherever it lands, and the
// picture is symmetric about v = 0.5: a point on the left side and its twin on the right
// sit at the same u, mirrored in v. Looking at each region from outside the car, the
// picture reads unmirrored; upright on the car is +v on the left, -v on the right, +u on
// the hood and front and -u at the back.
#include "platform/core/math.h"
#include "platform/render/Mesh.h"

namespace tolvan {

enum class LiveryRegion { Right, Left, Top, Front, Back, Under };

// The painted body's box in the car's frame (x right, y up, z forward).
struct LiveryFrame {
    Vec3 min{-1, -0.2f, -2.3f};
    Vec3 max{1, 0.45f, 2.3f};

    // The box of a car body of that size and centre, with room for kit parts.
    static LiveryFrame OfBody(Vec3 size, Vec3 center);

    float scale() const;  // picture units per metre, the same in every region
};

// The region a face with that outward normal belongs to.
LiveryRegion LiveryRegionOf(Vec3 normal);
// The livery coordinate of a point of the body (car frame) on a face of that region; points
// outside the frame are held at its edge, so no face reaches into another region.
Vec2 LiveryUv(const LiveryFrame& frame, Vec3 point, LiveryRegion region);
// The middle of a region's part of the picture (for the sides, half way along the car; for
// the top, the hood).
Vec2 LiveryRegionCentre(const LiveryFrame& frame, LiveryRegion region);

// Gives every triangle of the mesh (placed at `offset` in the car's frame) livery
// coordinates by the region its face points to. Flat meshes only: a vertex shared by faces
// of two regions takes the last one's.
void ApplyLiveryLayout(Mesh& mesh, Vec3 offset, const LiveryFrame& frame);

}  // namespace tolvan
