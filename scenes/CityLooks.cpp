#include "scenes/CityLooks.h"

#include <algorithm>

#include <fmt/format.h>

#include "garage/MaterialChangeColorRandom.h"
#include "garage/RandomLightColor.h"
#include "platform/engine/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/EnebleAtNight.h"

namespace tolvan::scenes {
namespace {

SceneObject& Piece(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, Color color, Vec3 at) {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    auto m = std::make_shared<Material>();
    m->SetColor(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(m));
    return o;
}

}  // namespace

void PlaceCityLooks(World& world, Scene& scene, const CityLayout& city) {
    // The night signs share their material, so one drift changes them all alike. A change
    // every tenth of a second moves the glow a few per cent towards its next colour: the
    // signs brighten from dark within seconds of nightfall and keep drifting.
    std::vector<std::shared_ptr<Material>> signFaces;
    for (auto* sign : world.FindObjectsOfType<EnebleAtNight>(true)) {
        auto* renderer = sign->GetComponent<MeshRenderer>();
        if (!renderer || !renderer->sharedMaterial()) continue;
        if (std::find(signFaces.begin(), signFaces.end(), renderer->sharedMaterial()) == signFaces.end())
            signFaces.push_back(renderer->sharedMaterial());
    }
    if (!signFaces.empty()) {
        auto& drift = world.CreateObject("Sign Colours", scene).AddComponent<MaterialChangeColorRandom>();
        drift.materials = signFaces;
        drift.ChangeTime = 0.1f;
    }

    // Four lamps round each square's centre, each its own random colour, shade and light alike.
    SceneObject& lamps = world.CreateObject("Square Lamps", scene);
    int number = 0;
    for (const Vec3& centre : city.squares)
        for (const Vec3 corner : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)}) {
            SceneObject& lamp = lamps.CreateChild(fmt::format("Square Lamp {}", ++number));
            lamp.transform().SetPosition(centre + corner * (city.block * 0.38f));
            Piece(lamp, "Post", Mesh::Cube({0.18f, 3.2f, 0.18f}), Color{0.18f, 0.18f, 0.2f, 1}, {0, 1.6f, 0});
            SceneObject& shade = Piece(lamp, "Shade", Mesh::Cube({0.6f, 0.6f, 0.6f}), Color{0.9f, 0.9f, 0.9f, 1}, {0, 3.5f, 0});
            auto& light = shade.AddComponent<Light>();
            light.type = LightType::Point;
            light.range = 12;
            light.intensity = 1.5f;
            auto& colour = shade.AddComponent<RandomLightColor>();
            colour.Render = shade.GetComponent<MeshRenderer>();
        }
}

}  // namespace tolvan::scenes
