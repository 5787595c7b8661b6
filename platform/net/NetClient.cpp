/*
 * Turns ENet events into room state and callbacks for the game, and the game's requests into
 * messages for the room server. Service reads the transport, Receive queues parsed messages, and
 * Process handles them one at a time, pausing while a scene loads. A join request moves state_ to
 * Joining, and the reply that settles it comes through the same queue. Network objects are made by
 * Spawn, which numbers their views in views_ and records the object in instances_, whether it was
 * created here or by a peer. Service has to run regularly, since callbacks are delivered only from
 * that queue.
 */
#include "platform/net/NetClient.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/EnetSupport.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

using namespace wire;

namespace {
// A steady clock keeps ServerTime from jumping when the system time is changed. Its arbitrary
// starting point cancels out in serverClockOffset_.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Shared by every client in the process. A function-local static exists on first use, so templates
// can be registered during static initialisation, and std::less<> lets find take a string_view
// without building a string.
std::set<std::string, std::less<>>& NetworkTemplates() {
    static std::set<std::string, std::less<>> paths;
    return paths;
}

// Only floats and float lists can hold NaN or infinity; other kinds of value pass, and so does an
// empty list.
bool Finite(const Value& v) {
    if (const float* f = std::get_if<float>(&v)) return std::isfinite(*f);
    if (const auto* fs = std::get_if<std::vector<float>>(&v))
        return std::all_of(fs->begin(), fs->end(), [](float f) { return std::isfinite(f); });
    return true;
}

// A rotation from a peer: unit length within rounding, which is then made exact.
constexpr float kUnitTolerance = 0.01f;
// Takes x, y, z, w as sent, while the Quat constructor wants w first. A length of 1.005 is
// accepted and divided out; 1.02, or the all-zero rotation with length 0, gives nullopt. The check
// before the division also rules out dividing by zero.
std::optional<Quat> UnitRotation(float x, float y, float z, float w) {
    Quat q(w, x, y, z);
    const float length = glm::length(q);
    if (!std::isfinite(length) || std::fabs(length - 1.0f) > kUnitTolerance) return std::nullopt;
    return q / length;
}
}  // namespace

std::optional<Quat> ReceivedRotation(float x, float y, float z, float w) { return UnitRotation(x, y, z, w); }

// A queued server message, or a step of ours that must wait its turn behind them.
struct NetClient::Pending {
    Json message;
    // When set, Process runs this and ignores message.
    std::function<void()> local;
};

const char* ToString(ClientState state) {
    switch (state) {
        case ClientState::Idle: return "Idle";
        case ClientState::Connecting: return "Connecting";
        case ClientState::ConnectedToMaster: return "ConnectedToMaster";
        case ClientState::JoiningLobby: return "JoiningLobby";
        case ClientState::InLobby: return "InLobby";
        case ClientState::Joining: return "Joining";
        case ClientState::InRoom: return "InRoom";
        case ClientState::Leaving: return "Leaving";
        case ClientState::Disconnecting: return "Disconnecting";
    }
    return "?";
}

// The texts differ from the enumerator names: Timeout reads "ClientTimeout" in the log, for
// instance.
const char* ToString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::ClientDisconnect: return "DisconnectByClientLogic";
        case DisconnectCause::ServerDisconnect: return "DisconnectByServerLogic";
        case DisconnectCause::Timeout: return "ClientTimeout";
        case DisconnectCause::ConnectFailed: return "ExceptionOnConnect";
        case DisconnectCause::InvalidPacket: return "DisconnectByServerReasonInvalidPacket";
        case DisconnectCause::ServerFull: return "MaxCcuReached";
    }
    return "?";
}

// Both flags travel in one message, so each setter passes the other flag's current value along. A
// Room with no client ignores the call.
void Room::SetIsOpen(bool open) {
    if (client_) client_->SetRoomFlags(open, isVisible_);
}
void Room::SetIsVisible(bool visible) {
    if (client_) client_->SetRoomFlags(isOpen_, visible);
}

NetClient::NetClient(World& world) : world_(world) {
    room_.client_ = this;
    // A moderator's device holds its token outside the settings, which any player can edit.
    if (const char* token = std::getenv("TOLVAN_MODERATOR_TOKEN")) moderatorToken = token;
}

NetClient::~NetClient() {
    if (host_) {
        // Sends the notice at once without waiting for an answer, because no later Service call
        // will do it. The peer is part of the host, so this has to precede the destroy.
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }
}

// ---------------------------------------------------------------- connection

