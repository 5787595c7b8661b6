/*
 * Turns a loop of control points into evenly spaced centre-line frames, then derives everything
 * else from them. The constructor does the sampling once; afterwards frames_ and length_ don't
 * change, and the const methods only read them. At interpolates between neighbouring frames, and
 * GridSlot places its poses through it. The mesh builders walk the frames in order and join the
 * last one back to the first to close the loop. An empty track has no frames and zero length, and
 * its meshes come out without vertices.
 */
#include "scenes/TrackGeometry.h"

#include <algorithm>
#include <cmath>

namespace tolvan::scenes {
namespace {

// The curve passes through its control points: t = 0 gives exactly p1 and t = 1 exactly p2, while
// p0 and p3 only shape the tangents.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Appends a quad (a, b, c, d in order around it) whose front faces `towards`.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 towards, Color color) {
    // Taken before the vertices are added, so the indices below point at this quad's own four.
    // Nothing is shared between quads, which keeps colour edges sharp.
    int base = m.vertexCount();
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(towards);
        m.colors.push_back(color);
        m.uv.push_back({0, 0});
    }
    // Front faces wind clockwise seen from the front, i.e. cross(b - a, c - a) points at the viewer.
    bool flip = Dot(Cross(b - a, c - a), towards) < 0;
    if (!flip) m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

// Works in two passes: positions at equal distances first, then directions, since a direction
// needs the positions on both sides of it.
TrackGeometry::TrackGeometry(TrackShape shape) : shape_(std::move(shape)) {
    const auto& cp = shape_.controlPoints;
    const size_t n = cp.size();
    if (n < 3) return;
    // Dense samples of the closed spline, then resampled at even spacing.
    std::vector<Vec3> dense;
    constexpr int kSub = 32;
    for (size_t i = 0; i < n; ++i)
        for (int s = 0; s < kSub; ++s)
            dense.push_back(CatmullRom(cp[(i + n - 1) % n], cp[i], cp[(i + 1) % n], cp[(i + 2) % n],
                                       static_cast<float>(s) / kSub));
    // One entry more than there are dense points: the last adds the closing stretch back to the
    // first point, so it holds the full lap length.
    std::vector<float> along(dense.size() + 1, 0);
    for (size_t i = 0; i < dense.size(); ++i) along[i + 1] = along[i] + Distance(dense[i], dense[(i + 1) % dense.size()]);
    length_ = along.back();
    // Control points that all coincide give no length, and the track stays empty.
    if (length_ <= 0) return;
    int count = std::max(3, static_cast<int>(length_ / std::max(0.5f, shape_.sampleSpacing)));
    // The step is stretched to fit a whole number of samples, so the gap across the start line
    // equals the others. A 1001 m lap at spacing 2 gives 500 samples, 2.002 apart.
    float step = length_ / static_cast<float>(count);
    // Only moves forward, because d grows with k; the search is one pass over the dense points.
    size_t seg = 0;
    for (int k = 0; k < count; ++k) {
        float d = step * static_cast<float>(k);
        while (seg + 1 < along.size() - 1 && along[seg + 1] < d) ++seg;
        float segLen = along[seg + 1] - along[seg];
        float t = segLen > 0 ? (d - along[seg]) / segLen : 0;
        Vec3 p = LerpUnclamped(dense[seg], dense[(seg + 1) % dense.size()], t);
        // The directions are placeholders until the loop below fills them in.
        frames_.push_back({p, Vector3::forward, Vector3::right, d});
    }
    for (size_t i = 0; i < frames_.size(); ++i) {
        Vec3 next = frames_[(i + 1) % frames_.size()].position;
        Vec3 prev = frames_[(i + frames_.size() - 1) % frames_.size()].position;
        Vec3 fwd = Normalized(next - prev);
        // Forward keeps the slope of the road, but right is built from its level part, so the road
        // never tilts sideways.
        Vec3 flat = Normalized(Vec3(fwd.x, 0, fwd.z));
        frames_[i].forward = fwd;
        frames_[i].right = Normalized(Cross(Vector3::up, flat));
    }
}

// Any distance works, negative ones too: on a 1000 m lap, -10 reads the frame at 990. The returned
// distance is the wrapped one.
TrackFrame TrackGeometry::At(float distance) const {
    if (frames_.empty()) return {Vector3::zero, Vector3::forward, Vector3::right, 0};
    float d = Repeat(distance, length_);
    float step = length_ / static_cast<float>(frames_.size());
    // Rounding can bring d / step up to the frame count near the end of the lap, so the index is
    // held to the last frame.
    size_t i = std::min(frames_.size() - 1, static_cast<size_t>(d / step));
    const TrackFrame& a = frames_[i];
    const TrackFrame& b = frames_[(i + 1) % frames_.size()];
    // With a step of 2, d = 5 picks frame 2 at distance 4 and t = 0.5. The last frame blends
    // towards frame 0.
    float t = (d - a.distance) / step;
    return {LerpUnclamped(a.position, b.position, t), Normalized(LerpUnclamped(a.forward, b.forward, t)),
            Normalized(LerpUnclamped(a.right, b.right, t)), d};
}

// Results wrap past the line and so need not be ascending: 3 points from 800 on a 900 m lap are
// 800, 200 and 500. A count of zero or less gives an empty list.
std::vector<float> TrackGeometry::Spread(int count, float start) const {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(Repeat(start + length_ * static_cast<float>(i) / static_cast<float>(count), length_));
    return out;
}

std::shared_ptr<Mesh> TrackGeometry::RoadMesh() const {
    auto mesh = std::make_shared<Mesh>("Road");
    const float half = shape_.width * 0.5f;
    const size_t n = frames_.size();
    if (n == 0) return mesh;
    // Runs one step past the end to repeat the first pair of vertices with v at the full lap
    // length. Sharing the first pair instead would squeeze the whole texture backwards into the
    // last segment.
    for (size_t i = 0; i <= n; ++i) {
        const TrackFrame& f = frames_[i % n];
        float v = (i == n ? length_ : f.distance) / shape_.width;
        mesh->vertices.push_back(f.position - f.right * half);
        mesh->vertices.push_back(f.position + f.right * half);
        mesh->uv.push_back({0, v});
        mesh->uv.push_back({1, v});
        Color asphalt{0.22f, 0.22f, 0.24f, 1};
        mesh->colors.push_back(asphalt);
        mesh->colors.push_back(asphalt);
    }
    for (int i = 0; i < static_cast<int>(n); ++i) {
        int l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        mesh->triangles.insert(mesh->triangles.end(), {l0, l1, r0, r0, l1, r1});
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> TrackGeometry::KerbMesh() const {
    auto mesh = std::make_shared<Mesh>("Kerbs");
    const float half = shape_.width * 0.5f;
    const size_t n = frames_.size();
    for (size_t i = 0; i < n; ++i) {
        const TrackFrame& a = frames_[i];
        const TrackFrame& b = frames_[(i + 1) % n];
        // The colour changes every two samples, about 4 m at the default spacing.
        Color c = (i / 2) % 2 == 0 ? Color{0.85f, 0.1f, 0.1f, 1} : Color::white();
        for (float side : {-1.0f, 1.0f}) {
            // Lifted 0.02 above the centre-line height; the shoulders, which run underneath, lie
            // 0.01 below it.
            Vec3 a0 = a.position + a.right * (side * half) + Vec3(0, 0.02f, 0);
            Vec3 a1 = a.position + a.right * (side * (half + shape_.kerbWidth)) + Vec3(0, 0.02f, 0);
            Vec3 b0 = b.position + b.right * (side * half) + Vec3(0, 0.02f, 0);
            Vec3 b1 = b.position + b.right * (side * (half + shape_.kerbWidth)) + Vec3(0, 0.02f, 0);
            Quad(*mesh, a0, b0, b1, a1, Vector3::up, c);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> TrackGeometry::ShoulderMesh() const {
    auto mesh = std::make_shared<Mesh>("Shoulders");
    const float half = shape_.width * 0.5f;
    const float outer = half + shape_.kerbWidth + shape_.wallOffset + 0.5f;  // a little under the wall
    const size_t n = frames_.size();
    const Color verge{0.36f, 0.46f, 0.3f, 1};
    for (size_t i = 0; i < n; ++i) {
        const TrackFrame& a = frames_[i];
        const TrackFrame& b = frames_[(i + 1) % n];
        const Vec3 drop(0, -0.01f, 0);  // just under the road and kerbs, so they draw on top
        for (float side : {-1.0f, 1.0f}) {
            Quad(*mesh, a.position + a.right * (side * half) + drop, b.position + b.right * (side * half) + drop,
                 b.position + b.right * (side * outer) + drop, a.position + a.right * (side * outer) + drop, Vector3::up, verge);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> TrackGeometry::WallMesh(bool leftSide) const {
    auto mesh = std::make_shared<Mesh>(leftSide ? "WallLeft" : "WallRight");
    const float offset = shape_.width * 0.5f + shape_.kerbWidth + shape_.wallOffset;
    const float side = leftSide ? -1.0f : 1.0f;
    const Vec3 up(0, shape_.wallHeight, 0);
    // Walls reach down to the lowest point of the track, so where the road climbs nothing slips under.
    float lowest = 1e9f;
    for (const auto& f : frames_) lowest = std::min(lowest, f.position.y);
    const size_t n = frames_.size();
    for (size_t i = 0; i < n; ++i) {
        const TrackFrame& a = frames_[i];
        const TrackFrame& b = frames_[(i + 1) % n];
        Vec3 pa = a.position + a.right * (side * offset), pb = b.position + b.right * (side * offset);
        Vec3 inward = a.right * -side;
        Color c = (i / 4) % 2 == 0 ? Color{0.75f, 0.75f, 0.78f, 1} : Color{0.25f, 0.35f, 0.7f, 1};
        Vec3 da(pa.x, lowest - 0.5f, pa.z), db(pb.x, lowest - 0.5f, pb.z);
        // Two quads with opposite facing, so the wall shows from the road and from outside. The
        // top follows the road's height while the foot stays level.
        Quad(*mesh, da, pa + up, pb + up, db, inward, c);
        Quad(*mesh, da, pa + up, pb + up, db, -inward, c);
    }
    mesh->RecalculateBounds();
    return mesh;
}

Pose TrackGeometry::GridSlot(int index, bool reverse, float spacing) const {
    const float half = shape_.width * 0.5f;
    // Each row is one spacing further back and odd slots a further half: at spacing 8, slots 0 to
    // 3 lie 8, 12, 16 and 20 from the line.
    float back = spacing * (1.0f + static_cast<float>(index / 2)) + (index % 2) * spacing * 0.5f;
    TrackFrame f = At(reverse ? back : -back);
    // Left and right are those of the normal driving direction, so in a reversed grid the even
    // slots are on the driver's right.
    float lateral = (index % 2 == 0 ? -1.0f : 1.0f) * half * 0.45f;
    Vec3 facing = reverse ? -f.forward : f.forward;
    Pose p;
    p.position = f.position + f.right * lateral + Vec3(0, 0.6f, 0);
    p.rotation = LookRotation(Normalized(Vec3(facing.x, 0, facing.z)));
    return p;
}

}  // namespace tolvan::scenes
