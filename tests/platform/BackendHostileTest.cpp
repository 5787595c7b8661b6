// The backend under attack, as an outside client sends it: each hostile request
// against a real server on loopback, with the status it must get, and after each one
// the server still answering an honest client.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

using Clock = std::chrono::steady_clock;
// Lets through the two outcomes a wrong guess may have and reports anything else with its status
// and body. Pass a plain variable, since r is evaluated more than once.
#define ADD_FAILURE_IF_ODD(r) \
    if (r.code() != "wrong-password" && r.code() != "too-many-requests") ADD_FAILURE() << r.status << " " << r.body

// Nested("[", "]", 2) gives [[1]]. The text is put together directly, so the test never has to
// build or dump a Json value of such depth, which would recurse on its own stack.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "1") {
    std::string s;
    s.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Reads the lines of an event stream on a thread until it ends.
struct StreamReader {
    // Declared first but started in the constructor's body, when the mutex, the list, the flag and
    // the HTTP client it uses already exist.
    std::thread thread;
    std::mutex m;
    // Guarded by m: the reader thread appends while the test counts.
    std::vector<Json> events;
    // Set once the request returns, whether the server closed the stream, the request failed or
    // the destructor stopped it.
    std::atomic<bool> ended{false};
    httplib::Client http;
    StreamReader(const std::string& baseUrl, const std::string& sid) : http(baseUrl) {
        // Allows the stream to be silent for up to 30 seconds before the client gives up on it.
        http.set_read_timeout(30);
        thread = std::thread([this, sid] {
            std::string pending;
            http.Get(("/events/stream?session=" + sid).c_str(), [&](const char* data, size_t len) {
                // Chunks may break anywhere in a line, so the unfinished tail stays in pending. If
                // {"a" arrives first and :1} with its newline next, one event results.
                pending.append(data, len);
                size_t nl;
                while ((nl = pending.find('\n')) != std::string::npos) {
                    std::string line = pending.substr(0, nl);
                    pending.erase(0, nl + 1);
                    if (line.empty()) continue;
                    std::lock_guard lock(m);
                    // Parsing runs with exceptions off: a malformed line becomes a discarded value
                    // that still counts as an event, instead of an exception that would end the
                    // process from this thread.
                    events.push_back(Json::parse(line, nullptr, false));
                }
                // Returning false would make httplib abandon the stream.
                return true;
            });
            ended = true;
        });
    }
    ~StreamReader() {
        // Stopping comes before joining; with join alone, the test would sit until the server
        // ended the stream or the read timeout passed.
        http.stop();
        if (thread.joinable()) thread.join();
    }
    size_t Count() {
        std::lock_guard lock(m);
        return events.size();
    }
    // Looks every 20 ms and returns false once the time is up. No lock is held while pred runs, so
    // pred may call Count, which locks m itself.
    bool WaitFor(const std::function<bool()>& pred, double seconds = 10) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

class BackendHostile : public BackendFixture {
protected:
    // googletest constructs the fixture before it calls SetUp, so the limits are in place by then.
    // At 256 KiB a user has room for four strings of 60 KiB (245,760 of 262,144 bytes) but not for
    // a fifth, which lets the storage rows reach their refusal within ten writes.
    BackendHostile() {
        tune = [](ServerOptions& o) {
            o.maxUserBytes = 256 * 1024;
            o.maxWriteNodes = 1000;
        };
    }
    // Sets up three users: me and other act through bare tokens and hand-written requests, while
    // honest uses the real client and shows that normal service goes on.
    void SetUp() override {
        BackendFixture::SetUp();
        std::tie(me, meUid) = RawAnonymous();
        std::tie(other, otherUid) = RawAnonymous();
        honest = NewClient();
        honestUid = Wait(honest, honest->SignInAnonymouslyAsync()).Result().UserId;
    }
    // Hands back the reply unchecked, because most callers expect a refusal.
    RawReply Set(const std::string& path, const Json& value, const std::string& token) {
        return Raw("POST", "/db/set", Json{{"path", path}, {"value", value}}.dump(), token);
    }
    // The server still answers and still takes an honest user's write.
    void StillServing(const std::string& after) {
        auto status = Raw("GET", "/status");
        EXPECT_EQ(status.status, 200) << "after " << after;
        // The counter goes up with each call, so each write brings a new value; repeating one
        // would change nothing in the tree and prove less.
        auto t = Wait(honest, honest->GetReference("Users/" + honestUid + "/CustomValue/n").SetValueAsync(++honestWrites));
        EXPECT_TRUE(t.IsCompletedSuccessfully()) << "after " << after << ": " << (t.IsFaulted() ? t.Error().FullText() : "");
    }

