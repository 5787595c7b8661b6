/*
 * Runs a room server and several clients over loopback and checks what each player ends up with:
 * objects, buffered calls, room events, motion and the server's limits. Tests on NetTest use game
 * clients, while RawNetTest adds RawPeer, which reads and writes wire messages itself and can
 * therefore send odd ones or stop reading. Nothing moves by itself: server and game clients
 * advance while the fixture pumps, and a raw peer advances when its Service is called. View ids
 * tie the tests together, since a player's first car is numbered from its actor (1001 for actor 1,
 * 2001 for actor 2) and scene views count up from 1. Probes on the car template and on scene
 * objects record the calls that arrive, and the tests compare those records between clients.
 */
#include <enet/enet.h>
#include <enet/protocol.h>

#include <numeric>
#include <set>
#include <thread>

#include "tests/platform/NetTestSupport.h"

#include "platform/net/NetworkTransformSync.h"
#include "platform/net/Wire.h"

using namespace tolvan;
using tolvan::testing::CallbackJournal;
using tolvan::testing::NetTest;
using tolvan::testing::TestWorld;

namespace {

// Remembers the calls that reached it, with their senders.
class Probe : public Component {
public:
    std::vector<std::string> notes;
    std::vector<int> senders;
    // The MessageInfo parameter is filled in on the receiving side. Callers pass only the text, as
    // in RPC("Note", target, "body").
    void Note(std::string text, const MessageInfo& info) {
        notes.push_back(std::move(text));
        senders.push_back(info.senderActor);
    }
    static void BindMethods(MethodTable<Probe>& t) { t.BindRemote("Note", &Probe::Note); }
};

// Two handlers sharing a name, told apart by their argument types.
class PerformanceProbe : public Component {
public:
    int calls = 0;
    void SetTuningMP(int, int, int, int, int, int, int, int, int) { ++calls; }
    static void BindMethods(MethodTable<PerformanceProbe>& t) { t.BindRemote("SetTuningMP", &PerformanceProbe::SetTuningMP); }
};
// Takes six floats where PerformanceProbe takes nine ints. Both sit on the same car, so a call by
// name alone would be ambiguous.
class StanceProbe : public Component {
public:
    int calls = 0;
    std::string sender;
    void SetTuningMP(float, float, float, float, float, float, const MessageInfo& info) {
        ++calls;
        sender = info.senderNickName;
    }
    static void BindMethods(MethodTable<StanceProbe>& t) { t.BindRemote("SetTuningMP", &StanceProbe::SetTuningMP); }
};

// Runs before main. Registering with World supplies the builder, and registering with NetClient
// lets Instantiate use the path over the network. All clients of a test live in this process and
// share the template.
const bool registered = [] {
    World::RegisterTemplate("NetTest/Car", [](SceneObject& root) {
        root.AddComponent<NetworkView>();
        root.AddComponent<Probe>();
        root.AddComponent<PerformanceProbe>();
        root.AddComponent<StanceProbe>();
        root.AddComponent<NetworkTransformSync>();
    });
    NetClient::RegisterNetworkTemplate("NetTest/Car");
    return true;
}();

// Null until the object has reached this client, so wait predicates test the pointer before they
// look at its notes.
Probe* CarProbe(NetClient& net, int viewId) {
    NetworkView* v = net.GetView(viewId);
    return v ? v->GetComponent<Probe>() : nullptr;
}

// A scene view on its own object, as a scene builder would place it.
NetworkView& SceneView(World& world, const std::string& name) {
    SceneObject& o = world.CreateObject(name);
    // The view takes its id as soon as it is added, counting up within its world. Worlds that are
    // to share a room must therefore create their scene views in the same order, or a call would
    // reach a different object on each client.
    auto& view = o.AddComponent<NetworkView>();
    o.AddComponent<Probe>();
    return view;
}

// A client that speaks the wire protocol itself, as a modified game could; it reads only
// when serviced, so it can also stand for a client that stops reading.
class RawPeer {
public:
    // from: the loopback address it sends from (the whole 127/8 block is this machine).
    explicit RawPeer(uint16_t port, const char* from = nullptr) {
        // The port stays 0, so the system picks a free one and several peers can share the same
        // source address. Without from, no local address is given to ENet at all.
        ENetAddress local{};
        if (from) enet_address_set_host_ip(&local, from);
        host_ = enet_host_create(from ? &local : nullptr, 1, wire::kChannels, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, wire::kChannels, 0);
    }
    ~RawPeer() {
        // Tells the server at once that this peer is gone, without waiting for an answer. Tests
        // that expect slots or partitions to come free after a raw peer is destroyed need this;
        // otherwise the server would have to wait for a timeout.
        enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }
    // The object owns its ENet host, so a copy would destroy the same host twice.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    void Service() {
        // ENet hands the intercept callback only the host, so the peer being serviced is noted
        // here for Intercept to find.
        reading = this;
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                closed = true;
                // For a disconnect event, data holds the number the server gave when it closed the
                // connection. Tests compare it with the wire::kReason values.
                reason = e.data;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // Messages that do not parse are dropped; the rest are kept for the whole life of
                // the peer. Counts are therefore totals since connecting, and a test that wants
                // only new messages has to remember the earlier size.
                if (auto m = wire::Parse({e.packet->data, e.packet->dataLength})) {
                    if ((*m)[0] == wire::kJoined) actor = (*m)[7].get<int>();
                    messages.push_back(std::move(*m));
                }
                enet_packet_destroy(e.packet);
            }
        }
    }
    void Send(const wire::Json& message, bool reliable = true) { SendBytes(wire::Encode(message), reliable); }
    void SendBytes(const std::vector<uint8_t>& bytes, bool reliable = true) {
        enet_peer_send(peer_, reliable ? wire::kReliableChannel : wire::kUnreliableChannel,
                       enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
        // Flushing puts the datagram on the wire now, without a Service call. Tests that let
        // several messages pile up in the server's socket before a single tick depend on this.
        enet_host_flush(host_);
    }
    int Count(int type) const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](auto& m) { return m[0] == type; }));
    }

    // For each datagram that carried unreliable messages, how many it carried.
    std::vector<int> unreliablePerDatagram;
    // Counting starts only when this is called, so a test can finish joining and setting up first
    // and then see just the datagrams it cares about.
    void CountDatagrams() { host_->intercept = &Intercept; }

    bool connected = false, closed = false;
    uint32_t reason = 0;
    int actor = 0;
    std::vector<wire::Json> messages;

private:
    // ENet calls this for each raw datagram before it processes it. The function walks the
    // commands inside, skipping each by its fixed size plus its payload, and records how many were
    // unreliable sends. It has to look here because the events ENet delivers later no longer show
    // which messages shared a datagram.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        const uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        if (n < 2 || !reading) return 0;
        // The first two bytes, in network order, hold the peer id and flags. If the sent-time flag
        // is set, a two-byte time follows and the commands begin at byte 4; otherwise they begin
        // at byte 2.
        size_t pos = (d[0] << 8 | d[1]) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : 2;
        int unreliable = 0;
        while (pos < n) {
            // The upper bits of the command byte are flags, such as the request for an
            // acknowledgement, and must be masked off before comparing.
            const uint8_t command = d[pos] & ENET_PROTOCOL_COMMAND_MASK;
            const size_t size = enet_protocol_command_size(command);
            // An unknown command has size 0 and would leave pos standing still, so the walk stops
            // there. It also stops at a command whose header would run past the datagram, which
            // keeps the length reads below in bounds.
            if (size == 0 || pos + size > n) break;
            size_t data = 0;
            // Lengths travel high byte first. For example, bytes 0x01 0x2c give 1 * 256 + 44 =
            // 300.
            auto length = [&](size_t offset) { return size_t(d[pos + offset] << 8 | d[pos + offset + 1]); };
            if (command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE) {
                ++unreliable;
                data = length(offsetof(ENetProtocolSendUnreliable, dataLength));
            } else if (command == ENET_PROTOCOL_COMMAND_SEND_RELIABLE) {
                data = length(offsetof(ENetProtocolSendReliable, dataLength));
            } else if (command == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) {
                data = length(offsetof(ENetProtocolSendUnsequenced, dataLength));
            } else if (command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                       command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT) {
                data = length(offsetof(ENetProtocolSendFragment, dataLength));
            }
            // Commands without a payload, such as acknowledgements and pings, keep data at 0 and
            // advance by their header alone.
            pos += size + data;
        }
        if (unreliable > 0) reading->unreliablePerDatagram.push_back(unreliable);
        // Returning 0 tells ENet to go on and process the datagram normally, so counting does not
        // change what the peer receives.
        return 0;
    }
    static inline thread_local RawPeer* reading = nullptr;

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Builds a call as a client would send it, but with any view and target, so that tests can name
// views the sender does not own.
wire::Json Call(int view, const std::string& method, RpcTarget target, std::vector<Value> args) {
    return wire::Json::array({wire::kRpc, view, method, static_cast<int>(target), wire::EncodeArgs(args)});
}
wire::Json Made(int view) {
    return wire::Json::array({wire::kInstantiate, "NetTest/Car", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 1.f}, {view}});
}
// The forty zero bytes are only filler. Tests that use this look at whether the stream is relayed,
// not at what it says.
wire::Json Stream(int view) { return wire::Json::array({wire::kSync, view, wire::Json::binary(Bytes(40, 0))}); }

}  // namespace

