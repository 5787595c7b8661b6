/*
 * Exercises a friend row and its parts on two levels. The plain tests check last-activity texts,
 * avatar sizing and popup answers on objects built in place, with no server. The fixture tests use
 * a loopback server, with Ann signed in through the managers and Bo and Cy on clients of their
 * own; a row is built by hand, filled with DisplayInfo and watched while answers arrive. Waiting
 * means stepping the world and pumping the clients, which PumpUntil and StepGameSeconds do. Rows
 * take their tab from the window object they share, so a test sets CurrentTabState before filling
 * one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/PopupViewController.h"
#include "social/profile/PellumManager.h"
#include "support/FriendsAccounts.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Corvin;
using tolvan::backend::BackendClient;
using tolvan::backend::Json;

// Durations in milliseconds, the unit of ServerTime and UserLastActivity. They are 64-bit because
// the server time they are taken from, 1'800'000'000'000 below, does not fit 32 bits.
constexpr int64_t kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;

// The two cases around 15 * kMinute pin the edge: one millisecond less is online, exactly fifteen
// minutes is not. The text cuts down to a whole unit and drops the rest, so 2 hours and 5 minutes
// read as "Active 2 hours ago", not as 125 minutes.
TEST(OnlineStatus, OnlineUnderFifteenMinutesThenTheLargestWholeUnit) {
    struct Case {
        int64_t passed;
        bool online;
        const char* text;
    } cases[] = {
        {15 * kMinute - 1, true, "Online"},
        {15 * kMinute, false, "Active 15 minutes ago"},
        {2 * kHour + 5 * kMinute, false, "Active 2 hours ago"},
        {3 * kDay + 4 * kHour, false, "Active 3 days ago"},
        {kDay, false, "Active 1 days ago"},  // the plural words for every number
        {-5000, true, "Online"},              // a last activity after the server time
        {0, true, "Online"},
    };
    // One controller serves all the cases, so its answers must follow the two time fields as they
    // stand now and not a result kept from the case before.
    OnlineStatusController status;
    for (const auto& c : cases) {
        status.ServerTime = 1'800'000'000'000;
        // For the case of -5000 the activity lies at 1'800'000'005'000, five seconds after the
        // server time.
        status.UserLastActivity = status.ServerTime - c.passed;
        // A negative age is handed back as it is, not cut to 0. Only IsOnline and the text treat
        // it as recent.
        EXPECT_EQ(status.PassedMilisecondsFromLastActivity(), c.passed);
        EXPECT_EQ(status.IsOnline(), c.online) << c.passed;
        EXPECT_EQ(status.GetStringLastActivity(), c.text) << c.passed;
    }
}

// The scale is the frame size over the shorter side. 512x256 is scaled by 100/256 and becomes
// 200x100, so the long side runs over the frame; 64x64 is enlarged to 100x100.
TEST(FriendsAvatar, TheShorterSideFillsTheFrame) {
    tolvan::testing::TestWorld world;
    auto& object = world.CreateObject("Avatar");
    auto& rect = object.AddComponent<RectTransform>();
    auto& view = object.AddComponent<FriendsAvatarViewController>();
    view.AvatarImage = &object.AddComponent<Image>();
    view.AvatarRect = &rect;
    view.AvatarSize = 100;
    struct Case {
        int w, h;
        Vec2 size;
    } cases[] = {{512, 256, {200, 100}}, {256, 512, {100, 200}}, {100, 100, {100, 100}}, {64, 64, {100, 100}}};
    for (const auto& c : cases) {
        // The texture goes straight to the view, so no manager, user or download takes part in the
        // sizing.
        view.DisplayCachedAvatar(std::make_shared<Texture2D>(c.w, c.h, TextureFormat::RGBA32, false));
        EXPECT_FLOAT_EQ(rect.sizeDelta.x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rect.sizeDelta.y, c.size.y) << c.w << "x" << c.h;
    }
}

// The same popup is answered twice, yes and then no, so the second round also proves that it can
// be set up again after it has cleared itself.
TEST(FriendsPopup, EachAnswerRunsItsOwnActionOnceThenClearsAndHides) {
    tolvan::testing::TestWorld world;
    auto& object = world.CreateObject("Popup");
    auto& popup = object.AddComponent<PopupViewController>();
    popup.TitleTXT = &world.CreateObject("Title").AddComponent<Text>();
    popup.BodyTXT = &world.CreateObject("Body").AddComponent<Text>();
    for (bool yes : {true, false}) {
        int yeses = 0, noes = 0;
        // The answer in the round before hid the object, so it is switched on again before the
        // next message.
        object.SetActive(true);
        // The members are title, body, yes action and no action, in that order. The two lambdas
        // hold references to counters that end with this round.
        popup.SetupMSG({"Remove friend", "Sure?", [&] { ++yeses; }, [&] { ++noes; }});
        EXPECT_EQ(popup.TitleTXT->text, "Remove friend");
        EXPECT_EQ(popup.BodyTXT->text, "Sure?");
        if (yes) popup.OnYesClick();
        else popup.OnNoClick();
        EXPECT_EQ(yeses, yes ? 1 : 0);
        EXPECT_EQ(noes, yes ? 0 : 1);
        EXPECT_EQ(popup.TitleTXT->text, "");
        EXPECT_EQ(popup.BodyTXT->text, "");
        // Both actions must be dropped, not just the one that ran: they refer to yeses and noes,
        // which are gone after this round.
        EXPECT_FALSE(popup.OnYesCallback || popup.OnNoCallback);
        EXPECT_FALSE(object.activeSelf()) << "hidden with no window host";
    }
    // Both actions are null, so the popup has to test an action before it runs it.
    popup.SetupMSG({"t", "b", nullptr, nullptr});
    popup.OnNoClick();  // no action: only cleared
    EXPECT_EQ(popup.TitleTXT->text, "");
}

// Ann is logged in through the profile and friends managers; Bo and Cy each sign in on a
// client of their own. Cy is Ann's friend; Bo was last active long ago, Cy just now.
class FriendRows : public tolvan::testing::LoopbackServerTest {
protected:
    using Player = tolvan::testing::FriendsPlayer;

    // The order matters. The server must run before a client connects, and ann must be set before
    // the first Write, because PumpUntil pumps it on each turn. The records come before the
    // friendship, and the window last.
    void SetUp() override {
        // The server time sample is shared by the controllers and outlives a single test, so one
        // left from an earlier test would be reused here instead of being asked for anew.
        OnlineStatusController::ForgetServerTime();
        // A fatal assertion in a helper returns only from that helper. The wrapper makes SetUp
        // stop as well, so nothing goes on without a server.
        ASSERT_NO_FATAL_FAILURE(StartServer("rows"));
        tolvan::testing::LoggedInManagers managers;
        ASSERT_NO_FATAL_FAILURE(tolvan::testing::LogInThroughManagers(world, Token("Ann"), managers));
        profile = managers.profile;
        manager = managers.manager;
        ann = managers.client;
        Write(ann, "Users/Ann", Json{{"UserID", "Ann"}, {"NickName", "Ann"}});
        // Later tests depend on these values: the nick holds markup, the full name differs from
        // it, and an activity at 1000 ms after the epoch makes Bo offline by many days.
        bo = Standalone("Bo", Json{{"UserID", "Bo"}, {"NickName", "<color=red>x"}, {"FullName", "Bo Full"}, {"LastActivity", 1000}});
        cy = Standalone("Cy", Json{{"UserID", "Cy"}, {"NickName", "Cy"}});
        // The server writes the time, so Cy's activity comes from the same clock that the rows
        // compare it with. A local clock might disagree.
        auto stamp = cy.client->GetReference("Users/Cy/LastActivity").SetServerTimestampAsync();
        ASSERT_TRUE(PumpUntil([&] { return stamp.IsCompleted(); }));
        // The friendship is made the regular way, with Ann asking and then Cy accepting on Cy's
        // own adapter. The second call needs the request that the first one leaves.
        ASSERT_TRUE(Answer<AddToFriendsCallback>([&](auto cb) { manager->AddToFriends("Cy", cb); }).IsSuccess);
        ASSERT_TRUE(Answer<AcceptFriendCallback>([&](auto cb) { cy.friends->AcceptFriend("Ann", cb); }).IsSuccess);

        // The window the rows sit in, held disabled: only its tab is read here.
        auto& windowObject = world.CreateObject("Window");
        // The component is added and disabled while its object is inactive, so at no moment is it
        // both enabled and on an active object. The object is switched on afterwards because rows
        // are created under it.
        windowObject.SetActive(false);
        window = &windowObject.AddComponent<FriendsListViewController>();
        window->SetEnabled(false);
        windowObject.SetActive(true);
    }
    // The clients are shut down while the server still runs. Ann's client came with the managers
    // and is not in extra.
    void TearDown() override {
        for (auto& c : extra) c->Shutdown();
        StopServer();
    }
    // Gives the user a client and an adapter of its own, so its calls go out under its own
    // sign-in. The client has to be in extra before Write is called, because the wait inside pumps
    // only ann and what extra holds.
    Player Standalone(const std::string& id, Json record) {
        Player p;
        p.id = id;
        p.client = BackendClient::Create(server->BaseUrl());
        extra.push_back(p.client);
        EXPECT_TRUE(tolvan::testing::SignInOwnClient(*p.client, Token(id)));
        p.friends = &tolvan::testing::AddOwnFriendsAdapter(world, "Friends " + id, p.client, id);
        Write(p.client, "Users/" + id, std::move(record));
        return p;
    }
    // An assertion that fails here ends only this function; the caller goes on.
    void Write(const std::shared_ptr<BackendClient>& as, const std::string& path, Json value) {
        auto t = as->GetReference(path).SetValueAsync(std::move(value));
        ASSERT_TRUE(PumpUntil([&] { return t.IsCompleted(); }));
        ASSERT_TRUE(t.IsCompletedSuccessfully()) << path;
    }
    // Steps the world and pumps every client until pred holds.
    bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) {
        // The condition is looked at after a step, so a normal wait passes at least one frame even
        // if the condition held from the start. False means that the time ran out. The steady
        // clock keeps the limit right when the wall clock is changed.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            world.StepFrame();
            ann->Pump();
            for (auto& c : extra) c->Pump();
            if (pred()) return true;
            // Lets real time pass for the server to answer, and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Steps game time while the answers keep arriving in real time.
    void StepGameSeconds(double seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame. With frames of 0.02 s, 2.1 s
        // gives 105.5, cut to 105 frames.
        const int frames = static_cast<int>(seconds / world.frameSeconds() + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.StepFrame();
            ann->Pump();
            for (auto& c : extra) c->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The condition never holds, so the world runs for the full time. Used to show that nothing
    // more arrives.
    void Settle(double seconds = 0.4) { PumpUntil([] { return false; }, seconds); }
    template <typename R>
    R Answer(const std::function<void(Callback<R>)>& start) {
        // Turns a call that answers through a callback into a plain value. A callback that runs
        // before start returns is caught too, since the wait only looks at out. Without an answer
        // the result is a default R, which the callers' own checks then see.
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(PumpUntil([&] { return out.has_value(); })) << "no answer";
        return out.value_or(R{});
    }
    // Reads through Ann's profile manager, so a row is filled with what SetUp stored, for example
    // Bo's nick with its markup.
    User UserOf(const std::string& id) {
        auto r = Answer<Pellum::CallbackGetUserDataMessage>([&](auto cb) { profile->GetUserDataByID(id, cb); });
        EXPECT_TRUE(r.IsSuccess) << id;
        return r.UserData;
    }

    // A friend row as the window's template lays it out, inside the window.
    struct Row {
        // The pointers lead to objects owned by the scene, so a Row may be copied freely but must
        // not be used after the world is gone.
        FriendItemView* view;
        // Keyed by the names that the expected sets use. The last-message object is kept here as
        // well, though it is no button.
        std::map<std::string, SceneObject*> buttons;
        SceneObject* badge;
    };
    // Nothing is hidden here, so what a row shows is decided by DisplayInfo and ClearData alone.
    Row MakeRow() {
        Row row;
        auto& object = RectTransform::Create(window->gameObject(), "Row").gameObject();
        auto* v = row.view = &object.AddComponent<FriendItemView>();
        v->FullNameLabel = &RectTransform::Create(object, "Name").gameObject().AddComponent<Text>();
        row.badge = &RectTransform::Create(object, "Unread").gameObject();
        // The label is a child of the badge, so switching the badge off takes the count with it.
        v->UnreadMessageLabel = &RectTransform::Create(*row.badge, "Label").gameObject().AddComponent<Text>();
        // Each field is a pointer to a member of the view, so the assignment through it wires the
        // new object into the view, while the map keeps it for Shown.
        for (auto [name, field] : {std::pair{"Add", &v->AddToFriendBtn}, {"Accept", &v->AcceptFriendBtn},
                                   {"Decline", &v->DeclineFriendBtn}, {"Reject", &v->RejectFriendBtn},
                                   {"Remove", &v->RemoveFriendBtn}, {"Send", &v->SendMessageBtn}}) {
            SceneObject& b = RectTransform::Create(object, name).gameObject();
            *field = &b;
            row.buttons[name] = &b;
        }
        SceneObject& last = RectTransform::Create(object, "LastMessage").gameObject();
        // No message has this text. Finding it later would show that the view never touched the
        // label.
        last.AddComponent<Text>().text = "(none yet)";
        v->LastMessageObject = &last;
        row.buttons["LastMessage"] = &last;
        SceneObject& avatar = RectTransform::Create(object, "Avatar").gameObject();
        v->AvatarView = &avatar.AddComponent<FriendsAvatarViewController>();
        v->AvatarView->AvatarImage = &avatar.AddComponent<Image>();
        v->AvatarView->AvatarRect = avatar.GetComponent<RectTransform>();
        SceneObject& status = RectTransform::Create(object, "Status").gameObject();
        v->OnlineController = &status.AddComponent<OnlineStatusController>();
        // The poll test counts on this interval of one second.
        v->OnlineController->UpdateInterval = 1;
        v->OnlineImage = &status.AddComponent<Image>();
        return row;
    }
    // Reads activeSelf, so the state of the row or the window above plays no part. Comparing whole
    // sets makes a part too many fail just as a missing one does.
    std::set<std::string> Shown(const Row& row) {
        std::set<std::string> out;
        for (auto& [name, object] : row.buttons)
            if (object->activeSelf()) out.insert(name);
        if (row.badge->activeSelf()) out.insert("Unread");
        return out;
    }

    // Declared before the clients, so it is destroyed after them. The window pointer below leads
    // into it.
    tolvan::testing::TestWorld world;
    Pellum::PellumManager* profile = nullptr;
    CorvinManager* manager = nullptr;
    FriendsListViewController* window = nullptr;
    std::shared_ptr<BackendClient> ann;
    Player bo, cy;
    // The clients other than ann's. One that is missing here is neither pumped nor shut down.
    std::vector<std::shared_ptr<BackendClient>> extra;
};

// One row goes through the cases in turn, so each fill must also hide what the one before showed:
// "Remove" and "Send" for Cy have to give way to "Accept" and "Reject" for Bo. The tab picks the
// buttons, not the real relation, as Bo never asked Ann. Only "Add" also depends on whether the
// user can be added.
TEST_F(FriendRows, EachTabShowsItsButtonsAndTheChatsTabTheLastMessageAndUnreadCount) {
    Message hello;
    hello.BodyTXT = "<b>hi</b> & bye";
    hello.UserID = "Bo";
    hello.TargetId = "Ann";
    ASSERT_TRUE(Answer<UploadMessagesCallback>([&](auto cb) { bo.friends->UploadMessage(hello, "Ann", cb); }).IsSuccess);
    // These calls report nothing back, so the count itself is asked for until all twelve have
    // arrived.
    for (int i = 0; i < 12; ++i) bo.friends->IncreaseUnreadMessageCount("Ann");
    ASSERT_TRUE(PumpUntil([&] {
        // Each try sends one request and waits for its answer inside the outer wait, so the inner
        // time counts towards the outer limit.
        return Answer<GetUnreadCountMessageCallback>([&](auto cb) { manager->GetUnreadCountMessageWithUser("Bo", cb); }).Count == 12;
    }));

    struct Case {
        FriendsTabState tab;
        const char* user;
        std::set<std::string> shown;
    } cases[] = {
        {FriendsTabState::Friend, "Cy", {"Remove", "Send"}},
        {FriendsTabState::Requested, "Bo", {"Accept", "Reject"}},
        {FriendsTabState::Pending, "Bo", {"Decline"}},
        {FriendsTabState::Search, "Bo", {"Add"}},
        {FriendsTabState::Search, "Cy", {}},  // already a friend
        {FriendsTabState::Messanging, "Bo", {"LastMessage", "Unread"}},
        {FriendsTabState::Messanging, "Cy", {"LastMessage"}},  // unread 0: no badge
    };
    Row row = MakeRow();
    const User boUser = UserOf("Bo"), cyUser = UserOf("Cy");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " on tab " + std::to_string(static_cast<int>(c.tab)));
        window->CurrentTabState = c.tab;
        row.view->DisplayInfo(std::string(c.user) == "Bo" ? boUser : cyUser);
        // A match can come too early. For Cy on the search tab the expected set is empty, which
        // may hold before the answer about adding is in. The result is therefore ignored here and
        // the set compared again after the pause.
        PumpUntil([&] { return Shown(row) == c.shown; }, 3);
        Settle(0.15);  // and nothing more comes
        EXPECT_EQ(Shown(row), c.shown);
    }
    // The last case left the row on Cy in the chats tab, and no message was ever sent between Cy
    // and Ann.
    Text* last = row.view->LastMessageObject->GetComponent<Text>();
    EXPECT_EQ(last->plainText(), "") << "Bo's last message is not left on Cy's row";
    window->CurrentTabState = FriendsTabState::Messanging;
    row.view->DisplayInfo(boUser);
    // The count is shown with a plus sign, so twelve unread messages read "+12".
    ASSERT_TRUE(PumpUntil([&] { return !last->text.empty() && row.view->UnreadMessageLabel->text == "+12"; }));
    EXPECT_EQ(last->plainText(), "<b>hi</b> & bye") << "the partner's markup shows as typed";

    // Adding from the search tab hides the button once the request went out.
    window->CurrentTabState = FriendsTabState::Search;
    row.view->DisplayInfo(boUser);
    ASSERT_TRUE(PumpUntil([&] { return row.buttons["Add"]->activeSelf(); }));
    row.view->AddToFriend();
    EXPECT_TRUE(PumpUntil([&] { return !row.buttons["Add"]->activeSelf(); }));
    // The open request now stands in the way of another one, so the backend agrees with the hidden
    // button.
    EXPECT_FALSE(Answer<bool>([&](auto cb) { manager->CanAddToFriend("Bo", cb); }));
}

TEST_F(FriendRows, NamesAreShownAsTypedByTheDisplayOption) {
    Row row = MakeRow();
    const User boUser = UserOf("Bo");
    row.view->DisplayInfo(boUser);
    Text& name = *row.view->FullNameLabel;
    EXPECT_EQ(name.text, "<color=red>x");  // the shipped option shows nick names
    // With rich text off, the tag is drawn as characters instead of colouring the name.
    EXPECT_FALSE(name.supportRichText);
    EXPECT_EQ(name.plainText(), "<color=red>x");
    // The cast puts in a value outside the named options. Bo's full name differs from his nick, so
    // the text tells which one was taken.
    manager->FriendsSettings.DisplayName = static_cast<NameDisplayOption>(9);
    row.view->DisplayInfo(boUser);
    EXPECT_EQ(name.text, "Bo Full") << "an unknown option shows the full name";

    row.view->ClearData();
    EXPECT_EQ(name.text, "");
    EXPECT_FALSE(row.view->CurrentUser);
    EXPECT_TRUE(Shown(row).empty());
    // Captures from here on. The same capture finds the same text for the stranger below, so its
    // absence for the cleared row is not down to a text that is never logged.
    LogCapture log;
    row.view->AddToFriend();  // a cleared row does nothing
    Settle(0.2);
    EXPECT_FALSE(log.Contains("Fail to add friends"));

    User stranger;
    // The slash makes this no valid user id, so adding it fails and the failure is logged.
    stranger.UserID = "no/such";
    row.view->DisplayInfo(stranger);
    row.view->AddToFriend();
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("Fail to add friends"); }));
}

TEST_F(FriendRows, ARowRefilledTenTimesKeepsOnePollAndRowsShareOneServerTime) {
    const User boUser = UserOf("Bo"), cyUser = UserOf("Cy");
    Row row = MakeRow();
    // Taken after the row is made but before it is filled, so the difference is what the fills
    // start.
    const size_t before = world.runningRoutines();
    for (int i = 0; i < 10; ++i) row.view->DisplayInfo(i % 2 ? cyUser : boUser);  // ends with Cy
    // If a refill did not end the poll of the fill before, this would be before + 10.
    EXPECT_EQ(world.runningRoutines(), before + 1);
    int updates = 0;
    // The counting action calls the row's own handler itself, so the colour still follows the
    // answer.
    row.view->OnlineController->SetUpdateAction([&] {
        ++updates;
        row.view->OnOnlineStatusUpdated();
    });
    ASSERT_TRUE(PumpUntil([&] { return updates > 0; }));
    EXPECT_EQ(updates, 1) << "one answer, not one per refill";
    EXPECT_EQ(row.view->OnlineImage->color, row.view->OnlineColor) << "Cy was active just now";
    // One update has been counted so far and 2.1 s hold two more polls, which makes three. The
    // limits of 2 and 4 leave room for one answer either way.
    StepGameSeconds(2.1);
    EXPECT_GE(updates, 2);
    EXPECT_LE(updates, 4) << "about one poll a second";

    // Three rows filled in one frame take one sample of the server time between them.
    Row a = MakeRow(), b = MakeRow(), c = MakeRow();
    a.view->DisplayInfo(boUser);
    b.view->DisplayInfo(cyUser);
    c.view->DisplayInfo(boUser);
    // A server time of 0 means that no sample has reached the controller yet.
    ASSERT_TRUE(PumpUntil([&] {
        return a.view->OnlineController->ServerTime && b.view->OnlineController->ServerTime && c.view->OnlineController->ServerTime;
    }));
    EXPECT_EQ(a.view->OnlineController->ServerTime, b.view->OnlineController->ServerTime);
    EXPECT_EQ(a.view->OnlineController->ServerTime, c.view->OnlineController->ServerTime);
    EXPECT_EQ(a.view->OnlineImage->color, a.view->OfflineColor);
    // A row filled within the interval reuses that sample: the own activity is not written again.
    auto ownActivity = [&] {
        auto t = ann->GetReference("Users/Ann/LastActivity").GetValueAsync();
        PumpUntil([&] { return t.IsCompleted(); });
        return t.IsCompletedSuccessfully() ? t.Result().Value() : Json();
    };
    // Taking a sample writes Ann's own last activity, so an unchanged value after the next fill
    // proves that no new sample was taken.
    const Json written = ownActivity();
    Row d = MakeRow();
    d.view->DisplayInfo(cyUser);
    ASSERT_TRUE(PumpUntil([&] { return d.view->OnlineController->ServerTime != 0; }));
    EXPECT_EQ(ownActivity(), written);
    EXPECT_GE(d.view->OnlineController->ServerTime, a.view->OnlineController->ServerTime);
    EXPECT_NE(a.view->OnlineController->GetStringLastActivity().find("days ago"), std::string::npos);

    // A hidden row stops polling; a cleared one too.
    a.view->gameObject().SetActive(false);
    b.view->ClearData();
    // Cy was online, so the offline colour here comes from clearing and not from the user's
    // activity.
    EXPECT_EQ(b.view->OnlineImage->color, b.view->OfflineColor);
    // Five rows were filled since the count was taken: row, a, b, c and d. Without a, hidden, and
    // b, cleared, three polls remain.
    EXPECT_EQ(world.runningRoutines(), before + 3);
}

TEST_F(FriendRows, AnAvatarAnswerForAUserNoLongerShownIsDropped) {
    // Bo has a picture in storage, Cy none.
    auto picture = std::make_shared<Texture2D>(64, 32, TextureFormat::RGBA32, false);
    std::vector<uint8_t> jpg = picture->EncodeToJPG(80);
    // Stored under the name for the 256 size, which is the one the shipped settings ask for.
    auto put = bo.client->StorageRoot().Child("UsersData/Bo/Avatar/" + Pellum::AvatarFileName(ImageSize::Size_256))
                   .PutBytesAsync(std::string(jpg.begin(), jpg.end()));
    ASSERT_TRUE(PumpUntil([&] { return put.IsCompleted(); }));
    ASSERT_TRUE(put.IsCompletedSuccessfully());

    Row row = MakeRow();
    FriendsAvatarViewController& view = *row.view->AvatarView;
    // The shorter side, 32, is scaled by 2.5 to fill 80, so the 64 of the width become 160.
    view.AvatarSize = 80;
    std::vector<bool> answers;  // success of each reported answer, false for none
    view.AddOnProfileImageGettedEvent([&](const Pellum::CallbackGetProfileImage* r) { answers.push_back(r && r->IsSuccess); });
    view.LoadAvatar("Bo");
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The name marks a downloaded picture. The checks below use it to tell one from the default
    // picture.
    EXPECT_EQ(view.AvatarImage->sprite.name, "Avatar");
    EXPECT_FLOAT_EQ(view.AvatarRect->sizeDelta.x, 160);
    EXPECT_FLOAT_EQ(view.AvatarRect->sizeDelta.y, 80);

    answers.clear();
    // No frame is stepped between the two calls, so Bo's answer cannot come through the pump
    // before Cy has taken his place.
    view.LoadAvatar("Bo");
    view.LoadAvatar("Cy");  // refilled before Bo's picture came
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    // Gives Bo's late answer time to arrive. Without the pause the check could pass before the
    // answer had a chance to do harm.
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{false}) << "only Cy's answer is reported";
    EXPECT_NE(view.AvatarImage->sprite.name, "Avatar") << "Bo's picture never lands on Cy's row";

    // Only the default picture: no download, one report with no result.
    manager->FriendsSettings.ShowOnlyDefaultAvatar = true;
    answers.clear();
    view.LoadAvatar("Bo");
    // Checked without pumping: the report is made inside LoadAvatar itself.
    EXPECT_EQ(answers, std::vector<bool>{false});
    Settle();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_NE(view.AvatarImage->sprite.name, "Avatar");

    // Hiding the view must drop the callback too, since it holds a reference to the local answers.
    view.gameObject().SetActive(false);
    EXPECT_TRUE(view.AvatarImage->sprite.empty());
    EXPECT_FALSE(view.ProfileImageGettedCallback);
}

}  // namespace
