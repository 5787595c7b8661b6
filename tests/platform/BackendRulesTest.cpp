/*
 * Sends writes, reads and listeners from two signed-in users to the test backend and checks which
 * ones the access rules let through. Writes go through Allowed, which waits for the task and turns
 * a refusal into false, so one write is finished before the next begins. That order counts,
 * because data stored by earlier steps, such as a friend request, decides whether a later write
 * passes. Reads of another user's data come back with the private parts left out.
 */
#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

// Two users, a ("me") and b ("other"), each writing as itself.
class BackendRules : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        a = NewClient();
        b = NewClient();
        A = Wait(a, a->SignInAnonymouslyAsync()).Result().UserId;
        B = Wait(b, b->SignInAnonymouslyAsync()).Result().UserId;
    }
    // The smaller id comes first, so both users arrive at the same chat path. With A = "u2" and B
    // = "u1" the result is "u1-u2"; the ids may sort either way.
    std::string Chat() const { return A < B ? A + "-" + B : B + "-" + A; }
    // True for a completed write, false for a refused one. An error other than permission-denied
    // also gives false but fails the test here, so an expected refusal cannot be met by an
    // unrelated error. EXPECT, because gtest's ASSERT macros need a void function.
    bool Allowed(const std::shared_ptr<BackendClient>& c, Task<void> t) {
        Wait(c, t);
        EXPECT_TRUE(t.IsCompletedSuccessfully() || t.Error().Code == "permission-denied") << t.Error().FullText();
        return t.IsCompletedSuccessfully();
    }
    std::shared_ptr<BackendClient> a, b;
    std::string A, B;
};

