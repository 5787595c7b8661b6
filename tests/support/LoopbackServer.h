#pragma once
// A real account backend on loopback over a fresh folder, quiet, for tests that talk to one:
// either one server per test (LoopbackServerTest) or one shared by a suite (SuiteServerTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"

namespace tolvan::testing {

inline std::filesystem::path FreshFolder(const std::string& name) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("tolvan-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Keeps its data under folder/"server" and logs nothing; not yet started.
inline std::unique_ptr<backend::BackendServer> QuietServer(const std::filesystem::path& folder) {
    backend::ServerOptions o;
    o.port = 0;
    o.dataDir = folder / "server";
    o.log = [](LogLevel, const std::string&) {};
    return std::make_unique<backend::BackendServer>(o);
}

// The game's own account client made afresh, to talk to address ("" for none).
inline void PointGameClientAt(const std::string& address) {
    backend::Backend::ResetDefaultInstance();
    backend::Backend::SetServerAddress(address);
}

inline std::string MintedToken(const std::filesystem::path& folder, const std::string& id) {
    std::string token;
    EXPECT_TRUE(backend::BackendServer::MintToken(folder / "server", id, token));
    return token;
}

class LoopbackServerTest : public ::testing::Test {
protected:
    // Call through ASSERT_NO_FATAL_FAILURE: the server may not start.
    void StartServer(const std::string& name) {
        data = FreshFolder(name);
        server = QuietServer(data);
        ASSERT_TRUE(server->Start());
        PointGameClientAt(server->BaseUrl());
    }
    // After the test's own clients have shut down.
    void StopServer() {
        PointGameClientAt("");
        server->Stop();
        std::filesystem::remove_all(data);
    }
    std::string Token(const std::string& id) { return MintedToken(data, id); }

    std::filesystem::path data;
    std::unique_ptr<backend::BackendServer> server;
};

// Suite is the deriving fixture, so that each suite has a server of its own.
template <typename Suite>
class SuiteServerTest : public ::testing::Test {
protected:
    static void StartServer(const std::string& name) {
        data = FreshFolder(name);
        server = QuietServer(data);
        ASSERT_TRUE(server->Start());
    }
    static void TearDownTestSuite() {
        server->Stop();
        server.reset();
        std::filesystem::remove_all(data);
    }
    static inline std::filesystem::path data;
    static inline std::unique_ptr<backend::BackendServer> server;
};

}  // namespace tolvan::testing
