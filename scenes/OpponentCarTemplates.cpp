/*
 * Reads the JSON car descriptions once and registers a template callback for each, which later
 * assembles a car on an empty root from the description it holds in memory. BuildKitCar works in a
 * fixed order: physics and hull, body, cabin and wheels, then the random looks that find those
 * parts by name, and last the lamps, sounds, tuning and race components. The car's pivot lies at
 * ground level, so heights are measured up from there. Values left out of a file fall back to
 * defaults, many of them derived from the body size.
 */
#include "scenes/OpponentCarTemplates.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarShapes.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "race/AutoRespawn.h"
#include "race/Car_Controller.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "race/Wheels.h"
#include "scenes/CarSounds.h"
#include "scenes/OpponentLooks.h"
#include "world/AIcarDamage.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::Car_Controller;

constexpr const char* kFolder = "OpponentCars";

// All or nothing: two elements, or one that is text, give the whole fallback, with no warning.
Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// A missing key or a value that is not a number takes the fallback quietly; a number of 0 or below
// also logs a warning. The fallback must itself be above 0, since it goes back as it is.
float Positive(const Json& j, const char* key, float fallback, const std::string& car) {
    const float value = j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
    if (value > 0) return value;
    Log::Warningf("Kit car {}: {} must be above 0; using {}", car, key, fallback);
    return fallback;
}

// Unlike Positive, this lets zero and negative numbers through. On a value that is not an object
// contains() is false, so the index is not reached.
float Number(const Json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

std::shared_ptr<Material> Paint(Color color) {
    auto material = std::make_shared<Material>();
    material->SetColor(color);
    return material;
}

// Adds a visible block without a collider; the hull and the wheel colliders do the physics.
SceneObject& Box(SceneObject& parent, const std::string& name, Vec3 size, Vec3 position,
                 const std::shared_ptr<Material>& material) {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    // The size goes into the mesh and not into the transform's scale, so children such as a
    // wheel's rim are not stretched with it.
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube(size);
    auto& renderer = o.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(material);
    return o;
}

// A pair of lamps at the car's nose (z > 0) or tail.
SceneObject& Lamps(SceneObject& parent, const std::string& name, float halfWidth, float y, float z, Color color) {
    // Both lamps hang under one object, so a single controller field can hold the pair. With a
    // half width of 0.9 they sit at x -0.65 and 0.65.
    SceneObject& group = parent.CreateChild(name);
    auto material = Paint(color);
    for (float side : {-1.0f, 1.0f})
        Box(group, side < 0 ? "Left" : "Right", {0.3f, 0.12f, 0.05f}, {side * (halfWidth - 0.25f), y, z}, material);
    return group;
}

// The engine and nitrous sounds, one copy for every kit car.
std::shared_ptr<AudioClip> KitClip(const std::string& name) {
    static AssetCache<AudioClip> cache;
    return cache.Get(name, [&name] { return AudioClip::Load(name); });
}
std::shared_ptr<AudioClip> EngineClip() { return KitClip("Engine"); }
std::shared_ptr<AudioClip> NitroClip() { return KitClip("Nitro"); }

}  // namespace