// Raw clients beside the fixture's game clients.
class RawNetTest : public NetTest {
protected:
    // Replaces the fixture's server with one that has other limits. Call it before any client
    // connects: the new server picks its own port, and clients of the old one lose their server.
    void Restart(RoomServerOptions options) {
        options.port = 0;
        server.reset();
        server = std::make_unique<RoomServer>(options);
        ASSERT_TRUE(server->Start());
    }
    RawPeer& Connect(const std::string& app = "tolvan", const char* from = nullptr) {
        raws.push_back(std::make_unique<RawPeer>(server->port(), from));
        RawPeer& r = *raws.back();
        // Checks here are EXPECT and not ASSERT because the function returns a reference, and
        // ASSERT works only in functions returning void.
        EXPECT_TRUE(PumpUntil([&] { r.Service(); return r.connected; }));
        r.Send(wire::Json::array({wire::kHello, app, "TOLVAN", "Mallory", ""}));
        // Stops at a welcome or at a close, so tests of a refusal can use this too and then look
        // at closed, reason and the number of welcomes.
        EXPECT_TRUE(PumpUntil([&] { r.Service(); return r.Count(wire::kWelcome) == 1 || r.closed; }));
        return r;
    }
    RawPeer& Enter(const std::string& room, bool create = false) {
        RawPeer& r = Connect();
        if (create) r.Send(wire::Json::array({wire::kCreateRoom, room, 0, true, true}));
        else r.Send(wire::Json::array({wire::kJoinRoom, room}));
        // Stops servicing the peer as soon as it has an actor number. Unless the test services it
        // again, everything the server sends after that stays unread, which is how the tests get
        // stalled joiners.
        EXPECT_TRUE(PumpUntil([&] { r.Service(); return r.actor != 0; })) << "did not get into " << room;
        return r;
    }
    // Pumps while these peers read.
    bool PumpReading(std::initializer_list<RawPeer*> readers, const std::function<bool()>& done) {
        // Only the peers listed are serviced. Leaving one out while the server goes on running
        // makes it a client that has stopped reading.
        return PumpUntil([&] {
            for (RawPeer* r : readers) r->Service();
            return done();
        });
    }
    void TearDown() override {
        // Raw peers go first, while the server they disconnect from is still there.
        raws.clear();
        NetTest::TearDown();
    }
    std::vector<std::unique_ptr<RawPeer>> raws;
};

// ---------------------------------------------------------------- buffer and targets

TEST_F(NetTest, LateJoinerGetsTheBufferInOrderAfterTheInstantiations) {
    auto& a = CreateRoom("Ann", "Tokyo1 | Circuit | 3 laps | Ann");
    auto& b = JoinRoom("Bob", "Tokyo1 | Circuit | 3 laps | Ann");
    NetworkView& sceneA = SceneView(*a.world, "Manager");
    SceneView(*b.world, "Manager");

    SceneObject* car1 = a.net->Instantiate("NetTest/Car", Vec3(1, 0, 2), Identity());
    ASSERT_NE(car1, nullptr);
    auto* view1 = car1->GetComponent<NetworkView>();
    // The first view of actor 1: 1 * 1000 + 1. The second player's car further down is 2001 by the
    // same rule.
    EXPECT_EQ(view1->viewID, 1001);
    // Three targets, two of which are kept for later joiners. The joiner must see "body" and
    // "wheel" in that order and must not see "not kept", which went only to those present.
    view1->RPC("Note", RpcTarget::AllBuffered, "body");
    view1->RPC("Note", RpcTarget::All, "not kept");
    view1->RPC("Note", RpcTarget::OthersBuffered, "wheel");
    sceneA.RPC("Note", RpcTarget::AllBuffered, "name tag on 2001");  // names a car made after it
    SceneObject* car2 = b.net->Instantiate("NetTest/Car", Vec3(5, 0, 0), Identity());
    car2->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBufferedViaServer, "neon");
    Settle();

    LogCapture log;
    auto& c = AddClient("Cid");
    // The scene view must exist before the join, because the buffered scene call is delivered on
    // entering and needs its object.
    NetworkView& sceneC = SceneView(*c.world, "Manager");
    c.net->JoinRoom("Tokyo1 | Circuit | 3 laps | Ann");
    // Waits for the call issued last. The Settle that follows leaves time for anything unexpected
    // to turn up, such as a second copy or the call that should not have been kept.
    ASSERT_TRUE(PumpUntil([&] { return CarProbe(*c.net, 2001) && CarProbe(*c.net, 2001)->notes.size() == 1; }));
    Settle();
    EXPECT_FALSE(log.Contains("does not exist")) << "a call arrived before its object";
    EXPECT_EQ(CarProbe(*c.net, 1001)->notes, (std::vector<std::string>{"body", "wheel"}));
    EXPECT_EQ(CarProbe(*c.net, 1001)->senders, (std::vector<int>{1, 1}));
    EXPECT_EQ(CarProbe(*c.net, 2001)->notes, (std::vector<std::string>{"neon"}));
    EXPECT_EQ(sceneC.GetComponent<Probe>()->notes, (std::vector<std::string>{"name tag on 2001"}));
    EXPECT_EQ(c.net->GetView(1001)->gameObject().transform().position(), Vec3(1, 0, 2));
    EXPECT_EQ(c.net->GetView(1001)->ownerActor(), 1);
    EXPECT_FALSE(c.net->GetView(1001)->IsMine());
    EXPECT_TRUE(b.net->GetView(2001)->IsMine());
}

TEST_F(NetTest, OthersBufferedNeverReachesItsSender) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    // The target has to leave out its sender in two ways: now, for the player present, and later,
    // when the buffer is replayed to a joiner. The sender's empty notes are checked after both
    // have happened.
    car->GetComponent<NetworkView>()->RPC("Note", RpcTarget::OthersBuffered, "AssignPlayerName");
    ASSERT_TRUE(PumpUntil([&] { return CarProbe(*b.net, 1001) && !CarProbe(*b.net, 1001)->notes.empty(); }));
    auto& c = JoinRoom("Cid", "R");
    ASSERT_TRUE(PumpUntil([&] { return CarProbe(*c.net, 1001) && !CarProbe(*c.net, 1001)->notes.empty(); }));
    Settle();
    EXPECT_TRUE(car->GetComponent<Probe>()->notes.empty());
    EXPECT_EQ(CarProbe(*b.net, 1001)->notes.size(), 1u);
    EXPECT_EQ(CarProbe(*c.net, 1001)->notes.size(), 1u);
}

