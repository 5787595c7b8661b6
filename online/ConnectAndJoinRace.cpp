/*
 * Walks the client from an idle connection into a room, each network callback asking for the next
 * stage: master server, lobby, room list, then a join or a create. A join that fails turns into a
 * create, and a create refused for a taken name is asked again under the next one. The choice
 * made, the number and the attempts so far are kept in members between callbacks. The component
 * ends by destroying itself, on joining or at once when the random rule finds nothing to do.
 */
#include "online/ConnectAndJoinRace.h"

#include <fmt/format.h>

#include "common/Keys.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

using namespace tolvan;

NetClient& ConnectAndJoinRace::Net() const { return NetworkSystem::ClientOf(gameObject().world()); }

// An empty scene is refused first, because it would be a prefix of every room name. After the
// prefix only nothing, the separator or digits may follow: for scene "Ovalis", "Ovalis12" leaves
// "12" and matches, while "OvalisNight" leaves "Night" and does not.
bool ConnectAndJoinRace::IsRoomOf(std::string_view room, std::string_view scene) {
    if (scene.empty() || room.size() < scene.size() || room.substr(0, scene.size()) != scene) return false;
    const std::string_view rest = room.substr(scene.size());
    if (rest.empty() || rest.substr(0, RoomNames::kSeparator.size()) == RoomNames::kSeparator) return true;
    // A quick join's room: the scene's name and a number.
    return rest.find_first_not_of("0123456789") == std::string_view::npos;
}

// A limit of 0 or less counts as no limit, so such a room is never full. With a limit of 8, a room
// of 7 can be joined and one of 8 cannot.
bool ConnectAndJoinRace::CanJoin(const RoomInfo& room) {
    const bool full = room.MaxPlayers() > 0 && room.PlayerCount() >= room.MaxPlayers();
    return room.IsOpen() && room.IsVisible() && !full;
}

std::string ConnectAndJoinRace::FirstRoomToJoin(const std::vector<RoomInfo>& rooms, std::string_view scene) {
    for (const RoomInfo& room : rooms)
        if (CanJoin(room) && IsRoomOf(room.Name(), scene)) return room.Name();
    return {};
}

std::vector<std::string> ConnectAndJoinRace::RoomsToJoin(const std::vector<RoomInfo>& rooms, std::string_view scene) {
    std::vector<std::string> names;
    for (const RoomInfo& room : rooms)
        if (CanJoin(room) && IsRoomOf(room.Name(), scene)) names.push_back(room.Name());
    return names;
}

std::string ConnectAndJoinRace::QuickRoomName(std::string_view scene, int number) {
    return fmt::format("{}{}", scene, number);
}

void ConnectAndJoinRace::Start() {
    if (scene.empty()) scene = gameObject().world().activeScene().name();
    if (rule == Rule::Random) {
        // Offline, or already reached through a room: nothing to join.
        if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) != 1 || Net().State() != ClientState::Idle) {
            SetEnabled(false);  // the room's own reports are the scene's, not this one's
            Destroy(*this);
            return;
        }
    }
    RoomNames::ConnectIfIdle(Net());
}

void ConnectAndJoinRace::OnConnectedToMaster() {
    Log::Infof("Connected to {}: looking for a room of {}", Net().ServerAddress(), scene);
    if (rule == Rule::FirstOfScene) Net().automaticallySyncScene = true;
    chosen_ = false;
    // Only the lobby's list tells which rooms play this scene.
    Net().JoinLobby();
}

void ConnectAndJoinRace::OnJoinedLobby() { Log::Infof("In the lobby: choosing a room of {}", scene); }

void ConnectAndJoinRace::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    if (chosen_ || !Net().InLobby()) return;
    // Set before choosing, and cleared only when the master server is reached again. A failed join
    // therefore goes straight to creating a room and does not wait for another list.
    chosen_ = true;
    Choose(rooms);
}

void ConnectAndJoinRace::Choose(const std::vector<RoomInfo>& rooms) {
    std::string room;
    if (rule == Rule::FirstOfScene) {
        room = FirstRoomToJoin(rooms, scene);
    } else {
        const auto names = RoomsToJoin(rooms, scene);
        if (!names.empty())
            room = names[static_cast<size_t>(gameObject().world().random().Range(0, static_cast<int>(names.size())))];
    }
    if (room.empty()) {
        if (rule == Rule::Random) {
            Log::Infof("No open room of {} to join at random", scene);
            // Counts the rooms of every scene in the list, not only this one's. With 7 rooms
            // listed, a quick join on "Ovalis" asks for "Ovalis7".
            createNumber_ = static_cast<int>(rooms.size());
        }
        createAttempts_ = 0;
        Create();
        return;
    }
    Log::Infof("Joining \"{}\"", room);
    Net().JoinRoom(room);
    LoadOnce();
}

// Called after the join and after each create, so it must do nothing once the load is running or
// done.
void ConnectAndJoinRace::LoadOnce() {
    // A retried create comes after the load: the scene is there already.
    if (!loadScene || Net().IsLoadingLevel() || gameObject().world().activeScene().name() == scene) return;
    Net().LoadLevel(scene);
}

void ConnectAndJoinRace::Create() {
    // Raised before the name is built, so the first create passes 1 to Retried, not 0.
    ++createAttempts_;
    const std::string name =
        rule == Rule::Random ? QuickRoomName(scene, createNumber_) : RoomNames::Retried(roomName, createAttempts_);
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    Log::Infof("No open room on {}: creating \"{}\"", scene, name);
    Net().CreateRoom(name, options);
    LoadOnce();
}

void ConnectAndJoinRace::OnJoinRoomFailed(int, const std::string& message) {
    // The room filled or closed since the list was sent: a room of our own serves.
    Log::Infof("The room could not be joined ({})", message);
    // The number is taken from the client's current list, since rooms may have come or gone since
    // the choice. The attempts restart too, which gives this create its full run of names.
    if (rule == Rule::Random) createNumber_ = static_cast<int>(Net().RoomList().size());
    createAttempts_ = 0;
    Create();
}

void ConnectAndJoinRace::OnCreateRoomFailed(int code, const std::string& message) {
    // Only a taken name is cured by another name; other errors end here. Since the first create
    // counts as attempt 1, the eighth refusal is the last: starting from 7, the names run from
    // "Ovalis7" to "Ovalis14".
    if (code != ErrorCode::kRoomNameInUse || createAttempts_ >= kCreateAttempts) {
        Log::Errorf("No room could be made: {}", message);
        return;
    }
    Log::Infof("The room's name is taken ({}): trying the next", message);
    // Only the random rule builds its name from this number; the other rule's name changes with
    // the attempt count.
    ++createNumber_;
    Create();
}

void ConnectAndJoinRace::OnConnectFailed(DisconnectCause cause) { Log::Errorf("Cause: {}", ToString(cause)); }

void ConnectAndJoinRace::OnJoinedRoom() {
    Log::Infof("Joined \"{}\"", Net().CurrentRoom() ? Net().CurrentRoom()->Name() : std::string());
    Destroy(*this);
}
