/*
 * Turns the bonus JSON into scenes and pick-ups, building objects in code and wiring their
 * components together. RegisterBonusScenes reads the data once, registers the templates and hands
 * each builder to the World with its own copy of that data; PlaceFreeRoamBonus loads the file
 * itself and adds to a city that already stands. The builders share the small helpers at the top
 * for reading values, making meshes and laying out the HUD. They only create objects and fill in
 * fields: the play itself runs in the attached components. Templates must be registered before
 * anything is instantiated from them, so the builders that place pick-ups register them first.
 */
#include "scenes/BonusScenes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <vector>

#include "menus/Algoritmo.h"
#include "menus/BonusCrateBehviour.h"
#include "menus/CollectibleObject.h"
#include "menus/EasterEgg.h"
#include "menus/EasterManager.h"
#include "menus/ReputationManager.h"
#include "menus/_Egg.h"
#include "online/FreeRoamManager.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarShapes.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "race/DataLoader.h"
#include "race/InputManager.h"
#include "race/Localization.h"
#include "race/SoundManager.h"
#include "common/Keys.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/UiKit.h"
#include "world/Hupe.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

const Color kGold{1, 0.8f, 0.15f, 1};

// Takes exactly three numbers, else the whole fallback; no part of a bad array is used. A missing
// field arrives here as a null Json, which is not an array and so gives the fallback too.
Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Alpha is optional: [1, 0.5, 0] reads as opaque. Entries past the fourth are ignored, but they
// must still be numbers or the fallback is returned.
Color ReadColor(const Json& j, Color fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// Drops bad entries one by one and keeps the rest in order, so one mistyped place does not empty
// the list. Anything but an array gives no points.
std::vector<Vec3> ReadPoints(const Json& list) {
    std::vector<Vec3> out;
    if (!list.is_array()) return out;
    for (const auto& p : list) {
        // NaN marks a failed read, since a number in JSON cannot be NaN. The fallback fills all
        // three parts, so testing x is enough, and a real place at 0, 0, 0 is still accepted.
        const Vec3 at = ReadVec3(p, Vec3(NAN));
        if (std::isnan(at.x)) Log::Warning("A bonus item's place is not three numbers; it is left out");
        else out.push_back(at);
    }
    return out;
}

// Makes a new material on each call, so recolouring one object leaves the others as they are.
// Objects meant to change together have to be given the same pointer, as the wheel's eggs are.
std::shared_ptr<Material> Paint(Color c, const char* shader = "Standard") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
}

// Adds a drawn child with no collider; callers that need one add it to the returned object. Its
// place is relative to the parent, unlike RootVisual, which creates its object directly in the
// scene.
SceneObject& Visual(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

SceneObject& RootVisual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color) {
    SceneObject& o = world.CreateObject(name, scene);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(color));
    return o;
}