// The rows share one database and run from top to bottom, so moving or inserting one can change
// the outcome of those after it. Entry k3 is refused because k1 already names a, and m2 can be
// tested for rewriting, editing and removal because an earlier row sent it.
TEST_F(BackendRules, AnotherUserMayWriteOnlyTheEntriesTheFriendFlowsNeed) {
    auto ref = [&](const std::string& p) { return a->GetReference(p); };
    // A complete message, accepted when from is the writer and to is the partner in the chat id.
    // Refused rows vary it: m1 swaps the ids, m3 names another target, m6 adds a field, m7 nests
    // one.
    auto message = [&](const std::string& from, const std::string& to) {
        return Json{{"Key", ""}, {"BodyTXT", "hi"}, {"DateCreated", "1"}, {"UserID", from}, {"FullName", "F"}, {"TargetId", to}};
    };
    // Gives b a record and a friend entry first, so that the rows trying to remove them have real
    // data to aim at.
    ASSERT_TRUE(Allowed(b, b->GetReference("Users/" + B).SetValueAsync(Json{{"NickName", "bee"}})));
    ASSERT_TRUE(Allowed(b, b->GetReference("UserFriends/" + B + "/List/zzz").SetValueAsync(0)));
    struct Case {
        const char* what;
        // A function, so that the write starts when the loop reaches its row; a ready Task would
        // have been started while the table was built.
        std::function<Task<void>()> write;
        bool allowed;
    } cases[] = {
        {"b's user record", [&] { return ref("Users/" + B + "/NickName").SetValueAsync("x"); }, false},
        {"b's whole node", [&] { return ref("Users/" + B).RemoveValueAsync(); }, false},
        {"own record", [&] { return ref("Users/" + A + "/NickName").SetValueAsync("ay"); }, true},
        {"befriend b without a request", [&] { return ref("UserFriends/" + B + "/List/" + A).SetValueAsync(0); }, false},
        // The forced friendship: a forges b's request under its own node, then befriends b.
        {"forged request from b under a's node", [&] { return ref("UserRequestedFriends/" + A + "/List/" + B).SetValueAsync(0); }, false},
        {"forged received requests, whole list", [&] { return ref("UserRequestedFriends/" + A + "/List").SetValueAsync(Json{{B, 0}}); }, false},
        {"then befriend b", [&] { return ref("UserFriends/" + B + "/List/" + A).SetValueAsync(0); }, false},
        {"a's own pending entry", [&] { return ref("UserPendingFriends/" + A + "/List/" + B).SetValueAsync(0); }, true},
        {"a's own request is not b's consent", [&] { return ref("UserFriends/" + B + "/List/" + A).SetValueAsync(0); }, false},
        {"another id under b's friends", [&] { return ref("UserFriends/" + B + "/List/zzz").RemoveValueAsync(); }, false},
        {"b's whole friends list", [&] { return ref("UserFriends/" + B).RemoveValueAsync(); }, false},
        {"a asks b", [&] { return ref("UserRequestedFriends/" + B + "/List/" + A).SetValueAsync(0); }, true},
        {"a request carrying 100 kB", [&] { return ref("UserRequestedFriends/" + B + "/List/" + A).SetValueAsync(Json{{"x", std::string(100000, 'x')}}); }, false},
        {"a request holding 1", [&] { return ref("UserRequestedFriends/" + B + "/List/" + A).SetValueAsync(1); }, false},
        {"a request holding text", [&] { return ref("UserRequestedFriends/" + B + "/List/" + A).SetValueAsync("0"); }, false},
        {"a child below a request", [&] { return ref("UserRequestedFriends/" + B + "/List/" + A + "/x").SetValueAsync(0); }, false},
        {"own friend entry holding an object", [&] { return ref("UserFriends/" + A + "/List/" + B).SetValueAsync(Json{{"x", 1}}); }, false},
        {"a writes b's pending list", [&] { return ref("UserPendingFriends/" + B + "/List/" + A).SetValueAsync(0); }, false},
        {"unread count set outright", [&] { return ref("UnreadMessages/" + B + "/List/" + A).SetValueAsync(99); }, false},
        {"unread count +1", [&] { return Task<void>(); }, true},  // below: increments
        {"unread count removed by the sender", [&] { return ref("UnreadMessages/" + B + "/List/" + A).RemoveValueAsync(); }, false},
        {"unread count under another id", [&] { return ref("UnreadMessages/" + B + "/List/zzz").SetValueAsync(1); }, false},
        {"chat-list entry naming a", [&] { return ref("UserMessagesList/" + B + "/k1").SetValueAsync(A); }, true},
        {"a second entry naming a", [&] { return ref("UserMessagesList/" + B + "/k3").SetValueAsync(A); }, false},
        {"chat-list entry naming someone else", [&] { return ref("UserMessagesList/" + B + "/k2").SetValueAsync("zzz"); }, false},
        {"chat-list entry holding an object", [&] { return ref("UserMessagesList/" + B + "/k4").SetValueAsync(Json{{"v", A}}); }, false},
        {"own chat-list entry holding an object", [&] { return ref("UserMessagesList/" + A + "/k4").SetValueAsync(Json{{"v", B}}); }, false},
        {"message posing as b", [&] { return ref("UserMessages/" + Chat() + "/List/m1").SetValueAsync(message(B, A)); }, false},
        {"message as a", [&] { return ref("UserMessages/" + Chat() + "/List/m2").SetValueAsync(message(A, B)); }, true},
        {"message whose TargetId is not the partner", [&] { return ref("UserMessages/" + Chat() + "/List/m3").SetValueAsync(message(A, "zzz")); }, false},
        {"message without a TargetId", [&] { return ref("UserMessages/" + Chat() + "/List/m4").SetValueAsync(Json{{"UserID", A}, {"BodyTXT", "hi"}}); }, false},
        {"message sent through a child path", [&] { return ref("UserMessages/" + Chat() + "/List/m5/BodyTXT").SetValueAsync("hi"); }, false},
        {"message with a field of its own", [&] { Json m = message(A, B); m["Extra"] = "x"; return ref("UserMessages/" + Chat() + "/List/m6").SetValueAsync(m); }, false},
        {"message with a nested field", [&] { Json m = message(A, B); m["BodyTXT"] = Json{{"x", 1}}; return ref("UserMessages/" + Chat() + "/List/m7").SetValueAsync(m); }, false},
        {"own sent message written again", [&] { return ref("UserMessages/" + Chat() + "/List/m2").SetValueAsync(message(A, B)); }, false},
        {"own sent message edited", [&] { return ref("UserMessages/" + Chat() + "/List/m2/BodyTXT").SetValueAsync("edited"); }, false},
        {"own sent message removed", [&] { return ref("UserMessages/" + Chat() + "/List/m2").RemoveValueAsync(); }, false},
        {"message in a chat of others", [&] { return ref("UserMessages/" + B + "-zzz/List/m3").SetValueAsync(message(A, "zzz")); }, false},
        {"own typing entry", [&] { return ref("UserMessages/" + Chat() + "/Typing/" + A).SetValueAsync("1"); }, true},
        {"typing entry holding 1 kB", [&] { return ref("UserMessages/" + Chat() + "/Typing/" + A).SetValueAsync(std::string(1000, '1')); }, false},
        {"b's typing entry", [&] { return ref("UserMessages/" + Chat() + "/Typing/" + B).SetValueAsync("1"); }, false},
        {"the whole chat", [&] { return ref("UserMessages/" + Chat()).RemoveValueAsync(); }, false},
        {"unknown top-level node", [&] { return ref("Anything/" + A).SetValueAsync(1); }, false},
        {"root", [&] { return ref("").SetValueAsync(1); }, false},
    };
    for (auto& c : cases) {
        // The increments are made here, so this row's own write, which returns an empty Task, is
        // not called. The row is found by its text, so both strings must stay the same.
        if (std::string(c.what) == "unread count +1") {
            auto t = Wait(a, ref("UnreadMessages/" + B + "/List/" + A).IncrementAsync(1));
            EXPECT_TRUE(t.IsCompletedSuccessfully()) << c.what;
            // A step of 5 is refused on the entry that just took a step of 1, so the amount is
            // checked and not only the path.
            EXPECT_EQ(Wait(a, ref("UnreadMessages/" + B + "/List/" + A).IncrementAsync(5)).Error().Code, "permission-denied");
            continue;
        }
        EXPECT_EQ(Allowed(a, c.write()), c.allowed) << c.what;
    }
    // b's message cannot be edited or removed by a either.
    ASSERT_TRUE(Allowed(b, b->GetReference("UserMessages/" + Chat() + "/List/m9").SetValueAsync(message(B, A))));
    EXPECT_FALSE(Allowed(a, ref("UserMessages/" + Chat() + "/List/m9/BodyTXT").SetValueAsync("edited")));
    EXPECT_FALSE(Allowed(a, ref("UserMessages/" + Chat() + "/List/m9").RemoveValueAsync()));
    EXPECT_FALSE(Allowed(a, ref("UserMessages/" + Chat() + "/List/m2/UserID").SetValueAsync(B)));
    // b's chat-list entry naming b cannot be taken over; a's own entry moves in one update.
    ASSERT_TRUE(Allowed(b, b->GetReference("UserMessagesList/" + B + "/own").SetValueAsync("q")));
    EXPECT_FALSE(Allowed(a, ref("UserMessagesList/" + B + "/own").RemoveValueAsync()));
    // k1 still names a, which is why k3 was refused in the table. Here k5 passes because the same
    // update deletes k1 (nullptr removes a path), leaving one entry that names a.
    EXPECT_TRUE(Allowed(a, a->GetReference("").UpdateChildrenAsync(
                               {{"UserMessagesList/" + B + "/k1", nullptr}, {"UserMessagesList/" + B + "/k5", A}})));
    EXPECT_TRUE(Allowed(a, ref("UserMessagesList/" + B + "/k5").RemoveValueAsync()));
    EXPECT_TRUE(Allowed(a, ref("UserMessagesList/" + B + "/k6").SetValueAsync(A)));  // after the removal, anew
}

