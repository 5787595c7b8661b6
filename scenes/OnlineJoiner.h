#pragma once
// Takes a headless race online: connects with the game-version string, joins a room of the
// track or makes one, and loads the track at once, so the room's events reach the race
// session once the scene exists. Kept across the load.
#include <string>

#include "platform/net/NetworkBehaviour.h"

namespace tolvan::scenes {

class OnlineJoiner : public NetworkBehaviour {
public:
    std::string track;
    std::string roomName;  // made when no room can be joined
    int maxPlayers = 4;

    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnConnectFailed(DisconnectCause cause) override;
};

}  // namespace tolvan::scenes
