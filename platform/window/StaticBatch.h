#pragma once
// Scenery that never moves, merged into one mesh per shared drawing state, so a track of
// hundreds of pieces costs a few dozen draw calls. Only pieces that draw alike are merged: the
// same material, layer, shadow settings and lightmap, opaque, with no per-object callback. The
// renderer still culls and lights each piece on its own and draws the ranges of those alike
// by one call. A piece that moves, changes its mesh or material, or goes away breaks its
// batch, whose pieces are then drawn one by one again; nothing is merged until the pieces have
// stood still for a while after a scene load.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace tolvan {
class World;
}

namespace tolvan::gl {

struct StaticBatch {
    struct Source {
        Ref<MeshRenderer> renderer;
        std::shared_ptr<Mesh> mesh;
        Mat4 model{1.0f};
        int vertexCount = 0, indexCount = 0;  // of its own mesh, to see it change
        Vec3 centre{0, 0, 0};  // the sphere the renderer culls and lights the piece by
        float radius = 0;
        int firstDrawn = 0, drawnCount = 0;  // its triangles' indices in the merged mesh
    };
    std::vector<Source> sources;
    std::shared_ptr<Mesh> mesh;  // world space
    std::shared_ptr<Material> material;
    int layer = 0;
    bool receiveShadows = true;
    ShadowCastingMode casting = ShadowCastingMode::On;
    int lightmapIndex = -1;
    bool broken = false;
};

class StaticBatches {
public:
    // Frames a piece must stand still, after the scene changes, before it is merged.
    static constexpr int kSettleFrames = 30;

    // Once a frame: checks the batches still stand and, once the scene has settled, builds them.
    void Update(World& world);
    void Clear();

    const std::vector<StaticBatch>& batches() const { return batches_; }
    // The batch holding a renderer's mesh; null when it is drawn on its own.
    const StaticBatch* BatchOf(const MeshRenderer* renderer) const;
    int BatchIndexOf(const MeshRenderer* renderer) const;

    // Whether a renderer may ever be merged (not whether it has stood still).
    static bool Mergeable(const MeshRenderer& renderer);
    // One mesh of the sources' triangles with their world transforms applied, as the renderer
    // would draw each of them.
    // Fills each source's place in it.
    static std::shared_ptr<Mesh> Merge(std::vector<StaticBatch::Source>& sources);
    // Groups still pieces into batches (at least two sources each).
    static std::vector<StaticBatch> Group(const std::vector<MeshRenderer*>& renderers);

private:
    bool StillStands(const StaticBatch::Source& s) const;
    std::vector<StaticBatch> batches_;
    std::unordered_map<const MeshRenderer*, int> index_;
    std::vector<int> sceneHandles_;
    int framesSettled_ = 0;
    struct Watched {
        Ref<MeshRenderer> renderer;
        Mat4 model;
    };
    std::vector<Watched> watched_;  // candidates and where they stood as the scene settled
    bool built_ = false;
    int lastFrame_ = -1;
};

}  // namespace tolvan::gl
