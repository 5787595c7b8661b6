/*
 * Builds the arena for a match between two cubes and registers it as a scene under the name
 * CubeController gives. Loading the scene runs BuildCubeBattle, which sets the lighting and
 * camera, lays out floor, walls and blocks, then adds the cubes and finally the score labels both
 * cubes point to. The play itself is left to CubeController; this code supplies its settings,
 * materials and particles, and marks objects with the tags Player, Respawn and Finish.
 */
#include "scenes/CubeBattleScene.h"

#include "online/CubeController.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

constexpr float kArena = 40;
constexpr float kWall = 1;

// The unlit shader shows the colour at full strength whatever the lights do. Every call makes a
// new material, so callers that want one shared by several blocks keep the pointer and pass it on.
std::shared_ptr<Material> Paint(Color c, bool glow = false) {
    auto m = std::make_shared<Material>(glow ? "Unlit/Color" : "Standard");
    m->SetColor(c);
    return m;
}

// Always adds an enabled collider of the drawn size; callers that want decoration only must switch
// it off.
SceneObject& Block(World& world, Scene& scene, const std::string& name, Vec3 at, Vec3 size, std::shared_ptr<Material> paint,
                   const char* tag) {
    SceneObject& o = world.CreateObject(name, scene);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube(size);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(paint));
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
}

CubeController& Cube(World& world, Scene& scene, const std::string& name, Vec3 at, bool g1, Color color, Color money) {
    SceneObject& o = world.CreateObject(name, scene);
    o.SetTag("Player");
    o.transform().SetPosition(at);
    auto& cube = o.AddComponent<CubeController>();
    cube.G1 = g1;
    cube.Speed = 1;
    cube.Time = 0.15f;
    cube.PLayerColor = color;
    cube.MoneyColor = money;
    // The body and the lit top are drawn with these same two material objects, so a colour the
    // controller changes on them shows at once. They must exist before the renderers below take
    // them.
    cube.PlayerMaterial = Paint(color);
    cube.PlayerMaterial->SetColor("_EmissionColor", color);
    cube.MoneyMaterial = Paint(money);
    cube.MoneyMaterial->SetColor("_EmissionColor", money);
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({0.9f, 0.9f, 0.9f});
    o.AddComponent<MeshRenderer>().SetSharedMaterial(cube.PlayerMaterial);
    // The cube's lit top, in its second colour.
    SceneObject& top = o.CreateChild("Top");
    // The plate spans 0.44 to 0.5 while the body ends at 0.45, so it sinks in slightly and stands
    // 0.05 above it.
    top.transform().SetLocalPosition({0, 0.47f, 0});
    top.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({0.6f, 0.06f, 0.6f});
    top.AddComponent<MeshRenderer>().SetSharedMaterial(cube.MoneyMaterial);
    // A trigger a little smaller than a step, so touching means moving into the other's cell.
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({0.8f, 0.8f, 0.8f});
    box.SetIsTrigger(true);
    // Walls and blocks have colliders but no body, and a trigger contact needs a body on at least
    // one side, so the cube carries it.
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    SceneObject& sparks = o.CreateChild("Particles");
    // Turns the emitter's forward axis upwards, so the sparks rise.
    sparks.transform().SetLocalRotation(Euler(-90, 0, 0));
    auto& particles = sparks.AddComponent<ParticleSystem>();
    particles.playOnAwake = false;
    particles.startColor = Color{1, 0.2f, 0.1f, 1};
    particles.startLifetime = 0.5f;
    particles.startSpeed = 3;
    particles.startSize = 0.2f;
    // 60 a second living half a second makes about 30 at once, well under the limit of 100.
    particles.emissionRate = 60;
    particles.maxParticles = 100;
    cube.Particles = particles;
    auto& glow = o.AddComponent<Light>();
    glow.type = LightType::Point;
    glow.range = 4;
    glow.color = color;
    return cube;
}

