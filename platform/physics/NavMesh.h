#pragma once
// A navigation mesh built from a scene's static geometry on Recast, queried through Detour:
// nearest points, paths as corner lists, random points. One per scene, built as it loads.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Bounds.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace tolvan {

class Random;
class Scene;

struct NavMeshBuildSettings {
    float cellSize = 0.5f;      // metres per voxel across; coarsened for wide areas (see kMaxCells)
    float cellHeight = 0.2f;
    float agentRadius = 0.7f;   // walkable area kept this far from walls
    float agentHeight = 1.0f;
    float agentClimb = 0.4f;    // kerbs up to this height are stepped over
    float maxSlope = 40.0f;     // degrees
};

// A solid block standing on the floor (a building): triangles alone leave a box hollow,
// so its whole footprint is marked as no floor, from its base to its top.
struct NavMeshSolid {
    Vec3 corners[4];  // the footprint, in order round it
    float bottom = 0, top = 0;
};

class NavMesh {
public:
    // Widest side of the voxel grid: a larger area is built with coarser cells, so one tile
    // always stays within Detour's 16-bit vertex indices and the build takes well under a second.
    static constexpr int kMaxCells = 1000;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Triangles in world space (three indices each), either winding; only what lies inside
    // `area` counts. Null when nothing walkable was found.
    static std::shared_ptr<NavMesh> Build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                          const Bounds& area, const NavMeshBuildSettings& settings = {},
                                          const std::vector<NavMeshSolid>& solids = {});
    // The same from every static, solid collider of a scene (no trigger, no body, no wheel);
    // boxes taller than a kerb are solids, lower ones floors.
    static std::shared_ptr<NavMesh> BuildFromScene(const Scene& scene, const Bounds& area,
                                                   const NavMeshBuildSettings& settings = {});

    // The nearest point of the mesh within `maxDistance` across (and twice that up or down).
    bool SamplePosition(Vec3 point, float maxDistance, Vec3& onMesh) const;
    // The path's corners from the mesh point nearest `from` to the one nearest `to`, both
    // ends included. False when either end is off the mesh; a partial path (the target
    // cut off) ends at the reachable point nearest the target and still returns true.
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    Vec3 RandomPoint(Random& random) const;

    int polygonCount() const;
    const Bounds& area() const { return area_; }
    float cellSize() const { return cellSize_; }

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    Bounds area_;
    float cellSize_ = 0;
};

}  // namespace tolvan
