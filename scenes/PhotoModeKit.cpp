/*
 * Builds the photo mode's panel, the pause screen's shutter, the minimap view and a scene's light
 * and cameras, and returns the pieces the caller goes on to wire. In photo mode the sliders and
 * buttons call PhotoModePlus through member function pointers, the shutter button calls
 * TakeAscreenShot, and opening or closing swaps the HUD and minimap for the panel. Button and
 * slider callbacks hold a Ref and test it before each call, since the interface can outlive what
 * it controls. AddSceneLight writes the global fog colour that AddMainCamera reads, so the light
 * has to be set up before the camera.
 */
#include "scenes/PhotoModeKit.h"

#include <string>

#include "common/OptionKeys.h"
#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/RawImage.h"
#include "race/MinimapFollowTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/RaceManager.h"
#include "scenes/SkyAndReflections.h"
#include "scenes/UiKit.h"
#include "world/GyroCamera.h"
#include "world/MiniMapZoom.h"
#include "world/PhotoModePlus.h"
#include "world/TakeAscreenShot.h"
#include "world/TakeAscreenShotPause.h"
#include "world/TakeScreenShot.h"

namespace tolvan::scenes {
namespace {

constexpr float kMoveStep = 1;     // metres a move button takes the camera
constexpr float kLiftStep = 0.5f;  // metres up or down

// The caption also names the row's objects, so it should differ between the sliders of a panel. y
// counts from the panel's top edge and is negative going down.
Slider& PhotoSlider(SceneObject& panel, const std::string& caption, float y, float lo, float hi) {
    Label(panel, caption + " Caption", kTop, {-135, y}, {150, 40}, 24, TextAnchor::MiddleLeft, caption, kUiMuted);
    const float width = 250;
    SceneObject& o = Place(panel, caption + " Slider", kTop, {70, y}, {width, 22}).gameObject();
    // Plain bars: the track and the fill read at a glance over any scene.
    Picture(o, "Back", kCentre, {0, 0}, {width, 8}, "", Color{1, 1, 1, 0.25f});
    RectTransform& fillArea = Place(o, "Fill Area", kCentre, {0, 0}, {width, 8});
    Image& fill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 8}, "", kUiAccent);
    // Replaces the zero width given above: the fill now takes its size from the fill area.
    fill.rectTransform()->Stretch();
    // 24 narrower than the bar, which keeps the 26 wide handle over it at both ends: the handle's
    // centre stops at 113 from the middle and its edge at 126, against the bar's 125.
    RectTransform& handleArea = Place(o, "Handle Area", kCentre, {0, 0}, {width - 24, 22});
    Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {26, 34}, "Button", Color::white());
    Slider& slider = WireSlider(o, fill, handle, lo, hi);
    return slider;
}

// Ties a slider to one member function of the photo mode. The Ref and the function pointer are
// copied into the listener, and the Ref is tested on each change, so a slider moved after the
// photo mode is gone does nothing.
template <typename F>
void Bind(Slider& slider, Ref<PhotoModePlus> photo, F handler) {
    slider.onValueChanged.AddListener([photo, handler](float v) {
        if (photo) ((*photo).*handler)(v);
    });
}

// Accepts null, so a site without a HUD or minimap needs no special case in the button callbacks.
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

