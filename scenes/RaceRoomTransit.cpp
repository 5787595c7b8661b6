/*
 * Sets up the scene a player passes through on the way into an online race, and the quick join a
 * track scene can carry. Registration only checks that the JSON file exists; the builder reads it
 * when the scene is built and lays out light, floor, spawn point, camera, status text and input.
 * The JumpToRoom component comes last because it is handed the spawn point and status text made
 * before it.
 */
#include "scenes/RaceRoomTransit.h"

#include <memory>

#include "online/ConnectAndJoinRace.h"
#include "online/JumpToRoom.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "race/InputManager.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {

namespace {

using Json = nlohmann::json;

// Falls back when the key is absent or its value is not an array of exactly three. A three-element
// array holding text, such as [0, "a", 0], throws instead, and the scene builder's catch logs it.
Vec3 ReadVec3(const Json& j, const char* key, Vec3 otherwise) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != 3) return otherwise;
    return {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}

void BuildJumpToRoom(World& world, Scene& scene, const Json& data) {
    RenderSettings::ambientLight = Color{0.38f, 0.4f, 0.46f, 1};
    RenderSettings::fog = false;
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(50, 150, 0));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 1.1f;

    SceneObject& floor = world.CreateObject("Stage", scene);
    floor.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(60, 60);
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(Color{0.12f, 0.13f, 0.15f, 1});
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    auto& ground = floor.AddComponent<BoxCollider>();  // the car settles on its wheels
    // A box 1 m thick centred at -0.5 has its top at y = 0, level with the stage object, so the
    // default spawn height of 0.6 starts above it.
    ground.SetSize({60, 1, 60});
    ground.SetCenter({0, -0.5f, 0});

    const Json spawnData = data.value("carSpawnPoint", Json::object());
    SceneObject& spawn = world.CreateObject("Car Spawn Point", scene);
    spawn.transform().SetPosition(ReadVec3(spawnData, "position", {0, 0.6f, 0}));
    spawn.transform().SetRotation(Euler(0, spawnData.value("yaw", 210.0f), 0));

    const Json cameraData = data.value("camera", Json::object());
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color{0.04f, 0.05f, 0.07f, 1};
    camera.fieldOfView = 45;
    cameraObject.AddComponent<AudioListener>();
    cameraObject.transform().SetPosition(ReadVec3(cameraData, "position", {4.5f, 1.7f, -5.5f}));
    // The spawn point must already be placed, since its position is the default target, and the
    // camera must be moved before it is turned.
    cameraObject.transform().LookAt(ReadVec3(cameraData, "lookAt", spawn.transform().position()));

    SceneObject& ui = world.CreateObject("UI", scene);
    auto& canvas = ui.AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    Label(ui, "Title", {0.5f, 1}, {0, -60}, {900, 60}, 36, "RACE ROOM", kUiAccent);
    Text& status = Label(ui, "Status", {0.5f, 0}, {0, 70}, {1100, 44}, 24, "", kUiMuted);

    // The car's own input reads through it; the transit keeps the car from driving.
    world.CreateObject("Input", scene).AddComponent<Vrak::InputManager>();

    auto& transit = world.CreateObject("JumpToRoom", scene).AddComponent<JumpToRoom>();
    transit.Scene = data.value("scene", std::string());
    transit.CarSpawnPoint = spawn;
    transit.status = status;
    // An unknown scene name is only logged; the transit is still built with it.
    if (!World::HasScene(transit.Scene)) Log::Errorf("The transit's race \"{}\" is no scene of the game", transit.Scene);
}

}  // namespace

// True means the scene was registered, not that its data is usable: malformed JSON shows up only
// in the log when the scene is built.
bool RegisterJumpToRoomScene() {
    if (!Resources::Exists("Menu/JumpToRoom.json")) {
        Log::Error("No race-room transit: assets/Menu/JumpToRoom.json is missing");
        return false;
    }
    World::RegisterScene(kJumpToRoomScene, [](World& world, Scene& scene) {
        auto data = Resources::LoadJson("Menu/JumpToRoom.json");
        if (!data || !data->is_object()) {
            Log::Error("Menu/JumpToRoom.json is unreadable; the transit stays empty");
            return;
        }
        // Objects made before a bad field stay. A text "yaw", for example, leaves the light, floor
        // and spawn point but no camera, UI or JumpToRoom.
        try {
            BuildJumpToRoom(world, scene, *data);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("Menu/JumpToRoom.json has a field of the wrong type: {}", e.what());
        }
    });
    return true;
}

void AddQuickJoin(World& world, Scene& scene) {
    world.CreateObject("Quick Join", scene).AddComponent<ConnectAndJoinRace>().rule = ConnectAndJoinRace::Rule::Random;
}

}  // namespace tolvan::scenes
