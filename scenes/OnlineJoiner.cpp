#include "scenes/OnlineJoiner.h"

#include "platform/core/Log.h"
#include "platform/net/Network.h"

namespace tolvan::scenes {

void OnlineJoiner::OnConnectedToMaster() {
    Log::Infof("Connected to {}; looking for a room on {}", Network::ServerAddress(), track);
    Network::SetAutomaticallySyncScene(true);
    Network::JoinRandomRoom();
    Network::LoadLevel(track);
}

void OnlineJoiner::OnJoinRandomFailed(int, const std::string&) {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    Log::Infof("No open room: creating \"{}\"", roomName);
    Network::CreateRoom(roomName, options);
}

void OnlineJoiner::OnCreateRoomFailed(int, const std::string& message) {
    Log::Errorf("The room \"{}\" could not be made: {}", roomName, message);
}

void OnlineJoiner::OnConnectFailed(DisconnectCause) { Log::Error("Could not reach the room server"); }

}  // namespace tolvan::scenes
