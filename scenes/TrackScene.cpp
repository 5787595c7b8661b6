/*
 * Registers a scene for each valid track file and, when one is loaded, builds the whole race scene
 * from its JSON. RegisterTrackScenes parses each file once to check it and learn the scene name;
 * BuildTrackScene parses it again and turns its shape into a TrackGeometry, from which the road,
 * scenery, paths, grids and gates are all placed. Order matters: the weather dressing looks up
 * road and buildings by name, and the RaceManager is wired last to containers made earlier. The
 * small helpers at the top create one object each and return it for further setup.
 */
#include "scenes/TrackScene.h"

#include "scenes/CameraEffects.h"
#include "scenes/MusicPlayer.h"
#include "scenes/RaceRoomTransit.h"

#include <filesystem>

#include "common/RaceEnums.h"
#include "garage/TextureOffSet.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"
#include "race/DataLoader.h"
#include "race/InputManager.h"
#include "race/Localization.h"
#include "race/RaceManager.h"
#include "race/Reflection.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceHud.h"
#include "scenes/PhotoModeKit.h"
#include "scenes/RaceServices.h"
#include "scenes/ScreenScripts.h"
#include "scenes/TrackDescription.h"
#include "scenes/ParticleDressing.h"
#include "scenes/TrackDressing.h"
#include "scenes/TrackGeometry.h"
#include "scenes/WeatherDressing.h"
#include "scenes/SkyAndReflections.h"
#include "world/RandomWeather.h"
#include "scenes/PoliceTraffic.h"
#include "world/MobileSetInputTypeVC.h"
#include "world/PropSounds.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;


// Makes a new material on each call, so changing one object's material, as the lake does, leaves
// the others alone.
SceneObject& Visual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = mesh;
    auto material = std::make_shared<Material>();
    material->SetColor(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    return o;
}

// The collider uses the very mesh that is drawn. The mesh is moved only in the last step, after
// Visual has taken its copy of the pointer.
SceneObject& Solid(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color) {
    SceneObject& o = Visual(world, scene, name, mesh, color);
    o.AddComponent<MeshCollider>().SetSharedMesh(std::move(mesh));
    return o;
}

// A trigger gate across the road at a distance along the line.
SceneObject& Gate(SceneObject& parent, const std::string& name, const TrackGeometry& track, float distance, float height = 5) {
    SceneObject& gate = parent.CreateChild(name);
    TrackFrame f = track.At(distance);
    // The box is centred on its object, so raising it by half its height puts its foot at road
    // level.
    gate.transform().SetPosition(f.position + Vec3(0, height * 0.5f, 0));
    gate.transform().SetRotation(LookRotation(Normalized(Vec3(f.forward.x, 0, f.forward.z))));
    auto& box = gate.AddComponent<BoxCollider>();
    // Spans road and kerbs with a metre to spare on either side: 12 + 2 * 1 + 2 = 16 by default. A
    // car on the kerb still goes through it.
    box.SetSize({track.shape().width + 2 * track.shape().kerbWidth + 2, height, 2});
    // A trigger reports cars without stopping them.
    box.SetIsTrigger(true);
    return gate;
}

// The racing line: nodes in driving order under a container with its curve.
SceneObject& Path(World& world, Scene& scene, const std::string& name, const TrackGeometry& track, float spacing,
                  bool reverse) {
    SceneObject& path = world.CreateObject(name, scene);
    auto& circuit = path.AddComponent<Vrak::WaypointCircuit>();
    // At least four nodes, however short the lap, and no closer than about 2 m on longer ones.
    int count = std::max(4, static_cast<int>(track.length() / std::max(2.0f, spacing)));
    for (int i = 0; i < count; ++i) {
        // Reversed, node 0 gets the full length, which At wraps to 0, so both paths begin at the
        // start line. With 50 nodes on 1000 m, node 1 is at 20 forwards and at 980 reversed.
        float d = track.length() * static_cast<float>(reverse ? count - i : i) / static_cast<float>(count);
        SceneObject& node = path.CreateChild(fmt::format("Node {:03}", i));
        node.transform().SetPosition(track.At(d).position + Vec3(0, 0.5f, 0));
        // The circuit gets its nodes here in driving order; the child objects alone don't fill its
        // list.
        circuit.waypointList.items.emplace_back(&node);
    }
    return path;
}

