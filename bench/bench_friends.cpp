// Friends and chat figures on loopback, each beside its baseline:
// - delivery of 1,000 messages from UploadMessage to the partner's listener on the chat's
//   newest message and to its chat-list event (goal: p99 under 15 ms), beside a bare write
//   of the same message to the same listener;
// - a friends page of 20 (the list query and 20 user reads; goal: p99 under 30 ms), beside
//   the list query alone.
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "social/friends/CorvinBackendController.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvan::backend;
using Clock = std::chrono::steady_clock;
using Corvin::CorvinBackendController;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Figures {
    std::vector<double> v;
    int missed = 0;
    // Sorts the samples in place, so their arrival order is lost after the first call. The index
    // is p times the count, cut to a whole number and capped at the last sample: with 1,000
    // samples 0.5 reads index 500, and 1.0 would read 1000 but is capped to 999, the maximum.
    double Pct(double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * v.size()))];
    }
    // Missed events never enter v, so the percentiles describe only what arrived and have to be
    // read together with the missed count.
    std::string Line() {
        return fmt::format("p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, {} missed", Pct(0.5), Pct(0.99), Pct(1.0), missed);
    }
};

struct Player {
    std::string id;
    std::shared_ptr<BackendClient> client;
    CorvinBackendController* friends = nullptr;
};

// PumpUntil drives the clients in this list, so a client has to be added before anything waits on
// it. The list also shares ownership, which keeps the clients alive until main shuts them down.
std::vector<std::shared_ptr<BackendClient>> everyone;

// Pumps all joined clients on each pass, since a message needs both its sender and its receiver to
// make progress. The predicate is tested after a pump, so even one that already holds costs a
// pass. It yields instead of sleeping, which would add the sleep's length to the measured delays.
bool PumpUntil(const std::function<bool()>& pred, double seconds = 2) {
    auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < until) {
        for (auto& c : everyone) c->Pump();
        if (pred()) return true;
        std::this_thread::yield();
    }
    return false;
}

Player Join(tolvan::World& world, const fs::path& data, const BackendServer& server, const std::string& id) {
    Player p;
    p.id = id;
    std::string token;
    BackendServer::MintToken(data, id, token);
    p.client = BackendClient::Create(server.BaseUrl());
    // Must come before the sign-in wait below, because PumpUntil would otherwise not pump this
    // client.
    everyone.push_back(p.client);
    auto t = p.client->SignInWithCustomTokenAsync(token);
    PumpUntil([&] { return t.IsCompleted(); }, 10);
    // The record is written after the sign-in has been waited for, under the same id the token was
    // minted for.
    auto w = p.client->GetReference("Users/" + id).SetValueAsync(Json{{"UserID", id}, {"NickName", id + "Nick"}});
    PumpUntil([&] { return w.IsCompleted(); }, 10);
    p.friends = &world.CreateObject(id).AddComponent<CorvinBackendController>();
    p.friends->Database = p.client;
    p.friends->BackendIsInited = true;
    // The id is captured by value because the controller keeps this function after Join has
    // returned.
    p.friends->OwnIdSource = [id] { return id; };
    return p;
}

// The index makes each body unique, and the newest-message listener recognises the message it is
// waiting for by that text.
Corvin::Message Msg(const Player& from, const Player& to, int i) {
    Corvin::Message m;
    m.BodyTXT = fmt::format("message {} on the way to the meet", i);
    m.DateCreated = "2026-12-29 20:00";
    m.UserID = from.id;
    m.FullName = from.id + "Nick";
    m.TargetId = to.id;
    return m;
}

}  // namespace

