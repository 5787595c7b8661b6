/*
 * Builds particle systems, with their materials and controlling components, onto cars and into
 * scenes. Helpers do the repeated work: Picture caches textures, EffectMaterial wraps one in a
 * particle shader, Emitter adds a system with its own seed and Shape hangs a mesh under a parent.
 * The public functions then set each effect's numbers and pass the system's address to the
 * component that uses it. Car sparks are tied by name instead: RegisterParticleTemplates binds
 * kSparksTemplate to BuildSpark, and DamageSparksEffect is given the same name. Lamp halos are
 * hung on an object already in the scene, so the lamps must be built before PlaceCityParticles
 * runs.
 */
#include "scenes/ParticleDressing.h"

#include <map>
#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderSurface.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/vehicle/VehicleWheel.h"
#include "scenes/TrackGeometry.h"
#include "world/BilboardRendVCcams.h"
#include "world/BilboardRender.h"
#include "world/ColorByWheather.h"
#include "world/DamageSparksEffect.h"
#include "world/DestroyParticleSystem.h"
#include "world/DriftSmokeParticlesQuality.h"
#include "world/Fireworks.h"
#include "world/FlameThrowerEffect.h"
#include "world/FlowMaterial.h"
#include "world/HaloBehaviour.h"
#include "world/ImproveExhaustParticles.h"
#include "world/Particles.h"

namespace tolvan::scenes {

namespace {

// Each picture read once per run; the cars and the city share them.
std::shared_ptr<Texture2D> Picture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture2D>> loaded;
    // operator[] makes an empty entry for a new name. It stays empty when loading fails, so a
    // missing picture is looked up and warned about again on the next request.
    auto& slot = loaded[name];
    if (slot) return slot;
    auto bytes = Resources::LoadBytes("Effects/" + name + ".png");
    if (!bytes) {
        Log::Warningf("Effect picture \"Effects/{}.png\" not found", name);
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(1, 1);
    if (!t->LoadImage(*bytes, kShippedPictureBudget)) return nullptr;
    t->name = name;
    // Cached only after decoding has succeeded, so a half-made texture is never handed out later.
    slot = t;
    return t;
}

// Each call makes a new material around the shared picture. That is how the tyre and exhaust smoke
// can use the same "Smoke" picture with different tints.
std::shared_ptr<Material> EffectMaterial(const std::string& picture, bool additive, Color color = Color::white()) {
    auto m = std::make_shared<Material>(additive ? "Tolvan/ParticleAdditive" : "Tolvan/Particle");
    m->name = picture;
    m->SetMainTexture(Picture(picture));
    m->SetColor(color);
    return m;
}

// A square in the object's XY plane, seen from either side.
std::shared_ptr<Mesh> Card(float width, float height) {
    auto m = std::make_shared<Mesh>("Card");
    const float w = width * 0.5f, h = height * 0.5f;
    // Corners run bottom left, top left, top right, bottom right, in step with the uv list. A
    // width of 3.2 puts x between -1.6 and 1.6, so the object's origin is the card's centre.
    m->vertices = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    // The last two triangles repeat the first two with reversed winding, so back-face culling
    // hides neither side. Both sides share the four normals and are lit as if facing -Z.
    m->triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    m->RecalculateBounds();
    return m;
}

// Mesh and material may be shared between many shapes. The new child is returned so the caller can
// place it, since it starts at the parent's origin.
SceneObject& Shape(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(m));
    return o;
}

// Seeds of the effects' own generators, distinct per system so no two puff alike.
uint64_t NextSeed() {
    // Seeds follow the order in which systems are made, so the same building order gives the same
    // seeds on every run.
    static uint64_t next = 0x5eed;
    return ++next;
}

ParticleSystem& Emitter(SceneObject& o, std::shared_ptr<Material> material) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.material = std::move(material);
    ps.randomSeed = NextSeed();
    // In world space, puffs already released stay behind when the emitter moves on, as smoke
    // behind a car must. The fireworks override this after the call.
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    return ps;
}

