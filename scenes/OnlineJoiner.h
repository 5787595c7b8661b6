#pragma once
// Takes a headless race online: connects with the game-version string, looks in the lobby
// for a room of the track (named by the track's scene, then " | "), joins the first open
// one or makes a room, and loads the track at once, so the room's events reach the race
// session once the scene exists. Kept across the load.
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetworkBehaviour.h"

namespace tolvan::scenes {

class OnlineJoiner : public NetworkBehaviour {
public:
    std::string track;
    std::string roomName;  // made when no room of the track can be joined
    int maxPlayers = 4;

    // Whether a room of that name races on that track.
    static bool IsRoomOf(std::string_view room, std::string_view track);
    // The first room of the list the joiner would join; empty when there is none.
    std::string RoomToJoin(const std::vector<RoomInfo>& rooms) const;

    void OnConnectedToMaster() override;
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnConnectFailed(DisconnectCause cause) override;

private:
    void Create();
    bool chosen_ = false;
};

}  // namespace tolvan::scenes
