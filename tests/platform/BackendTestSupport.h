#pragma once
// A real backend server on a free loopback port with its data in a fresh folder, and
// clients that talk to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"

namespace tolvan::backend::testing {

inline std::filesystem::path FreshFolder(const std::string& name) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("tolvan-" + name + "-" + std::to_string(rd()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = FreshFolder("backend");
        StartServer();
    }
    void TearDown() override {
        for (auto& c : clients) c->Shutdown();
        clients.clear();
        if (server) server->Stop();
        server.reset();
        std::filesystem::remove_all(data);
    }
    void StartServer(int port = 0, size_t maxFileBytes = 64 * 1024) {
        ServerOptions o;
        o.port = port;
        o.dataDir = data;
        o.maxFileBytes = maxFileBytes;
        o.log = [](LogLevel, const std::string&) {};
        server = std::make_unique<BackendServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    std::shared_ptr<BackendClient> NewClient() {
        clients.push_back(BackendClient::Create(server->BaseUrl()));
        return clients.back();
    }
    template <typename T>
    Task<T> Wait(const std::shared_ptr<BackendClient>& c, Task<T> t, double seconds = 20) {
        EXPECT_TRUE(c->PumpUntil([&] { return t.IsCompleted(); }, seconds)) << "the request never finished";
        return t;
    }
    // A signed-in client with a fresh e-mail account.
    std::shared_ptr<BackendClient> SignedIn(const std::string& email, const std::string& password = "secret123") {
        auto c = NewClient();
        auto t = Wait(c, c->CreateUserWithEmailAndPasswordAsync(email, password));
        EXPECT_TRUE(t.IsCompletedSuccessfully()) << (t.IsFaulted() ? t.Error().FullText() : "");
        return c;
    }
    // Waits for the stream to bring what the server has sent so far.
    void Settle(const std::shared_ptr<BackendClient>& c, double seconds = 0.3) {
        c->PumpUntil([] { return false; }, seconds);
    }

    std::filesystem::path data;
    std::unique_ptr<BackendServer> server;
    std::vector<std::shared_ptr<BackendClient>> clients;
};

}  // namespace tolvan::backend::testing
