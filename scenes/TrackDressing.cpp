/*
 * Puts arrow boards, a finish strip and two spark emitters under one root object, and returns the
 * TextureOffSet on that root, which holds the materials, pictures and particle systems they use.
 * Settings come from the "track" section of the looks assets, with a default for an absent key.
 * Pictures and colours are set before the geometry, because the boards, strip and sparks take
 * their materials from them. On an empty track the component comes back with those settings but
 * without boards, strip or sparks.
 */
#include "scenes/TrackDressing.h"

#include <fmt/format.h>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/LooksAssets.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

std::shared_ptr<Material> Tinted(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

}  // namespace

// Each face has its own four vertices, because a vertex holds only one normal. The corners and u
// are the same for both faces, so u grows along +x whichever face is seen.
std::shared_ptr<Mesh> DoubleSidedBoard(float length, float height, float repeats) {
    auto mesh = std::make_shared<Mesh>("Board");
    const float x = length * 0.5f, y = height * 0.5f;
    for (int side = 0; side < 2; ++side) {
        const int base = mesh->vertexCount();
        const float facing = side == 0 ? -1.0f : 1.0f;
        mesh->vertices.insert(mesh->vertices.end(), {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
        mesh->uv.insert(mesh->uv.end(), {{0, 0}, {0, 1}, {repeats, 1}, {repeats, 0}});
        for (int k = 0; k < 4; ++k) mesh->normals.push_back({0, 0, facing});
        // The winding has to agree with the normal: corners 0, 1, 2 have a cross product along -z,
        // so the second face swaps two corners to turn towards +z.
        if (side == 0) mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else mesh->triangles.insert(mesh->triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    for (size_t k = 0; k < mesh->vertices.size(); ++k) mesh->colors.push_back(Color::white());
    mesh->RecalculateBounds();
    return mesh;
}

::TextureOffSet& AddTrackArrows(World& world, Scene& scene, const TrackGeometry& track) {
    const Json& data = LooksAssets::Section("track");
    SceneObject& root = world.CreateObject("Direction Arrows", scene);
    auto& arrows = root.AddComponent<::TextureOffSet>();
    arrows.Xoffset = data.value("xOffset", 0.1f);
    arrows.Yoffset = data.value("yOffset", 0.0f);
    arrows.UpdateSpeed = data.value("updateSpeed", 0.05f);
    arrows.RaceTexture = LooksAssets::Picture(data.value("arrowRace", ""));
    arrows.SpecialEventTexture = LooksAssets::Picture(data.value("arrowEvent", ""));
    arrows.FinishRaceTexture = LooksAssets::Picture(data.value("finishRace", ""));
    arrows.FinishSpecialEventTexture = LooksAssets::Picture(data.value("finishEvent", ""));
    arrows.LineRacePartMat = Tinted(LooksAssets::ColorOf(data.value("lineRaceColor", Json()), Color::white()));
    arrows.LineSpecialPartMat = Tinted(LooksAssets::ColorOf(data.value("lineSpecialColor", Json()), Color::white()));

    // One shared arrow material: its own glow is the arrow picture, so the chevrons shine.
    arrows.SpriteMaterial = std::make_shared<Material>();
    arrows.SpriteMaterial->name = "Race Arrow";
    arrows.SpriteMaterial->SetColor(Color{0.8f, 0.8f, 0.8f, 1});
    arrows.SpriteMaterial->SetColor("_EmissionColor", Color{0.6f, 0.6f, 0.6f, 1});
    // The boards share this one material, so a change to its texture or offset shows on all of
    // them at once.
    arrows.SpriteMaterial->SetTexture("_EmissionMap", arrows.RaceTexture);
    arrows.SpriteMaterial->SetMainTexture(arrows.RaceTexture);

    if (track.empty()) return arrows;
    const TrackShape& shape = track.shape();
    // Boards stand 0.15 inside the wall so that it doesn't cover them. With the default shape that
    // is 6 + 1 + 2 - 0.15 = 8.85 from the centre line.
    const float wall = shape.width * 0.5f + shape.kerbWidth + shape.wallOffset - 0.15f;
    const float height = std::max(0.4f, shape.wallHeight * 0.7f);
    const float spacing = std::max(20.0f, data.value("arrowSpacing", 60.0f));
    // A 1000 m lap at spacing 60 gets 16 boards; a lap shorter than the spacing still gets one.
    const int count = std::max(1, static_cast<int>(track.length() / spacing));
    // Repeating 6 / height times keeps each picture square: a wall of 1.2 gives height 0.84 and
    // about 7.1 repeats.
    const auto board = DoubleSidedBoard(6, height, 6 / height);
    for (int i = 0; i < count; ++i) {
        const TrackFrame f = track.At(track.length() * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        SceneObject& b = root.CreateChild(fmt::format("Arrow Board {}", i + 1));
        b.transform().SetPosition(f.position + f.right * (side * wall) + Vec3(0, height * 0.5f + 0.1f, 0));
        // Local x runs with the driving direction on either wall.
        const Vec3 across = Normalized(Vec3(-f.right.x, 0, -f.right.z));
        // One rotation serves both walls. The road sees the -z face on the left wall and the +z
        // face on the right one, so the board needs both.
        b.transform().SetRotation(LookRotation(across));
        b.AddComponent<MeshFilter>().sharedMesh = board;
        b.AddComponent<MeshRenderer>().SetSharedMaterial(arrows.SpriteMaterial);
    }

    // The finish strip over the start line, with sparks at both ends.
    const TrackFrame start = track.At(0);
    const Vec3 along = Normalized(Vec3(start.forward.x, 0, start.forward.z));
    arrows.MiniMapLineMat = std::make_shared<Material>();
    arrows.MiniMapLineMat->name = "Finish Line";
    arrows.MiniMapLineMat->SetMainTexture(arrows.FinishRaceTexture);
    // Keeps the picture square on the strip: a 12 m road gives 5 repeats across, 2.4 m each, and
    // half a picture over the 1.2 m depth.
    arrows.MiniMapLineMat->SetMainTextureScale({shape.width / 1.2f / 2, 0.5f});
    SceneObject& line = root.CreateChild("Finish Line");
    line.transform().SetPositionAndRotation(start.position + Vec3(0, 0.07f, 0), LookRotation(along));
    line.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(shape.width, 1.2f);
    line.AddComponent<MeshRenderer>().SetSharedMaterial(arrows.MiniMapLineMat);
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& sparks = root.CreateChild(side < 0 ? "Finish Sparks Left" : "Finish Sparks Right");
        // Local z points straight up, and each emitter sits half a metre outside the road edge.
        sparks.transform().SetPositionAndRotation(start.position + start.right * (side * (shape.width * 0.5f + 0.5f)),
                                                  LookRotation(Vector3::up, along));
        auto& ps = sparks.AddComponent<ParticleSystem>();
        ps.startLifetime = 1.2f;
        ps.startSpeed = 4;
        ps.startSize = 0.25f;
        ps.emissionRate = 12;
        ps.maxParticles = 40;
        ps.shapeRadius = 0.2f;
        ps.shapeAngle = 12;
        ps.gravityModifier = 0.3f;
        ps.material = arrows.LineRacePartMat;
        arrows.Particles.emplace_back(&ps);
    }
    return arrows;
}

}  // namespace tolvan::scenes