void BuildSpark(SceneObject& root) {
    // The emitter looks back along the template's own backward axis, which the sparks
    // component turns onto the car's way: the sparks fly on with the car.
    SceneObject& burst = root.CreateChild("Burst");
    burst.transform().SetLocalRotation(Euler(0, 180, 0));
    auto& ps = Emitter(burst, EffectMaterial("Spark", true, Color{1, 0.75f, 0.35f, 1}));
    // One short burst: 150 a second for 0.08 s is about 12 sparks, half of the 24 allowed.
    ps.loop = false;
    ps.duration = 0.08f;
    ps.emissionRate = 150;
    ps.maxParticles = 24;
    ps.startLifetime = 0.4f;
    ps.startSpeed = 7;
    ps.startSize = 0.12f;
    ps.gravityModifier = 1;
    ps.shapeAngle = 30;
    ps.shapeRadius = 0.05f;
    // The root's own system is what the clean-up reads: the burst's cycle and life.
    auto& timing = root.AddComponent<ParticleSystem>();
    timing.playOnAwake = false;
    timing.emissionEnabled = false;
    // Copied once, so these lines must come after the burst's values are set. With the present
    // numbers the last spark is gone about 0.08 + 0.4 = 0.48 s after the start.
    timing.duration = ps.duration;
    timing.startLifetime = ps.startLifetime;
    root.AddComponent<DestroyParticleSystem>();
}

}  // namespace

// Must run before any car asks for sparks, because the cars know the template only by its name.
void RegisterParticleTemplates() { World::RegisterTemplate(kSparksTemplate, BuildSpark); }

void AddCarParticles(SceneObject& car) {
    // Made on the first call and shared by all later cars, so a change to one of these materials
    // shows on every car using it.
    static const auto smoke = EffectMaterial("Smoke", false);
    static const auto exhaust = EffectMaterial("Smoke", false, Color{0.55f, 0.55f, 0.58f, 0.35f});
    for (VehicleWheel* wheel : car.GetComponentsInChildren<VehicleWheel>(true)) {
        // A wheel without a collider counts as 0.34 m in radius. Its emitter then sits at y =
        // -0.34 - 0.1 = -0.44, just under the tyre.
        const float radius = wheel->collider() ? wheel->collider()->radius : 0.34f;
        SceneObject& o = wheel->gameObject().CreateChild("Tyre Smoke");
        o.transform().SetLocalPosition({0, -radius - 0.1f, -0.2f});
        o.transform().SetLocalRotation(Euler(-90, 0, 0));  // the cone opens upwards
        // The system's own values (Low and Off): lighter than the tuned Medium ones.
        auto& ps = Emitter(o, smoke);
        ps.emissionEnabled = false;  // the wheel lets it smoke while the tyre slips
        ps.emissionRate = 0;
        // Puffs are counted by distance, not time, so a standing wheel gives none even with
        // emission on. At 30 m/s and a life of 1 s about 30 are alive, well below the cap of 100.
        ps.emissionRateOverDistance = 1;
        ps.maxParticles = 100;
        ps.startLifetime = 1;
        ps.startSize = 1.1f;
        ps.startSpeed = 1.2f;
        ps.shapeAngle = 50;
        ps.shapeRadius = 0.2f;
        // Negative gravity makes the smoke drift slowly upwards.
        ps.gravityModifier = -0.03f;
        auto& quality = o.AddComponent<DriftSmokeParticlesQuality>();
        quality.IsTuned = true;
        quality.system = &ps;
        // The wheel and the quality component point at the same system, so what either of them
        // sets is seen by the other.
        wheel->wheelSmoke = &ps;
    }
    auto& sparks = car.AddComponent<DamageSparksEffect>();
    sparks.Sparks = kSparksTemplate;
    sparks.rigid = car.GetComponent<Rigidbody>();
    for (const char* name : {"ExhaustLeft", "ExhaustRight"}) {
        Transform* pipe = car.transform().Find(name);
        // A car with one pipe, or with none, simply gets fewer emitters.
        if (!pipe) continue;
        SceneObject& o = pipe->gameObject().CreateChild("Exhaust Smoke");
        o.transform().SetLocalRotation(Euler(0, 180, 0));  // out of the back
        auto& ps = Emitter(o, exhaust);
        // Runs all the time: 6 a second living 0.7 s keeps about 4 puffs alive, so the cap of 12
        // is not reached.
        ps.emissionRate = 6;
        ps.maxParticles = 12;
        ps.startLifetime = 0.7f;
        ps.startSize = 0.3f;
        ps.startSpeed = 1.5f;
        ps.shapeAngle = 15;
        ps.shapeRadius = 0.03f;
        ps.gravityModifier = -0.02f;
        o.AddComponent<ImproveExhaustParticles>().system = &ps;
        o.AddComponent<ColorByWheather>().system = &ps;  // unlit puffs would glow grey at night
    }
}

