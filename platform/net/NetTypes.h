#pragma once
// The records the multiplayer client hands to the game: states, rooms, players, targets.
#include <string>

namespace tolvan {

class NetClient;

enum class ClientState {
    Idle,               // no connection: before the first connect and after a disconnect
    Connecting,
    ConnectedToMaster,  // connected, in neither lobby nor room
    JoiningLobby,
    InLobby,
    Joining,            // create, join or random join in flight
    InRoom,
    Leaving,
    Disconnecting,
};
const char* ToString(ClientState state);

enum class DisconnectCause {
    None,
    ClientDisconnect,       // this client asked
    ServerDisconnect,       // the server closed the connection
    Timeout,                // no answer
    ConnectFailed,          // the server could not be reached
    InvalidPacket,          // the server refused a packet of ours
    ServerFull,
};
const char* ToString(DisconnectCause cause);
inline int StatusCode(DisconnectCause cause) { return static_cast<int>(cause); }

// Why a create, join or random join failed.
namespace ErrorCode {
inline constexpr int kRoomNameInUse = 1;
inline constexpr int kRoomFull = 2;
inline constexpr int kRoomClosed = 3;
inline constexpr int kRoomNotFound = 4;
inline constexpr int kNoRoomToJoin = 5;
inline constexpr int kNotAllowedNow = 6;
}  // namespace ErrorCode

enum class RpcTarget {
    All,                   // everyone; the sender runs it at once
    Others,
    MasterClient,
    AllBuffered,           // everyone, and kept for later joiners
    OthersBuffered,
    AllViaServer,          // everyone in the server's order, the sender included
    AllBufferedViaServer,
};

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
};

// An entry of the lobby's room list.
class RoomInfo {
public:
    RoomInfo() = default;
    RoomInfo(std::string name, int playerCount, int maxPlayers, bool isOpen, bool isVisible)
        : name_(std::move(name)), playerCount_(playerCount), maxPlayers_(maxPlayers), isOpen_(isOpen), isVisible_(isVisible) {}

    const std::string& Name() const { return name_; }
    int PlayerCount() const { return playerCount_; }
    int MaxPlayers() const { return maxPlayers_; }
    bool IsOpen() const { return isOpen_; }
    bool IsVisible() const { return isVisible_; }

protected:
    friend class NetClient;
    std::string name_;
    int playerCount_ = 0;
    int maxPlayers_ = 0;
    bool isOpen_ = true;
    bool isVisible_ = true;
};

// The room this client is in; the master client may open, close, show and hide it.
class Room : public RoomInfo {
public:
    void SetIsOpen(bool open);
    void SetIsVisible(bool visible);
    const std::string& Scene() const { return scene_; }  // the scene the room's master loaded last

private:
    friend class NetClient;
    NetClient* client_ = nullptr;
    std::string scene_;
};

class Player {
public:
    Player() = default;
    Player(int actorNumber, std::string nickName, bool isLocal, bool isMasterClient, bool isModerator)
        : actorNumber_(actorNumber), nickName_(std::move(nickName)), isLocal_(isLocal),
          isMasterClient_(isMasterClient), isModerator_(isModerator) {}

    int ActorNumber() const { return actorNumber_; }  // unique in the room; 0 outside one
    const std::string& NickName() const { return nickName_; }
    bool IsLocal() const { return isLocal_; }
    bool IsMasterClient() const { return isMasterClient_; }
    bool IsModerator() const { return isModerator_; }  // granted by the server's configuration only

private:
    friend class NetClient;
    int actorNumber_ = 0;
    std::string nickName_;
    bool isLocal_ = false;
    bool isMasterClient_ = false;
    bool isModerator_ = false;
};

}  // namespace tolvan