// Where the track's weather puts its lamps, signs, vents and covered stretch.
void DressTrackWeather(World& world, Scene& scene, const TrackGeometry& track, RandomWeather& weather, SceneObject& sun,
                       SceneObject& camera) {
    // Collects positions and objects into a WeatherSite and hands it to DressWeather at the end.
    // Road and buildings must exist by then, or their lists stay empty.
    const TrackShape& shape = track.shape();
    const float roadside = shape.width * 0.5f + shape.kerbWidth;
    WeatherSite site;
    site.weather = &weather;
    site.sun = &sun;
    site.sunLight = sun.GetComponent<Light>();
    site.camera = &camera;
    // About one lamp per 45 m and never fewer than four: a 1000 m lap gets 22.
    const int lamps = std::max(4, static_cast<int>(track.length() / 45));
    for (int i = 0; i < lamps; ++i) {
        TrackFrame f = track.At(track.length() * static_cast<float>(i) / static_cast<float>(lamps));
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // Points from the lamp back towards the road, flattened so that the lamp stands upright on
        // a slope.
        Vec3 facing = Normalized(Vec3(-f.right.x * side, 0, -f.right.z * side));
        site.lampPoints.push_back({f.position + f.right * (side * (roadside + 0.6f)), LookRotation(facing)});
    }
    for (float at : {0.15f, 0.65f}) {
        TrackFrame f = track.At(track.length() * at);
        Vec3 facing = Normalized(Vec3(-f.right.x, 0, -f.right.z));
        // Signs stand on the right, 4 m beyond the wall and 5 m up, turned to face the road.
        site.signPoints.push_back({f.position + f.right * (roadside + shape.wallOffset + 4) + Vec3(0, 5, 0), LookRotation(facing)});
    }
    TrackFrame cover = track.At(track.length() * 0.3f);
    site.roofed = {cover.position, LookRotation(Normalized(Vec3(cover.forward.x, 0, cover.forward.z)))};
    // Reaches a metre past each wall: 2 * (7 + 2) + 2 = 20 wide with the default shape.
    site.roofedSize = {2 * (roadside + shape.wallOffset) + 2, 7, 40};
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(true)) {
        SceneObject& o = r->gameObject();
        // The search covers the whole world, so objects of other loaded scenes are dropped here.
        if (&o.scene() != &scene) continue;
        // These names are the ones BuildTrackScene gives its objects; renaming them there would
        // empty these lists.
        if (o.name() == "Road") site.roads.push_back(&o);
        else if (o.name() == "Building") site.buildings.push_back(&o);
    }
    DressWeather(world, scene, site);
}

}  // namespace