bool NetClient::Connect(const std::string& host, uint16_t port, const std::string& gameVersion) {
    if (state_ != ClientState::Idle) {
        Log::Warningf("Multiplayer: connect ignored while {}", ToString(state_));
        return false;
    }
    net::EnsureEnetInitialised();
    serverAddress_ = host + ":" + std::to_string(port);
    gameVersion_ = gameVersion;
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        Log::Errorf("Multiplayer: cannot resolve the server address {}", serverAddress_);
        // The callback is queued, not called here, so a listener hears of the failure from a later
        // Service call and never from inside Connect.
        queue_.push_back(std::make_unique<Pending>(Pending{{}, [this] {
            Deliver([](NetworkCallbacks& c) { c.OnConnectFailed(DisconnectCause::ConnectFailed); });
        }}));
        return false;
    }
    address.port = port;
    // With no address this host only dials out. It holds one peer, and the two zeros leave the
    // bandwidth unlimited.
    host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!host_) {
        Log::Error("Multiplayer: cannot open a network socket");
        return false;
    }
    host_->maximumPacketSize = kMaxServerPacketBytes;
    peer_ = enet_host_connect(host_, &address, kChannels, 0);
    if (!peer_) {
        enet_host_destroy(host_);
        host_ = nullptr;
        Log::Error("Multiplayer: cannot start a connection");
        return false;
    }
    // Only the attempt has begun. ENet's connect event makes Service send kHello, and the server's
    // kWelcome then moves the state to ConnectedToMaster.
    state_ = ClientState::Connecting;
    disconnectAnnounced_ = false;
    return true;
}

// Asks for an orderly close and returns. The host stays alive until ENet reports the disconnect in
// Service, which is also what brings the state back to Idle.
void NetClient::Disconnect() {
    if (!peer_ || state_ == ClientState::Disconnecting) return;
    enet_peer_disconnect(peer_, 0);
    state_ = ClientState::Disconnecting;
}

bool NetClient::IsConnected() const {
    return state_ != ClientState::Idle && state_ != ClientState::Connecting && state_ != ClientState::Disconnecting;
}

// Narrower than IsConnected: JoiningLobby, Joining and Leaving count as connected but not ready,
// since a reply is still awaited.
bool NetClient::IsConnectedAndReady() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby || state_ == ClientState::InRoom;
}

double NetClient::ServerTime() const { return SteadySeconds() + serverClockOffset_; }

