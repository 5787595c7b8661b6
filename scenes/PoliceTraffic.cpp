/*
 * Fills scenes with police, traffic and the objects they need. Cars, the helicopter and map
 * pointers are kept as template recipes that run at each spawn; the police manager and the traffic
 * spawners hold just the template names, so registration comes first in every public placing
 * function. The city gets navigation, speed cameras, drift gates, lane traffic, spawn points and a
 * police manager; a race track gets navigation and the manager alone. A third entry registers a
 * small yard scene for driving one smart car. Two rig builders supply the cars: one for lane and
 * police cars, one for smart cars, and the caller adds whatever drives or decorates them.
 */
#include "scenes/PoliceTraffic.h"

#include <algorithm>
#include <cmath>

#include "menus/ReputationManager.h"
#include "online/FreeRoamManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/random.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/traffic/TrafficDrive.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/CarShapes.h"
#include "race/RaceManager.h"
#include "race/RacerPointer.h"
#include "scenes/TrackGeometry.h"
#include "world/AutoveloxBehaviour.h"
#include "world/CarPolice.h"
#include "world/HelicopterBehaviour.h"
#include "world/PoliceManager.h"
#include "world/RandomWeather.h"
#include "world/SmartCarController.h"
#include "world/SpawnTrafficCar.h"
#include "world/CarController.h"
#include "world/SmartCameraController.h"
#include "world/UIdashboard.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "garage/AiCarMaterial.h"
#include "garage/NetCarMaterial.h"
#include "garage/NetRandomTuning.h"
#include "garage/RandomCarTexture.h"
#include "platform/render/RenderSettings.h"
#include "scenes/LooksAssets.h"
#include "scenes/OpponentLooks.h"

namespace tolvan::scenes {
namespace {

constexpr uint64_t kLooksStream = 0x7A11;  // the traffic's paint, apart from the city's main stream

// The helicopter's rotor turns; nothing else reads it.
class RotorSpin : public Component {
public:
    // 900 degrees a second is two and a half turns; the step is scaled by the frame time, so the
    // speed does not depend on the frame rate.
    float degreesPerSecond = 900;
    void Update() override { transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

constexpr const char* kGlow = "Glow";  // a lamp: its colour shines at night, whatever lights it

// "Glow" is not a shader the material is made with: it selects "Standard" and also writes the
// colour as emission. Each call makes a new material, so recolouring one part leaves the others
// alone unless the caller shares the pointer, as the traffic's trim does.
std::shared_ptr<Material> Paint(Color c, const char* shader = "Standard") {
    const bool glow = std::string_view(shader) == kGlow;
    auto m = std::make_shared<Material>(glow ? "Standard" : shader);
    m->SetColor(c);
    if (glow) m->SetColor("_EmissionColor", c);
    return m;
}

// An open cone from its tip at the origin down to a ring of `radius` at -`length`, both sides
// drawn: the searchlight's visible beam.
std::shared_ptr<Mesh> Cone(float radius, float length, int sides = 20) {
    auto mesh = std::make_shared<Mesh>();
    // The second pass repeats the triangles with the opposite winding, so the beam shows from
    // inside too. It has vertices of its own: with shared ones the normals of the two sides would
    // cancel out. 20 sides give 2 * 20 * 3 = 120 vertices.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < sides; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
            const int base = mesh->vertexCount();
            mesh->vertices.push_back({0, 0, 0});
            mesh->vertices.push_back({std::cos(a0) * radius, -length, std::sin(a0) * radius});
            mesh->vertices.push_back({std::cos(a1) * radius, -length, std::sin(a1) * radius});
            // One uv for each of the three vertices just added, to keep both arrays the same
            // length.
            for (int k = 0; k < 3; ++k) mesh->uv.push_back({0, 0});
            if (side == 0) mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2});
            else mesh->triangles.insert(mesh->triangles.end(), {base, base + 2, base + 1});
        }
    mesh->RecalculateNormals();
    return mesh;
}

// Makes a purely visual child: mesh and paint, no collider, so nothing bumps into it. The position
// is local to the parent, and the returned object can be the parent of further parts, as the
// police car's light bar is for its lamps.
SceneObject& Part(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, Color color, Vec3 at,
                  const char* shader = "Standard") {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(color, shader));
    return o;
}