// An egg: a sphere drawn out along y, fuller at the bottom.
std::shared_ptr<Mesh> EggMesh(float height, int rings = 14, int sides = 20) {
    auto mesh = std::make_shared<Mesh>("Egg");
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float polar = v * pi;
        // Runs from -1 at the first ring to 1 at the last, so the rings go from the bottom up.
        const float y = -std::cos(polar);
        // The sine closes both ends to a point. The middle factor widens the lower half: at y =
        // -0.5 it is 1.09, at y = 0.5 it is 0.91. At y = 0 the radius is 0.38 of the height.
        const float radius = std::sin(polar) * (1.0f - 0.18f * y) * 0.38f;
        // Runs to sides inclusive, so the last vertex of a ring sits on the first but carries u =
        // 1 instead of 0. Without this doubled seam the last strip would squeeze the whole texture
        // in backwards.
        for (int s = 0; s <= sides; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(sides);
            const float a = u * 2 * pi;
            const Vec3 p{std::cos(a) * radius * height, y * 0.5f * height, std::sin(a) * radius * height};
            mesh->vertices.push_back(p);
            // An ellipsoid with half-axes of 0.38 and 0.5 of the height has normals along (x,
            // 0.58y, z), because 0.38² / 0.5² is about 0.58. Scaling y by 0.6 comes close to that
            // without working out the exact slope.
            mesh->normals.push_back(Normalized(Vec3(p.x, p.y * 0.6f, p.z) + Vec3(0, 1e-4f, 0)));
            mesh->uv.push_back({u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // A ring holds sides + 1 vertices, so b lies straight above a. With 20 sides, r = 1
            // and s = 2 give a = 23 and b = 44. Changing the vertex loop's count means changing
            // this stride as well.
            const int a = r * (sides + 1) + s, b = a + sides + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    mesh->RecalculateBounds();
    return mesh;
}

// Bands of colour round an egg; the evening picture adds dots of its second colour.
std::shared_ptr<Texture2D> EggTexture(const std::vector<Color>& bands, bool dotted) {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Bands are 8 pixels high, eight in all, and the colours repeat: three colours run 0,
            // 1, 2, 0, 1, 2, 0, 1. The list must not be empty, as its size is the divisor here.
            Color c = bands[static_cast<size_t>(y / 8) % bands.size()];
            // One dot per 16-pixel cell, centred at 8, 8. A squared distance under 10 gives a
            // radius of about 3 pixels, and the dots take the last colour in the list.
            if (dotted && ((x % 16) - 8) * ((x % 16) - 8) + ((y % 16) - 8) * ((y % 16) - 8) < 10) c = bands.back();
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

// Lays a square floor centred on the origin and closes it with four walls so that a car cannot
// drive off the edge. The floor's collider uses the very mesh that is drawn.
void Ground(World& world, Scene& scene, float size, Color color) {
    SceneObject& ground = RootVisual(world, scene, "Ground", Mesh::Plane(size, size, 4, 4), color);
    ground.AddComponent<MeshCollider>().SetSharedMesh(ground.GetComponent<MeshFilter>()->sharedMesh);
    SceneObject& walls = world.CreateObject("Walls", scene);
    for (int k = 0; k < 4; ++k) {
        const bool alongX = k < 2;
        // The walls are centred on the floor's edges: a size of 140 puts them at 70 and -70. The
        // first two run along x and the other two along z.
        const float side = (k % 2 == 0 ? 1.0f : -1.0f) * size * 0.5f;
        const Vec3 extent = alongX ? Vec3(size, 2, 1) : Vec3(1, 2, size);
        SceneObject& wall = Visual(walls, "Wall", Mesh::Cube(extent), Paint({0.5f, 0.52f, 0.56f, 1}));
        wall.transform().SetPosition(alongX ? Vec3(0, 1, side) : Vec3(side, 1, 0));
        wall.AddComponent<BoxCollider>().SetSize(extent);
    }
}

void SunAndSky(World& world, Scene& scene, Color ambient) {
    // Fog and ambient light are static settings, not part of the scene passed in, so they are set
    // outright instead of relying on what was there before.
    RenderSettings::fog = false;
    RenderSettings::ambientLight = ambient;
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(50, -30, 0));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color{1, 0.96f, 0.9f, 1};
}

// Starts 4 above and 9 behind the given point, looking at it, so the view is already framed before
// there is a car. The VehicleCamera is returned so that the caller can hand it to whatever
// supplies the car.
VehicleCamera& ChaseCamera(World& world, Scene& scene, Color sky, Vec3 at) {
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.farClipPlane = 600;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = sky;
    cameraObject.AddComponent<AudioListener>();
    cameraObject.transform().SetPosition(at + Vec3(0, 4, -9));
    cameraObject.transform().LookAt(at);
    return cameraObject.AddComponent<VehicleCamera>();
}

// Builders call this before they create the object that brings in the car or runs the round, so
// these components are already in the scene by then.
void CarServices(World& world, Scene& scene) {
    SceneObject& services = world.CreateObject("Services", scene);
    services.AddComponent<Vrak::Localization>();
    services.AddComponent<Vrak::InputManager>();
    services.AddComponent<Vrak::SoundManager>();
}

// captionOut may be null; when given, it receives the button's own text object, so that a
// component can change the wording later.
Button& BonusButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                    Color color, Text** captionOut = nullptr) {
    Button& button = MakeButton(parent, name, anchor, offset, size, caption, {}, {color, {}, 0.4f});
    if (captionOut) *captionOut = CaptionOf(button);
    return button;
}

Image& Fade(SceneObject& canvas, float alpha) {
    Image& fade = Picture(canvas, "Screen Fade", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, alpha});
    // Stretch makes the picture fill its parent, which is why the size above is left at zero.
    fade.rectTransform()->Stretch();
    return fade;
}

// The pick-ups' shared screen parts: the prompt shown inside a collectible, the count, the award text.
struct BonusHud {
    Ref<SceneObject> prompt;
    Ref<Text> count;
    Ref<Text> award;
    Ref<SceneObject> awardTop;
};

// Sized for a canvas of 720 pixels' height, scaled to the canvas's own.
BonusHud AddBonusHud(SceneObject& canvas) {
    const Canvas* c = canvas.GetComponent<Canvas>();
    // A canvas 1080 high gives k = 1.5, so the 520 by 64 prompt becomes 780 by 96 and its 28-point
    // text 42. With no Canvas, or a height of zero, sizes stay as written.
    const float k = c && c->referenceResolution.y > 0 ? c->referenceResolution.y / 720.0f : 1.0f;
    auto px = [k](float v) { return v * k; };
    BonusHud hud;
    SceneObject& prompt = Picture(canvas, "Collect Prompt", kBottom, {0, px(150)}, {px(520), px(64)}, "Panel",
                                  Color{0.06f, 0.07f, 0.1f, 0.85f})
                              .gameObject();
    Label(prompt, "Text", kCentre, {0, 0}, {px(500), px(64)}, static_cast<int>(px(28)), "CLICK TO COLLECT", kGold);
    // Starts hidden; each collectible receives a reference to this one object through
    // FitCollectible.
    prompt.SetActive(false);
    hud.prompt = prompt;
    SceneObject& counter = Place(canvas, "Collected", kTopLeft, {px(24), -px(24)}, {px(220), px(56)}).gameObject();
    Picture(counter, "Coin", {0, 0.5f}, {0, 0}, {px(44), px(44)}, "Coin");
    Text& count = Label(counter, "Count", {0, 0.5f}, {px(56), 0}, {px(160), px(56)}, static_cast<int>(px(34)), "0", kGold);
    count.alignment = TextAnchor::MiddleLeft;
    hud.count = count;
    // Starts empty and with zero alpha, so nothing shows until the award component that receives
    // it makes it visible.
    hud.award = Label(canvas, "Award Text", kTop, {0, -px(150)}, {px(600), px(70)}, static_cast<int>(px(48)), "", Color{1, 1, 1, 0});
    // An empty object that only marks a place, 60 units above the award text at 720 high.
    hud.awardTop = Place(canvas, "Award Text Top", kTop, {0, -px(90)}, {10, 10}).gameObject();
    return hud;
}

// The template cannot know a scene's HUD, so each collectible is wired up after it is
// instantiated. An object without the component is left alone.
void FitCollectible(SceneObject& o, const BonusHud& hud, const Ref<AudioSource>& sound) {
    auto* c = o.GetComponent<Vrak::CollectibleObject>();
    if (!c) return;
    c->Text = hud.prompt;
    c->Count = hud.count;
    c->SoundSource = sound;
}

// The car of a scene with no session manager: the stored one, at this object's place, followed by the camera.
class YardCarSpawner : public Component {
public:
    Ref<VehicleCamera> vehicleCamera;
    // The car is made here rather than in the builder, so the builder must already have set
    // vehicleCamera and this object's place.
    void Start() override {
        std::string path = "PlayerVehicles/" + Vrak::Keys::GetIfPresent(Vrak::Keys::kPlayerVehicle)
                                                    .value_or(std::string(Vrak::kDefaultPlayerVehicle));
        // A stored name can refer to a car that has no template; the default car is used then, as
        // it is when nothing is stored.
        if (!World::HasTemplate(path)) path = "PlayerVehicles/" + std::string(Vrak::kDefaultPlayerVehicle);
        SceneObject* car = gameObject().world().Instantiate(path, transform().position(), transform().rotation());
        if (!car) {
            Log::Errorf("No car \"{}\" for the yard", path);
            return;
        }
        if (auto* controller = car->GetComponent<VehicleController>()) {
            // With no session manager in the yard to hand over control, the car is made drivable
            // straight away.
            controller->canControl = true;
            controller->NGear = false;
        }
        if (vehicleCamera) vehicleCamera->SetPlayerCar(car);
        // A horn of the yard's own on J, looping while the key is held.
        auto& hornSource = car->CreateChild("Yard Horn").AddComponent<AudioSource>();
        hornSource.playOnAwake = false;
        hornSource.spatialBlend = 1;
        auto& horn = car->AddComponent<Hupe>();
        horn.Source = hornSource;
        horn.HupeSound = AudioClip::Load("Horn3");
        horn.Key = KeyCode::J;
    }
};

}  // namespace