TEST_F(NetTest, ViaServerOrderIsTheSameOnEveryClient) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    NetworkView& va = SceneView(*a.world, "Race");
    NetworkView& vb = SceneView(*b.world, "Race");
    for (int i = 0; i < 20; ++i) {
        va.RPC("Note", RpcTarget::AllBufferedViaServer, "a" + std::to_string(i));
        vb.RPC("Note", RpcTarget::AllBufferedViaServer, "b" + std::to_string(i));
        // Pumping at i = 0, 5, 10 and 15 sends the calls in batches, so the two clients' calls
        // reach the server mixed rather than as two blocks.
        if (i % 5 == 0) Pump();
    }
    auto& c = AddClient("Cid");
    NetworkView& vc = SceneView(*c.world, "Race");
    c.net->JoinRoom("R");
    auto* pa = va.GetComponent<Probe>();
    auto* pb = vb.GetComponent<Probe>();
    auto* pc = vc.GetComponent<Probe>();
    // Twenty calls from each of two senders make 40. The lists are compared with each other and
    // not with a fixed order, because the order in which the server receives them is not
    // determined.
    ASSERT_TRUE(PumpUntil([&] { return pa->notes.size() == 40 && pb->notes.size() == 40 && pc->notes.size() == 40; }));
    EXPECT_EQ(pa->notes, pb->notes);
    EXPECT_EQ(pa->notes, pc->notes);
}

TEST_F(NetTest, ARoomsSceneViewsTakeTheSameIdsEverywhere) {
    TestWorld w1, w2;
    // With this setting at 0 a view removes itself, as AViewRemovesItselfOffline shows; these
    // worlds have no connection but need their views to stay.
    Settings::SetInt("Multiplayer", 1);
    std::vector<int> ids1, ids2;
    for (const char* name : {"FreeRoamManager", "InRoomChat", "RaceManager"}) {
        ids1.push_back(SceneView(w1, name).viewID);
        ids2.push_back(SceneView(w2, name).viewID);
    }
    EXPECT_EQ(ids1, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids1, ids2);
    NetworkView* fixed = nullptr;
    {
        // The batch holds back waking until its scope ends, so viewID is already 40 when the view
        // registers. Without it the view would wake on being added and take the next free number.
        World::AwakeBatch batch(w1);  // as a scene builder sets fields before the view wakes
        fixed = &w1.CreateObject("Fixed").AddComponent<NetworkView>();
        fixed->viewID = 40;
    }
    EXPECT_EQ(fixed->viewID, 40);
    EXPECT_EQ(NetworkSystem::ClientOf(w1).GetView(40), fixed);
    // An id set by hand does not move the counter: after 1, 2, 3 and the fixed 40, the next
    // automatic id is 4 and not 41.
    EXPECT_EQ(SceneView(w1, "Next").viewID, 4);
}

TEST_F(NetTest, AViewRemovesItselfOffline) {
    TestWorld w;
    Settings::SetInt("Multiplayer", 0);
    auto& view = SceneView(w, "Offline");
    // A Ref is used because the view is destroyed during the frame, which would leave the plain
    // reference dangling.
    Ref<NetworkView> ref(view);
    w.StepFrame();
    EXPECT_EQ(ref, nullptr);
}

TEST_F(NetTest, OverloadsAreChosenByArgumentTypesAndHandlersSeeTheSender) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    auto* view = car->GetComponent<NetworkView>();
    // Nine ints fit only PerformanceProbe and six fractional numbers fit only StanceProbe. One of
    // the six is a double, which must still match a float parameter.
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, 0.1f, 0.2, 0.3f, 0.4f, 0.5f, 0.6f);
    ASSERT_TRUE(PumpUntil([&] {
        auto* v = b.net->GetView(1001);
        return v && v->GetComponent<StanceProbe>()->calls == 1 && v->GetComponent<PerformanceProbe>()->calls == 1;
    }));
    EXPECT_EQ(b.net->GetView(1001)->GetComponent<StanceProbe>()->sender, "Ann");
    // AllBuffered also runs on the sender, so overload choice is checked for the local call as
    // well as the one from the network.
    EXPECT_EQ(car->GetComponent<PerformanceProbe>()->calls, 1);
    EXPECT_EQ(car->GetComponent<StanceProbe>()->calls, 1);
}

// ---------------------------------------------------------------- rooms

TEST_F(NetTest, MasterMovesOnAndTheNewMasterReopensAFullRoom) {
    // The game's capacity rule, kept by whoever is master.
    struct Capacity : CallbackJournal {
        NetClient* net = nullptr;
        // The base class is called first so that the journal line is written before the rule acts.
        // The test later reads the order of events from these lines.
        void OnPlayerEnteredRoom(const Player& p) override {
            CallbackJournal::OnPlayerEnteredRoom(p);
            Room* r = net->CurrentRoom();
            // Every client with this target hears the event, but only the master changes the room.
            // With two places, the second player makes 2 >= 2 and closes it.
            if (net->IsMasterClient() && r->PlayerCount() >= r->MaxPlayers()) {
                r->SetIsOpen(false);
                r->SetIsVisible(false);
            }
        }
        void OnPlayerLeftRoom(const Player& p) override {
            CallbackJournal::OnPlayerLeftRoom(p);
            Room* r = net->CurrentRoom();
            // Depends on the master change having been applied already. When the first player
            // leaves, the remaining one must find itself master here, and 1 < 2 then reopens the
            // room.
            if (net->IsMasterClient() && r->PlayerCount() < r->MaxPlayers()) {
                r->SetIsOpen(true);
                r->SetIsVisible(true);
            }
        }
    };
    auto& a = CreateRoom("Ann", "FreeRoaming | Ann", {2, true, true});
    auto& lobby = AddClient("Lou", true);
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Listed() == std::vector<std::string>{"FreeRoaming | Ann"}; }));
    Capacity capA, capB;
    capA.net = a.net;
    a.net->AddCallbackTarget(capA);
    auto& b = AddClient("Bob");
    capB.net = b.net;
    b.net->AddCallbackTarget(capB);
    b.net->JoinRoom("FreeRoaming | Ann");
    // Waits on the first client's own view of the room, since the closing is triggered there by
    // its callback and not by the join itself.
    ASSERT_TRUE(PumpUntil([&] { return b.net->InRoom() && !a.net->CurrentRoom()->IsOpen(); }));
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.lastList.empty(); }));
    EXPECT_TRUE(a.net->IsMasterClient());
    EXPECT_FALSE(b.net->IsMasterClient());

    a.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return b.net->IsMasterClient() && capB.Has("left:1"); }));
    // If "left:1" came before "master:2", the rule in OnPlayerLeftRoom would ask IsMasterClient
    // too early, get false, and leave the room closed with nobody to reopen it.
    auto master = std::find(capB.lines.begin(), capB.lines.end(), "master:2");
    auto left = std::find(capB.lines.begin(), capB.lines.end(), "left:1");
    EXPECT_LT(master, left) << "the new master must know before it hears of the departure";
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Listed() == std::vector<std::string>{"FreeRoaming | Ann"}; }));
    EXPECT_EQ(lobby.journal.lastList[0].PlayerCount(), 1);
    // The listing alone does not prove that the place is free, so the lobby client takes it.
    lobby.net->JoinRoom("FreeRoaming | Ann");
    EXPECT_TRUE(PumpUntil([&] { return lobby.net->InRoom(); }));
    EXPECT_EQ(b.net->MasterClient()->NickName(), "Bob");
}

TEST_F(NetTest, JoinsFailForTheRightReasons) {
    auto& a = CreateRoom("Ann", "Closed");
    a.net->CurrentRoom()->SetIsOpen(false);
    // With a capacity of 1, the creator already fills the room.
    CreateRoom("Bea", "Full", {1, true, true});
    auto& lobby = AddClient("Lou", true);
    struct Case {
        std::string room;
        int code;
    };
    for (const Case& c : {Case{"Closed", ErrorCode::kRoomClosed}, Case{"Full", ErrorCode::kRoomFull},
                          Case{"Nowhere", ErrorCode::kRoomNotFound}}) {
        // Cleared each round, or the "join failed" of the previous case would satisfy the wait at
        // once and the old error code would be checked.
        lobby.journal.lines.clear();
        lobby.net->JoinRoom(c.room);
        ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Has("join failed"); })) << c.room;
        EXPECT_EQ(lobby.journal.lastErrorCode, c.code) << c.room;
        // A failed join must put the client back in the lobby; the next round issues its join from
        // there.
        EXPECT_EQ(lobby.net->State(), ClientState::InLobby);
    }
    // The server has two rooms, one closed and one full. Neither may be picked, so the random join
    // fails with its own code.
    lobby.net->JoinRandomRoom();
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Has("random failed"); }));
    EXPECT_EQ(lobby.journal.lastErrorCode, ErrorCode::kNoRoomToJoin);
}

