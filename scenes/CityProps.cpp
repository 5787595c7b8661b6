/*
 * Puts the city's props and trailer cameras into a scene from JSON settings. PlaceCityProps cuts
 * the settings into one object per prop and runs a builder for each; a builder makes its objects,
 * fills gaps with defaults and attaches the component that later drives the prop. The builders
 * share helpers but no state, so they don't depend on each other's order. Props that move are
 * kinematic bodies whose parts hang as children under one root. The garage and the trailer cameras
 * also need the HUD canvas or main camera from the site. AddOrbitDragArea stands apart and is
 * called on its own.
 */
#include "scenes/CityProps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleCamera.h"
#include "scenes/RaceHud.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "world/BridgeBehaviour.h"
#include "world/CameraController.h"
#include "world/CameraZoom.h"
#include "world/ColliderOptimization.h"
#include "world/DoorScript.h"
#include "world/PedaneBehaviour.h"
#include "world/TrailerCam.h"
#include "world/TrainBehaviour.h"
#include "world/VC_DragCam.h"
#include "world/randomSpawn.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr int kIgnoreRaycastLayer = 2;  // the door's volume must not catch the pointer meant for the door

// Reads a vector as an array of exactly three numbers. Anything else gives the whole fallback,
// never a mix: [5, 2] does not keep its 5. j itself must be a JSON object, because value() throws
// on other types.
Vec3 At(const Json& j, const char* key, Vec3 fallback) {
    const Json v = j.value(key, Json());
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// For props moved by their scripts: forces and gravity leave the body alone, while it can still
// push others.
Rigidbody& Kinematic(SceneObject& o) {
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    return body;
}

// The collider takes the same size as the drawn block, so what is seen is what is hit. Trim such
// as rails and windows uses plain Block instead.
SceneObject& SolidBlock(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, Color color) {
    SceneObject& o = Block(parent, name, position, size, color);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
}

// Stays silent until something plays it. A spatial blend of 1 makes it fully positional, and
// minDistance is the radius within which it keeps full volume: 40 for the horn, 12 for the door.
AudioSource& Sound(SceneObject& o, const char* clip, float minDistance) {
    auto& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 1;
    source.minDistance = minDistance;
    source.clip = AudioClip::Load(clip);
    return source;
}

void Train(World& world, Scene& scene, const Json& j) {
    const Vec3 line = At(j, "line", {0, 9, 242});
    // The lower bound also keeps at least two pillars under the beam: at 60 the loop below gives x
    // = -20 and 20.
    const float length = std::clamp(j.value("length", 320.0f), 60.0f, 600.0f);
    SceneObject& rail = world.CreateObject("Raised Railway", scene);
    rail.transform().SetPosition(line);
    Block(rail, "Beam", {0, 0, 0}, {length, 0.8f, 4}, Color{0.5f, 0.5f, 0.52f, 1});
    // Pillars stand every 40 units, starting 10 in from the end: a length of 320 gives eight, from
    // -150 to 130. Each reaches from world height 0 to the beam's underside. With line.y at 9 the
    // pillar is 8.6 tall and centred 4.7 below the line, so it spans -9 to -0.4, and the beam is
    // 0.8 thick about the line.
    for (float x = -length * 0.5f + 10; x <= length * 0.5f - 10; x += 40)
        SolidBlock(rail, "Pillar", {x, -line.y * 0.5f - 0.2f, 0}, {1.2f, line.y - 0.4f, 1.2f}, Color{0.42f, 0.42f, 0.44f, 1});
    SceneObject& train = world.CreateObject("Raised Train", scene);
    // 1.7 up puts the floor of the 2.6-tall carriages at 0.4, exactly on the beam's top.
    train.transform().SetPosition(line + Vec3(j.value("start", -60.0f), 1.7f, 0));
    Kinematic(train);
    const Color livery[] = {{0.8f, 0.15f, 0.12f, 1}, {0.92f, 0.92f, 0.9f, 1}, {0.8f, 0.15f, 0.12f, 1}};
    for (int k = 0; k < 3; ++k) {
        // Carriages sit at -12, 0 and 12 and are 11.4 long, leaving gaps of 0.6. The window band
        // is 3.05 deep against 3, so it stands just proud of both sides and does not flicker
        // against them.
        Block(train, "Carriage " + std::to_string(k + 1), {12.0f * static_cast<float>(k - 1), 0, 0}, {11.4f, 2.6f, 3}, livery[k]);
        Block(train, "Windows " + std::to_string(k + 1), {12.0f * static_cast<float>(k - 1), 0.5f, 0}, {10, 0.8f, 3.05f},
              Color{0.15f, 0.2f, 0.28f, 1});
    }
    auto& behaviour = train.AddComponent<TrainBehaviour>();
    behaviour.translation = {j.value("speed", 0.2f), 0, 0};
    behaviour.time = j.value("time", 12.0f);
    behaviour.source = Sound(train, "TrainHorn", 40);
}

void Bridge(World& world, Scene& scene, const Json& j) {
    // The object's origin is the hinge line: the deck is centred 8 ahead and is 16 long, so it
    // runs from 0 to 16 and turns about its near end. Moving the deck's centre would move the
    // pivot.
    SceneObject& hinge = world.CreateObject("Lifting Bridge", scene);
    hinge.transform().SetPositionAndRotation(At(j, "at", {62, 0.15f, 84}), Euler(0, j.value("yaw", 90.0f), 0));
    Kinematic(hinge);
    SolidBlock(hinge, "Deck", {0, 0.25f, 8}, {6, 0.5f, 16}, Color{0.35f, 0.3f, 0.25f, 1});
    Block(hinge, "Left Rail", {-2.9f, 0.8f, 8}, {0.2f, 0.6f, 16}, Color{0.9f, 0.75f, 0.1f, 1});
    Block(hinge, "Right Rail", {2.9f, 0.8f, 8}, {0.2f, 0.6f, 16}, Color{0.9f, 0.75f, 0.1f, 1});
    auto& behaviour = hinge.AddComponent<BridgeBehaviour>();
    behaviour.Rotation = {-j.value("lift", 0.08f), 0, 0};  // the far end rises first
    behaviour.time = j.value("time", 5.0f);
}

void Platform(World& world, Scene& scene, const Json& j) {
    SceneObject& platform = world.CreateObject("Moving Platform", scene);
    platform.transform().SetPosition(At(j, "at", {-88, 0.1f, -88}));
    Kinematic(platform);
    // 0.6 thick and centred at 0.3, so the floor's underside is at the object's origin and "at"
    // gives the height of its base.
    SolidBlock(platform, "Floor", {0, 0.3f, 0}, {10, 0.6f, 10}, Color{0.2f, 0.55f, 0.85f, 1});
    platform.AddComponent<PedaneBehaviour>();
}

void Garage(World& world, Scene& scene, const Json& j, SceneObject& canvas) {
    // Everything below is placed from this point, with the building running back along negative z.
    // The side walls' inner faces are 9.6 apart and the lintel starts at 3.5, which fits the 9.2
    // by 3.5 leaf.
    const Vec3 front = At(j, "at", {-18, 0.15f, 127});  // the middle of the door's foot
    SceneObject& garage = world.CreateObject("Garage", scene);
    garage.transform().SetPosition(front);
    const Color wall{0.72f, 0.68f, 0.6f, 1};
    SolidBlock(garage, "Back Wall", {0, 2.25f, -8}, {10.4f, 4.5f, 0.4f}, wall);
    SolidBlock(garage, "Left Wall", {-5, 2.25f, -4}, {0.4f, 4.5f, 8}, wall);
    SolidBlock(garage, "Right Wall", {5, 2.25f, -4}, {0.4f, 4.5f, 8}, wall);
    SolidBlock(garage, "Roof", {0, 4.6f, -4}, {10.8f, 0.3f, 8.6f}, Color{0.3f, 0.3f, 0.33f, 1});
    SolidBlock(garage, "Lintel", {0, 4.0f, 0}, {10.4f, 1, 0.4f}, wall);

    // The leaf hangs from a hinge at its left edge; shut it faces the square.
    SceneObject& door = garage.CreateChild("Garage Door");
    door.transform().SetLocalPosition({-4.6f, 0, 0.1f});
    // This turn points the hinge's own z axis down, so negative z in its axes is up. The leaf,
    // centred at -1.75 and 3.5 long, therefore reaches from the ground to the lintel.
    door.transform().SetLocalRotation(Euler(90, 0, 0));
    Kinematic(door);
    const Vec3 leafCentre{4.6f, 0, -1.75f}, leafSize{9.2f, 0.2f, 3.5f};  // across, through, down in the hinge's axes
    Block(door, "Leaf", leafCentre, leafSize, Color{0.75f, 0.2f, 0.15f, 1});
    // The collider is on the door itself, beside the script and the body, not on the drawn leaf.
    // It therefore needs the leaf's centre as an offset.
    auto& leaf = door.AddComponent<BoxCollider>();
    leaf.SetCenter(leafCentre);
    leaf.SetSize(leafSize);
    SceneObject& zone = door.CreateChild("Door Zone");
    zone.SetLayer(kIgnoreRaycastLayer);
    auto& volume = zone.AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    // Up is negative z here as well, so the zone covers heights 0 to 3. It reaches 11 units from
    // the hinge on each side.
    volume.SetCenter({0, 0, -1.5f});
    volume.SetSize({22, 22, 3});  // square about the hinge, so the swing leaves it where it was
    Sound(door, "DoorOpen", 12);
    auto& script = door.AddComponent<DoorScript>();
    script.OpenSound = AudioClip::Load("DoorOpen");
    script.CloseSound = AudioClip::Load("DoorClose");
    script.To = -90;  // swings out towards the square

    SceneObject& cursor = Panel(canvas, "Door Cursor", kCentre, {0, -140}, {300, 64}, UiPanel(0.75f));
    Label(cursor, "Caption", kCentre, {0, 0}, {300, 64}, 30, "E  DOOR", kUiAccent);
    cursor.SetActive(false);
    script.UIcursor = cursor;
}

void FoodTruck(World& world, Scene& scene, const Json& j) {
    SceneObject& truck = world.CreateObject("Food Truck", scene);
    Kinematic(truck);
    SolidBlock(truck, "Body", {0, 1.5f, -0.6f}, {2.4f, 2.6f, 4.2f}, Color{0.95f, 0.85f, 0.3f, 1});
    SolidBlock(truck, "Cab", {0, 1.1f, 2.3f}, {2.3f, 1.8f, 1.6f}, Color{0.9f, 0.9f, 0.88f, 1});
    Block(truck, "Awning", {1.35f, 2.3f, -0.6f}, {0.3f, 0.1f, 3.6f}, Color{0.85f, 0.2f, 0.2f, 1});
    // The spawn points hang under a separate spawner, not under the truck, so moving the truck
    // does not carry them along.
    SceneObject& spawner = world.CreateObject("Food Truck Spawner", scene);
    auto& spawn = spawner.AddComponent<randomSpawn>();
    spawn.SPAWN = truck;
    const Json points = j.value("spawnPoints", Json::array({Json::array({-92, 0, -52}), Json::array({92, 0, 52}),
                                                           Json::array({20, 0, 124}), Json::array({-204, 0, 170})}));
    Ref<SceneObject>* slots[] = {&spawn.SpawnPOS1, &spawn.SpawnPOS2, &spawn.SpawnPOS3, &spawn.SpawnPOS4};
    for (size_t i = 0; i < 4; ++i) {
        SceneObject& point = spawner.CreateChild("Spawn Point " + std::to_string(i + 1));
        // At reads by key, so the entry is wrapped in a small object. A list that is too short
        // gives null and so the origin: with two points, the third and fourth both land on 0, 0,
        // 0.
        Json holder{{"p", i < points.size() ? points[i] : Json()}};
        point.transform().SetPositionAndRotation(At(holder, "p", {0, 0, 0}), Euler(0, 37.0f * static_cast<float>(i), 0));
        *slots[i] = point;
    }
    // Gives the truck a proper place from the start. The first point's yaw is 0, so copying the
    // position alone is enough.
    truck.transform().SetPosition(spawn.SpawnPOS1->transform().position());
}

// A fountain bowl of a few thousand triangles: too fine a collider to keep in the physics
// from across the city.
void Fountain(World& world, Scene& scene, const Json& j) {
    SceneObject& fountain = world.CreateObject("Fountain", scene);
    fountain.transform().SetPosition(At(j, "at", {14, 0.1f, 158}));
    auto mesh = Mesh::Plane(9, 9, 40, 40);
    mesh->name = "Fountain Bowl";
    for (Vec3& v : mesh->vertices) {
        const float r = std::sqrt(v.x * v.x + v.z * v.z);
        // The height depends only on the distance from the centre: 0.4 in the middle, a ring of
        // 1.4 at about 1.75, a trough of 0.4 near 3.5, then a rim of 0.9 at 3.6 that slopes to 0
        // by 4.05. The max keeps the plane's corners flat on the ground.
        v.y = r < 3.6f ? 0.9f - 0.5f * std::cos(r * 1.8f) : std::max(0.0f, 0.9f - (r - 3.6f) * 2);
    }
    // The plane's normals and bounds describe a flat sheet, so both are worked out again once the
    // vertices have moved, before the renderer and the collider share the mesh.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    fountain.AddComponent<MeshFilter>().sharedMesh = mesh;
    auto material = std::make_shared<Material>();
    material->SetColor(Color{0.78f, 0.78f, 0.8f, 1});
    fountain.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    fountain.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    fountain.AddComponent<ColliderOptimization>().EnableDistance = j.value("enableDistance", 30.0f);
    Block(fountain, "Water", {0, 0.75f, 0}, {5.2f, 0.1f, 5.2f}, Color{0.3f, 0.55f, 0.8f, 1});
}

Camera& TrailerCamera(SceneObject& o) {
    auto& camera = o.AddComponent<Camera>();
    camera.farClipPlane = 1300;
    // The fog colour is read once, here. Set the scene's fog before placing the props, or the
    // background will not match it.
    camera.backgroundColor = RenderSettings::fogColor;
    camera.fieldOfView = 45;
    camera.cullingMask = kWorldViewMask;  // the minimap's markers are for the minimap alone
    o.AddComponent<AudioListener>();
    o.AddComponent<CameraZoom>();
    // Left inactive, so this camera and its listener do not compete with the main camera's.
    o.SetActive(false);
    return camera;
}

void TrailerCameras(World& world, Scene& scene, const Json& j, const CityPropsSite& site) {
    SceneObject& rig = world.CreateObject("Trailer Cameras", scene);
    auto& cams = rig.AddComponent<TrailerCam>();
    cams.Pivot = true;  // the rig rides with the car, carrying the side and low cameras
    cams.standard = {Ref<SceneObject>(&site.mainCamera), Ref<SceneObject>(&site.canvas)};
    SceneObject& tower = world.CreateObject("Trailer Camera Tower", scene);
    tower.transform().SetPosition(At(j, "tower", {-150, 45, -150}));
    tower.transform().LookAt({0, 0, 0});
    TrailerCamera(tower);
    // The side and low cameras are children of the rig, so these offsets are in its axes: one is 6
    // to the right looking back across, the other 8 ahead and turned round to face it.
    SceneObject& side = rig.CreateChild("Trailer Camera Side");
    side.transform().SetLocalPosition({6, 1.4f, 1});
    side.transform().SetLocalRotation(Euler(5, -100, 0));
    TrailerCamera(side);
    SceneObject& low = rig.CreateChild("Trailer Camera Low");
    low.transform().SetLocalPosition({0, 0.6f, 8});
    low.transform().SetLocalRotation(Euler(2, 180, 0));
    TrailerCamera(low);
    // A loose chase that trails the car and always faces north, for sweeping shots.
    SceneObject& follow = world.CreateObject("Trailer Follow Rig", scene);
    follow.AddComponent<CameraController>().FollowIntensity = j.value("followIntensity", 1.5f);
    SceneObject& chase = follow.CreateChild("Trailer Camera Chase");
    // From 4 up and 11 back, a pitch of 14 meets the ground about 16 ahead, some 5 units beyond
    // the rig.
    chase.transform().SetLocalPosition({0, 4, -11});
    chase.transform().SetLocalRotation(Euler(14, 0, 0));
    TrailerCamera(chase);
    cams.trailer = {Ref<SceneObject>(&tower), Ref<SceneObject>(&side), Ref<SceneObject>(&low), Ref<SceneObject>(&chase)};
}

}  // namespace

