/*
 * Runs the menu's way into a room: connect at start, enter the lobby once connected, then join a
 * row and load the scene its name leads to. The row drawing and the checks on the room come from
 * RoomList; this class adds the scene check before the join and the load after it. The remaining
 * network events are only logged.
 */
#include "online/ShowAndJoinRoom.h"

#include "menus/MenuManager.h"
#include "online/RoomNames.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

using namespace tolvan;

namespace {
NetClient& Net(const Component& c) { return NetworkSystem::ClientOf(c.gameObject().world()); }
}  // namespace

void ShowAndJoinRoom::Start() {
    Net(*this).automaticallySyncScene = true;
    RoomNames::ConnectIfIdle(Net(*this));
}

// The scene is checked before the join, so a room with an unknown scene is never entered. A row
// that shows nothing passes this test and is turned down by JoinRow, which redraws the list.
void ShowAndJoinRoom::JoinARace(int i) {
    const auto shown = ShownRoom(i);
    // Rooms come from other players: a name that leads to no scene of this game is not joined.
    const auto scene = shown ? RoomNames::SceneOfRoom(*shown) : std::nullopt;
    if (shown && (!scene || !World::HasScene(*scene))) {
        Log::Warningf("Room \"{}\" leads to no scene of the game: not joined", *shown);
        ShowAndRefreshList();
        return;
    }
    if (!JoinRow(i)) return;
    // The scene has a value here: JoinRow succeeds only for a row with a shown name, and a shown
    // name without a scene has already returned.
    StartARoom(*scene);
}

void ShowAndJoinRoom::StartARoom(const std::string& scene) {
    if (manager) {
        manager->StartARoom(scene);
        return;
    }
    // Without a menu: the networked load of the room's scene; the joined room's events wait for it.
    Net(*this).LoadLevel(scene);
}

void ShowAndJoinRoom::OnConnectedToMaster() {
    Log::Info("Connected to the room service: joining the lobby");
    Net(*this).JoinLobby();
}

// Tries again without the player's help, but a new connect is issued only if the client is idle by
// now.
void ShowAndJoinRoom::OnConnectFailed(DisconnectCause cause) {
    Log::Warningf("Connecting to the room service failed ({}): trying again", ToString(cause));
    RoomNames::ConnectIfIdle(Net(*this));
}

void ShowAndJoinRoom::OnDisconnected(DisconnectCause cause) {
    Log::Infof("Disconnected from the room service ({})", ToString(cause));
}
// Nothing is loaded from these events, because JoinARace starts the load right after requesting
// the join.
void ShowAndJoinRoom::OnCreatedRoom() { Log::Info("Room created"); }
void ShowAndJoinRoom::OnJoinedRoom() { Log::Info("Room joined"); }
void ShowAndJoinRoom::OnCreateRoomFailed(int code, const std::string& message) {
    Log::Infof("Creating the room failed ({}): {}", code, message);
}
void ShowAndJoinRoom::OnJoinRoomFailed(int code, const std::string& message) {
    Log::Infof("Joining the room failed ({}): {}", code, message);
}
void ShowAndJoinRoom::OnJoinRandomFailed(int code, const std::string& message) {
    Log::Infof("Joining a random room failed ({}): {}", code, message);
}
