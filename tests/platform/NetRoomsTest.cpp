#include <enet/enet.h>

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

Probe* CarProbe(NetClient& net, int viewId) {
    NetworkView* v = net.GetView(viewId);
    return v ? v->GetComponent<Probe>() : nullptr;
}

// A scene view on its own object, as a scene builder would place it.
NetworkView& SceneView(World& world, const std::string& name) {
    SceneObject& o = world.CreateObject(name);
    auto& view = o.AddComponent<NetworkView>();
    o.AddComponent<Probe>();
    return view;
}

}  // namespace

// ---------------------------------------------------------------- buffer and targets

TEST_F(NetTest, LateJoinerGetsTheBufferInOrderAfterTheInstantiations) {
    auto& a = CreateRoom("Ann", "Tokyo1 | Circuit | 3 laps | Ann");
    auto& b = JoinRoom("Bob", "Tokyo1 | Circuit | 3 laps | Ann");
    NetworkView& sceneA = SceneView(*a.world, "Manager");
    SceneView(*b.world, "Manager");

    SceneObject* car1 = a.net->Instantiate("NetTest/Car", Vec3(1, 0, 2), Identity());
    ASSERT_NE(car1, nullptr);
    auto* view1 = car1->GetComponent<NetworkView>();
    EXPECT_EQ(view1->viewID, 1001);
    view1->RPC("Note", RpcTarget::AllBuffered, "body");
    view1->RPC("Note", RpcTarget::All, "not kept");
    view1->RPC("Note", RpcTarget::OthersBuffered, "wheel");
    sceneA.RPC("Note", RpcTarget::AllBuffered, "name tag on 2001");  // names a car made after it
    SceneObject* car2 = b.net->Instantiate("NetTest/Car", Vec3(5, 0, 0), Identity());
    car2->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBufferedViaServer, "neon");
    Settle();

    LogCapture log;
    auto& c = AddClient("Cid");
    NetworkView& sceneC = SceneView(*c.world, "Manager");
    c.net->JoinRoom("Tokyo1 | Circuit | 3 laps | Ann");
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
        if (i % 5 == 0) Pump();
    }
    auto& c = AddClient("Cid");
    NetworkView& vc = SceneView(*c.world, "Race");
    c.net->JoinRoom("R");
    auto* pa = va.GetComponent<Probe>();
    auto* pb = vb.GetComponent<Probe>();
    auto* pc = vc.GetComponent<Probe>();
    ASSERT_TRUE(PumpUntil([&] { return pa->notes.size() == 40 && pb->notes.size() == 40 && pc->notes.size() == 40; }));
    EXPECT_EQ(pa->notes, pb->notes);
    EXPECT_EQ(pa->notes, pc->notes);
}

TEST_F(NetTest, ARoomsSceneViewsTakeTheSameIdsEverywhere) {
    TestWorld w1, w2;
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
        World::AwakeBatch batch(w1);  // as a scene builder sets fields before the view wakes
        fixed = &w1.CreateObject("Fixed").AddComponent<NetworkView>();
        fixed->viewID = 40;
    }
    EXPECT_EQ(fixed->viewID, 40);
    EXPECT_EQ(NetworkSystem::ClientOf(w1).GetView(40), fixed);
    EXPECT_EQ(SceneView(w1, "Next").viewID, 4);
}

TEST_F(NetTest, AViewRemovesItselfOffline) {
    TestWorld w;
    Settings::SetInt("Multiplayer", 0);
    auto& view = SceneView(w, "Offline");
    Ref<NetworkView> ref(view);
    w.StepFrame();
    EXPECT_EQ(ref, nullptr);
}

TEST_F(NetTest, OverloadsAreChosenByArgumentTypesAndHandlersSeeTheSender) {
    auto& a = CreateRoom("Ann", "R");
    auto& b = JoinRoom("Bob", "R");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    auto* view = car->GetComponent<NetworkView>();
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, 0.1f, 0.2, 0.3f, 0.4f, 0.5f, 0.6f);
    ASSERT_TRUE(PumpUntil([&] {
        auto* v = b.net->GetView(1001);
        return v && v->GetComponent<StanceProbe>()->calls == 1 && v->GetComponent<PerformanceProbe>()->calls == 1;
    }));
    EXPECT_EQ(b.net->GetView(1001)->GetComponent<StanceProbe>()->sender, "Ann");
    EXPECT_EQ(car->GetComponent<PerformanceProbe>()->calls, 1);
    EXPECT_EQ(car->GetComponent<StanceProbe>()->calls, 1);
}

