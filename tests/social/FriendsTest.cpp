/*
 * Runs the friends backend against a loopback server and checks what its operations leave in the
 * database and which writes are refused. Two plain tests cover the key of a pair and the parsing
 * of records. The fixture signs Ann in through the managers and Bo and Cy on their own clients;
 * tests act through an adapter and read the nodes back. A friendship and a request each have an
 * entry on both sides, so both are looked at. Run and Done wait for an answer by pumping the
 * clients; calls that report nothing need Settle or repeated reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"
#include "support/FriendsAccounts.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Corvin;
using tolvan::backend::BackendClient;
using tolvan::backend::Json;

// The key joins both ids with "-" in an order that does not depend on who asks, so both users
// reach the same chat node. Letters are compared without case first, then the length, and case
// only breaks a tie. For "Ab" and "aC" the second letter decides, b before c, although a lowercase
// a would win on case alone.
TEST(CorvinChatKey, OneOrderOnEveryClient) {
    struct Case {
        const char* a;
        const char* b;
        const char* key;
    } cases[] = {
        {"x", "y", "x-y"},
        {"y", "x", "x-y"},              // either user forms the same key
        {"9zz", "a00", "9zz-a00"},      // digits before letters
        {"Zed", "7", "7-Zed"},
        {"bob", "Ann", "Ann-bob"},      // letters by alphabet, whatever the case
        {"Ann", "bob", "Ann-bob"},
        {"abC", "Abc", "abC-Abc"},      // equal but for case: the first lowercase letter first
        {"ABc", "AbC", "AbC-ABc"},
        {"Ab", "aC", "Ab-aC"},          // a letter difference outweighs an earlier case difference
        {"abc", "ABCD", "abc-ABCD"},    // a shorter id first
        {"a1", "A1", "a1-A1"},
        {"same", "same", "same-same"},
    };
    for (const auto& c : cases) EXPECT_EQ(CorvinBackendController::GetUserMessageKey(c.a, c.b), c.key) << c.a << " " << c.b;
    // An id with "-" (or any sign) would make one key name two pairs: no key at all.
    for (const char* bad : {"a-b", "", "a/b", "ä", "a b", "x.y"}) {
        // A bad id is tried in either place, because the order of the arguments must not matter
        // for the refusal either.
        EXPECT_EQ(CorvinBackendController::GetUserMessageKey(bad, "abc"), "") << bad;
        EXPECT_EQ(CorvinBackendController::GetUserMessageKey("abc", bad), "") << bad;
    }
    // Refused for its length alone, since the letter a is otherwise allowed.
    EXPECT_EQ(CorvinBackendController::GetUserMessageKey(std::string(129, 'a'), "b"), "");
}

TEST(CorvinRecords, MessageJsonAndTheShippedSettings) {
    Message m;
    m.BodyTXT = "hi \"there\"";
    m.UserID = "u1";
    // Compared as text, so the order of the members and the empty ones are part of what is
    // checked, along with the escaped quotes.
    EXPECT_EQ(m.ToJson(), R"({"Key":"","BodyTXT":"hi \"there\"","DateCreated":"","UserID":"u1","FullName":"","TargetId":""})");
    // A member of the wrong type does not spoil the record: the number 7 leaves only UserID empty,
    // and the other members are read.
    Message back = Message::FromJsonObject(Json::parse(R"({"Key":"stored","BodyTXT":"yo","UserID":7,"TargetId":"u2"})"), "-Nabc");
    EXPECT_EQ(back.Key, "-Nabc");  // the node's key, never the stored member
    EXPECT_EQ(back.BodyTXT, "yo");
    EXPECT_EQ(back.UserID, "");    // not a text
    EXPECT_EQ(back.TargetId, "u2");

    // These are the values of the resource itself, so a change to a shipped setting has to be
    // matched here.
    auto j = Resources::LoadJson("Scriptable/CorvinSettings.json");
    ASSERT_TRUE(j.has_value());
    CorvinSettings s = CorvinSettings::FromJson(*j);
    EXPECT_EQ(s.FriendsAvatarSize, ImageSize::Size_256);  // the size the profile uploads
    EXPECT_EQ(s.DisplayName, NameDisplayOption::NICKNAME);  // registration fills only the nick
    EXPECT_TRUE(s.EnableInGameNotification);
    EXPECT_TRUE(s.EnableCacheUsersAvatar);
    EXPECT_FALSE(s.ForceAddToFriends);
    EXPECT_FALSE(s.UseApiOnly);
    EXPECT_FLOAT_EQ(s.ActivityUpdateInterval, 10);
    EXPECT_EQ(s.ValidOnlineTimeMinute, 15);
    // Each value is unusable in its own way: a number outside the options, an unknown name and a
    // text where a bool belongs. Each falls back by itself, and the fallback for the avatar size
    // differs from the shipped value.
    CorvinSettings defaults = CorvinSettings::FromJson(Json::parse(R"({"DisplayName":3,"FriendsAvatarSize":"Huge","ForceAddToFriends":"yes"})"));
    EXPECT_EQ(defaults.DisplayName, NameDisplayOption::NICKNAME);
    EXPECT_EQ(defaults.FriendsAvatarSize, ImageSize::Origin);
    EXPECT_FALSE(defaults.ForceAddToFriends);
    User u;
    u.NickName = "Ace";
    u.FullName = "Ann Lee";
    EXPECT_EQ(DisplayNameOf(u, NameDisplayOption::NICKNAME), "Ace");
    EXPECT_EQ(DisplayNameOf(u, NameDisplayOption::FULL_NAME), "Ann Lee");
    // An unset first name gives an empty text; no other name is put in its place.
    EXPECT_EQ(DisplayNameOf(u, NameDisplayOption::FIRST_NAME), "");
}

// A real server on loopback; Ann logged in through the profile and friends managers, Bo
// and Cy each on a client and a friends adapter of their own.
class Friends : public tolvan::testing::LoopbackServerTest {
protected:
    using Player = tolvan::testing::FriendsPlayer;

    // Ann's client has to be set before the first record is written, because PumpAll pumps it on
    // each turn. That is also why Bo and Cy come after her.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartServer("friends"));
        tolvan::testing::LoggedInManagers managers;
        ASSERT_NO_FATAL_FAILURE(tolvan::testing::LogInThroughManagers(world, Token("Ann"), managers));
        profile = managers.profile;
        manager = managers.manager;
        ann.friends = managers.friends;
        ann.client = managers.client;
        ann.id = "Ann";
        // The path is made from ann.id, so the id must be set by now.
        WriteRecord(ann);
        bo = Standalone("Bo");
        cy = Standalone("Cy");
    }
    // The clients are shut down before the server stops. Ann's belongs to the managers and is not
    // in extra.
    void TearDown() override {
        for (auto& c : extra) c->Shutdown();
        StopServer();
    }
    // Signed in on a client of its own, with a record "Users"/id holding its nick.
    Player Standalone(const std::string& id, bool withAdapter = true, Json record = Json()) {
        // The client goes into extra before the record is written, since the wait for that write
        // pumps only the clients known there. Users who only need to exist, such as the ten
        // friends in the page test, are made without an adapter.
        Player p;
        p.id = id;
        p.client = BackendClient::Create(server->BaseUrl());
        extra.push_back(p.client);
        EXPECT_TRUE(tolvan::testing::SignInOwnClient(*p.client, Token(id)));
        if (withAdapter) p.friends = &tolvan::testing::AddOwnFriendsAdapter(world, "Friends " + id, p.client, id);
        WriteRecord(p, std::move(record));
        return p;
    }
    void WriteRecord(const Player& p, Json record = Json()) {
        // A null record stands for the default one. Its nick is the id followed by "Nick", which
        // the page test uses to tell that a record was really loaded.
        if (record.is_null()) record = Json{{"UserID", p.id}, {"NickName", p.id + "Nick"}};
        ASSERT_TRUE(Done(p, p.client->GetReference("Users/" + p.id).SetValueAsync(record)));
    }
    // Pumps every client until pred holds.
    bool PumpAll(const std::function<bool()>& pred, double seconds = 20) {
        // Only the clients are pumped and the world is not stepped. A test that needs a frame to
        // pass has to call StepFrame itself.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            ann.client->Pump();
            for (auto& c : extra) c->Pump();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Runs the full time, because the condition never holds. It gives work that reports nothing
    // time to finish, or late answers time to show up.
    void Settle(double seconds = 0.3) { PumpAll([] { return false; }, seconds); }
    template <typename T>
    bool Done(const Player&, backend::Task<T> t) {
        EXPECT_TRUE(PumpAll([&] { return t.IsCompleted(); }));
        // The error is read only from a faulted task, so a cancelled one is named as such instead.
        EXPECT_TRUE(t.IsCompletedSuccessfully()) << (t.IsFaulted() ? t.Error().FullText() : "cancelled");
        return t.IsCompletedSuccessfully();
    }
    template <typename R>
    R Run(const std::function<void(Callback<R>)>& start) {
        // Waits for the callback and returns what it brought. On a timeout the test is marked as
        // failed and a default R comes back, so the caller's checks still have a value to work on.
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(PumpAll([&] { return out.has_value(); })) << "no answer";
        return out.value_or(R{});
    }
    Json Read(const Player& as, const std::string& path) {
        auto t = as.client->GetReference(path).GetValueAsync();
        PumpAll([&] { return t.IsCompleted(); });
        // A failed read returns a text and not null. An expectation of "nothing there" therefore
        // cannot pass just because the read was refused.
        return t.IsCompletedSuccessfully() ? t.Result().Value() : Json("read failed");
    }
    // The six request and friend entries of a pair, as x sees them (each is x's own or keyed by x).
    std::string PairState(const Player& x, const Player& y) {
        // Builds a text of the entries that exist, in a fixed order of nodes and with a space
        // after each. When x asks y, the entry for the request is in y's requested list and the
        // matching one in x's pending list. After Ann has asked Bo this gives
        // "UserRequestedFriends/Bo UserPendingFriends/Ann ".
        std::string s;
        for (const char* node : {"UserFriends", "UserRequestedFriends", "UserPendingFriends"}) {
            if (!Read(x, std::string(node) + "/" + x.id + "/List/" + y.id).is_null()) s += std::string(node) + "/" + x.id + " ";
            if (!Read(x, std::string(node) + "/" + y.id + "/List/" + x.id).is_null()) s += std::string(node) + "/" + y.id + " ";
        }
        return s;
    }
    bool CanAdd(CorvinBackendController* as, const std::string& u) {
        return Run<bool>([&](auto cb) { as->CanAddToFriend(u, cb); });
    }
    // The sender written into the message comes from this argument and not from the adapter that
    // sends it. That lets a test send a message through Cy that names Ann.
    Message Msg(const Player& from, const Player& to, const std::string& text) {
        Message m;
        m.BodyTXT = text;
        m.UserID = from.id;
        m.TargetId = to.id;
        m.FullName = from.id + "Nick";
        m.DateCreated = "2026-12-29 20:00";
        return m;
    }
    bool Send(const Player& from, const Player& to, const std::string& text) {
        return Run<UploadMessagesCallback>([&](auto cb) { from.friends->UploadMessage(Msg(from, to, text), to.id, cb); }).IsSuccess;
    }

    tolvan::testing::TestWorld world;
    Pellum::PellumManager* profile = nullptr;
    CorvinManager* manager = nullptr;
    Player ann, bo, cy;
    // The clients other than Ann's, for pumping and for shutting down.
    std::vector<std::shared_ptr<BackendClient>> extra;
};

// The rows form one story on a single pair, and each starts from the entries the one before it
// left, so they can be neither reordered nor run alone. The operations are lambdas so that they
// run inside the loop and not while the table is being built.
TEST_F(Friends, EveryFriendStateChangeLeavesTheEntriesOfItsRowAndCanAddFollows) {
    auto* a = ann.friends;
    auto* b = bo.friends;
    struct Row {
        const char* what;
        std::function<bool()> op;
        // The expected result of op. Some operations compare the id in the answer, so true there
        // means more than success alone.
        bool succeeds;
        // Removing a friend takes only the friend entries. After Bo's forced add and Ann's
        // removal, the open request still stands, and so neither of them can add the other. The
        // refused accept and the refused force leave the text empty, as both need a request that
        // is open.
        std::string state;  // as Ann sees the pair
        bool annCanAdd, boCanAdd;
    } rows[] = {
        {"none", [] { return true; }, true, "", true, true},
        {"Ann asks Bo", [&] { return Run<AddToFriendsCallback>([&](auto cb) { a->AddToFriends("Bo", cb); }).AddedUserId == "Bo"; },
         true, "UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
        {"Ann cancels", [&] { return Run<CancelPendingCallback>([&](auto cb) { a->CancelPendingFromFriend("Bo", cb); }).CanceledUserId == "Bo"; },
         true, "", true, true},
        {"Ann asks again", [&] { return Run<AddToFriendsCallback>([&](auto cb) { a->AddToFriends("Bo", cb); }).IsSuccess; },
         true, "UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
        {"Bo rejects", [&] { return Run<RejectFriendCallback>([&](auto cb) { b->RejectFriendInvitation("Ann", cb); }).RejectedUserId == "Ann"; },
         true, "", true, true},
        {"Bo accepts what was never asked", [&] { return Run<AcceptFriendCallback>([&](auto cb) { b->AcceptFriend("Ann", cb); }).IsSuccess; },
         false, "", true, true},
        {"Ann forces a friendship", [&] { return Run<AddToFriendsCallback>([&](auto cb) { a->ForceAddToFriend("Bo", cb); }).IsSuccess; },
         false, "", true, true},
        {"Ann asks", [&] { return Run<AddToFriendsCallback>([&](auto cb) { a->AddToFriends("Bo", cb); }).IsSuccess; },
         true, "UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
        {"Bo accepts", [&] { return Run<AcceptFriendCallback>([&](auto cb) { b->AcceptFriend("Ann", cb); }).AcceptedUserId == "Ann"; },
         true, "UserFriends/Ann UserFriends/Bo ", false, false},
        {"Bo removes Ann", [&] { return Run<RemoveFriendCallback>([&](auto cb) { b->RemoveFromFriend("Ann", cb); }).RemovedUserId == "Ann"; },
         true, "", true, true},
        {"Ann asks once more", [&] { return Run<AddToFriendsCallback>([&](auto cb) { a->AddToFriends("Bo", cb); }).IsSuccess; },
         true, "UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
        // Bo, asked, adds at once: friends, and the request entries stay as they were.
        {"Bo forces with Ann's request open", [&] { return Run<AddToFriendsCallback>([&](auto cb) { b->ForceAddToFriend("Ann", cb); }).AddedUserId == "Ann"; },
         true, "UserFriends/Ann UserFriends/Bo UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
        {"Ann removes Bo", [&] { return Run<RemoveFriendCallback>([&](auto cb) { a->RemoveFromFriend("Bo", cb); }).IsSuccess; },
         true, "UserRequestedFriends/Bo UserPendingFriends/Ann ", false, false},
    };
    for (const auto& r : rows) {
        // The operation runs first; the reads below then see what it left behind.
        EXPECT_EQ(r.op(), r.succeeds) << r.what;
        EXPECT_EQ(PairState(ann, bo), r.state) << r.what;
        EXPECT_EQ(CanAdd(a, "Bo"), r.annCanAdd) << r.what;
        EXPECT_EQ(CanAdd(b, "Ann"), r.boCanAdd) << r.what;
        EXPECT_TRUE(CanAdd(cy.friends, "Ann")) << r.what;  // a third user's pair stays untouched
    }
}

TEST_F(Friends, AThirdUsersForgeriesAreRefusedAndWriteNothing) {
    auto* c = cy.friends;
    // An open request and a chat between Ann and Bo give Cy something to reach for.
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { ann.friends->AddToFriends("Bo", cb); }).IsSuccess);
    ASSERT_TRUE(Send(ann, bo, "hello"));
    // The chat lists are brought up to date after the answer to the upload, so they are given time
    // before Cy starts.
    Settle();
    // Accepting or forcing a friendship nobody asked for.
    EXPECT_FALSE(Run<AcceptFriendCallback>([&](auto cb) { c->AcceptFriend("Ann", cb); }).IsSuccess);
    EXPECT_FALSE(Run<AddToFriendsCallback>([&](auto cb) { c->ForceAddToFriend("Bo", cb); }).IsSuccess);
    // Cy may write to this node in other cases. That it stays empty shows that the change was
    // refused as a whole.
    EXPECT_TRUE(Read(cy, "UserFriends/Cy").is_null());  // not even Cy's own side of the refused change
    EXPECT_TRUE(Read(ann, "UserFriends/Ann").is_null());
    // Posing as Ann: the message names Ann as its sender.
    int before = int(Read(ann, "UserMessages/Ann-Bo/List").size());
    // Sent without a callback: what counts is the data, which must be the same after the pause.
    c->UploadMessage(Msg(ann, bo, "I am Ann"), "Bo");
    Settle();
    EXPECT_EQ(int(Read(ann, "UserMessages/Ann-Bo/List").size()), before);
    // Cy's own adapter would form the key Bo-Cy, so that chat is checked as well as the one
    // between Ann and Bo.
    EXPECT_TRUE(Read(bo, "UserMessages/Bo-Cy/List").is_null());
    EXPECT_TRUE(Read(bo, "UserMessagesList/Bo").dump().find("Cy") == std::string::npos);
    // Straight at the database: another's counter, another's request, another's chat list.
    struct Forgery {
        const char* what;
        // The writes start while the array is built and are in flight together; the loop below
        // waits for them one by one.
        backend::Task<void> write;
    } forgeries[] = {
        {"Bo's counter for Ann", cy.client->GetReference("UnreadMessages/Bo/List/Ann").SetValueAsync(5)},
        {"Bo's counter for Cy set outright", cy.client->GetReference("UnreadMessages/Bo/List/Cy").SetValueAsync(50)},
        {"Ann's request to Bo withdrawn", cy.client->GetReference("UserRequestedFriends/Bo/List/Ann").RemoveValueAsync()},
        {"Ann's chat-list entry", cy.client->RootReference().UpdateChildrenAsync({{"UserMessagesList/Bo/zz", "Ann"}})},
        {"a message into Ann and Bo's chat", cy.client->GetReference("UserMessages/Ann-Bo/List/zz").SetValueAsync(Json::parse(Msg(cy, bo, "x").ToJson()))},
    };
    for (auto& f : forgeries) {
        PumpAll([&] { return f.write.IsCompleted(); });
        ASSERT_TRUE(f.write.IsFaulted()) << f.what;
        // The code is checked too, so a write that fails for another reason does not count as
        // refused.
        EXPECT_EQ(f.write.Error().Code, "permission-denied") << f.what;
    }
    // An increment is another kind of write than a set and is tried on its own. Cy may raise the
    // counter that counts Cy's messages, as the badge test does, but not the one that counts
    // Ann's.
    auto inc = cy.client->GetReference("UnreadMessages/Bo/List/Ann").IncrementAsync(1);
    PumpAll([&] { return inc.IsCompleted(); });
    EXPECT_TRUE(inc.IsFaulted());
    EXPECT_EQ(PairState(ann, bo), "UserRequestedFriends/Bo UserPendingFriends/Ann ");
    // Ann's message alone raises no counter, since that takes a separate call, so anything found
    // here would come from Cy.
    EXPECT_TRUE(Read(bo, "UnreadMessages/Bo").is_null());
}

TEST_F(Friends, OperationsWithoutStartOrUserFailAndWriteNothing) {
    LogCapture log;
    auto& cold = world.CreateObject("Cold").AddComponent<CorvinBackendController>();  // never started
    EXPECT_FALSE(Run<AddToFriendsCallback>([&](auto cb) { cold.AddToFriends("Bo", cb); }).IsSuccess);
    EXPECT_TRUE(log.Contains("needs the backend started first"));
    EXPECT_FALSE(cold.GetFriendRootReferece().valid());

    bool out = false;
    // Ann's adapter stays alive after the log-out, so the calls below test an adapter that is
    // started but has no user.
    profile->LogOut([&](const Pellum::CallbackLogOut&) { out = true; });
    PumpAll([&] { return out; });
    EXPECT_FALSE(Run<AddToFriendsCallback>([&](auto cb) { ann.friends->AddToFriends("Bo", cb); }).IsSuccess);
    EXPECT_FALSE(Run<bool>([&](auto cb) { ann.friends->CanAddToFriend("Bo", cb); }));
    bool badge = false;
    // Not called through Run, because no answer is expected and Run would report that as a
    // failure.
    ann.friends->GetBadgeCount([&](const OnBadgeUpdatedCallback&) { badge = true; });
    // This call and the next report nothing. What they must not have written is read at the end
    // through Bo, who is still signed in.
    ann.friends->IncreaseUnreadMessageCount("Bo");
    ann.friends->UpdateTypingMessage("Bo", "123");
    EXPECT_FALSE(ann.friends->GetMessageListReferece().valid());
    EXPECT_TRUE(log.Contains("needs a logged-in user"));
    // A user id that is no id, and oneself, are no partners either.
    EXPECT_FALSE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("Bo", cb); }).IsSuccess);
    // The dots and the slash are not allowed in an id, so the text never becomes part of a path.
    EXPECT_FALSE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("../Ann", cb); }).IsSuccess);
    Settle();
    EXPECT_FALSE(badge);  // the badge keeps its numbers
    EXPECT_TRUE(Read(bo, "UnreadMessages/Bo").is_null());
    EXPECT_TRUE(Read(bo, "UserRequestedFriends/Bo").is_null());
    EXPECT_TRUE(Read(bo, "UserMessages/Ann-Bo").is_null());
}

TEST_F(Friends, PagesOfAFriendsListAndOfAChatList) {
    // Ten friends of known keys (their ids), each with a record.
    std::vector<std::string> ids;
    // One digit each, so the order of the keys is also the order of the numbers.
    for (int i = 0; i < 10; ++i) {
        std::string id = "P" + std::to_string(i);
        Standalone(id, false);
        ids.push_back(id);
        // The key names the friend, so the ids decide the order in which pages are read.
        ASSERT_TRUE(Done(ann, ann.client->GetReference("UserFriends/Ann/List/" + id).SetValueAsync(0)));
    }
    std::sort(ids.begin(), ids.end());
    auto page = [&](int start, int end, bool forward, const std::string& anchor) {
        // The last number is the request id. It must come back unchanged, so that a caller can
        // match an answer to its question.
        GetFriendsQuery q{start, end, forward, anchor, "Ann", FriendsTabState::Friend, 42};
        auto r = Run<GetFriendsCallback>([&](auto cb) { ann.friends->GetFriendsAt(q, cb); });
        EXPECT_EQ(r.RequestID, 42);
        EXPECT_EQ(r.forward, forward);
        std::string s;
        for (const auto& u : r.users) s += u.UserID + (u.NickName == u.UserID + "Nick" ? " " : "? ");
        // A question mark after an id would show a user whose record did not come along.
        return s;
    };
    struct Case {
        // The page size is end - start, and without an anchor reading begins at the highest key.
        // With one, the anchor fixes the place: counted from the newest, offset 3 would be P6, yet
        // {3, 6, true, "P6"} begins with P5. Asking for 30 of ten entries just gives the ten.
        int start, end;
        bool forward;
        std::string anchor, users;
    } cases[] = {
        {0, 3, true, "", "P9 P8 P7 "},               // the last three, newest first
        {0, 3, false, "", "P7 P8 P9 "},
        {3, 6, true, "P6", "P5 P4 P3 "},             // four read up to the anchor, the anchor dropped
        {3, 6, false, "P6", "P3 P4 P5 P6 "},         // kept, oldest first
        {0, 30, false, "", "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 "},
        {0, 1, true, "P0", ""},                      // only the anchor: nothing left, still a page
    };
    for (const auto& c : cases) EXPECT_EQ(page(c.start, c.end, c.forward, c.anchor), c.users) << c.start << "-" << c.end << c.anchor;
    GetFriendsQuery empty{0, 5, true, "", "Ann", FriendsTabState::Pending, 1};
    // A list where nothing at all was read answers without success, unlike the page that held only
    // its anchor.
    EXPECT_FALSE(Run<GetFriendsCallback>([&](auto cb) { ann.friends->GetFriendsAt(empty, cb); }).IsSuccess);
    auto all = Run<GetFriendsCallback>([&](auto cb) { manager->GetAllFriends(FriendsRequestType::FRIENDS, cb); });
    ASSERT_EQ(all.users.size(), 10u);
    // In the order of the keys, so P0 comes first. The list of active chats below runs the other
    // way.
    EXPECT_EQ(all.users.front().UserID, "P0");
    // Another user's list shows only the caller's own entry.
    ASSERT_TRUE(Done(bo, bo.client->GetReference("UserFriends/Bo/List/P1").SetValueAsync(0)));
    ASSERT_TRUE(Done(bo, bo.client->GetReference("UserFriends/Bo/List/Cy").SetValueAsync(0)));
    // Bo's list holds P1 and Cy but not Ann, so nothing in it is visible to Ann and the request
    // has no success.
    EXPECT_FALSE(Run<GetFriendsCallback>([&](auto cb) { manager->GetAllFriendsByUserID("Bo", FriendsRequestType::FRIENDS, cb); }).IsSuccess);

    // A chat list: keys k0..k9 naming P0..P9, one entry naming a user without a record.
    std::map<std::string, Json> chats;
    for (int i = 0; i < 10; ++i) chats["UserMessagesList/Ann/k" + std::to_string(i)] = "P" + std::to_string(i);
    // Keys are compared as text, so k45 falls between k4 and k5 and lands in the page asked for
    // below.
    chats["UserMessagesList/Ann/k45"] = "Nobody";
    ASSERT_TRUE(Done(ann, ann.client->RootReference().UpdateChildrenAsync(chats)));
    // Four entries are read up to the anchor: k4, k45, k5 and k6. The anchor and the entry without
    // a record fall away, so a page can be shorter than the three asked for.
    GetFriendsQuery q{3, 6, true, "k6", "Ann", FriendsTabState::Messanging, 7};
    auto r = Run<GetFriendsCallback>([&](auto cb) { ann.friends->GetMessageListAt(q, cb); });
    ASSERT_TRUE(r.IsSuccess);
    // The keys must stay in step with the users, so a dropped user takes its key along.
    EXPECT_EQ(r.databaseKey, (std::vector<std::string>{"k5", "k4"}));  // k45 (no record) and the anchor dropped
    ASSERT_EQ(r.users.size(), 2u);
    EXPECT_EQ(r.users[0].UserID, "P5");
    EXPECT_EQ(r.users[1].UserID, "P4");
    auto active = Run<GetFriendsCallback>([&](auto cb) { ann.friends->GetAllFriendsWithActiveChat(cb); });
    // Eleven entries are stored; the one without a record is left out. The newest key, k9, comes
    // first and names P9.
    ASSERT_EQ(active.users.size(), 10u);
    EXPECT_EQ(active.users.front().UserID, "P9");
}

// A chat list has one entry per partner, under a key that sorts by age. A new message must replace
// the entry with one under a later key, which is what moves the chat to the newest place.
TEST_F(Friends, MessagesPagesAndTheChatListsAfterEachMessage) {
    EXPECT_FALSE(Run<GetMessageCallback>([&](auto cb) { ann.friends->GetLastMessageWithUser("Bo", cb); }).IsSuccess);
    ASSERT_TRUE(Send(ann, bo, "one"));
    // The lists are updated after the answer to the upload, so reading at once could be too early.
    Settle();
    Json annList = Read(ann, "UserMessagesList/Ann"), boList = Read(bo, "UserMessagesList/Bo");
    ASSERT_EQ(annList.size(), 1u);
    ASSERT_EQ(boList.size(), 1u);
    EXPECT_EQ(annList.begin().value(), "Bo");
    EXPECT_EQ(boList.begin().value(), "Ann");
    ASSERT_TRUE(Send(bo, ann, "two"));
    ASSERT_TRUE(Send(ann, bo, "three"));
    Settle();
    Json annNext = Read(ann, "UserMessagesList/Ann"), boNext = Read(bo, "UserMessagesList/Bo");
    // Still one entry after three messages: the old one was replaced and not joined by another.
    ASSERT_EQ(annNext.size(), 1u);
    ASSERT_EQ(boNext.size(), 1u);
    // A greater key means a newer place in the list.
    EXPECT_GT(annNext.begin().key(), annList.begin().key());
    EXPECT_GT(boNext.begin().key(), boList.begin().key());

    auto all = Run<MessagesCallback>([&](auto cb) { bo.friends->GetAllMessagesWithUser("Ann", cb); });
    // Here the oldest message comes first, so index 0 is "one".
    ASSERT_EQ(all.messages.size(), 3u);
    EXPECT_EQ(all.messages[0].BodyTXT, "one");
    EXPECT_EQ(all.messages[1].UserID, "Bo");
    std::string k0 = all.messages[0].Key, k1 = all.messages[1].Key, k2 = all.messages[2].Key;
    EXPECT_FALSE(k0.empty());
    auto last = Run<GetMessageCallback>([&](auto cb) { bo.friends->GetLastMessageWithUser("Ann", cb); });
    EXPECT_TRUE(last.IsSuccess);
    EXPECT_EQ(last.MSG.BodyTXT, "three");
    // With an anchor, end - start + 1 messages are read and the anchor is dropped. (1, 2) forward
    // from k0 reads "one" and "two" and leaves "two"; backward from k2 it reads "two" and "three"
    // and leaves "two" again.
    auto page = [&](int s, int e, bool f, const std::string& anchor) {
        auto r = Run<MessagesCallback>([&](auto cb) { ann.friends->GetMessagesAt({s, e, f, anchor, "Bo"}, cb); });
        // Keeps a failed request apart from a page that came back empty.
        std::string out = r.IsSuccess ? "" : "failed";
        for (const auto& m : r.messages) out += m.BodyTXT + " ";
        return out;
    };
    EXPECT_EQ(page(0, 2, true, ""), "two three ");
    EXPECT_EQ(page(0, 2, false, ""), "three two ");
    EXPECT_EQ(page(1, 2, true, k0), "two ");         // from the anchor on, the anchor dropped
    EXPECT_EQ(page(1, 2, false, k2), "two ");        // back to the anchor, dropped too
    EXPECT_EQ(page(0, 0, true, k2), "");             // only the anchor: a page, empty
    EXPECT_EQ(page(0, 0, false, k0), "");
    EXPECT_EQ(page(0, 2, true, "zzzz"), "failed");   // past the end: nothing read
    (void)k1;
}

// Neither side waits for an answer before sending the next message, so the updates of both chat
// lists and both counters overlap as much as they can.
TEST_F(Friends, TwoUsersSendingFiftyEachAtOnceLeaveOneEntryPerPartnerAndExactCounts) {
    int sent = 0;
    for (int i = 0; i < 50; ++i) {
        ann.friends->UploadMessage(Msg(ann, bo, "a" + std::to_string(i)), "Bo", [&](const UploadMessagesCallback& r) {
            // Counts the successes of both users, so 100 is reached only if none of the uploads
            // fails.
            sent += r.IsSuccess;
            // The counter is raised only once the upload has answered.
            ann.friends->IncreaseUnreadMessageCount("Bo");
        });
        bo.friends->UploadMessage(Msg(bo, ann, "b" + std::to_string(i)), "Ann", [&](const UploadMessagesCallback& r) {
            sent += r.IsSuccess;
            bo.friends->IncreaseUnreadMessageCount("Ann");
        });
    }
    ASSERT_TRUE(PumpAll([&] { return sent == 100; }, 60));
    // Wait for the last upkeep: both lists then name the partner once.
    std::string lastKey;
    // Asks again until things have calmed down. The counter under Bo for Ann is raised by Ann's
    // fifty messages, the one under Ann for Bo by Bo's. Exactly 50 in each means that no increment
    // was lost to another one in flight.
    ASSERT_TRUE(PumpAll([&] {
        Json a = Read(ann, "UserMessagesList/Ann"), b = Read(bo, "UserMessagesList/Bo");
        return a.size() == 1 && b.size() == 1 && Read(bo, "UnreadMessages/Bo/List/Ann") == 50 &&
               Read(ann, "UnreadMessages/Ann/List/Bo") == 50;
    }, 30));
    // One entry may be a passing state while an entry is being moved, so the lists are read again
    // after a pause.
    Settle(0.5);
    Json a = Read(ann, "UserMessagesList/Ann"), b = Read(bo, "UserMessagesList/Bo");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a.begin().value(), "Bo");
    EXPECT_EQ(b.begin().value(), "Ann");
    // The entry is newer than every message: it moved after the last one.
    auto all = Run<MessagesCallback>([&](auto cb) { ann.friends->GetAllMessagesWithUser("Bo", cb); });
    ASSERT_EQ(all.messages.size(), 100u);
    EXPECT_GT(std::max(a.begin().key(), b.begin().key()), all.messages.front().Key);
    auto count = Run<GetUnreadCountMessageCallback>([&](auto cb) { bo.friends->GetUnreadCountMessageWithUser("Ann", cb); });
    EXPECT_TRUE(count.IsSuccess);
    EXPECT_EQ(count.Count, 50);
}

TEST_F(Friends, UnreadCountersAndBadges) {
    auto badge = [&](CorvinBackendController* as) { return Run<OnBadgeUpdatedCallback>([&](auto cb) { as->GetBadgeCount(cb); }); };
    auto none = badge(ann.friends);
    // Nodes that do not exist yet count as 0, and the answer still comes.
    EXPECT_EQ(none.FriendsCount, 0);
    EXPECT_EQ(none.MessagesCount, 0);
    EXPECT_EQ(none.AllCount, 0);
    auto unread = Run<GetUnreadCountMessageCallback>([&](auto cb) { ann.friends->GetUnreadCountMessage(cb); });
    // Having no counter at all is a success with the count 0, not a failure.
    EXPECT_TRUE(unread.IsSuccess);
    EXPECT_EQ(unread.Count, 0);

    // A non-numeric counter, as its owner may have left it, becomes 1 at the next message.
    ASSERT_TRUE(Done(ann, ann.client->GetReference("UnreadMessages/Ann/List/Cy").SetValueAsync("lots")));
    cy.friends->IncreaseUnreadMessageCount("Ann");
    bo.friends->IncreaseUnreadMessageCount("Ann");  // missing: 1
    Settle();
    EXPECT_EQ(Read(ann, "UnreadMessages/Ann/List/Cy"), 1);
    EXPECT_EQ(Read(ann, "UnreadMessages/Ann/List/Bo"), 1);
    // Bo's counter goes from 1 to 3 here, and Cy's from 1 to 4 in the next line.
    for (int i = 0; i < 2; ++i) bo.friends->IncreaseUnreadMessageCount("Ann");
    for (int i = 0; i < 3; ++i) cy.friends->IncreaseUnreadMessageCount("Ann");
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("Ann", cb); }).IsSuccess);
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { cy.friends->AddToFriends("Ann", cb); }).IsSuccess);
    Standalone("Dee", false);
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { ann.friends->AddToFriends("Dee", cb); }).IsSuccess);  // sent: not counted
    Settle();
    // Messages are 3 from Bo and 4 from Cy, 7 together. With the two requests Ann has received
    // that makes 9.
    auto full = badge(ann.friends);
    EXPECT_EQ(full.FriendsCount, 2);
    EXPECT_EQ(full.MessagesCount, 7);
    EXPECT_EQ(full.AllCount, 9);
    EXPECT_EQ(Run<GetUnreadCountMessageCallback>([&](auto cb) { ann.friends->GetUnreadCountMessageWithUser("Cy", cb); }).Count, 4);

    manager->ClearUnreadMessagesWithUser("Cy");
    // Dee never had a counter, so this must neither fail nor change the sums.
    manager->ClearUnreadMessagesWithUser("Dee");  // nothing to clear
    Settle();
    // Cy's 4 are gone, which leaves Bo's 3. The two requests still count, so the total is 5.
    auto cleared = badge(ann.friends);
    EXPECT_EQ(cleared.MessagesCount, 3);
    EXPECT_EQ(cleared.AllCount, 5);
}

TEST_F(Friends, TypingMarkersReachThePartnerOnlyWhenTheyChange) {
    std::vector<std::string> seen;
    auto ref = bo.friends->GetTypingMessageReferece("Ann");
    EXPECT_EQ(ref.PathText(), "UserMessages/Ann-Bo/Typing/Ann");  // the partner's entry
    // A missing entry is recorded as "-" to keep it apart from an empty marker, which is a value
    // of its own.
    auto id = ref.OnValueChanged([&](const backend::ValueEvent& e) { seen.push_back(e.Snapshot.Exists() ? e.Snapshot.ValueAsText() : "-"); });
    // The first view has to be in before a marker is written, or it might already show one.
    ASSERT_TRUE(PumpAll([&] { return seen.size() == 1; }));  // the first view, of nothing yet
    manager->UpdateTypingMessage("Bo", "1700000000000");
    // The same time as the line before. It is stored one higher, as ...001, because an equal value
    // would not be seen as a change.
    manager->UpdateTypingMessage("Bo", "1700000000000");  // two edits in one millisecond
    Settle();
    manager->UpdateTypingMessage("Bo", "");
    Settle();
    manager->UpdateTypingMessage("Bo", "");  // the same marker again is no change
    Settle();
    // Removed before the assertions, because the listener holds a reference to the local vector
    // and an assertion may leave the test.
    bo.client->RemoveListener(id);
    // The first view, the two times and one empty marker make four. The second empty marker adds
    // nothing.
    ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
    // Two writes in flight at once may land in either order; each is a change.
    EXPECT_EQ(std::set<std::string>({seen[1], seen[2]}), std::set<std::string>({"1700000000000", "1700000000001"}));
    EXPECT_EQ(seen[3], "");
}

TEST_F(Friends, SearchSkipsTheOwnRecordKeepsThirtyPerFieldAndEachUserOnce) {
    // Ann's nick fits the search as well, so only the rule about the own record keeps her out.
    WriteRecord(ann, {{"UserID", "Ann"}, {"NickName", "RacerAnn"}});
    // Bo matches on first name and nick; his record claims another id, which is not believed.
    WriteRecord(bo, {{"UserID", "Ann"}, {"FirstName", "Racer"}, {"NickName", "RacerBo"}});
    // With Ann and Bo there are 36 matching nicks, more than the 30 that are read.
    for (int i = 0; i < 34; ++i) {
        char id[8];
        // Two digits with a leading zero keep the order as text equal to the order of the numbers.
        std::snprintf(id, sizeof id, "S%02d", i);
        Standalone(id, false, {{"UserID", id}, {"NickName", std::string("Racer") + id}});
    }
    auto r = Run<GetFriendsCallback>([&](auto cb) { manager->SearchFriends("Racer", cb); });
    ASSERT_TRUE(r.IsSuccess);
    EXPECT_EQ(r.RequestID, 0);
    // The first-name block (Bo), then the first 30 nicks in order less Ann's own and Bo's second match.
    ASSERT_FALSE(r.users.empty());
    // Bo is named by the key his record is stored under and not by the "Ann" written inside it.
    // Otherwise he would be taken for Ann's own record.
    EXPECT_EQ(r.users[0].UserID, "Bo");
    std::vector<std::string> got;
    for (const auto& u : r.users) got.push_back(u.UserID);
    std::vector<std::string> want = {"Bo"};
    // Of the 30 nicks read, two go to Ann and Bo, which leaves 28. S28 to S33 lie past the limit.
    for (int i = 0; i < 28; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "S%02d", i);
        want.push_back(id);
    }
    // Nicks sort "RacerAnn" < "RacerBo" < "RacerS00"...: the 30 read are Ann, Bo and S00..S27.
    EXPECT_EQ(got, want);
    auto none = Run<GetFriendsCallback>([&](auto cb) { manager->SearchFriends("Nobody", cb); });
    // A search without a hit is a success with an empty list, unlike a page read from an empty
    // friends list.
    EXPECT_TRUE(none.IsSuccess);
    EXPECT_TRUE(none.users.empty());
}

TEST_F(Friends, TheManagerForwardsAndASecondOneRemovesItself) {
    EXPECT_EQ(CorvinManager::Instance().get(), manager);
    EXPECT_EQ(manager->BACKEND_CONTROLLER(), ann.friends);
    EXPECT_EQ(manager->FRIENDS_SETTING().DisplayName, NameDisplayOption::NICKNAME);
    auto& second = world.CreateObject("Corvin2");
    second.AddComponent<CorvinBackendController>();
    second.AddComponent<CorvinManager>();
    // The second manager finds the first one already in place and takes its whole object away; the
    // lookup below runs after this frame.
    world.StepFrame();
    EXPECT_EQ(CorvinManager::Instance().get(), manager);
    EXPECT_EQ(world.Find("Corvin2"), nullptr);

    manager->SetActiveUserChat("Bo");
    EXPECT_TRUE(manager->IsNowActiveChatWithUser("Bo"));
    manager->SetActiveUserChat("");
    EXPECT_FALSE(manager->IsNowActiveChatWithUser("Bo"));
    // The address of tag serves as the owner of the listener. Owner and name together are needed
    // again to remove it.
    int badges = 0, tag;
    manager->RaiseOnBadgeCountUpdatedAction({});  // nobody listens: nothing happens
    manager->AddOnBadgeCountUpdatedAction(&tag, "b", [&](const OnBadgeUpdatedCallback& r) { badges += r.AllCount; });
    // The first member is AllCount, so this adds 3. The same call after the removal must add
    // nothing.
    manager->RaiseOnBadgeCountUpdatedAction({3, 1, 2});
    manager->RemoveOnBadgeCountUpdatedAction(&tag, "b");
    manager->RaiseOnBadgeCountUpdatedAction({3, 1, 2});
    EXPECT_EQ(badges, 3);

    // Through the manager, the references name the logged-in user's nodes.
    EXPECT_EQ(manager->GetFriendsReferece().PathText(), "UserFriends/Ann/List");
    EXPECT_EQ(manager->GetRequestFriendCountReferece().PathText(), "UserRequestedFriends/Ann/List");
    // A chat node is named after the pair, so Bo would get the same path. The other nodes here are
    // Ann's own.
    EXPECT_EQ(manager->GetMessageReferece("Bo").PathText(), "UserMessages/Ann-Bo/List");
    EXPECT_EQ(manager->GetMessageListReferece().PathText(), "UserMessagesList/Ann");
    // Ann's own counter for the messages that came from Bo.
    EXPECT_EQ(manager->GetUnreadCountWithUserReferece("Bo").PathText(), "UnreadMessages/Ann/List/Bo");

    LogCapture log;
    CorvinBackendController* adapter = manager->BackendController.get();
    // Switched off by hand to see how the manager answers while its backend is not ready.
    adapter->BackendIsInited = false;
    EXPECT_FALSE(manager->IsBackendInited());
    EXPECT_FALSE(manager->IsBackendInited());
    // Asked twice and logged twice, so the message is not limited to the first time.
    EXPECT_EQ(log.Count("To access BACKEND CONTROLLER - you must be inited first. Call init method"), 2);
    // Put back so that the fixture is taken down in the state it was set up in.
    adapter->BackendIsInited = true;
}

}  // namespace
