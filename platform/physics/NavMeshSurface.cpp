/*
 * Builds one scene's navigation mesh and finds it again for callers by searching the world's
 * surfaces for a built one in that scene.
 */
#include "platform/physics/NavMeshSurface.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/engine/World.h"

namespace tolvan {

void NavMeshSurface::Build() {
    const auto begun = std::chrono::steady_clock::now();
    // Replacing the pointer drops this surface's share of the old mesh, so raw pointers from
    // ForScene must not be kept across a Build.
    navMesh = NavMesh::BuildFromScene(gameObject().scene(), area, settings);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    if (navMesh)
        Log::Infof("Navigation mesh of {}: {} polygons in {:.0f} ms", gameObject().scene().name(), navMesh->polygonCount(), ms);
    else
        Log::Warningf("Navigation mesh of {}: nothing walkable, agents stand still", gameObject().scene().name());
}

NavMesh* NavMeshSurface::ForScene(const Scene& scene) {
    for (NavMeshSurface* s : scene.world().FindObjectsOfType<NavMeshSurface>(true))
        if (&s->gameObject().scene() == &scene && s->navMesh) return s->navMesh.get();
    return nullptr;
}

}  // namespace tolvan
