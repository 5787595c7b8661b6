/*
 * Turns ground contacts into strips of quads in one shared mesh. AddSkidMark writes a section into
 * the ring and UpdateSkidmarksMesh copies its quad into the working arrays; LateUpdate hands those
 * to the mesh, at most once a frame and only after a change. The slot AddSkidMark returns is the
 * caller's handle: passed back as lastIndex, it continues the same strip.
 */
#include "race/Skidmark.h"

#include <algorithm>

namespace Vrak {

namespace {
// Slot s owns vertices 4s to 4s+3 and indices 6s to 6s+5, so 1024 sections need 4096 vertices and
// 6144 indices.
constexpr int kVertices = Skidmark::MAX_MARKS * 4;
constexpr int kIndices = Skidmark::MAX_MARKS * 6;
}  // namespace

// With every index 0, the triangles of a slot not yet written have no area and draw nothing.
void Skidmark::AllocateArrays() {
    vertices.assign(kVertices, Vec3(0));
    normals.assign(kVertices, Vec3(0));
    tangents.assign(kVertices, Vec4(0));
    colors.assign(kVertices, Color32{0, 0, 0, 0});
    uvs.assign(kVertices, Vec2(0));
    triangles.assign(kIndices, 0);
}

void Skidmark::Start() {
    skidmarks.assign(MAX_MARKS, MarkSection{});
    mf = GetComponent<MeshFilter>();
    if (!mf) mf = gameObject().AddComponent<MeshFilter>();
    mr = GetComponent<MeshRenderer>();
    if (!mr) mr = gameObject().AddComponent<MeshRenderer>();
    marksMesh = std::make_shared<Mesh>("Skidmarks");
    marksMesh->MarkDynamic();
    mf->sharedMesh = marksMesh;
    AllocateArrays();
    mr->shadowCastingMode = ShadowCastingMode::Off;
    mr->receiveShadows = false;
    mr->lightProbeUsage = LightProbeUsage::Off;
    mr->SetSharedMaterial(skidmarksMaterial);
}

int Skidmark::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    if (skidmarks.empty()) return -1;  // before the first frame there is no ring yet
    if (intensity > 1) intensity = 1;
    else if (intensity < 0) return -1;
    // A caller's index outside the ring would read past it: start a new strip instead.
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;
    if (lastIndex > 0 && SqrMagnitude(pos - skidmarks[lastIndex].Pos) < MIN_SQR_DISTANCE) return lastIndex;

    MarkSection& current = skidmarks[markIndex];
    current.Pos = pos + normal * GROUND_OFFSET;
    current.Normal = normal;
    // The fraction is cut off: 0.5 gives 127.5, stored as 127. The clamp above keeps the result
    // within a byte.
    current.Intensity = static_cast<uint8_t>(static_cast<int>(intensity * 255));
    current.LastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& last = skidmarks[lastIndex];
        // The cross product of travel and ground normal points sideways across the strip: travel
        // along +z on flat ground (+y) gives -x. The edges lie half a width, 0.175 m, to each
        // side.
        const Vec3 dir = Normalized(Cross(current.Pos - last.Pos, normal));
        const Vec3 half = dir * MARK_WIDTH * 0.5f;
        current.Posl = current.Pos + half;
        current.Posr = current.Pos - half;
        current.Tangent = Vec4(dir, 1);
        if (last.LastIndex == -1) {
            last.Tangent = current.Tangent;
            last.Posl = current.Pos + half;
            last.Posr = current.Pos - half;
        }
    }

    UpdateSkidmarksMesh(markIndex);
    const int written = markIndex;
    // After slot 1023 the ring returns to 0, and new marks replace the oldest.
    markIndex = (markIndex + 1) % MAX_MARKS;
    return written;
}

void Skidmark::UpdateSkidmarksMesh(int slot) {
    const MarkSection& current = skidmarks[slot];
    // The start of a strip has nothing to join to; the quad that touches it is built in the next
    // section's slot.
    if (current.LastIndex == -1) return;
    const MarkSection& last = skidmarks[current.LastIndex];
    const int v = slot * 4;
    vertices[v + 0] = last.Posl;
    vertices[v + 1] = last.Posr;
    vertices[v + 2] = current.Posl;
    vertices[v + 3] = current.Posr;

    normals[v + 0] = last.Normal;
    normals[v + 1] = last.Normal;
    normals[v + 2] = current.Normal;
    normals[v + 3] = current.Normal;

    tangents[v + 0] = last.Tangent;
    tangents[v + 1] = last.Tangent;
    tangents[v + 2] = current.Tangent;
    tangents[v + 3] = current.Tangent;

    // The mark's strength is in the alpha channel.
    colors[v + 0] = Color32{0, 0, 0, last.Intensity};
    colors[v + 1] = Color32{0, 0, 0, last.Intensity};
    colors[v + 2] = Color32{0, 0, 0, current.Intensity};
    colors[v + 3] = Color32{0, 0, 0, current.Intensity};

    // u runs across the width, v from the previous section (0) to this one (1).
    uvs[v + 0] = Vec2(0, 0);
    uvs[v + 1] = Vec2(1, 0);
    uvs[v + 2] = Vec2(0, 1);
    uvs[v + 3] = Vec2(1, 1);

    const int t = slot * 6;
    // Both triangles share the edge between corners 1 and 2 and wind the same way.
    triangles[t + 0] = v + 0;
    triangles[t + 1] = v + 2;
    triangles[t + 2] = v + 1;
    triangles[t + 3] = v + 2;
    triangles[t + 4] = v + 3;
    triangles[t + 5] = v + 1;
    updated = true;
}

void Skidmark::LateUpdate() {
    if (!updated || !marksMesh) return;
    updated = false;
    Mesh& mesh = *marksMesh;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.tangents = tangents;
    mesh.triangles = triangles;
    // Sized first, because transform writes through begin() and does not grow the vector.
    mesh.colors.resize(colors.size());
    std::transform(colors.begin(), colors.end(), mesh.colors.begin(), [](Color32 c) { return ToColor(c); });
    mesh.uv = uvs;
    if (!haveSetBounds) {
        // Never culled: the marks are spread over the whole track.
        mesh.bounds = Bounds(Vec3(0), Vec3(10000));
        haveSetBounds = true;
    }
    if (mf) mf->sharedMesh = marksMesh;
}

void Skidmark::ClearSkidmarks() {
    if (marksMesh) {
        // The bounds are set once only, so they outlive the emptied data.
        const Bounds bounds = marksMesh->bounds;
        marksMesh->Clear();
        marksMesh->bounds = bounds;
    }
    // Without this the next upload would bring the old quads back. The ring and markIndex stay as
    // they are, so slots handed out earlier can still be continued.
    AllocateArrays();
}

}  // namespace Vrak
