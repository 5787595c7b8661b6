// What another player may make this client do: a hostile peer speaks the wire protocol
// directly, and an honest client in the same room must refuse what no game client sends.
#include <enet/enet.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/platform/NetTestSupport.h"

#include "platform/net/Wire.h"

using namespace tolvan;
using tolvan::testing::NetTest;

namespace {

// A handler other players may call, and one only this client's own code may.
class Sink : public Component {
public:
    std::vector<float> speeds;
    int resets = 0;
    void Speed(float value, const MessageInfo&) { speeds.push_back(value); }
    void Reset() { ++resets; }
    // The names bound here are the strings a call carries, and the choice of BindRemote or Bind
    // decides who may use them. The PeerCall rows rely on this split: "Speed" arrives from another
    // player, "Reset" is refused.
    static void BindMethods(MethodTable<Sink>& t) {
        t.BindRemote("Speed", &Sink::Speed);
        t.Bind("Reset", &Sink::Reset);
    }
};

const std::string kSink = "PeerTest/Sink";
const std::string kLocalOnly = "PeerTest/LocalOnly";

// Runs during static initialisation, so both templates exist before a test starts. The bool exists
// only to give the lambda something to initialise.
const bool registered = [] {
    World::RegisterTemplate(kSink, [](SceneObject& root) {
        root.AddComponent<NetworkView>();
        root.AddComponent<Sink>();
    });
    World::RegisterTemplate(kLocalOnly, [](SceneObject& root) { root.AddComponent<NetworkView>(); });
    // Registering with World alone is not enough for network use. kLocalOnly is deliberately left
    // out here, which is what makes it the refused template in the tests below.
    NetClient::RegisterNetworkTemplate(kSink);
    return true;
}();

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A peer that skips the game's client and writes packets of its own choosing.
class RawPeer {
public:
    // enet_host_connect only starts the handshake. The connection completes while Service is being
    // called, so a caller has to keep servicing until connected turns true.
    explicit RawPeer(uint16_t port) {
        host_ = enet_host_create(nullptr, 1, wire::kChannels, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, wire::kChannels, 0);
    }
    ~RawPeer() { enet_host_destroy(host_); }