// Each block is skipped if its name is already registered, so scene builders can call this again
// and again. The lambdas describe one instance under the given root.
void RegisterBonusTemplates() {
    if (!World::HasTemplate(kCollectibleMarkerTemplate))
        World::RegisterTemplate(kCollectibleMarkerTemplate, [](SceneObject& root) {
            SceneObject& pad = Visual(root, "Marker", Mesh::Cube({3, 0.1f, 3}), Paint(kGold, "Unlit/Color"));
            pad.transform().SetLocalPosition({0, 0.12f, 0});
        });
    if (!World::HasTemplate(kCollectibleTemplate))
        World::RegisterTemplate(kCollectibleTemplate, [](SceneObject& root) {
            auto& c = root.AddComponent<Vrak::CollectibleObject>();
            // Stored by template name, not as an object, so the marker has to be registered under
            // this same constant.
            c.MapIndicator = kCollectibleMarkerTemplate;
            c.PickUpS = AudioClip::Load("Checkpoint");
            c.PickEdUpS = AudioClip::Load("UiPurchase");
            auto& trigger = root.AddComponent<SphereCollider>();
            // Wider than the coin, whose radius is 0.8, so a car that passes close by still
            // touches it.
            trigger.SetRadius(2.5f);
            trigger.SetIsTrigger(true);
            SceneObject& coin = Visual(root, "Coin", CarShapes::Cylinder({0.25f, 1.6f, 1.6f}, true, 24), Paint(kGold));
            coin.transform().SetLocalPosition({0, 1.4f, 0});
            // Slightly thicker than the coin, 0.3 against 0.25, so it stands out 0.025 on both
            // faces; the turn of 45 degrees makes the square a diamond.
            SceneObject& face = Visual(coin, "Star", Mesh::Cube({0.3f, 0.7f, 0.7f}), Paint({1, 0.95f, 0.55f, 1}));
            face.transform().SetLocalRotation(Euler(45, 0, 0));
        });
    if (!World::HasTemplate(kBonusCrateTemplate))
        World::RegisterTemplate(kBonusCrateTemplate, [](SceneObject& root) {
            auto& crate = root.AddComponent<Vrak::BonusCrateBehviour>();
            crate.clip = AudioClip::Load("UiPurchase");
            auto& trigger = root.AddComponent<BoxCollider>();
            trigger.SetSize({2.4f, 2.4f, 2.4f});
            trigger.SetIsTrigger(true);
            SceneObject& box = Visual(root, "Crate", Mesh::Cube({1.6f, 1.6f, 1.6f}), Paint({0.66f, 0.45f, 0.22f, 1}));
            box.transform().SetLocalPosition({0, 0.8f, 0});
            for (int k = 0; k < 2; ++k) {
                // Each layer is a little larger than the one below, 1.6, then 1.66, then 1.68 for
                // the mark, so no faces share a plane and flicker.
                SceneObject& band = Visual(box, "Band", Mesh::Cube({1.66f, 0.18f, 1.66f}), Paint({0.4f, 0.26f, 0.12f, 1}));
                band.transform().SetLocalPosition({0, k == 0 ? 0.55f : -0.55f, 0});
            }
            SceneObject& mark = Visual(box, "Mark", Mesh::Cube({0.7f, 0.7f, 1.68f}), Paint(kGold, "Unlit/Color"));
            mark.transform().SetLocalRotation(Euler(0, 0, 45));
        });
    if (!World::HasTemplate(kEasterEggTemplate))
        World::RegisterTemplate(kEasterEggTemplate, [](SceneObject& root) {
            root.AddComponent<Vrak::EasterEgg>();
            auto& trigger = root.AddComponent<SphereCollider>();
            trigger.SetRadius(1.6f);
            trigger.SetIsTrigger(true);
            SceneObject& egg = Visual(root, "Egg", EggMesh(1.1f), Paint({0.95f, 0.75f, 0.85f, 1}));
            // Half the egg's height of 1.1, so that its lower tip rests at the root's own level.
            egg.transform().SetLocalPosition({0, 0.55f, 0});
        });
}