// Both early returns come before anything is created, so a bad description leaves no half-built
// scene behind them.
void BuildTrackScene(World& world, Scene& scene, const Json& t) {
    std::string problem;
    const auto description = ParseTrackDescription(t, "of scene \"" + scene.name() + "\"", problem);
    if (!description) {
        Log::Errorf("{}; the scene stays empty", problem);
        return;
    }
    const TrackDescription& data = *description;
    const TrackShape& shape = data.shape;
    TrackGeometry track(shape);
    if (track.empty()) {
        Log::Errorf("Track \"{}\" has fewer than three points; the scene stays empty", scene.name());
        return;
    }
    AddMusic(world, scene, Vrak::Music::Place::Race);

    // Look and light.
    SceneObject& sun = AddSceneLight(world, scene,
                                     {.ambient = Color{0.42f, 0.45f, 0.52f, 1},
                                      .fog = Color{0.62f, 0.72f, 0.82f, 1},
                                      .fogStart = 150,
                                      .fogEnd = 900,
                                      .angles = {50, -30, 0},
                                      .color = Color{1, 0.96f, 0.88f, 1}}).gameObject();

    // It follows the player's car once that is spawned.
    SceneObject& cameraObject = AddChaseCamera(world, scene, 1300, kWorldViewMask, false).gameObject();
    TrackFrame start = track.At(0);
    // A starting view, 25 m behind the line and 10 m up, looking at it.
    cameraObject.transform().SetPosition(start.position - start.forward * 25.0f + Vec3(0, 10, 0));
    cameraObject.transform().LookAt(start.position);

    // Geometry.
    float lo = 1e9f;
    // The lowest point of the track sets the height of the ground, and with it that of trees and
    // buildings.
    for (const auto& f : track.frames()) lo = std::min(lo, f.position.y);
    auto ground = Mesh::Plane(4000, 4000, 8, 8);
    SceneObject& groundObject = Solid(world, scene, "Ground", ground, Color{0.32f, 0.5f, 0.28f, 1});
    // The ground lies 0.3 below the lowest road point and the walls reach down 0.5, so their feet
    // end 0.2 under it.
    groundObject.transform().SetPosition({0, lo - 0.3f, 0});
    Solid(world, scene, "Road", track.RoadMesh(), Color::white());
    // The kerbs have no collider. The solid shoulders start at the road edge and run beneath them,
    // so wheels on a kerb are carried by the shoulder 0.03 lower.
    Visual(world, scene, "Kerbs", track.KerbMesh(), Color::white());
    Solid(world, scene, "Shoulders", track.ShoulderMesh(), Color::white());
    for (bool left : {true, false}) {
        SceneObject& wall = Solid(world, scene, left ? "Wall Left" : "Wall Right", track.WallMesh(left), Color::white());
        wall.SetTag("Wall");
        Vrak::AddCrashSound(wall);
    }

    // Scenery beyond the walls, so the eye can tell one part of the track from another.
    {
        // The default shape gives 6 + 1 + 2 + 10 = 19 from the centre line, which leaves room for
        // a 12 m wide building behind the wall.
        const float beyond = shape.width * 0.5f + shape.kerbWidth + shape.wallOffset + 10;
        // A lap under 35 m gives zero, and the loop with its division by count is skipped.
        const int count = static_cast<int>(track.length() / 35);
        for (int i = 0; i < count; ++i) {
            TrackFrame f = track.At(track.length() * static_cast<float>(i) / static_cast<float>(count));
            // Every third block is a building, starting with the first. Kind, side, size and
            // colour come from the index alone, so a track looks the same on each load.
            const bool tree = i % 3 != 0;
            const float side = (i * 7) % 2 == 0 ? 1.0f : -1.0f;
            // Trees are 6 to 9 high and buildings 10 to 23. Block 3, for example, is a building of
            // 10 + 15 % 14 = 11.
            const float height = tree ? 6.0f + static_cast<float>(i % 4) : 10.0f + static_cast<float>((i * 5) % 14);
            Vec3 size = tree ? Vec3(3, height, 3) : Vec3(12, height, 10);
            Color c = tree ? Color{0.16f, 0.38f + 0.05f * static_cast<float>(i % 3), 0.18f, 1}
                           : Color{0.62f + 0.04f * static_cast<float>(i % 4), 0.6f, 0.56f, 1};
            SceneObject& block = Visual(world, scene, tree ? "Tree" : "Building", Mesh::Cube(size), c);
            Vec3 at = f.position + f.right * (side * (beyond + static_cast<float>((i * 13) % 12)));
            // Stands on the ground plane and not at road height: half the block's height above lo
            // - 0.3. On a climbing road the scenery therefore stays down on the ground.
            block.transform().SetPosition({at.x, lo - 0.3f + height * 0.5f, at.z});
        }
    }

    // A mirror-like lake, where the track has one.
    if (data.water) {
        // The lake's height is taken from the description as it stands and isn't tied to lo.
        Vec3 at = data.water->position;
        float size = data.water->size;
        SceneObject& water = Visual(world, scene, "Water", Mesh::Plane(size, size), Color{0.25f, 0.4f, 0.55f, 1});
        water.transform().SetPosition(at);
        water.SetLayer(4);
        water.GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_ReflectionTex", nullptr);
        water.AddComponent<Vrak::Reflection>().m_ReflectLayers = kWorldViewMask;
    }

    // Racing lines, grids, finish and gates.
    float spacing = data.nodeSpacing;
    // Both directions are always built, and the RaceManager receives both, so a race can be
    // reversed without rebuilding the scene.
    SceneObject& path = Path(world, scene, "Path", track, spacing, false);
    SceneObject& reversePath = Path(world, scene, "Path Reverse", track, spacing, true);
    int slots = data.gridSlots;
    SceneObject& grid = world.CreateObject("Spawnpoints", scene);
    SceneObject& reverseGrid = world.CreateObject("Spawnpoints Reverse", scene);
    // Each grid gets the same number of slots under the same names, so slot numbers mean the same
    // in either direction.
    for (int i = 0; i < slots; ++i) {
        Pose p = track.GridSlot(i, false);
        SceneObject& slot = grid.CreateChild(fmt::format("Slot {}", i + 1));
        slot.transform().SetPositionAndRotation(p.position, p.rotation);
        Pose r = track.GridSlot(i, true);
        SceneObject& rslot = reverseGrid.CreateChild(fmt::format("Slot {}", i + 1));
        rslot.transform().SetPositionAndRotation(r.position, r.rotation);
    }
    SceneObject& finishLine = world.CreateObject("Finish", scene);
    // Sits at distance 0, the same point the grid slots are measured from.
    SceneObject& finishGate = Gate(finishLine, "Finish Gate", track, 0);
    finishGate.SetTag("Finish");
    Vrak::AddCollisionSound(finishGate, "Checkpoint");
    world.CreateObject("Mobile Steering", scene).AddComponent<MobileSetInputTypeVC>();
    // The slab is 0.05 thick and centred 0.03 up, so its top is at 0.055, just below the checkered
    // strip that AddTrackArrows lays at 0.07.
    Visual(world, scene, "Start Line", Mesh::Cube({shape.width, 0.05f, 1.2f}), Color::white())
        .transform()
        .SetPositionAndRotation(start.position + Vec3(0, 0.03f, 0), LookRotation(Normalized(Vec3(start.forward.x, 0, start.forward.z))));

    SceneObject& checkpoints = world.CreateObject("Checkpoints", scene);
    checkpoints.AddComponent<Vrak::CheckpointContainer>();
    SceneObject& traps = checkpoints.CreateChild("Speed Traps");
    SceneObject& timed = checkpoints.CreateChild("Time Checkpoints");
    int trapCount = data.speedTraps;
    int checkpointCount = data.checkpoints;
    for (int i = 0; i < trapCount; ++i) {
        // The half step keeps gates away from the finish gate at 0: two traps on a 1000 m lap
        // stand at 250 and 750.
        float d = track.length() * (static_cast<float>(i) + 0.5f) / static_cast<float>(trapCount);
        Gate(traps, fmt::format("Speed Trap {}", i + 1), track, d).AddComponent<Vrak::Checkpoint>().checkpointType =
            Vrak::Checkpoint::CheckpointType::Speedtrap;
    }
    for (int i = 0; i < checkpointCount; ++i) {
        float d = track.length() * (static_cast<float>(i) + 0.5f) / static_cast<float>(checkpointCount);
        auto& cp = Gate(timed, fmt::format("Checkpoint {}", i + 1), track, d).AddComponent<Vrak::Checkpoint>();
        cp.checkpointType = Vrak::Checkpoint::CheckpointType::TimeCheckpoint;
        // Without a configured time, each gate grants its share of the lap divided by 25: 3000 m
        // with 4 checkpoints gives 750 / 25 = 30.
        cp.timeToAdd = data.checkpointTime > 0 ? data.checkpointTime : track.length() / static_cast<float>(checkpointCount) / 25.0f;
    }
    // Both groups start switched off; the RaceManager is given each one separately below, so they
    // can be turned on independently.
    traps.SetActive(false);
    timed.SetActive(false);

    // Night-only lamps along the track.
    std::vector<Ref<SceneObject>> nightObjects;
    int lamps = data.nightObjects;
    for (int i = 0; i < lamps; ++i) {
        TrackFrame f = track.At(track.length() * static_cast<float>(i) / static_cast<float>(std::max(1, lamps)));
        SceneObject& lamp = Visual(world, scene, fmt::format("Night Lamp {}", i + 1), Mesh::Cube({0.4f, 6, 0.4f}),
                                   Color{0.9f, 0.85f, 0.5f, 1});
        // The pole is 6 high and centred 3 above the road, so its foot is at road level, a metre
        // outside the right-hand kerb.
        lamp.transform().SetPosition(f.position + f.right * (shape.width * 0.5f + shape.kerbWidth + 1) + Vec3(0, 3, 0));
        auto& bulb = lamp.AddComponent<Light>();
        bulb.type = LightType::Point;
        bulb.range = 30;
        // Lamps start dark, and the list is passed on as the race's RandomElements.
        lamp.SetActive(false);
        nightObjects.emplace_back(&lamp);
    }

    // The session.
    SceneObject& services = world.CreateObject("Race Services", scene);
    auto& localization = services.AddComponent<Vrak::Localization>();
    services.AddComponent<Vrak::InputManager>();
    AddRaceSounds(services);
    AddScreenSettings(world, scene);
    SceneObject& weather = world.CreateObject("Weather", scene);
    auto& randomWeather = weather.AddComponent<::RandomWeather>();
    // Has to come after the road and the buildings, which it finds by name, and needs the sun and
    // camera made at the start.
    DressTrackWeather(world, scene, track, randomWeather, sun, cameraObject);
    AddCameraEffects(cameraObject, &randomWeather, &sun, false);
    PlaceTrackBillboards(world, scene, track);
    world.CreateObject("Standings", scene).AddComponent<Vrak::RankManager>();

    AddCameraRigs(world, scene, track, cameraObject);

    // The track's direction arrows, which the race settings turn for a reversed race.
    auto& arrows = AddTrackArrows(world, scene, track);

    SceneObject& session = world.CreateObject("RaceManager", scene);
    session.AddComponent<NetworkView>();  // the online race's messages go through it; gone offline
    auto& race = session.AddComponent<Vrak::RaceManager>();
    auto& loader = session.AddComponent<Vrak::DataLoader>();
    // Gives the loader the TextureOffSet that controls the arrow boards, so the arrows must be
    // built before the session.
    loader.ArrowAnimation = arrows;
    for (const auto& car : data.specialEventCars) {
        // The folder is added only for the lookup; the list keeps the bare name. A car without a
        // template is logged and left out, and the scene is still built.
        if (World::HasTemplate(loader.ResourceFolder + car)) loader.CarNames.push_back(car);
        else Log::Warningf("Track \"{}\": no car \"{}\" to lend in a special event", scene.name(), car);
    }
    // A name that doesn't parse leaves the RaceManager's own default in place, and the same goes
    // for the difficulty below.
    if (auto type = Vrak::ParseRaceType(data.race.raceType)) race._raceType = *type;
    if (auto level = Vrak::ParseAiDifficulty(data.race.difficulty)) race.aiDifficulty = *level;
    race.totalLaps = data.race.laps;
    // One more than the opponents, for the player, but no more than there are grid slots: 7
    // opponents with 6 slots make a race of 6. The clamp needs slots to be at least 1.
    race.totalRacers = std::clamp(data.race.opponents + 1, 1, slots);
    race.isReverse = data.race.reverse;
    race.loadRacePreferences = true;
    race.timeTrialAutoDrive = false;  // the player drives the timed lap
    race.showStartingGrid = data.race.showStartingGrid;
    // The normal and reversed containers are assigned side by side; swapping a pair would send
    // cars along a path that disagrees with their grid.
    race.pathContainer = path;
    race.pathContainerReverse = reversePath;
    race.spawnpointContainer = grid;
    race.spawnpointContainerReverse = reverseGrid;
    race.checkpointContainer = checkpoints;
    race.SpeedTrapContainer = traps;
    race.CheckPointsContainer = timed;
    race.RandomElements = nightObjects;
    race.Weather = randomWeather;
    race.LocalizationManager = localization;
    race.playerCar = "PlayerVehicles/DefaultCar";
    race.opponentCars = data.opponents;
    for (const auto& r : data.rewards) race.raceRewards.push_back({r.currency, r.vehicleUnlock, r.trackUnlock});

    BuildRaceHud(world, scene);
    AddReplay(session, scene);
    AddQuickJoin(world, scene);
    // Police come last because they are handed the configured race and the weather.
    if (data.police) PlaceTrackPolice(world, scene, track, race, randomWeather);
}

