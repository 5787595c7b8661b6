/*
 * Registers the developer's scenes by name, each with a builder that runs when the scene is
 * loaded. The lobby is put together from fixed UI calls. The test ground hands a JSON description
 * to the free-roam builder and then alters the result: it finds the FreeRoamManager made there,
 * takes the meets out, and adds a gather point, two markers and a quick join. The free-roam pass
 * has to come first, since the later steps work on the manager it leaves behind.
 */
#include "scenes/DevScenes.h"

#include "online/CarMeeting.h"
#include "online/ConnectAndJoinRace.h"
#include "online/FreeRoamManager.h"
#include "online/GetPlayersTransform.h"
#include "online/MultiplayerRaceOptimizer.h"
#include "online/MultiplyaerOptimizer.h"
#include "online/ShowRoomList.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scenes/CubeBattleScene.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

// Sets both the number of room rows and the height of their panel: 5 rows give 60 * 5 + 70 = 370.
constexpr int kLobbyRows = 5;

void BuildDevLobby(World& world, Scene& scene) {
    World::AwakeBatch batch(world);
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = Color{0.08f, 0.09f, 0.12f, 1};
    cameraObject.AddComponent<AudioListener>();

    SceneObject& canvas = world.CreateObject("Dev Lobby UI", scene);
    canvas.AddComponent<Canvas>();
    Label(canvas, "Title", {0.5f, 1}, {0, -30}, {1200, 60}, 40, "DEVELOPER LOBBY", kUiAccent);
    // The room rows down the left, clear of the lobby box in the middle.
    SceneObject& rows = Panel(canvas, "Room Rows", {0, 0.5f}, {30, 0}, {420, 60.0f * kLobbyRows + 70}, UiPanel(0.8f));
    Label(rows, "Caption", {0.5f, 1}, {0, -10}, {400, 40}, 26, "ROOMS", kUiMuted);
    SceneObject& lobby = world.CreateObject("Show Room List", scene);
    auto& list = lobby.AddComponent<ShowRoomList>();
    for (int k = 0; k < kLobbyRows; ++k) {
        // Row k hangs 60 + 60k below the panel's top, so the last one starts at 300 and ends at
        // 350, inside the 370 panel.
        Text& row = Label(rows, "Row " + std::to_string(k + 1), {0.5f, 1}, {0, -60 - 60.0f * static_cast<float>(k)}, {400, 50}, 24,
                          TextAnchor::MiddleLeft);
        row.gameObject().SetActive(false);
        // Text and object go into their lists in the same pass, so one index means the same row in
        // both.
        list.RoomName.emplace_back(&row);
        list.RoomObject.emplace_back(&row.gameObject());
    }
    Text& none = Label(rows, "No Room", kCentre, {0, -20}, {400, 60}, 24, "No room yet", kUiMuted);
    list.NoRoomtext = none.gameObject();
}

std::shared_ptr<Material> Glow(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
}

SceneObject& Marker(World& world, Scene& scene, const std::string& name, Vec3 at, Color color) {
    SceneObject& o = world.CreateObject(name, scene);
    o.transform().SetPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({2, 6, 2});
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Glow(color));
    return o;
}

void BuildTestGround(World& world, Scene& scene, const Json& j) {
    BuildFreeRoamScene(world, scene, j);
    World::AwakeBatch batch(world);
    FreeRoamManager* manager = nullptr;
    // The search covers the whole world, so the scene check keeps a manager of another loaded
    // scene from being altered.
    for (auto* m : world.FindObjectsOfType<FreeRoamManager>(true))
        if (&m->gameObject().scene() == &scene) manager = m;
    if (!manager) return;
    // No meets on the test ground.
    for (Ref<SceneObject>* marker : {&manager->CoverMeet, &manager->SpecialRaceMeet})
        if (*marker) world.Destroy(**marker);
    // Destroys the component alone; the session object has to stay, as it also carries the
    // manager. The manager's reference is cleared right after, so it no longer points at the meet.
    if (CarMeeting* meet = manager->meet.get()) world.Destroy(*meet);
    manager->meet = nullptr;

    const Json at = j.value("gatherPoint", Json::array({0, 0}));
    // A gather point [10, 25] becomes (10, 0.6, 25). A value that is not a pair falls back to the
    // origin, while a pair holding text throws and ends up in the handler in RegisterDevScenes.
    const Vec3 point = at.is_array() && at.size() == 2 ? Vec3(at[0].get<float>(), 0.6f, at[1].get<float>()) : Vec3(0, 0.6f, 0);
    SceneObject& gather = world.CreateObject("Gather Key", scene);
    gather.AddComponent<GetPlayersTransform>().Position1 = point;
    // The marker's 2 x 6 x 2 cube is flattened to 4 x 0.12 x 4; centred at 0.6 - 0.55 = 0.05, it
    // lies on the ground as a thin plate.
    Marker(world, scene, "Gather Point", point + Vec3(0, -0.55f, 0), Color{0.2f, 0.9f, 0.4f, 1})
        .transform().SetLocalScale({2, 0.02f, 2});

    // Seen only online (green) and only offline (red), beside the ramps.
    SceneObject& online = Marker(world, scene, "Online Only Marker", {-30, 3, 40}, Color{0.1f, 0.9f, 0.3f, 1});
    online.AddComponent<MultiplayerRaceOptimizer>();
    SceneObject& offline = Marker(world, scene, "Offline Only Marker", {30, 3, 40}, Color{0.95f, 0.2f, 0.15f, 1});
    offline.AddComponent<MultiplyaerOptimizer>().SinglePlayerScripts.emplace_back(offline.GetComponent<MeshRenderer>());

    // The quick join, online only: a client already in its room leaves it be.
    SceneObject& quick = world.CreateObject("Quick Join", scene);
    auto& join = quick.AddComponent<ConnectAndJoinRace>();
    quick.AddComponent<MultiplyaerOptimizer>().MultiplyaerScripts.emplace_back(&join);
}

}  // namespace

void RegisterDevScenes() {
    RegisterCubeBattleScene();
    World::RegisterScene(kDevLobbyScene, [](World& w, Scene& s) { BuildDevLobby(w, s); });
    auto json = Resources::LoadJson(std::string("FreeRoam/") + kTestGroundScene);
    // The lobby and the cube battle are registered by now, so a missing or malformed description
    // costs the test ground alone.
    if (!json || !json->is_object()) {
        Log::Errorf("No test ground description FreeRoam/{}.json: no test ground", kTestGroundScene);
        return;
    }
    // The lambda holds its own copy of the parsed description, so a load can build from it after
    // the local is gone, without reading the file again.
    World::RegisterScene(kTestGroundScene, [ground = *json](World& w, Scene& s) {
        try {
            // Wrong field types surface here, during building, since registration checks just that
            // the root is an object.
            BuildTestGround(w, s, ground);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("The test ground description has a field of the wrong type: {}", e.what());
        }
    });
}

}  // namespace tolvan::scenes
