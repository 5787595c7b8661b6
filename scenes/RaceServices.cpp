#include "scenes/RaceServices.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "race/CameraManager.h"
#include "race/CinematicCamera.h"
#include "race/OrbitAroundCamera.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "scenes/RaceHud.h"
#include "scenes/TrackGeometry.h"
#include "world/ReplayCamMoving.h"

namespace tolvan::scenes {
namespace {

constexpr float kOrbitDegreesPerSecond = 14;
constexpr float kViewpointSpacing = 70;  // metres of track between replay viewpoints
constexpr float kViewpointHeight = 5;
constexpr float kViewpointBeyondWall = 5;

// The grid rig circles the car it was placed on while the racers wait.
class OrbitSpin : public Component {
public:
    void Update() override {
        transform().Rotate(Vec3(0, 1, 0), kOrbitDegreesPerSecond * Time::deltaTime(), Space::World);
    }
};

Camera& RigCamera(SceneObject& object) {
    Camera& camera = object.AddComponent<Camera>();
    camera.farClipPlane = 1300;
    camera.backgroundColor = RenderSettings::fogColor;
    camera.cullingMask = kWorldViewMask;
    return camera;
}

}  // namespace

void AddRaceSounds(SceneObject& services) {
    auto& sound = services.AddComponent<Vrak::SoundManager>();
    auto& interfaceSource = services.AddComponent<AudioSource>();
    interfaceSource.playOnAwake = false;
    sound.audioSource = interfaceSource;
    auto& driftSource = services.CreateChild("Drift Loop").AddComponent<AudioSource>();
    driftSource.playOnAwake = false;
    sound.ndSource = driftSource;

    sound.defaultSounds.countdownSound = AudioClip::Load("Countdown");
    sound.defaultSounds.startRaceSound = AudioClip::Load("RaceStart");
    sound.defaultSounds.checkpointSound = AudioClip::Load("Checkpoint");
    sound.defaultSounds.speedTrapSound = AudioClip::Load("SpeedTrap");
    // By index: drift loop, drift combo lost, drift multiplier up, and the tick of the
    // countdown start, the pause and the finish.
    for (const char* name : {"DriftLoop", "DriftComboLost", "DriftMultiplier", "UiTick"})
        sound.additionalGameSounds.push_back(AudioClip::Load(name));
}

void AddCameraRigs(World& world, Scene& scene, const TrackGeometry& track, SceneObject& playerRig) {
    const TrackFrame start = track.At(0);

    // The grid view: a rig that takes the player's car's pose when it is spawned, with its
    // camera behind and above the car, turning slowly round it.
    SceneObject& orbit = world.CreateObject("Orbit Camera Rig", scene);
    orbit.transform().SetPositionAndRotation(start.position, LookRotation(start.forward));
    orbit.AddComponent<Vrak::OrbitAroundCamera>();
    orbit.AddComponent<OrbitSpin>();
    SceneObject& gridCamera = orbit.CreateChild("Starting Grid Camera");
    gridCamera.transform().SetLocalPosition({0, 3.2f, -9});
    gridCamera.transform().SetLocalRotation(Euler(12, 0, 0));
    RigCamera(gridCamera).fieldOfView = 55;

    // The replay view: viewpoints beside the walls, alternating sides, all round the lap.
    SceneObject& viewpoints = world.CreateObject("Cinematic Viewpoints", scene);
    const TrackShape& shape = track.shape();
    const float beyond = shape.width * 0.5f + shape.kerbWidth + shape.wallOffset + kViewpointBeyondWall;
    const int count = std::max(4, static_cast<int>(track.length() / kViewpointSpacing));
    for (int i = 0; i < count; ++i) {
        const TrackFrame f = track.At(track.length() * static_cast<float>(i) / static_cast<float>(count));
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        SceneObject& point = viewpoints.CreateChild("Viewpoint " + std::to_string(i + 1));
        point.transform().SetPosition(f.position + f.right * (side * beyond) + Vec3(0, kViewpointHeight, 0));
    }
    // The rig jumps between viewpoints; its camera drifts up and down inside it while a replay plays.
    SceneObject& cinematic = world.CreateObject("Cinematic Camera", scene);
    cinematic.transform().SetPosition(viewpoints.transform().GetChild(0).position());
    SceneObject& replayCamera = cinematic.CreateChild("Replay Camera");
    RigCamera(replayCamera);
    replayCamera.AddComponent<ReplayCamMoving>();
    cinematic.AddComponent<Vrak::CinematicCamera>().CameraPositionsParent = viewpoints;

    SceneObject& managerObject = world.CreateObject("Camera Manager", scene);
    auto& manager = managerObject.AddComponent<Vrak::CameraManager>();
    manager.startingGridCamera = orbit;
    manager.playerCamera = playerRig;
    manager.cinematicCamera = cinematic;
}

void AddReplay(SceneObject& session, Scene& scene) {
    auto& replay = session.AddComponent<Vrak::ReplayManager>();
    Vrak::RaceUI* ui = nullptr;
    for (const auto& root : scene.rootObjects())
        if ((ui = root->GetComponentInChildren<Vrak::RaceUI>(true))) break;
    if (!ui || !ui->raceCompletePanel) return;
    if (Transform* button = ui->raceCompletePanel->transform().Find("View Replay Button"))
        replay.ReplayButtons.emplace_back(&button->gameObject());
}

}  // namespace tolvan::scenes