void BuildCubeBattle(World& world, Scene& scene) {
    // Declared first so that its scope covers everything made below, up to the score labels the
    // cubes receive last.
    World::AwakeBatch batch(world);
    RenderSettings::fog = false;
    RenderSettings::ambientLight = Color{0.35f, 0.35f, 0.42f, 1};
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = Color{0.04f, 0.04f, 0.07f, 1};
    // Nearly straight down. The 3 units back keep the view off the exact vertical, where LookAt
    // could not tell which way is up.
    cameraObject.transform().SetPosition({0, 40, -3});
    cameraObject.transform().LookAt({0, 0, 0});
    cameraObject.AddComponent<AudioListener>();
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(60, 20, 0));
    sun.AddComponent<Light>().type = LightType::Directional;

    // The arena: a dark floor with a grid of cells, its border walls out of bounds.
    Block(world, scene, "Floor", {0, -0.55f, 0}, {kArena, 0.1f, kArena}, Paint({0.12f, 0.12f, 0.16f, 1}), "Untagged");
    // 20 + 0.5 = 20.5 centres each wall half its thickness outside, so its inner face meets the
    // floor's edge. The north and south walls are 42 long to close the corners.
    const float edge = kArena * 0.5f + kWall * 0.5f;
    const auto wall = Paint({0.85f, 0.15f, 0.2f, 1}, true);
    Block(world, scene, "North Wall", {0, 0.5f, edge}, {kArena + 2 * kWall, 2, kWall}, wall, "Respawn");
    Block(world, scene, "South Wall", {0, 0.5f, -edge}, {kArena + 2 * kWall, 2, kWall}, wall, "Respawn");
    Block(world, scene, "East Wall", {edge, 0.5f, 0}, {kWall, 2, kArena}, wall, "Respawn");
    Block(world, scene, "West Wall", {-edge, 0.5f, 0}, {kWall, 2, kArena}, wall, "Respawn");
    const auto line = Paint({0.2f, 0.2f, 0.26f, 1});
    // Lines run from -16 to 16, nine each way, as the arena's edges at 20 have the walls. They
    // rise 0.02 above the floor to stay visible, and their colliders are off because they are only
    // marks.
    for (float d = -kArena * 0.5f + 4; d < kArena * 0.5f; d += 4) {
        Block(world, scene, "Grid Line", {d, -0.49f, 0}, {0.06f, 0.02f, kArena}, line, "Untagged").GetComponent<BoxCollider>()->SetEnabled(false);
        Block(world, scene, "Grid Line", {0, -0.49f, d}, {kArena, 0.02f, 0.06f}, line, "Untagged").GetComponent<BoxCollider>()->SetEnabled(false);
    }
    // Blocks that light a cube up when it runs into them.
    const auto gold = Paint({0.3f, 1, 0.55f, 1}, true);  // green: apart from both cubes
    // Each block has a twin straight across the centre, and the cubes start at -6 and 6, so
    // neither side has the better layout.
    const Vec3 blocks[] = {{0, 0, 8}, {0, 0, -8}, {-12, 0, 12}, {12, 0, -12}, {12, 0, 12}, {-12, 0, -12}};
    for (const Vec3& b : blocks) Block(world, scene, "Finish Block", b, {1, 1, 1}, gold, "Finish");

    CubeController& blue = Cube(world, scene, "Blue Cube", {-6, 0, 0}, true, Color{0.15f, 0.45f, 1, 1}, Color{0.5f, 0.9f, 1, 1});
    CubeController& orange = Cube(world, scene, "Orange Cube", {6, 0, 0}, false, Color{1, 0.5f, 0.08f, 1}, Color{1, 0.9f, 0.3f, 1});

    SceneObject& canvas = world.CreateObject("Cube Battle UI", scene);
    canvas.AddComponent<Canvas>();
    Label(canvas, "Blue Caption", {0, 1}, {40, -24}, {400, 40}, 26, TextAnchor::MiddleLeft, "BLUE  W A S D", Color{0.5f, 0.75f, 1, 1});
    Text& g1 = Label(canvas, "G1Points", {0, 1}, {40, -70}, {300, 80}, 64, TextAnchor::MiddleLeft, "0", Color{0.5f, 0.75f, 1, 1});
    Label(canvas, "Orange Caption", {1, 1}, {-40, -24}, {400, 40}, 26, TextAnchor::MiddleRight, "ORANGE  ARROWS",
          Color{1, 0.7f, 0.3f, 1});
    Text& g2 = Label(canvas, "G2Points", {1, 1}, {-40, -70}, {300, 80}, 64, TextAnchor::MiddleRight, "0", Color{1, 0.7f, 0.3f, 1});
    // Each cube gets both labels, not just its own, so either controller can write either score.
    for (CubeController* c : {&blue, &orange}) {
        c->G1Points = g1;
        c->G2Points = g2;
    }
}

}  // namespace

// Only stores the recipe; nothing is built until the scene is loaded by this name.
void RegisterCubeBattleScene() {
    World::RegisterScene(std::string(CubeController::kScene), [](World& w, Scene& s) { BuildCubeBattle(w, s); });
}

}  // namespace tolvan::scenes