// The "a asked b" state, made by b, is the only way to b's friends list.
TEST_F(BackendRules, AForcedFriendshipInTwoStepsIsRefusedAndAnAskedOneAccepted) {
    // The attack: a claims under its own node that b asked, then writes itself into b's list.
    EXPECT_FALSE(Allowed(a, a->GetReference("UserRequestedFriends/" + A + "/List/" + B).SetValueAsync(0)));
    EXPECT_FALSE(Allowed(a, a->GetReference("UserFriends/" + B + "/List/" + A).SetValueAsync(0)));
    // The same in one update is refused as a whole.
    EXPECT_FALSE(Allowed(a, a->GetReference("").UpdateChildrenAsync(
                                {{"UserRequestedFriends/" + A + "/List/" + B, 0}, {"UserFriends/" + B + "/List/" + A, 0}})));
    // b reads its own list, where nothing is hidden from it, so the refused update really left no
    // friend entry behind.
    EXPECT_FALSE(Wait(b, b->GetReference("UserFriends/" + B + "/List/" + A).GetValueAsync()).Result().Exists());
    // b asks a (b's requested entry under a's node): now a may accept, writing under b.
    ASSERT_TRUE(Allowed(b, b->GetReference("UserRequestedFriends/" + A + "/List/" + B).SetValueAsync(0)));
    // The request sits under a's node with b's id as the key. It must still be there when a
    // accepts, so its removal comes afterwards.
    EXPECT_TRUE(Allowed(a, a->GetReference("UserFriends/" + B + "/List/" + A).SetValueAsync(0)));
    // a may take b's request away (accept or reject), never put one back.
    EXPECT_TRUE(Allowed(a, a->GetReference("UserRequestedFriends/" + A + "/List/" + B).RemoveValueAsync()));
    EXPECT_FALSE(Allowed(a, a->GetReference("UserRequestedFriends/" + A + "/List/" + B).SetValueAsync(0)));
}