TEST_F(NetTest, TheLobbyListsOnlyOpenVisibleRoomsInCreationOrder) {
    auto& a = CreateRoom("Ann", "First");
    CreateRoom("Bea", "Second");
    auto& hidden = CreateRoom("Cid", "Hidden");
    hidden.net->CurrentRoom()->SetIsVisible(false);
    a.net->CurrentRoom()->SetIsOpen(false);
    CreateRoom("Dan", "Third");
    auto& lobby = AddClient("Lou", true);
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Listed() == std::vector<std::string>{"Second", "Third"}; }));
    // The counts cover more than the list does: all four rooms, including the closed and the
    // hidden one, and five players, namely the four creators and the lobby client.
    EXPECT_EQ(lobby.net->CountOfRooms(), 4);
    EXPECT_EQ(lobby.net->CountOfPlayers(), 5);
    lobby.net->JoinRoom("Hidden");  // hidden is not closed: a known name still gets in
    EXPECT_TRUE(PumpUntil([&] { return lobby.net->InRoom(); }));
}

TEST_F(NetTest, AUsedNameFailsToCreate) {
    CreateRoom("Ann", "CarMenu3");
    auto& b = AddClient("Bob", true);
    b.net->CreateRoom("CarMenu3", {4, true, true});
    ASSERT_TRUE(PumpUntil([&] { return b.journal.Has("create failed"); }));
    EXPECT_EQ(b.journal.lastErrorCode, ErrorCode::kRoomNameInUse);
    EXPECT_FALSE(b.journal.Has("joined"));
    // The client is still usable after the failure, back in the lobby and not halfway into a room.
    EXPECT_EQ(b.net->State(), ClientState::InLobby);
}

TEST_F(NetTest, ConnectIsRefusedUnlessIdle) {
    auto& a = AddClient("Ann");
    EXPECT_EQ(a.journal.lines, (std::vector<std::string>{"connected"}));
    // Refused through the return value, with the existing connection left alone.
    EXPECT_FALSE(a.net->Connect("127.0.0.1", server->port(), "TOLVAN"));
    a.net->Disconnect();
    // Disconnecting takes time, and a new Connect is accepted only once the state is Idle. The
    // second Connect below depends on this wait.
    ASSERT_TRUE(PumpUntil([&] { return a.net->State() == ClientState::Idle; }));
    EXPECT_TRUE(a.journal.Has("disconnected:DisconnectByClientLogic"));
    EXPECT_TRUE(a.net->Connect("127.0.0.1", server->port(), "TOLVAN"));
    EXPECT_TRUE(PumpUntil([&] { return a.net->IsConnectedAndReady(); }));
}

TEST_F(NetTest, GameVersionsDoNotSeeEachOthersRooms) {
    CreateRoom("Ann", "Tokyo1 | Ann");
    auto& other = AddClient("Old");
    // AddClient has already connected with the usual version, so the client must leave before it
    // can return with another one.
    other.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return other.net->State() == ClientState::Idle; }));
    other.net->Connect("127.0.0.1", server->port(), "05.4");
    ASSERT_TRUE(PumpUntil([&] { return other.net->IsConnectedAndReady(); }));
    other.net->JoinRoom("Tokyo1 | Ann");
    ASSERT_TRUE(PumpUntil([&] { return other.journal.Has("join failed"); }));
    // The room is reported as not found, so to this version it does not exist at all, rather than
    // being closed or full.
    EXPECT_EQ(other.journal.lastErrorCode, ErrorCode::kRoomNotFound);
}

TEST_F(NetTest, ALeavingPlayersObjectsAndCallsVanishForEveryone) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* bobsCar = b.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    bobsCar->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "neon");
    SceneObject* annsCar = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    annsCar->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "paint");
    ASSERT_TRUE(PumpUntil([&] { return a.net->GetView(2001) != nullptr; }));
    // Follows the copy on the other client. It must become null when the owner leaves, which shows
    // that the object itself is gone and not merely its entry in the view table.
    Ref<SceneObject> copy(&a.net->GetView(2001)->gameObject());

    b.net->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return b.journal.Has("left room") && a.journal.Has("left:2"); }));
    Settle(3);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(a.net->GetView(2001), nullptr);
    // Leaving the room does not drop the connection to the server.
    EXPECT_EQ(b.net->State(), ClientState::ConnectedToMaster);

    // Two things have to go from the buffer: the instantiation of 2001 and the call on it. If only
    // the object went, the joiner would log a call for a missing view, and the log check looks for
    // that.
    LogCapture log;
    auto& c = JoinRoom("Cid", "R");
    ASSERT_TRUE(PumpUntil([&] { return CarProbe(*c.net, 1001) && !CarProbe(*c.net, 1001)->notes.empty(); }));
    Settle();
    EXPECT_EQ(c.net->GetView(2001), nullptr);
    EXPECT_FALSE(log.Contains("view 2001"));
}

TEST_F(NetTest, NetworkDestroyRemovesTheObjectEverywhereAndFromTheBuffer) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    ASSERT_TRUE(PumpUntil([&] { return b.net->GetView(1001) != nullptr; }));
    a.net->Destroy(*car);
    ASSERT_TRUE(PumpUntil([&] { return b.net->GetView(1001) == nullptr; }));
    auto& c = JoinRoom("Cid", "R");
    // No event announces that something will not be sent, so the test gives it time to arrive and
    // then checks that it did not.
    Settle();
    EXPECT_EQ(c.net->GetView(1001), nullptr);
}

// ---------------------------------------------------------------- level loads

namespace {
// Lives in the arena scene: records what it hears, and whether it had started by then.
class ArenaProbe : public NetworkBehaviour {
public:
    // Static because the scene builder creates the probes and the test cannot hand them anything.
    // It must be set before the scene loads, and it points to a local of the test, so it is
    // cleared at the end.
    static inline std::vector<std::string>* journal = nullptr;
    void Start() override { started = true; }
    // The text depends on whether Start has run, which turns the order of the two callbacks into
    // something the test can compare.
    void OnJoinedRoom() override { journal->push_back(started ? "joined after start" : "joined before start"); }
    void Note(std::string text) { journal->push_back("note:" + text); }
    static void BindMethods(MethodTable<ArenaProbe>& t) { t.BindRemote("Note", &ArenaProbe::Note); }
    bool started = false;
};

const bool arenaRegistered = [] {
    World::RegisterScene("NetArena", [](World& world, Scene&) {
        SceneObject& o = world.CreateObject("FreeRoamManager");
        o.AddComponent<NetworkView>();
        o.AddComponent<ArenaProbe>();
    });
    return true;
}();
}  // namespace

TEST_F(NetTest, RoomEventsWaitForANetworkedLevelLoad) {
    std::vector<std::string> journal;
    ArenaProbe::journal = &journal;
    auto& a = AddClient("Ann");
    a.net->automaticallySyncScene = true;
    a.net->CreateRoom("NetArena | Ann", {4, true, true});
    // Called straight after CreateRoom, before the join has been answered. The joined event must
    // then wait until the arena is loaded and its objects have started, or the probe would miss it
    // or record "joined before start".
    a.net->LoadLevel("NetArena");
    ASSERT_TRUE(PumpUntil([&] { return a.net->InRoom() && !a.net->IsLoadingLevel(); }));
    EXPECT_EQ(journal, (std::vector<std::string>{"joined after start"}));
    EXPECT_EQ(a.net->CurrentRoom()->Scene(), "NetArena");
    // View 1 is the scene view of the arena just loaded, since its builder creates that one alone.
    a.net->GetView(1)->RPC("Note", RpcTarget::AllBuffered, "SetCarMeetScene");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    car->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "body");
    Settle();

    // Both clients' arena probes write to this one journal. Emptying it first leaves only what the
    // second client's join brings.
    journal.clear();
    auto& b = AddClient("Bob");
    b.net->automaticallySyncScene = true;
    b.net->JoinRoom("NetArena | Ann");  // the room's scene comes with the join
    ASSERT_TRUE(PumpUntil([&] { return journal.size() >= 2; }));
    Settle();
    // Order matters: the joined event comes first and the buffered scene call after it, both once
    // the new scene has started.
    EXPECT_EQ(journal, (std::vector<std::string>{"joined after start", "note:SetCarMeetScene"}));
    EXPECT_EQ(b.world->activeScene().name(), "NetArena");
    ASSERT_NE(CarProbe(*b.net, 1001), nullptr);
    EXPECT_EQ(CarProbe(*b.net, 1001)->notes, (std::vector<std::string>{"body"}));
    // The buffered car must be made after the level change. Had it been made earlier, it would
    // belong to the scene being replaced and not to the active one.
    EXPECT_EQ(&CarProbe(*b.net, 1001)->gameObject().scene(), &b.world->activeScene());
    ArenaProbe::journal = nullptr;
}

