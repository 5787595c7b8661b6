#pragma once
// The race-room transit: the player's car stands on show while the game reconnects, finds
// the race room of the stored "JumpToScene" in the lobby or makes one, and loads that race
// once the room is joined. Players sent here from one meet choose the same scene, so they
// meet again in one room.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/net/NetworkBehaviour.h"

namespace tolvan {
class Text;
}  // namespace tolvan

class JumpToRoom : public tolvan::NetworkBehaviour {
public:
    static constexpr std::string_view kJumpToScene = "JumpToScene";
    static constexpr std::string_view kMenuScene = "CarMenu";
    // Connect attempts before the transit gives up to the menu, waiting 1 s, 2 s, 4 s between.
    static constexpr int kConnectAttempts = 4;
    static constexpr float kFirstRetrySeconds = 1;
    // Creates tried with a numbered name when another room took the name meanwhile.
    static constexpr int kCreateAttempts = 8;

    std::string Scene;  // the race when "JumpToScene" is missing; then the race read from it
    std::string ResourceFolder = "PlayerVehicles/";
    tolvan::Ref<tolvan::SceneObject> CarSpawnPoint;
    std::shared_ptr<tolvan::AsyncOperation> async;
    tolvan::Ref<tolvan::Text> status;  // one line of what the transit does

    tolvan::Ref<tolvan::SceneObject> showcaseCar;

    void Start() override;
    tolvan::Routine StartJumpToRoom();
    tolvan::Routine StartARoom(std::string scene);
    void ClearMemory();

    // The race of the stored "JumpToScene" when it names a scene of the game, else `Scene`.
    std::string ChosenScene() const;
    // The name of the room made when none of that scene can be joined.
    static std::string NewRoomName(const std::string& scene);

    void OnConnectFailed(tolvan::DisconnectCause cause) override;
    void OnConnectedToMaster() override;
    void OnRoomListUpdate(const std::vector<tolvan::RoomInfo>& rooms) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnJoinedRoom() override;

private:
    tolvan::NetClient& Net() const;
    tolvan::Routine Reconnect(float seconds);
    void TryConnect();
    void Failed(const std::string& cause);
    void Create();
    void Show(const std::string& line);
    void GiveUp(const std::string& why);
    bool chosen_ = false;  // one room choice: a later room list must not ask for a second room
    bool loading_ = false;
    int connectFailures_ = 0;
    bool retryPending_ = false;
    bool gaveUp_ = false;
    int createAttempts_ = 0;
    std::string newRoom_;
};
