/*
 * Runs as a chain of network callbacks: reaching the master enters the lobby, and the first room
 * list seen there leads to joining a room or making one. chosen_ lets one list decide, so later
 * updates cannot switch rooms; connecting again or a failed creation clears it. A failed join does
 * not go back to the list but creates a room directly.
 */
#include "scenes/OnlineJoiner.h"

#include "platform/core/Log.h"
#include "platform/net/Network.h"

namespace tolvan::scenes {

bool OnlineJoiner::IsRoomOf(std::string_view room, std::string_view track) {
    // "Track1 | Circuit | 3 laps | Ann" races on "Track1"; "Track10 | ..." does not.
    constexpr std::string_view kSeparator = " | ";
    // A bare prefix is not enough: for "Track1", the room "Track10 | Ann" leaves "0 | Ann", which
    // lacks the separator. An empty track matches no room.
    if (track.empty() || room.size() < track.size() || room.substr(0, track.size()) != track) return false;
    const std::string_view rest = room.substr(track.size());
    return rest.empty() || rest.substr(0, kSeparator.size()) == kSeparator;
}

std::string OnlineJoiner::RoomToJoin(const std::vector<RoomInfo>& rooms) const {
    for (const RoomInfo& room : rooms) {
        // A limit of 0 means no limit, so such a room never counts as full.
        const bool full = room.MaxPlayers() > 0 && room.PlayerCount() >= room.MaxPlayers();
        if (room.IsOpen() && room.IsVisible() && !full && IsRoomOf(room.Name(), track)) return room.Name();
    }
    return {};
}

void OnlineJoiner::OnConnectedToMaster() {
    Log::Infof("Connected to {}; looking for a room on {}", Network::ServerAddress(), track);
    Network::SetAutomaticallySyncScene(true);
    chosen_ = false;
    Network::JoinLobby();
}

void OnlineJoiner::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    if (chosen_ || !Network::InLobby()) return;
    chosen_ = true;
    const std::string room = RoomToJoin(rooms);
    if (room.empty()) {
        Create();
        return;
    }
    Log::Infof("Joining \"{}\"", room);
    Network::JoinRoom(room);
    Network::LoadLevel(track);
}

void OnlineJoiner::OnJoinRoomFailed(int, const std::string& message) {
    Log::Infof("The room could not be joined ({}): creating \"{}\"", message, roomName);
    Create();
}

void OnlineJoiner::Create() {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    Log::Infof("No open room on {}: creating \"{}\"", track, roomName);
    Network::CreateRoom(roomName, options);
    Network::LoadLevel(track);
}

void OnlineJoiner::OnCreateRoomFailed(int, const std::string& message) {
    Log::Errorf("The room \"{}\" could not be made: {}", roomName, message);
    // Most often another player made a room of that name a moment earlier: choose again from the list.
    chosen_ = false;
    // This gets past the guard only because chosen_ was cleared first, and only while still in the
    // lobby.
    OnRoomListUpdate(Network::RoomList());
}

void OnlineJoiner::OnConnectFailed(DisconnectCause) { Log::Error("Could not reach the room server"); }

}  // namespace tolvan::scenes
