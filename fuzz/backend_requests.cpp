// The account backend's request handling on any input: each input is one request (its
// first byte picks the route, the second who sends it: nobody or one of two signed-in
// users; then the query text up to the first newline and the body after it, where "@A" and
// "@B" stand for the two users' ids), parsed and dispatched through the server's routes in
// this process (BackendServer::Handle), on a server whose database and accounts carry over
// from input to input.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/BackendServer.h"
#include "platform/backend/Tree.h"

using namespace tolvan;
using namespace tolvan::backend;

namespace {

struct RouteName {
    const char* method;
    const char* path;
};
const RouteName kRoutes[] = {
    {"GET", "/status"},
    {"POST", "/auth/signup"},
    {"POST", "/auth/signin"},
    {"POST", "/auth/signin-token"},
    {"POST", "/auth/signin-anonymous"},
    {"POST", "/auth/signout"},
    {"GET", "/auth/me"},
    {"POST", "/auth/send-verification"},
    {"POST", "/auth/send-reset"},
    {"GET", "/auth/action"},
    {"POST", "/auth/action"},
    {"POST", "/db/get"},
    {"POST", "/db/set"},
    {"POST", "/db/update"},
    {"POST", "/db/increment"},
    {"POST", "/events/open"},
    {"GET", "/events/stream"},
    {"POST", "/events/listen"},
    {"POST", "/events/unlisten"},
    {"POST", "/events/close"},
    {"POST", "/storage/put"},
    {"GET", "/storage/get"},
    {"GET", "/storage/url"},
    {"GET", "/files/"},
    {"POST", "/leaderboard"},
    {"GET", "/leaderboard"},
};

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<BackendServer> server;
    std::string tokens[2], uids[2];

    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("tolvan-fuzz-backend-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        ServerOptions o;
        o.listen = false;
        o.dataDir = dir;
        o.fastPasswordHashing = true;
        o.log = [](LogLevel, const std::string&) {};
        server = std::make_unique<BackendServer>(o);
        if (!server->Start()) std::abort();
        for (int i = 0; i < 2; ++i) {
            Json j = Json::parse(server->Handle("POST", "/auth/signin-anonymous", "{}").body, nullptr, false);
            tokens[i] = j.is_object() ? j.value("token", "") : "";
            uids[i] = j.is_object() ? j.value("uid", "") : "";
            if (tokens[i].empty() || uids[i].empty()) std::abort();
        }
    }
    ~Fixture() {
        server->Stop();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    if (size < 2) return 0;
    const RouteName& route = kRoutes[data[0] % (sizeof kRoutes / sizeof kRoutes[0])];
    int who = data[1] % 3;
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (int i = 0; i < 2; ++i) {
        const std::string mark = i == 0 ? "@A" : "@B";
        for (size_t at = rest.find(mark); at != std::string::npos; at = rest.find(mark, at + f.uids[i].size()))
            rest.replace(at, mark.size(), f.uids[i]);
    }
    size_t nl = rest.find('\n');
    std::string query = nl == std::string::npos ? rest : rest.substr(0, nl);
    std::string body = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
    std::string target = route.path;
    if (target == "/files/") target += query;  // the file's path, then its token
    else if (!query.empty()) target += "?" + query;
    bool form = route.method == std::string("POST") && target.rfind("/auth/action", 0) == 0;
    f.server->Handle(route.method, target, body, who == 0 ? std::string() : f.tokens[who - 1],
                     form ? "application/x-www-form-urlencoded" : "application/json");
    return 0;
}
