/*
 * Turns a JSON car description into a drivable object tree under a given root.
 * CheckVehicleDefinition runs first and reports a problem as text, so BuildVehicle adds nothing to
 * the root when a description is refused. Building then goes from the collider and rigidbody to
 * the controller, wheels, tuning, sounds, exhausts, cameras and visual parts, with the controller
 * and camera config holding references to the objects made on the way. Optional settings mostly go
 * through Read, which leaves a component's own default in place when a key is absent.
 */
#include "platform/vehicle/VehicleBuilder.h"

#include <algorithm>
#include <string>

#include "platform/assets/AssetCache.h"
#include "platform/assets/JsonFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/CarShapes.h"
#include "platform/vehicle/LiveryLayout.h"
#include "platform/vehicle/VehicleCameraConfig.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRearCamera.h"
#include "platform/vehicle/VehicleWheel.h"

namespace tolvan {

namespace {
using Json = nlohmann::json;

// All or nothing: an array of another length or with one element that is not a number, such as [1,
// "a", 3], gives the whole fallback and not a mixture of both.
Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Three numbers make an opaque colour, since alpha becomes 1; a fourth one sets alpha. Values are
// passed on without clamping.
Color ReadColor(const Json& j, Color fallback) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// Overwrites the field only when the key exists and its JSON type fits, so whatever the field held
// before the call is its default. bool is tested first because it also counts as arithmetic, and
// would otherwise accept numbers and not true or false. A fraction read into an int field loses
// its decimals.
template <typename T>
void Read(const Json& object, const char* key, T& field) {
    if (!object.is_object()) return;
    auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) field = it->get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (it->is_number()) field = it->get<T>();
    } else {
        if (it->is_string()) field = it->get<T>();
    }
}

// Gives an empty object for a section that is absent or not an object, because value() throws on
// anything but an object. The result is a reference, either into the definition or to the static
// empty object, so the definition must outlive its use.
const Json& Section(const Json& definition, const char* key) {
    static const Json kEmpty = Json::object();
    auto it = definition.find(key);
    return it != definition.end() && it->is_object() ? *it : kEmpty;
}

// Sounds are keyed by name alone, so two cars naming the same sound go through one cache entry.
// The result can be tested for null, as BuildVehicle does for the crash sound.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    // One copy of each sound for every car of the run.
    static AssetCache<AudioClip> cache;
    return cache.Get(name, [&name] { return AudioClip::Load(name); });
}

// Called for one wheel's curve at a time. Each value is optional, so a description can change the
// stiffness alone and keep the rest of the curve.
void ReadFriction(const Json& j, WheelFrictionCurve& c) {
    Read(j, "extremumSlip", c.extremumSlip);
    Read(j, "extremumValue", c.extremumValue);
    Read(j, "asymptoteSlip", c.asymptoteSlip);
    Read(j, "asymptoteValue", c.asymptoteValue);
    Read(j, "stiffness", c.stiffness);
}

// Makes a child with a mesh of the given size and a material of its own, so recolouring one part
// through its material leaves the others alone. CarShapes::Named returns null for "box" and for
// unknown names, and both end up as a cube. The size goes into the mesh and the transform's scale
// is not touched, so children such as the rims are not stretched by it.
SceneObject& Part(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, Color color,
                  std::string_view shape = "box") {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    auto mesh = CarShapes::Named(shape, size);
    o.AddComponent<MeshFilter>().sharedMesh = mesh ? std::move(mesh) : Mesh::Cube(size);
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// Looping and starting on awake go together here: a looped sound runs from the moment the car
// wakes, while a one-shot waits until something plays it. Without a clip name the source is still
// created, so the controller's reference to it is set either way.
AudioSource& Sound(SceneObject& root, const char* name, const std::string& clip, bool loop) {
    auto& source = root.CreateChild(name).AddComponent<AudioSource>();
    source.spatialBlend = 1;
    source.loop = loop;
    source.playOnAwake = loop;
    if (!clip.empty()) source.clip = Clip(clip);
    return source;
}
}  // namespace