// Queues a message for the server, and does nothing without a peer. Reliable and unreliable
// messages take separate channels; ENet orders packets per channel, so a resent call does not hold
// up motion.
void NetClient::Send(const Json& message, bool reliable) {
    if (!peer_) return;
    auto bytes = Encode(message);
    if (bytes.size() > kMaxPacketBytes) {
        Log::Warningf("Multiplayer: a message of {} bytes is over the limit of {} and was not sent", bytes.size(),
                      kMaxPacketBytes);
        return;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
    // freed here.
    if (enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// ---------------------------------------------------------------- the per-frame handler

void NetClient::Service() {
    if (host_) {
        ENetEvent e;
        // OnTransportDisconnect destroys the host inside this loop, so host_ is tested again
        // before each poll.
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    Send(Json::array({kHello, appId, gameVersion_, nickName_, moderatorToken}));
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    Receive(e.packet->data, e.packet->dataLength);
                    // A received packet belongs to the receiver, and is freed only after Receive
                    // has parsed its bytes.
                    enet_packet_destroy(e.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT: OnTransportDisconnect(e.data); break;
                default: break;
            }
        }
        if (host_) enet_host_flush(host_);
    }
    // The load test is repeated for each item, because handling one may start a load. What follows
    // then stays queued until the scene is there, so calls and instantiations do not land in the
    // scene being replaced.
    while (!queue_.empty() && !IsLoadingLevel()) {
        auto item = std::move(queue_.front());
        // Removed before it runs, since the step may itself put something at the front of the
        // queue.
        queue_.pop_front();
        Process(*item);
    }
}

void NetClient::Receive(const uint8_t* data, size_t length) {
    // An oversized message is never parsed; it is reported like a malformed one.
    auto message = length <= kMaxServerPacketBytes ? Parse({data, length}) : std::nullopt;
    if (!message) {
        Log::Warning("Multiplayer: ignored a malformed message from the server");
        return;
    }
    // Motion streams are not worth holding: one that arrives during a load is dropped.
    if ((*message)[0] == kSynced && IsLoadingLevel()) return;
    queue_.push_back(std::make_unique<Pending>(Pending{std::move(*message), {}}));
}

// The transport is torn down at once, but the change to Idle and the callback are queued behind
// messages that had already arrived. Until that step runs, state_ keeps its old value and Connect
// refuses to start again.
void NetClient::OnTransportDisconnect(uint32_t reason) {
    ClientState was = state_;
    enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    // Stands when the connection was up and the reason matches no case below. The order of the
    // cases matters: a full server turns the client away while it is still Connecting, and must be
    // recognised before that state is read as ConnectFailed.
    DisconnectCause cause = DisconnectCause::Timeout;
    if (was == ClientState::Disconnecting) cause = DisconnectCause::ClientDisconnect;
    else if (reason == kReasonServerFull) cause = DisconnectCause::ServerFull;  // answered, and turned away
    else if (was == ClientState::Connecting) cause = DisconnectCause::ConnectFailed;
    else if (reason == kReasonMalformed) cause = DisconnectCause::InvalidPacket;
    else if (reason == kReasonServerFull) cause = DisconnectCause::ServerFull;
    else if (reason == kReasonShutdown) cause = DisconnectCause::ServerDisconnect;
    // Decides which callback runs, apart from the cause: a full server met while connecting gives
    // OnConnectFailed with ServerFull, not OnDisconnected.
    bool failedToConnect = was == ClientState::Connecting;
    queue_.push_back(std::make_unique<Pending>(Pending{{}, [this, cause, failedToConnect] {
        state_ = ClientState::Idle;
        lastCause_ = cause;
        ResetRoom();
        roomList_.clear();
        if (failedToConnect) {
            Log::Warningf("Multiplayer: cannot connect to {} ({})", serverAddress_, ToString(cause));
            Deliver([cause](NetworkCallbacks& c) { c.OnConnectFailed(cause); });
        } else {
            Log::Infof("Multiplayer: disconnected from {} ({})", serverAddress_, ToString(cause));
            Deliver([cause](NetworkCallbacks& c) { c.OnDisconnected(cause); });
        }
    }}));
}

void NetClient::Process(Pending& item) {
    if (item.local) item.local();
    else ProcessMessage(item.message);
}

// Calls every listener, then every enabled NetworkBehaviour in the world. Both lists are copied
// first, because a callback may add or remove listeners or destroy objects while the loops run.
void NetClient::Deliver(const std::function<void(NetworkCallbacks&)>& call) {
    std::vector<NetworkCallbacks*> direct = targets_;
    std::vector<Ref<NetworkBehaviour>> behaviours;
    for (NetworkBehaviour* b : world_.FindObjectsOfType<NetworkBehaviour>()) behaviours.emplace_back(b);
    auto guarded = [&](NetworkCallbacks& target, const char* who) {
        // A callback that throws is logged, and the remaining targets are still called.
        try {
            call(target);
        } catch (const std::exception& e) {
            Log::Errorf("A multiplayer callback of {} failed: {}", who, e.what());
        }
    };
    // A listener removed by an earlier callback in this round may no longer exist, so each one is
    // looked up again before it is used.
    for (NetworkCallbacks* t : direct)
        if (std::find(targets_.begin(), targets_.end(), t) != targets_.end()) guarded(*t, "a listener");
    for (auto& b : behaviours)
        if (b && b->isActiveAndEnabled()) guarded(*b, b->typeName());
}

// Adding a listener twice has no effect, so it gets each callback once and a single removal is
// enough.
void NetClient::AddCallbackTarget(NetworkCallbacks& target) {
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}
void NetClient::RemoveCallbackTarget(NetworkCallbacks& target) { std::erase(targets_, &target); }

// ---------------------------------------------------------------- what the server says

void NetClient::ProcessMessage(const Json& m) {
    Reader r(m);
    int type = m[0].get<int>();
    switch (type) {
        case kWelcome: {
            int64_t time = r.Int64(0, INT64_MAX);
            int players = r.Int(0, INT32_MAX);
            int rooms = r.Int(0, INT32_MAX);
            if (!r.Done()) break;
            // Half the round trip, in seconds: the trip is in milliseconds, so 80 gives 80 / 2000
            // = 0.04. A server time of 10000 ms is therefore taken as 10.04 s on arrival.
            double halfTrip = peer_ ? peer_->roundTripTime / 2000.0 : 0;
            serverClockOffset_ = time / 1000.0 + halfTrip - SteadySeconds();
            countOfPlayers_ = players;
            countOfRooms_ = rooms;
            // In any other state a welcome only refreshes the clock and the counts.
            if (state_ != ClientState::Connecting) break;
            state_ = ClientState::ConnectedToMaster;
            Deliver([](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
            break;
        }
        case kJoinedLobby:
            if (!r.Done()) break;
            // A reply that comes in another state, such as Joining, must not overwrite it; the
            // callback runs all the same.
            if (state_ == ClientState::JoiningLobby || state_ == ClientState::ConnectedToMaster)
                state_ = ClientState::InLobby;
            Deliver([](NetworkCallbacks& c) { c.OnJoinedLobby(); });
            break;
        case kLeftLobby:
            if (!r.Done()) break;
            if (state_ == ClientState::InLobby) state_ = ClientState::ConnectedToMaster;
            Deliver([](NetworkCallbacks& c) { c.OnLeftLobby(); });
            break;
        case kRoomList: {
            const Json* entries = r.Array(1'000'000);
            int players = r.Int(0, INT32_MAX);
            int rooms = r.Int(0, INT32_MAX);
            if (!r.Done()) break;
            std::vector<RoomInfo> list;
            for (const Json& e : *entries) {
                // An entry has no leading type number, so its reader starts at element 0.
                Reader er(e, 0);
                std::string name = er.String(kMaxNameLength);
                int count = er.Int(0, INT32_MAX);
                int max = er.Int(0, kMaxPlayersLimit);
                bool open = er.Bool();
                bool visible = er.Bool();
                if (!er.Done()) {
                    // Passes the entry's failure to the outer reader, which rejects the whole
                    // list. The previous roomList_ then stays as it was, and no callback runs.
                    r.Fail(er.reason());
                    break;
                }
                list.emplace_back(std::move(name), count, max, open, visible);
            }
            if (!r.ok()) break;
            roomList_ = std::move(list);
            countOfPlayers_ = players;
            countOfRooms_ = rooms;
            Deliver([this](NetworkCallbacks& c) { c.OnRoomListUpdate(roomList_); });
            break;
        }
        case kJoined: {
            bool created = r.Bool();
            std::string name = r.String(kMaxNameLength);
            int max = r.Int(0, kMaxPlayersLimit);
            bool open = r.Bool();
            bool visible = r.Bool();
            std::string scene = r.String(kMaxPathLength);
            int actor = r.Int(1, kMaxActor);
            int master = r.Int(1, kMaxActor);
            const Json* list = r.Array(100'000);
            if (!r.Done()) break;
            std::map<int, PlayerEntry> players;
            for (const Json& e : *list) {
                Reader pr(e, 0);
                int a = pr.Int(1, kMaxActor);
                std::string nick = pr.String(kMaxNameLength);
                bool mod = pr.Bool();
                if (!pr.Done()) {
                    r.Fail(pr.reason());
                    break;
                }
                players[a] = {std::move(nick), mod};
            }
            if (!r.ok()) break;
            // Clears what is left of an earlier room. It comes after the last check, so a bad
            // message costs nothing, and before the fields are filled, since it would wipe them.
            ResetRoom();
            state_ = ClientState::InRoom;
            room_.name_ = name;
            room_.maxPlayers_ = max;
            room_.isOpen_ = open;
            room_.isVisible_ = visible;
            room_.scene_ = scene;
            players_ = std::move(players);
            // Adds the local player if the server's list left it out, and prefers the name held
            // here to the one in the list. The count is taken after this for that reason.
            players_[actor].nick = nickName_;
            room_.playerCount_ = static_cast<int>(players_.size());
            localActor_ = actor;
            masterActor_ = master;
            nextOwnedView_ = 1;
            std::string here = IsLoadingLevel() ? loadingScene_ : world_.activeScene().name();
            // The creator's current scene becomes the room's scene, and the server is told, so
            // that players who join later can follow.
            if (created && automaticallySyncScene) {
                room_.scene_ = here;
                Send(Json::array({kSetScene, here}));
            }
            // Kept as a step of its own because it may have to wait for a scene load.
            auto announce = [this, created] {
                if (created) Deliver([](NetworkCallbacks& c) { c.OnCreatedRoom(); });
                Deliver([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
            };
            if (automaticallySyncScene && !created && !scene.empty() && scene != here) {
                StartLoad(scene);
                // False when the load could not be started; the callbacks then run right away in
                // the current scene.
                if (IsLoadingLevel()) {
                    // Goes to the front, so OnJoinedRoom runs once the scene is ready but before
                    // any message that arrived after the join.
                    queue_.push_front(std::make_unique<Pending>(Pending{{}, announce}));
                    break;
                }
            }
            announce();
            break;
        }
        case kOpFailed: {
            int op = r.Int(kCreateRoom, kJoinRandom);
            int code = r.Int(INT32_MIN, INT32_MAX);
            std::string message = r.String(kMaxStringLength);
            if (!r.Done()) break;
            // Back to where the request was made: a join tried from the lobby returns to InLobby,
            // one tried outside it to ConnectedToMaster.
            if (state_ == ClientState::Joining) state_ = stateBeforeJoin_;
            Deliver([&](NetworkCallbacks& c) {
                if (op == kCreateRoom) c.OnCreateRoomFailed(code, message);
                else if (op == kJoinRoom) c.OnJoinRoomFailed(code, message);
                else c.OnJoinRandomFailed(code, message);
            });
            break;
        }
        case kPlayerEntered: {
            int actor = r.Int(1, kMaxActor);
            std::string nick = r.String(kMaxNameLength);
            bool mod = r.Bool();
            if (!r.Done() || !InRoom()) break;
            players_[actor] = {nick, mod};
            // Recounted, not incremented, so a repeated message for the same player does not count
            // twice.
            room_.playerCount_ = static_cast<int>(players_.size());
            Player p = MakePlayer(actor);
            Deliver([&](NetworkCallbacks& c) { c.OnPlayerEnteredRoom(p); });
            break;
        }
        case kPlayerLeft: {
            int actor = r.Int(1, kMaxActor);
            if (!r.Done() || !InRoom() || !players_.count(actor)) break;
            // Built before the entry is erased, so that the callback still gets the player's name.
            Player p = MakePlayer(actor);
            players_.erase(actor);
            room_.playerCount_ = static_cast<int>(players_.size());
            // The ids are collected first because DestroyInstance erases from instances_, which
            // would invalidate this loop.
            std::vector<int> gone;
            for (auto& [first, inst] : instances_)
                if (inst.creator == actor) gone.push_back(first);
            for (int first : gone) DestroyInstance(first);
            Deliver([&](NetworkCallbacks& c) { c.OnPlayerLeftRoom(p); });
            break;
        }
        case kMasterSwitched: {
            int actor = r.Int(1, kMaxActor);
            // An actor who is not in the list is ignored, so masterActor_ keeps naming a known
            // player.
            if (!r.Done() || !InRoom() || !players_.count(actor)) break;
            masterActor_ = actor;
            Player p = MakePlayer(actor);
            Deliver([&](NetworkCallbacks& c) { c.OnMasterClientSwitched(p); });
            break;
        }
        case kNickChanged: {
            int actor = r.Int(1, kMaxActor);
            std::string nick = r.String(kMaxNameLength);
            // Without the lookup, operator[] below would add a player who is not in the room.
            if (!r.Done() || !players_.count(actor)) break;
            players_[actor].nick = nick;
            break;
        }
        case kRoomFlags: {
            bool open = r.Bool();
            bool visible = r.Bool();
            if (!r.Done() || !InRoom()) break;
            room_.isOpen_ = open;
            room_.isVisible_ = visible;
            break;
        }
        case kLevel: {
            std::string scene = r.String(kMaxPathLength, false);
            if (!r.Done() || !InRoom()) break;
            room_.scene_ = scene;
            if (automaticallySyncScene && !(IsLoadingLevel() && loadingScene_ == scene)) StartLoad(scene);
            break;
        }
        case kInstantiated: {
            int sender = r.Int(1, kMaxActor);
            // The time is not used here, but has to be read to reach the next field.
            r.Int64(0, INT64_MAX);
            std::string path = r.String(kMaxPathLength, false);
            std::vector<float> p = r.Floats(3);
            std::vector<float> q = r.Floats(4);
            std::vector<int> ids = r.Ints(kMaxViewsPerObject, 1, int64_t(kMaxActor) * kViewsPerActor + 999);
            if (!r.Done() || !InRoom()) break;
            // An id divided by kViewsPerActor gives its owner: actor 3's second view is 3 *
            // kViewsPerActor + 2, which divides to 3. This keeps a peer from claiming another
            // player's ids. An empty list is refused too, because AssignViews would take it as a
            // request to draw ids for the local player.
            if (ids.empty() || std::any_of(ids.begin(), ids.end(), [&](int id) { return id / kViewsPerActor != sender; })) {
                r.Fail("views not owned by their creator");
                break;
            }
            // Peers can only create what this program registered, not any path they name.
            if (!IsNetworkTemplate(path)) {
                r.Fail("an instantiation of \"" + path + "\", which is no network template");
                break;
            }
            if (!std::all_of(p.begin(), p.end(), [](float f) { return std::isfinite(f); })) {
                r.Fail("an instantiation at a position out of range");
                break;
            }
            // The four numbers arrive as x, y, z, w, the order in which Instantiate sends them.
            auto rotation = UnitRotation(q[0], q[1], q[2], q[3]);
            if (!rotation) {
                r.Fail("an instantiation whose rotation is not a unit quaternion");
                break;
            }
            Spawn(path, Vec3(p[0], p[1], p[2]), *rotation, sender, std::move(ids));
            break;
        }
        case kDestroyed: {
            r.Int(1, kMaxActor);
            int first = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
            // An id that is not in instances_ is no error: DestroyInstance does nothing, so an
            // object already gone here is left at that.
            if (!r.Done()) break;
            DestroyInstance(first);
            break;
        }
        case kCall: {
            int sender = r.Int(1, kMaxActor);
            int64_t time = r.Int64(0, INT64_MAX);
            int viewId = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
            std::string method = r.String(kMaxMethodLength, false);
            std::vector<Value> args = r.Args();
            if (!r.Done() || !InRoom()) break;
            if (!std::all_of(args.begin(), args.end(), Finite)) {
                r.Fail("remote call \"" + method + "\" with a number that is not finite");
                break;
            }
            NetworkView* view = GetView(viewId);
            if (!view) {
                Log::Warningf("Remote call \"{}\" for view {}, which does not exist here", method, viewId);
                break;
            }
            auto player = FindPlayer(sender);
            // An unlisted sender gets an empty name and no moderator rights. The server's
            // milliseconds become seconds, so 12500 is passed on as 12.5.
            MessageInfo info{sender, player ? player->NickName() : "", player && player->IsModerator(), time / 1000.0};
            view->Dispatch(method, args, info);
            break;
        }
        case kSynced: {
            int sender = r.Int(1, kMaxActor);
            int64_t time = r.Int64(0, INT64_MAX);
            int viewId = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
            Bytes bytes = r.Binary(kMaxSyncBytes);
            if (!r.Done() || !InRoom()) break;
            NetworkView* view = GetView(viewId);
            // Dropped without a warning, unlike a call.
            if (!view) break;
            // Only whoever moves the object streams its motion.
            const int mover = view->isSceneView() ? masterActor_ : view->ownerActor();
            // With player 2 as master, motion for a scene view is taken from 2 and ignored from 3;
            // for an instantiated view only its owner counts.
            if (sender != mover) {
                // One flag for the whole process: streams repeat constantly, and a warning for
                // each sample would flood the log.
                static bool reported = false;
                if (!std::exchange(reported, true))
                    Log::Warningf("Multiplayer: ignored the motion of view {} from player {}, who does not move it",
                                  viewId, sender);
                break;
            }
            auto player = FindPlayer(sender);
            MessageInfo info{sender, player ? player->NickName() : "", player && player->IsModerator(), time / 1000.0};
            view->DispatchStream(bytes, info);
            break;
        }
        case kLeftRoom:
            if (!r.Done()) break;
            ResetRoom();
            // InRoom is accepted as well as Leaving, so the client also follows when it did not
            // ask to leave. It ends outside the lobby even if it joined from there.
            if (state_ == ClientState::Leaving || state_ == ClientState::InRoom) state_ = ClientState::ConnectedToMaster;
            Deliver([](NetworkCallbacks& c) { c.OnLeftRoom(); });
            break;
        default: r.Fail("unknown message type"); break;
    }
    if (!r.ok()) Log::Warningf("Multiplayer: ignored a message from the server: {}", r.reason());
}

// ---------------------------------------------------------------- lobby and rooms

bool NetClient::JoinLobby() {
    // Already there or on the way counts as success, and no second request is sent.
    if (state_ == ClientState::InLobby || state_ == ClientState::JoiningLobby) return true;
    if (state_ != ClientState::ConnectedToMaster) {
        Log::Warningf("Multiplayer: joining the lobby needs a connection outside a room (now {})", ToString(state_));
        return false;
    }
    Send(Json::array({kJoinLobby}));
    state_ = ClientState::JoiningLobby;
    return true;
}

bool NetClient::LeaveLobby() {
    // The state stays InLobby until the server answers with kLeftLobby.
    if (state_ != ClientState::InLobby) return false;
    Send(Json::array({kLeaveLobby}));
    return true;
}

namespace {
bool CanJoin(ClientState s) { return s == ClientState::ConnectedToMaster || s == ClientState::InLobby; }
}  // namespace

bool NetClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    // A name that is too long is refused and not cut, since a shortened one would mean a different
    // room.
    if (!CanJoin(state_) || name.size() > kMaxNameLength) {
        Log::Warningf("Multiplayer: cannot create room \"{}\" now ({})", name, ToString(state_));
        return false;
    }
    // Remembered for kOpFailed. Joining also makes CanJoin false, so a second request cannot start
    // before the first is answered.
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    // Out-of-range values are moved to the nearest bound: -3 becomes 0, and anything above
    // kMaxPlayersLimit becomes that limit.
    Send(Json::array({kCreateRoom, name, std::clamp(options.maxPlayers, 0, kMaxPlayersLimit), options.isOpen,
                      options.isVisible}));
    return true;
}

bool NetClient::JoinRoom(const std::string& name) {
    if (!CanJoin(state_) || name.size() > kMaxNameLength) {
        Log::Warningf("Multiplayer: cannot join room \"{}\" now ({})", name, ToString(state_));
        return false;
    }
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    Send(Json::array({kJoinRoom, name}));
    return true;
}

bool NetClient::JoinRandomRoom() {
    if (!CanJoin(state_)) {
        Log::Warningf("Multiplayer: cannot join a random room now ({})", ToString(state_));
        return false;
    }
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    Send(Json::array({kJoinRandom}));
    return true;
}

bool NetClient::LeaveRoom() {
    if (state_ != ClientState::InRoom) return false;
    Send(Json::array({kLeaveRoom}));
    state_ = ClientState::Leaving;
    return true;
}

void NetClient::SetNickName(const std::string& name) {
    // Cut to the limit by bytes, so that the server's length check is met. A name set while Idle
    // is only stored, and goes out with the next kHello.
    nickName_ = name.substr(0, kMaxNameLength);
    if (InRoom()) players_[localActor_].nick = nickName_;
    if (state_ != ClientState::Idle && state_ != ClientState::Connecting) Send(Json::array({kSetNick, nickName_}));
}

void NetClient::SetRoomFlags(bool open, bool visible) {
    if (!IsMasterClient()) {
        Log::Warning("Multiplayer: only the master client opens, closes, shows or hides the room");
        return;
    }
    // Applied here without waiting for the server; a later kRoomFlags message overwrites both
    // values.
    room_.isOpen_ = open;
    room_.isVisible_ = visible;
    Send(Json::array({kSetRoomFlags, open, visible}));
}

Player NetClient::MakePlayer(int actor) const {
    auto it = players_.find(actor);
    // An actor who is not listed yields a player with an empty name and no rights, so callers that
    // need to tell the difference use FindPlayer.
    if (it == players_.end()) return Player(actor, "", actor == localActor_, false, false);
    return Player(actor, it->second.nick, actor == localActor_, actor == masterActor_, it->second.moderator);
}

Player NetClient::LocalPlayer() const {
    // Outside a room the local player still has its name, but actor number 0, which no player in a
    // room has.
    if (!InRoom()) return Player(0, nickName_, true, false, false);
    return MakePlayer(localActor_);
}

std::vector<Player> NetClient::PlayerList() const {
    std::vector<Player> out;
    if (InRoom())
        for (auto& [actor, entry] : players_) out.push_back(MakePlayer(actor));
    return out;
}

std::vector<Player> NetClient::PlayerListOthers() const {
    std::vector<Player> out = PlayerList();
    std::erase_if(out, [](const Player& p) { return p.IsLocal(); });
    return out;
}

std::optional<Player> NetClient::FindPlayer(int actor) const {
    if (!players_.count(actor)) return std::nullopt;
    return MakePlayer(actor);
}

std::optional<Player> NetClient::MasterClient() const {
    if (!InRoom()) return std::nullopt;
    return FindPlayer(masterActor_);
}

// Destroys every network object, our own included, and forgets the room. views_ is left alone, so
// views that belong to the scene keep their ids for the next room.
void NetClient::ResetRoom() {
    for (auto& [first, inst] : instances_)
        if (inst.root) world_.Destroy(*inst.root);
    instances_.clear();
    players_.clear();
    localActor_ = masterActor_ = 0;
    room_ = Room{};
    // The fresh Room has no client, and its setters would do nothing without this.
    room_.client_ = this;
}

// ---------------------------------------------------------------- scenes

bool NetClient::IsLoadingLevel() const { return loadOp_ && !loadOp_->isDone; }

void NetClient::StartLoad(const std::string& scene) {
    auto op = world_.LoadSceneAsync(scene);
    // When no load starts, loadOp_ and loadingScene_ keep describing the previous one.
    if (!op) return;
    loadOp_ = std::move(op);
    loadingScene_ = scene;
}

// The master of a synchronised room also tells the server; anyone else loads the scene only for
// themselves. Asking again for a scene that is still loading returns the running operation.
std::shared_ptr<AsyncOperation> NetClient::LoadLevel(const std::string& scene) {
    if (IsMasterClient() && automaticallySyncScene) {
        room_.scene_ = scene;
        Send(Json::array({kLoadLevel, scene}));
    }
    if (IsLoadingLevel() && loadingScene_ == scene) return loadOp_;
    StartLoad(scene);
    // Comparing the scene keeps a failed start from returning the operation of some other scene
    // that was loaded earlier.
    return loadOp_ && loadingScene_ == scene ? loadOp_ : nullptr;
}

// ---------------------------------------------------------------- views and instantiation

void NetClient::RegisterView(NetworkView& view) {
    view.client_ = this;
    if (creating_) return;  // numbered by AssignViews once the whole object exists
    view.ownerActor_ = 0;
    // An id set in the scene is kept; only a view without one gets the lowest free number. Peers
    // have to arrive at the same number for the same view, so the order of registration matters
    // for such views.
    if (view.viewID <= 0) view.viewID = LowestFreeSceneViewId();
    if (view.viewID <= 0) {
        Log::Errorf("\"{}\" gets no network view id: every scene view id is in use", view.name());
        return;
    }
    auto it = views_.find(view.viewID);
    if (it != views_.end() && it->second && it->second.get() != &view)
        Log::Warningf("Network view id {} of \"{}\" was already used by \"{}\"", view.viewID, view.name(),
                      it->second->name());
    // On a clash the latest view takes over the id, and the earlier one can no longer be found
    // through GetView.
    views_[view.viewID] = Ref<NetworkView>(view);
    view.registered_ = true;
}

void NetClient::UnregisterView(NetworkView& view) {
    if (!view.registered_) return;
    view.registered_ = false;
    auto it = views_.find(view.viewID);
    // Erased only if the entry is this view's or already dead, so a view that lost its id in a
    // clash does not remove the one that took it.
    if (it != views_.end() && (it->second.get() == &view || !it->second)) views_.erase(it);
}

NetworkView* NetClient::GetView(int viewID) const {
    auto it = views_.find(viewID);
    return it == views_.end() ? nullptr : it->second.get();
}

int NetClient::LowestFreeSceneViewId() const {
    for (int id = 1; id < kViewsPerActor; ++id) {
        auto it = views_.find(id);
        // An entry whose view has been destroyed counts as free. Id 0 is never handed out, as it
        // means that none is left.
        if (it == views_.end() || !it->second) return id;
    }
    return 0;
}

int NetClient::NextOwnedViewId() {
    for (int tries = 0; tries < kViewsPerActor - 1; ++tries) {
        int n = nextOwnedView_;
        // Steps through 1 to kViewsPerActor - 1 and back to 1, never reaching 0. Moving on each
        // time puts off the reuse of a freed id, which late messages may still name.
        nextOwnedView_ = nextOwnedView_ % (kViewsPerActor - 1) + 1;
        int id = localActor_ * kViewsPerActor + n;
        auto it = views_.find(id);
        if (it == views_.end() || !it->second) return id;
    }
    return 0;
}

// Numbers the views of a new object by their position in the component list. A peer's ids are
// matched by that same position, so both copies of a template need their views in the same order.
void NetClient::AssignViews(SceneObject& root, Creating& creating, std::vector<int>& assigned) {
    auto views = root.GetComponentsInChildren<NetworkView>(true);
    for (size_t i = 0; i < views.size(); ++i) {
        NetworkView& v = *views[i];
        // With no ids given, the object is ours and draws new ones. With ids from a peer, two ids
        // and three views leave the third with 0, which is skipped.
        int id = creating.ids.empty() ? NextOwnedViewId() : (i < creating.ids.size() ? creating.ids[i] : 0);
        if (id == 0) {
            Log::Warningf("\"{}\" has more network views than its creator's copy; the extra one stays offline",
                          root.name());
            continue;
        }
        v.viewID = id;
        v.ownerActor_ = creating.owner;
        v.instantiated_ = true;
        v.registered_ = true;
        views_[id] = Ref<NetworkView>(v);
        assigned.push_back(id);
    }
}

SceneObject* NetClient::Spawn(const std::string& path, Vec3 position, Quat rotation, int owner, std::vector<int> ids) {
    // Has to be set before Instantiate: views that register during creation see it and leave their
    // numbering to AssignViews, and do not take scene ids.
    creating_ = Creating{owner, std::move(ids)};
    SceneObject* root = world_.Instantiate(path, position, rotation);
    // Every network object needs at least one view, because the first view's id is its key in
    // instances_.
    if (root && !root->GetComponent<NetworkView>()) root->AddComponent<NetworkView>();
    std::vector<int> assigned;
    if (root) AssignViews(*root, *creating_, assigned);
    creating_.reset();
    if (!root) return nullptr;
    // Without an id the object exists only on this machine: it is returned, but not recorded as a
    // network object.
    if (assigned.empty()) {
        Log::Errorf("\"{}\" got no network view id", root->name());
        return root;
    }
    instances_[assigned.front()] = Instance{owner, Ref<SceneObject>(root), assigned};
    return root;
}

void NetClient::RegisterNetworkTemplate(const std::string& path) { NetworkTemplates().insert(path); }

bool NetClient::IsNetworkTemplate(std::string_view path) {
    return NetworkTemplates().find(path) != NetworkTemplates().end();
}

SceneObject* NetClient::Instantiate(const std::string& path, Vec3 position, Quat rotation) {
    if (!InRoom()) {
        Log::Errorf("Network instantiation of \"{}\" needs a room", path);
        return nullptr;
    }
    if (!IsNetworkTemplate(path)) {
        Log::Errorf("\"{}\" is no network template: other players could not create it", path);
        return nullptr;
    }
    // The empty id list makes AssignViews draw ids from our own range.
    SceneObject* root = Spawn(path, position, rotation, localActor_, {});
    if (!root) return nullptr;
    // Looks up the ids that Spawn assigned and sends them, so that peers give their copies the
    // same ones. An object that got no id has no entry, and nothing is sent.
    for (auto& [first, inst] : instances_)
        if (inst.root.get() == root)
            Send(Json::array({kInstantiate, path, Json::array({position.x, position.y, position.z}),
                              Json::array({rotation.x, rotation.y, rotation.z, rotation.w}), inst.views}));
    return root;
}

void NetClient::DestroyInstance(int firstView) {
    auto it = instances_.find(firstView);
    if (it == instances_.end()) return;
    // The object may be gone already, for instance with its scene; the entry is removed either
    // way.
    if (it->second.root) world_.Destroy(*it->second.root);
    instances_.erase(it);
}

void NetClient::Destroy(SceneObject& object) {
    for (auto& [first, inst] : instances_) {
        if (inst.root.get() != &object) continue;
        if (inst.creator != localActor_ && !IsMasterClient()) {
            Log::Warningf("\"{}\" belongs to another player; only its creator or the master destroys it", object.name());
            return;
        }
        Send(Json::array({kDestroy, first}));
        DestroyInstance(first);
        // DestroyInstance has erased the entry this loop stands on, so the loop must not go on.
        return;
    }
    Log::Warningf("\"{}\" was not instantiated over the network", object.name());
}

// ---------------------------------------------------------------- calls

void NetClient::SendRpc(NetworkView& view, std::string_view method, RpcTarget target, std::vector<Value> args) {
    if (!InRoom()) {
        Log::Warningf("Remote call \"{}\" not sent: not in a room", method);
        return;
    }
    if (!view.registered_ || view.viewID <= 0) {
        Log::Warningf("Remote call \"{}\" not sent: \"{}\" has no network view id", method, view.name());
        return;
    }
    if (method.empty() || method.size() > kMaxMethodLength || args.size() > kMaxArgs) {
        Log::Warningf("Remote call \"{}\" not sent: bad name or too many arguments", method);
        return;
    }
    // A call meant for the master does not travel when we are the master; it runs here directly.
    bool masterHere = target == RpcTarget::MasterClient && IsMasterClient();
    if (!masterHere)
        Send(Json::array({kRpc, view.viewID, std::string(method), static_cast<int>(target), EncodeArgs(args)}));
    // All and AllBuffered run here at once, without waiting for the server, so the local effect
    // can come before that on other machines.
    if (masterHere || target == RpcTarget::All || target == RpcTarget::AllBuffered) LocalCall(view, method, args);
}

// Builds the same kind of MessageInfo as a received call has, so a handler need not know whether
// the call came from here.
void NetClient::LocalCall(NetworkView& view, std::string_view method, std::span<const Value> args) {
    auto self = FindPlayer(localActor_);
    MessageInfo info{localActor_, nickName_, self && self->IsModerator(), ServerTime()};
    view.Dispatch(method, args, info);
}

void NetClient::SendStream(NetworkView& view, const Bytes& data) {
    // Fails without a warning, as motion is sent again and again and one missed sample matters
    // little.
    if (!InRoom() || !view.registered_ || data.size() > kMaxSyncBytes) return;
    Send(Json::array({kSync, view.viewID, Json::binary(data)}), false);
}

}  // namespace tolvan
