#pragma once
// What the city's session manager and the laser-race map's share: the spawn offline or
// through the room with its buffered handshake, the name tags and map pointers, the night
// object, voice, mirror and minimap, the pause, chat toggle, fast travel, the full room and
// the fades. Each manager says where its points differ through the hooks below.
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

class RoamSession : public tolvan::NetworkBehaviour, public ChatSession {
public:
    template <typename T>
    using Ref = tolvan::Ref<T>;
    using SceneObject = tolvan::SceneObject;

    std::string ResourceFolder = "PlayerVehicles/";
    std::string menuScene = "Menu";    // the scene sets the real one
    Ref<tolvan::Image> screenFade;
    float fadeSpeed = 0.5f;            // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    bool UseExpensivePause = true;
    std::vector<Ref<SceneObject>> SinglePlayerSpawn;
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

    bool Multiplayer() const override { return IsMultiplayer; }
    bool ChatOpen() const override { return IsChatOpen; }
    tolvan::AudioSource* UiSource() const override { return Source.get(); }
    std::shared_ptr<tolvan::AudioClip> AlertClip() const override { return ChatAllertSFX; }

    // Handlers of the spawn handshake; a peer's call is checked against its sender.
    void AssignPlayerName(std::string Name, int rep, int placarWiev, const tolvan::MessageInfo& info);
    void AssignOthersPointer(int placarWiev, const tolvan::MessageInfo& info);
    void EnableRandomObjects(int _index);

    void AssignPlayerPointer();
    void HandleReflection();
    void SetVoiceChat(bool mul);
    void SetMiniMap();
    tolvan::Routine ScreenFadeOut(float speed);

    struct SpawnPose {
        tolvan::Vec3 position;
        tolvan::Quat rotation;
    };
    // A random point of `points` at `yaw`, or the manager's own place when there is none.
    SpawnPose RandomSpawn(const std::vector<Ref<SceneObject>>& points, float yaw) const;
    // The nickname: the stored "PlayerName", or "Driver" and a number when it is empty.
    static std::string NickName(std::string_view stored, int drawn);

protected:
    // Where the two managers differ.
    virtual SpawnPose OfflinePose() const = 0;
    virtual SpawnPose OnlinePose() const = 0;
    virtual bool NeutralAtOfflineSpawn() const { return false; }
    virtual void OnOfflineCar() {}           // the car exists and is hooked to camera and pointer
    virtual void ChooseMeetOffline() = 0;    // a meet scene drawn and the meets shown
    virtual void AnnounceMeetOnline() = 0;   // the master's draw sent to the room
    virtual bool ShowsModeratorPanel() const = 0;
    virtual void StorePosition() {}          // before leaving
    float afterReflection_ = 0.2f;           // waits of the online spawn; 0 is one frame end
    float afterMeet_ = 0.1f;

    void EnableRandomObjectsMP(int _index, const tolvan::MessageInfo& info);
    bool FromMaster(const tolvan::MessageInfo& info, std::string_view message) const;
    std::string DrawMeetScene() const;       // an entry of meet's race scenes, empty without one
    void PlayClick();
    tolvan::Routine ScreenFadeIn(float speed, std::string scene);
    tolvan::NetClient& Net() const;
    bool exiting_ = false;
    bool spawning_ = false;

private:
    tolvan::Routine OnlineSpawn();
    tolvan::Routine NameTagFor(std::string name, int rep, int viewId, int sender);
    tolvan::Routine PointerFor(int viewId, int sender);
    SceneObject* CarOf(int viewId, int sender, std::string_view message) const;
    std::vector<int> tagged_, pointed_;  // cars already given a tag, a pointer
};
