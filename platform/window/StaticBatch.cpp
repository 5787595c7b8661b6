/*
 * Finds scenery that stands still after a scene change, merges pieces that draw alike into
 * world-space meshes, and drops a merged mesh as soon as one of its pieces changes. Update drives
 * this once a frame: it first records candidates and their poses, then waits, then has Group build
 * the batches through Merge, and from then on checks every source. The lookup methods answer from
 * index_, which holds positions in batches_, so batches must keep their places while the index is
 * in use.
 */
#include "platform/window/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderCallback.h"
#include "platform/render/ShaderSurface.h"
#include "platform/render/Texture2D.h"

namespace tolvan::gl {
namespace {

// One positive extent is enough, so flat meshes pass. With all three at zero the piece's sphere
// would have radius 0.
bool Measured(const Bounds& b) { return b.extents.x > 0 || b.extents.y > 0 || b.extents.z > 0; }

// The sphere the renderer culls and lights a piece by.
void SphereOf(const MeshRenderer& r, const Mesh& mesh, const Mat4& model, Vec3& centre, float& radius) {
    centre = Vec3(model * Vec4(mesh.bounds.center, 1.0f));
    // The half diagonal of the scaled box, which rotation does not change: extents (1, 2, 2) at
    // scale 2 become (2, 4, 4), a radius of 6.
    radius = Magnitude(mesh.bounds.extents * glm::abs(r.transform().lossyScale()));
}

// A picture with see-through texels blends with what was drawn before it, so its pieces
// must keep their own place in the drawing order.
bool OpaquePicture(const std::shared_ptr<Texture>& texture) {
    // No texture counts as opaque. A texture that is not a Texture2D counts as see-through, as its
    // texels cannot be checked here.
    if (!texture) return true;
    auto* picture = dynamic_cast<Texture2D*>(texture.get());
    if (!picture) return false;
    const auto& pixels = picture->GetPixels32();
    return std::all_of(pixels.begin(), pixels.end(), [](const Color32& p) { return p.a == 255; });
}

}  // namespace

// Asked twice for a merged piece: when the scene changes and again in Group, since the renderer
// may have changed while the scene settled.
bool StaticBatches::Mergeable(const MeshRenderer& r) {
    if (!r.isActiveAndEnabled() || r.shadowCastingMode == ShadowCastingMode::ShadowsOnly) return false;
    const SceneObject& object = r.gameObject();
    // Bodies move; a callback may change the object's look per camera.
    if (object.GetComponentInParent<Rigidbody>() || object.GetComponent<RenderCallback>()) return false;
    auto* filter = object.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) return false;
    const Mesh& mesh = *filter->sharedMesh;
    // Dynamic meshes are uploaded again every frame, so a merged copy would go stale.
    if (mesh.isDynamic() || !Measured(mesh.bounds)) return false;
    const std::shared_ptr<Material> material = r.sharedMaterial();
    if (!material || RenderQueueOf(*material) >= RenderQueue::kFirstBlended || material->color().a < 1) return false;
    const SurfaceKind kind = SurfaceOf(material->shader).kind;
    // Refused by kind, even when the queue and the colour's alpha pass as opaque.
    if (kind == SurfaceKind::Glow || kind == SurfaceKind::Water || kind == SurfaceKind::Sky || kind == SurfaceKind::Rain)
        return false;
    if (material->HasProperty("_ReflectionTex")) return false;  // a mirror drawn for this surface alone
    // A mesh without vertex colours passes; Merge gives its vertices white.
    return std::all_of(mesh.colors.begin(), mesh.colors.end(), [](const Color& c) { return c.a >= 1; });
}