    // Polls without blocking and drains every waiting event. Each received packet belongs to the
    // receiver and has to be destroyed, whether or not it parsed.
    void Service() {
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
            auto m = wire::Parse({e.packet->data, e.packet->dataLength});
            if (m && (*m)[0] == wire::kJoined) actor = (*m)[7].get<int>();
            enet_packet_destroy(e.packet);
        }
    }
    // Only queues the message; it leaves with the next Service. ENet copies the bytes into the
    // packet, so the local buffer may go out of scope.
    void Send(const wire::Json& message) {
        auto bytes = wire::Encode(message);
        enet_peer_send(peer_, wire::kReliableChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    bool connected = false;
    int actor = 0;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

class PeerInput : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Log::SetQuiet(true);
        honest = &CreateRoom("Ann", "R");
        mallory = std::make_unique<RawPeer>(server->port());
        ASSERT_TRUE(PumpUntil([&] { return Serviced() && mallory->connected; }));
        // Greeting and join are sent back to back without waiting for a welcome. Both use the
        // reliable channel, which keeps their order.
        mallory->Send({wire::kHello, "tolvan", "TOLVAN", "Mallory", ""});
        mallory->Send({wire::kJoinRoom, "R"});
        // Waits for both ends: the raw peer needs its actor number to form view ids, and the
        // honest client must already list the second player.
        ASSERT_TRUE(PumpUntil([&] { return Serviced() && mallory->actor > 0 && honest->net->PlayerList().size() == 2; }));
    }
    void TearDown() override {
        mallory.reset();
        NetTest::TearDown();
        Log::SetQuiet(false);
    }
    // Returns true so that it can lead a && chain in a PumpUntil predicate. It must stand first,
    // because a false term before it would stop the raw peer from being serviced.
    bool Serviced() {
        mallory->Service();
        return true;
    }
    // Runs a fixed number of rounds instead of waiting for a condition, since a refusal gives the
    // honest client no new object or call to wait for.
    void Settle() {
        for (int i = 0; i < 40; ++i) {
            mallory->Service();
            Pump();
        }
    }
    wire::Json Instantiation(const std::string& path, std::vector<float> position, std::vector<float> rotation) {
        // The view id is the first in the sender's own range, actor * kViewsPerActor + 1, so a
        // refusal here is about the path or the rotation and not about ownership.
        return {wire::kInstantiate, path, position, rotation, {mallory->actor * wire::kViewsPerActor + 1}};
    }
    // Null means the honest client has made no object for that view, which is how the refusal
    // cases are told from the accepted ones.
    SceneObject* MallorysObject() {
        NetworkView* view = honest->net->GetView(mallory->actor * wire::kViewsPerActor + 1);
        return view ? &view->gameObject() : nullptr;
    }

    Client* honest = nullptr;
    std::unique_ptr<RawPeer> mallory;
};

struct InstantiationCase {
    const char* name;
    std::string path;
    std::vector<float> rotation;  // x, y, z, w
    const char* refusal;          // empty: the object is made
};

class PeerInstantiation : public PeerInput, public ::testing::WithParamInterface<InstantiationCase> {};

TEST_P(PeerInstantiation, OnlyNetworkTemplatesWithUnitRotationsAreMade) {
    const InstantiationCase& c = GetParam();
    LogCapture log;
    mallory->Send(Instantiation(c.path, {1, 2, 3}, c.rotation));
    Settle();
    SceneObject* made = MallorysObject();
    if (*c.refusal) {
        EXPECT_EQ(made, nullptr);
        EXPECT_TRUE(log.Contains(c.refusal)) << c.name;
        return;
    }
    ASSERT_NE(made, nullptr);
    // The row with 0.7072 twice has length sqrt(2 * 0.7072 * 0.7072), about 1.00013. That is
    // accepted as close enough, but the stored rotation must be within 0.00001 of unit length, so
    // it has to be normalised on the way in.
    EXPECT_NEAR(glm::length(made->transform().rotation()), 1.0f, 1e-5f);
    EXPECT_NEAR(Distance(made->transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerInstantiation,
    ::testing::Values(InstantiationCase{"NetworkTemplate", kSink, {0, 0, 0, 1}, ""},
                      InstantiationCase{"SlightlyOffRotationIsNormalised", kSink, {0, 0.7072f, 0, 0.7072f}, ""},
                      InstantiationCase{"TemplateNotMadeForTheNetwork", kLocalOnly, {0, 0, 0, 1}, "no network template"},
                      InstantiationCase{"UnknownPath", "Anything/AtAll", {0, 0, 0, 1}, "no network template"},
                      InstantiationCase{"ZeroRotation", kSink, {0, 0, 0, 0}, "not a unit quaternion"},
                      InstantiationCase{"ScaledRotation", kSink, {0, 0, 0, 2}, "not a unit quaternion"}),
    [](const auto& info) { return std::string(info.param.name); });

// speeds and resets are the numbers of handler runs expected on the honest client. An empty
// refusal means no log text is checked.
struct CallCase {
    const char* name;
    std::string method;
    std::vector<wire::Json> args;
    int speeds, resets;
    const char* refusal;
};

class PeerCall : public PeerInput, public ::testing::WithParamInterface<CallCase> {};

TEST_P(PeerCall, ReachesOnlyRemoteHandlersWithFiniteNumbers) {
    const CallCase& c = GetParam();
    // Through the peer's own object: the server refuses calls through another player's.
    mallory->Send(Instantiation(kSink, {0, 0, 0}, {0, 0, 0, 1}));
    Settle();
    SceneObject* sink = MallorysObject();
    ASSERT_NE(sink, nullptr);
    const int viewId = sink->GetComponent<NetworkView>()->viewID;
    // Held as a Ref because the object may be destroyed while the call is handled; the Ref then
    // reads as null and both counts below become 0.
    Ref<Sink> receiver = sink->GetComponent<Sink>();
    LogCapture log;
    mallory->Send({wire::kRpc, viewId, c.method, static_cast<int>(RpcTarget::Others), c.args});
    Settle();
    // A sender the server closes for a malformed call takes its objects with it.
    const size_t speeds = receiver ? receiver->speeds.size() : 0;
    const int resets = receiver ? receiver->resets : 0;
    EXPECT_EQ(speeds, static_cast<size_t>(c.speeds)) << c.name;
    EXPECT_EQ(resets, c.resets) << c.name;
    // A count of 0 alone would also fit a call that got lost, so the log text shows that it was
    // refused for the expected reason.
    if (*c.refusal) {
        EXPECT_TRUE(log.Contains(c.refusal)) << c.name;
    }
    // The client goes on hearing the room after a refused call.
    EXPECT_TRUE(honest->net->InRoom());
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerCall,
    ::testing::Values(CallCase{"RemoteHandler", "Speed", {12.5}, 1, 0, ""},
                      CallCase{"NotANumber", "Speed", {kNaN}, 0, 0, "not finite"},
                      CallCase{"Infinity", "Speed", {std::numeric_limits<double>::infinity()}, 0, 0, "not finite"},
                      CallCase{"MethodBoundOnlyForLocalCalls", "Reset", {}, 0, 0, "may not be called by other players"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeerInput, OwnCodeStillReachesLocalMethodsByName) {
    SceneObject* sink = honest->net->Instantiate(kSink, Vector3::zero, Identity());
    ASSERT_NE(sink, nullptr);
    // SendMessage looks the method up by name within this client, so a handler bound with Bind is
    // reachable here although the network may not call it.
    sink->SendMessage("Reset");
    EXPECT_EQ(sink->GetComponent<Sink>()->resets, 1);
}

TEST_F(PeerInput, OwnInstantiationOfALocalTemplateIsRefused) {
    LogCapture log;
    // The network template list applies to this client's own Instantiate as well, which answers
    // null instead of making an object that others would refuse.
    EXPECT_EQ(honest->net->Instantiate(kLocalOnly, Vector3::zero, Identity()), nullptr);
    EXPECT_TRUE(log.Contains("no network template"));
}

}  // namespace