// ---------------------------------------------------------------- bad packets

TEST_F(NetTest, ABadPacketClosesOnlyItsSender) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    NetworkView& va = SceneView(*a.world, "Chat");
    NetworkView& vb = SceneView(*b.world, "Chat");

    auto msgpack = [](const wire::Json& j) { return wire::Encode(j); };
    // In MessagePack 0x91 opens an array of one element, so this is 3000 arrays inside one another
    // with the number 1 in the innermost. It tests nesting depth with a message of only about 3
    // KB.
    std::vector<uint8_t> deep(3000, 0x91);
    deep.push_back(0x01);
    struct Case {
        const char* what;
        // False sends the bytes as the very first message; true greets and joins the room first,
        // so that the bytes are judged as coming from a player in the room.
        bool greet;
        std::vector<uint8_t> bytes;
    };
    // The rows differ in where they must be caught: some fail as MessagePack, some have a wrong
    // shape, and some are well formed but carry a value that is not allowed. The type 4294967300
    // is 2^32 + 4, which would turn into 4 if it were cut to 32 bits before being checked. View
    // 1001 belongs to actor 1, who is not the sender.
    std::vector<Case> cases = {
        {"not MessagePack", true, {0xc1, 0x00, 0x17}},
        {"deep nesting", true, deep},
        {"over the size limit", true, std::vector<uint8_t>(100 * 1024, 0x00)},
        {"a call before greeting", false, msgpack({wire::kRpc, 1, "Chat", 0, wire::Json::array()})},
        {"a room name of the wrong type", true, msgpack({wire::kCreateRoom, 12, 4, true, true})},
        {"an argument of an unknown kind", true,
         msgpack({wire::kRpc, 1, "Chat", 0, wire::Json::array({wire::Json::object({{"k", 1}})})})},
        {"a view of another player", true, msgpack({wire::kInstantiate, "NetTest/Car", {0.f, 0.f, 0.f},
                                                    {0.f, 0.f, 0.f, 1.f}, {1001}})},
        {"an unknown target", true, msgpack({wire::kRpc, 1, "Chat", 99, wire::Json::array()})},
        {"a truncated message", true, {0x93, 0x0e, 0x01}},
        {"a message type past 32 bits", true, msgpack({4294967300ULL, "R", 4, true, true})},
        {"an instantiation listing a view twice", true, msgpack({wire::kInstantiate, "NetTest/Car", {0.f, 0.f, 0.f},
                                                                 {0.f, 0.f, 0.f, 1.f}, {9001, 9001}})},
        {"a float past float range", true, msgpack({wire::kRpc, 1, "Chat", 0, wire::Json::array({1e300})})},
        {"past what the transport takes in", true, std::vector<uint8_t>(2 << 20, 0x00)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A fresh host for each sender, so no case waits on the last one's closing.
        ENetHost* host = enet_host_create(nullptr, 1, wire::kChannels, 0, 0);
        ASSERT_NE(host, nullptr);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = server->port();
        ENetPeer* peer = enet_host_connect(host, &address, wire::kChannels, 0);
        bool connected = false, closed = false;
        uint32_t reason = 0;
        auto serviceRaw = [&] {
            ENetEvent e;
            while (enet_host_service(host, &e, 0) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    closed = true;
                    reason = e.data;
                }
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            }
        };
        ASSERT_TRUE(PumpUntil([&] { serviceRaw(); return connected; }));
        auto send = [&](const std::vector<uint8_t>& bytes) {
            enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        };
        if (c.greet) send(msgpack({wire::kHello, "tolvan", "TOLVAN", "Mallory", ""}));
        if (c.greet) send(msgpack({wire::kJoinRoom, "R"}));
        // Goes out on the same reliable channel as the greeting and the join, so the server
        // handles it after both.
        send(c.bytes);
        // The loop ends only when the server closes the connection, so a packet that was quietly
        // ignored would make the case fail.
        ASSERT_TRUE(PumpUntil([&] { serviceRaw(); return closed; }));
        EXPECT_EQ(log.Count("Room server: closed client"), 1);
        EXPECT_EQ(reason, wire::kReasonMalformed) << "the sender is told why";
        enet_host_destroy(host);
    }

    // After every case the two game clients must still be in the room and able to call each other.
    va.RPC("Note", RpcTarget::All, "still here");
    ASSERT_TRUE(PumpUntil([&] { return vb.GetComponent<Probe>()->notes.size() == 1; }));
    EXPECT_TRUE(a.net->InRoom());
    EXPECT_TRUE(b.net->InRoom());
    // One dropped peer for each case: no packet was let through, and neither game client was
    // dropped along the way.
    EXPECT_EQ(server->stats().droppedPeers, cases.size());
}

// ---------------------------------------------------------------- motion

TEST_F(NetTest, ACarsCopyFollowsItsOwner) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    ASSERT_TRUE(PumpUntil([&] { return b.net->GetView(1001) != nullptr; }));
    Transform& copy = b.net->GetView(1001)->transform();
    Quat turned = Euler(Vec3(0, 90, 0));
    for (int i = 0; i < 90; ++i) {  // 3 s at 10 m/s along x
        // Each step moves a third of a metre, so the last one sets x to 89 / 3, about 29.7 m.
        car->transform().SetPositionAndRotation(Vec3(i * (10.0f / 30.0f), 0, 0), turned);
        Pump();
    }
    EXPECT_GT(b.net->GetView(1001)->GetComponent<NetworkTransformSync>()->samplesReceived(), 20);
    // The copy runs behind because it follows received samples. At 10 m/s, 2.5 m allows for a
    // quarter of a second.
    EXPECT_NEAR(copy.position().x, car->transform().position().x, 2.5f);
    EXPECT_NEAR(b.net->GetView(1001)->GetComponent<NetworkTransformSync>()->velocity().x, 10.0f, 1.0f);
    EXPECT_GT(glm::dot(copy.rotation(), turned), 0.99f);
}

// ---------------------------------------------------------------- motion