void BuildEasterScene(World& world, Scene& scene, const Json& data) {
    // Lives until the function returns, so the batch spans the creation of all objects below and
    // the filling in of their fields. Keep it ahead of the first object.
    World::AwakeBatch batch(world);
    RegisterBonusTemplates();
    const Json j = data.value("easter", Json::object());
    const Color sky{0.55f, 0.72f, 0.9f, 1};
    SunAndSky(world, scene, Color{0.5f, 0.5f, 0.56f, 1});
    VehicleCamera& follow = ChaseCamera(world, scene, sky, {0, 0.6f, 0});
    // A missing value means 140, and one outside the range is pulled to its nearest end: 1000
    // becomes 600. A value of the wrong type throws instead and is caught in RegisterBonusScenes.
    const float arena = std::clamp(j.value("arena", 140.0f), 40.0f, 600.0f);
    Ground(world, scene, arena, Color{0.42f, 0.62f, 0.36f, 1});
    CarServices(world, scene);

    // The set: a round stage under the car and, behind it, a wheel of eggs that turns.
    SceneObject& stage = RootVisual(world, scene, "Stage", CarShapes::Cylinder({0.2f, 12, 12}, true, 40),
                                    Color{0.72f, 0.6f, 0.46f, 1});
    // The cylinder's thin side lies along x, so a quarter turn about z lays it flat. It is 0.2
    // thick and centred on the floor, which leaves 0.1 showing.
    stage.transform().SetPositionAndRotation({0, 0.0f, 0}, Euler(0, 0, 90));
    std::vector<Color> day, evening;
    for (const auto& c : j.value("eggColors", Json::array())) day.push_back(ReadColor(c, Color::white()));
    for (const auto& c : j.value("eveningColors", Json::array())) evening.push_back(ReadColor(c, Color::white()));
    // EggTexture needs at least one colour for its bands, and the evening one needs two so that
    // the dots differ from a band. A malformed entry was read as white and still counts towards
    // these minimums.
    if (day.empty()) day = {Color::white()};
    if (evening.size() < 2) evening = {Color{0.2f, 0.1f, 0.35f, 1}, kGold};
    // One material is shared by all eggs of the wheel and is passed to the component below with
    // both textures, so a texture change on it shows on the whole wheel.
    auto eggMaterial = std::make_shared<Material>("Standard");
    auto texDef = EggTexture(day, false);
    eggMaterial->SetMainTexture(texDef);
    const Json wheelData = j.value("wheel", Json::object());
    const Vec3 hub = ReadVec3(wheelData.value("centre", Json()), {0, 15, 38});
    const float radius = std::clamp(wheelData.value("radius", 11.0f), 2.0f, 60.0f);
    const int eggs = std::clamp(wheelData.value("eggs", 8), 1, 24);
    SceneObject& wheel = world.CreateObject("Easter Wheel", scene);
    wheel.transform().SetPosition(hub);
    Visual(wheel, "Hub", CarShapes::Cylinder({1.5f, 3, 3}, false, 24), Paint(kGold));
    for (int k = 0; k < eggs; ++k) {
        // Spreads the eggs evenly, clockwise from the top. With 8 eggs the step is 45 degrees, so
        // k = 2 gives 90: sine 1, cosine 0, straight out along x.
        const float a = glm::radians(360.0f * static_cast<float>(k) / static_cast<float>(eggs));
        SceneObject& spoke = Visual(wheel, "Spoke", Mesh::Cube({0.4f, radius, 0.4f}), Paint({0.85f, 0.85f, 0.9f, 1}));
        // A spoke is as long as the radius and is centred on its own middle, so half the radius
        // out makes it reach from hub to egg. The negative angle turns its upright length to point
        // at the egg.
        spoke.transform().SetLocalPosition(Vec3(std::sin(a), std::cos(a), 0) * (radius * 0.5f));
        spoke.transform().SetLocalRotation(Euler(0, 0, -glm::degrees(a)));
        SceneObject& egg = Visual(wheel, "Egg " + std::to_string(k + 1), EggMesh(4.2f), eggMaterial);
        egg.transform().SetLocalPosition(Vec3(std::sin(a), std::cos(a), 0) * radius);
    }
    auto& evening_ = wheel.AddComponent<Vrak::_Egg>();
    evening_.mat = eggMaterial;
    evening_.texDef = texDef;
    evening_.tex = EggTexture(evening, true);

    SceneObject& canvasObject = world.CreateObject("Easter UI", scene);
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& banner = Picture(canvasObject, "Banner", kTopLeft, {16, -12}, {640, 104}, "Panel", Color{0.06f, 0.07f, 0.1f, 0.8f})
                              .gameObject();
    Text& title = Label(banner, "Title", kTopLeft, {20, -8}, {420, 50}, 38, "BONUS ROUND", kGold);
    title.fontStyle = FontStyle::Bold;
    title.alignment = TextAnchor::MiddleLeft;
    Text& hint = Label(banner, "Hint", kTopLeft, {20, -60}, {600, 30}, 20, "Enjoy the drive: the menu is back in a moment", kUiMuted);
    hint.alignment = TextAnchor::MiddleLeft;
    // Begins fully black; the manager receives this picture below together with its fade speed.
    Image& fade = Fade(canvasObject, 1);

    SceneObject& managerObject = world.CreateObject("Easter Manager", scene);
    managerObject.transform().SetPosition({0, 0.6f, 0});
    auto& manager = managerObject.AddComponent<Vrak::EasterManager>();
    manager.MaxTime = j.value("maxTime", 30);
    manager.FadeSpeed = j.value("fadeSpeed", 1.0f);
    manager.WaitTime = j.value("waitTime", 1.0f);
    manager.fade = fade;
    manager.easter = wheel;
    manager.vehicleCamera = follow;
}