void BuildKitCar(SceneObject& root, const Json& car) {
    // The root's name marks the warnings and stands in for a missing displayName.
    const std::string name = root.name();
    const Json body = car.value("body", Json::object());
    const Json wheels = car.value("wheels", Json::object());
    const Vec3 size = ReadVec3(body.value("size", Json()), {1.8f, 0.5f, 4.1f});
    const float clearance = Positive(body, "clearance", 0.3f, name);
    const Vec3 colour = ReadVec3(car.value("color", Json()), {0.8f, 0.8f, 0.8f});

    root.SetTag("Opponent");
    auto& rigid = root.AddComponent<Rigidbody>();
    rigid.SetMass(Positive(car, "mass", 1200, name));
    auto& hull = root.AddComponent<BoxCollider>();
    hull.SetSize(size);
    // With the defaults the centre is at 0.3 + 0.25 = 0.55, so the hull spans 0.3 to 0.8 above the
    // ground.
    hull.SetCenter({0, clearance + size.y * 0.5f, 0});

    // The look: a painted body, a darker cabin, four wheels and the lamp groups.
    const auto paint = Paint(Color(colour.x, colour.y, colour.z));
    // The visible body fills the same box as the hull. AddOpponentLooks finds "Body" and "Cabin"
    // by these names.
    Box(root, "Body", size, {0, clearance + size.y * 0.5f, 0}, paint);
    const Json cabin = body.value("cabin", Json::object());
    const Vec3 cabinSize = ReadVec3(cabin.value("size", Json()), {size.x - 0.2f, 0.4f, size.z * 0.45f});
    // The cabin stands on the body: by default its base is at 0.8, its centre at 1.0 and its roof
    // at 1.2. A negative offset moves it towards the tail.
    Box(root, "Cabin", cabinSize, {0, clearance + size.y + cabinSize.y * 0.5f, Number(cabin, "offset", -0.2f)},
        Paint(Color(colour.x * 0.35f, colour.y * 0.35f, colour.z * 0.35f)));

    auto& controller = root.AddComponent<Car_Controller>();
    SceneObject& com = root.CreateChild("COM");
    com.transform().SetLocalPosition(ReadVec3(car.value("centerOfMass", Json()), {0, 0.3f, 0}));
    controller.COM = com;

    const float travel = Positive(wheels, "suspensionDistance", 0.2f, name);
    SceneObject& colliders = root.CreateChild("Wheel Colliders");
    SceneObject& models = root.CreateChild("Wheel Models");
    const auto rubber = Paint(Color(0.08f, 0.08f, 0.08f));
    const auto rimMaterial = Paint(Color(0.72f, 0.73f, 0.76f));
    // The order carries meaning: the first two are the front axle, and even places are the left
    // side. Both slot arrays below must keep the same order.
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    Ref<WheelCollider>* colliderSlots[4] = {&controller.FL_WheelCollider, &controller.FR_WheelCollider,
                                            &controller.RL_WheelCollider, &controller.RR_WheelCollider};
    Ref<SceneObject>* modelSlots[4] = {&controller.FL_Wheel, &controller.FR_Wheel, &controller.RL_Wheel,
                                       &controller.RR_Wheel};
    for (int i = 0; i < 4; ++i) {
        const Json axle = wheels.value(i < 2 ? "front" : "rear", Json::object());
        const float radius = Positive(axle, "radius", 0.34f, name);
        // The file gives x as a distance from the centre line and the sign comes from the side: a
        // width of 1.8 gives -0.8 and 0.8 by default.
        const float x = Number(axle, "x", size.x * 0.5f - 0.1f) * (i % 2 == 0 ? -1.0f : 1.0f);
        // Here only the fallback carries the axle's sign, 1.3 and -1.3 for a length of 4.1, so a
        // rear z written in the file needs its own minus.
        const float z = Number(axle, "z", (i < 2 ? 1.0f : -1.0f) * (size.z * 0.5f - 0.75f));
        // Mounted so the car rests with its pivot on the ground at half travel.
        const float y = Number(axle, "y", radius + travel * 0.5f);
        SceneObject& w = colliders.CreateChild(names[i]);
        w.transform().SetLocalPosition({x, y, z});
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = radius;
        wheel.suspensionDistance = travel;
        w.AddComponent<Vrak::Wheels>();
        *colliderSlots[i] = wheel;

        // The model hangs half the travel below the collider's mount. With the defaults that is
        // 0.44 - 0.1 = 0.34, equal to the radius, so the tyre just touches the ground.
        SceneObject& model = Box(models, names[i], {0.24f, radius * 2, radius * 2}, {x, y - travel * 0.5f, z}, rubber);
        // A round tyre with a spoked rim, so the turning wheel shows.
        model.GetComponent<MeshFilter>()->sharedMesh = CarShapes::Cylinder({0.24f, radius * 2, radius * 2}, true, 20);
        // A child of the tyre, so it turns with it. It is 0.02 wider, which leaves 0.01 showing on
        // each side, and covers 65% of the tyre's diameter.
        SceneObject& rim = Box(model, "Rim", {0.26f, radius * 1.3f, radius * 1.3f}, Vector3::zero, rimMaterial);
        rim.GetComponent<MeshFilter>()->sharedMesh = CarShapes::Rim({0.26f, radius * 1.3f, radius * 1.3f}, 5);
        *modelSlots[i] = model;
    }

    // Has to follow the body, cabin and wheel models, which it looks up by name; without the body
    // it adds nothing.
    AddOpponentLooks(root, car);

    SceneObject& lights = root.CreateChild("Lights");
    const float lampY = clearance + size.y * 0.6f;
    controller.brakelightGroup = Lamps(lights, "Brake Lights", size.x * 0.5f, lampY, -size.z * 0.5f, Color(1, 0, 0));
    // Set 0.3 further in, one lamp width, so the pairs do not overlap: by default the brake lamps
    // span 0.5 to 0.8 from the middle and these 0.2 to 0.5.
    controller.ReverseLightGroup = Lamps(lights, "Reverse Lights", size.x * 0.5f - 0.3f, lampY - 0.12f,
                                         -size.z * 0.5f, Color(1, 1, 1));
    controller.HeadLightGroup = Lamps(lights, "Head Lights", size.x * 0.5f, lampY, size.z * 0.5f, Color(1, 0.95f, 0.7f));
    // Sits 0.01 further out than the lit lamps, so the two faces do not share a plane.
    controller.HeadLightOff = Lamps(lights, "Head Lights Off", size.x * 0.5f, lampY, size.z * 0.5f + 0.01f,
                                    Color(0.35f, 0.35f, 0.35f));

    SceneObject& engine = root.CreateChild("Engine Sound");
    auto& engineSource = engine.AddComponent<AudioSource>();
    engineSource.spatialBlend = 1;
    engineSource.playOnAwake = false;
    controller.engineAudioSource = engineSource;
    controller.engineSound = EngineClip();
    // A second source on the same object, so the engine and nitrous clips each have their own.
    auto& nitroSource = engine.AddComponent<AudioSource>();
    nitroSource.playOnAwake = false;
    controller.nitroAudioSource = nitroSource;
    controller.nitroSound = NitroClip();

    // Tuning: the keys are the controller's own field names.
    controller._propulsion = car.value("propulsion", "RWD") == "AWD" ? Car_Controller::Propulsion::AWD
                                                                     : Car_Controller::Propulsion::RWD;
    // The comparison is exact: any other text, "kph" included, gives MPH, and a value that is not
    // text throws.
    controller._speedUnit = car.value("speedUnit", "MPH") == "KPH" ? Car_Controller::SpeedUnit::KPH
                                                                   : Car_Controller::SpeedUnit::MPH;
    // Each field is its own fallback here, so a key left out of the file keeps the controller's
    // default.
    controller.engineTorque = Number(car, "engineTorque", controller.engineTorque);
    controller.brakeTorque = Number(car, "brakeTorque", controller.brakeTorque);
    controller.handbrakeTourque = Number(car, "handbrakeTourque", controller.handbrakeTourque);
    controller.maxSteerAngle = Number(car, "maxSteerAngle", controller.maxSteerAngle);
    controller.topSpeed = Positive(car, "topSpeed", controller.topSpeed, name);
    controller.boost = Number(car, "boost", controller.boost);
    controller.maxReverseSpeed = Number(car, "maxReverseSpeed", controller.maxReverseSpeed);
    controller.brakeForce = Number(car, "brakeForce", controller.brakeForce);
    // Read with value() and not Number(), so text here throws instead of falling back.
    controller.numberOfGears = car.value("numberOfGears", controller.numberOfGears);
    controller.antiRollAmount = Number(car, "antiRollAmount", controller.antiRollAmount);
    controller.downforce = Number(car, "downforce", controller.downforce);
    controller.steerHelper = Number(car, "steerHelper", controller.steerHelper);
    controller.traction = Number(car, "traction", controller.traction);
    controller.enableNitro = car.value("enableNitro", true);
    controller.nitroStrength = Number(car, "nitroStrength", controller.nitroStrength);
    controller.nitroAddedSpeed = Number(car, "nitroAddedSpeed", controller.nitroAddedSpeed);
    controller.controllable = true;  // a race holds it until the start

    root.AddComponent<AIcarDamage>();
    auto& stats = root.AddComponent<Vrak::Statistics>();
    stats.racerDetails.vehicleName = car.value("displayName", name);
    root.AddComponent<Vrak::ProgressTracker>();
    root.AddComponent<Vrak::OpponentControl>();
    root.AddComponent<Vrak::AutoRespawn>();
    root.AddComponent<CarSounds>().crashes = true;
}