// Each effect has a fixed index in the list, so the order of the squares matters. With two squares
// the city gets the sign and the fireworks but no flame jets.
void PlaceCityParticles(World& world, Scene& scene, const std::vector<Vec3>& squares) {
    if (squares.size() > 2) {
        // Flame jets at the square's four corners; one colour picture for all of them.
        SceneObject& jets = world.CreateObject("Flame Jets", scene);
        jets.transform().SetPosition(squares[2]);
        auto flame = EffectMaterial("FlameOrange", true);
        auto nozzle = std::make_shared<Material>();
        nozzle->SetColor(Color{0.15f, 0.15f, 0.17f, 1});
        nozzle->SetFloat("_Metallic", 0.7f);
        const auto roar = AudioClip::Load("FlameRoar");
        for (int k = 0; k < 4; ++k) {
            SceneObject& jet = jets.CreateChild("Flame Jet " + std::to_string(k + 1));
            // The two bits of k pick the corner: k % 2 chooses the side in x and k / 2 the side in
            // z. So 0 is (-14, -14), 1 is (14, -14), 2 is (-14, 14) and 3 is (14, 14).
            jet.transform().SetLocalPosition({k % 2 ? 14.0f : -14.0f, 0, k / 2 ? 14.0f : -14.0f});
            auto& trigger = jet.AddComponent<BoxCollider>();
            trigger.SetSize({8, 4, 8});
            // Raised by half its height, the box reaches from the ground to 4 m. As a trigger it
            // notices a car without stopping it, and with corners 28 m apart the 8 m boxes do not
            // overlap.
            trigger.SetCenter({0, 2, 0});
            trigger.SetIsTrigger(true);
            Shape(jet, "Nozzle", Mesh::Cube({0.6f, 0.5f, 0.6f}), nozzle).transform().SetLocalPosition({0, 0.25f, 0});
            SceneObject& fire = jet.CreateChild("Flame");
            // The nozzle is 0.5 high and centred at 0.25, so the flame starts exactly at its top.
            fire.transform().SetLocalPosition({0, 0.5f, 0});
            fire.transform().SetLocalRotation(Euler(-90, 0, 0));
            auto& ps = Emitter(fire, flame);
            ps.playOnAwake = false;
            ps.loop = false;
            ps.duration = 1.6f;
            // About 70 * 0.6 = 42 flames are alive at once, under the cap of 80. At speed 9 they
            // rise some 5.4 m before they die.
            ps.emissionRate = 70;
            ps.maxParticles = 80;
            ps.startLifetime = 0.6f;
            ps.startSpeed = 9;
            ps.startSize = 1.3f;
            ps.shapeAngle = 7;
            ps.shapeRadius = 0.25f;
            auto& source = jet.AddComponent<AudioSource>();
            source.clip = roar;
            source.playOnAwake = false;
            auto& effect = jet.AddComponent<FlameThrowerEffect>();
            effect.Particle.emplace_back(&ps);
            effect.Source = &source;
            effect.partMaterial = flame;
            effect.colors = {Picture("FlameOrange"), Picture("FlameBlue"), Picture("FlameGreen")};
        }
    }
    if (squares.size() > 1) {
        // A running sign: chevrons that scroll sideways, lit at night by their own glow.
        SceneObject& sign = world.CreateObject("Running Sign", scene);
        sign.transform().SetPosition(squares[1] + Vec3(0, 0, 18));
        auto post = std::make_shared<Material>();
        post->SetColor(Color{0.25f, 0.25f, 0.27f, 1});
        // Posts 6 high and centred at 3 stand on the ground. Their outer edges lie at 4.65 from
        // the middle, just inside the face's half width of 4.7.
        for (float x : {-4.5f, 4.5f}) Shape(sign, "Post", Mesh::Cube({0.3f, 6, 0.3f}), post).transform().SetLocalPosition({x, 3, 0});
        auto face = std::make_shared<Material>();
        face->SetMainTexture(Picture("FlowSign"));
        // The picture repeats four times along the sign.
        face->SetMainTextureScale({4, 1});
        face->SetColor("_EmissionColor", Color{0.8f, 0.8f, 0.8f, 1});
        face->SetTexture("_EmissionMap", Picture("FlowSign"));
        Shape(sign, "Face", Mesh::Cube({9.4f, 2.2f, 0.25f}), face).transform().SetLocalPosition({0, 5.6f, 0});
        auto& flow = sign.AddComponent<FlowMaterial>();
        // The same material the face is drawn with, so scrolling it moves the visible chevrons.
        flow.material = {face};
        flow.XSpeed = 0.004f;
    }
    if (!squares.empty()) {
        // Fireworks: three launchers high over the square's far side, bursting in turn.
        SceneObject& show = world.CreateObject("Fireworks", scene);
        show.transform().SetPosition(squares[0]);
        auto spark = EffectMaterial("Firework", true);
        const std::vector<std::shared_ptr<AudioClip>> sounds{AudioClip::Load("Fireworks1"), AudioClip::Load("Fireworks2")};
        const Vec3 spots[3] = {{-12, 13, 20}, {0, 17, 26}, {12, 14, 22}};
        for (int k = 0; k < 3; ++k) {
            SceneObject& launcher = show.CreateChild("Launcher " + std::to_string(k + 1));
            launcher.transform().SetLocalPosition(spots[k]);
            auto& ps = Emitter(launcher, spark);
            ps.simulationSpace = ParticleSystemSimulationSpace::Local;
            ps.playOnAwake = false;
            ps.loop = false;
            ps.duration = 0.05f;
            // The rate has to be this high because the burst lasts only 0.05 s: 2400 * 0.05 = 120,
            // which fits under the cap of 150. A change to the duration needs a matching change
            // here.
            ps.emissionRate = 2400;  // about 120 at once
            ps.maxParticles = 150;
            ps.startLifetime = 1.3f;
            ps.startSpeed = 9;
            ps.startSize = 2.4f;
            // A cone of 180 degrees opens in all directions, which makes the burst a ball instead
            // of a jet.
            ps.shapeAngle = 180;
            ps.shapeRadius = 0.5f;
            ps.gravityModifier = 0.25f;
            auto& source = launcher.AddComponent<AudioSource>();
            source.spatialBlend = 1;
            auto& fireworks = launcher.AddComponent<Fireworks>();
            fireworks.source = &source;
            fireworks.Sounds = sounds;
            fireworks.color = {{1, 0.3f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.85f, 0.3f, 1},
                               {0.5f, 1, 0.4f, 1}, {1, 0.4f, 1, 1},    {1, 1, 1, 1}};
            fireworks.system = &ps;
        }
    }
    // Halos on the heads of the weather's night lamps, facing the camera.
    SceneObject* lamps = nullptr;
    for (const auto& root : scene.rootObjects())
        if (root->name() == "Weather Night Lamps") lamps = root.get();
    // Ends the whole function, so an effect that does not need the lamps must be placed above this
    // line.
    if (!lamps) return;
    auto glow = std::make_shared<Material>("Tolvan/ParticleAdditive");
    glow->SetMainTexture(Picture("Halo"));
    glow->SetColor(Color{1, 0.85f, 0.6f, 0.8f});
    const auto card = Card(3.2f, 3.2f);
    auto& halos = world.CreateObject("Lamp Halos", scene).AddComponent<HaloBehaviour>();
    for (int i = 0; i < lamps->transform().childCount(); ++i) {
        Transform* head = lamps->transform().GetChild(i).Find("Lamp Head");
        // A lamp without a "Lamp Head" child goes without a halo.
        if (!head) continue;
        SceneObject& halo = Shape(head->gameObject(), "Halo", card, glow);
        halo.transform().SetLocalPosition({0, -0.25f, 0});
        halo.AddComponent<BilboardRender>();
        // Each halo hangs on its own lamp head, while this list lets the single HaloBehaviour
        // reach them all.
        halos.Particles.emplace_back(&halo);
    }
}

