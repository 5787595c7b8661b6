#include <gtest/gtest.h>

#include <set>


#include "social/FriendsLiveFixture.h"

namespace {

using namespace tolvan;
using namespace Corvin;
using Fixture = tolvan::testing::FriendsLive;

class Live : public Fixture {
protected:
    // Ann's "LastActivity" values as her own client hears them, each write a new server time
    // (the first view holds a write made before the listener came).
    void WatchActivity() {
        activityListener = ann.client->GetReference("Users/Ann/LastActivity").OnValueChanged([this](const backend::ValueEvent& e) {
            if (!e.DatabaseError && e.Snapshot.Exists()) activity.insert(e.Snapshot.ValueAsText());
        });
    }
    bool ActivityWrites(size_t n) { return PumpAll([&] { return activity.size() >= n; }, 5); }
    bool LogOut() {
        std::optional<bool> out;
        profile->LogOut([&](const Pellum::CallbackLogOut& r) { out = r.IsSuccess; });
        PumpAll([&] { return out.has_value(); });
        return out.value_or(false);
    }

    std::set<std::string> activity;
    backend::ListenerId activityListener = 0;
};

TEST_F(Live, EntriesPresentAtTheLogInAndTheFirstThreeSecondsRaiseNothingThenAMessageRaisesOneEventAndOneToast) {
    StartBackend();
    Player bo = Standalone("Bo"), cy = Standalone("Cy");
    ASSERT_TRUE(Send(bo, "Ann", "before"));
    ASSERT_TRUE(Send(cy, "Ann", "before too"));
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { cy.friends->AddToFriends("Ann", cb); }).IsSuccess);
    LogInAnn();
    EXPECT_EQ(solution->ListenerCount(), 6u);
    Settle();  // every listener's first view of what is there
    Advance(1);
    ASSERT_TRUE(Send(bo, "Ann", "inside the quiet time"));
    Settle();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(newFriends.empty());
    EXPECT_TRUE(toasts.empty());
    ASSERT_FALSE(badges.empty());  // the one request at the start
    EXPECT_EQ(badges.back().FriendsCount, 1);

    Advance(3);  // 4 s after the log-in
    ASSERT_TRUE(Send(bo, "Ann", "hi <b>Ann</b>"));
    ASSERT_TRUE(PumpAll([&] { return !toasts.empty(); }, 5));
    Settle();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].UserID, "Bo");
    EXPECT_EQ(messages[0].BodyTXT, "hi <b>Ann</b>");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].UserID, "Bo");
    EXPECT_EQ(toasts[0].Title, "BoNick");  // the shipped settings show nicks
    EXPECT_EQ(toasts[0].Message, "hi <b>Ann</b>");

    // An event that carries a database error names nothing and is ignored.
    size_t before = badges.size();
    backend::ChildEvent broken{backend::DataSnapshot("k", Json("Bo")), backend::TaskError{"permission-denied", "no", ""}};
    solution->HandleMessageAdded(broken);
    solution->HandleFriendsAdded(broken);
    solution->HandleBadgeUpdate(&broken);
    Settle(0.2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(badges.size(), before);
}

TEST_F(Live, TheUsersOwnMessageRaisesNothingAndTheOpenChatsPartnerNoToast) {
    StartBackend();
    Player bo = Standalone("Bo");
    LogInAnn();
    Settle();
    Advance(4);
    ASSERT_TRUE(Send(ann, "Bo", "mine"));
    Settle();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(toasts.empty());

    manager->SetActiveUserChat("Bo");
    size_t badgesBefore = badges.size();
    ASSERT_TRUE(Send(bo, "Ann", "while you read"));
    ASSERT_TRUE(PumpAll([&] { return !messages.empty() && badges.size() > badgesBefore; }, 5));
    Settle();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].BodyTXT, "while you read");
    EXPECT_TRUE(toasts.empty());
}

TEST_F(Live, RequestToastsSayWhatTheSettingMeansAndRecordsKeepTheEntrysId) {
    StartBackend();
    Player bo = Standalone("Bo"), cy = Standalone("Cy");
    LogInAnn();
    Settle();
    Advance(4);
    // Bo's record claims to be Cy's; the request's entry says who asked.
    auto claim = bo.client->GetReference("Users/Bo/UserID").SetValueAsync(Json("Cy"));
    ASSERT_TRUE(PumpAll([&] { return claim.IsCompleted(); }));
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("Ann", cb); }).IsSuccess);
    ASSERT_TRUE(PumpAll([&] { return !toasts.empty(); }, 5));
    ASSERT_EQ(newFriends.size(), 1u);
    EXPECT_EQ(newFriends[0].UserID, "Bo");
    EXPECT_EQ(toasts[0].UserID, "Bo");
    EXPECT_EQ(toasts[0].Message, "Wants to add you as a friend");
    EXPECT_EQ(toasts[0].Title, "BoNick");
    // Taking the request back is a removed entry: one more badge count, with no request left.
    size_t badgesBefore = badges.size();
    ASSERT_TRUE(Run<CancelPendingCallback>([&](auto cb) { bo.friends->CancelPendingFromFriend("Ann", cb); }).IsSuccess);
    ASSERT_TRUE(PumpAll([&] { return badges.size() > badgesBefore && badges.back().FriendsCount == 0; }, 5));

    // Adding without a request: the live part listens to the friends list from the next log-in.
    manager->FriendsSettings.ForceAddToFriends = true;
    ASSERT_TRUE(LogOut());
    EXPECT_FALSE(solution->IsLive());
    EXPECT_EQ(solution->ListenerCount(), 0u);
    Settle(0.5);  // the sign-out ends every session of Ann's on the server: it lands before the next sign-in
    ASSERT_TRUE(LogIn(Token("Ann")));
    Settle();
    Advance(4);
    toasts.clear();
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { ann.friends->AddToFriends("Cy", cb); }).IsSuccess);
    ASSERT_TRUE(Run<AcceptFriendCallback>([&](auto cb) { cy.friends->AcceptFriend("Ann", cb); }).IsSuccess);
    ASSERT_TRUE(PumpAll([&] { return !toasts.empty(); }, 5));
    Settle(0.2);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].UserID, "Cy");
    EXPECT_EQ(toasts[0].Message, "Adding you to friends list");
}

