/*
 * Fits a car with equipment from its JSON definition: damage with engine smoke, nitrous flames,
 * horn, lights, brake calipers and the driver helper. AddCarExtras reads the body box and the
 * car's name once and hands them to the helpers that need them; the helpers create child objects,
 * add components and wire the references between them. Measures the definition lacks fall back to
 * fixed defaults, so a bare definition still gets its lamps and smoke in sensible places.
 */
#include "world/CarExtras.h"

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/vehicle/CarShapes.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleWheel.h"
#include "world/BrakeCaliper.h"
#include "world/BrakeCaliper2.h"
#include "world/CarDamage.h"
#include "world/CarHupe.h"
#include "world/CarLight.h"
#include "world/DriverHelper.h"
#include "world/ExhaustGlow.h"
#include "world/N2O.h"

namespace Vrak {
using namespace tolvan;
using Json = nlohmann::json;

namespace {
// Used when the definition gives no life, in place of CarDamage's own 200: the first scratches
// then show once 10 life is lost.
constexpr float kStartingLife = 100;

std::shared_ptr<Texture> Picture(const std::string& path) {
    // One copy of each picture for every car of the run.
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    // Looking up a new path creates an empty slot; a picture that yields no texture leaves it
    // empty, so the next request tries again.
    auto& slot = cache[path];
    if (!slot) slot = SpriteSheet::Picture(path).texture;
    return slot;
}

// All or nothing: unless the value is an array of exactly three numbers, the whole fallback is
// returned.
Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Where a body part of the definition sits, and its size; the fallback when it has none.
std::pair<Vec3, Vec3> PartPlace(const Json& definition, const std::string& name, Vec3 position, Vec3 size) {
    // The first part with the name is used. Position and size fall back separately, so a part that
    // gives only its size keeps the default position.
    auto parts = definition.find("parts");
    if (parts == definition.end() || !parts->is_array()) return {position, size};
    for (const Json& p : *parts)
        if (p.is_object() && p.value("name", std::string()) == name)
            return {ReadVec3(p.value("position", Json()), position), ReadVec3(p.value("size", Json()), size)};
    return {position, size};
}

SceneObject& Lamp(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, Color lens, Color glow,
                  std::string_view shape = "box") {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    auto mesh = CarShapes::Named(shape, size);
    // A shape name for which CarShapes gives no mesh becomes a plain box of the same size.
    o.AddComponent<MeshFilter>().sharedMesh = mesh ? mesh : Mesh::Cube(size);
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(lens);
    // A black glow leaves the emission colour unset; the unlit lamps and the calipers use that.
    if (glow.r + glow.g + glow.b > 0) material->SetColor("_EmissionColor", glow);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

void AddDamage(SceneObject& car, const Json& extras, Vec3 bodySize, Vec3 bodyCenter) {
    auto* damage = car.GetComponent<CarDamage>();
    // A CarDamage already on the car is kept and refilled.
    if (!damage) damage = &car.AddComponent<CarDamage>();
    damage->CarLife = extras.value("life", kStartingLife);
    damage->ScratchTexture1 = Picture("Garage/Scratch1.png");
    damage->ScratchTexture2 = Picture("Garage/Scratch2.png");
    damage->ScratchTexture3 = Picture("Garage/Scratch3.png");
    damage->GlassScratchTexture = Picture("Garage/GlassScratch.png");
    // The engine bay smokes once the car is wrecked.
    SceneObject& smoke = car.CreateChild("EngineSmoke");
    // On top of the body, three tenths of its length ahead of the centre: the default body, 0.6
    // high and 4.2 long, puts it at y 0.45 and z 1.26.
    smoke.transform().SetLocalPosition({0, bodyCenter.y + bodySize.y * 0.5f, bodyCenter.z + bodySize.z * 0.3f});
    auto& particles = smoke.AddComponent<ParticleSystem>();
    // Idle until CarDamage wrecks the car and calls Play; the same goes for the sound source
    // below, which gets its clip at that moment.
    particles.playOnAwake = false;
    particles.loop = true;
    particles.startLifetime = 2.5f;
    particles.startSpeed = 1.6f;
    particles.startSize = 1.1f;
    particles.startColor = Color{0.22f, 0.22f, 0.22f, 0.7f};
    particles.emissionRate = 14;
    particles.gravityModifier = -0.05f;
    particles.shapeAngle = 12;
    particles.shapeRadius = 0.3f;
    // Puffs already out stay where they are in the world while the car moves on.
    particles.simulationSpace = ParticleSystemSimulationSpace::World;
    damage->ParticleSmoke = particles;
    auto& sound = car.CreateChild("SmokeSound").AddComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.spatialBlend = 1;
    damage->Source = sound;
    damage->SmokeSound = AudioClip::Load("EngineSmoke");
}

void AddNitrous(SceneObject& car, VehicleController& controller) {
    auto& n2o = car.AddComponent<N2O>();
    n2o.Source = controller.backfireSource;
    for (auto& flame : controller.exhaustFlames) {
        ParticleSystem* p = flame.get();
        if (!p) continue;
        n2o.Particles.push_back(flame);
        // A lit cone out of the pipe, until the particle renderer draws the flames themselves.
        SceneObject& cone = p->gameObject().CreateChild("FlameGlow");
        cone.transform().SetLocalPosition({0, 0, -0.28f});
        cone.AddComponent<MeshFilter>().sharedMesh = CarShapes::Named("pipe", {0.13f, 0.13f, 0.5f});
        auto glow = std::make_shared<Material>("Tolvan/LightBeam");
        glow->SetColor(Color{0, 0.53f, 0.87f, 0.85f});
        cone.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(glow));
        cone.SetActive(false);
        p->gameObject().AddComponent<ExhaustGlow>().Cone = cone;
    }
}

void AddHorn(SceneObject& car, VehicleController& controller) {
    auto& source = car.CreateChild("HornSound").AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 1;
    source.minDistance = 4;
    auto& horn = car.AddComponent<CarHupe>();
    horn.Controller = controller;
    horn.Source = source;
    horn.clips = CarHupe::HornClips();
}

void AddLights(SceneObject& car, const Json& definition, Vec3 bodySize, Vec3 bodyCenter) {
    // The definition's own light parts win; these two ends of the body box only place the
    // fallbacks, at 2.1 and -2.1 for the default body.
    const float front = bodyCenter.z + bodySize.z * 0.5f, rear = bodyCenter.z - bodySize.z * 0.5f;
    const auto [headAt, headSize] = PartPlace(definition, "HeadLights", {0, bodyCenter.y, front}, {bodySize.x * 0.8f, 0.09f, 0.05f});
    const auto [brakeAt, brakeSize] = PartPlace(definition, "BrakeLights", {0, bodyCenter.y + 0.05f, rear}, {bodySize.x * 0.85f, 0.08f, 0.05f});
    SceneObject& group = car.CreateChild("Lights");
    auto& lights = group.AddComponent<CarLight>();
    // Keeps each 0.26 wide lamp inside the end of its bar: a bar 1.44 wide gives 0.58, so the lamp
    // spans 0.45 to 0.71 of a half width of 0.72.
    const float lampX = headSize.x * 0.5f - 0.14f;
    const Vec3 lampSize{0.26f, headSize.y + 0.03f, 0.03f};

    // HeadLight holds glowing lamps and the beams, HeadLightOff dark lamps in the same places, so
    // showing both would overlap them.
    SceneObject& head = group.CreateChild("HeadLight");
    SceneObject& off = group.CreateChild("HeadLightOff");
    SceneObject& spot = head.CreateChild("Spot");
    for (int side = -1; side <= 1; side += 2) {
        // The lamp is 0.03 deep and centred 0.012 beyond the bar's face, so it sinks 0.003 into
        // the bar and stands out 0.027, with no two faces in one plane.
        const Vec3 at{side * lampX, headAt.y, headAt.z + headSize.z * 0.5f + 0.012f};
        const std::string which = side < 0 ? "Left" : "Right";
        Lamp(head, "Lamp" + which, at, lampSize, Color{1, 1, 0.92f, 1}, Color{1.6f, 1.55f, 1.35f, 1});
        Lamp(off, "Lamp" + which, at, lampSize, Color{0.78f, 0.8f, 0.78f, 1}, Color::black());
        SceneObject& beam = spot.CreateChild("Beam" + which);
        beam.transform().SetLocalPosition(at + Vec3(0, 0.05f, 0.1f));
        // Dipped a little, so the pool lies on the road ahead rather than under the nose.
        beam.transform().SetLocalRotation(Euler(4, 0, 0));
        auto& light = beam.AddComponent<Light>();
        light.type = LightType::Spot;
        light.color = Color{1, 0.96f, 0.86f, 1};
        light.intensity = 2.3f;
        light.range = 40;
        light.spotAngle = 46;
        light.renderMode = LightRenderMode::ForcePixel;
    }
    SceneObject& brake = Lamp(group, "BrakeLight", brakeAt - Vec3(0, 0, brakeSize.z * 0.5f + 0.012f),
                              brakeSize + Vec3(0.02f, 0.03f, 0), Color{1, 0.08f, 0.05f, 1}, Color{2.2f, 0.05f, 0.02f, 1});
    brake.SetActive(false);
    SceneObject& reverse = group.CreateChild("ReverseLight");
    // Two small lamps, centred 0.32 in from the ends of the brake bar and 0.07 below its middle.
    for (int side = -1; side <= 1; side += 2)
        Lamp(reverse, side < 0 ? "LampLeft" : "LampRight",
             {side * (brakeSize.x * 0.5f - 0.32f), brakeAt.y - 0.07f, brakeAt.z - brakeSize.z * 0.5f - 0.012f},
             {0.16f, 0.06f, 0.03f}, Color{1, 1, 1, 1}, Color{1.8f, 1.8f, 1.8f, 1});
    reverse.SetActive(false);
    lights.HeadLight = head;
    lights.HeadLightOff = off;
    lights.Spot = spot;
    lights.BrakeLight = brake;
    lights.ReverseLight = reverse;
}

void AddCalipers(SceneObject& car, VehicleController& controller, const Json& extras, const std::string& carName) {
    // Any value but "camber", a missing entry included, gives the pivot build.
    const bool camber = extras.value("calipers", std::string("pivot")) == "camber";
    const Color red{0.78f, 0.06f, 0.04f, 1};
    struct Corner {
        VehicleWheel* wheel;
        bool front;
    };
    const Corner corners[] = {{controller.FrontLeftWheel.get(), true},
                              {controller.FrontRightWheel.get(), true},
                              {controller.RearLeftWheel.get(), false},
                              {controller.RearRightWheel.get(), false}};
    for (const Corner& c : corners) {
        // A corner without its wheel, collider or model gets no caliper; the others are still
        // built.
        if (!c.wheel || !c.wheel->wheelCollider || !c.wheel->wheelModel) continue;
        const float r = c.wheel->wheelCollider->radius;
        const float side = c.wheel->leftSide ? 1.0f : -1.0f;  // inboard of the rim
        // Sized from the wheel: a radius of 0.34 gives a body about 0.21 high and 0.12 long.
        const Vec3 size{0.09f, r * 0.62f, r * 0.34f};
        SceneObject& model = *c.wheel->wheelModel;
        if (!camber) {
            // Beside the wheel, at the top of the disc behind the rim, in the wheel collider's frame.
            SceneObject& caliper = c.wheel->gameObject().CreateChild("Caliper");
            caliper.transform().SetLocalPosition(Vector3::zero);
            Lamp(caliper, "Body", {side * 0.04f, r * 0.45f, -r * 0.12f}, size, red, Color::black());
            auto& component = caliper.AddComponent<BrakeCaliper>();
            component.wheelCollider = *c.wheel;
            component.Wheel = model;
        } else {
            // A sibling of the wheel model: it copies the model's place and turns with its steering.
            SceneObject* parent = model.transform().parent() ? &model.transform().parent()->gameObject() : &car;
            SceneObject& caliper = parent->CreateChild("Caliper" + model.name());
            // The pivot body turned a quarter about the axle, with height and length swapped: it
            // sits behind the hub instead of above it.
            Lamp(caliper, "Body", {side * 0.04f, -r * 0.12f, -r * 0.45f}, {size.x, size.z, size.y}, red, Color::black());
            auto& component = caliper.AddComponent<BrakeCaliper2>();
            component.Wheel = model;
            component.CarName = carName;
            component.Front = c.front;
        }
    }
}
}  // namespace

// Call it once per car, after the VehicleController is added: without one nothing happens, and a
// second call would add the horn, lights and calipers again beside the first.
void AddCarExtras(SceneObject& car, const Json& definition) {
    auto* controller = car.GetComponent<VehicleController>();
    if (!controller) return;
    const Json empty = Json::object();
    const Json& body = definition.is_object() && definition.contains("body") ? definition["body"] : empty;
    const Json& extras = definition.is_object() && definition.contains("extras") && definition["extras"].is_object()
                             ? definition["extras"]
                             : empty;
    const Vec3 bodySize = ReadVec3(body.value("size", Json()), {1.8f, 0.6f, 4.2f});
    const Vec3 bodyCenter = ReadVec3(body.value("center", Json()), {0, 0.15f, 0});
    const Json garage = definition.is_object() ? definition.value("garage", Json::object()) : Json::object();
    // The garage's carName comes first, then the definition's name, then the scene object's own.
    const std::string carName = garage.value("carName", definition.value("name", car.name()));
    AddDamage(car, extras, bodySize, bodyCenter);
    AddNitrous(car, *controller);
    AddHorn(car, *controller);
    AddLights(car, definition, bodySize, bodyCenter);
    AddCalipers(car, *controller, extras, carName);
    car.AddComponent<DriverHelper>();
}

}  // namespace Vrak
