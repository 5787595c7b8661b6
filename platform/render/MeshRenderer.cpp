/*
 * Manages a renderer's materials and works out its world box. Materials stay shared until someone
 * asks to edit them; then the whole list is copied once and the copies are handed out from then
 * on.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/MeshFilter.h"

namespace tolvan {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
}

void MeshRenderer::OwnMaterials() {
    if (ownsCopies_) return;
    for (auto& m : sharedMaterials) {
        // Empty slots stay null, so the other materials keep their indices.
        if (!m) continue;
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (Instance)";
        m = std::move(copy);
    }
    ownsCopies_ = true;
}

std::shared_ptr<Material> MeshRenderer::material() {
    OwnMaterials();
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    return sharedMaterials[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    OwnMaterials();
    return sharedMaterials;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return Bounds(t.position(), Vec3(0));
    const Bounds local = filter->sharedMesh->bounds;
    const Pose pose = t.worldPose();
    // Starts at the transformed centre, which is inside the result, so the world origin is not
    // drawn in.
    Bounds out(pose.TransformPoint(local.center), Vec3(0));
    // The three bits of i pick the signs: i = 5 gives +x, -y, +z. With rotation, different corners
    // may reach furthest on each axis, so two opposite ones would not do.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = local.center + Vec3((i & 1) ? local.extents.x : -local.extents.x,
                                          (i & 2) ? local.extents.y : -local.extents.y,
                                          (i & 4) ? local.extents.z : -local.extents.z);
        out.Encapsulate(pose.TransformPoint(corner));
    }
    return out;
}

}  // namespace tolvan
