/*
 * Gives a world its multiplayer client, held by a world system that services it at the end of the
 * frame, and offers free functions that forward to it. The forwarders look up the current world's
 * client on each call and keep nothing themselves, so the same call acts on another client once
 * the current world changes. ConnectUsingSettings also chooses the address before it connects.
 * What the server decides arrives later, through the callbacks and the state read here.
 */
#pragma once
// The game's view of the multiplayer client: Network::JoinLobby(), Network::CurrentRoom(),
// ... act on the client of the current world, which its NetworkSystem pumps at the end of
// every frame. Tests with several clients in one process use each world's NetClient.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

class NetworkSystem : public WorldSystem {
public:
    explicit NetworkSystem(World& world) : client_(world) {}
    void FrameEnd() override;
    int order() const override { return -100; }  // callbacks before the frame is drawn
    NetClient& client() { return client_; }
    static NetClient& ClientOf(World& world) { return world.System<NetworkSystem>().client(); }

private:
    // Held by value, so the client lives exactly as long as this system; a reference from Client()
    // must not outlive it.
    NetClient client_;
};

namespace Network {
NetClient& Client();  // the current world's

// Where ConnectUsingSettings goes: this address if set ("host:port"), else $TOLVAN_ROOMS,
// else a room server started inside this process on loopback.
void SetServerAddress(const std::string& hostAndPort);
bool ConnectUsingSettings(const std::string& gameVersion);
// For a client other than the current world's. The address setting is still the one shared by the
// process, so clients in several worlds go to the same server unless it is changed between calls.
bool ConnectUsingSettings(NetClient& client, const std::string& gameVersion);
// Goes straight to the given host: neither the address setting nor the environment is read, and no
// server is started.
inline bool Connect(const std::string& host, uint16_t port, const std::string& gameVersion) {
    return Client().Connect(host, port, gameVersion);
}
inline void Disconnect() { Client().Disconnect(); }
inline ClientState State() { return Client().State(); }
inline DisconnectCause LastDisconnectCause() { return Client().LastDisconnectCause(); }
inline bool IsConnected() { return Client().IsConnected(); }
inline bool IsConnectedAndReady() { return Client().IsConnectedAndReady(); }
inline bool IsConnecting() { return Client().IsConnecting(); }
inline const std::string& ServerAddress() { return Client().ServerAddress(); }
inline const std::string& AppId() { return Client().appId; }
inline const std::string& GameVersion() { return Client().GameVersion(); }
inline double Time() { return Client().ServerTime(); }

inline bool JoinLobby() { return Client().JoinLobby(); }
inline bool LeaveLobby() { return Client().LeaveLobby(); }
inline bool InLobby() { return Client().InLobby(); }
// A reference to the client's own list, not a copy: copy it to keep a snapshot across frames.
inline const std::vector<RoomInfo>& RoomList() { return Client().RoomList(); }
inline int CountOfPlayers() { return Client().CountOfPlayers(); }
inline int CountOfRooms() { return Client().CountOfRooms(); }

inline bool CreateRoom(const std::string& name, const RoomOptions& options = {}) {
    return Client().CreateRoom(name, options);
}
inline bool JoinRoom(const std::string& name) { return Client().JoinRoom(name); }
inline bool JoinRandomRoom() { return Client().JoinRandomRoom(); }
inline bool LeaveRoom() { return Client().LeaveRoom(); }
inline bool InRoom() { return Client().InRoom(); }
// Null unless the client is in a room, so test it on each use; the pointer is to the client's own
// room record, not to one made per room.
inline Room* CurrentRoom() { return Client().CurrentRoom(); }
inline const std::string& NickName() { return Client().NickName(); }
inline void SetNickName(const std::string& name) { Client().SetNickName(name); }
// False outside a room even though the local and master actor numbers both start at 0 and would
// compare equal.
inline bool IsMasterClient() { return Client().IsMasterClient(); }
inline Player LocalPlayer() { return Client().LocalPlayer(); }
inline std::vector<Player> PlayerList() { return Client().PlayerList(); }
inline std::vector<Player> PlayerListOthers() { return Client().PlayerListOthers(); }
inline std::optional<Player> MasterClient() { return Client().MasterClient(); }

inline bool AutomaticallySyncScene() { return Client().automaticallySyncScene; }
inline void SetAutomaticallySyncScene(bool on) { Client().automaticallySyncScene = on; }
inline std::shared_ptr<AsyncOperation> LoadLevel(const std::string& scene) { return Client().LoadLevel(scene); }

inline SceneObject* Instantiate(const std::string& path, Vec3 position, Quat rotation) {
    return Client().Instantiate(path, position, rotation);
}
inline void Destroy(SceneObject& object) { Client().Destroy(object); }
inline NetworkView* GetView(int viewID) { return Client().GetView(viewID); }
}  // namespace Network

}  // namespace tolvan