PhotoModePlus& BuildPhotoMode(World& world, Scene& scene, const PhotoSite& site) {
    SceneObject& root = world.CreateObject("Photo Mode", scene);
    auto& source = root.AddComponent<AudioSource>();
    source.playOnAwake = false;
    // Not spatial, so the shutter sounds equally loud wherever the photo camera has been moved.
    source.spatialBlend = 0;
    auto& capture = root.AddComponent<TakeScreenShot>();
    capture.fileName = "Screen";
    capture.albumName = "Tolvan";
    auto& shutter = root.AddComponent<TakeAscreenShot>();
    auto& photo = root.AddComponent<PhotoModePlus>();
    photo.Camera = site.camera;
    photo._FreeRoamManager = site.freeRoam;
    photo._RaceManager = site.race;
    photo._LazerRaceManager = site.laser;
    Ref<PhotoModePlus> p = photo;

    SceneObject& ui = world.CreateObject("Photo Mode UI", scene);
    // Draws above canvases with a lower sorting order.
    ui.AddComponent<Canvas>().sortingOrder = 20;
    SceneObject& panel = Panel(ui, "Photo Panel", kRight, {-20, 0}, {480, 720}, UiPanel(0.82f));
    Label(panel, "Title", kTop, {0, -20}, {440, 56}, 40, "PHOTO MODE", kUiAccent);
    // Stops a degree short of straight up and down, where yaw and roll would turn about the same
    // axis.
    photo.RotationX = PhotoSlider(panel, "PITCH", -110, -89, 89);
    photo.RotationY = PhotoSlider(panel, "YAW", -170, -180, 180);
    photo.RotationZ = PhotoSlider(panel, "ROLL", -230, -180, 180);
    // The value is the field of view itself, so 15 is the closest view and 100 the widest.
    photo.FOV = PhotoSlider(panel, "ZOOM", -290, 15, 100);
    photo.CarRotation = PhotoSlider(panel, "CAR", -350, -180, 180);
    // Listeners are added only once all five sliders are built and stored, so no value set during
    // the wiring reaches a handler.
    Bind(*photo.RotationX, p, &PhotoModePlus::RotateUp);
    Bind(*photo.RotationY, p, &PhotoModePlus::RotateSidekward);
    Bind(*photo.RotationZ, p, &PhotoModePlus::RotateForward);
    Bind(*photo.FOV, p, &PhotoModePlus::SetFOV);
    Bind(*photo.CarRotation, p, &PhotoModePlus::RotateCar);
    struct Move {
        const char* name;
        const char* caption;
        float x, y;
        void (PhotoModePlus::*handler)(float);
        float step;
    };
    // Opposite buttons share one handler and differ only in the sign of the step: BACK is
    // MoveForward with -1, DOWN is MoveUp with -0.5.
    const Move moves[] = {
        {"Forward Button", "FORWARD", -110, -420, &PhotoModePlus::MoveForward, kMoveStep},
        {"Back Button", "BACK", 110, -420, &PhotoModePlus::MoveForward, -kMoveStep},
        {"Left Button", "LEFT", -110, -480, &PhotoModePlus::MoveSidekward, -kMoveStep},
        {"Right Button", "RIGHT", 110, -480, &PhotoModePlus::MoveSidekward, kMoveStep},
        {"Up Button", "UP", -110, -540, &PhotoModePlus::MoveUp, kLiftStep},
        {"Down Button", "DOWN", 110, -540, &PhotoModePlus::MoveUp, -kLiftStep},
    };
    // The handler and step are copied into each callback, because the table is local and gone by
    // the time a button is pressed.
    for (const Move& m : moves)
        MakeButton(panel, m.name, kTop, {m.x, m.y}, {200, 50}, m.caption, [p, handler = m.handler, step = m.step] {
            if (p) ((*p).*handler)(step);
        });
    Ref<TakeAscreenShot> s = shutter;
    MakeButton(panel, "Shutter Button", kBottom, {-110, 30}, {200, 80}, "SHOOT", [s] { if (s) s->Shoot(); }, kUiPrimary);
    Ref<SceneObject> hud = site.hud, minimap = site.minimap;
    MakeButton(panel, "Close Button", kBottom, {110, 30}, {200, 80}, "CLOSE", [p, hud, minimap] {
        // Leaving brings back both the HUD and the minimap, whatever their state was before.
        if (p) p->Enable(false);
        Show(hud.get(), true);
        Show(minimap.get(), true);
    });
    // Hidden from the start; the photo mode gets the panel through PlusUI.
    panel.SetActive(false);
    photo.PlusUI = panel;

    shutter.Canvas = panel;
    shutter.CanvasToShow = site.hud;
    shutter.MiniMap = site.minimap;
    shutter.MiniMapToEnable = site.minimap;
    shutter.AudioSource = source;
    shutter.ScreenShotSound = AudioClip::Load("Shutter");
    // The camera is optional here; without one, cam keeps its default.
    if (site.camera) shutter.cam = site.camera->GetComponent<Camera>();

    // The HUD's way in: the racing panel and minimap give the screen to the picture.
    MakeButton(site.buttonPanel, "Photo Button", kBottomRight, {-30, 30}, {160, 90}, "PHOTO", [p, hud, minimap] {
        // Tested before anything is hidden: otherwise the HUD would vanish with no photo panel to
        // bring it back.
        if (!p) return;
        Show(hud.get(), false);
        Show(minimap.get(), false);
        p->Enable(true);
        // Enable can decline, so the result is read back through active() and the HUD and minimap
        // are shown again when photo mode did not start.
        if (!p->active()) {  // no car to pose yet
            Show(hud.get(), true);
            Show(minimap.get(), true);
        }
    });
    return photo;
}

// Hangs a shutter on a button that already exists. The HUD is required, while the minimap and
// camera come as pointers and are passed on unchecked.
TakeAscreenShotPause& AddPauseShutter(World& world, Scene& scene, Button& button, SceneObject& hud, SceneObject* minimap,
                                      Camera* camera) {
    SceneObject& root = world.CreateObject("Pause Shutter", scene);
    auto& source = root.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 0;
    auto& capture = root.AddComponent<TakeScreenShot>();
    capture.fileName = "Screen";
    capture.albumName = "Tolvan";
    auto& shutter = root.AddComponent<TakeAscreenShotPause>();
    shutter.Canvas = hud;
    shutter.MiniMap = minimap;
    shutter.AudioSource = source;
    shutter.ScreenShotSound = AudioClip::Load("Shutter");
    shutter.cam = camera;
    button.onClick.AddListener([s = Ref<TakeAscreenShotPause>(shutter)] {
        if (s) s->Shoot();
    });
    return shutter;
}