// Builds a screen with no car or ground: a camera, a canvas and the picker component, which gets
// its list, pictures and text fields here and is driven by the two buttons.
void BuildPlayerPickerScene(World& world, Scene& scene, const Json& data) {
    World::AwakeBatch batch(world);
    const Json j = data.value("picker", Json::object());
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color{0.05f, 0.06f, 0.08f, 1};
    cameraObject.AddComponent<AudioListener>();

    SceneObject& canvasObject = world.CreateObject("Picker UI", scene);
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    Text& title = Label(canvasObject, "Title", kTop, {0, -40}, {800, 64}, 46, "WHO DRIVES NEXT?", kGold);
    title.fontStyle = FontStyle::Bold;
    SceneObject& card = Picture(canvasObject, "Card", kCentre, {0, 30}, {420, 380}, "Panel", Color{0.1f, 0.12f, 0.17f, 0.95f})
                            .gameObject();
    Image& picture = Picture(card, "Player Picture", kTop, {0, -30}, {220, 220}, "");
    picture.preserveAspect = true;
    Text& name = Label(card, "Player Name", kBottom, {0, 40}, {400, 70}, 40, " ");
    name.fontStyle = FontStyle::Bold;
    Label(canvasObject, "Hint", kBottom, {0, 140}, {800, 36}, 22, "Press START to draw the next driver", kUiMuted);

    SceneObject& pickerObject = world.CreateObject("Player Picker", scene);
    auto& source = pickerObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& picker = pickerObject.AddComponent<Vrak::Algoritmo>();
    picker.MenuSceneName = j.value("menuScene", std::string("CarMenu"));
    picker.PlayerSelected = j.value("selected", 0);
    picker.PlayerPic = picture;
    picker.PlayerName = name;
    picker.EmptyImage = SpriteSheet::Get(kUiSheet, "Frame");
    // The order matches the numbers the listeners below pass to ButtonSound: 0 for START, 1 for
    // BACK.
    picker.buttonSFX = {AudioClip::Load("UiClick"), AudioClip::Load("UiTick")};
    for (const auto& p : j.value("players", Json::array())) {
        // The object test has to come first, because value() throws on anything else. Entries
        // without a text name are skipped; a missing picture falls back to "Person", but one that
        // is not text throws and ends the build.
        if (!p.is_object() || !p.value("name", Json()).is_string()) continue;
        picker.players.push_back({p["name"].get<std::string>(), SpriteSheet::Get(kUiSheet, p.value("picture", std::string("Person")))});
    }

    Text* backCaption = nullptr;
    Button& start = BonusButton(canvasObject, "Start Button", kBottom, {130, 50}, {240, 70}, "START", kUiPrimary);
    Button& back = BonusButton(canvasObject, "Back Button", kBottom, {-130, 50}, {240, 70}, "BACK", kUiButton, &backCaption);
    picker.BackText = backCaption;
    // The listeners keep a Ref and test it on each click, since a button's listener could outlast
    // the picker. Capturing the local reference would give them no way to tell.
    Ref<Vrak::Algoritmo> p = picker;
    start.onClick.AddListener([p] {
        if (!p) return;
        p->ButtonSound(0);
        p->StartAlgoritmo();
    });
    back.onClick.AddListener([p] {
        if (!p) return;
        p->ButtonSound(1);
        p->BackToMenu();
    });
    // With nobody to pick the start control is greyed out.
    start.interactable = !picker.players.empty();
    if (picker.players.empty()) Label(card, "Empty", kCentre, {0, 0}, {400, 60}, 26, "No drivers to pick from", kUiMuted);
}

