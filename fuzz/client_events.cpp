// The multiplayer client's handling of what the server sends, on any input: a stand-in
// server on loopback sends the input's messages (each a 2-byte big-endian length and its
// bytes) to a real client in a room, whose world then steps; after each input the room is
// entered afresh, so every input starts from the same state.
#include <enet/enet.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/EnetSupport.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/Wire.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
using wire::Json;

namespace {

// Handlers of each argument type, so calls that match reach game code.
class Target : public Component {
public:
    void Note(std::string, const MessageInfo&) {}
    void Numbers(int, float, int) {}
    void Chunk(int, Bytes) {}
    void Lists(std::vector<int>, std::vector<float>, std::vector<std::string>) {}
    void Flag(bool) {}
    static void BindMethods(MethodTable<Target>& t) {
        t.Bind("Note", &Target::Note);
        t.Bind("Numbers", &Target::Numbers);
        t.Bind("Chunk", &Target::Chunk);
        t.Bind("Lists", &Target::Lists);
        t.Bind("Flag", &Target::Flag);
    }
};

constexpr float kFrame = 1.0f / 30.0f;

struct Harness {
    std::unique_ptr<World> world;
    NetClient* net = nullptr;
    ENetHost* server = nullptr;
    ENetPeer* client = nullptr;  // the client, as the stand-in server sees it

    Harness() {
        Log::SetQuiet(true);
        net::EnsureEnetInitialised();
        World::RegisterTemplate("Fuzz/Car", [](SceneObject& root) {
            root.AddComponent<NetworkView>();
            root.AddComponent<Target>();
            root.AddComponent<NetworkTransformSync>();
        });
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("Multiplayer", 1);
        world = std::make_unique<World>(1);
        SceneObject& manager = world->CreateObject("Manager");  // a scene view, id 1
        manager.AddComponent<NetworkView>();
        manager.AddComponent<Target>();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        server = enet_host_create(&address, 1, wire::kChannels, 0, 0);
        if (!server) std::abort();
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        net = &NetworkSystem::ClientOf(*world);
        if (!net->Connect("127.0.0.1", bound.port, "TOLVAN")) std::abort();
        for (int i = 0; i < 2000 && !client; ++i) Round();
        if (!client) std::abort();
        Send(Json::array({wire::kWelcome, 0, 2, 1}));
        EnterRoom();
        if (!net->InRoom()) std::abort();
    }

    // One frame of the client, and the stand-in server reads what came back.
    void Round() {
        ENetEvent e;
        while (enet_host_service(server, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) client = e.peer;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
        world->Step(kFrame);
    }

    // Until the client has everything sent to it.
    void Deliver() {
        enet_host_flush(server);
        for (int i = 0; i < 50; ++i) {
            Round();
            if (enet_list_empty(&client->outgoingCommands) && enet_list_empty(&client->sentReliableCommands)) break;
        }
        Round();
    }

    void Send(const Json& message) { SendBytes(wire::Encode(message)); }
    void SendBytes(const uint8_t* data, size_t size) {
        enet_peer_send(client, wire::kReliableChannel, enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE));
    }
    void SendBytes(const std::vector<uint8_t>& bytes) { SendBytes(bytes.data(), bytes.size()); }

    // The room the client is put back into: actor 2, with actor 1 as master.
    void EnterRoom() {
        Send(Json::array({wire::kJoined, false, "Fuzz", 4, true, true, "", 2, 1,
                          Json::array({Json::array({1, "Host", false}), Json::array({2, "Self", false})})}));
        Deliver();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    size_t pos = 0;
    while (pos + 2 <= size) {
        size_t length = (size_t(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        if (length > size - pos) length = size - pos;
        h.SendBytes(data + pos, length);
        pos += length;
    }
    h.Deliver();
    h.EnterRoom();
    return 0;
}
