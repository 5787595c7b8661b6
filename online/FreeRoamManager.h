#pragma once
// The free-roam city's session manager: decides from "Multiplayer" whether the scene runs
// offline or online, spawns the player's car and hooks it to the camera, minimap, pointer,
// speed blur and mirror. Online it spawns through the room and announces the car to the
// other players with buffered calls; the room's master picks the car-meet scene and the
// night object for everybody. Its presence among the loaded scenes' components marks a
// free-roam scene.
#include "online/RoamSession.h"

class FreeRoamManager : public RoamSession {
public:
    bool IsLazerRace = false;          // the laser-race map: its own saved-position keys, yaw 90 at a spawn point
    bool SavePlayerPosition = true;
    std::vector<Ref<SceneObject>> MultiPlayerSpawn;

    void Start() override;

    // A whole number as the saved position keeps it: the nearest, halves to the even one.
    static int RoundToEven(float value);

    void SetCarMeetScene(const std::string& sc);
    // The room's buffered meet scene leaves with the master who sent it: the next master
    // sends the one it holds again, so later joiners race where the others do.
    void OnMasterClientSwitched(const tolvan::Player& newMaster) override;
    void EnableCarMeets();
    tolvan::Routine CheckJoinSucessfull();

    // Where the car spawns: the saved place when there is one (and it is wanted), else a
    // random point of `points`.
    SpawnPose SpawnPosition(const std::vector<Ref<SceneObject>>& points) const;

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

protected:
    SpawnPose OfflinePose() const override { return SpawnPosition(SinglePlayerSpawn); }
    SpawnPose OnlinePose() const override { return SpawnPosition(MultiPlayerSpawn); }
    void ChooseMeetOffline() override;
    void AnnounceMeetOnline() override;
    bool ShowsModeratorPanel() const override;
    void StorePosition() override;

private:
    void SetCarMeetSceneMP(std::string sc, const tolvan::MessageInfo& info);
};