void BuildBonusYardScene(World& world, Scene& scene, const Json& data) {
    World::AwakeBatch batch(world);
    RegisterBonusTemplates();
    const Json j = data.value("park", Json::object());
    const Color sky{0.6f, 0.74f, 0.86f, 1};
    SunAndSky(world, scene, Color{0.5f, 0.5f, 0.55f, 1});
    // One point serves both the camera's first view and the car's place, so moving the spawn in
    // the data moves them together.
    const Vec3 spawn = ReadVec3(j.value("spawn", Json()), {0, 0.6f, -30});
    VehicleCamera& follow = ChaseCamera(world, scene, sky, spawn);
    Ground(world, scene, std::clamp(j.value("size", 160.0f), 40.0f, 600.0f), Color{0.36f, 0.38f, 0.4f, 1});
    CarServices(world, scene);

    SceneObject& canvasObject = world.CreateObject("Yard UI", scene);
    canvasObject.AddComponent<Canvas>().referenceResolution = {1280, 720};
    const BonusHud hud = AddBonusHud(canvasObject);

    SceneObject& session = world.CreateObject("Yard", scene);
    // A single source, handed to both the crates and the collectibles; it stays silent until one
    // of them uses it.
    auto& sound = session.AddComponent<AudioSource>();
    sound.playOnAwake = false;
    auto& awards = session.AddComponent<Vrak::ReputationManager>();
    awards.repText = hud.award;
    awards.RepTextTopPosition = hud.awardTop;
    SceneObject& spawner = world.CreateObject("Car Spawn", scene);
    spawner.transform().SetPosition(spawn);
    spawner.AddComponent<YardCarSpawner>().vehicleCamera = follow;

    for (const Vec3& at : ReadPoints(j.value("crates", Json::array())))
        if (SceneObject* crate = world.Instantiate(kBonusCrateTemplate, at, Identity()))
            crate->GetComponent<Vrak::BonusCrateBehviour>()->source = sound;
    for (const Vec3& at : ReadPoints(j.value("collectibles", Json::array())))
        if (SceneObject* c = world.Instantiate(kCollectibleTemplate, at, Identity())) FitCollectible(*c, hud, sound);
    // No field means no egg, while a field that is not three numbers still places one, at 0, 0,
    // 60.
    if (j.contains("easterEgg")) world.Instantiate(kEasterEggTemplate, ReadVec3(j["easterEgg"], {0, 0, 60}), Identity());
}