// ---------------------------------------------------------------- rooms

TEST_F(NetTest, MasterMovesOnAndTheNewMasterReopensAFullRoom) {
    // The game's capacity rule, kept by whoever is master.
    struct Capacity : CallbackJournal {
        NetClient* net = nullptr;
        void OnPlayerEnteredRoom(const Player& p) override {
            CallbackJournal::OnPlayerEnteredRoom(p);
            Room* r = net->CurrentRoom();
            if (net->IsMasterClient() && r->PlayerCount() >= r->MaxPlayers()) {
                r->SetIsOpen(false);
                r->SetIsVisible(false);
            }
        }
        void OnPlayerLeftRoom(const Player& p) override {
            CallbackJournal::OnPlayerLeftRoom(p);
            Room* r = net->CurrentRoom();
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
    ASSERT_TRUE(PumpUntil([&] { return b.net->InRoom() && !a.net->CurrentRoom()->IsOpen(); }));
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.lastList.empty(); }));
    EXPECT_TRUE(a.net->IsMasterClient());
    EXPECT_FALSE(b.net->IsMasterClient());

    a.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return b.net->IsMasterClient() && capB.Has("left:1"); }));
    auto master = std::find(capB.lines.begin(), capB.lines.end(), "master:2");
    auto left = std::find(capB.lines.begin(), capB.lines.end(), "left:1");
    EXPECT_LT(master, left) << "the new master must know before it hears of the departure";
    ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Listed() == std::vector<std::string>{"FreeRoaming | Ann"}; }));
    EXPECT_EQ(lobby.journal.lastList[0].PlayerCount(), 1);
    lobby.net->JoinRoom("FreeRoaming | Ann");
    EXPECT_TRUE(PumpUntil([&] { return lobby.net->InRoom(); }));
    EXPECT_EQ(b.net->MasterClient()->NickName(), "Bob");
}

TEST_F(NetTest, JoinsFailForTheRightReasons) {
    auto& a = CreateRoom("Ann", "Closed");
    a.net->CurrentRoom()->SetIsOpen(false);
    CreateRoom("Bea", "Full", {1, true, true});
    auto& lobby = AddClient("Lou", true);
    struct Case {
        std::string room;
        int code;
    };
    for (const Case& c : {Case{"Closed", ErrorCode::kRoomClosed}, Case{"Full", ErrorCode::kRoomFull},
                          Case{"Nowhere", ErrorCode::kRoomNotFound}}) {
        lobby.journal.lines.clear();
        lobby.net->JoinRoom(c.room);
        ASSERT_TRUE(PumpUntil([&] { return lobby.journal.Has("join failed"); })) << c.room;
        EXPECT_EQ(lobby.journal.lastErrorCode, c.code) << c.room;
        EXPECT_EQ(lobby.net->State(), ClientState::InLobby);
    }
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
    EXPECT_EQ(b.net->State(), ClientState::InLobby);
}

TEST_F(NetTest, ConnectIsRefusedUnlessIdle) {
    auto& a = AddClient("Ann");
    EXPECT_EQ(a.journal.lines, (std::vector<std::string>{"connected"}));
    EXPECT_FALSE(a.net->Connect("127.0.0.1", server->port(), "TOLVAN"));
    a.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return a.net->State() == ClientState::Idle; }));
    EXPECT_TRUE(a.journal.Has("disconnected:DisconnectByClientLogic"));
    EXPECT_TRUE(a.net->Connect("127.0.0.1", server->port(), "TOLVAN"));
    EXPECT_TRUE(PumpUntil([&] { return a.net->IsConnectedAndReady(); }));
}