void PlaceCityProps(World& world, Scene& scene, const Json& props, const CityPropsSite& site) {
    // Settings that are not an object count as empty, so every prop is still built, from its
    // defaults.
    const Json p = props.is_object() ? props : Json::object();
    // Gives each builder an object whatever the settings hold: a missing section or one like
    // "train": 5 becomes {}. The builders rely on this, since they call value() on it without
    // checking.
    auto part = [&p](const char* key) {
        const Json v = p.value(key, Json::object());
        return v.is_object() ? v : Json::object();
    };
    Train(world, scene, part("train"));
    Bridge(world, scene, part("bridge"));
    Platform(world, scene, part("platform"));
    Garage(world, scene, part("garage"), site.canvas);
    FoodTruck(world, scene, part("foodTruck"));
    Fountain(world, scene, part("fountain"));
    TrailerCameras(world, scene, part("trailerCameras"), site);
}

void AddOrbitDragArea(SceneObject& canvas, VehicleCamera& camera) {
    RectTransform& area = Place(canvas, "Orbit Drag Area", kCentre, {0, 0}, {0, 0});
    area.Stretch();
    Image& hit = area.gameObject().AddComponent<Image>();
    // Fully transparent but still a raycast target, so the area is unseen and yet receives the
    // drags.
    hit.color = Color{0, 0, 0, 0};
    hit.raycastTarget = true;
    area.gameObject().AddComponent<VC_DragCam>().cam = camera;
}

}  // namespace tolvan::scenes
