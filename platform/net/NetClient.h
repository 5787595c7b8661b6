#pragma once
// The multiplayer client of one world. Everything it hears from the server waits in a
// queue that its per-frame handler (Service, run by the world at the end of each frame)
// works through on the main thread; while a networked level load runs the queue is held,
// and it resumes once the new scene's components have woken and started.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Value.h"
#include "platform/net/NetTypes.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/Wire.h"

struct _ENetHost;
struct _ENetPeer;

namespace tolvan {

class World;
class SceneObject;
class NetworkView;

// A rotation received from another player: unit length within rounding (made exact), or
// none for a zero, non-finite or plainly scaled quaternion.
std::optional<Quat> ReceivedRotation(float x, float y, float z, float w);

class NetClient {
public:
    explicit NetClient(World& world);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // ---- Connection (only from Idle; otherwise the call is refused with a warning)
    std::string appId = "tolvan";
    std::string moderatorToken;  // presented to the server, which alone decides
    bool Connect(const std::string& host, uint16_t port, const std::string& gameVersion);
    void Disconnect();
    ClientState State() const { return state_; }
    // Why the last connection ended or failed; None before any did.
    DisconnectCause LastDisconnectCause() const { return lastCause_; }
    bool IsConnected() const;  // connected to the service in any way
    bool IsConnectedAndReady() const;
    bool IsConnecting() const { return state_ == ClientState::Connecting; }
    bool InLobby() const { return state_ == ClientState::InLobby; }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    const std::string& ServerAddress() const { return serverAddress_; }
    const std::string& GameVersion() const { return gameVersion_; }
    double ServerTime() const;  // seconds, the server's clock

    // ---- Lobby
    bool JoinLobby();
    bool LeaveLobby();
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }
    int CountOfPlayers() const { return countOfPlayers_; }
    int CountOfRooms() const { return countOfRooms_; }

    // ---- Rooms
    bool CreateRoom(const std::string& name, const RoomOptions& options = {});
    bool JoinRoom(const std::string& name);
    bool JoinRandomRoom();
    bool LeaveRoom();
    Room* CurrentRoom() { return InRoom() ? &room_ : nullptr; }
    const std::string& NickName() const { return nickName_; }
    void SetNickName(const std::string& name);
    bool IsMasterClient() const { return InRoom() && localActor_ == masterActor_; }
    Player LocalPlayer() const;
    std::vector<Player> PlayerList() const;       // actor order
    std::vector<Player> PlayerListOthers() const;
    std::optional<Player> FindPlayer(int actor) const;
    std::optional<Player> MasterClient() const;

    // ---- Scenes
    bool automaticallySyncScene = false;
    // Loads a scene, holding room events until it is built; the master with scene sync
    // on takes the whole room along.
    std::shared_ptr<AsyncOperation> LoadLevel(const std::string& scene);
    bool IsLoadingLevel() const;

    // ---- Objects and calls
    // The template paths other players may instantiate here: a peer's instantiation of any
    // other path is refused.
    static void RegisterNetworkTemplate(const std::string& path);
    static bool IsNetworkTemplate(std::string_view path);
    // Instantiates the template at that path here and on every client in the room (and
    // later joiners); its views get ids owned by this player. Null outside a room or for a
    // path that is no network template.
    SceneObject* Instantiate(const std::string& path, Vec3 position, Quat rotation);
    // Destroys a network-instantiated object everywhere (its creator or the master only).
    void Destroy(SceneObject& object);
    NetworkView* GetView(int viewID) const;
    void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, std::vector<Value> args);
    void SendStream(NetworkView& view, const Bytes& data);

    // ---- Callbacks beyond the scenes' NetworkBehaviours
    void AddCallbackTarget(NetworkCallbacks& target);
    void RemoveCallbackTarget(NetworkCallbacks& target);

    // The per-frame handler: network events, then the queue unless a level load holds it.
    void Service();

    // ---- For NetworkView
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    int localActor() const { return localActor_; }
    bool instantiating() const { return creating_.has_value(); }

private:
    friend class Room;
    struct Pending;
    struct Instance {
        int creator;
        Ref<SceneObject> root;
        std::vector<int> views;
    };
    struct Creating {
        int owner;
        std::vector<int> ids;  // empty: allocate as views appear
    };

    void Send(const wire::Json& message, bool reliable = true);
    void Receive(const uint8_t* data, size_t length);
    void Process(Pending& item);
    void ProcessMessage(const wire::Json& message);
    void Deliver(const std::function<void(NetworkCallbacks&)>& call);
    void OnTransportDisconnect(uint32_t reason);
    void ResetRoom();
    void StartLoad(const std::string& scene);
    SceneObject* Spawn(const std::string& path, Vec3 position, Quat rotation, int owner, std::vector<int> ids);
    void AssignViews(SceneObject& root, Creating& creating, std::vector<int>& assigned);
    void DestroyInstance(int firstView);
    void LocalCall(NetworkView& view, std::string_view method, std::span<const Value> args);
    void SetRoomFlags(bool open, bool visible);
    Player MakePlayer(int actor) const;
    int NextOwnedViewId();
    int LowestFreeSceneViewId() const;

    World& world_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    ClientState state_ = ClientState::Idle;
    DisconnectCause lastCause_ = DisconnectCause::None;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    std::string serverAddress_, gameVersion_, nickName_;
    double serverClockOffset_ = 0;
    bool disconnectAnnounced_ = true;

    std::vector<RoomInfo> roomList_;
    int countOfPlayers_ = 0, countOfRooms_ = 0;

    Room room_;
    int localActor_ = 0, masterActor_ = 0;
    struct PlayerEntry {
        std::string nick;
        bool moderator;
    };
    std::map<int, PlayerEntry> players_;

    std::deque<std::unique_ptr<Pending>> queue_;
    std::shared_ptr<AsyncOperation> loadOp_;
    std::string loadingScene_;

    std::map<int, Ref<NetworkView>> views_;
    std::map<int, Instance> instances_;  // by first view id
    std::optional<Creating> creating_;
    int nextOwnedView_ = 1;

    std::vector<NetworkCallbacks*> targets_;
};

}  // namespace tolvan
