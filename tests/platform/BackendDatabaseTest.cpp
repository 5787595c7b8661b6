/*
 * Exercises the backend's JSON tree rules and its client database interface, from plain functions
 * on a tree up to a server process that is killed and restarted. The tree tests need no server;
 * the others go through a fixture that signs in one anonymous client and keeps its id for building
 * paths. Calls return tasks, and both their results and listener callbacks show up while the
 * client is pumped, so tests wait for a condition first and then compare. Where a test claims that
 * nothing more arrives, it pumps on with Settle before it checks.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>


#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

using Keys = std::vector<std::string>;

// The 1234 handed to Normalize is the server time, which is why {".sv":"timestamp"} comes out as
// 1234. An empty string is a real value and survives, while null, {} and [] vanish:
// {"a":null,"b":{},"c":[],"d":""} is stored as {"d":""}.
TEST(BackendTree, WrittenValuesTakeTheStoredForm) {
    struct Case {
        const char* what;
        Json in, stored;
    } cases[] = {
        {"array becomes a map", Json::parse(R"([1,"a"])"), Json::parse(R"({"0":1,"1":"a"})")},
        {"empty array is absent", Json::array(), Json()},
        {"empty map is absent", Json::object(), Json()},
        {"nulls and empty children drop", Json::parse(R"({"a":null,"b":{},"c":[],"d":""})"), Json::parse(R"({"d":""})")},
        {"server time", Json::parse(R"({"t":{".sv":"timestamp"}})"), Json::parse(R"({"t":1234})")},
    };
    for (const Case& c : cases) {
        Json out;
        ASSERT_TRUE(Normalize(c.in, 1234, out)) << c.what;
        EXPECT_EQ(out, c.stored) << c.what;
    }
    Json out;
    // The second sample hides its bad key one level down, so checking just the top-level keys
    // would let it through.
    for (const char* bad : {R"({"a.b":1})", R"({"a":{"$x":1}})", R"({"#":1})", R"({"[":1})", R"({"":1})"})
        EXPECT_FALSE(Normalize(Json::parse(bad), 0, out)) << bad;

    // A doubled, leading or trailing slash each produces an empty segment, and \x01 stands for
    // control characters.
    Path p;
    for (const char* bad : {"a//b", "/a", "a/", "a/b.c", "a/$", "a/#", "a/[x]", "a/\x01"})
        EXPECT_FALSE(ParsePath(bad, p)) << bad;
    EXPECT_TRUE(ParsePath("Users/abc-_9/CustomValue", p));
    // Undoes the array conversion for readers: children keyed 0 and 1 come back as a list.
    EXPECT_EQ(ToClientForm(Json::parse(R"({"0":"a","1":"b"})")), Json::parse(R"(["a","b"])"));
}

// Write reports whether the tree changed. Removing a/b/c leaves b empty, so b goes as well, but a
// stays because x still hangs on it. Removing x then empties a, and the root ends as an empty map
// rather than null.
TEST(BackendTree, RemovingTheLastChildDropsEveryEmptyAncestor) {
    Json root = Json::object();
    Write(root, {"a", "b", "c"}, 1);
    Write(root, {"a", "x"}, 2);
    EXPECT_TRUE(Write(root, {"a", "b", "c"}, Json()));
    EXPECT_EQ(root, Json::parse(R"({"a":{"x":2}})"));
    EXPECT_FALSE(Write(root, {"a", "x"}, 2));  // the same value changes nothing
    Write(root, {"a", "x"}, Json());
    EXPECT_EQ(root, Json::object());
}

class BackendDatabase : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        me = NewClient();
        auto t = Wait(me, me->SignInAnonymouslyAsync());
        uid = t.Result().UserId;
    }
    // Keeps test data inside the signed-in user's record; a write into another user's record is
    // refused, as the multi-path test shows.
    DatabaseReference Own(const std::string& rel) { return me->GetReference("Users/" + uid + "/CustomValue/" + rel); }
    // Returns keys in the order the snapshot lists its children, so comparing with a Keys list
    // checks order as well as membership. The read is checked with EXPECT because a fatal ASSERT
    // can't be used in a function that returns a value.
    std::vector<std::string> KeysOf(const DatabaseQuery& q) {
        auto t = Wait(me, q.GetValueAsync());
        EXPECT_TRUE(t.IsCompletedSuccessfully()) << t.Error().FullText();
        std::vector<std::string> keys;
        for (auto& c : t.Result().Children()) keys.push_back(c.Key());
        return keys;
    }
    std::shared_ptr<BackendClient> me;
    std::string uid;
};



TEST_F(BackendDatabase, QueriesOrderFilterAndLimitAFixtureOfMixedValues) {
    auto fx = Own("fx");
    ASSERT_TRUE(Wait(me, fx.SetRawJsonValueAsync(R"({"a":3,"b":"x","c":true,"e":{"n":1},"f":3,"g":"apple","h":"app",
        "i":false,"j":2.5,"k":"app\uF8FFz","l":"APP"})")).IsCompletedSuccessfully());
    // Value k is "app", U+F8FF, "z". It is one character longer than the upper bound "app" +
    // U+F8FF, so it sorts after that bound and the prefix search yields h ("app") and g ("apple")
    // without it. "APP" stays out because capitals have lower code points than small letters.
    struct Case {
        const char* what;
        DatabaseQuery q;
        Keys keys;
    } cases[] = {
        {"by key", fx.OrderByKey(), {"a", "b", "c", "e", "f", "g", "h", "i", "j", "k", "l"}},
        {"by value: false, true, numbers, strings by code point, maps; ties by key", fx.OrderByValue(),
         {"i", "c", "j", "a", "f", "l", "h", "g", "k", "b", "e"}},
        {"by child: absent first", fx.OrderByChild("n"), {"a", "b", "c", "f", "g", "h", "i", "j", "k", "l", "e"}},
        {"prefix search is case-sensitive", fx.OrderByValue().StartAt("app").EndAt(std::string("app") + "\uF8FF"), {"h", "g"}},
        {"number range is inclusive", fx.OrderByValue().StartAt(2.5).EndAt(3), {"j", "a", "f"}},
        {"equal to", fx.OrderByValue().EqualTo(3), {"a", "f"}},
        {"first n", fx.OrderByKey().LimitToFirst(2), {"a", "b"}},
        {"last n", fx.OrderByKey().LimitToLast(2), {"k", "l"}},
        {"page back from a key", fx.OrderByKey().EndAt("f").LimitToLast(3), {"c", "e", "f"}},
        {"page on from a key", fx.OrderByKey().StartAt("g").LimitToFirst(2), {"g", "h"}},
        {"limit after range", fx.OrderByValue().StartAt("app").LimitToFirst(2), {"h", "g"}},
        {"limit larger than the list", fx.OrderByKey().LimitToLast(50), {"a", "b", "c", "e", "f", "g", "h", "i", "j", "k", "l"}},
        {"empty range", fx.OrderByKey().StartAt("m"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeysOf(c.q), c.keys) << c.what;

    // Child takes a path with slashes, so "e/n" reaches the nested 1. Eleven children are the
    // letters a to l without d. Reading a missing node still gives a snapshot, one whose Exists is
    // false.
    auto whole = Wait(me, fx.GetValueAsync()).Result();
    EXPECT_EQ(whole.Child("e/n").ValueAsText(), "1");
    EXPECT_EQ(whole.Child("j").ValueAsText(), "2.5");
    EXPECT_EQ(whole.ChildrenCount(), 11u);
    EXPECT_FALSE(Wait(me, Own("missing").GetValueAsync()).Result().Exists());
}

TEST_F(BackendDatabase, SearchingUsersByAFieldPrefixFindsEachMatchOnce) {
    // The signed-in client counts as the first user; with three more there are four, one for each
    // entry of nicks. The loop below indexes nicks by user, so both lists must keep the same
    // length.
    std::vector<std::shared_ptr<BackendClient>> users{me};
    for (int i = 0; i < 3; ++i) {
        users.push_back(NewClient());
        Wait(users.back(), users.back()->SignInAnonymouslyAsync());
    }
    const char* nicks[] = {"Mara", "Marco", "mars", ""};
    for (size_t i = 0; i < users.size(); ++i) {
        auto& c = users[i];
        Json rec{{"UserID", c->CurrentUser().UserId}, {"NickName", nicks[i]}, {"Phone", "555"}};
        ASSERT_TRUE(Wait(c, c->GetReference("Users/" + c->CurrentUser().UserId).SetValueAsync(rec)).IsCompletedSuccessfully());
    }
    // Strings that begin with t lie between t and t + U+F8FF as long as the next character sorts
    // below U+F8FF. "Mar" therefore finds Mara and Marco but not mars. An empty t makes the range
    // start at the empty string, which takes in the user without a nickname.
    auto nick = [&](const std::string& t) {
        auto q = me->GetReference("Users").OrderByChild("NickName").StartAt(t).EndAt(t + "\uF8FF");
        std::vector<std::string> names;
        for (auto& c : Wait(me, q.GetValueAsync()).Result().Children()) names.push_back(c.Child("NickName").ValueAsText());
        return names;
    };
    EXPECT_EQ(nick("Mar"), (std::vector<std::string>{"Mara", "Marco"}));
    EXPECT_EQ(nick("mar"), (std::vector<std::string>{"mars"}));
    EXPECT_EQ(nick("").size(), 4u);  // everyone, the empty nickname too
    auto limited = me->GetReference("Users").OrderByChild("NickName").StartAt("").EndAt("\uF8FF").LimitToFirst(2);
    EXPECT_EQ(Wait(me, limited.GetValueAsync()).Result().ChildrenCount(), 2u);
}

TEST_F(BackendDatabase, PushKeysSortInTheOrderTheyWereMade) {
    std::vector<std::string> keys;
    auto list = me->GetReference("UserMessagesList/" + uid);
    // Three hundred keys in a tight loop mean that many share a clock tick, so time alone can't
    // order them. The strict comparison below also rules out duplicates.
    for (int i = 0; i < 300; ++i) keys.push_back(list.Push().Key());
    for (size_t i = 1; i < keys.size(); ++i) ASSERT_LT(keys[i - 1], keys[i]);
    EXPECT_EQ(keys[0].size(), 20u);
    // Just the first five keys get a value, so the last two stored are keys[3] and keys[4], not
    // the last of the 300.
    for (int i = 0; i < 5; ++i) Wait(me, list.Child(keys[i]).SetValueAsync("p" + std::to_string(i)));
    EXPECT_EQ(KeysOf(list.OrderByKey().LimitToLast(2)), (Keys{keys[3], keys[4]}));
}

// A second game on the machine must get a server of its own: sharing the port would split
// one player's requests between two databases.
TEST_F(BackendDatabase, ASecondServerCannotTakeAPortInUse) {
    // The second server gets its own data folder, which leaves the port as the one thing the two
    // servers contend for.
    auto other = FreshFolder("backend-second");
    ServerOptions o;
    o.port = server->Port();
    o.dataDir = other;
    o.log = [](LogLevel, const std::string&) {};
    BackendServer second(o);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    second.Stop();
    std::filesystem::remove_all(other);
}

TEST_F(BackendDatabase, IncrementsFromManyClientsAllCount) {
    auto counter = me->GetReference("UnreadMessages/" + uid + "/List/x");
    std::vector<Task<int64_t>> tasks;
    // The forty increments are started without waiting in between, so they overlap. Were each a
    // separate read and write by the client, two could read the same number and one count would be
    // lost.
    for (int i = 0; i < 40; ++i) tasks.push_back(counter.IncrementAsync(1));
    std::vector<std::shared_ptr<TaskCore>> cores;
    for (auto& t : tasks) cores.push_back(t.core());
    Wait(me, WhenAll(cores, me->queue()));
    EXPECT_EQ(Wait(me, counter.GetValueAsync()).Result().Value(), 40);
    // Text in place of a number counts as zero, so the next increment yields 1 instead of an
    // error.
    Wait(me, counter.SetValueAsync("not a number"));
    EXPECT_EQ(Wait(me, counter.IncrementAsync(1)).Result(), 1);  // a damaged counter starts again
}

TEST_F(BackendDatabase, AMultiPathUpdateIsAppliedWhole) {
    // With an empty path the reference is the root, and each key of the update is a full path from
    // there. Access is still judged for each path, not for the root.
    auto root = me->GetReference("");
    std::string u = "Users/" + uid;
    ASSERT_TRUE(Wait(me, root.UpdateChildrenAsync({{u + "/NickName", "N"}, {u + "/CustomValue/Status", "hi"}}))
                    .IsCompletedSuccessfully());
    // One refused path refuses the whole update.
    auto refused = Wait(me, root.UpdateChildrenAsync({{u + "/NickName", "M"}, {"Users/other/NickName", "M"}}));
    EXPECT_EQ(refused.Error().Code, "permission-denied");
    EXPECT_EQ(Wait(me, me->GetReference(u + "/NickName").GetValueAsync()).Result().Value(), "N");
    // One path lies inside the other, so the outcome would depend on which is applied first; such
    // an update faults as a whole.
    auto overlap = Wait(me, root.UpdateChildrenAsync({{u, Json{{"a", 1}}}, {u + "/b", 2}}));
    EXPECT_TRUE(overlap.IsFaulted());
    // A null removes; the rest of the node stays.
    Wait(me, root.UpdateChildrenAsync({{u + "/NickName", nullptr}}));
    auto node = Wait(me, me->GetReference(u).GetValueAsync()).Result();
    EXPECT_FALSE(node.HasChild("NickName"));
    EXPECT_TRUE(node.HasChild("CustomValue/Status"));
}

TEST_F(BackendDatabase, BadPathsAreRefusedBeforeAnyWrite) {
    // Child accepts these strings without complaint; the error appears in the task once a write is
    // tried.
    for (const char* bad : {"", "a..b", "x$y", "x#", "[0]", "a//b"}) {
        auto t = Wait(me, me->GetReference("Users/" + uid).Child(bad).SetValueAsync(1));
        EXPECT_EQ(t.Error().Code, "invalid-path") << bad;
    }
    // An empty segment, as from a blank user id, must not collapse: otherwise Users//CustomValue
    // would become Users/CustomValue and the write would land on a shared node.
    auto t = Wait(me, me->GetReference("Users").Child("").Child("CustomValue").SetValueAsync(1));
    EXPECT_EQ(t.Error().Code, "invalid-path");
    // Had Child("") been taken as the parent itself, the 1 would now sit in the user's record.
    EXPECT_FALSE(Wait(me, me->GetReference("Users/" + uid).GetValueAsync()).Result().Exists());
}

TEST_F(BackendDatabase, ListenersSeeTheFirstAttachThenOnlyRealChanges) {
    auto list = Own("list");
    Wait(me, list.SetRawJsonValueAsync(R"({"a":1,"b":2})"));
    std::vector<std::string> log;
    // Builds a callback that logs kind, key and value, with "-" for a missing value. It holds log
    // by reference, so log has to outlive the listeners' use of it.
    auto note = [&](const char* kind) {
        return [&log, kind](const ChildEvent& e) {
            ASSERT_FALSE(e.DatabaseError.has_value()) << e.DatabaseError->FullText();
            log.push_back(std::string(kind) + " " + e.Snapshot.Key() + "=" + (e.Snapshot.Exists() ? e.Snapshot.Value().dump() : "-"));
        };
    };
    list.OnChildAdded(note("added"));
    list.OnChildChanged(note("changed"));
    list.OnChildRemoved(note("removed"));
    Own("absent").OnValueChanged(note("value"));
    // Three entries are two added children and one value event for the absent node, which reports
    // once on attach although it holds nothing.
    ASSERT_TRUE(me->PumpUntil([&] { return log.size() >= 3; }));
    Settle(me);
    // Each listener's own events come in order; different listeners may interleave.
    std::erase(log, "value absent=-");
    EXPECT_EQ(log, (Keys{"added a=1", "added b=2"}));

    // From here on log holds changes alone. Six writes give four entries: setting b to its old
    // value and the second "now" change nothing.
    log.clear();
    Wait(me, list.Child("b").SetValueAsync(2));  // identical: nothing fires
    Wait(me, list.Child("c").SetValueAsync(3));
    Wait(me, list.Child("a").SetValueAsync(10));
    Wait(me, list.Child("b").RemoveValueAsync());
    Wait(me, Own("absent").SetValueAsync("now"));
    Wait(me, Own("absent").SetValueAsync("now"));
    ASSERT_TRUE(me->PumpUntil([&] { return log.size() >= 4; }));
    Settle(me);
    // Text appears in quotes because the value is logged through dump().
    EXPECT_EQ(log, (Keys{"added c=3", "changed a=10", "removed b=2", "value absent=\"now\""}));
}

TEST_F(BackendDatabase, ALimitedListenerFollowsItsWindowAndAnEmptiedNodeDisappears) {
    auto list = me->GetReference("UserMessagesList/" + uid);
    std::vector<std::string> log;
    // A window of one holds the newest key. Writing k1 fills it; writing k2 pushes k1 out, which
    // is reported as a removal although k1 is still stored.
    list.OrderByKey().LimitToLast(1).OnChildAdded([&](const ChildEvent& e) { log.push_back("added " + e.Snapshot.Key()); });
    list.OrderByKey().LimitToLast(1).OnChildRemoved([&](const ChildEvent& e) { log.push_back("removed " + e.Snapshot.Key()); });
    int parentValues = 0;
    // Starts true so that the last wait needs a callback that saw the node missing. The first
    // attach sees that too, as the list is still empty, so the wait also asks for four calls.
    bool parentExists = true;
    me->GetReference("UserMessagesList/" + uid).OnValueChanged([&](const ChildEvent& e) {
        ++parentValues;
        parentExists = e.Snapshot.Exists();
    });
    // Lets the listeners attach while the list is empty, so later entries come from the writes.
    Settle(me);
    Wait(me, list.Child("k1").SetValueAsync("a"));
    Wait(me, list.Child("k2").SetValueAsync("b"));
    ASSERT_TRUE(me->PumpUntil([&] { return log.size() >= 3; }));
    EXPECT_EQ(log, (Keys{"added k1", "added k2", "removed k1"}));
    Wait(me, list.Child("k1").RemoveValueAsync());
    Wait(me, list.Child("k2").RemoveValueAsync());
    ASSERT_TRUE(me->PumpUntil([&] { return !parentExists && parentValues >= 4; }));
    EXPECT_FALSE(Wait(me, me->GetReference("UserMessagesList/" + uid).GetValueAsync()).Result().Exists());
}

TEST_F(BackendDatabase, ARemovedListenerHearsNothingMore) {
    auto node = Own("n");
    int calls = 0;
    ListenerId id = node.OnValueChanged([&](const ChildEvent&) { ++calls; });
    // The first call comes from attaching. Waiting for it means the listener was live before it is
    // removed.
    ASSERT_TRUE(me->PumpUntil([&] { return calls == 1; }));
    me->RemoveListener(id);
    Wait(me, node.SetValueAsync(5));
    Settle(me);
    EXPECT_EQ(calls, 1);
}

#ifdef TOLVAN_BACKEND_EXE
// The server program killed without warning keeps every write it acknowledged.
TEST_F(BackendDatabase, AKilledServerLosesNoAcknowledgedWrite) {
    auto dir = FreshFolder("killed");
    // Starts the server program and returns its process id. The strings are built before fork,
    // because allocating in the child could hang on a lock that another thread held at that
    // moment.
    auto launch = [&](int port) {
        // Only exec after fork: this process has threads, so nothing else is safe there.
        std::string p = std::to_string(port), d = dir.string();
        int nul = open("/dev/null", O_WRONLY);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(nul, 2);
            execl(TOLVAN_BACKEND_EXE, TOLVAN_BACKEND_EXE, "--port", p.c_str(), "--data", d.c_str(), nullptr);
            // Reached when exec fails. _exit skips the exit handlers and buffered output inherited
            // from the test process.
            _exit(127);
        }
        close(nul);
        return pid;
    };
    // Each round of the outer pump starts a new check, pumps until it completes and sleeps 100 ms
    // if the server isn't up yet. It returns false if the pump gives up first.
    auto available = [&](BackendClient& c) {
        return c.PumpUntil([&] {
            auto t = c.CheckAndFixDependenciesAsync();
            c.PumpUntil([&] { return t.IsCompleted(); });
            if (t.IsCompleted() && t.Result() != DependencyStatus::Available) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return t.IsCompletedSuccessfully() && t.Result() == DependencyStatus::Available;
        });
    };
    // A free port: bind one, then hand it over.
    int port = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
        // tells which. The socket is closed before launch so the server can bind the port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        close(fd);
    }
    pid_t pid = launch(port);
    auto c = BackendClient::Create("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(available(*c));
    auto who = c->SignInAnonymouslyAsync();
    ASSERT_TRUE(c->PumpUntil([&] { return who.IsCompleted(); }));
    auto base = c->GetReference("Users/" + who.Result().UserId + "/CustomValue");
    std::vector<Task<void>> writes;
    // Queued without waiting, so that the kill lands between acknowledged and open writes.
    for (int i = 0; i < 200; ++i) writes.push_back(base.Child("v" + std::to_string(i)).SetValueAsync(i));
    // Kill it while writes are still in flight, once some were acknowledged.
    ASSERT_TRUE(c->PumpUntil([&] {
        int done = 0;
        for (auto& w : writes) done += w.IsCompletedSuccessfully();
        return done >= 50;
    }));
    // SIGKILL can't be caught, so the server gets no chance to flush or close anything. waitpid
    // then makes sure the process is gone before a new one takes its port and folder.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Writes cut off by the kill must finish too, since their outcome is read below.
    c->PumpUntil([&] {
        for (auto& w : writes)
            if (!w.IsCompleted()) return false;
        return true;
    });
    // With the same port and folder, the client carries on with its old address and sign-in; the
    // read below succeeds without signing in again.
    pid = launch(port);
    EXPECT_TRUE(available(*c));
    auto back = base.GetValueAsync();
    ASSERT_TRUE(c->PumpUntil([&] { return back.IsCompleted(); }));
    ASSERT_TRUE(back.IsCompletedSuccessfully()) << back.Error().FullText();
    int acknowledged = 0;
    for (int i = 0; i < 200; ++i)
        if (writes[i].IsCompletedSuccessfully()) {
            // An unacknowledged write may or may not have reached the disk, so nothing is claimed
            // about it.
            ++acknowledged;
            EXPECT_EQ(back.Result().Child("v" + std::to_string(i)).Value(), i) << "write " << i;
        }
    EXPECT_GE(acknowledged, 50);
    c->Shutdown();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace tolvan::backend::testing