TEST_F(Live, TheHeartbeatWritesAtTheLogInAndEveryTenSecondsUntilTheLogOut) {
    StartBackend();
    LogInAnn();
    WatchActivity();
    ASSERT_TRUE(ActivityWrites(1));  // at the log-in itself
    struct Step {
        double advance;
        size_t writes;
    } steps[] = {{9.5, 1}, {1.0, 2}, {9.0, 2}, {1.0, 3}, {4.5, 3}};  // 25 s in all
    double t = 0;
    for (const auto& s : steps) {
        Advance(s.advance);
        t += s.advance;
        if (s.writes > activity.size()) EXPECT_TRUE(ActivityWrites(s.writes)) << "at " << t << " s";
        else Settle(0.2);
        EXPECT_EQ(activity.size(), s.writes) << "at " << t << " s";
    }
    EXPECT_EQ(activity.size(), 3u);
    ann.client->RemoveListener(activityListener);
    // Ann's listener ends with her sign-in; Bo reads her time before and after.
    Player bo = Standalone("Bo");
    auto read = [&] {
        auto t = bo.client->GetReference("Users/Ann/LastActivity").GetValueAsync();
        PumpAll([&] { return t.IsCompleted(); });
        return t.IsCompletedSuccessfully() ? t.Result().ValueAsText() : std::string("read failed");
    };
    ASSERT_TRUE(LogOut());
    Settle(0.2);
    const std::string last = read();
    EXPECT_TRUE(activity.count(last)) << last;
    Advance(25);
    Settle(0.2);
    EXPECT_EQ(read(), last);
}

TEST_F(Live, AFailedLogInStartsNothing) {
    StartBackend();
    EXPECT_FALSE(LogIn("not a token"));
    Advance(25);
    Settle(0.2);
    EXPECT_FALSE(solution->IsLive());
    EXPECT_EQ(solution->ListenerCount(), 0u);
    EXPECT_TRUE(badges.empty());
}

TEST_F(Live, WithUseApiOnlyALogInAttachesNothingAndWritesNoActivity) {
    manager->FriendsSettings.UseApiOnly = true;
    StartBackend();
    Player bo = Standalone("Bo");
    LogInAnn();
    WatchActivity();
    Settle();
    Advance(4);
    ASSERT_TRUE(Send(bo, "Ann", "anyone?"));
    Settle();
    EXPECT_FALSE(solution->IsLive());
    EXPECT_EQ(solution->ListenerCount(), 0u);
    EXPECT_TRUE(activity.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(toasts.empty());
    ann.client->RemoveListener(activityListener);
}

TEST_F(Live, LoggingInTwiceLeavesOneSetOfListenersAndInitTwiceOneSetOfHooks) {
    StartBackend();
    // The profile raises its start-up event at each backend start.
    profile->RaiseInitActions({true});
    Player bo = Standalone("Bo");
    LogInAnn();
    Settle();
    ASSERT_TRUE(LogIn(Token("Ann")));
    EXPECT_EQ(solution->ListenerCount(), 6u);
    EXPECT_EQ(profile->OnLoginActions.Count(), 1u);
    EXPECT_EQ(profile->OnLogOutActions.Count(), 1u);
    Settle();
    Advance(2);
    EXPECT_FALSE(solution->FirstMessageWasLoaded);  // the second log-in's own quiet time
    Advance(2);
    ASSERT_TRUE(Send(bo, "Ann", "once"));
    ASSERT_TRUE(PumpAll([&] { return !toasts.empty(); }, 5));
    Settle();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(Live, APartMadeAfterTheLogInGoesLiveAtItsFirstFrame) {
    StartBackend();
    LogInAnn();
    auto& late = world.CreateObject("Late").AddComponent<CorvinSolution>();
    EXPECT_FALSE(late.IsLive());
    world.StepFrame();
    EXPECT_TRUE(late.IsLive());
    EXPECT_EQ(late.ListenerCount(), 6u);
    EXPECT_EQ(profile->OnLoginActions.Count(), 2u);  // its hooks and the first part's
}

}  // namespace