// Each step is one update across both users' nodes. When b accepts, writing itself into a's
// friends list needs a's request under b's node, yet the same update deletes that request. The
// request therefore has to be looked up as it stood before the update; judged by the result alone,
// this acceptance would be refused.
TEST_F(BackendRules, TheWholeFriendRequestRoundTripIsAllowed) {
    // a asks b: a's pending entry and b's requested entry, as one update.
    ASSERT_TRUE(Allowed(a, a->GetReference("").UpdateChildrenAsync(
                               {{"UserPendingFriends/" + A + "/List/" + B, 0}, {"UserRequestedFriends/" + B + "/List/" + A, 0}})));
    // b accepts: both friend entries, both request entries gone.
    ASSERT_TRUE(Allowed(b, b->GetReference("").UpdateChildrenAsync({{"UserFriends/" + B + "/List/" + A, 0},
                                                                    {"UserFriends/" + A + "/List/" + B, 0},
                                                                    {"UserRequestedFriends/" + B + "/List/" + A, nullptr},
                                                                    {"UserPendingFriends/" + A + "/List/" + B, nullptr}})));
    EXPECT_TRUE(Wait(a, a->GetReference("UserFriends/" + A + "/List/" + B).GetValueAsync()).Result().Exists());
    // Later, without a request, b cannot make itself a's friend again once removed.
    ASSERT_TRUE(Allowed(a, a->GetReference("UserFriends/" + A + "/List/" + B).RemoveValueAsync()));
    // The request was deleted on acceptance, and the earlier friendship does not count as a new
    // consent.
    EXPECT_FALSE(Allowed(b, b->GetReference("UserFriends/" + A + "/List/" + B).SetValueAsync(0)));
    // Either side may end the friendship on the other's list.
    EXPECT_TRUE(Allowed(a, a->GetReference("UserFriends/" + B + "/List/" + A).RemoveValueAsync()));
}

