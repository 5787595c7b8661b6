// The friends window over a friends list of 1,000 users on loopback: the friends tab opened
// and dragged to the end of the list and back, page by page, in a 1280x720 window (run it
// under Xvfb; without a display it steps headless, timing the frame's logic and layout).
// Prints the frame times while rows recycle and pages arrive (goal: p99 under 16.7 ms)
// beside the same window standing still, and the backend requests per minute that a full
// pool's status polls cost beside the same minute with the window closed.
//   bench_friends_window [USERS]
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GameWindow.h"
#include "scenes/ProfileScene.h"
#include "scenes/SceneCatalog.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/profile/PellumManager.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

struct Figures {
    std::vector<double> v;
    // Sorts in place and picks by rank. For the 120 standing frames, 0.99 gives 118.8 and so index
    // 118, while 1.0 gives 120 and is capped to 119, the slowest frame. No samples give 0.
    double Pct(double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * v.size()))];
    }
    std::string Line() { return fmt::format("{:5} frames: p50 {:6.2f} ms, p99 {:6.2f} ms, max {:6.2f} ms", v.size(), Pct(0.5), Pct(0.99), Pct(1.0)); }
};

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// Tests the condition before stepping, so one that already holds costs no frame. The limit is real
// time, while each step advances game time by a fixed 1/60 s. The short sleep gives other threads
// time to work between steps.
bool Step(World& world, const std::function<bool()>& until, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!until()) {
        if (Clock::now() > end) return false;
        world.Step(kHeadlessFrame);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// The players' records, each written by its own sign-in, and Ann's friends list of all of them.
bool Seed(const backend::BackendServer& server, const fs::path& data, int users) {
    auto client = backend::BackendClient::Create(server.BaseUrl());
    // Pumps the client until the task completes, then takes the answer from the task itself, so a
    // task that completed with a failure also stops the seeding.
    auto wait = [&](auto task) {
        client->PumpUntil([&] { return task.IsCompleted(); });
        return task.IsCompletedSuccessfully();
    };
    std::map<std::string, backend::Json> list;
    for (int i = 0; i < users; ++i) {
        // Padding to four digits keeps the ids' text order equal to their number order up to
        // 10,000 users: U0007 sorts before U0012.
        const std::string id = fmt::format("U{:04}", i);
        std::string token;
        backend::BackendServer::MintToken(data, id, token);
        if (!wait(client->SignInWithCustomTokenAsync(token))) return false;
        if (!wait(client->GetReference("Users/" + id).SetValueAsync(
                backend::Json{{"UserID", id}, {"NickName", fmt::format("Racer{:04}", i)}, {"FullName", "Racer " + id}})))
            return false;
        // Keys are full paths from the root. They are collected here and written in one update at
        // the end, once the client has signed in as Ann, instead of one request per friend.
        list["UserFriends/Ann/List/" + id] = 0;
    }
    std::string token;
    backend::BackendServer::MintToken(data, "Ann", token);
    if (!wait(client->SignInWithCustomTokenAsync(token))) return false;
    const bool ok = wait(client->RootReference().UpdateChildrenAsync(list));
    client->Shutdown();
    return ok;
}

// One drag of the list: pressed at its middle, moved by `distance` pixels over six frames, released.
struct Dragger {
    Vec2 at{640, 340};
    // -1 means idle, 0 is the press, 1 to 6 are the moves and 7 is the release.
    int frame = -1;
    float distance = 0;
    bool Busy() const { return frame >= 0; }
    void Start(float by) {
        distance = by;
        frame = 0;
    }
    // Sends one pointer event per call, so a whole drag takes eight. With a distance of 320 the
    // press is at y 340, the third move is at 500, and the sixth move and the release are at 660.
    // With -320 it ends at y 20, so both directions stay inside the 720-pixel height.
    void Tick(World& world) {
        EventSystem& events = EventSystem::Of(world);
        constexpr int kMoves = 6;
        if (frame == 0) events.PointerDown(at);
        else if (frame <= kMoves) events.PointerMove({at.x, at.y + distance * static_cast<float>(frame) / kMoves});
        else {
            events.PointerUp({at.x, at.y + distance});
            frame = -1;
            return;
        }
        ++frame;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Anything below 10 is raised to 10, including text that is not a number, which atoi reads as
    // 0.
    const int users = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    const fs::path data = fs::temp_directory_path() / ("tolvan-bench-friends-window-" + std::to_string(::getpid()));
    backend::ServerOptions o;
    o.port = 0;
    o.dataDir = data / "server";
    o.log = [](LogLevel, const std::string&) {};
    backend::BackendServer server(o);
    if (!server.Start()) {
        std::printf("the backend did not start\n");
        return 1;
    }
    const auto seedStart = Clock::now();
    if (!Seed(server, o.dataDir, users)) {
        std::printf("seeding %d users failed\n", users);
        return 1;
    }
    std::printf("%d friends seeded in %.1f s\n", users, std::chrono::duration<double>(Clock::now() - seedStart).count());
    // The address and the player's data folder are set before the profile manager is created,
    // since the run then waits for that manager's backend to come up.
    backend::Backend::SetServerAddress(server.BaseUrl());
    Corvin::CorvinCacheController::SetDataFolder(data / "player");

    World world(1);
    scenes::RegisterAll();
    world.System<backend::BackendSystem>();
    // Gives the layout its 1280x720 size even when no window opens, so the drag's start point at
    // 640, 340 falls in the same place in both modes.
    EventSystem::Of(world).SetScreenSize({1280, 720});
    scenes::EnsureProfileManager(world, world.activeScene());
    auto* profile = Pellum::PellumManager::Instance().get();
    // The null test comes first because the lambda dereferences profile.
    if (!profile || !Step(world, [&] { return profile->IsBackendInited(); })) {
        std::printf("the profile's backend did not start\n");
        return 1;
    }
    std::string token;
    backend::BackendServer::MintToken(o.dataDir, "Ann", token);
    // Logs in as the player whose friends list Seed wrote. The window is not opened until this
    // login has gone through.
    profile->LogInWithCustomTokenID(token);
    if (!Step(world, [&] { return profile->IsUserLogined(); })) {
        std::printf("Ann did not log in\n");
        return 1;
    }
    auto* friends = Corvin::CorvinManager::Instance().get();
    Corvin::CorvinViewController* view = friends->ViewController.get();
    auto client = backend::Backend::DefaultInstance();

    // Frames: the window standing still on a full first page, then the drags down and back up.
    enum class Phase { Open, Still, Down, Up, Done } phase = Phase::Open;
    Figures still, dragging;
    Dragger drag;
    int pages = 0, phaseFrames = 0, sinceProgress = 0, lastLoaded = 0;
    bool stalled = false;
    int lastRequest = 0;
    std::string stallNote;
    auto last = Clock::now();
    auto frame = [&](double ms) {
        Corvin::FriendsListViewController* list = view->GetFriendsListController();
        ++phaseFrames;
        switch (phase) {
            case Phase::Open:
                // Asks for the window for as long as there is no list controller. Measuring then
                // waits until the row pool is filled, scrolling is not blocked and more than 30
                // frames have passed, so opening the window does not count as standing still.
                if (!list) view->ShowFriendsList();
                else if (list->UsersLoaded >= list->ScrollView->GetContentListCount() && !list->ScrollView->IsScrollBlocked() && phaseFrames > 30)
                    phase = Phase::Still, phaseFrames = 0;
                break;
            case Phase::Still:
                still.v.push_back(ms);
                if (phaseFrames >= 120) phase = Phase::Down, phaseFrames = 0;
                break;
            case Phase::Down:
            case Phase::Up: {
                // Skips the first frame after standing still, because its time was taken before
                // any drag had started.
                if (phaseFrames > 1) dragging.v.push_back(ms);
                // Any change counts as progress, as the number grows on the way down and shrinks
                // on the way back.
                if (list->UsersLoaded != lastLoaded) {
                    lastLoaded = list->UsersLoaded;
                    sinceProgress = 0;
                }
                const int pool = list->ScrollView->GetContentListCount();
                // Down ends when all users are loaded, and Up ends when no more than one pool of
                // rows remains, which is the state the drags started from.
                const bool end = phase == Phase::Down ? list->UsersLoaded >= users : list->UsersLoaded <= pool;
                // The direction changes only between drags, so each press gets its release before
                // the phase moves on.
                if (end && !drag.Busy() && !list->ScrollView->IsScrollBlocked()) {
                    phase = phase == Phase::Down ? Phase::Up : Phase::Done;
                    break;
                }
                if (++sinceProgress > 600) {  // ten seconds without a page: report what was reached
                    stalled = true;
                    // Built before phase is set to Done, because the text depends on which
                    // direction stalled.
                    stallNote = fmt::format("{} at {} loaded", phase == Phase::Down ? "down" : "up", list->UsersLoaded);
                    phase = Phase::Done;
                    break;
                }
                if (drag.Busy()) drag.Tick(world);
                else if (!list->ScrollView->IsScrollBlocked()) {
                    // Pages are counted when a drag is about to start, by comparing the request id
                    // with the one seen at the previous start. A drag that triggered no new
                    // request adds nothing, and several requests between two starts count as one
                    // page.
                    if (list->CurrentRequestID != lastRequest) ++pages;
                    lastRequest = list->CurrentRequestID;
                    // This only arms the drag. The press goes out on the next frame, through Tick.
                    drag.Start(phase == Phase::Down ? 320.0f : -320.0f);
                }
                break;
            }
            case Phase::Done:
                Application::Quit();
                break;
        }
    };

    WindowRunOptions options;
    // An upper bound in case the phases never reach Done, which normally ends the windowed run
    // through Application::Quit.
    options.maxFrames = 200000;
    options.perFrame = [&] {
        const auto now = Clock::now();
        // Measures from one callback to the next, so a windowed figure covers the whole frame,
        // including any waiting in it.
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        frame(ms);
    };
    std::string error;
    const bool windowed = RunWindowed(world, options, error);
    if (!windowed) {
        std::printf("No window (%s): stepping headless, the frames' logic and layout only\n", error.c_str());
        // Here the clock covers only the world's step. The sleep comes after the measurement, so
        // these figures are not comparable with the windowed ones.
        while (phase != Phase::Done) {
            const auto start = Clock::now();
            world.Step(kHeadlessFrame);
            frame(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    Corvin::FriendsListViewController* list = view->GetFriendsListController();
    std::printf("%s, %d friends, a pool of %d rows, %d pages forward and back%s\n", windowed ? "window 1280x720" : "headless", users,
                list ? list->ScrollView->GetContentListCount() : 0, pages, stalled ? (" (stalled " + stallNote + ")").c_str() : "");
    std::printf("  standing still:           %s\n", still.Line().c_str());
    std::printf("  dragging, pages arriving: %s (goal p99 < 16.7 ms)\n", dragging.Line().c_str());

    // A minute of game time headless, the full pool polling, then the same minute closed.
    auto minute = [&] {
        const uint64_t before = client->RequestsSent();
        const int frames = static_cast<int>(60.0f / kHeadlessFrame);
        for (int i = 0; i < frames; ++i) {
            world.Step(kHeadlessFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return client->RequestsSent() - before;
    };
    // A windowed run ended by asking the application to quit, so that request is cleared before
    // the world is stepped further.
    Application::ClearQuit();
    const uint64_t open = minute();
    view->HideFriendsList();
    const uint64_t closed = minute();
    // The counts are unsigned, so a closed minute with more requests than the open one, say 45
    // against 40, is reported as 0 polls instead of wrapping to a huge number.
    std::printf("  requests per minute, window open on a full pool: %llu; closed: %llu (status polls: %llu)\n",
                static_cast<unsigned long long>(open), static_cast<unsigned long long>(closed),
                static_cast<unsigned long long>(open > closed ? open - closed : 0));
    // The default client is reset while the server still runs, and the data folder is removed once
    // the server has stopped using it.
    backend::Backend::ResetDefaultInstance();
    server.Stop();
    fs::remove_all(data);
    return 0;
}
