/*
 * Registers a scene that builds a photo studio from a JSON description each time it is loaded. The
 * builder makes the sets, the camera on its rig and the screen, and hands them all to one
 * MagazineCover component, which the buttons then call. Sets and covers are created inactive and
 * passed on in the description's order. Small components in the same scene keep the rig within
 * bounds, the camera aimed at it and the car's pointer supplied. A field of the wrong type throws
 * out of the builder and is logged by the registered callback.
 */
#include "scenes/MagazineCoverScene.h"
#include "scenes/SceneKit.h"

#include <functional>
#include <memory>
#include <string>

#include "garage/ModelViewControls.h"
#include "garage/ViewDrag.h"
#include "menus/CursorScript.h"
#include "menus/MagazineCover.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "race/InputManager.h"
#include "scenes/ScreenWidgets.h"
#include "world/TakeScreenShot.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::MagazineCover;
using namespace widgets;

// Falls back only when the field is absent, not an array or shorter than three. The components are
// not checked: a string among them throws, which the scene callback catches. Alpha is 1 when left
// out, and entries past the fourth are ignored.
Color ReadColor(const Json& j, const char* key, Color fallback) {
    const Json v = j.value(key, Json());
    if (!v.is_array() || v.size() < 3) return fallback;
    return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

// Takes the value itself rather than an object and key, so it also serves the elements of a list.
// Exactly three entries are needed; two or four give the fallback.
Vec3 ReadVec3(const Json& v, Vec3 fallback) {
    if (!v.is_array() || v.size() != 3) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Keeps the shoot's camera on the rig's pivot wherever the position control, the orbit
// and the drag put it.
class LookAtPoint : public Component {
public:
    Ref<SceneObject> pivot;
    void LateUpdate() override {
        if (pivot) transform().LookAt(pivot->transform().position());
    }
};

// Keeps the dragged rig over the studio floor and above it, so the car stays in view.
class StudioBounds : public Component {
public:
    // World limits for the rig, not for the camera, which hangs from it at its own offset. A rig
    // dragged to x = 10 is put back at 8, short of the side walls at 13.
    Vec3 min{-8, 0.3f, -8}, max{8, 2.5f, 8};
    void LateUpdate() override { transform().SetPosition(glm::clamp(transform().position(), min, max)); }
};

// Gives the studio's car its pointer picture once the shoot has put the car in place.
class CarPointer : public Component {
public:
    Ref<MagazineCover> shoot;
    std::shared_ptr<Texture2D> over;
    void LateUpdate() override {
        // The car is not there when the scene is built, so this looks again each frame until the
        // shoot has set it.
        if (!shoot || !shoot->playerCar) return;
        auto& cursor = shoot->playerCar->AddComponent<Vrak::CursorScript>();
        cursor.Over = over;  // the system's arrow elsewhere
        // Makes this a one-time job; left enabled, it would add another CursorScript to the car
        // every frame.
        SetEnabled(false);
    }
};

// One studio set: floor, a curved backdrop, light strips and its own lamps.
SceneObject& BuildSet(World& world, Scene& scene, const Json& set, int index) {
    // The name matters beyond labelling: BuildMagazineCover uses it as the reflection's name when
    // the set gives none. An unnamed first set becomes "Set 1".
    SceneObject& root = world.CreateObject(set.value("name", "Set " + std::to_string(index + 1)), scene);
    const Color floor = ReadColor(set, "floor", {0.5f, 0.5f, 0.5f, 1});
    // The floor's colour is the fallback, so a set that gives only "floor" gets a backdrop of one
    // colour.
    const Color wall = ReadColor(set, "wall", floor);
    const Color accent = ReadColor(set, "accent", Color::white());
    SceneObject& ground = root.CreateChild("Floor");
    ground.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(40, 40);
    auto floorMaterial = std::make_shared<Material>("Standard");
    floorMaterial->SetColor(floor);
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(floorMaterial);
    // The backdrop bends up behind the car in steps, so no seam shows behind it.
    constexpr int kSteps = 6;
    // The bend is a quarter circle of radius 4 centred at y = 4, z = 5. It leaves the floor at z =
    // 5 and ends upright at y = 4, z = 9, where the back wall starts.
    constexpr float kRadius = 4, kBack = 9;
    for (int k = 0; k < kSteps; ++k) {
        // The angle at the middle of each 15 degree step: 7.5 for the first piece, which lands
        // near y = 0.03, z = 5.52, and 82.5 for the last, near y = 3.48, z = 8.97.
        const float a = glm::radians(90.0f * (static_cast<float>(k) + 0.5f) / kSteps);
        // Each piece is as deep as the chord of its step, 2 * 4 * sin(7.5 degrees), about 1.04,
        // plus 0.05 so that neighbours overlap and leave no gap. Changing kSteps or kRadius keeps
        // this fit.
        SceneObject& piece = Block(root, "Backdrop " + std::to_string(k + 1),
                                   {0, kRadius - std::cos(a) * kRadius, kBack - kRadius + std::sin(a) * kRadius},
                                   {30, 0.2f, 2 * kRadius * std::sin(glm::radians(45.0f / kSteps)) + 0.05f}, wall);
        // The minus sign lifts the far edge, so the piece follows the arc as it climbs away from
        // the camera's side.
        piece.transform().SetLocalRotation(Euler(-glm::degrees(a), 0, 0));
    }
    // Ten high and centred at y = 9, so it spans 4 to 14 and begins where the bend ends. A change
    // of kRadius moves both together.
    Block(root, "Back Wall", {0, kRadius + 5, kBack}, {30, 10, 0.2f}, wall);
    Block(root, "Left Wall", {-13, 5, 0}, {0.2f, 10, 30}, wall);
    Block(root, "Right Wall", {13, 5, 0}, {0.2f, 10, 30}, wall);
    // The strips stand 0.05 clear of the walls' inner faces: the wall's is at 12.9 and the strip's
    // back at 12.85. Flush faces would flicker.
    Block(root, "Strip Left", {-12.8f, 6, 2}, {0.1f, 0.3f, 18}, accent, true);
    Block(root, "Strip Right", {12.8f, 6, 2}, {0.1f, 0.3f, 18}, accent, true);
    Block(root, "Strip Back", {0, 9.5f, kBack - 0.2f}, {24, 0.3f, 0.1f}, accent, true);
    const Color lamp = ReadColor(set, "light", Color::white());
    for (int i = 0; i < 3; ++i) {
        SceneObject& bulb = root.CreateChild("Lamp " + std::to_string(i + 1));
        // Gives -40, 40 and 120 degrees. The first two lamps stand at z = -4.6, on the default
        // camera's side, and the third behind the car at about x = 5.2, z = 3.
        const float a = glm::radians(-40.0f + 80.0f * static_cast<float>(i));
        bulb.transform().SetLocalPosition({std::sin(a) * 6, 5, -std::cos(a) * 6});
        auto& light = bulb.AddComponent<Light>();
        light.type = LightType::Point;
        light.range = 16;
        light.intensity = 1.1f;
        light.color = lamp;
    }
    return root;
}

// One cover: the picture over the whole screen, and its words as text on top.
SceneObject& BuildCover(SceneObject& coverUi, const Json& cover, int index) {
    Image& picture = FullScreen(coverUi, "Cover " + std::to_string(index + 1),
                                SpriteSheet::Picture(cover.value("picture", std::string())), Color::white());
    SceneObject& o = picture.gameObject();
    Text& title = Label(o, "Title", kTop, {0, -8}, {1240, 130}, 104, cover.value("title", std::string("TOLVAN")),
                        ReadColor(cover, "titleColor", Color::white()));
    title.fontStyle = FontStyle::Bold;
    Label(o, "Edition", kTopRight, {-28, -14}, {220, 30}, 22, cover.value("edition", std::string()), Color::white(),
          TextAnchor::MiddleRight);
    const Json lines = cover.value("lines", Json::array());
    // Starts below the title, whose box ends at -138. The first headline takes 70 units and the
    // others 44, so three lines sit at -190, -260 and -304.
    float y = -190;
    for (size_t k = 0; k < lines.size(); ++k) {
        // A skipped entry takes no room but still counts in k, so the large accent style belongs
        // to entry 0 alone and does not pass to the next line.
        if (!lines[k].is_string()) continue;
        Text& line = Label(o, "Headline " + std::to_string(k + 1), kTopLeft, {48, y}, {900, k == 0 ? 80.0f : 44.0f},
                           k == 0 ? 54 : 28, lines[k].get<std::string>(), k == 0 ? kAccent : Color::white(),
                           TextAnchor::MiddleLeft);
        if (k == 0) line.fontStyle = FontStyle::Bold;
        y -= k == 0 ? 70 : 44;
    }
    // The badge sits on the picture's burst or disc: its centre in canvas units from the bottom left.
    Vec2 badgeAt{156, 140};
    // An absent or malformed position keeps the default centre. The label is placed by its corner,
    // hence half its 220 by 60 size is taken off below: 156, 140 becomes 46, 110.
    if (const Json at = cover.value("badgeAt", Json()); at.is_array() && at.size() == 2) badgeAt = {at[0].get<float>(), at[1].get<float>()};
    Label(o, "Badge", kBottomLeft, badgeAt - Vec2{110, 30}, {220, 60}, 30, cover.value("badge", std::string()),
          ReadColor(cover, "badgeColor", kDark)).fontStyle = FontStyle::Bold;
    return o;
}

void BuildMagazineCover(World& world, Scene& scene, const Json& data) {
    // Held to the end of the function, so it spans every object made and every field set below.
    // Keep it ahead of the first CreateObject.
    World::AwakeBatch batch(world);
    RenderSettings::fog = false;

    // The sets, each with the reflection the car sees in it.
    std::vector<Ref<SceneObject>> sets;
    // Runs parallel to `sets`: both grow once per turn of the loop, so an index means the same set
    // in each. Skipping an entry in one list alone would pair sets with the wrong reflections.
    std::vector<std::shared_ptr<Cubemap>> reflections;
    const Json setList = data.value("sets", Json::array());
    Color background = kDark, ambient{0.4f, 0.4f, 0.45f, 1};
    for (size_t k = 0; k < setList.size(); ++k) {
        const Json& set = setList[k];
        SceneObject& o = BuildSet(world, scene, set, static_cast<int>(k));
        o.SetActive(false);
        sets.push_back(o);
        reflections.push_back(std::make_shared<Cubemap>(128, set.value("reflection", o.name())));
        // Background and ambient come from the first set only; the same fields in later sets are
        // not read. With no sets at all the defaults above stand.
        if (k == 0) {
            background = ReadColor(set, "background", background);
            ambient = ReadColor(set, "ambient", ambient);
        }
    }
    RenderSettings::ambientLight = ambient;
    // The ground the car stands on, whichever set shows.
    SceneObject& ground = world.CreateObject("Studio Ground", scene);
    // The box is one unit high, so this centre puts its top at y = 0, level with the sets' floors.
    // It belongs to no set, so switching sets leaves the car its support.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    SceneObject& sun = world.CreateObject("Key Light", scene);
    sun.transform().SetRotation(Euler(50, 160, 0));
    auto& key = sun.AddComponent<Light>();
    key.type = LightType::Directional;
    key.intensity = 0.9f;

    // The camera, moved between the positions by the camera control.
    std::vector<Vec3> positions;
    // A malformed entry becomes the default place instead of being dropped, so the later positions
    // keep their numbers.
    for (const Json& p : data.value("cameraPositions", Json::array())) positions.push_back(ReadVec3(p, {4.5f, 1.5f, -5}));
    // positions.front() is read below and needs at least one entry.
    if (positions.empty()) positions.push_back({4.5f, 1.5f, -5});
    // The rig stands on the car's centre: the keys or the stick turn it (the camera orbits),
    // a drag pans it over the floor and the camera control picks the camera's place on it.
    const Vec3 pivot = ReadVec3(data.value("cameraTarget", Json()), {0, 0.6f, 0});
    // From here on the positions are offsets from the pivot, not world places: the default 4.5,
    // 1.5, -5 becomes 4.5, 0.9, -5. The rig stands at the pivot, so the camera still starts at the
    // place described.
    for (Vec3& p : positions) p -= pivot;
    SceneObject& rig = world.CreateObject("Camera Rig", scene);
    rig.transform().SetPosition(pivot);
    const Json orbitData = data.value("orbit", Json::object());
    auto& orbit = rig.AddComponent<ModelViewControls>();
    orbit.targetObject = rig;
    // Pitching the rig would take the low camera places under the floor: the orbit only turns.
    orbit.yDeg = 0;
    orbit.yMinLimit = orbitData.value("pitchMin", 0);
    orbit.yMaxLimit = orbitData.value("pitchMax", 0);
    auto& drag = rig.AddComponent<ViewDrag>();
    drag.yBecomesZ = false;  // the camera looks across the floor: a drag pans in its view
    drag.speed = orbitData.value("dragSpeed", 10.0f);
    rig.AddComponent<StudioBounds>();
    SceneObject& cameraObject = rig.CreateChild("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = background;
    camera.fieldOfView = 42;
    cameraObject.AddComponent<AudioListener>();
    cameraObject.AddComponent<Antialiasing>().SetEnabled(false);  // on for the shot
    cameraObject.transform().SetLocalPosition(positions.front());
    cameraObject.AddComponent<LookAtPoint>().pivot = rig;
    // Aims the camera at once; LookAtPoint does so only from its first LateUpdate.
    cameraObject.transform().LookAt(pivot);

    // The car's own input layer looks for the scene's bindings, though nobody drives here.
    world.CreateObject("Input", scene).AddComponent<Vrak::InputManager>();

    // The shoot, standing where the car goes.
    SceneObject& shootObject = world.CreateObject("Magazine Cover", scene);
    shootObject.transform().SetPosition(ReadVec3(data.value("carPosition", Json()), {0, 0.7f, 0}));
    shootObject.transform().SetRotation(Euler(0, data.value("carYaw", 215.0f), 0));
    auto& source = shootObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& capture = shootObject.AddComponent<TakeScreenShot>();
    capture.fileName = "Magazine";
    capture.albumName = std::string(Gallery::kProductName);
    auto& shoot = shootObject.AddComponent<MagazineCover>();
    shoot.livello = data.value("menu", std::string("CarMenu"));
    shoot.Elements = sets;
    shoot.cubeMap = reflections;
    shoot.FadeSpeed = data.value("fadeSpeed", 0.5f);
    shoot.WaitTime = data.value("waitTime", 0.5f);
    // Already reduced by the pivot, so these fit the camera's local position under the rig. Used
    // as world positions they would be off by the pivot.
    shoot.positionCam = positions;
    shoot.Cam = cameraObject;
    shoot.cam = camera;
    shoot.ScreenShotSound = AudioClip::Load("Shutter");
    // The button callbacks outlive this function, so they copy this Ref and test it before each
    // call instead of holding the local reference.
    Ref<MagazineCover> s = shoot;
    auto& pointer = shootObject.AddComponent<CarPointer>();
    pointer.shoot = s;
    pointer.over = SpriteSheet::Picture("Menu/Covers/Viewfinder.png").texture;

    // The screen: covers under the controls, the fade over everything.
    SceneObject& ui = world.CreateObject("Cover UI Canvas", scene);
    Canvas& canvas = ui.AddComponent<Canvas>();
    // The sizes and offsets of the covers, panel and buttons below are in units of this 1280 by
    // 720 layout; the match of 0.5 weighs width and height equally when scaling to another screen.
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    SceneObject& coverUi = RectTransform::Create(ui, "Cover UI").gameObject();
    coverUi.GetComponent<RectTransform>()->Stretch();
    const Json covers = data.value("covers", Json::array());
    for (size_t k = 0; k < covers.size(); ++k) {
        SceneObject& cover = BuildCover(coverUi, covers[k], static_cast<int>(k));
        // Covers wait hidden like the sets; the offer panel and the two shoot buttons are not
        // switched off here.
        cover.SetActive(false);
        shoot.Covers.push_back(cover);
    }
    shoot.CoverUI = coverUi;

    SceneObject& offer = Panel(ui, "Offer", kCentre, {0, 0}, {700, 330});
    Text& heading = Label(offer, "Title", kTop, {0, -24}, {640, 56}, 40, "MAGAZINE COVER", kAccent);
    heading.fontStyle = FontStyle::Bold;
    Label(offer, "Text", kCentre, {0, 22}, {620, 110}, 26,
          "A motoring magazine wants your car on its next cover.\nPick the angle and take the shot.", kMuted);
    MakeButton(offer, "Decline", kBottom, {-150, 38}, {250, 64}, "NOT NOW", [s] {
        if (s) s->Decline();
    });
    MakeButton(offer, "Accept", kBottom, {150, 38}, {250, 64}, "ACCEPT", [s] {
        if (s) s->Accept();
    }, kPrimary);
    shoot.message = offer;

    shoot.CameraButton = MakeButton(ui, "Camera Button", kBottom, {-150, 44}, {250, 68}, "CAMERA", [s] {
        if (s) s->SetCameraPosition();
    }).gameObject();
    shoot.ShootButton = MakeButton(ui, "Shoot Button", kBottom, {150, 44}, {250, 68}, "SHOOT", [s] {
        if (s) s->Shoot();
    }, kPrimary).gameObject();

    // Must stay the last child made on this canvas, as later ones draw over earlier ones. Its
    // alpha starts at 0, so it hides nothing until that is raised.
    Image& fade = FullScreen(ui, "Fade", Sprite{}, Color{0, 0, 0, 0});
    shoot.Fade = fade;
}

}  // namespace

// Only the file's presence is checked here. The content is read when the scene is built, so true
// does not promise a readable description, and a changed file shows at the next load.
bool RegisterMagazineCoverScene() {
    if (!Resources::Exists("Menu/MagazineCover.json")) {
        Log::Error("No magazine cover: assets/Menu/MagazineCover.json is missing");
        return false;
    }
    World::RegisterScene(kMagazineCoverScene, [](World& world, Scene& scene) {
        auto data = Resources::LoadJson("Menu/MagazineCover.json");
        if (!data || !data->is_object()) {
            Log::Error("The magazine cover's description Menu/MagazineCover.json is unreadable; the studio stays empty");
            return;
        }
        // What was built before the throw stays in the scene. With a string for "fadeSpeed", the
        // sets and camera exist but the canvas and its buttons do not. Only JSON exceptions are
        // caught here; others pass on.
        try {
            BuildMagazineCover(world, scene, *data);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("Menu/MagazineCover.json has a field of the wrong type: {}", e.what());
        }
    });
    return true;
}

}  // namespace tolvan::scenes