TEST_F(NetTest, GameVersionsDoNotSeeEachOthersRooms) {
    CreateRoom("Ann", "Tokyo1 | Ann");
    auto& other = AddClient("Old");
    other.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return other.net->State() == ClientState::Idle; }));
    other.net->Connect("127.0.0.1", server->port(), "05.4");
    ASSERT_TRUE(PumpUntil([&] { return other.net->IsConnectedAndReady(); }));
    other.net->JoinRoom("Tokyo1 | Ann");
    ASSERT_TRUE(PumpUntil([&] { return other.journal.Has("join failed"); }));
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
    Ref<SceneObject> copy(&a.net->GetView(2001)->gameObject());

    b.net->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return b.journal.Has("left room") && a.journal.Has("left:2"); }));
    Settle(3);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(a.net->GetView(2001), nullptr);
    EXPECT_EQ(b.net->State(), ClientState::ConnectedToMaster);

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
    Settle();
    EXPECT_EQ(c.net->GetView(1001), nullptr);
}

// ---------------------------------------------------------------- level loads

namespace {
// Lives in the arena scene: records what it hears, and whether it had started by then.
class ArenaProbe : public NetworkBehaviour {
public:
    static inline std::vector<std::string>* journal = nullptr;
    void Start() override { started = true; }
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
    a.net->LoadLevel("NetArena");
    ASSERT_TRUE(PumpUntil([&] { return a.net->InRoom() && !a.net->IsLoadingLevel(); }));
    EXPECT_EQ(journal, (std::vector<std::string>{"joined after start"}));
    EXPECT_EQ(a.net->CurrentRoom()->Scene(), "NetArena");
    a.net->GetView(1)->RPC("Note", RpcTarget::AllBuffered, "SetCarMeetScene");
    SceneObject* car = a.net->Instantiate("NetTest/Car", Vector3::zero, Identity());
    car->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "body");
    Settle();

    journal.clear();
    auto& b = AddClient("Bob");
    b.net->automaticallySyncScene = true;
    b.net->JoinRoom("NetArena | Ann");  // the room's scene comes with the join
    ASSERT_TRUE(PumpUntil([&] { return journal.size() >= 2; }));
    Settle();
    EXPECT_EQ(journal, (std::vector<std::string>{"joined after start", "note:SetCarMeetScene"}));
    EXPECT_EQ(b.world->activeScene().name(), "NetArena");
    ASSERT_NE(CarProbe(*b.net, 1001), nullptr);
    EXPECT_EQ(CarProbe(*b.net, 1001)->notes, (std::vector<std::string>{"body"}));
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
    std::vector<uint8_t> deep(3000, 0x91);
    deep.push_back(0x01);
    struct Case {
        const char* what;
        bool greet;
        std::vector<uint8_t> bytes;
    };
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
    };
    ENetHost* host = enet_host_create(nullptr, 1, wire::kChannels, 0, 0);
    ASSERT_NE(host, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = server->port();
        ENetPeer* peer = enet_host_connect(host, &address, wire::kChannels, 0);
        bool connected = false, closed = false;
        auto serviceRaw = [&] {
            ENetEvent e;
            while (enet_host_service(host, &e, 0) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            }
        };
        ASSERT_TRUE(PumpUntil([&] { serviceRaw(); return connected; }));
        auto send = [&](const std::vector<uint8_t>& bytes) {
            enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        };
        if (c.greet) send(msgpack({wire::kHello, "tolvan", "TOLVAN", "Mallory", ""}));
        if (c.greet) send(msgpack({wire::kJoinRoom, "R"}));
        send(c.bytes);
        ASSERT_TRUE(PumpUntil([&] { serviceRaw(); return closed; }));
        EXPECT_EQ(log.Count("Room server: closed client"), 1);
    }
    enet_host_destroy(host);

    va.RPC("Note", RpcTarget::All, "still here");
    ASSERT_TRUE(PumpUntil([&] { return vb.GetComponent<Probe>()->notes.size() == 1; }));
    EXPECT_TRUE(a.net->InRoom());
    EXPECT_TRUE(b.net->InRoom());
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
        car->transform().SetPositionAndRotation(Vec3(i * (10.0f / 30.0f), 0, 0), turned);
        Pump();
    }
    EXPECT_GT(b.net->GetView(1001)->GetComponent<NetworkTransformSync>()->samplesReceived(), 20);
    EXPECT_NEAR(copy.position().x, car->transform().position().x, 2.5f);
    EXPECT_NEAR(b.net->GetView(1001)->GetComponent<NetworkTransformSync>()->velocity().x, 10.0f, 1.0f);
    EXPECT_GT(glm::dot(copy.rotation(), turned), 0.99f);
}
