/*
 * Builds either a convex hull or a triangle shape from a mesh, and maps a hit on a triangle back
 * to texture coordinates. The triangle shape reads this object's own arrays, so their lifetime is
 * tied to the shape's. CreateShape also records the scale it used, which TextureCoordAt needs
 * later to rebuild the same triangle.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"

namespace tolvan {

MeshCollider::MeshCollider() = default;
MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other), mesh_(other.mesh_), convex_(other.convex_) {}

MeshCollider::~MeshCollider() {
    // The triangle shape points into this collider's arrays: leave the world first.
    LeavePhysics();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale, Pose& /*offset*/) {
    // A triangle shape from an earlier call points into these buffers, so it must not be used once
    // this runs.
    arrays_.reset();
    edgeInfo_.reset();
    scaledVertices_.clear();
    indices_.clear();
    if (!mesh_ || mesh_->vertices.empty()) return nullptr;
    if (!mesh_->Valid()) {
        Log::Errorf("MeshCollider on \"{}\": mesh \"{}\" has triangle indices outside its vertices", name(), mesh_->name);
        return nullptr;
    }
    builtScale_ = scale;
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the box update until all points are in; the call after the loop
        // does it once.
        for (const Vec3& v : mesh_->vertices) hull->addPoint(bt::V(v * scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    if (mesh_->triangles.empty()) return nullptr;
    scaledVertices_.reserve(mesh_->vertices.size() * 3);
    for (const Vec3& v : mesh_->vertices) {
        Vec3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    indices_ = mesh_->triangles;
    // Bullet keeps these pointers and copies nothing, so both vectors must be full by now and stay
    // untouched while the shape lives.
    arrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh_->vertices.size()), scaledVertices_.data(), static_cast<int>(3 * sizeof(float)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true, true);
    edgeInfo_ = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), edgeInfo_.get());
    return shape;
}

bool MeshCollider::TextureCoordAt(int triangleIndex, Vec3 worldPoint, Vec2& uv, Vec3& barycentric) const {
    uv = Vec2(0);
    barycentric = Vec3(0);
    // The triangle's last index has to exist: triangle 2 reads entries 6 to 8, so at least 9 are
    // needed.
    if (!mesh_ || triangleIndex < 0 || static_cast<size_t>(triangleIndex) * 3 + 2 >= mesh_->triangles.size())
        return false;
    const Transform& t = transform();
    // Into the collider's unscaled frame, where the scaled vertex copies live.
    Vec3 local = Rotate(Inverse(t.rotation()), worldPoint - t.position());
    const size_t base = static_cast<size_t>(triangleIndex) * 3;
    const int ia = mesh_->triangles[base], ib = mesh_->triangles[base + 1], ic = mesh_->triangles[base + 2];
    const Vec3 a = mesh_->vertices[static_cast<size_t>(ia)] * builtScale_;
    const Vec3 b = mesh_->vertices[static_cast<size_t>(ib)] * builtScale_;
    const Vec3 c = mesh_->vertices[static_cast<size_t>(ic)] * builtScale_;
    const Vec3 e0 = b - a, e1 = c - a, ep = local - a;
    const float d00 = Dot(e0, e0), d01 = Dot(e0, e1), d11 = Dot(e1, e1), d20 = Dot(ep, e0), d21 = Dot(ep, e1);
    const float denom = d00 * d11 - d01 * d01;
    if (std::fabs(denom) < 1e-20f) return false;
    // Solves for the weights of b and c. With e0 = (2,0,0), e1 = (0,0,2) and ep = (1,0,0.5), denom
    // is 16, v is 0.5 and w is 0.25, which leaves 0.25 for a.
    const float v = (d11 * d20 - d01 * d21) / denom;
    const float w = (d00 * d21 - d01 * d20) / denom;
    barycentric = Vec3(1 - v - w, v, w);
    // The weights are already set at this point, so a caller can use them even when false says
    // there is no uv.
    if (mesh_->uv.size() != mesh_->vertices.size()) return false;
    uv = mesh_->uv[static_cast<size_t>(ia)] * barycentric.x + mesh_->uv[static_cast<size_t>(ib)] * barycentric.y +
         mesh_->uv[static_cast<size_t>(ic)] * barycentric.z;
    return true;
}

}  // namespace tolvan
