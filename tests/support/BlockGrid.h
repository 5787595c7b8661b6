#pragma once
// A small town for navigation tests: a ground plane and a 3 x 3 grid of solid blocks
// with streets between them, and its navigation mesh.
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace tolvan::testing {

struct BlockGrid {
    static constexpr float kBlock = 24, kStreet = 14;
    std::vector<Bounds> buildings;
    NavMeshSurface* surface = nullptr;

    // Centre of street line i (0..3) across either axis.
    static float Street(int i) { return (static_cast<float>(i) - 1.5f) * (kBlock + kStreet); }
    static float BlockCentre(int i) { return static_cast<float>(i - 1) * (kBlock + kStreet); }

    explicit BlockGrid(World& world, float agentRadius = 1.5f) {
        auto& ground = world.CreateObject("Ground");
        ground.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(400, 400, 4, 4));
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                const Vec3 size{kBlock, 12, kBlock};
                auto& b = world.CreateObject("Building");
                b.transform().SetPosition({BlockCentre(i), 6, BlockCentre(k)});
                b.AddComponent<BoxCollider>().SetSize(size);
                buildings.emplace_back(b.transform().position(), size);
            }
        World::AwakeBatch batch(world);
        surface = &world.CreateObject("Navigation").AddComponent<NavMeshSurface>();
        surface->area = Bounds({0, 0, 0}, {160, 40, 160});
        surface->settings.agentRadius = agentRadius;
    }

    // Whether the flat segment a-b passes through a building's footprint grown by `margin`.
    bool Crosses(Vec3 a, Vec3 b, float margin) const {
        for (const Bounds& box : buildings) {
            const Vec3 lo = box.min() - Vec3(margin), hi = box.max() + Vec3(margin);
            for (int s = 0; s <= 40; ++s) {
                const Vec3 p = a + (b - a) * (static_cast<float>(s) / 40.0f);
                if (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z) return true;
            }
        }
        return false;
    }
};

}  // namespace tolvan::testing
