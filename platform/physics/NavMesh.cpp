/*
 * Gathers a scene's fixed colliders as world-space triangles, turns them into walkable polygons
 * with Recast, and answers position and path queries on them through Detour. BuildFromScene only
 * collects triangles and solid blocks; Build does the rest and can be called alone. Each Recast
 * stage reads what the stage before it made, so their order is fixed, and a failed one ends the
 * build with null. The queries share one Detour query object that writes to its node pool while
 * searching, so two threads must not search the same mesh at once.
 */
#include "platform/physics/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"

namespace tolvan {
namespace {

constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Build puts this bit on walkable polygons and the query filter asks for it; the two must agree or
// no query finds anything.
constexpr unsigned short kWalkFlag = 1;

// Recast's steps own their buffers through these, freed on every way out.
struct RecastBuffers {
    // Null until its stage has run. Recast's free functions accept null, so Build can return after
    // any stage.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Eight corners of a box, in the order the faces below name them.
void AddCorners(std::vector<Vec3>& v, std::vector<int>& t, const Vec3 (&corners)[8]) {
    const int base = static_cast<int>(v.size());
    v.insert(v.end(), std::begin(corners), std::end(corners));
    // Each face lists its corners going round and is split into two triangles: {0, 1, 3, 2} gives
    // 0, 1, 3 and 0, 3, 2.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) t.push_back(base + k);
}

// Bits 0, 1 and 2 of k choose the side in x, y and z, so Corner(5) is (0.5, -0.5, 0.5). The face
// table and the footprint order both depend on this.
Vec3 Corner(int k) { return {(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f}; }

}  // namespace

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::BuildFromScene(const Scene& scene, const Bounds& area, const NavMeshBuildSettings& settings) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<NavMeshSolid> solids;
    auto solid = [&](const Vec3 (&corners)[8]) {
        float bottom = corners[0].y, top = corners[0].y;
        for (const Vec3& p : corners) {
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        // A block low enough to step onto stays a floor: at the default climb of 0.4, a slab 0.3
        // high returns here, while a wall 3 high is recorded.
        if (top - bottom <= settings.agentClimb) return;
        // Corners 0, 1, 5, 4 go round the box's lower face.
        solids.push_back({{corners[0], corners[1], corners[5], corners[4]}, bottom, top});
    };
    for (const auto& root : scene.rootObjects()) {
        for (Collider* c : root->GetComponentsInChildren<Collider>(false)) {
            if (!c->enabled() || c->isTrigger() || dynamic_cast<WheelCollider*>(c)) continue;
            if (c->GetComponentInParent<Rigidbody>()) continue;  // moves, so no part of the map
            // This only skips colliders wholly outside. One that straddles the border goes in with
            // all its triangles, and the voxel grid in Build clips them.
            if (!c->bounds().Intersects(area)) continue;
            const Transform& at = c->transform();
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                Vec3 corners[8];
                for (int k = 0; k < 8; ++k) corners[k] = at.TransformPoint(box->center() + Corner(k) * box->size());
                AddCorners(vertices, triangles, corners);
                solid(corners);
            } else if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && mesh->sharedMesh()) {
                const Mesh& m = *mesh->sharedMesh();
                // Mesh indices count from the mesh's own first vertex: with 8 vertices already
                // gathered, its index 0 becomes 8.
                const int base = static_cast<int>(vertices.size());
                for (Vec3 p : m.vertices) vertices.push_back(at.TransformPoint(p));
                for (int i : m.triangles) triangles.push_back(base + i);
            } else {
                // Spheres and capsules stand in as their boxes: obstacles, not floors.
                const Bounds box = c->bounds();
                Vec3 corners[8];
                for (int k = 0; k < 8; ++k) corners[k] = box.center + Corner(k) * box.size();
                AddCorners(vertices, triangles, corners);
                solid(corners);
            }
        }
    }
    return Build(vertices, triangles, area, settings, solids);
}

std::shared_ptr<NavMesh> NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                        const Bounds& area, const NavMeshBuildSettings& s,
                                        const std::vector<NavMeshSolid>& solids) {
    const int vertexCount = static_cast<int>(vertices.size());
    // Whole division leaves out one or two spare indices at the end; tris below is cut to the same
    // count.
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    for (int i : triangles)
        if (i < 0 || i >= vertexCount) {
            Log::Errorf("Navigation mesh: triangle index {} outside {} vertices; nothing built", i, vertexCount);
            return nullptr;
        }
    // A box without width or depth would give a grid without cells.
    if (triangleCount == 0 || area.extents.x <= 0 || area.extents.z <= 0) return nullptr;

    // Every triangle faces up, whatever the source's winding: only the slope decides.
    std::vector<float> verts(static_cast<size_t>(vertexCount) * 3);
    // Copies a Vec3 as three floats in a row, the layout Recast reads.
    for (int i = 0; i < vertexCount; ++i) std::memcpy(&verts[static_cast<size_t>(i) * 3], &vertices[static_cast<size_t>(i)], sizeof(float) * 3);
    std::vector<int> tris(triangles.begin(), triangles.begin() + triangleCount * 3);
    for (int t = 0; t < triangleCount; ++t) {
        const Vec3 a = vertices[static_cast<size_t>(tris[t * 3])], b = vertices[static_cast<size_t>(tris[t * 3 + 1])],
                   c = vertices[static_cast<size_t>(tris[t * 3 + 2])];
        // A negative y means the triangle faces down, and swapping two corners turns it over. For
        // (0,0,0), (1,0,0), (0,0,1) the cross product's y is -1, so it is swapped. Recast would
        // otherwise reject such a floor as too steep.
        if (glm::cross(b - a, c - a).y < 0) std::swap(tris[t * 3 + 1], tris[t * 3 + 2]);
    }

    rcConfig cfg{};
    const Vec3 lo = area.min(), hi = area.max();
    const float widest = std::max(hi.x - lo.x, hi.z - lo.z);
    // An area 2000 wide gets cells of 2 instead of the default 0.5; one 300 wide would need only
    // 0.3 and keeps 0.5.
    cfg.cs = std::max(s.cellSize, widest / static_cast<float>(kMaxCells));
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast takes these three in cells. Height and radius round up and climb rounds down, so
    // rounding costs floor rather than adding it: a radius of 0.7 at cell size 0.5 becomes 2
    // cells, or 1 unit.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Twelve world units turned into cells, 24 at cell size 0.5.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are counted in cells: isolated patches below 64 cells are dropped, and regions
    // below 400 are joined to a neighbour where possible. At cell size 0.5 the 64 cells cover 16
    // square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastBuffers b;
    // Zero is Recast's null area. The marking step below changes only triangles within the slope
    // limit, so steep ones stay obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Errorf("Navigation mesh: no {}x{} height field", cfg.width, cfg.height);
        return nullptr;
    }
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triangleCount, *b.solid,
                              cfg.walkableClimb))
        return nullptr;
    // This filter goes first because it can make spans walkable again, such as kerbs; the next two
    // then take away ledges and places without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.compact = rcAllocCompactHeightfield();
    if (!b.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact)) return nullptr;
    for (const NavMeshSolid& block : solids) {
        float footprint[12];
        for (int k = 0; k < 4; ++k) std::memcpy(&footprint[k * 3], &block.corners[k], sizeof(float) * 3);
        // Blocks are marked before the erosion below, so the agent's radius is also kept clear
        // around them. One cell height is added at both ends to catch spans that voxel rounding
        // moved just past the block's faces.
        rcMarkConvexPolyArea(&ctx, footprint, 4, block.bottom - cfg.ch, block.top + cfg.ch, RC_NULL_AREA, *b.compact);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return nullptr;
    // The region step grows its regions from this distance field, so it cannot run without it.
    if (!rcBuildDistanceField(&ctx, *b.compact)) return nullptr;
    if (!rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    b.contours = rcAllocContourSet();
    if (!b.contours || !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours)) return nullptr;
    b.polys = rcAllocPolyMesh();
    if (!b.polys || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys)) return nullptr;
    b.detail = rcAllocPolyMeshDetail();
    if (!b.detail ||
        !rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
        return nullptr;
    if (b.polys->npolys == 0) {
        Log::Warningf("Navigation mesh: nothing walkable in the area");
        return nullptr;
    }
    // Detour's filter looks at flags and not at areas, so the walkable area has to be translated
    // into the flag.
    for (int i = 0; i < b.polys->npolys; ++i) b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = b.polys->verts;
    p.vertCount = b.polys->nverts;
    p.polys = b.polys->polys;
    p.polyAreas = b.polys->areas;
    p.polyFlags = b.polys->flags;
    p.polyCount = b.polys->npolys;
    p.nvp = b.polys->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    // Detour wants these three in world units, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, b.polys->bmin);
    rcVcopy(p.bmax, b.polys->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        Log::Errorf("Navigation mesh: Detour refused the polygons ({} vertices)", b.polys->nverts);
        return nullptr;
    }

    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the data after a successful init and frees it together
    // with itself.
    if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // Detour takes the data only when the tile is added
        Log::Errorf("Navigation mesh: Detour could not take the tile");
        return nullptr;
    }
    nav->query_ = dtAllocNavMeshQuery();
    // Returning here destroys nav, and its destructor frees the mesh and the query.
    if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, kQueryNodes))) return nullptr;
    nav->filter_ = std::make_unique<dtQueryFilter>();
    nav->filter_->setIncludeFlags(kWalkFlag);
    nav->area_ = area;
    nav->cellSize_ = cfg.cs;
    return nav;
}