void PlaceFreeRoamBonus(World& world, Scene&) {
    auto loaded = Resources::LoadJson("Bonus/Bonus.json");
    if (!loaded || !loaded->is_object()) return;
    const Json j = loaded->value("freeRoam", Json::object());
    auto* session = world.FindObjectOfType<FreeRoamManager>(true);
    SceneObject* canvas = world.Find("Free Roam HUD");
    // Tested before anything is created, so a city lacking either part is left unchanged.
    if (!session || !canvas) {
        Log::Warning("The city has no session manager or HUD: no crates or collectibles");
        return;
    }
    World::AwakeBatch batch(world);
    RegisterBonusTemplates();
    const BonusHud hud = AddBonusHud(*canvas);
    // Added after the session manager, so it starts after it and reads the session's mode.
    auto& awards = session->gameObject().AddComponent<Vrak::ReputationManager>();
    awards.manager = *session;
    awards.repText = hud.award;
    awards.RepTextTopPosition = hud.awardTop;
    Ref<AudioSource> sound = session->GetComponent<AudioSource>();

    std::vector<Vec3> squares;
    if (SceneObject* blocks = world.Find("Blocks"))
        for (const auto& child : blocks->children())
            if (child->name().ends_with(" Square")) squares.push_back(child->transform().position());
    // An offset is [x, z] from the square's centre, and the height is always 0.1 whatever the
    // square's own. A centre of (50, 3, -20) with [4, -6] gives (54, 0.1, -26). A malformed offset
    // gives nothing and that item is skipped.
    auto at = [](Vec3 centre, const Json& offset) -> std::optional<Vec3> {
        if (!offset.is_array() || offset.size() != 2 || !offset[0].is_number() || !offset[1].is_number()) return std::nullopt;
        return Vec3(centre.x + offset[0].get<float>(), 0.1f, centre.z + offset[1].get<float>());
    };
    // The same layout is repeated in each square: two crate offsets and three squares make six
    // crates.
    for (const Vec3& square : squares) {
        for (const auto& o : j.value("crates", Json::array()))
            if (auto p = at(square, o)) world.Instantiate(kBonusCrateTemplate, *p, Identity());
        for (const auto& o : j.value("collectibles", Json::array()))
            if (auto p = at(square, o))
                if (SceneObject* c = world.Instantiate(kCollectibleTemplate, *p, Identity())) FitCollectible(*c, hud, sound);
    }
    // Unlike the other pick-ups, the egg goes in one square only. A negative number or one past
    // the end places none, so -1 switches it off.
    const int eggSquare = j.value("easterEggSquare", 0);
    if (eggSquare >= 0 && eggSquare < static_cast<int>(squares.size()))
        if (auto p = at(squares[static_cast<size_t>(eggSquare)], j.value("easterEggOffset", Json::array({0, 0}))))
            world.Instantiate(kEasterEggTemplate, *p, Identity());
}

bool RegisterBonusScenes() {
    auto loaded = Resources::LoadJson("Bonus/Bonus.json");
    if (!loaded || !loaded->is_object()) {
        Log::Error("No bonus data assets/Bonus/Bonus.json: no bonus scenes");
        return false;
    }
    // Done here as well as in the builders, so the templates are available to other scenes before
    // a bonus scene is ever opened.
    RegisterBonusTemplates();
    // Wraps a builder to fit the scene callback. The data is copied into each wrapper, so it
    // outlives this function, and later edits to the file have no effect on scenes already
    // registered.
    auto guarded = [data = *loaded](void (*build)(World&, Scene&, const Json&)) {
        return [data, build](World& w, Scene& s) {
            try {
                build(w, s, data);
            } catch (const Json::exception& e) {
                Log::Errorf("Bonus/Bonus.json has a field of the wrong type: {}", e.what());
            }
        };
    };
    World::RegisterScene(kEasterScene, guarded(&BuildEasterScene));
    World::RegisterScene(kPlayerPickerScene, guarded(&BuildPlayerPickerScene));
    World::RegisterScene(kBonusYardScene, guarded(&BuildBonusYardScene));
    return true;
}

}  // namespace tolvan::scenes
