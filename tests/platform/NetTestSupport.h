#pragma once
// A room server and several clients in one process over loopback: each client has its
// own world, and Pump() services the server and steps every world once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Network.h"
#include "platform/net/RoomServer.h"
#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"

namespace tolvan::testing {

// Writes every callback it hears to a journal.
struct CallbackJournal : NetworkCallbacks {
    std::vector<std::string> lines;
    std::vector<RoomInfo> lastList;
    int lastErrorCode = 0;
    std::string lastErrorMessage;

    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnConnectFailed(DisconnectCause c) override { lines.push_back(std::string("connect failed:") + ToString(c)); }
    void OnDisconnected(DisconnectCause c) override { lines.push_back(std::string("disconnected:") + ToString(c)); }
    void OnJoinedLobby() override { lines.push_back("lobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { lastList = rooms; }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnLeftRoom() override { lines.push_back("left room"); }
    void OnCreateRoomFailed(int code, const std::string& m) override { Failed("create failed", code, m); }
    void OnJoinRoomFailed(int code, const std::string& m) override { Failed("join failed", code, m); }
    void OnJoinRandomFailed(int code, const std::string& m) override { Failed("random failed", code, m); }
    void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("entered:" + std::to_string(p.ActorNumber())); }
    void OnPlayerLeftRoom(const Player& p) override { lines.push_back("left:" + std::to_string(p.ActorNumber())); }
    void OnMasterClientSwitched(const Player& p) override { lines.push_back("master:" + std::to_string(p.ActorNumber())); }

    void Failed(const std::string& what, int code, const std::string& m) {
        lines.push_back(what);
        lastErrorCode = code;
        lastErrorMessage = m;
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (auto& r : lastList) names.push_back(r.Name());
        return names;
    }
};

class NetTest : public ::testing::Test {
protected:
    struct Client {
        std::unique_ptr<TestWorld> world;
        NetClient* net = nullptr;
        CallbackJournal journal;
    };

    void SetUp() override {
        RoomServerOptions options;
        options.port = 0;
        server = std::make_unique<RoomServer>(options);
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        while (!clients.empty()) clients.pop_back();  // worlds go newest first
        server.reset();
    }

    // A client connected to the master server (and in the lobby when asked).
    Client& AddClient(const std::string& nick, bool lobby = false) {
        auto c = std::make_unique<Client>();
        c->world = std::make_unique<TestWorld>();
        Settings::SetInt("Multiplayer", 1);
        c->net = &NetworkSystem::ClientOf(*c->world);
        c->net->AddCallbackTarget(c->journal);
        c->net->SetNickName(nick);
        EXPECT_TRUE(c->net->Connect("127.0.0.1", server->port(), "TOLVAN"));
        Client& client = *c;
        clients.push_back(std::move(c));
        EXPECT_TRUE(PumpUntil([&] { return client.net->IsConnectedAndReady(); })) << nick << " did not connect";
        if (lobby) {
            client.net->JoinLobby();
            EXPECT_TRUE(PumpUntil([&] { return client.net->InLobby(); }));
        }
        return client;
    }

    Client& CreateRoom(const std::string& nick, const std::string& room, RoomOptions options = {}) {
        Client& c = AddClient(nick);
        c.net->CreateRoom(room, options);
        EXPECT_TRUE(PumpUntil([&] { return c.net->InRoom(); })) << nick << " did not create " << room;
        return c;
    }

    Client& JoinRoom(const std::string& nick, const std::string& room) {
        Client& c = AddClient(nick);
        c.net->JoinRoom(room);
        EXPECT_TRUE(PumpUntil([&] { return c.net->InRoom(); })) << nick << " did not join " << room;
        return c;
    }

    void Pump() {
        server->Service(0);
        for (auto& c : clients) c->world->StepFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Pumps until `done`, for at least `maxRounds` rounds and at least a few seconds of real
    // time: on a loaded machine (or under the sanitizers) a handshake can take a resend.
    bool PumpUntil(const std::function<bool()>& done, int maxRounds = 3000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int i = 0; i < maxRounds || std::chrono::steady_clock::now() < deadline; ++i) {
            if (done()) return true;
            Pump();
        }
        return done();
    }
    // Lets messages in flight settle: a few rounds of real time.
    void Settle(int rounds = 40) {
        for (int i = 0; i < rounds; ++i) Pump();
    }

    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace tolvan::testing
