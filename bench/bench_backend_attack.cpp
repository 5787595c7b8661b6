// The account backend under attack: honest players sign in, write their own records and
// listen to their friends' records, first alone and then while an attacker (another
// address) sends hostile requests at the same time: deep bodies, forced
// friendships, concurrent wrong passwords, mail floods, event sessions, streams and
// listeners past their caps, listeners over a victim's record, the largest values and a
// filled quota, bad scores and counters. Prints the honest writes' p50/p99 latency and the
// server program's memory for both phases side by side.
// Goal: the attacker moves the honest p99 by less than 2x and the memory by less than 50 MB.
#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/BackendClient.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvan::backend;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// The server's resident memory in MB.
double RssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// An outside client from its own loopback address.
httplib::Client From(const std::string& base, const std::string& addr) {
    httplib::Client http(base);
    http.set_connection_timeout(5);
    http.set_read_timeout(30);
    http.set_keep_alive(true);
    http.set_socket_options([addr](int sock) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        inet_pton(AF_INET, addr.c_str(), &sa.sin_addr);
        ::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    });
    return http;
}

std::string Nested(int depth) {
    std::string s(depth, '[');
    s += "1";
    s.append(depth, ']');
    return s;
}

struct Phase {
    std::vector<double> latencies;
    double peakMb = 0;
    int failed = 0;
    double Pct(double p) const {
        if (latencies.empty()) return 0;
        std::vector<double> v = latencies;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
    }
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 8.0;  // per phase
    const int kHonest = 24;
    fs::path data = fs::temp_directory_path() / fmt::format("tolvan-bench-attack-{}", ::getpid());
    fs::remove_all(data);
    int port = FreePort();
    std::string base = fmt::format("http://127.0.0.1:{}", port);
    pid_t server = fork();
    if (server == 0) {
        int nul = open("/dev/null", O_WRONLY);
        dup2(nul, 2);
        std::string p = std::to_string(port), d = data.string();
        execl(TOLVAN_BACKEND_EXE, TOLVAN_BACKEND_EXE, "--port", p.c_str(), "--data", d.c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
        httplib::Client probe(base);
        if (auto r = probe.Get("/status"); r && r->status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // ---- Honest players: each writes its own record and listens to two friends'.
    std::vector<std::shared_ptr<BackendClient>> players;
    std::vector<std::string> ids;
    for (int i = 0; i < kHonest; ++i) {
        auto c = BackendClient::Create(base);
        auto t = c->SignInAnonymouslyAsync();
        c->PumpUntil([&] { return t.IsCompleted(); });
        if (!t.IsCompletedSuccessfully()) {
            fmt::print("an honest sign-in failed: {}\n", t.Error().FullText());
            return 1;
        }
        players.push_back(c);
        ids.push_back(t.Result().UserId);
    }
    {
        httplib::Client setup(base);
        setup.Post("/auth/signup", R"({"email":"victim@example.com","password":"victim password"})", "application/json");
    }

    std::atomic<int> phase{0};  // 1 without, 2 with the attacker, 3 done
    Phase phases[2];
    std::mutex phaseMutex;
    std::atomic<long> heard{0};
    std::vector<std::thread> honest;
    for (int i = 0; i < kHonest; ++i)
        honest.emplace_back([&, i] {
            auto& c = players[i];
            for (int f : {(i + 1) % kHonest, (i + 2) % kHonest})
                c->GetReference("Users/" + ids[f] + "/NickName").OnValueChanged([&](const ChildEvent&) { ++heard; });
            auto mine = c->GetReference("Users/" + ids[i] + "/NickName");
            int n = 0;
            while (phase < 3) {
                int p = phase;
                auto start = Clock::now();
                auto t = mine.SetValueAsync("player " + std::to_string(i) + " #" + std::to_string(++n));
                c->PumpUntil([&] { return t.IsCompleted(); }, 30);
                double ms = Ms(Clock::now() - start);
                if (p == 1 || p == 2) {
                    std::lock_guard lock(phaseMutex);
                    if (t.IsCompletedSuccessfully()) phases[p - 1].latencies.push_back(ms);
                    else ++phases[p - 1].failed;
                }
                c->PumpUntil([] { return false; }, 0.05);  // listener events, and a pause
            }
        });
    std::thread sampler([&] {
        while (phase < 3) {
            int p = phase;
            double mb = RssMb(server);
            if (p == 1 || p == 2) phases[p - 1].peakMb = std::max(phases[p - 1].peakMb, mb);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    // Let every player settle (sign-ins, listeners' first views), then measure alone.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    phase = 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

    // ---- The attacker, from 127.0.0.2.
    const std::string evil = "127.0.0.2";
    std::vector<std::string> attackerTokens, attackerIds;
    {
        auto http = From(base, evil);
        for (int i = 0; i < 8; ++i) {
            auto r = http.Post("/auth/signin-anonymous", "{}", "application/json");
            Json j = r ? Json::parse(r->body, nullptr, false) : Json();
            if (!j.is_object() || !j.contains("token")) continue;
            attackerTokens.push_back(j["token"]);
            attackerIds.push_back(j["uid"]);
        }
    }
    if (attackerTokens.empty()) {
        fmt::print("the attacker could not sign in\n");
        return 1;
    }
    std::mutex statusMutex;
    std::map<int, long> statuses;
    std::atomic<long> sent{0};
    auto note = [&](const httplib::Result& r) {
        ++sent;
        std::lock_guard lock(statusMutex);
        ++statuses[r ? r->status : 0];
    };
    auto auth = [](const std::string& token) { return httplib::Headers{{"Authorization", "Bearer " + token}}; };
    std::atomic<bool> attacking{true};
    std::vector<std::thread> attackers;
    // Deep bodies, forced friendships, forged messages, overflowing counters, bad scores,
    // the largest values, a filled quota, unlisten junk.
    for (int k = 0; k < 2; ++k)
        attackers.emplace_back([&, k] {
            auto http = From(base, evil);
            std::string token = attackerTokens[k], me = attackerIds[k];
            const std::string victim = ids[0];
            std::string deep = Nested(60000), big(60 * 1024, 'b'), huge(5 << 20, 'h');
            for (long i = 0; attacking; ++i) {
                switch (i % 12) {
                    case 0: note(http.Post("/db/set", auth(token), R"({"path":"Users/)" + me + R"(/x","value":)" + deep + "}", "application/json")); break;
                    case 1: note(http.Post("/db/get", auth(token), R"({"path":"Users","query":)" + deep + "}", "application/json")); break;
                    case 2: note(http.Post("/db/set", auth(token), Json{{"path", "UserRequestedFriends/" + me + "/List/" + victim}, {"value", 0}}.dump(), "application/json")); break;
                    case 3: note(http.Post("/db/set", auth(token), Json{{"path", "UserFriends/" + victim + "/List/" + me}, {"value", 0}}.dump(), "application/json")); break;
                    case 4: note(http.Post("/db/set", auth(token), Json{{"path", "UserRequestedFriends/" + victim + "/List/" + me}, {"value", {{"x", big}}}}.dump(), "application/json")); break;
                    case 5: note(http.Post("/db/increment", auth(token), Json{{"path", "UnreadMessages/" + me + "/List/c"}, {"delta", INT64_MAX}}.dump(), "application/json")); break;
                    case 6: note(http.Post("/leaderboard", auth(token), R"({"name":"top","score":4611686018427387904})", "application/json")); break;
                    case 7: note(http.Post("/leaderboard", R"({"name":"anon","score":5})", "application/json")); break;
                    case 8: note(http.Post("/db/set", auth(token), Json{{"path", "Users/" + me + "/s" + std::to_string(i % 200)}, {"value", big}}.dump(), "application/json")); break;
                    case 9: if (i % 48 == 9) note(http.Post("/db/set", auth(token), Json{{"path", "Users/" + me + "/h"}, {"value", huge}}.dump(), "application/json")); break;
                    case 10: note(http.Post("/events/unlisten", R"({"session":"x","id":"seven"})", "application/json")); break;
                    case 11: note(http.Post("/db/set", auth(token), Json{{"path", "UserMessages/" + me + "-" + victim + "/List/m" + std::to_string(i)}, {"value", {{"UserID", victim}, {"TargetId", me}}}}.dump(), "application/json")); break;
                }
            }
        });
    // Wrong passwords, fourteen at a time, and mail floods.
    attackers.emplace_back([&] {
        while (attacking) {
            std::vector<std::thread> burst;
            for (int i = 0; i < 14; ++i)
                burst.emplace_back([&, i] {
                    auto http = From(base, evil);
                    note(http.Post("/auth/signin", Json{{"email", "victim@example.com"}, {"password", "guess" + std::to_string(i)}}.dump(), "application/json"));
                    note(http.Post("/auth/send-reset", R"({"email":"victim@example.com"})", "application/json"));
                });
            for (auto& t : burst) t.join();
        }
    });
    // Event sessions and streams past their caps, and listeners over the victim's record
    // from every attacker account (their streams never read).
    std::vector<std::unique_ptr<httplib::Client>> streamClients;
    std::vector<std::thread> streamThreads;
    std::mutex streamMutex;
    attackers.emplace_back([&] {
        auto http = From(base, evil);
        for (size_t a = 0; a < attackerTokens.size() && attacking; ++a) {
            for (int s = 0; s < 6 && attacking; ++s) {
                auto r = http.Post("/events/open", auth(attackerTokens[a]), "{}", "application/json");
                note(r);
                Json j = r && r->status == 200 ? Json::parse(r->body, nullptr, false) : Json();
                if (!j.is_object() || !j.contains("session")) continue;
                std::string sid = j["session"];
                for (int l = 0; l < 70; ++l)
                    note(http.Post("/events/listen", auth(attackerTokens[a]),
                                   Json{{"session", sid}, {"id", l}, {"path", l % 7 == 0 ? std::string() : "Users/" + ids[0]}}.dump(),
                                   "application/json"));
                std::lock_guard lock(streamMutex);
                auto c = std::make_unique<httplib::Client>(From(base, evil));
                httplib::Client* raw = c.get();
                streamClients.push_back(std::move(c));
                streamThreads.emplace_back([&, raw, sid] {
                    // Reads one chunk, then stalls: the server's backlog for it must stay bounded.
                    note(raw->Get(("/events/stream?session=" + sid).c_str(), [&](const char*, size_t) {
                        while (attacking) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        return false;
                    }));
                });
            }
        }
        while (attacking) {
            note(http.Post("/events/open", "{}", "application/json"));  // signed out
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    phase = 2;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    phase = 3;
    attacking = false;
    for (auto& t : attackers) t.join();
    {
        std::lock_guard lock(streamMutex);
        for (auto& c : streamClients) c->stop();
    }
    for (auto& t : streamThreads) t.join();
    for (auto& t : honest) t.join();
    sampler.join();
    for (auto& c : players) c->Shutdown();

    bool answering = false;
    {
        httplib::Client probe(base);
        auto r = probe.Get("/status");
        answering = r && r->status == 200;
    }
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    fs::remove_all(data);

    const Phase& a = phases[0];
    const Phase& b = phases[1];
    fmt::print("honest players: {}, each writing its record and listening to two friends; {:.0f} s per phase\n", kHonest, seconds);
    fmt::print("{:<34}{:>18}{:>18}\n", "", "without attacker", "with attacker");
    fmt::print("{:<34}{:>18}{:>18}\n", "honest writes acknowledged", a.latencies.size(), b.latencies.size());
    fmt::print("{:<34}{:>18}{:>18}\n", "honest writes failed", a.failed, b.failed);
    fmt::print("{:<34}{:>18.2f}{:>18.2f}\n", "honest write latency p50 (ms)", a.Pct(0.5), b.Pct(0.5));
    fmt::print("{:<34}{:>18.2f}{:>18.2f}\n", "honest write latency p99 (ms)", a.Pct(0.99), b.Pct(0.99));
    fmt::print("{:<34}{:>18.1f}{:>18.1f}\n", "server memory, peak (MB)", a.peakMb, b.peakMb);
    fmt::print("listener events heard by the honest players: {}\n", heard.load());
    fmt::print("attacker requests: {} sent; by status:", sent.load());
    for (auto& [code, n] : statuses) fmt::print(" {}:{}", code, n);
    fmt::print("\n");
    double ratio = a.Pct(0.99) > 0 ? b.Pct(0.99) / a.Pct(0.99) : 0;
    fmt::print("goal: honest p99 within 2x ({:.2f}x): {}; memory within +50 MB ({:+.1f} MB): {}; server still answering: {}\n", ratio,
               ratio < 2 ? "yes" : "no", b.peakMb - a.peakMb, b.peakMb - a.peakMb < 50 ? "yes" : "no", answering ? "yes" : "no");
    return answering ? 0 : 1;
}