// Four cars each send two poses before the server's next tick: every player gets the other
// three cars' latest poses, as they were sent, together in one datagram.
TEST_F(RawNetTest, ATickSendsEachPlayerTheOtherCarsLatestPosesInOneDatagram) {
    // A braced list is evaluated from left to right, so the first Enter creates the room before
    // the other three join it.
    std::vector<RawPeer*> players = {&Enter("Grid", true), &Enter("Grid"), &Enter("Grid"), &Enter("Grid")};
    for (RawPeer* p : players) p->Send(Made(p->actor * wire::kViewsPerActor + 1));
    // Three each, because a player is told of the other cars and not of its own. Motion sent
    // before this could refer to a car that another player does not have yet.
    ASSERT_TRUE(PumpUntil([&] {
        for (RawPeer* p : players) p->Service();
        return std::all_of(players.begin(), players.end(), [](RawPeer* p) { return p->Count(wire::kInstantiated) == 3; });
    }));
    Settle(10);
    for (RawPeer* p : players) {
        // Reads what is left over from joining before counting starts, so the datagram counts
        // below cover the motion alone.
        p->Service();
        p->CountDatagrams();
    }

    auto pose = [](int actor, int sample) {
        Bytes b(40);
        // Makes each pose recognisable by sender and sample. For actor 2 the older pose begins
        // with 32 and the newer with 33, so a stale or swapped pose cannot pass for the right one.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(actor * 16 + sample + i);
        return b;
    };
    std::vector<size_t> seen;
    for (RawPeer* p : players) {
        // Remembers how much each player had received, so that only messages after this point
        // count as motion of the tick.
        seen.push_back(p->messages.size());
        int view = p->actor * wire::kViewsPerActor + 1;
        for (int sample = 0; sample < 2; ++sample)
            p->Send(wire::Json::array({wire::kSync, view, wire::Json::binary(pose(p->actor, sample))}), false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // all eight wait in the server's socket
    // A single call, made directly instead of pumping, is the one tick under test. More ticks
    // could split the poses over several datagrams.
    server->Service(0);

    for (size_t i = 0; i < players.size(); ++i) {
        RawPeer& p = *players[i];
        // Collects the motion received since seen. It is evaluated again on each pass of the wait
        // below, because servicing keeps adding messages.
        auto motion = [&] {
            std::vector<wire::Json> out;
            for (size_t k = seen[i]; k < p.messages.size(); ++k)
                if (p.messages[k][0] == wire::kSynced) out.push_back(p.messages[k]);
            return out;
        };
        // The wait is bounded by real time and services only this peer. The server does not run
        // again, so whatever arrives was sent in that one tick.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (motion().size() < 3 && std::chrono::steady_clock::now() < deadline) p.Service();
        std::vector<wire::Json> got = motion();
        ASSERT_EQ(got.size(), 3u) << "player " << p.actor;
        std::set<int> from;
        for (const wire::Json& m : got) {
            // In a relayed pose, element 1 is the sender's actor, element 3 the view and element 4
            // the bytes, which must match sample 1 and not sample 0.
            int sender = m[1].get<int>();
            from.insert(sender);
            EXPECT_EQ(m[3].get<int>(), sender * wire::kViewsPerActor + 1);
            EXPECT_EQ(Bytes(m[4].get_binary().begin(), m[4].get_binary().end()), pose(sender, 1)) << "player " << p.actor << " got an older pose of " << sender;
        }
        EXPECT_EQ(from.size(), 3u);
        EXPECT_FALSE(from.count(p.actor)) << "its own motion came back";
        // One entry with the value 3 means one datagram carrying three poses. Three separate
        // datagrams would give {1, 1, 1}.
        EXPECT_EQ(p.unreliablePerDatagram, (std::vector<int>{3})) << "player " << p.actor;
    }
}

// Motion held for the tick's end never outlives its car: a car removed in the same tick
// sends no pose after its removal.
TEST_F(RawNetTest, NoPoseFollowsACarRemovedInTheSameTick) {
    RawPeer& ann = Enter("Pit", true);
    RawPeer& bob = Enter("Pit");
    const int car = bob.actor * wire::kViewsPerActor + 1;
    bob.Send(Made(car));
    ASSERT_TRUE(PumpReading({&ann, &bob}, [&] { return ann.Count(wire::kInstantiated) == 1; }));
    // The pose goes unreliably and the removal reliably, so they travel on different channels, yet
    // the server takes both in before it sends motion. A pose still held for the car must be
    // thrown away when the car is removed.
    bob.Send(Stream(car), false);
    bob.Send(wire::Json::array({wire::kDestroy, car}));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // both wait for one tick
    server->Service(0);
    // Waiting for the removal shows that the tick was processed. The extra rounds after it would
    // let a late pose arrive.
    ASSERT_TRUE(PumpReading({&ann, &bob}, [&] { return ann.Count(wire::kDestroyed) == 1; }));
    Settle(5);
    ann.Service();
    EXPECT_EQ(ann.Count(wire::kSynced), 0);
}

// ---------------------------------------------------------------- what the server refuses and bounds

TEST_F(RawNetTest, CallsThroughViewsTheSenderMayNotUseAreNeitherRelayedNorKept) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneView(*a.world, "Manager");
    auto* sceneB = SceneView(*b.world, "Manager").GetComponent<Probe>();
    b.net->Instantiate("NetTest/Car", Vector3::zero, Identity());  // 2001
    ASSERT_TRUE(PumpUntil([&] { return a.net->GetView(2001) != nullptr; }));
    RawPeer& mallory = Enter("R");
    // Its own car is needed for the one car call that must be accepted, and other clients must
    // know it before the calls start.
    int own = mallory.actor * wire::kViewsPerActor + 1;
    mallory.Send(Made(own));
    ASSERT_TRUE(PumpReading({&mallory}, [&] { return b.net->GetView(own) != nullptr; }));

    struct Case {
        const char* what;
        wire::Json message;
        bool relayed;
    };
    // Scene views are the special case: any player may call through them, but only the master may
    // stream motion through them.
    const Case cases[] = {
        {"a call through a view nobody made", Call(5001, "Note", RpcTarget::AllBuffered, {std::string("ghost")}), false},
        {"a call through another player's car", Call(2001, "Note", RpcTarget::AllBuffered, {std::string("theirs")}), false},
        {"a call to another player's car for the master", Call(2001, "Note", RpcTarget::MasterClient, {std::string("m")}), false},
        {"a stream through another player's car", Stream(2001), false},
        {"a stream through a scene view from a player who is not master", Stream(1), false},
        {"a call through a scene view", Call(1, "Note", RpcTarget::AllBuffered, {std::string("scene")}), true},
        {"a call through its own car", Call(own, "Note", RpcTarget::AllBuffered, {std::string("own")}), true},
    };
    LogCapture log;
    size_t bufferedBefore = server->stats().bufferedBytes;
    for (const Case& c : cases) mallory.Send(c.message);
    // All messages go out reliably and in order, and the accepted call on the sender's own car is
    // the last. Once that has arrived, the server has judged every one before it.
    ASSERT_TRUE(PumpReading({&mallory}, [&] { return CarProbe(*b.net, own) && !CarProbe(*b.net, own)->notes.empty(); }));
    Settle();
    int refused = 0;
    for (const Case& c : cases) refused += c.relayed ? 0 : 1;
    // Five of the seven rows are refused, and each must be counted even though the log holds a
    // single line.
    EXPECT_EQ(server->stats().refusedCalls, static_cast<uint64_t>(refused));
    EXPECT_EQ(log.Count("refused a message of client"), 1) << "one line per client, not per message";
    EXPECT_TRUE(CarProbe(*a.net, 2001)->notes.empty());
    EXPECT_TRUE(CarProbe(*b.net, 2001)->notes.empty());
    EXPECT_EQ(sceneB->notes, (std::vector<std::string>{"scene"}));
    EXPECT_GT(server->stats().bufferedBytes, bufferedBefore);
    EXPECT_FALSE(mallory.closed) << "a refused call is not a malformed packet";

    // Relaying and keeping are separate decisions, so a later joiner shows whether a refused call
    // still got into the buffer. It must receive just the two accepted ones.
    auto& c = AddClient("Cid");
    auto* sceneC = SceneView(*c.world, "Manager").GetComponent<Probe>();
    c.net->JoinRoom("R");
    ASSERT_TRUE(PumpReading({&mallory}, [&] { return CarProbe(*c.net, own) && !CarProbe(*c.net, own)->notes.empty(); }));
    Settle();
    EXPECT_FALSE(log.Contains("for view 5001, which does not exist")) << "a call to a missing view was kept";
    EXPECT_TRUE(CarProbe(*c.net, 2001)->notes.empty());
    EXPECT_EQ(CarProbe(*c.net, own)->notes, (std::vector<std::string>{"own"}));
    EXPECT_EQ(sceneC->notes, (std::vector<std::string>{"scene"}));
}

TEST_F(RawNetTest, ABigBufferSentToJoinersWhoNeverReadIsHeldOnce) {
    RoomServerOptions options;
    // The limit is 2 MiB, while 200 calls of 30 KiB come to almost 6 MiB. The owner therefore
    // certainly hits its limit, and the checks below expect the buffer to end up more than half
    // full.
    options.maxBufferedBytesPerActor = 2 << 20;
    Restart(options);
    RawPeer& owner = Enter("Big", true);
    owner.Send(Made(1001));
    const Value chunk = Bytes(30 * 1024, 7);
    for (int i = 0; i < 200; ++i) owner.Send(Call(1001, "Note", RpcTarget::AllBuffered, {chunk}));
    // Serves as an end marker. Buffered calls are not echoed to their sender, but this one is, so
    // a count of 1 means that the server has handled everything sent before it.
    owner.Send(Call(1001, "Note", RpcTarget::AllViaServer, {1}));  // comes back once all before it are in
    ASSERT_TRUE(PumpReading({&owner}, [&] { return owner.Count(wire::kCall) == 1; }));
    RoomServerStats filled = server->stats();
    EXPECT_LE(filled.bufferedBytes, options.maxBufferedBytesPerActor);
    EXPECT_GT(filled.bufferedBytes, options.maxBufferedBytesPerActor / 2);

    constexpr int kJoiners = 10;
    for (int i = 0; i < kJoiners; ++i) Enter("Big");  // each reads up to its welcome into the room, no further
    Settle(100);
    // The joiners' allowance is 10 * 256 KiB = 2.5 MiB. Since the buffer is over 1 MiB, ten copies
    // of it would add more than 10 MiB and break the bound.
    RoomServerStats held = server->stats();
    EXPECT_EQ(held.peers, kJoiners + 1u);
    EXPECT_EQ(held.overloadedPeers, 0u);
    // One copy of the buffer, and the transport's small record of each send to each joiner.
    EXPECT_LT(held.heldBytes, filled.bufferedBytes + kJoiners * (256u << 10));
}

TEST_F(RawNetTest, APlayerWhoFillsItsShareOfTheBufferKeepsNoOtherPlayersCallsFromJoiners) {
    RoomServerOptions options;
    // The per-player limits are 64 KiB and 40 events, well below the room's 256 KiB. One player
    // can use up its own share while the room as a whole still has space.
    options.maxBufferedBytesPerActor = 64 << 10;
    options.maxBufferedPerActor = 40;
    options.maxBufferedBytesPerRoom = 256 << 10;
    Restart(options);
    RawPeer& flooder = Enter("Shared", true);
    RawPeer& other = Enter("Shared");
    flooder.Send(Made(1001));
    other.Send(Made(2001));
    LogCapture log;
    // 30 calls of 4 KiB ask for 120 KiB and run into the byte limit. The 60 small calls after them
    // ask for more events than the limit of 40.
    for (int i = 0; i < 30; ++i) flooder.Send(Call(1001, "Note", RpcTarget::AllBuffered, {Bytes(4 * 1024, 1)}));
    for (int i = 0; i < 60; ++i) flooder.Send(Call(1001, "Note", RpcTarget::AllBuffered, {i}));
    flooder.Send(Call(1001, "Done", RpcTarget::AllViaServer, {1}));
    for (int i = 0; i < 5; ++i) other.Send(Call(2001, "Setup", RpcTarget::AllBuffered, {i}));
    other.Send(Call(2001, "Done", RpcTarget::AllViaServer, {1}));
    // In a relayed call, element 3 is the view and element 4 the method name.
    auto heard = [](RawPeer& r, int view, const char* method) {
        return std::count_if(r.messages.begin(), r.messages.end(),
                             [&](auto& m) { return m[0] == wire::kCall && m[3] == view && m[4] == method; });
    };
    // Both end markers are watched at the other player, so everything either of them sent has been
    // through the server before the buffer is examined.
    ASSERT_TRUE(PumpReading({&flooder, &other}, [&] {
        return heard(other, 2001, "Done") == 1 && heard(other, 1001, "Done") == 1;
    }));
    EXPECT_TRUE(log.Contains("keeps no more of actor 1's events"));
    // The room's own limit must not have been reached, or it would be that limit and not the
    // player's share that held calls back.
    EXPECT_FALSE(log.Contains("the buffer of room"));

    RawPeer& late = Enter("Shared");
    ASSERT_TRUE(PumpReading({&late}, [&] { return heard(late, 2001, "Setup") == 5; })) << "every call of the other car";
    const auto flooded = heard(late, 1001, "Note");
    EXPECT_GT(flooded, 10);
    EXPECT_LT(flooded, 40) << "the flooder's share, and no more";

    // Its share comes back when its car goes.
    flooder.Send(wire::Json::array({wire::kDestroy, 1001}));
    // The flooder's car is gone, so these calls go through scene view 1 instead. They still count
    // against the same player, which is what shows that its share was given back.
    for (int i = 0; i < 5; ++i) flooder.Send(Call(1, "Note", RpcTarget::AllBuffered, {i}));
    flooder.Send(Call(1, "Note", RpcTarget::AllViaServer, {1}));
    const size_t before = flooder.messages.size();
    ASSERT_TRUE(PumpReading({&flooder}, [&] { return flooder.messages.size() > before; }));
    RawPeer& later = Enter("Shared");
    // Five and not six: the marker sent with AllViaServer goes to those present and is not kept
    // for a joiner.
    ASSERT_TRUE(PumpReading({&later}, [&] { return heard(later, 1, "Note") == 5; }));
}

TEST_F(RawNetTest, AClientThatStopsReadingIsClosedOnceTooMuchWaitsForIt) {
    RoomServerOptions options;
    // The small replay buffer does not matter here, as the calls use a target that is not
    // buffered. What is tested is the 1 MiB limit on bytes waiting for one peer.
    options.maxBufferedBytesPerActor = 64 << 10;
    options.maxQueuedBytesPerPeer = 1 << 20;
    Restart(options);
    RawPeer& owner = Enter("Q", true);
    owner.Send(Made(1001));
    RawPeer& reader = Enter("Q");
    RawPeer& stalled = Enter("Q");
    LogCapture log;
    const Value chunk = Bytes(30 * 1024, 7);
    constexpr int kCalls = 60;  // 1.8 MB to each of the others
    for (int i = 0; i < kCalls; ++i) {
        owner.Send(Call(1001, "Note", RpcTarget::Others, {chunk}));
        // One pass for each call in which the owner and the reader take in their messages. At 30
        // KiB a call, the stalled peer is past 1 MiB after about 35 calls, while the reader's
        // queue keeps draining.
        PumpReading({&owner, &reader}, [] { return true; });
    }
    ASSERT_TRUE(PumpReading({&owner, &reader}, [&] { return reader.Count(wire::kCall) == kCalls; }));
    EXPECT_EQ(server->stats().overloadedPeers, 1u);
    EXPECT_TRUE(log.Contains("bytes waited for it"));
    // Exactly one departure: the stalled peer was closed once and nobody else was.
    EXPECT_EQ(reader.Count(wire::kPlayerLeft), 1) << "the others hear that the stalled client left";
    EXPECT_FALSE(reader.closed);
    // Only now is the stalled peer serviced. It works through what had already been sent to it and
    // finds the close and its reason.
    ASSERT_TRUE(PumpReading({&stalled}, [&] { return stalled.closed; }));
    EXPECT_EQ(stalled.reason, wire::kReasonOverloaded);
}

TEST_F(RawNetTest, PartitionsGoWithTheirLastPlayerAndAreBounded) {
    RoomServerOptions options;
    options.maxPartitions = 3;
    Restart(options);
    RawPeer& a1 = Connect("app-1");
    a1.Send(wire::Json::array({wire::kCreateRoom, "R", 4, true, true}));
    // The partition holds a room and a lobby member, so it can go only if leaving clears both.
    a1.Send(wire::Json::array({wire::kJoinLobby}));
    Connect("app-2");
    Connect("app-3");
    EXPECT_EQ(server->stats().partitions, 3u);
    RawPeer& fourth = Connect("app-4");
    ASSERT_TRUE(PumpReading({&fourth}, [&] { return fourth.closed; }));
    EXPECT_EQ(fourth.reason, wire::kReasonServerFull);
    EXPECT_EQ(fourth.Count(wire::kWelcome), 0);
    RawPeer& again = Connect("app-1");  // a partition served already takes more players
    EXPECT_EQ(again.Count(wire::kWelcome), 1);

    // Erasing destroys the peers, whose destructors disconnect. The references a1 and again must
    // not be used after this line.
    std::erase_if(raws, [&](auto& r) { return r.get() == &a1 || r.get() == &again; });  // both leave
    ASSERT_TRUE(PumpUntil([&] { return server->stats().partitions == 2; }));
    EXPECT_EQ(server->stats().rooms, 0u);
    RawPeer& later = Connect("app-4");
    EXPECT_EQ(later.Count(wire::kWelcome), 1);
    // The application refused earlier gets in now that a partition has gone, and the count is back
    // at the limit of 3.
    EXPECT_EQ(server->stats().partitions, 3u);
}

TEST_F(RawNetTest, JoinersWhoStopReadingAFullRoomCostLittleAndAreClosedWhileAReaderGetsTheWholeBufferInOrder) {
    RoomServerOptions options;
    options.maxPeersPerAddress = 1000;  // every client of this test is on one address
    options.maxStallMs = 1500;
    Restart(options);
    RawPeer& owner = Enter("Full", true);
    owner.Send(Made(1001));
    constexpr int kCalls = 3000;  // about 1.5 MB in small calls: many commands per joiner, as a full buffer gives
    for (int i = 0; i < kCalls; ++i) {
        owner.Send(Call(1001, "Note", RpcTarget::AllBuffered, {i, Bytes(400, 1)}));
        // Pumps every 200 calls so that the server empties its socket as the calls come, instead
        // of facing all 3000 at once.
        if (i % 200 == 0) PumpReading({&owner}, [] { return true; });
    }
    // The marker -1 goes only to those present, so it does not appear in the numbers the later
    // reader collects.
    owner.Send(Call(1001, "Note", RpcTarget::AllViaServer, {-1}));
    ASSERT_TRUE(PumpReading({&owner}, [&] { return owner.Count(wire::kCall) == 1; }));
    const RoomServerStats filled = server->stats();

    constexpr int kSilent = 40;
    for (int i = 0; i < kSilent; ++i) Enter("Full");  // each reads up to its welcome into the room, no further
    Settle(50);
    const RoomServerStats held = server->stats();
    // Each is still being replayed to, or already closed for taking nothing in (a slow machine).
    EXPECT_EQ(held.replayingPeers + held.overloadedPeers, static_cast<size_t>(kSilent));
    // The buffer once, and no more than a window's records for each joiner: before, each
    // held a transport record for every buffered call.
    EXPECT_LT(held.heldBytes, filled.heldBytes + kSilent * (options.sendWindowBytes / 4));

    // A fresh game client still connects, and a joiner that reads gets every call, in order.
    AddClient("Fresh");
    // This joiner keeps being serviced, unlike the forty before it, and takes the replay while
    // they still hold theirs up or have already been closed.
    RawPeer& reader = Enter("Full");
    auto notes = [&] {
        std::vector<int> seen;
        for (auto& m : reader.messages)
            if (m[0] == wire::kCall && m[3] == 1001) seen.push_back(m[5][0].get<int>());
        return seen;
    };
    // The owner is serviced as well; if it were left out, it would itself become a client that has
    // stopped reading.
    ASSERT_TRUE(PumpReading({&reader, &owner}, [&] { return notes().size() >= kCalls; }));
    std::vector<int> expected(kCalls);
    std::iota(expected.begin(), expected.end(), 0);
    // Comparing with 0 to 2999 catches a lost, doubled or reordered call, which the count alone
    // would not.
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(reader.Count(wire::kInstantiated), 1);

    // The silent ones take in nothing within the bound: they are closed, and the reader stays.
    ASSERT_TRUE(PumpReading({&reader, &owner}, [&] { return server->stats().overloadedPeers == kSilent; }));
    EXPECT_EQ(server->stats().replayingPeers, 0u);
    EXPECT_FALSE(reader.closed);
}

TEST_F(RawNetTest, AFloodOfConnectsFromOneAddressLeavesOtherAddressesConnecting) {
    RoomServerOptions options;
    options.maxPeers = 64;
    Restart(options);
    // One socket sends many connection requests and never completes a handshake.
    ENetAddress local{}, target{};
    enet_address_set_host_ip(&local, "127.0.0.2");
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = server->port();
    ENetHost* flood = enet_host_create(&local, 200, wire::kChannels, 0, 0);
    ASSERT_NE(flood, nullptr);
    // A handshake needs an answer from the connecting side. This host is flushed once and then
    // never serviced, so its 200 requests stay unfinished, more than three times the server's 64
    // places.
    for (int i = 0; i < 200; ++i) enet_host_connect(flood, &target, wire::kChannels, 0);
    enet_host_flush(flood);
    Settle(20);
    // A game client from elsewhere still finds a slot.
    Client& fresh = AddClient("Fresh");
    EXPECT_TRUE(fresh.net->IsConnectedAndReady());
    enet_host_destroy(flood);
}

// Slots are made ready as players come: a crowd arriving at once, more than an idle server
// keeps ready, all get in, and an honest client after them too.
TEST_F(RawNetTest, ACrowdArrivingAtOnceAllConnect) {
    RoomServerOptions options;
    // The whole crowd shares one source address, so the limit for each address is raised out of
    // the way; this test is about making slots ready.
    options.maxPeersPerAddress = 1000;
    Restart(options);
    constexpr int kCrowd = 600;
    ENetAddress local{}, target{};
    enet_address_set_host_ip(&local, "127.0.0.2");
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = server->port();
    ENetHost* crowd = enet_host_create(&local, kCrowd, wire::kChannels, 0, 0);
    ASSERT_NE(crowd, nullptr);
    for (int i = 0; i < kCrowd; ++i) enet_host_connect(crowd, &target, wire::kChannels, 0);
    int connected = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // One host carries all 600 connections, and servicing it on each pass lets every handshake
        // move on.
        ENetEvent e;
        while (enet_host_service(crowd, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
        return connected == kCrowd;
    }, 300)) << connected << " of " << kCrowd << " connected";
    Client& fresh = AddClient("Fresh");
    EXPECT_TRUE(fresh.net->IsConnectedAndReady());
    enet_host_destroy(crowd);
}

