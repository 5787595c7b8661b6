#pragma once
// Takes the player into a room without the menu's list. Two rules choose the room:
//  - Random, the quick join a track scene holds: a room of the active scene at random, or a
//    new one named by the scene and the room count; it acts only when the scene opens online
//    with no connection yet (a scene reached through a room is in that room already).
//  - FirstOfScene, the command line's runs: the first open room of `scene`, or `roomName`,
//    with `scene` loaded as soon as the join or create is asked, so the room's events reach
//    the scene once it exists (the client holds them during the load).
// It removes itself once a room is joined.
#include <string>
#include <string_view>
#include <vector>

#include "online/RoomNames.h"
#include "platform/net/NetworkBehaviour.h"

namespace tolvan {
class NetClient;
}

class ConnectAndJoinRace : public tolvan::NetworkBehaviour {
public:
    enum class Rule { Random, FirstOfScene };

    Rule rule = Rule::Random;
    std::string scene;        // whose rooms are joined; empty: the active scene's
    std::string roomName;     // FirstOfScene: made when no room of the scene can be joined
    bool loadScene = false;   // FirstOfScene: load `scene` with the join or create
    int maxPlayers = RoomNames::kMaxPlayers;

    // A name taken by another room is tried again with the next number, this many times:
    // two quick joins of one scene may count the same rooms at once.
    static constexpr int kCreateAttempts = 8;

    // Whether a room of that name plays that scene: "Ovalis | ..." and "Ovalis3" do,
    // "Ovalis2 | ..." (another scene) and "Portio" do not.
    static bool IsRoomOf(std::string_view room, std::string_view scene);
    // Open, shown and with a free place.
    static bool CanJoin(const tolvan::RoomInfo& room);
    // FirstOfScene: the first joinable room of the scene in list order; empty when none.
    static std::string FirstRoomToJoin(const std::vector<tolvan::RoomInfo>& rooms, std::string_view scene);
    // Random: every joinable room of the scene.
    static std::vector<std::string> RoomsToJoin(const std::vector<tolvan::RoomInfo>& rooms, std::string_view scene);
    // Random: the name of a new room, the scene's immediately followed by the number.
    static std::string QuickRoomName(std::string_view scene, int number);

    void Start() override;
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnRoomListUpdate(const std::vector<tolvan::RoomInfo>& rooms) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnConnectFailed(tolvan::DisconnectCause cause) override;
    void OnJoinedRoom() override;

private:
    tolvan::NetClient& Net() const;
    void Choose(const std::vector<tolvan::RoomInfo>& rooms);
    void Create();
    void LoadOnce();
    bool chosen_ = false;  // one choice per room list: a second list must not start a second join
    int createNumber_ = 0;     // Random: the number of the name asked for last
    int createAttempts_ = 0;
};