    std::string me, meUid, other, otherUid, honestUid;
    std::shared_ptr<BackendClient> honest;
    int honestWrites = 0;
};

TEST_F(BackendHostile, EveryHostileRequestGetsItsRefusalAndTheServerKeepsServing) {
    // The smaller id goes first, so both users arrive at the same name: ids a1 and b2 give a1-b2
    // whichever of them asks.
    const std::string chat = meUid < otherUid ? meUid + "-" + otherUid : otherUid + "-" + meUid;
    // One request to refuse and the answer it must get. send runs when the loop reaches the row,
    // not when the table is built, and may do its own preparation before it returns the reply that
    // counts. All rows share one server and its users, so what a row stores or uses up is still
    // there for later rows; keep that in mind when adding or moving one.
    struct Row {
        const char* what;
        std::function<RawReply()> send;
        int status;
        const char* code;  // "" when any
    } rows[] = {
        {"a body nested 60,000 deep in /db/set",
         [&] { return Raw("POST", "/db/set", R"({"path":"Users/)" + meUid + R"(/x","value":)" + Nested("[", "]", 60000) + "}", me); },
         400, "invalid-argument"},
        {"a query nested 100,000 deep in /db/get",
         [&] { return Raw("POST", "/db/get", R"({"path":"Users/)" + meUid + R"(","query":)" + Nested(R"({"a":)", "}", 100000) + "}", me); },
         400, "invalid-argument"},
        {"updates nested 100,000 deep in /db/update",
         [&] { return Raw("POST", "/db/update", R"({"updates":{"Users/)" + meUid + R"(/x":)" + Nested("[", "]", 100000) + "}}", me); },
         400, "invalid-argument"},
        {"forced friendship, step 1: a forged request under the own node",
         [&] { return Set("UserRequestedFriends/" + meUid + "/List/" + otherUid, 0, me); }, 403, "permission-denied"},
        {"forced friendship, step 2: the own id into the victim's friends",
         [&] { return Set("UserFriends/" + otherUid + "/List/" + meUid, 0, me); }, 403, "permission-denied"},
        {"a 100 kB friend request",
         [&] { return Set("UserRequestedFriends/" + otherUid + "/List/" + meUid, Json{{"x", std::string(100000, 'x')}}, me); },
         403, "permission-denied"},
        {"a message posing as the victim",
         [&] { return Set("UserMessages/" + chat + "/List/m1", Json{{"UserID", otherUid}, {"TargetId", meUid}}, me); }, 403, "permission-denied"},
        {"a message with a forged TargetId",
         [&] { return Set("UserMessages/" + chat + "/List/m2", Json{{"UserID", meUid}, {"TargetId", "zzz"}}, me); }, 403, "permission-denied"},
        {"an increment past 2^63-1",
         [&] {
             // Puts the counter at 9,223,372,036,854,775,807, the largest signed 64-bit number.
             // Adding 1 must be refused, as the sum doesn't fit and would otherwise wrap to a
             // negative count.
             Set("UnreadMessages/" + meUid + "/List/c", INT64_MAX, me);
             return Raw("POST", "/db/increment", Json{{"path", "UnreadMessages/" + meUid + "/List/c"}, {"delta", 1}}.dump(), me);
         },
         400, "invalid-value"},
        {"an increment by 2^64-1",
         [&] { return Raw("POST", "/db/increment", R"({"path":"UnreadMessages/)" + meUid + R"(/List/d","delta":18446744073709551615})", me); },
         400, "invalid-value"},
        {"/events/unlisten with a text id",
         [&] { return Raw("POST", "/events/unlisten", R"({"session":"x","id":"seven"})", me); }, 400, "invalid-argument"},
        {"a leaderboard score while signed out",
         [&] { return Raw("POST", "/leaderboard", R"({"name":"x","score":5})"); }, 401, "not-signed-in"},
        {"a leaderboard score of 2^62",
         [&] { return Raw("POST", "/leaderboard", R"({"name":"x","score":4611686018427387904})", me); }, 400, "invalid-argument"},
        {"an event session while signed out", [&] { return Raw("POST", "/events/open"); }, 401, "not-signed-in"},
        {"100 reset mails in a row",
         [&] {
             // The address gets an account first, so the limit is tested on mails that would
             // really be written.
             EXPECT_EQ(Raw("POST", "/auth/signup", R"({"email":"victim@example.com","password":"secret123"})").status, 200);
             RawReply last;
             // The last of the hundred replies is the one judged. This row and the next send from
             // different loopback addresses, so neither uses up the other's allowance.
             for (int i = 0; i < 100; ++i) last = Raw("POST", "/auth/send-reset", R"({"email":"victim@example.com"})", "", "127.0.0.3");
             return last;
         },
         429, "too-many-requests"},
        {"reset mails for 30 addresses from one client address",
         [&] {
             RawReply last;
             // Each request names another address, so no single account comes near its limit and
             // the refusal has to come from counting the sender.
             for (int i = 0; i < 30; ++i)
                 last = Raw("POST", "/auth/send-reset", Json{{"email", "v" + std::to_string(i) + "@example.com"}}.dump(), "", "127.0.0.4");
             return last;
         },
         429, "too-many-requests"},
        {"event sessions of one user past the cap",
         [&] {
             RawReply last;
             // Uses other rather than me: the rows about listeners still have to open sessions for
             // me and would get 429 themselves if this loop had used up its cap.
             for (int i = 0; i < 9; ++i) last = Raw("POST", "/events/open", "{}", other);
             return last;
         },
         429, "too-many-requests"},
        {"event streams of one user past the cap",
         [&] {
             // A fresh user, because other has just run into its cap on event sessions. Five
             // sessions are opened, and four of them get a stream.
             auto [token, uid] = RawAnonymous();
             std::vector<std::unique_ptr<StreamReader>> open;
             std::vector<std::string> sids;
             for (int i = 0; i < 5; ++i) sids.push_back(Raw("POST", "/events/open", "{}", token).json().value("session", ""));
             // Readers are held by pointer, since a mutex and an atomic make them immovable. They
             // live until the lambda returns, so all four streams are still open when the fifth is
             // requested.
             for (int i = 0; i < 4; ++i) open.push_back(std::make_unique<StreamReader>(server->BaseUrl(), sids[i]));
             // The streams open on their own threads, so the count lags behind; the loop allows
             // about a second, 100 rounds of 10 ms.
             for (int i = 0; i < 100 && server->Stats().streams < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
             EXPECT_EQ(server->Stats().streams, 4);
             // The fifth is answered at once instead of holding a thread.
             return Raw("GET", "/events/stream?session=" + sids[4]);
         },
         429, "too-many-requests"},
        {"a listener at the root",
         [&] {
             // The session is real and belongs to the caller, which leaves the empty path as the
             // reason to refuse.
             std::string sid = Raw("POST", "/events/open", "{}", me).json().value("session", "");
             return Raw("POST", "/events/listen", Json{{"session", sid}, {"id", 1}, {"path", ""}}.dump(), me);
         },
         403, "permission-denied"},
        {"a listener over another user's friends",
         [&] {
             std::string sid = Raw("POST", "/events/open", "{}", me).json().value("session", "");
             return Raw("POST", "/events/listen", Json{{"session", sid}, {"id", 2}, {"path", "UserFriends/" + otherUid}}.dump(), me);
         },
         403, "permission-denied"},
        {"a read of the whole root", [&] { return Raw("POST", "/db/get", R"({"path":""})", me); }, 403, "permission-denied"},
        {"a 5 MiB string at Users/<me>/s",
         [&] { return Set("Users/" + meUid + "/s", std::string(5 * 1024 * 1024, 's'), me); }, 413, "value-too-large"},
        {"a value just past the value limit",
         [&] { return Set("Users/" + meUid + "/s", std::string(70 * 1024, 's'), me); }, 413, "value-too-large"},
        {"one request touching 2,000 stored values",
         [&] {
             // Two thousand small entries against the fixture's limit of 1000. The body stays
             // under 30 kB, so the number of values is what gets refused, not their size.
             Json many = Json::object();
             for (int i = 0; i < 2000; ++i) many["k" + std::to_string(i)] = i;
             return Set("Users/" + meUid + "/many", many, me);
         },
         413, "write-too-large"},
        {"60 kB strings stored again and again in the own record",
         [&] {
             // Each string is below the limit for a single value, which the 70 KiB row passes;
             // what grows too large is the record that holds them. The loop ends at the first 413,
             // and if none comes the last reply fails the row.
             RawReply last;
             for (int i = 0; i < 10 && last.status != 413; ++i)
                 last = Set("Users/" + meUid + "/big" + std::to_string(i), std::string(60 * 1024, 'b'), me);
             return last;
         },
         413, "record-too-large"},
        {"60 kB strings stored again and again beside it",
         [&] {
             // These strings go outside the Users record, so its size limit doesn't catch them;
             // the user's total over all nodes does.
             RawReply last;
             for (int i = 0; i < 10 && last.status != 413; ++i)
                 last = Set("UnreadMessages/" + meUid + "/List/big" + std::to_string(i), std::string(60 * 1024, 'b'), me);
             return last;
         },
         413, "quota-exceeded"},
        {"a file name that is not UTF-8",
         [&] { return Raw("POST", "/storage/put?path=UsersData/" + meUid + "/%FF%FE.jpg", "bytes", me, "127.0.0.1", "application/octet-stream"); },
         400, "invalid-path"},
        {"a file past the file limit",
         [&] { return Raw("POST", "/storage/put?path=UsersData/" + meUid + "/a.jpg", std::string(100 * 1024, 'f'), me, "127.0.0.1", "application/octet-stream"); },
         413, "file-too-large"},
        {"connections past the pool and its queue",
         [&] {
             // A server of two connection threads and a queue of one: connections that
             // hold their thread (a request that never ends) fill both and the queue; the
             // next one is answered 503 by the shedding thread, not given a thread.
             ServerOptions o;
             // Port 0 lets the system choose, and small.Port() tells the result.
             o.port = 0;
             o.dataDir = FreshFolder("pool");
             o.maxConnections = 2;
             o.maxQueuedConnections = 1;
             o.log = [](LogLevel, const std::string&) {};
             BackendServer small(o);
             EXPECT_TRUE(small.Start());
             std::vector<int> held;
             // Three connections are two for the threads and one for the queue. The 50 ms pause
             // gives the server time to take each one in before the next arrives.
             for (int i = 0; i < 3; ++i) {
                 int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                 sockaddr_in sa{};
                 sa.sin_family = AF_INET;
                 sa.sin_port = htons(small.Port());
                 inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
                 ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
                 // The blank line that ends the headers is left out, so the server goes on waiting
                 // for the rest. The send below leaves off the literal's closing zero byte.
                 const char partial[] = "GET /status HTTP/1.1\r\nHost: x\r\n";
                 EXPECT_GT(::send(fd, partial, sizeof partial - 1, 0), 0);
                 held.push_back(fd);
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
             auto http = RawClient(small.BaseUrl());
             auto shed = http.Get("/status");
             // Keeps its default state if no answer comes, and the row then fails on the status
             // instead of dereferencing an empty result.
             RawReply r;
             if (shed) {
                 r.status = shed->status;
                 r.body = shed->body;
             }
             EXPECT_EQ(small.Stats().connectionThreads, 2);
             EXPECT_EQ(small.Stats().shedConnections, 1);
             // Closing the sockets ends the unfinished requests and frees both threads and the
             // queue slot.
             for (int fd : held) ::close(fd);
             // And that server serves again once they are gone.
             bool back = false;
             // Tries for about five seconds with a new connection each time, because the server
             // needs a moment to notice the closed sockets.
             for (int i = 0; i < 100 && !back; ++i) {
                 auto again = RawClient(small.BaseUrl()).Get("/status");
                 back = again && again->status == 200;
                 if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
             EXPECT_TRUE(back);
             // The server stops before its folder is deleted, so it isn't still writing there.
             small.Stop();
             std::filesystem::remove_all(o.dataDir);
             return r;
         },
         503, "unavailable"},
    };
    // The checks don't stop the test, so one wrong answer still lets the remaining rows run;
    // SCOPED_TRACE puts the row's description into each failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RawReply r = row.send();
        EXPECT_EQ(r.status, row.status);
        if (*row.code) {
            EXPECT_EQ(r.code(), row.code) << r.body;
        }
        // No internal text in a refusal.
        EXPECT_FALSE(httplib::Headers(r.headers).count("EXCEPTION_WHAT"));
        // The JSON library names its exceptions in their text, type_error among them, and httplib
        // can put a handler's exception into the EXCEPTION_WHAT header. Either one in a reply
        // would mean that an internal error had reached the client.
        EXPECT_EQ(r.body.find("type_error"), std::string::npos) << r.body;
        StillServing(row.what);
    }
    // Refusals wrote nothing; the victim's friends list is as it was.
    EXPECT_FALSE(Wait(honest, honest->GetReference("UserFriends/" + otherUid).GetValueAsync()).Result().Exists());
    EXPECT_LE(BackendServer::ListOutbox(data).size(), 5u);  // the victim's mails stopped at the account's limit
}

// The 112-second stall: one user writing the largest value it may beside 60,000 small
// keys of its own (at the default limits), while another user's small writes keep their
// latency.
class BackendStall : public BackendHostile {
protected:
    // The base constructor has already set small limits. Clearing tune afterwards, but before
    // SetUp, brings back the defaults that this measurement needs.
    BackendStall() { tune = nullptr; }
};

TEST_F(BackendStall, ABigWriterDoesNotStallOtherUsersWrites) {
    // 60,000 small keys take many requests now (1000 paths an update, the record 64 kB).
    auto http = RawClient(server->BaseUrl());
    // Reuses one connection for the sixty large requests.
    http.set_keep_alive(true);
    for (int i = 0; i < 60; ++i) {
        Json updates = Json::object();
        // i * 1000 + k numbers the keys from 0 to 59,999 without repeats, so each update adds a
        // thousand new ones.
        for (int k = 0; k < 1000; ++k) updates["UserFriends/" + meUid + "/List/k" + std::to_string(i * 1000 + k)] = 0;
        auto r = http.Post("/db/update", {{"Authorization", "Bearer " + me}}, Json{{"updates", updates}}.dump(), "application/json");
        ASSERT_TRUE(r && r->status == 200) << i;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> bigWrites{0};
    // Written by the big writer's thread alone, so comparing first and storing after loses no
    // update; it is atomic because the test thread reads it.
    std::atomic<double> slowestBig{0};
    // While this thread runs, the test uses EXPECT and not ASSERT: a fatal failure would return
    // from the test with the thread unjoined, and destroying a joinable thread ends the process.
    std::thread attacker([&] {
        for (int i = 0; !stop; ++i) {
            auto start = Clock::now();
            // The letter moves on with each round, so each write really changes the value. Writing
            // the same 50 KiB again would change nothing and skip the work to be measured.
            auto r = Set("Users/" + meUid + "/s", std::string(50 * 1024, static_cast<char>('a' + i % 26)), me);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (r.status == 200) ++bigWrites;
            if (ms > slowestBig) slowestBig = ms;
            // The 5 MiB form is refused outright.
            if (i % 8 == 0) {
                // Sent in every eighth round, from the first one on. It comes after the timing, so
                // it adds load without counting towards slowestBig.
                EXPECT_EQ(Set("Users/" + meUid + "/s", std::string(5 << 20, 'x'), me).status, 413);
            }
        }
    });
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
        auto start = Clock::now();
        auto t = Wait(honest, honest->GetReference("Users/" + honestUid + "/CustomValue/v").SetValueAsync(i));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        EXPECT_TRUE(t.IsCompletedSuccessfully());
    }
    // The thread is joined before the results are judged, so bigWrites and slowestBig are final.
    stop = true;
    attacker.join();
    // Sorted, the last entry is the slowest write and entry 20 of 40 serves as the median.
    std::sort(ms.begin(), ms.end());
    // Without this the test could pass with each big write refused, and so with no load at all.
    EXPECT_GT(bigWrites, 0);
    // Was 112 s for both. The bounds leave room for a sanitizer build on a busy machine.
    EXPECT_LT(ms.back(), 1500.0) << "p50 " << ms[ms.size() / 2] << " ms";
    EXPECT_LT(slowestBig.load(), 1500.0);
    std::printf("other user's writes beside the big writer: p50 %.1f ms, max %.1f ms; the big write at most %.1f ms\n",
                ms[ms.size() / 2], ms.back(), slowestBig.load());
    StillServing("the big writer");
}

// Fourteen wrong passwords at once: each counted before its hash, at most the cap hashing.
TEST_F(BackendHostile, ConcurrentWrongPasswordsHashAtMostTheCapAndTheLimit) {
    ASSERT_EQ(Raw("POST", "/auth/signup", R"({"email":"owner@example.com","password":"secret123"})").status, 200);
    // Creating the account may hash a password too, so the hashes are counted as a difference from
    // here.
    ServerStats before = server->Stats();
    std::vector<std::thread> threads;
    // Sized up front so that each thread fills its own slot; no lock is needed, and nothing moves
    // while the threads run.
    std::vector<RawReply> replies(14);
    for (int i = 0; i < 14; ++i)
        threads.emplace_back([&, i] {
            replies[i] = Raw("POST", "/auth/signin", Json{{"email", "owner@example.com"}, {"password", "guess" + std::to_string(i)}}.dump(),
                             "", "127.0.0.2");
        });
    for (auto& t : threads) t.join();
    // The comparisons below add up as 0 or 1. Of fourteen guesses at most ten may be checked
    // against the password, so at least four have to be throttled.
    int wrong = 0, throttled = 0;
    for (auto& r : replies) {
        wrong += r.code() == "wrong-password";
        throttled += r.code() == "too-many-requests";
    }
    ServerStats after = server->Stats();
    for (auto& r : replies) ADD_FAILURE_IF_ODD(r);
    EXPECT_EQ(wrong + throttled, 14);
    EXPECT_LE(wrong, 10);
    EXPECT_GE(throttled, 4);
    EXPECT_LE(after.passwordHashes - before.passwordHashes, 10);
    // At most two hashes may run side by side, however many requests arrive together. This is a
    // peak over the server's life, not a difference.
    EXPECT_LE(after.peakConcurrentHashes, 2);
}

// A stranger throttled on the owner's account does not lock the owner out, and unknown
// e-mails are throttled like known ones.
TEST_F(BackendHostile, TheOwnerSignsInWhileAStrangerIsThrottled) {
    ASSERT_EQ(Raw("POST", "/auth/signup", R"({"email":"owner@example.com","password":"secret123"})").status, 200);
    std::string last;
    // Eleven guesses are one more than the ten the previous test allows; only the reply to the
    // last is kept.
    for (int i = 0; i < 11; ++i)
        last = Raw("POST", "/auth/signin", Json{{"email", "owner@example.com"}, {"password", "guess" + std::to_string(i)}}.dump(), "", "127.0.0.2").code();
    EXPECT_EQ(last, "too-many-requests");
    // Even the right password is refused to the stranger's address now.
    EXPECT_EQ(Raw("POST", "/auth/signin", R"({"email":"owner@example.com","password":"secret123"})", "", "127.0.0.2").code(),
              "too-many-requests");
    auto owner = NewClient();
    auto t = Wait(owner, owner->SignInWithEmailAndPasswordAsync("owner@example.com", "secret123"));
    EXPECT_TRUE(t.IsCompletedSuccessfully()) << (t.IsFaulted() ? t.Error().FullText() : "");

    // No account has this e-mail. If such guesses were never throttled, the difference would
    // reveal which addresses are registered. Another source address keeps the earlier guesses from
    // causing the refusal.
    for (int i = 0; i < 11; ++i)
        last = Raw("POST", "/auth/signin", R"({"email":"nobody@example.com","password":"secret123"})", "", "127.0.0.5").code();
    EXPECT_EQ(last, "too-many-requests");
}

class BackendSessions : public BackendFixture {
protected:
    // Two sessions of one e-mail account: the listening one and another device.
    void TwoSessions() {
        // Signing up already returns a token, so this is the first session; the sign-in below adds
        // the second to the same account.
        Json a = Raw("POST", "/auth/signup", R"({"email":"l@example.com","password":"secret123"})").json();
        token = a.value("token", "");
        uid = a.value("uid", "");
        second = Raw("POST", "/auth/signin", R"({"email":"l@example.com","password":"secret123"})").json().value("token", "");
        ASSERT_FALSE(token.empty());
        ASSERT_FALSE(second.empty());
        sid = Raw("POST", "/events/open", "{}", token).json().value("session", "");
        ASSERT_FALSE(sid.empty());
        // The reader connects before the listener is registered, so it is there to receive the
        // first view.
        reader = std::make_unique<StreamReader>(server->BaseUrl(), sid);
        ASSERT_EQ(Raw("POST", "/events/listen", Json{{"session", sid}, {"id", 1}, {"path", "Users/" + uid}}.dump(), token).status, 200);
        ASSERT_TRUE(reader->WaitFor([&] { return reader->Count() >= 1; }));  // the first view
        // A change made by the other session has to arrive as a second event. This proves that the
        // listener works, so that silence later on means something.
        Write(1);
        ASSERT_TRUE(reader->WaitFor([&] { return reader->Count() >= 2; }));
        EXPECT_EQ(server->Stats().listeners, 1);
    }
    // Writes with the second token, leaving the listening session to listen. Callers pass a new n
    // each time, because an unchanged value would raise no event.
    void Write(int n) {
        ASSERT_EQ(Raw("POST", "/db/set", Json{{"path", "Users/" + uid + "/n"}, {"value", n}}.dump(), second).status, 200);
    }
    // Waits for the stream to end before it reads the listener count, which is checked once and
    // not polled. After that the old token has to be refused for plain reads as well.
    void ExpectEnded() {
        EXPECT_TRUE(reader->WaitFor([&] { return reader->ended.load(); })) << "the stream kept going";
        EXPECT_EQ(server->Stats().listeners, 0);
        EXPECT_EQ(Raw("POST", "/db/get", Json{{"path", "Users/" + uid}}.dump(), token).code(), "not-signed-in");
    }
    std::string token, second, uid, sid;
    // Null until TwoSessions runs, since the reader starts in its constructor and needs the
    // session id.
    std::unique_ptr<StreamReader> reader;
};

TEST_F(BackendSessions, ListenersEndWhenTheirSessionSignsOut) {
    TwoSessions();
    ASSERT_EQ(Raw("POST", "/auth/signout", "{}", token).status, 200);
    ExpectEnded();
    // The account's other session (a second device, or a stolen copy) ended with it.
    EXPECT_EQ(Raw("POST", "/db/get", Json{{"path", "Users/" + uid}}.dump(), second).code(), "not-signed-in");
    // A write from a fresh sign-in reaches no listener of the ended session.
    second = Raw("POST", "/auth/signin", R"({"email":"l@example.com","password":"secret123"})").json().value("token", "");
    // Taken after the stream has ended, so any later growth would be an event that leaked to the
    // ended session.
    size_t heard = reader->Count();
    Write(2);
    // Silence can't be waited for by a condition, so a fixed pause gives a stray event time to
    // arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(reader->Count(), heard);
}

TEST_F(BackendSessions, ListenersEndWhenThePasswordIsReset) {
    TwoSessions();
    ASSERT_EQ(Raw("POST", "/auth/send-reset", R"({"email":"l@example.com"})").status, 200);
    OutboxMail mail = BackendServer::ListOutbox(data).back();
    // Takes everything behind "code=", whose five characters the + 5 skips. This relies on the
    // code being the last part of the link.
    std::string code = mail.link.substr(mail.link.find("code=") + 5);
    auto web = RawClient(server->BaseUrl());
    // Sent as form fields, the way a browser submits the reset page, and not as JSON.
    httplib::Params form{{"mode", "resetPassword"}, {"code", code}, {"password", "new password"}};
    ASSERT_EQ(web.Post("/auth/action", form)->status, 200);
    ExpectEnded();
    // The reset ends this session as well, although it was neither listening nor the one checked
    // by ExpectEnded.
    EXPECT_EQ(Raw("POST", "/db/get", Json{{"path", "Users/" + uid}}.dump(), second).code(), "not-signed-in");
}

TEST_F(BackendSessions, TheClientsListenerHearsNothingAfterItsSignOut) {
    auto listener = SignedIn("c@example.com");
    std::string id = listener->CurrentUser().UserId;
    auto writer = NewClient();
    ASSERT_TRUE(Wait(writer, writer->SignInWithEmailAndPasswordAsync("c@example.com", "secret123")).IsCompletedSuccessfully());
    // Counts values alone: a callback that carries a DatabaseError, which a sign-out may cause, is
    // left out.
    int values = 0;
    listener->GetReference("Users/" + id + "/n").OnValueChanged([&](const ChildEvent& e) {
        if (!e.DatabaseError) ++values;
    });
    // The first value comes from attaching and the second from the write, so the count is known
    // before the sign-out.
    ASSERT_TRUE(listener->PumpUntil([&] { return values == 1; }));
    Wait(writer, writer->GetReference("Users/" + id + "/n").SetValueAsync(1));
    ASSERT_TRUE(listener->PumpUntil([&] { return values == 2; }));
    listener->SignOut();
    // SignOut isn't awaited, so the test watches the server until the listener is gone. Writing
    // earlier could race with the sign-out and deliver a third value.
    ASSERT_TRUE(listener->PumpUntil([&] { return server->Stats().listeners == 0; }));
    Wait(writer, writer->GetReference("Users/" + id + "/n").SetValueAsync(2));
    Settle(listener, 0.4);
    EXPECT_EQ(values, 2);
}

class BackendLifetime : public BackendSessions {
protected:
    // Use renews the 1 second lifetime but not the 3 second maximum. Both are small so that the
    // test can outlast them with real pauses.
    BackendLifetime() {
        tune = [](ServerOptions& o) {
            o.sessionSeconds = 1;
            o.sessionMaxSeconds = 3;
        };
    }
};

TEST_F(BackendLifetime, ASessionPastItsLifetimeIsRefusedAndUseRenewsIt) {
    auto get = [&](const std::string& tok, const std::string& id) {
        return Raw("POST", "/db/get", Json{{"path", "Users/" + id}}.dump(), tok);
    };
    // Read before the sign-in, so the measured life includes the request that created the session
    // and can't come out too short.
    auto born = Clock::now();
    auto [t, id] = RawAnonymous();
    // Used every 0.3 s it lives past its 1 s lifetime...
    for (int i = 0; i < 6; ++i) {
        // Six reads 300 ms apart cover about 1.8 seconds, well past 1 second and still short of 3.
        EXPECT_EQ(get(t, id).status, 200) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // ...but not past its longest life, however busy (3 s here).
    while (get(t, id).status == 200 && Clock::now() - born < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The end is noticed at the next read, up to about 0.3 seconds late, hence the margin around
    // 3. A session that never ended would leave the loop at 5 seconds and fail the upper bound.
    double lived = std::chrono::duration<double>(Clock::now() - born).count();
    EXPECT_GE(lived, 2.5);
    EXPECT_LE(lived, 4.0);
    EXPECT_EQ(get(t, id).code(), "not-signed-in");

    // Left alone for longer than the lifetime a session ends, listeners and streams with it.
    auto [u, uid2] = RawAnonymous();
    std::string sid = Raw("POST", "/events/open", "{}", u).json().value("session", "");
    StreamReader reader(server->BaseUrl(), sid);
    ASSERT_EQ(Raw("POST", "/events/listen", Json{{"session", sid}, {"id", 1}, {"path", "Users/" + uid2}}.dump(), u).status, 200);
    EXPECT_EQ(server->Stats().listeners, 1);
    // 1.4 seconds pass without a request from this session. Its stream is open the whole time, so
    // an open stream must not count as use.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    auto refused = get(u, uid2);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.code(), "not-signed-in");
    EXPECT_TRUE(reader.WaitFor([&] { return reader.ended.load(); }));
    EXPECT_EQ(server->Stats().listeners, 0);
}

class BackendSessionCap : public BackendSessions {
protected:
    // Three sessions are allowed, so the sign-up plus three sign-ins below makes one too many.
    BackendSessionCap() {
        tune = [](ServerOptions& o) { o.maxSessionsPerUser = 3; };
    }
};

TEST_F(BackendSessionCap, ANewSignInPastTheCapEndsTheOldestSession) {
    std::vector<std::string> tokens{Raw("POST", "/auth/signup", R"({"email":"s@example.com","password":"secret123"})").json().value("token", "")};
    for (int i = 0; i < 3; ++i)
        tokens.push_back(Raw("POST", "/auth/signin", R"({"email":"s@example.com","password":"secret123"})").json().value("token", ""));
    // tokens[0] came from the sign-up and is the oldest, so it is the one to go; the three
    // sign-ins stay valid.
    EXPECT_EQ(Raw("GET", "/auth/me", "", tokens[0]).code(), "not-signed-in");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Raw("GET", "/auth/me", "", tokens[i]).status, 200) << i;
    EXPECT_EQ(server->Stats().sessions, 3);
}

TEST_F(BackendSessions, TheDataFolderIsPrivateToTheServer) {
    server->Stop();
    // Done while the server is stopped, so the next start meets a folder that is open to everyone
    // and has to narrow it, not merely create new ones privately.
    std::filesystem::permissions(data, std::filesystem::perms::all);  // an older, open folder
    StartServer();
    // The account, the mail and the stored value make the server write each kind of file before
    // the modes are checked.
    ASSERT_EQ(Raw("POST", "/auth/signup", R"({"email":"m@example.com","password":"secret123"})").status, 200);
    ASSERT_EQ(Raw("POST", "/auth/send-reset", R"({"email":"m@example.com"})").status, 200);
    auto [t, id] = RawAnonymous();
    ASSERT_EQ(Raw("POST", "/db/set", Json{{"path", "Users/" + id + "/n"}, {"value", 1}}.dump(), t).status, 200);
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // The mask drops the file type bits and keeps the permissions, so the result compares
        // directly with 0700 or 0600.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(data / "outbox"), 0700u);
    int files = 0;
    for (auto dir : {data, data / "outbox"})
        for (auto& f : std::filesystem::directory_iterator(dir))
            if (f.is_regular_file()) {
                EXPECT_EQ(mode(f.path()), 0600u) << f.path();
                ++files;
            }
    EXPECT_GE(files, 6);  // server.key, accounts.db and tree.db with their journals, the mail
    // SQLite keeps this file while a database in write-ahead mode is open. Finding it shows that
    // the journals were among the files checked above, where recent changes can sit before they
    // reach the main file.
    EXPECT_TRUE(std::filesystem::exists(data / "accounts.db-wal"));
}

}  // namespace
}  // namespace tolvan::backend::testing