// A loop round a square of half-width `half`, corners rounded, in driving order.
std::vector<Vec3> SquareLoop(float half, float corner, float spacing, bool clockwise, float y) {
    // A corner takes at most half of the half-width, so a straight at least as long as `half` is
    // left on each side.
    corner = std::min(corner, half * 0.5f);
    std::vector<Vec3> points;
    const float straight = half - corner;
    // Corner centres in the order north-west, north-east, south-east, south-west, with z to the
    // north. The start angles belong to them by index: at 180 degrees the first arc begins on the
    // west side, and each arc turns 90 degrees down to the next straight.
    const Vec3 centres[] = {{-straight, 0, straight}, {straight, 0, straight}, {straight, 0, -straight}, {-straight, 0, -straight}};
    const float startAngle[] = {180, 90, 0, -90};
    for (int k = 0; k < 4; ++k) {
        const Vec3 from = k == 0 ? Vec3(-half, 0, -straight) : points.back();
        const Vec3 to = centres[k] + Vec3(std::cos(glm::radians(startAngle[k])), 0, std::sin(glm::radians(startAngle[k]))) * corner;
        // Rounding down makes the real gaps equal to or a little wider than `spacing`: 100 m at 8
        // m gives 12 steps of 8.33 m. At least one step is kept, so a short straight never divides
        // by zero.
        const int steps = std::max(1, static_cast<int>(Distance(from, to) / spacing));
        // The later sides start at the last arc's end, which is already in the list, so they skip
        // step 0; a repeated point would give a zero direction between neighbours.
        for (int s = k == 0 ? 0 : 1; s <= steps; ++s) points.push_back(from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
        // Four chords of 22.5 degrees to a corner. With the lanes' radius of 24 m each is about
        // 9.4 m long, close to their spacing on the straights.
        for (int a = 1; a <= 4; ++a) {
            const float angle = glm::radians(startAngle[k] - 90.0f * static_cast<float>(a) / 4.0f);
            points.push_back(centres[k] + Vec3(std::cos(angle), 0, std::sin(angle)) * corner);
        }
    }
    // The last arc ends where the first straight began. The loop is closed by wrapping the index,
    // so the duplicate has to go.
    points.pop_back();
    for (Vec3& p : points) p.y = y;
    // The points were laid clockwise as seen from above, so the other direction is the same list
    // read backwards.
    if (!clockwise) std::reverse(points.begin(), points.end());
    return points;
}

void PointerTemplate(const char* path, Color color) {
    // Registration runs again for each scene that needs police; a path already known keeps its
    // recipe.
    if (World::HasTemplate(path)) return;
    World::RegisterTemplate(path, [color](SceneObject& root) {
        root.AddComponent<Vrak::RacerPointer>();
        root.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({6, 0.5f, 9});
        root.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(color, kGlow));
    });
}

// A lane car's random looks, drawn on its first frame from the world's generator: a body
// kit of records in the traffic's shared trim, and by turns a random paint with a glow map
// or a random livery over its paint, with the scene's reflection.
void DressTrafficCar(SceneObject& car, SceneObject& body, const std::shared_ptr<Material>& trim, bool livery) {
    const auto& looks = LooksAssets::Section("opponents");
    SceneObject& parts = body.CreateChild("Body Kit");
    // Makes one choice of the kit under "Body Kit" and returns a reference to it. Only the x size
    // decides whether it gets a mesh, so the stock choice is an empty object that still fills its
    // place in the list.
    auto piece = [&](const std::string& name, Vec3 at, Vec3 size) {
        SceneObject& p = parts.CreateChild(name);
        if (size.x > 0) {  // a zero size stands for the stock car: nothing added
            p.transform().SetLocalPosition(at);
            p.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube(size);
            p.AddComponent<MeshRenderer>().SetSharedMaterial(trim);
        }
        return Ref<SceneObject>(&p);
    };
    // The reference matters: the lists are filled in the component itself, and a copy would leave
    // its kit empty.
    auto& kit = car.AddComponent<NetRandomTuning>().TuningCar;
    // Positions are relative to the body, whose shell is 4.3 long and so ends at 2.15. The bumper,
    // 0.2 deep and centred at 2.2, spans 2.1 to 2.3: it overlaps the shell a little and stands out
    // in front. The rear one mirrors it.
    kit.FrontBumpers = {{piece("FrontBumper_0", {}, {})}, {piece("FrontBumper_1", {0, -0.26f, 2.2f}, {1.8f, 0.22f, 0.2f})}};
    kit.RearBumpers = {{piece("RearBumper_0", {}, {})}, {piece("RearBumper_1", {0, -0.26f, -2.2f}, {1.8f, 0.22f, 0.2f})}};
    kit.Roofs = {{piece("Roof_0", {}, {})}, {piece("Roof_1", {0, 0.95f, -0.25f}, {1.2f, 0.08f, 1.4f})}};
    kit.spoilers = {{piece("Spoiler_0", {}, {})}, {piece("Spoiler_1", {0, 0.43f, -2.0f}, {1.6f, 0.06f, 0.32f})}};
    if (livery) {
        // Either component goes on the body itself, the object that carries the painted renderer,
        // and not on the car's root.
        auto& paint = body.AddComponent<RandomCarTexture>();
        paint.CarTexture = LooksAssets::Pictures(looks, "liveries");
    } else {
        body.AddComponent<NetCarMaterial>().EmitTexture = LooksAssets::Pictures(looks, "glows");
    }
}

}  // namespace