TakeAscreenShotPause& AddPauseShutter(World& world, Scene& scene, SceneObject& pausePanel, Vec2 offset, SceneObject& hud,
                                      SceneObject* minimap, Camera* camera) {
    // Made with an empty callback because the other overload adds the listener; a callback here as
    // well would act twice on each press.
    Button& button = MakeButton(pausePanel, "Photo Button", kTop, offset, {400, 80}, "PHOTO", {});
    return AddPauseShutter(world, scene, button, hud, minimap, camera);
}

MinimapView AddMinimapView(World& world, Scene& scene, SceneObject& minimapPanel, int textureSize) {
    auto texture = std::make_shared<RenderTexture>(textureSize, textureSize, 16);
    texture->name = "Minimap";
    auto material = std::make_shared<Material>("Unlit/Texture");
    RectTransform& view = RectTransform::Create(minimapPanel, "Minimap View");
    // Inset by 8 on each side, so the panel's edge stays visible as a frame.
    view.Stretch({8, 8, 8, 8});
    RawImage& picture = view.gameObject().AddComponent<RawImage>();
    picture.material = material;
    // Lets touches pass through the map picture to the controls around and behind it.
    picture.raycastTarget = false;
    SceneObject& cameraObject = world.CreateObject("Minimap Camera", scene);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.targetTexture = texture;
    // Lower depths draw first, so the map is rendered before the mirror at -5.
    camera.depth = -10;
    auto& follower = cameraObject.AddComponent<Vrak::MinimapFollowTarget>();
    return {texture, material, camera, follower};
}

MiniMapZoom& AddMinimapZoom(SceneObject& minimapPanel, Camera& mapCamera) {
    auto& zoom = minimapPanel.AddComponent<MiniMapZoom>();
    zoom.cam = mapCamera;
    Ref<MiniMapZoom> z = zoom;
    // The button is a child of the minimap panel and so is hidden and shown with it.
    MakeButton(minimapPanel, "Zoom Button", kTopRight, {-10, -10}, {110, 56}, "ZOOM", [z] { if (z) z->Tap(); });
    return zoom;
}

// Ambient light and fog are global settings, not part of the scene: the last call decides them for
// everything drawn. Only the sun belongs to the given scene.
Light& AddSceneLight(World& world, Scene& scene, const SceneLight& look) {
    RenderSettings::ambientLight = look.ambient;
    RenderSettings::fog = true;
    RenderSettings::fogColor = look.fog;
    RenderSettings::fogStartDistance = look.fogStart;
    RenderSettings::fogEndDistance = look.fogEnd;
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(look.angles));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = look.color;
    light.intensity = look.intensity;
    return light;
}

Camera& AddMainCamera(World& world, Scene& scene, float farClip) {
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.farClipPlane = farClip;
    // Matches the fog, so distant objects fade into the background without an edge. The colour is
    // copied once; fog changed later does not reach the camera.
    camera.backgroundColor = RenderSettings::fogColor;
    return camera;
}

SceneObject& AddMirrorCamera(World& world, Scene& scene, int cullingMask) {
    SceneObject& mirror = world.CreateObject("Mirror Camera", scene);
    Camera& mirrorCamera = mirror.AddComponent<Camera>();
    mirrorCamera.targetTexture = std::make_shared<RenderTexture>(256, 256, 16);
    mirrorCamera.depth = -5;
    mirrorCamera.cullingMask = cullingMask;
    // Starts switched off and costs no rendering until the caller activates the returned object.
    mirror.SetActive(false);
    return mirror;
}

void AddGyroCamera(SceneObject& camera) {
    // The option is read once, while the scene is built, so changing it later does not affect a
    // camera that already exists.
    if (Vrak::Keys::Get(Vrak::Keys::kGyro) != 0) camera.AddComponent<GyroCamera>();
}

VehicleCamera& AddChaseCamera(World& world, Scene& scene, float farClip, int cullingMask, bool listener) {
    Camera& camera = AddMainCamera(world, scene, farClip);
    camera.cullingMask = cullingMask;
    SceneObject& cameraObject = camera.gameObject();
    // Left to the caller, because a scene should have just one listener and may already carry it
    // elsewhere.
    if (listener) cameraObject.AddComponent<AudioListener>();
    auto& follow = cameraObject.AddComponent<VehicleCamera>();
    AddGyroCamera(cameraObject);  // after the follow, so the roll lands on its placing
    AddSkyAndReflections(world, scene, cameraObject);
    return follow;
}

}  // namespace tolvan::scenes
