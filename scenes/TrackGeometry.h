#pragma once
// The shape of a track from its centre line: a closed, smoothed curve through control
// points, and the meshes and poses a track scene is built from (road, kerbs, walls,
// path nodes, grid slots, gates across the road).
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Mesh.h"

namespace tolvan::scenes {

struct TrackShape {
    std::vector<Vec3> controlPoints;  // closed loop, in driving order
    float width = 12;                 // road width
    float kerbWidth = 1;
    float wallHeight = 1.2f;
    float wallOffset = 2;             // from the road edge to the wall
    float sampleSpacing = 2;          // metres between centre-line samples
};

// A point on the centre line with the frame of the road there.
struct TrackFrame {
    Vec3 position;
    Vec3 forward;
    Vec3 right;
    float distance;  // from the start, along the line
};

class TrackGeometry {
public:
    explicit TrackGeometry(TrackShape shape);  // fewer than three control points give an empty track

    const TrackShape& shape() const { return shape_; }
    float length() const { return length_; }
    bool empty() const { return frames_.empty(); }
    const std::vector<TrackFrame>& frames() const { return frames_; }

    // The frame at a distance along the line (wrapped into one lap).
    TrackFrame At(float distance) const;
    // Distances of `count` points spread evenly, the first at `start`.
    std::vector<float> Spread(int count, float start = 0) const;

    std::shared_ptr<Mesh> RoadMesh() const;                 // with uv: u across, v along in metres / width
    std::shared_ptr<Mesh> KerbMesh() const;                 // red and white blocks at both edges
    std::shared_ptr<Mesh> ShoulderMesh() const;             // the verge from each road edge to its wall
    std::shared_ptr<Mesh> WallMesh(bool leftSide) const;    // facing the road
    // A grid slot behind the start line: row by row, two abreast, staggered; reverse faces
    // the other way with the slots ahead of the line.
    Pose GridSlot(int index, bool reverse, float spacing = 8) const;

private:
    TrackShape shape_;
    std::vector<TrackFrame> frames_;
    float length_ = 0;
};

}  // namespace tolvan::scenes