// Builds the physics, the shape and the four wheels on the given root, but no driver: lane cars
// add a TrafficCar afterwards, the police recipe a CarPolice. The shell is returned so that
// callers can fix parts to the bodywork; the drive is found on the root.
SceneObject& BuildTrafficCarRig(SceneObject& root, Color paint, Color cabin) {
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(1200);
    body.SetCenterOfMass({0, 0.3f, 0});  // low, so a sharp turn slides rather than rolls
    auto& box = root.AddComponent<BoxCollider>();
    // Centred at 0.85 and 0.8 high, the box starts 0.45 above the root's origin, level with the
    // wheel mounts, which leaves the space below to the wheels.
    box.SetSize({1.8f, 0.8f, 4.2f});
    box.SetCenter({0, 0.85f, 0});
    SceneObject& shell = Part(root, "Body", CarShapes::Shell({1.85f, 0.75f, 4.3f}), paint, {0, 0.8f, 0});
    Part(shell, "Cabin", CarShapes::Cabin({1.55f, 0.55f, 2.1f}), cabin, {0, 0.62f, -0.25f});
    auto& drive = root.AddComponent<TrafficDrive>();
    drive.body = body;
    // Front pair first, then the rear pair. The loop tells them apart by index alone, for the
    // names as well as for steering and drive, so the order must stay.
    const Vec3 mounts[4] = {{-0.82f, 0.45f, 1.35f}, {0.82f, 0.45f, 1.35f}, {-0.82f, 0.45f, -1.35f}, {0.82f, 0.45f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& w = root.CreateChild(i < 2 ? "Front Wheel" : "Rear Wheel");
        w.transform().SetLocalPosition(mounts[i]);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        wheel.suspensionDistance = 0.2f;
        wheel.sidewaysFriction.stiffness = 1.2f;
        // The visual wheel is the collider's first child: the drive puts it where the wheel is.
        Part(w, "Tyre", CarShapes::Cylinder({0.28f, 0.7f, 0.7f}, true), Color{0.08f, 0.08f, 0.08f, 1}, {0, 0, 0});
        // Every wheel goes into this list, and then into one of two more: the front wheels steer
        // and the rear wheels drive.
        drive.allWheels.emplace_back(&wheel);
        (i < 2 ? drive.steeredWheels : drive.drivenWheels).emplace_back(&wheel);
    }
    return shell;
}

// Builds a complete smart car with its controller, used by the traffic templates and the yard.
// Collider, shell, cabin and axles all follow `length`. Unlike the lane car's rig it returns the
// root, and the controller's Target is left for the caller to set.
SceneObject& BuildSmartCar(SceneObject& root, float length, float topSpeed) {
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(1100);
    body.SetCenterOfMass({0, 0.3f, 0});
    auto& box = root.AddComponent<BoxCollider>();
    box.SetSize({1.8f, 0.8f, length});
    box.SetCenter({0, 0.75f, 0});
    // The looks find "Body" and "Cabin" under the root and share the body's paint.
    Part(root, "Body", CarShapes::Shell({1.8f, 0.55f, length}), Color{0.8f, 0.8f, 0.8f, 1}, {0, 0.6f, 0});
    Part(root, "Cabin", CarShapes::Cabin({1.5f, 0.5f, length * 0.45f}), Color{0.08f, 0.1f, 0.14f, 1}, {0, 1.1f, -0.2f});
    auto& source = root.AddComponent<AudioSource>();
    source.spatialBlend = 1;
    auto& car = root.AddComponent<SmartCarController>();
    car.EngineSound = AudioClip::Load("Engine");
    car.maxMotorTorque = 450;
    car.TorqueIA = 1;
    car.SteerSpeed = 1.2f;
    car.topSpeed = topSpeed;
    // The axles sit 0.75 in from the ends: a car 4.3 long has them at 1.4 and -1.4, one 3.9 long
    // at 1.2 and -1.2.
    const float axle = length * 0.5f - 0.75f;
    for (int a = 0; a < 2; ++a) {
        AxleInfo info;
        info.motor = a == 1;
        for (int side = 0; side < 2; ++side) {
            SceneObject& w = root.CreateChild(a == 0 ? "Front Wheel" : "Rear Wheel");
            w.transform().SetLocalPosition({side == 0 ? -0.8f : 0.8f, 0.45f, a == 0 ? axle : -axle});
            auto& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = 0.34f;
            wheel.suspensionDistance = 0.2f;
            Part(w, "Tyre", CarShapes::Cylinder({0.26f, 0.68f, 0.68f}, true), Color{0.08f, 0.08f, 0.08f, 1}, {0, 0, 0});
            (side == 0 ? info.leftWheel : info.rightWheel) = wheel;
        }
        // The list takes a copy, so the axle is added only after both its wheels are filled in.
        // The first is the front axle, the second the driven rear one.
        car.axleInfos.push_back(info);
    }
    // Comes after the body and cabin exist, since the looks search for them. The size repeats the
    // shell's, and the clearance is its underside: 0.6 - 0.55 / 2 = 0.325, rounded to 0.33. Change
    // these together with the shell.
    AddOpponentLooks(root, nlohmann::json{{"body", {{"size", {1.8f, 0.55f, length}}, {"clearance", 0.33f}}}});
    return root;
}

// May be called any number of times, since each name is registered only if it is not yet known.
// Nothing is built here: a recipe runs when its template is spawned, so it captures what it needs
// by value.
void RegisterPoliceTemplates() {
    if (!World::HasTemplate(kPoliceCarTemplate))
        World::RegisterTemplate(kPoliceCarTemplate, [](SceneObject& root) {
            SceneObject& shell = BuildTrafficCarRig(root, Color{0.95f, 0.95f, 0.97f, 1}, Color{0.05f, 0.06f, 0.1f, 1});
            // The rig has just added the drive to this root, so the pointer is valid; the call has
            // to stay below the rig's.
            TrafficDrive* drive = root.GetComponent<TrafficDrive>();
            drive->maxMotorTorque = 1400;
            // The light bar on the roof, red and blue, each lamp lighting the street round it.
            SceneObject& bar = Part(shell, "Light Bar", Mesh::Cube({1.2f, 0.14f, 0.3f}), Color{0.1f, 0.1f, 0.1f, 1}, {0, 0.98f, -0.2f});
            for (int side = 0; side < 2; ++side) {
                // One colour serves both the lamp's glowing mesh and its point light, so the two
                // cannot drift apart.
                const Color c = side == 0 ? Color{1, 0.1f, 0.1f, 1} : Color{0.05f, 0.12f, 1, 1};
                SceneObject& lamp = Part(bar, side == 0 ? "Red Lamp" : "Blue Lamp", Mesh::Cube({0.5f, 0.16f, 0.28f}), c,
                                         {side == 0 ? -0.32f : 0.32f, 0.08f, 0}, kGlow);
                auto& light = lamp.AddComponent<Light>();
                light.type = LightType::Point;
                light.color = c;
                light.range = 10;
                light.intensity = 2;
            }
            auto& police = root.AddComponent<CarPolice>();
            police.maxTopSpeed = 85;
        });
    if (!World::HasTemplate(kPoliceHelicopterTemplate))
        World::RegisterTemplate(kPoliceHelicopterTemplate, [](SceneObject& root) {
            auto& heli = root.AddComponent<HelicopterBehaviour>();
            // The manager turns the root -90 degrees about x: the body stands 35 m "along z" and is turned back upright.
            SceneObject& body = root.CreateChild("Body");
            body.transform().SetLocalPosition({0, 0, 35});
            body.transform().SetLocalRotation(Euler(90, 0, 0));
            const Color navy{0.1f, 0.14f, 0.32f, 1};
            Part(body, "Fuselage", CarShapes::Shell({2.4f, 2.2f, 5.5f}), navy, {0, 0, 0});
            Part(body, "Canopy", CarShapes::Cabin({2.0f, 1.0f, 2.4f}), Color{0.12f, 0.2f, 0.3f, 1}, {0, 1.3f, 0.9f});
            Part(body, "Tail Boom", Mesh::Cube({0.5f, 0.5f, 6}), navy, {0, 0.6f, -5.5f});
            Part(body, "Tail Fin", Mesh::Cube({0.15f, 1.6f, 1.0f}), Color{0.9f, 0.9f, 0.9f, 1}, {0, 1.3f, -8.2f});
            Part(body, "Skids", Mesh::Cube({2.2f, 0.15f, 4.0f}), Color{0.2f, 0.2f, 0.2f, 1}, {0, -1.3f, 0});
            // One bar makes two blades, and the crossing "Blade" is its child, so the single spin
            // component on the rotor turns all four.
            SceneObject& rotor = Part(body, "Rotor", Mesh::Cube({12, 0.08f, 0.45f}), Color{0.15f, 0.15f, 0.15f, 1}, {0, 1.95f, 0});
            Part(rotor, "Blade", Mesh::Cube({0.45f, 0.08f, 12}), Color{0.15f, 0.15f, 0.15f, 1}, {0, 0, 0});
            rotor.AddComponent<RotorSpin>();
            SceneObject& spot = body.CreateChild("Spot");
            spot.transform().SetLocalPosition({0, -1.4f, 1.8f});
            auto& light = spot.AddComponent<Light>();
            light.type = LightType::Spot;
            light.range = 90;
            light.spotAngle = 24;
            light.intensity = 3;
            light.color = Color{1, 0.97f, 0.86f, 1};
            // The light and the beam both start switched off and are handed to the helicopter's
            // behaviour below.
            spot.SetActive(false);
            // The visible cone under the helicopter, drawn only where bloom makes it glow.
            SceneObject& beam = Part(body, "LightBeam", Cone(6, 34), Color{1, 0.95f, 0.75f, 0.12f}, {0, -1.4f, 1.8f},
                                     "Tolvan/LightBeam");
            // With the body 35 m up, the tip is at 35 - 1.4 = 33.6 m; the cone is 34 m long, so
            // its ring ends 0.4 m below the root's level. It opens about 20 degrees, a little less
            // than the spotlight's 24.
            beam.SetActive(false);
            heli.Body = body;
            heli.Spot = spot;
            heli.LightBeam = beam;
        });
    // Paired by index with the smart car names, so a further name needs a length here too. The
    // recipe captures its length by value, because this array is gone when a car is spawned.
    const float lengths[] = {4.3f, 3.9f};
    for (size_t i = 0; i < std::size(kSmartTrafficCars); ++i)
        if (!World::HasTemplate(kSmartTrafficCars[i]))
            World::RegisterTemplate(kSmartTrafficCars[i], [length = lengths[i]](SceneObject& root) { BuildSmartCar(root, length, 60); });
    PointerTemplate(kPoliceCarPointer, Color{0.15f, 0.35f, 1, 1});
    PointerTemplate(kPoliceHelicopterPointer, Color{1, 0.85f, 0.1f, 1});
}

// Dresses a free-roam city whose scene already holds its managers: they are looked up in the world
// here and passed on, so this call comes after they are created.
void PlacePoliceAndTraffic(World& world, Scene& scene, const CityLayout& city) {
    RegisterPoliceTemplates();
    auto* manager = world.FindObjectOfType<FreeRoamManager>(true);
    auto* awards = world.FindObjectOfType<Vrak::ReputationManager>(true);
    auto* weather = world.FindObjectOfType<RandomWeather>(true);
    const float outer = city.ring + city.ringWidth * 0.5f;

    // The map the police find their way on: the city's ground, pavements and buildings.
    auto& navigation = world.CreateObject("Navigation", scene).AddComponent<NavMeshSurface>();
    // A box by centre and size: 10 m beyond the ring road's outer edge on every side, and from -10
    // to 14 in height.
    navigation.area = Bounds({0, 2, 0}, {2 * outer + 20, 24, 2 * outer + 20});
    navigation.settings.agentRadius = 1.6f;

    // Speed cameras on the ring road, one on each side, clear of the tunnel in the north and
    // of the spawn points on the west side.
    const auto clip = AudioClip::Load("SpeedTrap");
    SceneObject& cameras = world.CreateObject("Speed Cameras", scene);
    // The yaw keeps the gate's wide side across the road: 0 on the west and east sides, where the
    // road runs along z, and 90 on the south and north, where it runs along x.
    const struct { Vec3 at; float yaw; } cameraPoints[] = {
        {{-city.ring, 0, -175}, 0}, {{city.ring, 0, 60}, 0}, {{60, 0, -city.ring}, 90}, {{-110, 0, city.ring}, 90}};
    // Common to speed cameras and drift gates; `camera` tells the behaviour which of the two it
    // is. `size` is in the gate's own axes: across the road, height, depth.
    auto gate = [&](SceneObject& parent, const std::string& name, Vec3 at, float yaw, Vec3 size, bool camera) -> SceneObject& {
        SceneObject& g = parent.CreateChild(name);
        g.transform().SetPositionAndRotation(at, Euler(0, yaw, 0));
        auto& trigger = g.AddComponent<BoxCollider>();
        trigger.SetSize(size);
        // Raised by half its height, the box stands on the gate's position instead of being half
        // buried.
        trigger.SetCenter({0, size.y * 0.5f, 0});
        trigger.SetIsTrigger(true);
        auto& source = g.AddComponent<AudioSource>();
        source.playOnAwake = false;
        auto& velox = g.AddComponent<AutoveloxBehaviour>();
        velox.IsAutovelox = camera;
        velox.clip = clip;
        velox.source = source;
        velox.repManager = awards;
        return g;
    };
    for (const auto& p : cameraPoints) {
        SceneObject& g = gate(cameras, "Speed Camera", p.at, p.yaw, {city.ringWidth, 4, 3}, true);
        // 1.2 m beyond the trigger's edge, which is half the road's width. The offset is local, so
        // the pole turns with the gate.
        const float side = city.ringWidth * 0.5f + 1.2f;
        Part(g, "Pole", Mesh::Cube({0.25f, 5, 0.25f}), Color{0.3f, 0.3f, 0.32f, 1}, {side, 2.5f, 0});
        Part(g, "Camera Box", Mesh::Cube({0.6f, 0.5f, 0.9f}), Color{0.95f, 0.75f, 0.1f, 1}, {side - 0.3f, 5.1f, 0});
        // The box is 0.9 deep and ends at 0.45; the lens spans 0.43 to 0.53, so it shows in front
        // of that face instead of flickering within it.
        Part(g, "Lens", Mesh::Cube({0.3f, 0.3f, 0.1f}), Color{0.05f, 0.05f, 0.05f, 1}, {side - 0.3f, 5.1f, 0.48f});
    }
    // Drift gates in the squares: two posts and a banner.
    SceneObject& gates = world.CreateObject("Drift Gates", scene);
    for (const Vec3& centre : city.squares) {
        SceneObject& g = gate(gates, "Drift Gate", centre + Vec3(0, 0.1f, -city.block * 0.3f), 0, {12, 4, 2}, false);
        // The trigger reaches 6 m to each side and the posts begin at 6.1, just outside it. The
        // banner, 13 wide, ends flush with their outer faces at 6.5, and its lower edge at 4.1
        // clears the 4 m trigger.
        for (float x : {-6.3f, 6.3f}) Part(g, "Post", Mesh::Cube({0.4f, 4.5f, 0.4f}), Color{0.9f, 0.2f, 0.6f, 1}, {x, 2.25f, 0});
        Part(g, "Banner", Mesh::Cube({13, 0.8f, 0.2f}), Color{0.1f, 0.1f, 0.12f, 1}, {0, 4.5f, 0});
    }

    // Traffic: lanes round the ring road and the inner streets, both ways, and cars on them.
    SceneObject& traffic = world.CreateObject("Traffic", scene);
    traffic.AddComponent<TrafficSystem>();
    // One trim for every lane car's kit: its random colour changes them all alike.
    const auto trim = Paint(Color{0.12f, 0.12f, 0.13f, 1});
    // Holds the same material pointer that every lane car's kit is given below, which is what lets
    // one change reach them all.
    traffic.AddComponent<AiCarMaterial>().materials = {trim};
    // A generator of its own, seeded from the world: the same seed repeats the same paints, and
    // drawing them does not shift the numbers other code takes from the world's generator.
    Random looks(world.seed() * 0x9E3779B97F4A7C15ull + kLooksStream);
    const Color paints[] = {{0.75f, 0.1f, 0.1f, 1}, {0.1f, 0.25f, 0.6f, 1}, {0.85f, 0.85f, 0.82f, 1}, {0.15f, 0.15f, 0.16f, 1},
                            {0.2f, 0.45f, 0.25f, 1}, {0.85f, 0.6f, 0.15f, 1}, {0.5f, 0.5f, 0.55f, 1}};
    struct LaneSpec { float half; bool clockwise; int cars; };
    const float inner = city.streetLine(city.blocks - 1);  // the second street from the edge
    // Two pairs of lanes, each pair on either side of a street's centre line: the outer lane runs
    // clockwise, the inner one against it. Together they carry 22 cars.
    const LaneSpec lanes[] = {{city.ring + 4.5f, true, 7}, {city.ring - 4.5f, false, 7},
                              {inner + 3.5f, true, 4}, {inner - 3.5f, false, 4}};
    int carNumber = 0;
    for (const LaneSpec& laneDef : lanes) {
        SceneObject& laneObject = traffic.CreateChild("Lane");
        auto& lane = laneObject.AddComponent<TrafficLane>();
        lane.points = SquareLoop(laneDef.half, 24, 8, laneDef.clockwise, 0.1f);
        const int n = static_cast<int>(lane.points.size());
        for (int k = 0; k < laneDef.cars; ++k) {
            // Spreads the cars evenly over the loop's points. Multiplying before dividing keeps
            // the rounding from piling up: 7 cars on 100 points start at 0, 14, 28, 42, 57, 71 and
            // 85.
            const int at = (k * n) / laneDef.cars;
            // The car faces the following point; the remainder takes the last point back to the
            // first.
            const Vec3 p = lane.points[static_cast<size_t>(at)], next = lane.points[static_cast<size_t>((at + 1) % n)];
            SceneObject& car = traffic.CreateChild(fmt::format("Traffic Car {}", ++carNumber));
            car.transform().SetPositionAndRotation(p + Vec3(0, 0.25f, 0), LookRotation(next - p));
            // The upper bound is the array's size, so this index relies on Range leaving its upper
            // end out for whole numbers.
            const Color paint = paints[looks.Range(0, static_cast<int>(std::size(paints)))];
            SceneObject& body = BuildTrafficCarRig(car, paint, Color{0.08f, 0.1f, 0.14f, 1});
            // The number runs on through all lanes, so even cars get a livery and odd ones a paint
            // with a glow map, half of each.
            DressTrafficCar(car, body, trim, carNumber % 2 == 0);
            auto& driver = car.AddComponent<TrafficCar>();
            driver.lane = lane;
            // Both ring lanes lie 4.5 m from the ring's centre line and pass this test; a lane 10
            // m or more further in gets the slower speed.
            driver.cruiseSpeed = laneDef.half > city.ring - 10 ? 55.0f : 35.0f;
            // The drive's limit stays 10 above the cruising speed, 65 for 55 and 45 for 35, so the
            // cap does not hold a car below its cruise.
            car.GetComponent<TrafficDrive>()->topSpeed = driver.cruiseSpeed + 10;
        }
    }

    // Spawn points on the ring road: a car drives the straight, over the corner onto the
    // grass, where a "DestroyTraffic" post takes it. Their road signs go online and at low quality.
    SceneObject& spawns = world.CreateObject("Traffic Spawns", scene);
    const struct { Vec3 from, to; } runs[] = {{{-city.ring - 4.5f, 0.5f, -90}, {-city.ring - 4.5f, 0, outer + 40}},
                                              {{city.ring + 4.5f, 0.5f, 90}, {city.ring + 4.5f, 0, -outer - 40}}};
    for (const auto& run : runs) {
        SceneObject& point = spawns.CreateChild("Spawn Traffic Car");
        point.transform().SetPositionAndRotation(run.from, LookRotation(run.to - run.from));
        SceneObject& direction = spawns.CreateChild("Direction");
        direction.transform().SetPosition(run.to);
        SceneObject& end = spawns.CreateChild("Destroy Traffic");
        end.SetTag("DestroyTraffic");
        // The post stands 12 m before the point the cars head for, so they meet it on the way.
        // Turned like the spawn point, its 10 m side lies across their path, and 1.5 m up is the
        // middle of its 3 m height.
        end.transform().SetPositionAndRotation(run.to - Normalized(run.to - run.from) * 12.0f + Vec3(0, 1.5f, 0),
                                               point.transform().rotation());
        end.AddComponent<BoxCollider>().SetSize({10, 3, 1});
        // One parent for both sign parts, so the spawner can be given them as a single object.
        SceneObject& signs = point.CreateChild("Signs");
        Part(signs, "Sign Post", Mesh::Cube({0.15f, 2.4f, 0.15f}), Color{0.3f, 0.3f, 0.32f, 1}, {-7.5f, 1.2f, 2});
        Part(signs, "Sign", Mesh::Cube({0.9f, 0.9f, 0.08f}), Color{0.1f, 0.35f, 0.8f, 1}, {-7.5f, 2.6f, 2});
        auto& spawner = point.AddComponent<SpawnTrafficCar>();
        for (const char* car : kSmartTrafficCars) spawner.Cars.emplace_back(car);
        spawner.Direction = direction;
        spawner.Manager = manager;
        spawner.Parent = signs;
        spawner.MinQuality = 1;  // at quality 0 the city keeps only its lane traffic
    }

    // The police: offline, at night or in rain, one chase in two.
    SceneObject& policeObject = world.CreateObject("PoliceManager", scene);
    auto& police = policeObject.AddComponent<PoliceManager>();
    police._FreeRoamManager = manager;
    police._Weather = weather;
    // The city's manager also gets the lane traffic's root; on a race track this field is left
    // alone.
    police.Traffic = traffic;
    police.PoliceCar = kPoliceCarTemplate;
    police.PoliceHelicopter = kPoliceHelicopterTemplate;
    police.PoliceCarPointer = kPoliceCarPointer;
    police.PoliceHelicopterPointer = kPoliceHelicopterPointer;
    // Crossings of the two westmost streets, round the middle rows: a car starting on the west
    // ring meets the chase within a block, and the helicopter comes from the nearest.
    const int mid = city.blocks / 2, last = city.blocks;
    // Pairs of street indices, first along x, then along z. The limits keep rows within 0 to
    // `blocks`: with 6 blocks the first street uses rows 3, 4, 2 and 5. In a very small city the
    // limits can make two pairs equal, which just repeats a spawn.
    const int crossings[6][2] = {{0, mid}, {0, mid + 1}, {0, std::max(0, mid - 1)}, {0, std::min(last, mid + 2)},
                                 {1, mid}, {1, mid + 1}};
    for (const auto& x : crossings)
        police.Spawns.push_back({city.streetLine(x[0]), 0.4f, city.streetLine(x[1])});
}

// The race track's counterpart: the managers are passed in, and there is no traffic. The track
// must have frames, because the navigation area is measured from them.
void PlaceTrackPolice(World& world, Scene& scene, const TrackGeometry& track, Vrak::RaceManager& race,
                      RandomWeather& weather) {
    RegisterPoliceTemplates();
    // Starting from reversed extremes lets the first frame replace both corners, wherever the
    // track lies.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const TrackFrame& f : track.frames()) {
        lo = glm::min(lo, f.position);
        hi = glm::max(hi, f.position);
    }
    // The road, its shoulders and a margin of ground: the walls keep the chase on the track.
    const Vec3 margin{40, 0, 40};
    auto& navigation = world.CreateObject("Navigation", scene).AddComponent<NavMeshSurface>();
    // The margin is doubled because this is a full size: a track 200 m wide gets 280, that is 40 m
    // on each side. The extra 30 in height gives 15 above and below, so a flat track still has a
    // volume to search.
    navigation.area = Bounds((lo + hi) * 0.5f, hi - lo + margin * 2.0f + Vec3(0, 30, 0));
    navigation.settings.agentRadius = 1.2f;

    SceneObject& policeObject = world.CreateObject("PoliceManager", scene);
    auto& police = policeObject.AddComponent<PoliceManager>();
    police._RaceManager = race;
    police._Weather = weather;
    police.PoliceCar = kPoliceCarTemplate;
    police.PoliceHelicopter = kPoliceHelicopterTemplate;
    police.PoliceCarPointer = kPoliceCarPointer;
    police.PoliceHelicopterPointer = kPoliceHelicopterPointer;
    // Spread round the lap, none on the grid; the helicopter comes from the first.
    for (int i = 0; i < 6; ++i) {
        // Divides the lap by 7 for six points, so neither end of it is used: a lap of 2100 m has
        // spawns at 300, 600 and so on to 1800, and none at the start line.
        const TrackFrame f = track.At(track.length() * static_cast<float>(i + 1) / 7.0f);
        police.Spawns.push_back(f.position + Vec3(0, 0.4f, 0));
    }
}

