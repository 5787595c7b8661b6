// Chat window figures, each beside its baseline:
// - window to window: send pressed in one game process to the bubble placed in the other's
//   chat window, both stepping at 60 frames a second, over 200 messages (goal: p99 under
//   100 ms), beside the bare write of a message to a listener in another client;
// - opening a chat of 1,000 messages (goal: under 200 ms) and scrolling back through all of
//   it a page at a time (goal: p99 frame under 16.7 ms), beside the frames of the same
//   window standing still.
//   bench_chat [--messages N]
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ChatWindowScene.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsMessageViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/MessageViewController.h"
#include "social/profile/PellumManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tolvan;
using namespace tolvan::backend;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Figures {
    std::vector<double> v;
    int missed = 0;
    double Pct(double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * v.size()))];
    }
    std::string Line() {
        return fmt::format("p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, {} missed", Pct(0.5), Pct(0.99), Pct(1.0), missed);
    }
};

// One player's game: the profile and friends managers logged in, and the shipped chat window.
struct Game {
    World world{1};
    Pellum::PellumManager* profile = nullptr;
    Corvin::CorvinManager* manager = nullptr;
    SceneObject* windowObject = nullptr;
    Corvin::FriendsMessageViewController* window = nullptr;

    bool Start(const std::string& url, const fs::path& serverData, const std::string& id) {
        Settings::Install(SettingsStore::InMemory());
        world.System<BackendSystem>();
        EventSystem::Of(world).SetScreenSize({1280, 720});
        Backend::SetServerAddress(url);
        auto& p = world.CreateObject("Pellum");
        p.AddComponent<Pellum::ProfileController>();
        p.AddComponent<Pellum::ProfileBackendController>();
        profile = &p.AddComponent<Pellum::PellumManager>();
        auto& c = world.CreateObject("Corvin");
        c.AddComponent<Corvin::CorvinBackendController>();
        manager = &c.AddComponent<Corvin::CorvinManager>();
        bool inited = false, in = false;
        profile->InitBackend([&](const Pellum::CallbackInitBackendMessage& m) { inited = m.IsSuccess; });
        if (!Until([&] { return inited; })) return false;
        manager->CheckBackendInitialization();
        std::string token;
        BackendServer::MintToken(serverData, id, token);
        profile->LogInWithCustomTokenID(token, [&](const Pellum::CallbackLoginMessage& m) { in = m.IsSuccess; });
        if (!Until([&] { return in; })) return false;
        auto w = Backend::DefaultInstance()->GetReference("Users/" + id).SetValueAsync(Json{{"UserID", id}, {"NickName", id}});
        Until([&] { return w.IsCompleted(); });
        scenes::RegisterChatWindowTemplate();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
        windowObject = world.Instantiate(scenes::kChatWindowTemplate, {}, {}, &canvas.transform());
        windowObject->SetActive(false);
        window = windowObject->GetComponentInChildren<Corvin::FriendsMessageViewController>(true);
        return window != nullptr;
    }
    void Open(const std::string& partner) {
        windowObject->SetActive(true);
        window->LoadUserMessages(partner);
    }
    // Frames as fast as they go until pred holds.
    bool Until(const std::function<bool()>& pred, double seconds = 10) {
        auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (Clock::now() < until) {
            world.Step(float(kFrame));
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // One frame at 60 a second: stepped, then the rest of its time slept.
    void PacedFrame() {
        auto start = Clock::now();
        world.Step(float(kFrame));
        std::this_thread::sleep_until(start + std::chrono::microseconds(int(kFrame * 1e6)));
    }
    Corvin::MessageViewController* Bottom() {
        Corvin::MessageViewController* last = nullptr;
        for (auto& row : window->ScrollView->ContentRect->gameObject().children())
            if (row->activeSelf()) last = row->GetComponentInChildren<Corvin::MessageViewController>(true);
        return last;
    }
};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// A child process: the sender presses send every 100 ms; the receiver notes when each bubble
// is placed, from the send time the text carries (the monotonic clock is the machine's).
int Side(const std::string& role, const std::string& url, const fs::path& serverData, int count, const fs::path& out) {
    Log::SetQuiet(true);
    Game g;
    const bool sender = role == "sender";
    if (!g.Start(url, serverData, sender ? "Sender" : "Receiver")) return 2;
    g.Open(sender ? "Receiver" : "Sender");
    if (!g.Until([&] { return g.window->FirstMessagesWasLoaded; })) return 3;
    std::ofstream(out.string() + ".ready") << "ready";
    if (sender) {
        while (!fs::exists(out.string() + ".go")) g.PacedFrame();
        for (int i = 0; i < count; ++i) {
            g.window->MessageInput->SetText(fmt::format("bench {} {}", i, NowNs()));
            g.window->UploadMessage();
            for (int f = 0; f < 6; ++f) g.PacedFrame();
        }
        for (int f = 0; f < 120; ++f) g.PacedFrame();
        return 0;
    }
    Figures placed;
    std::string lastKey;
    int seen = 0;
    auto until = Clock::now() + std::chrono::seconds(30 + count / 5);
    while (seen < count && Clock::now() < until) {
        g.PacedFrame();
        Corvin::MessageViewController* bubble = g.Bottom();
        if (!bubble || bubble->CurrentMessage.Key == lastKey) continue;
        lastKey = bubble->CurrentMessage.Key;
        int index = 0;
        long long sentNs = 0;
        if (std::sscanf(bubble->CurrentMessage.BodyTXT.c_str(), "bench %d %lld", &index, &sentNs) != 2) continue;
        placed.v.push_back((NowNs() - sentNs) / 1e6);
        ++seen;
    }
    placed.missed = count - seen;
    std::ofstream(out) << placed.Line();
    return 0;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WindowToWindow(const BackendServer& server, const fs::path& data, int count) {
    // Baseline: the same message written by one client and heard by another's listener.
    {
        auto a = BackendClient::Create(server.BaseUrl()), b = BackendClient::Create(server.BaseUrl());
        std::string ta, tb;
        BackendServer::MintToken(data, "BaseA", ta);
        BackendServer::MintToken(data, "BaseB", tb);
        auto sa = a->SignInWithCustomTokenAsync(ta), sb = b->SignInWithCustomTokenAsync(tb);
        auto pump = [&](const std::function<bool()>& pred, double s) {
            auto until = Clock::now() + std::chrono::milliseconds(int(s * 1000));
            while (Clock::now() < until) {
                a->Pump();
                b->Pump();
                if (pred()) return true;
                std::this_thread::yield();
            }
            return false;
        };
        pump([&] { return sa.IsCompleted() && sb.IsCompleted(); }, 10);
        // Another pair's chat, so the two games meet a fresh one.
        std::string pathA = "UserMessages/BaseA-BaseB/List";
        std::string expected;
        bool heard = false;
        Clock::time_point sent;
        Figures bare;
        b->GetReference(pathA).OrderByKey().LimitToLast(1).OnChildAdded([&](const ChildEvent& e) {
            if (e.Snapshot.Child("BodyTXT").ValueAsText() == expected) heard = true;
        });
        pump([] { return false; }, 0.3);
        for (int i = 0; i < count; ++i) {
            Corvin::Message m;
            m.BodyTXT = expected = fmt::format("baseline {}", i);
            m.UserID = "BaseA";
            m.TargetId = "BaseB";
            heard = false;
            sent = Clock::now();
            a->GetReference(pathA).Push().SetValueAsync(Json(m.ToJsonObject()));
            if (pump([&] { return heard; }, 2)) bare.v.push_back(Ms(sent, Clock::now()));
            else ++bare.missed;
        }
        a->Shutdown();
        b->Shutdown();
        fmt::print("baseline, a bare message write to another client's listener, {} messages: {}\n", count, bare.Line());
    }
    const fs::path out = data / "receiver.txt";
    std::string url = server.BaseUrl(), n = std::to_string(count);
    pid_t receiver = Spawn({"bench_chat", "--side", "receiver", url, data.string(), n, out.string()});
    pid_t sender = Spawn({"bench_chat", "--side", "sender", url, data.string(), n, (data / "sender.txt").string()});
    // Both windows open and listening before the first send.
    auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && !(fs::exists(out.string() + ".ready") && fs::exists(data / "sender.txt.ready")))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(data / "sender.txt.go") << "go";
    int status = 0;
    waitpid(sender, &status, 0);
    waitpid(receiver, &status, 0);
    std::string line = Slurp(out);
    fmt::print("send pressed to the bubble placed in the other game, 60 frames a second, {} messages: {}\n", count,
               line.empty() ? std::string("no figures (the receiver failed)") : line);
}

void OpenAndScrollBack(const BackendServer& server, const fs::path& data, int count) {
    Game g;
    if (!g.Start(server.BaseUrl(), data, "Reader")) return;
    // The history, written by the partner straight into the chat.
    auto writer = BackendClient::Create(server.BaseUrl());
    std::string token;
    BackendServer::MintToken(data, "Writer", token);
    auto s = writer->SignInWithCustomTokenAsync(token);
    while (!s.IsCompleted()) writer->Pump();
    std::vector<Task<void>> writes;
    for (int i = 0; i < count; ++i) {
        Corvin::Message m;
        m.BodyTXT = fmt::format("message {} of the long chat, long enough to wrap onto a second line of its bubble", i);
        m.UserID = "Writer";
        m.TargetId = "Reader";
        m.FullName = "Writer";
        m.DateCreated = "2026-12-29 20:00";
        writes.push_back(writer->GetReference("UserMessages/Reader-Writer/List").Push().SetValueAsync(Json(m.ToJsonObject())));
        if (writes.size() >= 50) {
            for (auto& w : writes)
                while (!w.IsCompleted()) writer->Pump();
            writes.clear();
        }
    }
    for (auto& w : writes)
        while (!w.IsCompleted()) writer->Pump();

    auto start = Clock::now();
    g.Open("Writer");
    bool opened = g.Until([&] { return g.window->FirstMessagesWasLoaded; });
    double openMs = Ms(start, Clock::now());
    fmt::print("opening a chat of {} messages, to its newest page placed: {:.2f} ms{}\n", count, openMs, opened ? "" : " (not opened)");

    Figures still, paging;
    for (int f = 0; f < 300; ++f) {
        auto t = Clock::now();
        g.world.Step(float(kFrame));
        still.v.push_back(Ms(t, Clock::now()));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Scrolled back a page whenever the list can take one, until the first message is in it.
    int pages = 0;
    auto until = Clock::now() + std::chrono::seconds(60);
    const std::string oldestBody = "message 0 of";
    while (Clock::now() < until) {
        auto* list = g.window->ScrollView.get();
        if (!list->IsScrollBlocked()) {
            if (!g.window->MessagesKeys.empty() && g.Bottom()) {
                bool atTop = false;
                for (auto& row : list->ContentRect->gameObject().children())
                    if (row->activeSelf()) {
                        auto* b = row->GetComponentInChildren<Corvin::MessageViewController>(true);
                        atTop = b && b->CurrentMessage.BodyTXT.rfind(oldestBody, 0) == 0;
                        break;
                    }
                if (atTop) break;
            }
            g.window->AutoLoadContent(false);
            ++pages;
        }
        auto t = Clock::now();
        g.world.Step(float(kFrame));
        paging.v.push_back(Ms(t, Clock::now()));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    fmt::print("scrolling back through it, {} pages of {}, frame time: {}\n", pages, g.window->AutoLoadCount, paging.Line());
    fmt::print("baseline, the same window standing still, frame time: {}\n", still.Line());
    writer->Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 7 && std::strcmp(argv[1], "--side") == 0)
        return Side(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6]);
    int messages = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--messages") == 0) messages = std::max(1, std::atoi(argv[i + 1]));
    Log::SetQuiet(true);
    fs::path data = fs::temp_directory_path() / fmt::format("tolvan-bench-chat-{}", ::getpid());
    fs::remove_all(data);
    ServerOptions options;
    options.port = 0;
    options.dataDir = data;
    options.log = [](LogLevel, const std::string&) {};
    BackendServer server(options);
    if (!server.Start()) return 1;
    WindowToWindow(server, data, messages);
    OpenAndScrollBack(server, data, 1000);
    server.Stop();
    fs::remove_all(data);
    return 0;
}