// A signed-in user's read that touches hidden data is expected to succeed with that part missing,
// so the checks look at children and counts, not at errors. A client without a sign-in gets an
// error instead.
TEST_F(BackendRules, OthersSeePublicProfileFieldsAndOnlyTheirOwnEntries) {
    Json rec{{"UserID", B}, {"NickName", "bee"}, {"Phone", "+15550100"}, {"FirstName", "Bea"}};
    ASSERT_TRUE(Allowed(b, b->GetReference("Users/" + B).SetValueAsync(rec)));
    ASSERT_TRUE(Allowed(b, b->GetReference("UserFriends/" + B + "/List").SetValueAsync(Json{{A, 0}, {"zzz", 0}})));
    ASSERT_TRUE(Allowed(b, b->GetReference("UserMessagesList/" + B).SetValueAsync(Json{{"k1", A}, {"k2", "zzz"}})));
    ASSERT_TRUE(Allowed(b, b->GetReference("UserMessages/" + B + "-zzz/List/m").SetValueAsync(Json{{"UserID", B}, {"TargetId", "zzz"}})));

    auto get = [&](const std::string& p) { return Wait(a, a->GetReference(p).GetValueAsync()).Result(); };
    auto seen = get("Users/" + B);
    EXPECT_EQ(seen.Child("NickName").ValueAsText(), "bee");
    // Phone is tried by three routes, as each could leak separately: inside b's record, by its own
    // path, and through the whole Users node.
    EXPECT_FALSE(seen.HasChild("Phone"));
    EXPECT_FALSE(get("Users/" + B + "/Phone").Exists());
    EXPECT_FALSE(get("Users").Child(B).HasChild("Phone"));
    // b still sees the number, so its absence for a is filtering and not a failed write.
    EXPECT_TRUE(Wait(b, b->GetReference("Users/" + B + "/Phone").GetValueAsync()).Result().Exists());
    // A phone-number search finds nobody else.
    auto phone = Wait(a, a->GetReference("Users").OrderByChild("Phone").StartAt("+1").EndAt("+1\uF8FF").GetValueAsync());
    // The range takes texts that start with +1, and b's stored number is one of them. No match
    // means the hidden field is kept out of the search too; a match would reveal b even with the
    // number stripped.
    EXPECT_EQ(phone.Result().ChildrenCount(), 0u);

    EXPECT_EQ(get("UserFriends/" + B + "/List").ChildrenCount(), 1u);
    EXPECT_TRUE(get("UserFriends/" + B + "/List/" + A).Exists());
    EXPECT_FALSE(get("UserFriends/" + B + "/List/zzz").Exists());
    auto partners = Wait(a, a->GetReference("UserMessagesList/" + B).OrderByValue().EqualTo(A).GetValueAsync()).Result();
    EXPECT_EQ(partners.ChildrenCount(), 1u);
    // Without the query a still gets 1 of the 2 stored entries, so k2 is held back by the rules
    // and not by EqualTo.
    EXPECT_EQ(get("UserMessagesList/" + B).ChildrenCount(), 1u);
    EXPECT_FALSE(get("UserMessages/" + B + "-zzz").Exists());

    auto nobody = NewClient();
    auto t = Wait(nobody, nobody->GetReference("Users").GetValueAsync());
    EXPECT_EQ(t.Error().Code, "not-signed-in");
}

TEST_F(BackendRules, AListenerOnAnotherUsersNodeSeesOnlyWhatItMayRead) {
    std::vector<std::string> seen;
    a->GetReference("Users/" + B).OnChildAdded([&](const ChildEvent& e) { seen.push_back(e.Snapshot.Key()); });
    Settle(a);
    ASSERT_TRUE(Allowed(b, b->GetReference("Users/" + B).SetValueAsync(Json{{"Phone", "1"}, {"NickName", "n"}})));
    ASSERT_TRUE(a->PumpUntil([&] { return !seen.empty(); }));
    // PumpUntil stops at the first key. Settling again gives a wrongly sent Phone event time to
    // arrive before the list is compared.
    Settle(a);
    EXPECT_EQ(seen, std::vector<std::string>{"NickName"});
}

// Listening is stricter than a single read: a may read Users and b's friends list in filtered
// form, as tested above, but may not listen there. b's own record can be listened to, with its
// private fields left out.
TEST_F(BackendRules, ListenersAreRefusedAtTheRootAndOverOthersPrivateNodes) {
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {"", false},
        {"Users", false},
        {"UserFriends", false},
        {"UserFriends/" + B + "/List", false},
        {"UserRequestedFriends/" + B, false},
        {"UnreadMessages/" + B + "/List", false},
        {"UserMessagesList/" + B, false},
        {"UserMessages/" + B + "-zzz/List", false},
        {"Anything/" + A, false},
        {"Users/" + B, true},
        {"UserFriends/" + A + "/List", true},
        {"UserMessages/" + Chat() + "/List", true},
    };
    for (const Case& c : cases) {
        std::optional<TaskError> error;
        bool heard = false;
        // This test stores no data, so an allowed listener has to report its empty node once, and
        // a refused one its error, before heard is set. Without that wait a listener that stayed
        // silent would look allowed, since error would be empty as well.
        a->GetReference(c.path).OnValueChanged([&](const ChildEvent& e) {
            heard = true;
            error = e.DatabaseError;
        });
        ASSERT_TRUE(a->PumpUntil([&] { return heard; })) << c.path;
        EXPECT_EQ(!error.has_value(), c.allowed) << c.path;
        if (error) {
            EXPECT_EQ(error->Code, "permission-denied") << c.path;
        }
    }
}

}  // namespace
}  // namespace tolvan::backend::testing
