/*
 * Dresses a scene for its changing weather from the scene's data file under Weather. DressWeather
 * reads the file and passes it through one builder per subject, and these fill the lists and
 * object references of the scene's RandomWeather or add components that refer to it. What belongs
 * to night or rain is built at once but left inactive. One picture cache serves the whole call,
 * and the rain component made midway is handed on to the covered stretch and the wet square, so
 * the order of the builders matters.
 */
#include "scenes/WeatherDressing.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Cubemap.h"
#include "platform/render/LevelLightmapData.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "world/BuildLightNight.h"
#include "world/ColorByWheather.h"
#include "world/EnebleAtNight.h"
#include "world/ImproveShader.h"
#include "world/LightOptimization.h"
#include "world/LightingScenarioSwitcher.h"
#include "world/RainBlockCollision.h"
#include "world/RainedRoad.h"
#include "world/RandomWeather.h"
#include "world/Weather.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr int kCubemapSize = 128;

// Anything but an array of at least three entries gives the fallback. Three entries get alpha 1,
// so [0.2, 0.4, 0.6] is opaque. An entry that is not a number makes the json library throw.
Color ColorOf(const Json& j, Color fallback = Color::white()) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// A missing or short array gives the zero vector, so an object without a position lands at the
// origin. Entries after the third are ignored.
Vec3 VecOf(const Json& j) {
    if (!j.is_array() || j.size() < 3) return {0, 0, 0};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The pictures of one dressing, each read once.
class Pictures {
public:
    // Returns null for an empty path, a missing file or a picture that cannot be read. Callers
    // store that null as it is, which keeps their parallel lists in step.
    std::shared_ptr<Texture2D> Get(const std::string& path) {
        if (path.empty()) return nullptr;
        // Makes an empty slot on the first request. A map keeps references to its entries valid,
        // so the slot can be filled further down.
        auto& slot = loaded_[path];
        if (slot) return slot;
        auto bytes = Resources::LoadBytes(path);
        if (!bytes) {
            Log::Warningf("Weather picture \"{}\" not found", path);
            return nullptr;
        }
        auto t = std::make_shared<Texture2D>(1, 1);
        if (!t->LoadImage(*bytes, kShippedPictureBudget)) return nullptr;
        t->name = path;
        // Stored only once the picture has loaded, so a failed path is tried again, and a missing
        // one warned about again, at the next request.
        slot = t;
        return t;
    }

private:
    std::map<std::string, std::shared_ptr<Texture2D>> loaded_;
};

SceneObject& Shape(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, Transform* parent) {
    SceneObject& o = world.CreateObject(name, scene);
    // Parented without keeping the world pose, so the new object starts at the parent's own pose
    // and the caller then moves it.
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

std::shared_ptr<Material> Plain(Color c, const std::string& shader = "Standard") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
}

// A dark base under a strong emission, so the colour comes from the glow and little from the light
// that falls on it.
std::shared_ptr<Material> Glow(Color c) {
    auto m = Plain(Color{0.2f, 0.2f, 0.2f, 1});
    m->SetColor("_EmissionColor", c);
    return m;
}

// Fills the lists RandomWeather picks its states from. The order in the file is kept, as entries
// are matched by index. Most lists are appended to what the component already holds; colors and
// SunIntensity are replaced.
void StateLists(RandomWeather& w, const Json& d, const std::string& scene) {
    for (const auto& r : d.value("rotation", Json::array())) w.rotation.push_back(VecOf(r));
    // Cleared even when the data names no colours, in which case the list ends empty. SunIntensity
    // below keeps its earlier values unless the data has the key.
    w.colors.clear();
    for (const auto& c : d.value("colors", Json::array())) w.colors.push_back(ColorOf(c));
    if (d.contains("SunIntensity")) {
        w.SunIntensity.clear();
        for (const auto& f : d["SunIntensity"]) w.SunIntensity.push_back(f.get<float>());
    }
    for (const auto& c : d.value("EnvironmentColors", Json::array())) w.EnvironmentColors.push_back(ColorOf(c));
    for (const auto& sky : d.value("skies", Json::array())) {
        auto m = std::make_shared<Material>("Tolvan/SkyGradient");
        m->name = scene + " Sky";
        m->SetColor("_SkyTop", ColorOf(sky.value("top", Json())));
        m->SetColor("_SkyHorizon", ColorOf(sky.value("horizon", Json())));
        m->SetColor("_Ground", ColorOf(sky.value("ground", Json())));
        w.skyboxMat.push_back(m);
    }
    // The reflections of the states with the scene's skyline, and their skies alone, which
    // the sky materials also draw.
    for (const auto& n : d.value("cubeMap", Json::array())) w.cubeMap.push_back(Cubemap::Load(n.get<std::string>(), kCubemapSize));
    for (const auto& n : d.value("SkyCubemap", Json::array()))
        w.SkyCubemap.push_back(Cubemap::Load(n.get<std::string>(), kCubemapSize));
    // Paired by index up to the shorter list: with four skies and three cubemaps the fourth sky
    // keeps only its gradient colours.
    for (size_t i = 0; i < w.skyboxMat.size() && i < w.SkyCubemap.size(); ++i) w.skyboxMat[i]->SetTexture("_Tex", w.SkyCubemap[i]);
}

// Turns the data's scenarios into LightingScenario entries on the weather object and adds the
// switcher beside them once the list is full.
void Scenarios(SceneObject& weatherObject, RandomWeather& w, const Json& d) {
    auto& data = weatherObject.AddComponent<LevelLightmapData>();
    for (const auto& s : d.value("scenarios", Json::array())) {
        LightingScenario scenario;
        scenario.name = s.value("name", "");
        // The fallbacks here and below are the scenario's own defaults, so the data need only name
        // what differs.
        scenario.ambient = ColorOf(s.value("ambient", Json()), scenario.ambient);
        scenario.fogColor = ColorOf(s.value("fog", Json()), scenario.fogColor);
        scenario.fogStart = s.value("fogStart", scenario.fogStart);
        scenario.fogEnd = s.value("fogEnd", scenario.fogEnd);
        // Lights are recorded by name and not by reference. One without further keys is on, white
        // and of intensity 1.
        for (const auto& l : s.value("lights", Json::array()))
            scenario.lights.push_back({l.value("name", ""), ColorOf(l.value("color", Json())), l.value("intensity", 1.0f),
                                       l.value("on", true)});
        data.lightingScenarios.push_back(scenario);
    }
    w.switcher = weatherObject.AddComponent<LightingScenarioSwitcher>();
}

void Filter(World& world, Scene& scene, RandomWeather& w, const Json& d, Pictures& pictures) {
    SceneObject& canvasObject = world.CreateObject("Weather Filter", scene);
    canvasObject.AddComponent<Canvas>().sortingOrder = 1;  // under every HUD
    RectTransform& rect = RectTransform::Create(canvasObject, "Filter");
    rect.Stretch();
    Image& image = rect.gameObject().AddComponent<Image>();
    image.raycastTarget = false;
    // Starts hidden; RandomWeather reaches it through FilterImage.
    rect.gameObject().SetActive(false);
    w.FilterImage = image;
    for (const auto& path : d.value("FilterSprites", Json::array())) {
        Sprite s;
        s.name = path.get<std::string>();
        // A picture that is not found leaves a sprite with a null texture in the list, so the
        // later sprites keep their indices.
        s.texture = pictures.Get(s.name);
        w.FilterSprites.push_back(s);
    }
}

// Builds a lamp at each lamp point, with the lamps and their light beams under two separate roots
// so that they can be switched apart. All poles share one material, as do all heads and all beams,
// so a change to one of these materials shows on the whole row.
void NightLamps(World& world, Scene& scene, RandomWeather& w, const WeatherSite& site, const Json& d) {
    const Json lamps = d.value("nightLamps", Json::object());
    const float height = lamps.value("height", 7.0f);
    const Color color = ColorOf(lamps.value("color", Json()), Color{1, 0.85f, 0.55f, 1});
    SceneObject& night = world.CreateObject("Weather Night Lamps", scene);
    SceneObject& beams = world.CreateObject("Light Beams", scene);
    auto pole = Plain(Color{0.2f, 0.21f, 0.23f, 1});
    pole->SetFloat("_Metallic", 0.6f);
    w.RefMat.push_back(pole);
    auto head = Glow(color);
    const Color beamColor = ColorOf(d.value("lightBeams", Json::object()).value("color", Json()), Color{1, 0.85f, 0.55f, 0.15f});
    auto beam = Plain(beamColor, "Tolvan/LightBeam");
    beam->renderQueue = 3000;
    for (size_t i = 0; i < site.lampPoints.size(); ++i) {
        const Pose& p = site.lampPoints[i];
        SceneObject& lamp = world.CreateObject(fmt::format("Night Lamp {}", i + 1), scene);
        lamp.transform().SetParent(&night.transform(), false);
        lamp.transform().SetPositionAndRotation(p.position, p.rotation);
        // The cube is centred on its origin, so it is raised by half its height to stand on the
        // ground: a pole of 7 has its centre at 3.5.
        Shape(world, scene, "Pole", Mesh::Cube({0.25f, height, 0.25f}), pole, &lamp.transform())
            .transform().SetLocalPosition({0, height * 0.5f, 0});
        SceneObject& bulb = Shape(world, scene, "Lamp Head", Mesh::Cube({0.7f, 0.25f, 1.4f}), head, &lamp.transform());
        bulb.transform().SetLocalPosition({0, height, 1.2f});
        SceneObject& lightObject = world.CreateObject("Lamp Light", scene);
        lightObject.transform().SetParent(&lamp.transform(), false);
        // Clear of the lamp head, which reaches from 0.5 to 1.9 forward and, at height 7, down to
        // 6.875. The light sits at 2.0 forward and 6.8 up, so the head is not in its way.
        lightObject.transform().SetLocalPosition({0, height - 0.2f, 2.0f});
        lightObject.transform().SetLocalRotation(Euler(90, 0, 0));  // straight down
        auto& light = lightObject.AddComponent<Light>();
        light.type = LightType::Spot;
        light.spotAngle = 120;
        light.range = lamps.value("range", 22.0f);
        light.intensity = lamps.value("intensity", 2.0f);
        light.color = color;
        lightObject.AddComponent<LightOptimization>();
        SceneObject& cone = Shape(world, scene, "Beam", Mesh::Cube({3.5f, height, 3.5f}), beam, &beams.transform());
        // The beam is not a child of the lamp, so its centre is turned by the lamp's rotation by
        // hand: half the height up and 2 forward, right under the light.
        cone.transform().SetPositionAndRotation(p.position + p.rotation * Vec3(0, height * 0.5f, 2.0f), p.rotation);
    }
    // Switched off only after they are filled, then handed to RandomWeather.
    night.SetActive(false);
    beams.SetActive(false);
    w.NightObjects = night;
    w.LightBeams = beams;
}

// Puts a glowing board at each sign point. The boards share one material, and each has its own
// EnebleAtNight that refers to the scene's weather.
void Signs(World& world, Scene& scene, RandomWeather& w, const WeatherSite& site, Pictures& pictures) {
    auto face = Plain(Color{0.3f, 0.3f, 0.3f, 1});
    face->SetColor("_EmissionColor", Color{1, 0.5f, 0.8f, 1});
    // The same picture serves as glow and as base below; when it loads, the second request comes
    // from the cache.
    face->SetTexture("_EmissionMap", pictures.Get("Weather/Textures/Sign.png"));
    face->SetMainTexture(pictures.Get("Weather/Textures/Sign.png"));
    for (size_t i = 0; i < site.signPoints.size(); ++i) {
        SceneObject& sign = Shape(world, scene, fmt::format("Night Sign {}", i + 1), Mesh::Cube({6, 2.5f, 0.3f}), face, nullptr);
        sign.transform().SetPositionAndRotation(site.signPoints[i].position, site.signPoints[i].rotation);
        sign.AddComponent<EnebleAtNight>().weather = *site.weather;
    }
    (void)w;
}

void Steam(World& world, Scene& scene, const WeatherSite& site, const Json& d) {
    const Json vents = d.value("colorByWeather", Json::object());
    const std::string name = vents.value("name", "Steam");
    // The smaller of the points there are and the count in the data. A negative count is raised to
    // 0 before the conversion, since as a size_t it would be huge and every point would get a
    // vent. Without a count there are none.
    const size_t count = std::min(site.steamPoints.size(), static_cast<size_t>(std::max(0, vents.value("count", 0))));
    for (size_t i = 0; i < count; ++i) {
        SceneObject& vent = world.CreateObject(fmt::format("{} {}", name, i + 1), scene);
        vent.transform().SetPositionAndRotation(site.steamPoints[i], Euler(-90, 0, 0));  // rising
        auto& ps = vent.AddComponent<ParticleSystem>();
        ps.startColor = Color{0.95f, 0.95f, 0.95f, 0.35f};
        ps.startSpeed = 1.5f;
        ps.startSize = 1.6f;
        ps.startLifetime = 3;
        // At 8 puffs a second that live 3 seconds about 24 are alive at once, well under the limit
        // of 60.
        ps.emissionRate = 8;
        ps.shapeRadius = 0.6f;
        ps.maxParticles = 60;
        ps.simulationSpace = ParticleSystemSimulationSpace::World;
        vent.AddComponent<ColorByWheather>().system = ps;
    }
}

// Sets up the two components that restyle surfaces with the weather: BuildLightNight for the
// buildings and ImproveShader for the roads. Buildings share a few materials between them, while
// road objects get one each.
void Materials(RandomWeather& w, const WeatherSite& site, const Json& d, Pictures& pictures) {
    SceneObject& weatherObject = w.gameObject();
    auto& buildings = weatherObject.AddComponent<BuildLightNight>();
    buildings.weather = w;
    const Json bs = d.value("buildingShaders", Json::object());
    buildings.superShader = bs.value("super", "Tolvan/Building");
    buildings.stockShader = bs.value("stock", "Tolvan/StockDiffuse");
    for (const auto& b : d.value("buildings", Json::array())) {
        // Starts on the stock shader; the component also gets the name of the super one.
        auto m = std::make_shared<Material>(buildings.stockShader);
        m->name = "Building";
        m->SetMainTexture(pictures.Get(b.value("texture", "")));
        // The material and its three textures are pushed together, so one index means the same
        // look in all four lists. A missing picture still takes its place as null.
        buildings.BuildMaterial.push_back(m);
        buildings.BuildTexture.push_back(pictures.Get(b.value("texture", "")));
        buildings.LightTexture.push_back(pictures.Get(b.value("light", "")));
        buildings.ReflectionTexture.push_back(pictures.Get(b.value("reflection", "")));
    }
    // An empty list would make the remainder below divide by zero. With three materials the
    // seventh building, index 6, gets material 0 again.
    if (!buildings.BuildMaterial.empty())
        for (size_t i = 0; i < site.buildings.size(); ++i)
            if (auto* r = site.buildings[i]->GetComponent<MeshRenderer>())
                r->SetSharedMaterial(buildings.BuildMaterial[i % buildings.BuildMaterial.size()]);

    auto& roads = weatherObject.AddComponent<ImproveShader>();
    roads.weather = w;
    const Json rs = d.value("roadShaders", Json::object());
    roads.PCShader = rs.value("pc", "Tolvan/RoadHigh");
    roads.superShader = rs.value("super", "Tolvan/Road");
    roads.stockShader = rs.value("stock", "Tolvan/StockDetail");
    roads.TarmacTexture = pictures.Get(d.value("tarmac", ""));
    roads.TarmacTextureNormal = pictures.Get(d.value("tarmacNormal", ""));
    for (const auto& p : d.value("alwaysWet", Json::array())) roads.AlwaysWet.push_back(pictures.Get(p.get<std::string>()));
    roads.SpecularValue = d.value("SpecularValue", roads.SpecularValue);
    roads.SpecularValueRain = d.value("SpecularValueRain", roads.SpecularValueRain);
    roads.specularColor = ColorOf(d.value("specularColor", Json()), roads.specularColor);
    const Json roadList = d.value("roads", Json::array());
    // Stops before the remainder below could divide by zero. The road objects then keep the
    // materials they had, and RoadMaterial gets nothing.
    if (roadList.empty()) return;
    // One material per road object, so each keeps its own colour and tiling.
    for (size_t i = 0; i < site.roads.size(); ++i) {
        auto* r = site.roads[i]->GetComponent<MeshRenderer>();
        if (!r) continue;
        // Chosen by the road's place in the site list, so a road without a renderer still uses up
        // its turn: with two entries, road 2 gets entry 0 whether or not road 1 was skipped.
        const Json& entry = roadList[i % roadList.size()];
        auto old = r->sharedMaterial();
        auto m = std::make_shared<Material>(roads.stockShader);
        m->name = "Road";
        // Colour and tiling are copied before the new material takes the old one's place on the
        // renderer.
        if (old) m->SetColor(old->color());
        if (old) m->SetMainTextureScale(old->mainTextureScale());
        r->SetSharedMaterial(m);
        roads.RoadMaterial.push_back(m);
        roads.RoadTexture.push_back(pictures.Get(entry.value("texture", "")));
        roads.ReflectionTexture.push_back(pictures.Get(entry.value("reflection", "")));
    }
}

// Builds the curtain of drops, its sound and the component that runs them on one object. The
// component is given back through out for the builders that come after.
void Rain(World& world, Scene& scene, RandomWeather& w, const WeatherSite& site, const Json& d, Ref<::Weather>& out) {
    const Json r = d.value("rain", Json::object());
    SceneObject& curtain = world.CreateObject("Rain", scene);
    curtain.transform().SetRotation(Euler(90, 0, 0));  // the emitter faces down
    auto& ps = curtain.AddComponent<ParticleSystem>();
    // Neither the drops nor the sound start by themselves, so a dry scene begins quiet.
    ps.playOnAwake = false;
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.emissionRate = r.value("rate", 900.0f);
    // With the default rate about 900 * 0.8 = 720 drops are alive at once. The limit is reached
    // only when the data asks for 5000 a second or more.
    ps.maxParticles = 4000;
    ps.shapeRadius = r.value("radius", 22.0f);
    ps.shapeAngle = 4;
    ps.startSpeed = 24;
    // At speed 24 a drop falls about 19 units in its life, enough to pass the ground from the
    // default height of 10.
    ps.startLifetime = 0.8f;
    ps.startSize = 0.05f;
    ps.startColor = Color{0.75f, 0.8f, 0.88f, 0.55f};
    ps.material = Plain(Color::white(), "Tolvan/RainStreak");
    auto& source = curtain.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.loop = true;
    source.volume = 0.6f;
    const Json clips = r.value("clips", Json::array({"RainOut", "RainIn"}));
    auto& rain = curtain.AddComponent<::Weather>();
    rain.weather = w;
    rain.offset = VecOf(r.value("offset", Json::array({0, 10, 8})));
    // The order matters: the first clip is for the open, the second for under a roof. A list of
    // any other length is ignored and no clip is loaded here.
    if (clips.size() == 2) {
        rain.RainOut = AudioClip::Load(clips[0].get<std::string>());
        rain.RainIn = AudioClip::Load(clips[1].get<std::string>());
    }
    source.clip = rain.RainOut;
    out = rain;
    (void)site;
}

// Builds the roof with its supports, lamps, rain-blocking volume and entrance strips in the frame
// of the site's roofed pose, where z runs along the road. A tunnel gets walls with colliders, a
// cover gets rows of pillars.
void Roofed(World& world, Scene& scene, RandomWeather& w, const WeatherSite& site, const Json& d, Ref<::Weather> rain) {
    const Vec3 size = site.roofedSize;
    SceneObject& place = world.CreateObject(site.tunnel ? "Tunnel" : "Covered Stretch", scene);
    place.transform().SetPositionAndRotation(site.roofed.position, site.roofed.rotation);
    auto concrete = Plain(Color{0.5f, 0.5f, 0.48f, 1});
    auto metal = Plain(Color{0.35f, 0.37f, 0.4f, 1});
    metal->SetFloat("_Metallic", 0.7f);
    w.RefMat.push_back(metal);
    // A tunnel's walls stop cars; a cover's pillars stand where a straight box may cut a bend, so
    // they are only seen.
    auto solid = [&](const std::string& name, Vec3 at, Vec3 extent, std::shared_ptr<Material> m) {
        SceneObject& o = Shape(world, scene, name, Mesh::Cube(extent), std::move(m), &place.transform());
        o.transform().SetLocalPosition(at);
        if (site.tunnel) o.AddComponent<BoxCollider>().SetSize(extent);
    };
    // Its centre is half its thickness above size.y, so the underside is exactly at the clear
    // height. The extra 2 in width covers a wall 1 thick on each side.
    solid("Roof", {0, size.y + 0.4f, 0}, {size.x + 2, 0.8f, size.z}, site.tunnel ? concrete : metal);
    if (site.tunnel) {
        // The inner faces stand at half the width, so the road keeps all of it: for a width of 12
        // the centre is at 6.5 and the wall runs from 6 to 7.
        solid("Wall Left", {-size.x * 0.5f - 0.5f, size.y * 0.5f, 0}, {1, size.y, size.z}, concrete);
        solid("Wall Right", {size.x * 0.5f + 0.5f, size.y * 0.5f, 0}, {1, size.y, size.z}, concrete);
    } else {
        // Pairs every 12 units, starting 2 in from the end: a length of 40 gives -18, -6, 6 and
        // 18, eight pillars in all.
        for (float z = -size.z * 0.5f + 2; z <= size.z * 0.5f - 2; z += 12)
            for (float side : {-1.0f, 1.0f})
                solid("Pillar", {side * (size.x * 0.5f + 0.5f), size.y * 0.5f, z}, {0.8f, size.y, 0.8f}, concrete);
    }
    // Lamps under the roof, lit in every state; the scenarios set their colour.
    for (float z = -size.z * 0.5f + 6; z < size.z * 0.5f - 2; z += 14) {
        SceneObject& lamp = world.CreateObject("Tunnel Lamp", scene);
        lamp.transform().SetParent(&place.transform(), false);
        lamp.transform().SetLocalPosition({0, size.y - 0.5f, z});
        auto& light = lamp.AddComponent<Light>();
        light.type = LightType::Point;
        light.range = 14;
        light.color = Color{1, 0.9f, 0.7f, 1};
    }
    // A trigger over the whole clear space, from the road up to the roof's underside. It notices
    // what enters without stopping cars.
    SceneObject& volume = place.CreateChild("Rain Block");
    volume.transform().SetLocalPosition({0, size.y * 0.5f, 0});
    auto& box = volume.AddComponent<BoxCollider>();
    box.SetSize({size.x, size.y, size.z});
    box.SetIsTrigger(true);
    auto& block = volume.AddComponent<RainBlockCollision>();
    block.rain = rain;
    block.weather = w;
    if (site.camera) {
        // On the main camera, where the listener is or which the race's listener follows.
        const Json r = d.value("reverb", Json::object());
        auto& reverb = site.camera->AddComponent<AudioReverbFilter>();
        reverb.decayTime = r.value("decayTime", reverb.decayTime);
        reverb.reverbDelay = r.value("reverbDelay", reverb.reverbDelay);
        reverb.wetMix = r.value("wetMix", reverb.wetMix);
        // Off to begin with, so the open road has no echo; the rain block holds the reference to
        // it. Without a camera that reference is left unset.
        reverb.SetEnabled(false);
        block.Reverb = reverb;
    }
    // The entrances' glow strips exist only at night and in rain.
    SceneObject& strips = world.CreateObject("Entrance Lights", scene);
    strips.transform().SetPositionAndRotation(site.roofed.position, site.roofed.rotation);
    // One strip across each entrance, at plus and minus half the length, just below the roof.
    for (float end : {-1.0f, 1.0f})
        Shape(world, scene, "Strip", Mesh::Cube({size.x, 0.3f, 0.3f}), Glow(Color{0.4f, 0.8f, 1, 1}), &strips.transform())
            .transform().SetLocalPosition({0, size.y - 0.1f, end * size.z * 0.5f});
    // Inactive until RandomWeather, which gets it in the next step, switches it on.
    strips.SetActive(false);
    w.ExtraNightObjects.emplace_back(&strips);
}

// Optional: without a "water" entry RandomWeather's water fields stay as they were. The object and
// its material are both handed over, along with the shader names and textures the material can
// change to.
void Water(World& world, Scene& scene, RandomWeather& w, const Json& d, Pictures& pictures) {
    if (!d.contains("water")) return;
    const Json water = d["water"];
    const float size = water.value("size", 80.0f);
    auto m = Plain(Color{0.35f, 0.55f, 0.7f, 0.85f});
    m->name = "Water";
    SceneObject& o = Shape(world, scene, "Water", Mesh::Plane(size, size, 16, 16), m, nullptr);
    o.transform().SetPosition(VecOf(water.value("at", Json())));
    w.WaterObj = o;
    w.WaterMaterial = m;
    for (const auto& s : water.value("shaders", Json::array())) w.WaterShaders.push_back(s.get<std::string>());
    for (const auto& t : water.value("textures", Json::array())) w.WaterTextures.push_back(pictures.Get(t.get<std::string>()));
}

// Lays a patch of wet road with its own rain sound where the site asks for one. Rain must have run
// before, as its outdoor clip is reused here; the clip is loaded by name only when there is no
// rain component.
void WetSquare(World& world, Scene& scene, const WeatherSite& site, Ref<::Weather> rain) {
    if (!site.wetSquare) return;
    auto m = std::make_shared<Material>("Tolvan/Road");
    m->name = "Wet Square";
    m->SetColor(Color{0.6f, 0.58f, 0.55f, 1});
    m->SetColor("_SpecColor", Color{0.8f, 0.82f, 0.85f, 1});
    SceneObject& square = Shape(world, scene, "Rained Road", Mesh::Plane(site.wetSquareSize, site.wetSquareSize, 8, 8), m, nullptr);
    square.transform().SetPositionAndRotation(site.wetSquare->position, site.wetSquare->rotation);
    auto& source = square.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.loop = true;
    // Fully placed in space, so the sound comes from the square, unlike the curtain's, which
    // leaves this setting alone.
    source.spatialBlend = 1;
    source.minDistance = 12;
    auto& road = square.AddComponent<RainedRoad>();
    road.RoadsMat.push_back(m);
    road.AuSource = source;
    road.Rain = rain ? rain->RainOut : AudioClip::Load("RainOut");
    // Set after the component exists, so the material starts with the component's own glossiness.
    m->SetFloat("_Glossiness", road.Glossiness);
}

}  // namespace