void RegisterSmartCarYard() {
    RegisterPoliceTemplates();
    World::RegisterScene(kSmartCarYard, [](World& world, Scene& scene) {
        // Lives to the end of the recipe, so it also covers the references set after the
        // components are added, such as the car's target.
        World::AwakeBatch batch(world);
        SceneObject& sun = world.CreateObject("Directional Light", scene);
        sun.transform().SetRotation(Euler(50, -30, 0));
        sun.AddComponent<Light>().type = LightType::Directional;
        SceneObject& ground = world.CreateObject("Yard", scene);
        ground.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(400, 400, 8, 8);
        ground.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(Color{0.3f, 0.32f, 0.34f, 1}));
        ground.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(400, 400, 8, 8));
        // 81 markers, 40 m apart and shifted by 20, so the car at the origin starts between them
        // with the nearest 20 m away on both axes. They have no colliders and can be driven
        // through.
        for (int i = -4; i <= 4; ++i)  // cones to judge speed and turns by
            for (int k = -4; k <= 4; ++k)
                Part(ground, "Cone", Mesh::Cube({0.5f, 0.8f, 0.5f}), Color{1, 0.45f, 0.05f, 1}, {i * 40.0f + 20, 0.4f, k * 40.0f + 20});

        SceneObject& car = world.CreateObject("Player Car", scene);
        car.SetTag("Player");
        car.transform().SetPosition({0, 0.5f, 0});
        BuildSmartCar(car, 4.3f, 45);
        // The marker the car heads for, facing the car: W slides it away along the car's way.
        SceneObject& target = world.CreateObject("Target", scene);
        target.transform().SetPositionAndRotation({0, 0.5f, 12}, Euler(0, 180, 0));
        target.AddComponent<CarController>().TuningSpeed = 0.15f;
        // The target floats at 0.5 and the marker 0.45 below it, so the tile lies just above the
        // ground and does not sink into it.
        Part(target, "Marker", Mesh::Cube({0.4f, 0.05f, 0.4f}), Color{0.2f, 0.9f, 0.3f, 1}, {0, -0.45f, 0}, kGlow);
        // BuildSmartCar has put the controller on the root, so it is there to take the target and,
        // further down, to feed the dashboard.
        auto* controller = car.GetComponent<SmartCarController>();
        controller->Target = target;

        // The controller moves the rig, and the camera is its child, 3 up and 8 back, tilted 12
        // degrees down, so the view keeps that offset.
        SceneObject& rig = world.CreateObject("Camera Rig", scene);
        rig.AddComponent<SmartCameraController>().Car = car;
        SceneObject& view = rig.CreateChild("Main Camera");
        view.SetTag("MainCamera");
        view.transform().SetLocalPosition({0, 3, -8});
        view.transform().SetLocalRotation(Euler(12, 0, 0));
        view.AddComponent<Camera>().backgroundColor = Color{0.55f, 0.68f, 0.82f, 1};
        view.AddComponent<AudioListener>();

        SceneObject& canvas = world.CreateObject("Dashboard", scene);
        canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
        auto& dash = canvas.AddComponent<UIdashboard>();
        dash.controller = *controller;
        dash.speed = Label(canvas, "Speed", {1, 0}, {-150, 50}, {260, 60}, 40, "0 Km/h");
    });
}

}  // namespace tolvan::scenes
