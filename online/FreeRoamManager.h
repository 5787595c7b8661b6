#pragma once
// The free-roam city's session manager: decides from "Multiplayer" whether the scene runs
// offline or online, spawns the player's car and hooks it to the camera, minimap, pointer,
// speed blur and mirror. Online it spawns through the room and announces the car to the
// other players with buffered calls; the room's master picks the car-meet scene and the
// night object for everybody. Its presence among the loaded scenes' components marks a
// free-roam scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/ChatSession.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDashboard.h"

class CarMeeting;
class InRoomChat;
class RandomWeather;
namespace Vrak {
class MinimapFollowTarget;
}

class FreeRoamManager : public tolvan::NetworkBehaviour, public ChatSession {
public:
    template <typename T>
    using Ref = tolvan::Ref<T>;
    using SceneObject = tolvan::SceneObject;

    bool IsLazerRace = false;          // the laser-race map: its own saved-position keys, yaw 90 at a spawn point
    bool SavePlayerPosition = true;
    std::string ResourceFolder = "PlayerVehicles/";
    std::string menuScene = "Menu";    // the scene sets the real one
    Ref<tolvan::Image> screenFade;
    float fadeSpeed = 0.5f;            // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    bool UseExpensivePause = true;
    std::vector<Ref<SceneObject>> SinglePlayerSpawn;
    std::vector<Ref<SceneObject>> MultiPlayerSpawn;
    std::vector<Ref<SceneObject>> RandomObjects;  // one may be shown at night
    Ref<::RandomWeather> Weather;
    Ref<CarMeeting> meet;              // may be empty
    Ref<SceneObject> CoverMeet;
    Ref<SceneObject> SpecialRaceMeet;
    std::shared_ptr<tolvan::Material> MiniMapMat;
    std::shared_ptr<tolvan::Texture> MiniMapTexture;
    Ref<SceneObject> MiniMapObj;
    Ref<Vrak::MinimapFollowTarget> MiniMapCam;
    std::string racerName;             // template paths: the name tag, the own and the others' map pointers
    std::string PlayerPointer;
    std::string OthersPointer;
    Ref<SceneObject> RefCam;           // the mirror camera
    Ref<SceneObject> VoiceChatobj;
    Ref<SceneObject> RacePanel;
    Ref<SceneObject> ChatButton;
    Ref<tolvan::VehicleCamera> vehicleCamera;
    Ref<tolvan::VehicleDashboard> dashboard;
    Ref<tolvan::NetworkView> view;     // the manager's own when not set

    bool IsMultiplayer = false;
    Ref<SceneObject> PlayerCar;
    Ref<tolvan::VehicleController> CarController;
    int Reputation = 0;

    bool IsPaused = false;
    bool IsChatOpen = false;
    bool FastTravelIsEnabled = false;
    std::vector<tolvan::Vec3> FastTravelPoints;
    Ref<SceneObject> FastTravelUI;
    Ref<SceneObject> PausePanel;
    Ref<SceneObject> MiniMapMenu;
    Ref<SceneObject> MiniMap;
    Ref<SceneObject> MpDebugUI;
    Ref<InRoomChat> chatManager;
    Ref<tolvan::AudioSource> Source;
    std::shared_ptr<tolvan::AudioClip> OpenChatSFX;
    std::shared_ptr<tolvan::AudioClip> ChatAllertSFX;

    void Start() override;

    void SpawnPlayer(bool MultiPlayer);
    void OnJoinedRoom() override;

    void PauseResume(bool _pause);
    void handleUIpause(bool p);
    void OpenCloseChat();
    void SetFastTravelPoint(int i);
    void EnableFastTravel();
    void Exit();
    // The master keeps a full room out of the lobby and brings it back once there is space.
    void OnPlayerEnteredRoom(const tolvan::Player& player) override;
    void OnPlayerLeftRoom(const tolvan::Player& player) override;
    // A whole number as the saved position keeps it: the nearest, halves to the even one.
    static int RoundToEven(float value);

    bool Multiplayer() const override { return IsMultiplayer; }
    bool ChatOpen() const override { return IsChatOpen; }
    tolvan::AudioSource* UiSource() const override { return Source.get(); }
    std::shared_ptr<tolvan::AudioClip> AlertClip() const override { return ChatAllertSFX; }

    // Handlers of the spawn handshake; a peer's call is checked against its sender.
    void AssignPlayerName(std::string Name, int rep, int placarWiev, const tolvan::MessageInfo& info);
    void AssignOthersPointer(int placarWiev, const tolvan::MessageInfo& info);
    void SetCarMeetScene(const std::string& sc);
    void EnableRandomObjects(int _index);

    void EnableCarMeets();
    void AssignPlayerPointer();
    void HandleReflection();
    void SetVoiceChat(bool mul);
    void SetMiniMap();
    tolvan::Routine CheckJoinSucessfull();
    tolvan::Routine ScreenFadeOut(float speed);

    // Where the car spawns: the saved place when there is one (and it is wanted), else a
    // random point of `points`.
    struct SpawnPose {
        tolvan::Vec3 position;
        tolvan::Quat rotation;
    };
    SpawnPose SpawnPosition(const std::vector<Ref<SceneObject>>& points) const;
    // The nickname: the stored "PlayerName", or "Driver" and a number when it is empty.
    static std::string NickName(std::string_view stored, int drawn);

    static void BindMethods(tolvan::MethodTable<FreeRoamManager>& t) {
        t.BindRemote("AssignPlayerName", &FreeRoamManager::AssignPlayerName);
        t.BindRemote("AssignOthersPointer", &FreeRoamManager::AssignOthersPointer);
        t.BindRemote("SetCarMeetScene", &FreeRoamManager::SetCarMeetSceneMP);
        t.BindRemote("EnableRandomObjects", &FreeRoamManager::EnableRandomObjectsMP);
        t.Bind("CheckJoinSucessfull", &FreeRoamManager::CheckJoinSucessfull);
        t.Bind("PauseResume", &FreeRoamManager::PauseResume);
        t.Bind("OpenCloseChat", &FreeRoamManager::OpenCloseChat);
        t.Bind("SetFastTravelPoint", &FreeRoamManager::SetFastTravelPoint);
        t.Bind("EnableFastTravel", &FreeRoamManager::EnableFastTravel);
        t.Bind("Exit", &FreeRoamManager::Exit);
    }

private:
    tolvan::Routine OnlineSpawn();
    tolvan::Routine NameTagFor(std::string name, int rep, int viewId, int sender);
    tolvan::Routine PointerFor(int viewId, int sender);
    void SetCarMeetSceneMP(std::string sc, const tolvan::MessageInfo& info);
    void EnableRandomObjectsMP(int _index, const tolvan::MessageInfo& info);
    bool FromMaster(const tolvan::MessageInfo& info, std::string_view message) const;
    SceneObject* CarOf(int viewId, int sender, std::string_view message) const;
    void DressCar(SceneObject& car);
    void PlayClick();
    tolvan::Routine ScreenFadeIn(float speed);
    bool exiting_ = false;
    bool spawning_ = false;
    std::vector<int> tagged_, pointed_;  // cars already given a tag, a pointer
};