// Returns the names of the scenes it registered, in sorted file order; files that fail to parse
// are logged and don't appear.
std::vector<std::string> RegisterTrackScenes() {
    std::vector<std::string> names;
    namespace fs = std::filesystem;
    // With an error code, a missing folder yields an empty listing instead of an exception, and
    // the result is an empty list.
    std::error_code ec;
    fs::path folder = Resources::Root() / "Tracks";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // The order of a directory listing is unspecified, so sorting gives the same track order on
    // every machine.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto json = Resources::LoadJson("Tracks/" + file.stem().string());
        std::string problem;
        const auto description = json ? ParseTrackDescription(*json, file.string(), problem) : std::nullopt;
        if (!description) {
            // Tells two failures apart: no JSON at all, or JSON that the parser rejected with its
            // own message in problem.
            Log::Errorf("{}; the track is left out", json ? problem : "Track file " + file.string() + " is not valid JSON");
            continue;
        }
        // The scene is named by the description, not by the file, so renaming a file changes only
        // its place in the order.
        std::string name = description->scene;
        // The lambda keeps its own copies of the JSON and the path, because it runs on scene load,
        // after these locals are gone.
        World::RegisterScene(name, [track = *json, file](World& w, Scene& s) {
            try {
                // A JSON exception is logged with the file name instead of reaching the scene
                // loader; other exceptions still pass through.
                BuildTrackScene(w, s, track);
            } catch (const nlohmann::json::exception& e) {
                Log::Errorf("Track file {} has a field of the wrong type: {}", file.string(), e.what());
            }
        });
        names.push_back(name);
    }
    return names;
}

}  // namespace tolvan::scenes
