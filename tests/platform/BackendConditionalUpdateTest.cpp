#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

// Two signed-in users, a and b; a's chat list and b's, as the chat-list upkeep uses them.
class ConditionalUpdate : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        a = NewClient();
        b = NewClient();
        A = Wait(a, a->SignInAnonymouslyAsync()).Result().UserId;
        B = Wait(b, b->SignInAnonymouslyAsync()).Result().UserId;
    }
    DataSnapshot Read(const std::shared_ptr<BackendClient>& c, const DatabaseQuery& q) {
        auto t = Wait(c, q.GetValueAsync());
        EXPECT_TRUE(t.IsCompletedSuccessfully()) << t.Error().FullText();
        return t.IsCompletedSuccessfully() ? t.Result() : DataSnapshot();
    }
    Json Stored(const std::string& path) { return Read(a, a->GetReference(path)).Value(); }
    // b's entries naming a, as a may see them.
    DatabaseQuery NamingA() { return a->GetReference("UserMessagesList/" + B).OrderByValue().EqualTo(A); }
    Task<void> Replace(const DataSnapshot& seen, const std::string& newKey) {
        std::map<std::string, Json> values;
        for (const auto& old : seen.Children()) values["UserMessagesList/" + B + "/" + old.Key()] = nullptr;
        values["UserMessagesList/" + B + "/" + newKey] = A;
        values["UserMessagesList/" + A + "/" + newKey] = B;
        return Wait(a, a->RootReference().UpdateChildrenIfUnchangedAsync(values, {{NamingA(), seen.Value()}}));
    }
    std::shared_ptr<BackendClient> a, b;
    std::string A, B;
};

TEST_F(ConditionalUpdate, AppliesWhileTheReadHoldsAndRefusesEverythingOnceItChanged) {
    // Held, from an empty result: the first entry.
    DataSnapshot empty = Read(a, NamingA());
    EXPECT_FALSE(empty.Exists());
    ASSERT_TRUE(Replace(empty, "k1").IsCompletedSuccessfully());
    EXPECT_EQ(Stored("UserMessagesList/" + B), Json({{"k1", A}}));

    // Held again: the old entry goes with the new one's arrival.
    DataSnapshot one = Read(a, NamingA());
    ASSERT_EQ(one.ChildrenCount(), 1u);
    ASSERT_TRUE(Replace(one, "k2").IsCompletedSuccessfully());
    EXPECT_EQ(Stored("UserMessagesList/" + B), Json({{"k2", A}}));
    EXPECT_EQ(Stored("UserMessagesList/" + A), Json({{"k1", B}, {"k2", B}}));  // a's own side had no condition

    // Changed between the read and the write: refused with its own code, and nothing of
    // the update is written, not even a's own side.
    DataSnapshot stale = Read(a, NamingA());
    ASSERT_TRUE(Replace(stale, "k3").IsCompletedSuccessfully());
    auto refused = Replace(stale, "k4");
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_EQ(refused.Error().Code, "condition-failed");
    EXPECT_EQ(Stored("UserMessagesList/" + B), Json({{"k3", A}}));
    EXPECT_FALSE(Stored("UserMessagesList/" + A).contains("k4"));

    // An empty result is a condition too: an entry that appeared since is a change.
    ASSERT_TRUE(Wait(b, b->GetReference("UserMessagesList/" + B).RemoveValueAsync()).IsCompletedSuccessfully());
    DataSnapshot none = Read(a, NamingA());
    ASSERT_FALSE(none.Exists());
    ASSERT_TRUE(Replace(none, "k5").IsCompletedSuccessfully());
    auto late = Replace(none, "k6");
    ASSERT_TRUE(late.IsFaulted());
    EXPECT_EQ(late.Error().Code, "condition-failed");
    EXPECT_EQ(Stored("UserMessagesList/" + B), Json({{"k5", A}}));
}

TEST_F(ConditionalUpdate, ComparesWhatTheCallerMaySeeAndTellsNothingMore) {
    // b's list as a reads it holds only the entries naming a: b's other chats are no change to a.
    DataSnapshot seen = Read(a, NamingA());
    ASSERT_TRUE(Wait(b, b->GetReference("UserMessagesList/" + B + "/other").SetValueAsync("zzz")).IsCompletedSuccessfully());
    ASSERT_TRUE(Replace(seen, "k1").IsCompletedSuccessfully());
    // A plain read of b's whole list, as a sees it: an entry naming someone else never shows.
    DataSnapshot whole = Read(a, a->GetReference("UserMessagesList/" + B));
    EXPECT_EQ(whole.Value(), Json({{"k1", A}}));
    ASSERT_TRUE(Wait(b, b->GetReference("UserMessagesList/" + B + "/more").SetValueAsync("yyy")).IsCompletedSuccessfully());
    auto held = Wait(a, a->RootReference().UpdateChildrenIfUnchangedAsync(
                            {{"UserMessagesList/" + A + "/k9", B}}, {{a->GetReference("UserMessagesList/" + B), whole.Value()}}));
    EXPECT_TRUE(held.IsCompletedSuccessfully()) << held.Error().FullText();
}

TEST_F(ConditionalUpdate, ARefusedWriteInsideAnUpdateWritesNothingAndBadConditionsAreRefused) {
    // a's own friend entry is allowed, befriending b without a request is not: neither lands.
    auto forged = Wait(a, a->RootReference().UpdateChildrenAsync(
                              {{"UserFriends/" + A + "/List/" + B, 0}, {"UserFriends/" + B + "/List/" + A, 0}}));
    ASSERT_TRUE(forged.IsFaulted());
    EXPECT_EQ(forged.Error().Code, "permission-denied");
    EXPECT_TRUE(Stored("UserFriends/" + A).is_null());

    struct Case {
        const char* what;
        std::string body;
        const char* code;
    } cases[] = {
        {"conditions not a list", R"({"updates":{"Users/)" + A + R"(/NickName":"x"},"unchanged":{}})", "invalid-argument"},
        {"a condition on the root", R"({"updates":{"Users/)" + A + R"(/NickName":"x"},"unchanged":[{"path":"","value":null}]})", "invalid-path"},
        {"a condition without a path", R"({"updates":{"Users/)" + A + R"(/NickName":"x"},"unchanged":[{"value":1}]})", "invalid-path"},
        {"a bad query", R"({"updates":{"Users/)" + A + R"(/NickName":"x"},"unchanged":[{"path":"Users","query":{"order":"sideways"}}]})", "invalid-query"},
    };
    std::string many = R"({"updates":{"Users/)" + A + R"(/NickName":"x"},"unchanged":[)";
    for (int i = 0; i < 17; ++i) many += std::string(i ? "," : "") + R"({"path":"Users/)" + A + R"("})";
    many += "]}";
    auto token = Raw("POST", "/auth/signin-anonymous").json().value("token", "");
    for (const auto& c : cases) EXPECT_EQ(Raw("POST", "/db/update", c.body, token).code(), c.code) << c.what;
    EXPECT_EQ(Raw("POST", "/db/update", many, token).code(), "invalid-argument");
}

}  // namespace
}  // namespace tolvan::backend::testing