bool NavMesh::SamplePosition(Vec3 point, float maxDistance, Vec3& onMesh) const {
    // These are half sizes: a maxDistance of 5 searches 5 to each side and 10 up and down.
    const float extents[3] = {maxDistance, maxDistance * 2, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can report success and leave ref at 0 when the box holds no polygon, so both are
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, extents, filter_.get(), &ref, nearest)) || !ref) return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}

bool NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const float extents[3] = {8, 16, 8};
    dtPolyRef start = 0, end = 0;
    float startPos[3], endPos[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, extents, filter_.get(), &start, startPos)) || !start) return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, extents, filter_.get(), &end, endPos)) || !end) return false;
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    // A target that is cut off or a full polygon buffer is no failure to Detour: it returns the
    // polygons found so far, which the step below handles.
    if (dtStatusFailed(query_->findPath(start, end, startPos, endPos, filter_.get(), polys, &polyCount, kMaxPathPolys)) ||
        polyCount == 0)
        return false;
    // A partial path ends in the last polygon reached: aim at its point nearest the target.
    if (polys[polyCount - 1] != end) query_->closestPointOnPoly(polys[polyCount - 1], endPos, endPos, nullptr);
    float straight[kMaxCorners * 3];
    int cornerCount = 0;
    // Pulls the route tight through the polygon chain, which leaves the start, the turning points
    // and the end.
    if (dtStatusFailed(query_->findStraightPath(startPos, endPos, polys, polyCount, straight, nullptr, nullptr, &cornerCount,
                                                kMaxCorners)))
        return false;
    corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return !corners.empty();
}

namespace {
// Detour's random callback takes no argument for a generator, so RandomPoint passes it through
// here; being thread-local, it does not mix up calls on different threads.
thread_local Random* randomSource = nullptr;
// Detour expects values below 1, and the factor brings a draw of exactly 1 down to 0.9999.
float DrawForDetour() { return randomSource ? randomSource->Value() * 0.9999f : 0.5f; }
}  // namespace

Vec3 NavMesh::RandomPoint(Random& random) const {
    randomSource = &random;
    dtPolyRef ref = 0;
    // Preset so that a search without a result returns the origin.
    float point[3] = {0, 0, 0};
    query_->findRandomPoint(filter_.get(), &DrawForDetour, &ref, point);
    // Cleared so that no pointer to the caller's generator outlives the call.
    randomSource = nullptr;
    return {point[0], point[1], point[2]};
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = mesh_;
    // Build makes a single tile at grid position 0, 0, layer 0, so its count is the whole mesh's.
    const dtMeshTile* tile = m->getTileAt(0, 0, 0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

}  // namespace tolvan
