#pragma once
// A collider from a mesh: a convex hull (may move with a body), or the triangles
// themselves (static only: roads, walls, terrain). Triangle meshes correct contacts on
// inner edges, so wheels and bodies slide over seams without bumps.
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace tolvan {

class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); ShapeChanged(); }
    bool convex() const { return convex_; }
    void SetConvex(bool c) { convex_ = c; ShapeChanged(); }

    // The texture coordinate at a point of a triangle (world point, triangle index), from
    // the mesh's first uv set; false when the mesh has no uv.
    bool TextureCoordAt(int triangleIndex, Vec3 worldPoint, Vec2& uv, Vec3& barycentric) const;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3 lossyScale, Pose& offset) override;
    Bounds LocalBounds() const override { return mesh_ ? mesh_->bounds : Bounds(); }

private:
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
    // Scaled copies Bullet's triangle shape points into; kept while the shape lives.
    std::vector<float> scaledVertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    std::unique_ptr<btTriangleInfoMap> edgeInfo_;
    Vec3 builtScale_{1, 1, 1};
};

}  // namespace tolvan
