/*
 * Starts a BackendServer for each test and gives the test two ways to reach it: BackendClient
 * objects, or plain HTTP requests whose status and body can be read directly. SetUp makes the
 * folder before the server, because the server's options point into it. Clients have no thread of
 * their own here: their requests finish while Wait or Settle pumps them. The fixture keeps the
 * clients it hands out, so TearDown can shut them down ahead of the server.
 */
#pragma once
// A real backend server on a free loopback port with its data in a fresh folder, and
// clients that talk to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"

namespace tolvan::backend::testing {

// The random suffix keeps test runs apart, and removing before creating makes the folder empty
// even if the name was already taken.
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
        // Clients go first, while the server they talk to still exists; the folder goes last, once
        // the server object that uses it is gone.
        for (auto& c : clients) c->Shutdown();
        clients.clear();
        if (server) server->Stop();
        server.reset();
        std::filesystem::remove_all(data);
    }
    // Port 0 lets the system pick a free port. A test can call this again to put a new server on
    // the same data folder, since the folder is not recreated here.
    void StartServer(int port = 0, size_t maxFileBytes = 64 * 1024) {
        ServerOptions o;
        o.port = port;
        o.dataDir = data;
        o.maxFileBytes = maxFileBytes;
        o.log = [](LogLevel, const std::string&) {};
        // Runs after the defaults are filled in, so a test can override each of them.
        if (tune) tune(o);
        server = std::make_unique<BackendServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    std::shared_ptr<BackendClient> NewClient() {
        clients.push_back(BackendClient::Create(server->BaseUrl()));
        return clients.back();
    }
    // A task that runs out of time fails the test but is still returned, so callers must not
    // assume it has completed.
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
        // The condition never holds, so the pump runs for the whole time given.
        c->PumpUntil([] { return false; }, seconds);
    }

    // A plain HTTP request as an outside client sends it, from a loopback address of its
    // own choice (127.0.0.2 is another machine to the server's throttles).
    struct RawReply {
        int status = 0;  // 0: no answer
        std::string body;
        httplib::Headers headers;
        // Exceptions are off: a body that is not JSON gives a discarded value, for which
        // is_object() is false.
        Json json() const { return Json::parse(body, nullptr, false); }
        std::string code() const {
            Json j = json();
            return j.is_object() && j.contains("error") ? j["error"].value("code", "") : "";
        }
    };
    static httplib::Client RawClient(const std::string& baseUrl, const std::string& from = "127.0.0.1") {
        httplib::Client http(baseUrl);
        http.set_connection_timeout(5);
        http.set_read_timeout(20);
        // The callback binds the socket before it connects, which sets the source address; the
        // port stays 0, so the system picks one. It runs after this function has returned, so it
        // holds its own copy of the address.
        http.set_socket_options([from](socket_t sock) {
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            inet_pton(AF_INET, from.c_str(), &sa.sin_addr);
            ::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        });
        return http;
    }
    RawReply Raw(const std::string& method, const std::string& target, const std::string& body = "{}",
                 const std::string& token = "", const std::string& from = "127.0.0.1",
                 const std::string& contentType = "application/json") {
        auto http = RawClient(server->BaseUrl(), from);
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        // Any method other than "GET" is sent as a POST; a GET ignores body and contentType.
        auto r = method == "GET" ? http.Get(target.c_str(), h) : http.Post(target.c_str(), h, body, contentType.c_str());
        RawReply out;
        if (r) {
            out.status = r->status;
            out.body = r->body;
            out.headers = r->headers;
        }
        return out;
    }
    // A fresh anonymous account's token and id.
    std::pair<std::string, std::string> RawAnonymous(const std::string& from = "127.0.0.1") {
        Json j = Raw("POST", "/auth/signin-anonymous", "{}", "", from).json();
        // A refused or unanswered sign-in gives two empty strings when the body is no JSON object.
        if (!j.is_object()) return {};
        return {j.value("token", ""), j.value("uid", "")};
    }

    std::function<void(ServerOptions&)> tune;  // set before SetUp runs StartServer
    std::filesystem::path data;
    std::unique_ptr<BackendServer> server;
    std::vector<std::shared_ptr<BackendClient>> clients;
};

}  // namespace tolvan::backend::testing
