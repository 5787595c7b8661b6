/*
 * Runs a developer lobby in two forms at once: the inherited row objects, refreshed on every
 * Update, and a GUI drawn in OnGUI. Awake starts the connection and the connected event enters the
 * lobby. Until the client is ready OnGUI shows only the connection state; after that it offers the
 * controls to create or join. Those buttons only send requests, and the results come back through
 * the room events, which load the scene for a created room or fill the error line that OnGUI
 * shows.
 */
#include "online/ShowRoomList.h"

#include "common/Keys.h"
#include "online/RoomNames.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr double kErrorSeconds = 4;
constexpr size_t kShownAppId = 8;
constexpr int kNickCharacters = 24;
constexpr int kRoomNameCharacters = 40;
}  // namespace

std::string ShowRoomList::SceneNameGame = "RTv2_0";

NetClient& ShowRoomList::Net() const { return NetworkSystem::ClientOf(gameObject().world()); }

double ShowRoomList::Now() const { return gameObject().world().realtimeSinceStartup(); }

// An empty value leaves the timer alone; only a real message starts a new period.
void ShowRoomList::SetErrorDialog(std::string value) {
    errorDialog = std::move(value);
    if (!errorDialog.empty()) timeToClearDialog = Now() + kErrorSeconds;
}

void ShowRoomList::Awake() {
    Net().automaticallySyncScene = true;
    RoomNames::ConnectIfIdle(Net());
}

std::string ShowRoomList::RowText(const RoomInfo& room) const {
    return room.Name() + " " + std::to_string(room.PlayerCount()) + "/" + std::to_string(room.MaxPlayers()) + " Racers";
}

// The base refresh hides unused rows but leaves their text, so the texts are cleared first.
// LogRoomCount is not overridden here, so these constant refreshes log nothing.
void ShowRoomList::Update() {
    for (const auto& row : RoomName)
        if (row) row->text.clear();
    ShowAndRefreshList();
}

void ShowRoomList::OnConnectedToMaster() {
    Log::Info("Connected to the room service: joining the lobby");
    Net().JoinLobby();
}

// Unlike the main menu's list, this does not reconnect by itself: the flag makes OnGUI offer the
// "Try Again" button, and pressing that clears it.
void ShowRoomList::OnConnectFailed(DisconnectCause cause) {
    connectFailed = true;
    Log::Warningf("Connecting failed: {} ({}), server {}", static_cast<int>(cause), ToString(cause), Net().ServerAddress());
}

void ShowRoomList::OnCreateRoomFailed(int code, const std::string& message) {
    SetErrorDialog("Error: Can't create room (room name maybe already used).");
    Log::Infof("Creating the room failed ({}): {}", code, message);
}

void ShowRoomList::OnJoinRoomFailed(int code, const std::string& message) {
    SetErrorDialog("Error: Can't join room (full or unknown room name). " + message);
    Log::Infof("Joining the room failed ({}): {}", code, message);
}

void ShowRoomList::OnJoinRandomFailed(int code, const std::string& message) {
    SetErrorDialog("Error: Can't join random room (none found).");
    Log::Infof("Joining a random room failed ({}): {}", code, message);
}

// Only creating a room loads a scene here; OnJoinedRoom just logs.
void ShowRoomList::OnCreatedRoom() {
    Log::Infof("Room created: loading {}", SceneNameGame);
    Net().LoadLevel(SceneNameGame);
}

void ShowRoomList::OnJoinedRoom() { Log::Info("Room joined"); }

void ShowRoomList::OnDisconnected(DisconnectCause cause) { Log::Infof("Disconnected ({})", ToString(cause)); }