std::vector<std::string> RegisterOpponentCarTemplates() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty loop instead of an exception,
    // and the warning at the end reports it.
    for (const auto& entry : fs::directory_iterator(Resources::Root() / kFolder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // The file system lists entries in no set order; sorting gives the same template order on
    // every machine.
    std::sort(files.begin(), files.end());

    std::vector<std::string> paths;
    for (const auto& file : files) {
        // The stem drops ".json". This one path serves to load the description, to name the
        // template and to tell the caller.
        const std::string path = std::string(kFolder) + "/" + file.stem().string();
        auto car = Resources::LoadJson(path);
        if (!car || !car->is_object()) {
            Log::Errorf("Kit car file {} is not a car description", file.string());
            continue;
        }
        // The callback owns its description, since the local one ends with this pass of the loop.
        // Later edits to the file do not reach a template already registered.
        World::RegisterTemplate(path, [car = std::move(*car)](SceneObject& root) {
            // Values of the wrong type throw while the car is being built, not while the file is
            // read, so they are caught and logged per car here.
            try {
                BuildKitCar(root, car);
            } catch (const Json::exception& e) {
                Log::Errorf("Kit car {} has a malformed value: {}", root.name(), e.what());
            }
        });
        // Skipped files have left the loop by now, so the caller gets only paths that have a
        // template.
        paths.push_back(path);
    }
    if (paths.empty()) Log::Warningf("No kit car descriptions under {}", (Resources::Root() / kFolder).string());
    return paths;
}

}  // namespace tolvan::scenes