// Returns an empty string for a usable description and otherwise the text of a problem. The values
// read here land in local variables that are thrown away; BuildVehicle reads them again from the
// JSON. A key added there needs its check here too, since the value() calls there rely on the
// types having been verified.
std::string CheckVehicleDefinition(const Json& d, std::string_view source) {
    JsonFields r(fmt::format("Car file {}", source));
    // This has to be settled first, as the checks below look keys up in the definition as an
    // object.
    if (!d.is_object()) return fmt::format("Car file {} is not a car description (an object with a body and wheels)", source);
    std::string text;
    r.Text(d, "name", "name", text);
    r.Text(d, "displayName", "displayName", text);

    // Sizes in metres, masses in kilograms, torques in newton metres: bounds far beyond any car.
    constexpr float kReach = 50;  // how far a point of the car may lie from its pivot
    if (const Json* body = r.Object(d, "body", "body", true)) {
        float mass = 1;
        r.Number(*body, "mass", "body.mass", 0, 100000, mass, true);
        Vec3 p;
        r.Point(*body, "size", "body.size", kReach, p, true);
        r.Point(*body, "center", "body.center", kReach, p);
        r.Point(*body, "centerOfMass", "body.centerOfMass", kReach, p);
        r.Point(*body, "exhaust", "body.exhaust", kReach, p);
        Color c;
        r.Colour(*body, "color", "body.color", c);
    }
    if (const Json* w = r.Object(d, "wheels", "wheels", true)) {
        float f = 0;
        int n = 0;
        r.Number(*w, "radius", "wheels.radius", 0, 5, f, true);
        r.Number(*w, "width", "wheels.width", 0, 5, f, true);
        r.Number(*w, "mass", "wheels.mass", 0, 10000, f, true);
        r.Number(*w, "suspensionDistance", "wheels.suspensionDistance", 0, 5, f, true);
        r.Number(*w, "spring", "wheels.spring", 0, 1e8f, f);
        r.Number(*w, "damper", "wheels.damper", 0, 1e7f, f);
        r.Number(*w, "targetPosition", "wheels.targetPosition", 0, 1, f);
        for (const char* key : {"frontZ", "rearZ", "mountY"}) r.Number(*w, key, fmt::format("wheels.{}", key), -kReach, kReach, f);
        // Half tracks start at 0 while frontZ and rearZ may be negative: BuildVehicle supplies the
        // sign of x itself, -track for left wheels and +track for right ones.
        for (const char* key : {"frontHalfTrack", "rearHalfTrack"})
            r.Number(*w, key, fmt::format("wheels.{}", key), 0, kReach, f, true);
        for (const char* key : {"frontGrip", "rearGrip"}) r.Number(*w, key, fmt::format("wheels.{}", key), 0, 100, f);
        r.Whole(*w, "rimSets", "wheels.rimSets", 1, 16, n);
        Color rim;
        r.Colour(*w, "rimColor", "wheels.rimColor", rim);
        for (const char* curve : {"forwardFriction", "sidewaysFriction"}) {
            const std::string field = fmt::format("wheels.{}", curve);
            // The same five keys that ReadFriction reads; keep the two lists in step, or a value
            // could reach the wheels unchecked.
            if (const Json* c = r.Object(*w, curve, field))
                for (const char* key : {"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"})
                    r.Number(*c, key, fmt::format("{}.{}", field, key), 0, 1000, f);
        }
    }
    if (const Json* e = r.Object(d, "engine", "engine")) {
        float minRpm = 800, maxRpm = 7000, f = 0;
        int n = 0;
        bool b = false;
        std::string drive = "RWD";
        r.Text(*e, "drive", "engine.drive", drive);
        // The comparison is exact, so "awd" is refused just like an unknown word. BuildVehicle
        // compares with the same spellings.
        if (drive != "RWD" && drive != "FWD" && drive != "AWD")
            r.Fail("engine.drive", fmt::format("is \"{}\" (RWD, FWD or AWD)", drive));
        r.Number(*e, "torque", "engine.torque", 0, 1e6f, f);
        r.Number(*e, "minRPM", "engine.minRPM", 0, 1e5f, minRpm, true);
        r.Number(*e, "maxRPM", "engine.maxRPM", 0, 1e5f, maxRpm, true);
        // Compared only while nothing has failed yet, so that an earlier complaint is not followed
        // by one about a number already found bad. Equal values are refused as well: 3000 and 3000
        // leave no rev range.
        if (!r.failed() && maxRpm <= minRpm)
            r.Fail("engine.maxRPM", fmt::format("is {} (must be above minRPM, {})", maxRpm, minRpm));
        r.Number(*e, "peakTorqueRPM", "engine.peakTorqueRPM", 0, 1e5f, f, true);
        r.Flag(*e, "revLimiter", "engine.revLimiter", b);
        r.Number(*e, "topSpeed", "engine.topSpeed", 0, 2000, f, true);
        r.Whole(*e, "gears", "engine.gears", 1, 20, n);
        r.Number(*e, "finalRatio", "engine.finalRatio", 0, 100, f, true);
        r.Number(*e, "shiftDelay", "engine.shiftDelay", 0, 10, f);
        r.Number(*e, "brakeTorque", "engine.brakeTorque", 0, 1e7f, f);
        r.Number(*e, "handbrakeTorque", "engine.handbrakeTorque", 0, 1e7f, f);
    }
    if (const Json* h = r.Object(d, "handling", "handling")) {
        float f = 0;
        for (const char* key : {"steerAngle", "highSpeedSteerAngle"}) r.Number(*h, key, fmt::format("handling.{}", key), 0, 90, f);
        for (const char* key : {"highSpeedSteerAngleAtSpeed", "steerHelperLinear", "steerHelperAngular", "tractionHelper",
                                "handbrakeRearGrip", "downforce", "airDrag"})
            r.Number(*h, key, fmt::format("handling.{}", key), 0, 1e5f, f);
    }
    if (const Json* x = r.Object(d, "extras", "extras")) {
        bool b = false;
        float f = 0;
        int n = 0;
        for (const char* key : {"turbo", "nitrous", "exhaustFlames", "revFlames"}) r.Flag(*x, key, fmt::format("extras.{}", key), b);
        r.Number(*x, "nitrousConsumption", "extras.nitrousConsumption", 0, 1e5f, f);
        r.Whole(*x, "decelerationFlameMode", "extras.decelerationFlameMode", 0, 3, n);
        r.Number(*x, "life", "extras.life", 1, 100000, f);
        std::string calipers = "pivot";
        r.Text(*x, "calipers", "extras.calipers", calipers);
        if (!r.failed() && calipers != "pivot" && calipers != "camber")
            r.Fail("extras.calipers", fmt::format("is \"{}\" (pivot or camber)", calipers));
    }
    if (const Json* s = r.Object(d, "sound", "sound")) {
        float f = 0;
        for (const char* key : {"engine", "nitrous", "crash"}) r.Text(*s, key, fmt::format("sound.{}", key), text);
        for (const char* key : {"minPitch", "maxPitch"}) r.Number(*s, key, fmt::format("sound.{}", key), 0, 10, f, true);
        for (const char* key : {"minVolume", "maxVolume"}) r.Number(*s, key, fmt::format("sound.{}", key), 0, 1, f);
    }
    if (const Json* c = r.Object(d, "camera", "camera")) {
        float f = 0;
        Vec3 p;
        r.Point(*c, "hood", "camera.hood", kReach, p);
        // These distances get four times the reach of a point on the car, -200 to 200, because the
        // chase camera stands away from it.
        for (const char* key : {"distance", "height", "farDistance", "farHeight", "pivotHeight"})
            r.Number(*c, key, fmt::format("camera.{}", key), -kReach * 4, kReach * 4, f);
    }
    if (const Json* parts = r.List(d, "parts", "parts", 500)) {
        // Stops at the first failing part. Indexes in messages count from 0, so the third part in
        // the list is reported as parts[2].
        for (size_t i = 0; i < parts->size() && !r.failed(); ++i) {
            const Json& p = (*parts)[i];
            const std::string field = fmt::format("parts[{}]", i);
            if (!p.is_object()) {
                r.Fail(field, "must be an object with a name");
                break;
            }
            Vec3 v;
            Color c;
            bool b = true;
            r.Text(p, "name", field + ".name", text, true);
            r.Point(p, "position", field + ".position", kReach, v);
            r.Point(p, "size", field + ".size", kReach, v, true);
            r.Colour(p, "color", field + ".color", c);
            r.Flag(p, "active", field + ".active", b);
            std::string shape = "box";
            r.Text(p, "shape", field + ".shape", shape);
            if (!r.failed() && !CarShapes::Known(shape))
                r.Fail(field + ".shape", fmt::format("is \"{}\" (box, shell, cabin, wedge, pipe, tyre, rim, rim5, rim6, rim8 or wing)", shape));
        }
    }
    return r.error();
}

