/*
 * Drives the friends window against a test backend with Ann logged in and checks its paging, tabs,
 * search, badges and event handlers. BuildWindow assembles the window in code and is registered as
 * a template; SetUp puts the template's name in the manager's settings, and showing the list
 * through the host then yields the list controller. Tests press tabs through Bar() and read the
 * outcome through List(). Answers arrive while PumpAll or Settle runs, so a check placed straight
 * after a call sees the state before the answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "social/FriendsLiveFixture.h"
#include "social/friends/CorvinBadgeController.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/NavigationBarView.h"

namespace {

using namespace tolvan;
using namespace Corvin;

// Sizes the row pool and is also the number of users the tests expect on a first page, so changing
// it shifts literals such as the 9 loaded users and LoadIndex 3 below.
constexpr int kPool = 6;
const std::string kWindow = "Tests/FriendsWindow";

// The friends window's working parts over a pool of six rows: the tab bar with its four
// badges, the search input, the loading indicator and the list.
void BuildWindow(SceneObject& root) {
    RectTransform& boxRect = RectTransform::Create(root, "Box");
    boxRect.sizeDelta = {800, 500};
    SceneObject& box = boxRect.gameObject();
    auto& list = box.AddComponent<FriendsListViewController>();
    auto& nav = box.AddComponent<NavigationBarView>();
    // The list and the tab bar point at each other: a tab press has to reach the loader, and the
    // list has to reach the bar.
    list.NavigationBar = nav;
    nav.UserLoader = list;
    nav.DefaultScrollHeight = 120;
    auto tab = [&](const char* name) -> Image& {
        Image& back = RectTransform::Create(box, name).gameObject().AddComponent<Image>();
        return back;
    };
    nav.FriendBack = tab("Friends");
    nav.MessagingBack = tab("Chats");
    nav.RequestBack = tab("Requests");
    nav.PendingBack = tab("Sent");
    nav.SearchBack = tab("Search");
    nav.SearchIcon = RectTransform::Create(nav.SearchBack->gameObject(), "Icon").gameObject().AddComponent<Image>();
    // The text sits two levels below its tab, so its direct parent is the badge object. BadgeOf
    // reads that parent's active flag; with the text placed directly under the tab it would read
    // the tab's own state.
    auto badge = [](Image& tabBack) -> Text& {
        return RectTransform::Create(RectTransform::Create(tabBack.gameObject(), "Badge").gameObject(), "Count").gameObject().AddComponent<Text>();
    };
    nav.FriendsCountLabel = badge(*nav.FriendBack);
    nav.MessangingCountLabel = badge(*nav.MessagingBack);
    nav.RequestCountLabel = badge(*nav.RequestBack);
    nav.PendingCountLabel = badge(*nav.PendingBack);
    SceneObject& search = RectTransform::Create(box, "Search Panel").gameObject();
    // One input goes to both the tab bar and the list, so text set through List().SearchInput is
    // the same text the bar holds.
    auto& input = RectTransform::Create(search, "Input").gameObject().AddComponent<InputField>();
    nav.SearchPanel = search;
    nav.SearchInput = input;
    list.SearchInput = input;
    list.LoadingUI = RectTransform::Create(box, "Loading").gameObject();

    RectTransform& view = RectTransform::Create(box, "Scroll View");
    view.Stretch({0, 0, 120, 0});
    RectTransform& content = RectTransform::Create(view.gameObject(), "Content");
    auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 4;
    auto& rows = view.gameObject().AddComponent<FriendsScrollView>();
    rows.ContentRect = content;
    rows.ContentVerticalGroup = column;
    // Load requests are sent as messages by name to this object. It has to be the box, because the
    // list controller that answers them is a component there.
    rows.DataLoaderObject = box;
    rows.TopIndex = 0;
    for (int i = 0; i < kPool; ++i) {
        RectTransform& row = RectTransform::Create(content.gameObject(), "Row " + std::to_string(i + 1));
        row.sizeDelta = {0, 70};
        auto& item = row.gameObject().AddComponent<ScrollViewItem>();
        item.RTransform = row;
        row.gameObject().AddComponent<FriendItemView>();
        rows.ScrollItemList.emplace_back(item);
        // Rows start switched off, so ActiveRows counts just those the list has filled.
        row.gameObject().SetActive(false);
    }
    list.ScrollView = rows;
    nav.ScrollViewRect = view;
}

class FriendsWindow : public tolvan::testing::FriendsLive {
protected:
    void SetUp() override {
        FriendsLive::SetUp();
        // Templates are looked up on World itself rather than on this test's world, so the guard
        // keeps a second test in the same process from registering the name again.
        if (!World::HasTemplate(kWindow)) World::RegisterTemplate(kWindow, BuildWindow);
        host = &world.CreateObject("Windows").AddComponent<CorvinViewController>();
        manager->ViewController = host;
        // Has to be set before the first ShowFriendsList, which gets its window through this name.
        manager->FriendsSettings.FriendsListUIPrefab = kWindow;
        StartBackend();
        LogInAnn();
    }

    // The window shown, its first frame run (the tab bar's own first load) and its answers in.
    FriendsListViewController& Open() {
        host->ShowFriendsList();
        EXPECT_TRUE(host->FriendListController);
        world.StepFrame();
        Settle();
        return *host->FriendListController;
    }
    // Looks the controller up on each call, so a test that hides and shows the window goes on with
    // whichever one the host holds now. Valid once the window has been shown.
    FriendsListViewController& List() { return *host->FriendListController; }
    NavigationBarView& Bar() { return *List().NavigationBar; }
    int ActiveRows() {
        int n = 0;
        for (auto& row : List().ScrollView->ScrollItemList) n += row->gameObject().activeSelf();
        return n;
    }
    // What the badge of a count label shows: "hidden" or its text.
    static std::string BadgeOf(const Ref<Text>& label) {
        return label->gameObject().parent()->activeSelf() ? label->text : "hidden";
    }
    bool WaitLoaded(int count) {
        // Waits for the exact count and for the scroll list to be released. The count alone could
        // match while the list is still blocked, and the next load request would then meet a
        // blocked list.
        return PumpAll([&] { return List().UsersLoaded == count && !List().ScrollView->IsScrollBlocked(); });
    }
    // Users Fnn with a record each, all Ann's friends.
    void Befriend(int count) {
        std::map<std::string, Json> entries;
        for (int i = 0; i < count; ++i) {
            // Zero padding makes text order match number order (F09 before F10). The entries share
            // the value 0, so the ids alone tell them apart.
            const std::string id = fmt::format("F{:02}", i);
            Standalone(id);
            entries["UserFriends/Ann/List/" + id] = 0;
        }
        // Writes the whole set in one update, so the window can't load a half-filled friend list.
        auto t = ann.client->RootReference().UpdateChildrenAsync(entries);
        ASSERT_TRUE(PumpAll([&] { return t.IsCompleted(); }));
        ASSERT_TRUE(t.IsCompletedSuccessfully());
    }

    CorvinViewController* host = nullptr;
};

TEST_F(FriendsWindow, TheFirstPageFillsThePoolAndADragAtTheBottomLoadsThreeMore) {
    Befriend(20);
    Open();
    ASSERT_TRUE(WaitLoaded(kPool));
    EXPECT_EQ(ActiveRows(), kPool);
    EXPECT_EQ(List().UsersKeys, (std::vector<std::string>{"F19", "F18", "F17", "F16", "F15", "F14"}));  // newest first
    // The scroll list's request, as a drag near the bottom sends it.
    ASSERT_EQ(List().ScrollView->DataLoaderObject->SendMessage("AutoLoadContent", Value(true)), CallStatus::Called);
    // Six from the first page plus three more: F13, F12 and F11 follow F14.
    ASSERT_TRUE(WaitLoaded(9));
    EXPECT_EQ(ActiveRows(), kPool);
    EXPECT_EQ(List().UsersKeys.back(), "F11");
    // Nine users over six rows leave the window of rows three users down: 9 - 6 = 3. Rows are
    // reused, which is why the active count stays at six.
    EXPECT_EQ(List().ScrollView->LoadIndex, 3);
}

TEST_F(FriendsWindow, AnAnswerForAnEarlierTabIsDropped) {
    Befriend(4);
    auto bo = Standalone("Bo");
    // Gives the requests tab one user against four on the friends tab, so the loaded count tells
    // whose answer filled the list.
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("Ann", cb); }).IsSuccess);
    Open();
    ASSERT_TRUE(WaitLoaded(4));
    // Friends asked for, then the requests tab before the answer.
    Bar().OnFriends();
    Bar().OnRequest();
    ASSERT_TRUE(WaitLoaded(1));
    // Leaves time for a friends answer still under way to arrive, so the checks below would catch
    // it overwriting Bo's row.
    Settle();
    EXPECT_EQ(List().CurrentTabState, FriendsTabState::Requested);
    EXPECT_EQ(List().UsersKeys, (std::vector<std::string>{"Bo"}));
    EXPECT_EQ(ActiveRows(), 1);
    // An answer that comes back under an older request id fills nothing.
    GetFriendsCallback late;
    late.IsSuccess = true;
    late.forward = true;
    late.RequestID = List().CurrentRequestID - 1;
    // Three users differ from the one now shown, so accepting this answer would change both counts
    // checked below.
    late.users.resize(3);
    List().OnUsersLoaded(late);
    EXPECT_EQ(ActiveRows(), 1);
    EXPECT_EQ(List().UsersLoaded, 1);
    // Dropping an answer must also leave the list usable: neither blocked nor under the loading
    // indicator.
    EXPECT_FALSE(List().ScrollView->IsScrollBlocked());
    EXPECT_FALSE(List().LoadingUI->activeSelf());
}

TEST_F(FriendsWindow, ASearchOfThirtyFillsThePoolAndPagesNoFurther) {
    // Starting at 10 gives Racer10 to Racer39, names of equal length that share the searched
    // prefix.
    for (int i = 0; i < 30; ++i) Standalone("Racer" + std::to_string(10 + i));
    Open();
    Bar().OnSearch();
    EXPECT_TRUE(Bar().SearchPanel->activeSelf());
    EXPECT_FALSE(Bar().RequestBack->gameObject().activeSelf());
    List().SearchInput->SetText("Racer");
    List().OnSearch();
    EXPECT_TRUE(List().LoadingUI->activeSelf());
    // Needs users as well as a hidden indicator, so a search that ends with no results fails here.
    ASSERT_TRUE(PumpAll([&] { return !List().LoadingUI->activeSelf() && List().UsersLoaded > 0; }));
    Settle();
    EXPECT_EQ(ActiveRows(), kPool);
    // Thirty names match but six are loaded: a search stops at the pool size.
    EXPECT_EQ(List().UsersLoaded, kPool);
    const int id = List().CurrentRequestID;
    List().ScrollView->DataLoaderObject->SendMessage("AutoLoadContent", Value(true));
    Settle();
    EXPECT_EQ(List().UsersLoaded, kPool);
    // The request for more does take a new id, yet adds no users. The scroll list must still come
    // free afterwards, or it would stay stuck at the end of the results.
    EXPECT_EQ(List().CurrentRequestID, id + 1);
    EXPECT_FALSE(List().ScrollView->IsScrollBlocked());
    // Hidden and shown again, the window opens on the friends tab.
    host->HideFriendsList();
    host->ShowFriendsList();
    EXPECT_EQ(List().CurrentTabState, FriendsTabState::Friend);
    EXPECT_FALSE(Bar().SearchPanel->activeSelf());
}

TEST_F(FriendsWindow, ThePendingBadgeCountsTheSentRequestsDownToHidden) {
    auto bo = Standalone("Bo");
    auto cy = Standalone("Cy");
    for (const char* u : {"Bo", "Cy"})
        ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { manager->AddToFriends(u, cb); }).IsSuccess);
    Open();
    ASSERT_TRUE(PumpAll([&] { return BadgeOf(Bar().PendingCountLabel) == "2"; })) << BadgeOf(Bar().PendingCountLabel);
    // Ann sent these requests and received none, so the two badges must not be mixed up.
    EXPECT_EQ(BadgeOf(Bar().RequestCountLabel), "hidden");
    ASSERT_TRUE(Run<CancelPendingCallback>([&](auto cb) { manager->CancelPendingFromFriend("Bo", cb); }).IsSuccess);
    ASSERT_TRUE(PumpAll([&] { return BadgeOf(Bar().PendingCountLabel) == "1"; })) << BadgeOf(Bar().PendingCountLabel);
    ASSERT_TRUE(Run<CancelPendingCallback>([&](auto cb) { manager->CancelPendingFromFriend("Cy", cb); }).IsSuccess);
    // At zero the badge object is switched off rather than showing "0".
    ASSERT_TRUE(PumpAll([&] { return BadgeOf(Bar().PendingCountLabel) == "hidden"; }));
    EXPECT_EQ(List().PendingCount, 0);
    // A count that changes while the chats tab is open leaves the badge hidden there.
    Bar().OnMessanger();
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { manager->AddToFriends("Bo", cb); }).IsSuccess);
    // Waiting for the count first proves that the change reached the window; otherwise the hidden
    // badge below could simply mean that nothing had arrived yet.
    ASSERT_TRUE(PumpAll([&] { return List().PendingCount == 1; }));
    EXPECT_EQ(BadgeOf(Bar().PendingCountLabel), "hidden");
}

TEST_F(FriendsWindow, HidingAndShowingTwiceLeavesOneHandlerOfEachKind) {
    // Taken before the window opens, so handlers that were there already drop out of the
    // comparison and the +1 below is the window's own.
    const size_t messages = manager->OnNewMessageRecivedActionEvent.Count();
    const size_t badges = manager->OnBadgeUpdatedActionEvent.Count();
    Open();
    for (int i = 0; i < 2; ++i) {
        host->HideFriendsList();
        // Hiding has to bring the count back to the starting figure; a handler left behind would
        // add one more on each round.
        EXPECT_EQ(manager->OnNewMessageRecivedActionEvent.Count(), messages);
        EXPECT_EQ(manager->OnBadgeUpdatedActionEvent.Count(), badges);
        host->ShowFriendsList();
    }
    EXPECT_EQ(manager->OnNewMessageRecivedActionEvent.Count(), messages + 1);
    EXPECT_EQ(manager->OnBadgeUpdatedActionEvent.Count(), badges + 1);
    // One pending listener too: a new sent request counts once.
    Settle();
    auto bo = Standalone("Bo");
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { manager->AddToFriends("Bo", cb); }).IsSuccess);
    // Waits for at least one, not exactly one: with a doubled listener the count could jump to 2,
    // and this wait would still end and let the exact check after Settle report it.
    ASSERT_TRUE(PumpAll([&] { return List().PendingCount >= 1; }));
    Settle();
    EXPECT_EQ(List().PendingCount, 1);
    EXPECT_EQ(BadgeOf(Bar().PendingCountLabel), "1");
}

TEST_F(FriendsWindow, ShowingWithNobodyLoggedInShowsNothing) {
    std::optional<bool> out;
    profile->LogOut([&](const Pellum::CallbackLogOut& r) { out = r.IsSuccess; });
    // Waits for the log-out callback itself, whatever its result, because the window must be asked
    // for after the log-out has finished.
    ASSERT_TRUE(PumpAll([&] { return out.has_value(); }));
    host->ShowFriendsList();
    EXPECT_FALSE(host->FriendsListViewObject);
    EXPECT_FALSE(host->FriendListController);
}

TEST_F(FriendsWindow, AButtonsBadgeShowsAReceivedRequestAndHidesAtTheLogOut) {
    auto& button = world.CreateObject("Social Button");
    auto& badge = button.AddComponent<CorvinBadgeController>();
    badge.BadgeObject = &button.CreateChild("Badge");
    badge.BadgeLabel = badge.BadgeObject->AddComponent<Text>();
    // Switched on by hand so that the hidden state checked next must come from the controller.
    badge.BadgeObject->SetActive(true);
    Advance(3.2);  // past the live part's quiet time after the log-in
    EXPECT_FALSE(badge.BadgeObject->activeSelf());
    auto bo = Standalone("Bo");
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { bo.friends->AddToFriends("Ann", cb); }).IsSuccess);
    ASSERT_TRUE(PumpAll([&] { return badge.BadgeObject->activeSelf(); }));
    EXPECT_EQ(badge.BadgeLabel->text, "1");
    std::optional<bool> out;
    profile->LogOut([&](const Pellum::CallbackLogOut& r) { out = r.IsSuccess; });
    ASSERT_TRUE(PumpAll([&] { return out.has_value(); }));
    EXPECT_FALSE(badge.BadgeObject->activeSelf());
    EXPECT_EQ(badge.BadgeLabel->text, "");
    // Kinds by type: requests only, messages only, both.
    OnBadgeUpdatedCallback counts{5, 1, 4};
    // The three numbers are the total, the friend requests and the messages: 5 = 1 + 4. Each type
    // picks its own one.
    for (auto [type, shown] : {std::pair{BadgeType::Friends, "1"}, {BadgeType::Message, "4"}, {BadgeType::FriendsAndMessage, "5"}}) {
        badge.Type = type;
        badge.OnBadgeUpdated(counts);
        EXPECT_EQ(badge.BadgeLabel->text, shown);
    }
    badge.Type = BadgeType::Message;
    // The total is 1 but the message count is 0, so a message badge hides: its own number decides,
    // not the total.
    badge.OnBadgeUpdated({1, 1, 0});
    EXPECT_FALSE(badge.BadgeObject->activeSelf());
}

TEST_F(FriendsWindow, ANewMessageReloadsTheChatsTabFromTheTopAndNoOtherTab) {
    auto bo = Standalone("Bo");
    auto cy = Standalone("Cy");
    ASSERT_TRUE(Send(bo, "Ann", "first"));
    ASSERT_TRUE(Send(cy, "Ann", "second"));
    Open();
    OnNewMessageRecivedCallback message;
    message.MSG.UserID = "Bo";
    // A reload takes a new request id, so an unchanged id shows that the event started no load.
    int id = List().CurrentRequestID;
    manager->RaiseOnNewMessageRecivedActions(message);
    EXPECT_EQ(List().CurrentRequestID, id);  // the friends tab stays as it is
    Bar().OnMessanger();
    // The list holds one row per chat, not per message, so Bo's second message below moves his row
    // up and the count stays at two.
    ASSERT_TRUE(WaitLoaded(2));
    ASSERT_TRUE(Send(bo, "Ann", "third"));
    // The live part raises the event once the chat list names Bo newest.
    auto newest = [&] {
        // The last key in order is the newest chat entry. A failed or empty read gives an empty
        // string, which makes the outer wait ask again.
        auto t = ann.client->GetReference("UserMessagesList/Ann").OrderByKey().LimitToLast(1).GetValueAsync();
        PumpAll([&] { return t.IsCompleted(); });
        return t.IsCompletedSuccessfully() && !t.Result().Children().empty() ? t.Result().Children().front().ValueAsText() : "";
    };
    ASSERT_TRUE(PumpAll([&] { return newest() == "Bo"; }));
    id = List().CurrentRequestID;
    manager->RaiseOnNewMessageRecivedActions(message);
    // Greater rather than exactly one more, since the live part may raise the same event for Bo's
    // message and start a reload too.
    EXPECT_GT(List().CurrentRequestID, id);
    EXPECT_EQ(List().UsersLoaded, 0);  // reset, and the first page asked again
    ASSERT_TRUE(WaitLoaded(2));
    EXPECT_EQ(List().UsersKeys.size(), 2u);  // chat-list keys, Bo's newest entry first
    // The keys here are not user ids, so the order is checked through the user bound to the top
    // row.
    Pellum::User first = *List().ScrollView->ScrollItemList.front()->GetComponent<FriendItemView>()->CurrentUser;
    EXPECT_EQ(first.UserID, "Bo");
}

TEST_F(FriendsWindow, WithForceAddTheRequestTabsNeverShowAndNoPendingListenerIsAttached) {
    // Set before Open, because the window decides on its tabs and listeners when it is shown.
    manager->FriendsSettings.ForceAddToFriends = true;
    const size_t badges = manager->OnBadgeUpdatedActionEvent.Count();
    Open();
    EXPECT_FALSE(Bar().RequestBack->gameObject().activeSelf());
    EXPECT_FALSE(Bar().PendingBack->gameObject().activeSelf());
    // An ordinary window adds one handler here, as the hide-and-show test checks; with forced
    // adding the count must not move.
    EXPECT_EQ(manager->OnBadgeUpdatedActionEvent.Count(), badges);
    auto bo = Standalone("Bo");
    ASSERT_TRUE(Run<AddToFriendsCallback>([&](auto cb) { manager->AddToFriends("Bo", cb); }).IsSuccess);
    Settle();
    EXPECT_EQ(List().PendingCount, 0);
    // Pressing a tab updates the bar again, which must not bring the request tab back.
    Bar().OnFriends();
    EXPECT_FALSE(Bar().RequestBack->gameObject().activeSelf());
}

}  // namespace