void PlaceTrackBillboards(World& world, Scene& scene, const TrackGeometry& track) {
    // Chequered flags on poles outside the walls, turned to the race camera.
    const TrackShape& shape = track.shape();
    // Distance from the centre line to a flag. With a width of 12, a kerb of 1 and a wall offset
    // of 2 it is 6 + 1 + 2 + 3 = 12. The card reaches 1.5 to each side, so it stays clear of the
    // wall however it turns.
    const float out = shape.width * 0.5f + shape.kerbWidth + shape.wallOffset + 3;
    auto flag = std::make_shared<Material>("Standard");
    flag->SetMainTexture(Picture("Banner"));
    flag->renderQueue = RenderQueue::kTransparent;  // blended: the picture's clear corners show what lies behind
    const auto card = Card(3, 3);
    SceneObject& flags = world.CreateObject("Track Flags", scene);
    for (int i = 0; i < 6; ++i) {
        // The middle of each of six equal stretches: on a 1200 m track the flags stand at 100,
        // 300, 500 and so on to 1100, with none at distance 0.
        const TrackFrame f = track.At(track.length() * (static_cast<float>(i) + 0.5f) / 6);
        // Even flags go to the right of the track and odd ones to the left.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        SceneObject& o = Shape(flags, "Flag " + std::to_string(i + 1), card, flag);
        o.transform().SetPosition(f.position + f.right * (side * out) + Vec3(0, 2.2f, 0));
        o.AddComponent<BilboardRendVCcams>();
    }
}