// Appends the pieces one after another and notes in each source the index range its triangles got,
// so the renderer can draw any subset of the merged mesh. Ranges count indices, not bytes.
std::shared_ptr<Mesh> StaticBatches::Merge(std::vector<StaticBatch::Source>& sources) {
    auto merged = std::make_shared<Mesh>("Static batch");
    for (StaticBatch::Source& s : sources) {
        s.firstDrawn = static_cast<int>(merged->triangles.size());
        const Mesh& m = *s.mesh;
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns the normal (1, 1, 0) into (0.5, 1, 0), which still fits the stretched surface.
        const glm::mat3 normalMatrix = glm::mat3(glm::transpose(glm::inverse(s.model)));
        // Shifts the piece's indices past the vertices already merged: after a piece of 4
        // vertices, the triangle 0, 1, 2 becomes 4, 5, 6.
        const int base = merged->vertexCount();
        const int n = m.vertexCount();
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            merged->vertices.push_back(Vec3(s.model * Vec4(m.vertices[k], 1.0f)));
            // Not normalised: the shader normalises after blending, as it would the piece's own.
            merged->normals.push_back(normalMatrix * (k < m.normals.size() ? m.normals[k] : Vector3::up));
            // Missing attributes are filled with defaults so that all arrays stay as long as the
            // vertices; a shorter one would shift the values of every later piece.
            merged->colors.push_back(k < m.colors.size() ? m.colors[k] : Color::white());
            merged->uv.push_back(k < m.uv.size() ? m.uv[k] : Vec2(0, 0));
        }
        // Triangles that point past their mesh's vertices are left out, as drawing them alone does.
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
            // Once shifted by base, an index past n could land on the next piece's vertices and
            // join two pieces.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            merged->triangles.insert(merged->triangles.end(), {base + a, base + b, base + c});
        }
        // Can be smaller than the source's indexCount, which also counts the triangles left out
        // above.
        s.drawnCount = static_cast<int>(merged->triangles.size()) - s.firstDrawn;
    }
    merged->RecalculateBounds();
    return merged;
}

// Pieces share a batch only when every part of the key is equal, because one draw call has one
// material and one set of states.
std::vector<StaticBatch> StaticBatches::Group(const std::vector<MeshRenderer*>& renderers) {
    using Key = std::tuple<const Material*, int, bool, int, int>;
    std::map<Key, StaticBatch> groups;
    // The map sorts by material address, which can differ from run to run; this list keeps the
    // result in the order of the input.
    std::vector<Key> order;  // batches in the order their first piece is met
    // The opacity check reads every texel, so its answer is kept per texture for the length of
    // this call. Pieces without a texture share the null entry.
    std::unordered_map<const Texture*, bool> opaque;
    for (MeshRenderer* r : renderers) {
        if (!Mergeable(*r)) continue;
        const std::shared_ptr<Material> material = r->sharedMaterial();
        const std::shared_ptr<Texture> picture = material->mainTexture();
        auto [it, added] = opaque.try_emplace(picture.get(), false);
        if (added) it->second = OpaquePicture(picture);
        if (!it->second) continue;
        const std::shared_ptr<Mesh> mesh = r->GetComponent<MeshFilter>()->sharedMesh;
        const Mat4 model = r->transform().localToWorldMatrix();
        const Key key{material.get(), r->gameObject().layer(), r->receiveShadows, static_cast<int>(r->shadowCastingMode),
                      r->lightmapIndex};
        auto [g, fresh] = groups.try_emplace(key);
        if (fresh) {
            order.push_back(key);
            g->second.material = material;
            g->second.layer = r->gameObject().layer();
            g->second.receiveShadows = r->receiveShadows;
            g->second.casting = r->shadowCastingMode;
            g->second.lightmapIndex = r->lightmapIndex;
        }
        g->second.sources.push_back({Ref<MeshRenderer>(r), mesh, model, mesh->vertexCount(),
                                     static_cast<int>(mesh->triangles.size())});
    }
    std::vector<StaticBatch> out;
    for (const Key& key : order) {
        StaticBatch& b = groups[key];
        // A piece left alone in its group gets no batch and so no index entry, and BatchOf gives
        // null for it.
        if (b.sources.size() < 2) continue;  // nothing to save
        for (StaticBatch::Source& s : b.sources) SphereOf(*s.renderer, *s.mesh, s.model, s.centre, s.radius);
        b.mesh = Merge(b.sources);
        out.push_back(std::move(b));
    }
    return out;
}