TEST_F(RawNetTest, ConnectionsThatNeverGreetLoseTheirSlots) {
    RoomServerOptions options;
    options.maxPeers = 8;
    options.greetingDeadlineMs = 300;
    Restart(options);
    LogCapture log;
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<RawPeer>(server->port(), "127.0.0.2"));
    // Servicing completes the handshakes, but no peer sends a greeting, so they hold slots without
    // ever becoming players.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& s : silent) s->Service();
        return std::all_of(silent.begin(), silent.end(), [](auto& s) { return s->connected; });
    }));
    // Must be seen before the 300 ms run out, so that the drop to 0 that follows is known to come
    // from full.
    ASSERT_TRUE(PumpUntil([&] { return server->stats().peers == 8; })) << "every slot is taken";
    ASSERT_TRUE(PumpUntil([&] { return server->stats().peers == 0; })) << "the silent ones are let go";
    EXPECT_TRUE(log.Contains("no greeting within 300 ms"));
    Client& fresh = AddClient("Fresh");
    EXPECT_TRUE(fresh.net->IsConnectedAndReady());
}

TEST_F(RawNetTest, AnAddressInTooManyPartitionsIsToldTheServerIsFull) {
    RoomServerOptions options;
    options.maxPartitionsPerAddress = 2;
    Restart(options);
    Connect("made-up-1");
    Connect("made-up-2");
    EXPECT_EQ(server->stats().partitions, 2u);
    RawPeer& third = Connect("made-up-3");
    ASSERT_TRUE(PumpReading({&third}, [&] { return third.closed; }));
    EXPECT_EQ(third.reason, wire::kReasonServerFull);
    // The limit counts different partitions and not connections, so an address already at its
    // limit of two may still add clients to either of them.
    EXPECT_EQ(Connect("made-up-1").Count(wire::kWelcome), 1) << "a partition it is in takes more of its clients";
    EXPECT_EQ(Connect("made-up-3", "127.0.0.2").Count(wire::kWelcome), 1) << "another address is not held back";

    // The game from the crowded address hears that the server is full, not that it could not be reached.
    auto c = std::make_unique<Client>();
    // Built by hand because AddClient hands back a client that is already connected, and this one
    // is meant to be turned away.
    c->world = std::make_unique<TestWorld>();
    c->net = &NetworkSystem::ClientOf(*c->world);
    c->net->AddCallbackTarget(c->journal);
    ASSERT_TRUE(c->net->Connect("127.0.0.1", server->port(), "TOLVAN"));
    // Taken before the pointer is moved into clients. The Client itself stays where it is, so the
    // reference remains valid.
    Client& game = *c;
    clients.push_back(std::move(c));
    // Connect returned true because the attempt was started. The refusal arrives later, as a
    // return to Idle together with the failure callback.
    ASSERT_TRUE(PumpUntil([&] { return game.net->State() == ClientState::Idle; }));
    EXPECT_TRUE(game.journal.Has("connect failed:MaxCcuReached"));
    EXPECT_EQ(game.net->LastDisconnectCause(), DisconnectCause::ServerFull);
}
