#pragma once
// The navigation mesh of the scene it stands in, built from that scene's static colliders
// inside `area` as the scene wakes.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/physics/NavMesh.h"

namespace tolvan {

class Scene;

class NavMeshSurface : public Component {
public:
    Bounds area{{0, 0, 0}, {200, 40, 200}};
    NavMeshBuildSettings settings;
    std::shared_ptr<NavMesh> navMesh;  // null until built, or when nothing was walkable

    void Awake() override { Build(); }
    void Build();

    // The built mesh of a scene's first surface; null when it has none.
    static NavMesh* ForScene(const Scene& scene);
};

}  // namespace tolvan