// The vertex and index counts reveal a mesh edited in place, where the pointer stays the same.
bool StaticBatches::StillStands(const StaticBatch::Source& s) const {
    MeshRenderer* r = s.renderer.get();
    if (!r || !r->isActiveAndEnabled()) return false;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || filter->sharedMesh != s.mesh || s.mesh->vertexCount() != s.vertexCount ||
        static_cast<int>(s.mesh->triangles.size()) != s.indexCount)
        return false;
    // Compared exactly: the merged vertices have this matrix baked in, so any change of pose
    // counts as a move.
    return r->transform().localToWorldMatrix() == s.model;
}

void StaticBatches::Clear() {
    batches_.clear();
    index_.clear();
    watched_.clear();
    sceneHandles_.clear();
    built_ = false;
    framesSettled_ = 0;
    // Lets Update run again even within the frame it last handled.
    lastFrame_ = -1;
}

void StaticBatches::Update(World& world) {
    // Repeated calls within a frame must not count twice towards the settling time.
    if (world.frameCount() == lastFrame_) return;
    lastFrame_ = world.frameCount();
    std::vector<int> handles;
    for (Scene* scene : world.loadedScenes()) handles.push_back(scene->handle());
    if (handles != sceneHandles_) {
        Clear();
        // Stored after Clear, which empties the handles and resets lastFrame_; set earlier, they
        // would be lost and every frame would look like a scene change.
        sceneHandles_ = std::move(handles);
        lastFrame_ = world.frameCount();
        // Candidates are gathered only here, so a renderer created later is drawn on its own until
        // the set of loaded scenes changes.
        for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>())
            if (Mergeable(*r)) watched_.push_back({Ref<MeshRenderer>(r), r->transform().localToWorldMatrix()});
        return;
    }
    // Once built, batches can only break. A broken one is not rebuilt before the next scene
    // change, even if its piece returns to its place.
    if (built_) {
        for (size_t i = 0; i < batches_.size(); ++i) {
            StaticBatch& b = batches_[i];
            if (b.broken) continue;
            for (const StaticBatch::Source& s : b.sources) {
                const MeshRenderer* r = s.renderer.get();
                if (StillStands(s) && r->sharedMaterial() == b.material && r->gameObject().layer() == b.layer &&
                    r->receiveShadows == b.receiveShadows && r->shadowCastingMode == b.casting &&
                    r->lightmapIndex == b.lightmapIndex && b.material->color().a >= 1)
                    continue;
                b.broken = true;
                break;
            }
            if (!b.broken) continue;
            // Without their entries all pieces of the batch, not just the changed one, look
            // unmerged and are drawn singly.
            for (auto it = index_.begin(); it != index_.end();)
                it = it->second == static_cast<int>(i) ? index_.erase(it) : std::next(it);
            // Frees the merged mesh but keeps the batch in the vector: if batch 1 of 3 breaks, the
            // index entries that say 2 stay right.
            b.mesh.reset();
        }
        return;
    }
    // The frame of the scene change returns earlier and is not counted; the next 29 return here
    // and the 30th builds.
    if (++framesSettled_ < kSettleFrames) return;
    std::vector<MeshRenderer*> still;
    // Compares the pose now with the one recorded at the scene change, and skips renderers that
    // are gone.
    for (const Watched& w : watched_)
        if (MeshRenderer* r = w.renderer.get(); r && r->transform().localToWorldMatrix() == w.model) still.push_back(r);
    watched_.clear();
    batches_ = Group(still);
    for (size_t i = 0; i < batches_.size(); ++i)
        for (const StaticBatch::Source& s : batches_[i].sources) index_[s.renderer.get()] = static_cast<int>(i);
    built_ = true;
}

// Gives -1 for a piece that was never merged and for one whose batch broke.
int StaticBatches::BatchIndexOf(const MeshRenderer* renderer) const {
    auto it = index_.find(renderer);
    return it == index_.end() ? -1 : it->second;
}

// Points into batches_, so it must not be kept past a Clear or a rebuild.
const StaticBatch* StaticBatches::BatchOf(const MeshRenderer* renderer) const {
    const int i = BatchIndexOf(renderer);
    return i < 0 ? nullptr : &batches_[static_cast<size_t>(i)];
}

}  // namespace tolvan::gl