// Cube, emitter and trail sit on one object, so moving it draws both the trail and the world-space
// sparks behind it.
void PlaceParticleDemo(World& world, Scene& scene) {
    SceneObject& o = world.CreateObject("Particles Demo", scene);
    o.transform().SetPosition({-3.6f, -2.3f, 9});  // under the START button, clear of the words
    auto glow = std::make_shared<Material>();
    glow->SetColor(Color{0.35f, 0.4f, 0.5f, 1});
    glow->SetColor("_EmissionColor", Color::white());
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({0.35f, 0.35f, 0.35f});
    o.AddComponent<MeshRenderer>().SetSharedMaterial(glow);
    auto& ps = Emitter(o, EffectMaterial("Firework", true));
    ps.emissionRate = 40;
    ps.maxParticles = 120;
    ps.startLifetime = 1.4f;
    ps.startSpeed = 1.2f;
    ps.startSize = 0.3f;
    ps.shapeAngle = 180;
    ps.shapeRadius = 0.1f;
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 1.5f;
    trail.startWidth = 0.25f;
    trail.endWidth = 0;
    trail.startColor = Color{1, 0.6f, 0.2f, 1};
    // The same orange with zero alpha, so the tail fades out without changing its hue.
    trail.endColor = Color{1, 0.6f, 0.2f, 0};
    auto& demo = o.AddComponent<Particles>();
    demo.Party = &ps;
    demo.Trail = &trail;
    // The cube's own shared material, so a change made through Mat shows on the cube.
    demo.Mat = glow;
}

}  // namespace tolvan::scenes