int main() {
    tolvan::Log::SetQuiet(true);
    // The process id keeps two runs at the same time out of each other's data.
    fs::path data = fs::temp_directory_path() / fmt::format("tolvan-bench-friends-{}", ::getpid());
    fs::remove_all(data);
    ServerOptions options;
    options.port = 0;
    options.dataDir = data;
    options.log = [](tolvan::LogLevel, const std::string&) {};
    BackendServer server(options);
    if (!server.Start()) return 1;
    tolvan::World world(1);

    Player ann = Join(world, data, server, "Ann"), bo = Join(world, data, server, "Bo");
    const std::string chat = CorvinBackendController::GetUserMessageKey(ann.id, bo.id);

    // ---- Delivery: Bo watches the chat's newest message and his chat list.
    Clock::time_point sent;
    // Empty until the first round starts, which is how the chat-list listener ignores events from
    // its first view.
    std::string expected;
    Figures message, chatList, bare;
    bool heardMessage = false, heardList = false;
    // One listener serves both measurements. Each half of a round points this at its own Figures
    // before sending, so the upload and the bare write are timed along the same receiving path.
    Figures* newest = &message;  // where the newest-message listener's delays go
    bo.client->GetReference("UserMessages/" + chat + "/List").OrderByKey().LimitToLast(1).OnChildAdded([&](const ChildEvent& e) {
        // Drops anything but the current message, such as one arriving after its own wait timed
        // out, and counts the current one at most once.
        if (e.Snapshot.Child("BodyTXT").ValueAsText() != expected || heardMessage) return;
        heardMessage = true;
        newest->v.push_back(Ms(sent, Clock::now()));
    });
    bo.client->GetReference("UserMessagesList/" + bo.id).OnChildAdded([&](const ChildEvent&) {
        // This event is not matched by content: the first one after heardList is cleared counts.
        // The flag is not cleared for the baseline half, so once the upload's event has been
        // heard, later ones are ignored until the next round.
        if (heardList || expected.empty()) return;
        heardList = true;
        chatList.v.push_back(Ms(sent, Clock::now()));
    });
    // The predicate never holds, so this pumps for the full 500 ms.
    PumpUntil([] { return false; }, 0.5);  // the listeners' first views
    // Each round sends one message each way, so both meet a chat of the same length.
    const int kMessages = 1000;
    for (int i = 0; i < kMessages; ++i) {
        newest = &message;
        heardMessage = heardList = false;
        expected = Msg(ann, bo, 2 * i).BodyTXT;
        // The flags and the expected text are set before the upload, since the listeners test them
        // when the events arrive. The clock starts last, leaving that preparation out of the
        // delay.
        sent = Clock::now();
        ann.friends->UploadMessage(Msg(ann, bo, 2 * i), bo.id);
        if (!PumpUntil([&] { return heardMessage && heardList; })) {
            // Each listener is counted on its own: if the message arrives but the chat-list event
            // does not, this adds 0 to message.missed and 1 to chatList.missed.
            message.missed += !heardMessage;
            chatList.missed += !heardList;
        }
        // Baseline: the same kind of message written straight to the chat, no chat-list upkeep.
        newest = &bare;
        heardMessage = false;
        // Uploads take the even indexes and bare writes the odd ones, so round 3 sends messages 6
        // and 7 and no body text repeats within the chat.
        Corvin::Message m = Msg(ann, bo, 2 * i + 1);
        expected = m.BodyTXT;
        sent = Clock::now();
        ann.client->GetReference("UserMessages/" + chat + "/List").Push().SetValueAsync(Json(m.ToJsonObject()));
        if (!PumpUntil([&] { return heardMessage; })) ++bare.missed;
    }
    fmt::print("UploadMessage to the partner's newest-message listener, {} messages: {}\n", kMessages, message.Line());
    fmt::print("UploadMessage to the partner's chat-list event, {} messages: {}\n", kMessages, chatList.Line());
    fmt::print("baseline, a bare message write to the same listener, {} messages: {}\n", kMessages, bare.Line());

    // ---- A friends page of 20: Ann's friends are 20 players with records.
    for (int i = 0; i < 20; ++i) {
        Player f = Join(world, data, server, fmt::format("Friend{:02d}", i));
        // Written through Ann's client, after Join has waited for the friend's own record to be
        // written.
        auto w = ann.client->GetReference("UserFriends/Ann/List/" + f.id).SetValueAsync(0);
        PumpUntil([&] { return w.IsCompleted(); });
    }
    Figures page, listOnly;
    int short_ = 0;
    const int kPages = 300;
    for (int i = 0; i < kPages; ++i) {
        bool done = false;
        auto start = Clock::now();
        ann.friends->GetFriendsAt({0, 20, true, "", "Ann", Corvin::FriendsTabState::Friend, i}, [&](const Corvin::GetFriendsCallback& r) {
            page.v.push_back(Ms(start, Clock::now()));
            // Counts pages that came back with a number of users other than 20, as those would not
            // be timing the full work. The total is printed only when it is not zero.
            short_ += r.users.size() != 20;
            done = true;
        });
        if (!PumpUntil([&] { return done; })) ++page.missed;
        // Keeps what the page request left active from running alongside the baseline read.
        ann.friends->CancelAllActiveTasks();
        // The query is built before the clock is restarted, so only the read itself is timed.
        auto q = ann.client->GetReference("UserFriends/Ann/List").OrderByKey().LimitToLast(20);
        start = Clock::now();
        auto t = q.GetValueAsync();
        if (PumpUntil([&] { return t.IsCompleted(); })) listOnly.v.push_back(Ms(start, Clock::now()));
        else ++listOnly.missed;
    }
    fmt::print("friends page of 20 (list query and 20 user reads), {} pages: {}{}\n", kPages, page.Line(),
               short_ ? fmt::format(", {} short", short_) : "");
    fmt::print("baseline, the list query alone, {} reads: {}\n", kPages, listOnly.Line());

    // The clients close while the server is still running, and the folder goes last because the
    // server keeps its data there.
    for (auto& c : everyone) c->Shutdown();
    server.Stop();
    fs::remove_all(data);
    return 0;
}