// Drawing and input share one pass: a button call that returns true is the press, so its action
// runs in the middle of the layout. Every Begin call needs its matching End before the pass is
// over.
void ShowRoomList::OnGUI(DevGui& gui) {
    if (Skin) gui.skin = *Skin;
    NetClient& net = Net();
    if (!net.IsConnectedAndReady()) {
        if (net.IsConnecting())
            gui.Label("Connecting to: " + net.ServerAddress());
        else
            gui.Label(std::string("Not connected. Check console output. Detailed connection state: ") + ToString(net.State()) +
                      " Server: " + net.ServerAddress());
        if (connectFailed) {
            gui.Label("Connection failed. Check setup and use Setup Wizard to fix configuration.");
            gui.Label("Server: " + net.ServerAddress());
            // Shows no more than the first eight characters of the id, with asterisks after them.
            gui.Label("AppId: " + net.appId.substr(0, kShownAppId) + "****");
            if (gui.Button("Try Again", {100})) {
                connectFailed = false;
                // The game's own version string: a retry must see the game's rooms.
                RoomNames::ConnectIfIdle(net);
            }
        }
        // Leaves before the lobby box, so no create or join can be requested while the client is
        // not ready.
        return;
    }

    const Vec2 screen = gui.screenSize();
    // Centres the box: on a 1280 by 720 screen the default 600 by 400 box starts at 340, 160.
    const Rect box{(screen.x - WidthAndHeight.x) * 0.5f, (screen.y - WidthAndHeight.y) * 0.5f, WidthAndHeight.x, WidthAndHeight.y};
    // A copy of the skin, so the changed alignment applies to the title and not to the labels
    // below.
    DevGuiStyle title = gui.skin;
    title.alignment = TextAnchor::UpperCenter;  // the title heads the box, clear of its rows
    gui.Box(box, "Join or Create Room", &title);
    gui.BeginArea(box);
    gui.Space(40);

    gui.BeginHorizontal();
    gui.Label("Player name:", {150});
    const std::string nick = gui.TextField(net.NickName(), {}, kNickCharacters);
    // The field returns its text on every pass, so the name is passed on only when it differs.
    if (nick != net.NickName()) net.SetNickName(nick);
    gui.Space(158);
    if (gui.changed) Settings::SetString("playerName", net.NickName());
    gui.EndHorizontal();

    gui.Space(15);
    gui.BeginHorizontal();
    gui.Label("Roomname:", {150});
    roomName = gui.TextField(roomName, {}, kRoomNameCharacters);
    if (gui.Button("Create Room", {150})) {
        // The test ground that follows runs online.
        Keys::Set(Keys::kMultiplayer, 1);
        net.CreateRoom(roomName, {kRoomLimit, true, true});
    }
    gui.EndHorizontal();

    gui.BeginHorizontal();
    gui.FlexibleSpace();
    if (gui.Button("Join Room", {150})) {
        // Set before the request, as for a created room, so the flag is in place when a scene
        // loads.
        Keys::Set(Keys::kMultiplayer, 1);
        net.JoinRoom(roomName);
    }
    gui.EndHorizontal();

    if (!errorDialog.empty()) gui.Label(errorDialog);
    // The check follows the label, so an expired message is drawn one last time. An error set at
    // 10 s gets the limit 14 and is cleared on the first pass after that. The timer then stays 0,
    // and later passes just clear an already empty line.
    if (timeToClearDialog < Now()) {
        timeToClearDialog = 0;
        SetErrorDialog("");
    }

    gui.Space(15);
    gui.BeginHorizontal();
    gui.Label(std::to_string(net.CountOfPlayers()) + " users are online in " + std::to_string(net.CountOfRooms()) + " rooms.");
    gui.FlexibleSpace();
    if (gui.Button("Join Random", {150})) {
        Keys::Set(Keys::kMultiplayer, 1);
        net.JoinRandomRoom();
    }
    gui.EndHorizontal();

    gui.Space(15);
    // The loop walks a local copy, so a join requested inside it cannot alter the vector being
    // walked.
    const std::vector<RoomInfo> rooms = net.RoomList();
    if (!rooms.empty()) {
        gui.Label(std::to_string(rooms.size()) + " rooms available:");
        // The scroll position is kept in a member because each pass must hand the last one back.
        scrollPos = gui.BeginScrollView(scrollPos);
        for (const RoomInfo& room : rooms) {
            gui.BeginHorizontal();
            gui.Label(room.Name() + " " + std::to_string(room.PlayerCount()) + "/" + std::to_string(room.MaxPlayers()));
            if (gui.Button("Join", {150})) {
                Keys::Set(Keys::kMultiplayer, 1);
                // Joins by name directly, without JoinRow's checks; a refusal arrives in
                // OnJoinRoomFailed and appears as the error line.
                net.JoinRoom(room.Name());
            }
            gui.EndHorizontal();
        }
        gui.EndScrollView();
    } else {
        gui.Label("Currently no games are available.");
        gui.Label("Rooms will be listed here, when they become available.");
    }
    gui.EndArea();
}