void DressWeather(World& world, Scene& scene, const WeatherSite& site) {
    if (!site.weather) return;
    auto data = Resources::LoadJson("Weather/" + scene.name());
    // Checked before the first change, so a scene without usable data keeps its lights and
    // materials as they were built.
    if (!data || !data->is_object()) {
        Log::Warningf("No weather data Weather/{}.json: the scene keeps one look", scene.name());
        return;
    }
    const Json& d = *data;
    RandomWeather& w = *site.weather;
    // Lives only for this call. The textures outlast it because the materials and lists hold
    // shared pointers to them.
    Pictures pictures;
    w.sun = site.sun;
    w.sunLight = site.sunLight;
    // The sun (or the moon) casts shadows where the quality level draws them.
    if (site.sunLight) site.sunLight->shadows = LightShadows::Soft;
    StateLists(w, d, scene.name());
    Scenarios(w.gameObject(), w, d);
    Filter(world, scene, w, d, pictures);
    NightLamps(world, scene, w, site, d);
    Signs(world, scene, w, site, pictures);
    Steam(world, scene, site, d);
    Materials(w, site, d, pictures);
    // Empty until Rain fills it; Roofed and WetSquare read it, so they must stay after that call.
    Ref<::Weather> rain;
    Rain(world, scene, w, site, d, rain);
    Roofed(world, scene, w, site, d, rain);
    Water(world, scene, w, d, pictures);
    WetSquare(world, scene, site, rain);
}

}  // namespace tolvan::scenes