// Adds components and children to the root without looking for existing ones, so it is meant for a
// root that has not been built yet; a second call would add a second set of children. Returns
// false, with the problem logged, before anything is added.
bool BuildVehicle(SceneObject& root, const Json& definition) {
    // Must stay ahead of everything else: the value() calls below throw when a key holds another
    // type, for example a text where a number belongs.
    if (std::string problem = CheckVehicleDefinition(definition, "\"" + root.name() + "\""); !problem.empty()) {
        Log::Errorf("{}; the car is not built", problem);
        return false;
    }
    const std::string carName = definition.value("name", root.name());
    // Builders set every field before any component wakes, as a template recipe does.
    World::AwakeBatch batch(root.world());
    const Json& bodyDef = Section(definition, "body");
    const Json& wheelDef = Section(definition, "wheels");
    const Json& engineDef = Section(definition, "engine");
    const Json& handlingDef = Section(definition, "handling");
    const Json& extrasDef = Section(definition, "extras");
    const Json& soundDef = Section(definition, "sound");
    const Json& cameraDef = Section(definition, "camera");

    auto& collider = root.AddComponent<BoxCollider>();
    collider.SetSize(ReadVec3(bodyDef.value("size", Json()), {1.8f, 0.6f, 4.2f}));
    collider.SetCenter(ReadVec3(bodyDef.value("center", Json()), {0, 0.15f, 0}));
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(bodyDef.value("mass", 1350.0f));
    body.SetAngularDrag(0.05f);

    auto& car = root.AddComponent<VehicleController>();
    // The controller's own centre of mass serves as the fallback, so an absent or malformed entry
    // changes nothing.
    car.centerOfMass = ReadVec3(bodyDef.value("centerOfMass", Json()), car.centerOfMass);

    // Wheels: the front pair at frontZ, the rear pair at rearZ, both at +-halfTrack.
    const float radius = wheelDef.value("radius", 0.34f);
    const float frontZ = wheelDef.value("frontZ", 1.3f), rearZ = wheelDef.value("rearZ", -1.3f);
    const float frontTrack = wheelDef.value("frontHalfTrack", 0.8f), rearTrack = wheelDef.value("rearHalfTrack", 0.8f);
    const float mountY = wheelDef.value("mountY", -0.1f);
    // Wheels turn about x, so the width goes on x and the diameter on y and z. The defaults give
    // 0.25 by 0.68 by 0.68.
    const Vec3 modelSize{wheelDef.value("width", 0.25f), radius * 2, radius * 2};
    const Color tyreColor{0.08f, 0.08f, 0.08f, 1};
    const Color rimColor = ReadColor(wheelDef.value("rimColor", Json()), {0.75f, 0.75f, 0.78f, 1});
    const int rimSets = std::max(1, wheelDef.value("rimSets", 2));
    SceneObject& wheelRoot = root.CreateChild("Wheels");
    // One row per wheel. The slot is a pointer to the controller member that receives the finished
    // wheel, which lets one loop fill four differently named fields.
    struct Mount {
        const char* name;
        Vec3 position;
        bool front, left;
        Ref<VehicleWheel> VehicleController::*slot;
    };
    const Mount mounts[4] = {
        {"FrontLeftWheel", {-frontTrack, mountY, frontZ}, true, true, &VehicleController::FrontLeftWheel},
        {"FrontRightWheel", {frontTrack, mountY, frontZ}, true, false, &VehicleController::FrontRightWheel},
        {"RearLeftWheel", {-rearTrack, mountY, rearZ}, false, true, &VehicleController::RearLeftWheel},
        {"RearRightWheel", {rearTrack, mountY, rearZ}, false, false, &VehicleController::RearRightWheel},
    };
    for (const Mount& m : mounts) {
        SceneObject& w = wheelRoot.CreateChild(m.name);
        w.transform().SetLocalPosition(m.position);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.radius = radius;
        Read(wheelDef, "mass", wc.mass);
        Read(wheelDef, "suspensionDistance", wc.suspensionDistance);
        Read(wheelDef, "spring", wc.suspensionSpring.spring);
        Read(wheelDef, "damper", wc.suspensionSpring.damper);
        Read(wheelDef, "targetPosition", wc.suspensionSpring.targetPosition);
        // The key is tested first because operator[] on a const JSON object is undefined for a key
        // that is not there.
        if (wheelDef.contains("forwardFriction")) ReadFriction(wheelDef["forwardFriction"], wc.forwardFriction);
        if (wheelDef.contains("sidewaysFriction")) ReadFriction(wheelDef["sidewaysFriction"], wc.sidewaysFriction);
        const char* gripKey = m.front ? "frontGrip" : "rearGrip";
        // Has to follow the friction curves, since it replaces the sideways stiffness they may
        // have set. With sidewaysFriction.stiffness 1 and rearGrip 1.5, the rear wheels end at 1.5
        // and the front ones stay at 1 unless frontGrip is given.
        Read(wheelDef, gripKey, wc.sidewaysFriction.stiffness);
        auto& wheel = w.AddComponent<VehicleWheel>();
        wheel.wheelCollider = &wc;
        wheel.leftSide = m.left;
        wheel.frontWheel = m.front;
        // The visible tyre is a sibling of the collider's object and not its child, starting at
        // the same mount point. The rims hang below the model, so moving or spinning the model
        // carries them along.
        SceneObject& model = Part(wheelRoot, std::string(m.name) + "Model", m.position, modelSize, tyreColor, "tyre");
        // Rim sets the garage switches between, each of its own design; the first is fitted.
        static constexpr const char* kRimShapes[] = {"rim5", "rim8", "rim6", "rim"};
        for (int k = 0; k < rimSets; ++k) {
            // The scale is applied to the radius but gives a diameter. For a 0.34 wheel, whose
            // tyre measures 0.68, even sets are 0.442 across and odd sets 0.493, which leaves a
            // sidewall of 0.119 or about 0.094.
            const float rimScale = k % 2 == 0 ? 1.3f : 1.45f;  // alternate sets sit on lower-profile tyres
            // The rim is 8% wider than the tyre and shifted 0.02 outwards, to -x on the left and
            // +x on the right. At width 0.25 its outer face lies 0.155 from the wheel's centre,
            // past the tyre's 0.125, while the inner face at 0.115 stays within the tyre. Shapes
            // repeat after four sets, so set 4 looks exactly like set 0.
            SceneObject& rim = Part(model, "Rim_" + std::to_string(k), {m.left ? -0.02f : 0.02f, 0, 0},
                                    {modelSize.x * 1.08f, radius * rimScale, radius * rimScale},
                                    k % 2 == 0 ? rimColor : Color{0.16f, 0.16f, 0.18f, 1}, kRimShapes[k % 4]);
            if (k > 0) rim.SetActive(false);
        }
        wheel.wheelModel = &model;
        // Stores the wheel in the controller field named by the row; the controller refers to the
        // same component that was just added.
        car.*(m.slot) = &wheel;
    }

    std::string drive = "RWD";
    Read(engineDef, "drive", drive);
    // "RWD" assigns nothing and so relies on the controller starting out with rear-wheel drive. If
    // that default changes, this needs a branch of its own.
    if (drive == "FWD") car.driveType = VehicleController::DriveType::FWD;
    else if (drive == "AWD") car.driveType = VehicleController::DriveType::AWD;
    else if (drive != "RWD") Log::Warningf("Car \"{}\": unknown drive \"{}\", rear-wheel drive used", carName, drive);
    // From here to the sound volumes, each line changes one controller setting only if its key is
    // present. Several keys differ from the field they fill, such as peakTorqueRPM and
    // maxEngineTorqueAtRPM, so renaming either side means checking the pair here.
    Read(engineDef, "torque", car.engineTorque);
    Read(engineDef, "minRPM", car.minEngineRPM);
    Read(engineDef, "maxRPM", car.maxEngineRPM);
    Read(engineDef, "peakTorqueRPM", car.maxEngineTorqueAtRPM);
    Read(engineDef, "revLimiter", car.useRevLimiter);
    Read(engineDef, "topSpeed", car.maxspeed);
    Read(engineDef, "gears", car.totalGears);
    Read(engineDef, "finalRatio", car.finalRatio);
    Read(engineDef, "shiftDelay", car.gearShiftingDelay);
    Read(engineDef, "brakeTorque", car.brakeTorque);
    Read(engineDef, "handbrakeTorque", car.handbrakeTorque);

    Read(handlingDef, "steerAngle", car.steerAngle);
    Read(handlingDef, "highSpeedSteerAngle", car.highspeedsteerAngle);
    Read(handlingDef, "highSpeedSteerAngleAtSpeed", car.highspeedsteerAngleAtspeed);
    Read(handlingDef, "steerHelperLinear", car.steerHelperLinearVelStrength);
    Read(handlingDef, "steerHelperAngular", car.steerHelperAngularVelStrength);
    Read(handlingDef, "tractionHelper", car.tractionHelperStrength);
    Read(handlingDef, "handbrakeRearGrip", car.handbrakeRearGrip);
    Read(handlingDef, "downforce", car.downForce);
    Read(handlingDef, "airDrag", car.airDrag);

    Read(extrasDef, "turbo", car.useTurbo);
    Read(extrasDef, "nitrous", car.useNOS);
    Read(extrasDef, "nitrousConsumption", car.NoSConsumption);
    Read(extrasDef, "exhaustFlames", car.useExhaustFlame);
    Read(extrasDef, "revFlames", car.useRevFlames);
    Read(extrasDef, "decelerationFlameMode", car.decelerationFlameMode);

    Read(soundDef, "minPitch", car.minEngineSoundPitch);
    Read(soundDef, "maxPitch", car.maxEngineSoundPitch);
    Read(soundDef, "minVolume", car.minEngineSoundVolume);
    Read(soundDef, "maxVolume", car.maxEngineSoundVolume);
    // The engine is the single looping source, and so the only one that starts by itself. A
    // description that leaves out the clip name gets the one given here.
    car.engineSound = &Sound(root, "EngineSound", soundDef.value("engine", std::string("Engine")), true);
    car.nosSound = &Sound(root, "NosSound", soundDef.value("nitrous", std::string("Nitro")), false);
    car.turboSound = &Sound(root, "TurboSound", "", false);
    car.crashSound = &Sound(root, "CrashSound", "", false);
    car.backfireSource = &Sound(root, "ExhaustSound", "", false);
    // A clip that comes back null is not added, so the list holds no empty entries from here.
    if (auto crash = Clip(soundDef.value("crash", std::string("Crash")))) car.crashClips.push_back(crash);

    // Exhausts: flame emitters that only burst when the controller backfires.
    const Vec3 exhaust = ReadVec3(bodyDef.value("exhaust", Json()), {0.45f, -0.05f, -2.1f});
    for (int side = 0; side < 2; ++side) {
        SceneObject& e = root.CreateChild(side == 0 ? "ExhaustLeft" : "ExhaustRight");
        // One point describes both pipes, mirrored in x: the default 0.45 puts the left one at
        // -0.45 and the right one at 0.45. A negative x would swap the sides, and 0 puts both on
        // the centre line.
        e.transform().SetLocalPosition({side == 0 ? -exhaust.x : exhaust.x, exhaust.y, exhaust.z});
        auto& flame = e.AddComponent<ParticleSystem>();
        flame.playOnAwake = false;
        flame.loop = false;
        flame.emissionEnabled = false;
        flame.startLifetime = 0.15f;
        flame.startSpeed = 3;
        flame.startSize = 0.3f;
        // Left goes in before right, so index 0 is the left pipe.
        car.exhaustFlames.emplace_back(&flame);
    }

    // Camera points and the car's camera config.
    const Vec3 hood = ReadVec3(cameraDef.value("hood", Json()), {0, 0.75f, 0.4f});
    root.CreateChild("HoodCamera").transform().SetLocalPosition(hood);
    SceneObject& wheelCam = root.CreateChild("WheelCamera");
    // Low beside the left front wheel, just ahead of it and clear of the body and its kits,
    // so the road ahead fills the view rather than the wheel and the wing behind it.
    wheelCam.transform().SetLocalPosition({-frontTrack - 0.6f, mountY + 0.2f, frontZ + radius + 0.4f});
    SceneObject& rear = root.CreateChild("RearCamera");
    // Takes its height from the hood point and sits 0.6 behind it, on the centre line whatever the
    // hood's x is. The half turn about y makes it look backwards.
    rear.transform().SetLocalPosition({0, hood.y, hood.z - 0.6f});
    rear.transform().SetLocalRotation(Euler(0, 180, 0));
    rear.AddComponent<VehicleRearCamera>();
    SceneObject& pivot = root.CreateChild("CameraPivot");
    // Created even if the description has no camera section, because the config refers to it
    // below.
    pivot.transform().SetLocalPosition({0, cameraDef.value("pivotHeight", 1.0f), 0});
    auto& config = root.AddComponent<VehicleCameraConfig>();
    Read(cameraDef, "distance", config.distance);
    Read(cameraDef, "height", config.height);
    Read(cameraDef, "farDistance", config.TPSFdistance);
    Read(cameraDef, "farHeight", config.TPSFheight);
    config.Pivot = &pivot;

    // Visual parts: one named child of "Body" each; a part listed inactive waits for the garage.
    SceneObject& visual = root.CreateChild("Body");
    // Also the colour of each part that gives none of its own, or a malformed one.
    const Color paint = ReadColor(bodyDef.value("color", Json()), Color::gray());
    // The fallbacks must match those of the box collider above, or the picture would be laid out
    // for another body than the one that collides. The default box gives a frame of -1.02 to 1.02
    // in x, -0.23 to 0.45 in y and -2.35 to 2.35 in z.
    const LiveryFrame livery = LiveryFrame::OfBody(ReadVec3(bodyDef.value("size", Json()), {1.8f, 0.6f, 4.2f}),
                                                   ReadVec3(bodyDef.value("center", Json()), {0, 0.15f, 0}));
    auto parts = definition.find("parts");
    if (parts != definition.end() && parts->is_array()) {
        for (const Json& p : *parts) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Log::Warningf("Car \"{}\": a part without a name is left out", carName);
                continue;
            }
            // Used twice, to place the part and as the offset that takes its vertices into the
            // car's frame. That works because neither "Body" nor the part is turned or scaled
            // here; a rotated part would need its vertices and normals rotated before the layout.
            const Vec3 position = ReadVec3(p.value("position", Json()), Vector3::zero);
            // A part without a readable size becomes 0.1 on each axis. The layout below writes
            // into this part's mesh itself, so a mesh held by several parts would keep only the
            // coordinates of the last one.
            SceneObject& part = Part(visual, p["name"].get<std::string>(), position,
                                     ReadVec3(p.value("size", Json()), Vector3::one * 0.1f),
                                     ReadColor(p.value("color", Json()), paint), p.value("shape", std::string("box")));
            // Painted pieces share one livery picture; the glasshouse keeps its own decal layout.
            if (part.name() != "Glass")
                if (auto* filter = part.GetComponent<MeshFilter>(); filter && filter->sharedMesh)
                    ApplyLiveryLayout(*filter->sharedMesh, position, livery);
            // Comes after the layout, so a part that starts hidden already has its livery
            // coordinates when it is switched on.
            if (!p.value("active", true)) part.SetActive(false);
        }
    }
    // The awake batch goes out of scope on return, after the last field is set; whatever a caller
    // changes afterwards is outside it.
    return true;
}

}  // namespace tolvan
