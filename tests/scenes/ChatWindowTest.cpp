/*
 * Drives the chat window the way two users would: Ann through the game's managers, Bo through a
 * backend client and adapter of his own, both on one loopback server. Neither answers nor listener
 * events arrive until the clients are pumped and the world is stepped, so the tests wait on a
 * condition instead of checking at once. Messages go in through the window's input or an adapter.
 * Results are read from the visible bubbles, the window's state or the server itself. Where timing
 * or content must be exact, a test hands the event straight to the window's handler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/ChatWindowScene.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsMessageViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/MessageViewController.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/TypingAnimation.h"
#include "social/profile/OpenHyperlinks.h"
#include "social/profile/PellumManager.h"
#include "support/FriendsAccounts.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Corvin;
using tolvan::backend::BackendClient;
using tolvan::backend::Json;

// Ann logged in through the two managers with the shipped chat window open over a canvas;
// Bo on a client and friends adapter of his own, on one real server.
class ChatWindow : public tolvan::testing::LoopbackServerTest {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only leaves that helper, so the wrapper is needed to
        // stop SetUp here as well.
        ASSERT_NO_FATAL_FAILURE(StartServer("chat"));
        // The screen has the same size as the canvas's reference resolution below, so the layout
        // is not scaled.
        EventSystem::Of(world).SetScreenSize({1280, 720});

        tolvan::testing::LoggedInManagers managers;
        ASSERT_NO_FATAL_FAILURE(tolvan::testing::LogInThroughManagers(world, Token("Ann"), managers));
        profile = managers.profile;
        manager = managers.manager;
        annClient = managers.client;
        ASSERT_TRUE(Done(annClient->GetReference("Users/Ann").SetValueAsync(Json{{"UserID", "Ann"}, {"NickName", "AnnNick"}})));

        bo = BackendClient::Create(server->BaseUrl());
        ASSERT_TRUE(tolvan::testing::SignInOwnClient(*bo, Token("Bo")));
        // Bo's adapter is an object in the same world as Ann's, so stepping that world runs both
        // sides.
        boFriends = &tolvan::testing::AddOwnFriendsAdapter(world, "Bo's friends", bo, "Bo");
        ASSERT_TRUE(Done(bo->GetReference("Users/Bo").SetValueAsync(Json{{"UserID", "Bo"}, {"NickName", "BoNick"}})));

        scenes::RegisterChatWindowTemplate();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
        SceneObject* made = world.Instantiate(scenes::kChatWindowTemplate, {}, {}, &canvas.transform());
        ASSERT_TRUE(made);
        windowObject = made;
        // Closed before any test begins, so that a test decides when the chat opens. The search on
        // the next line must include inactive objects for that reason.
        windowObject->SetActive(false);
        window = windowObject->GetComponentInChildren<FriendsMessageViewController>(true);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        // Bo's client is shut down while the server still runs, then the server is stopped.
        bo->Shutdown();
        StopServer();
    }
    // Steps the game a frame at a time (both clients answered in between) until pred holds.
    bool StepUntil(const std::function<bool()>& pred, double seconds = 10) {
        // The limit is real time, not game time, because the server answers in real time. A frame
        // is stepped before the first check, so the condition is judged after at least one frame.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            annClient->Pump();
            bo->Pump();
            world.StepFrame();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The condition cannot hold, so the full time passes. Used before checking that something did
    // not happen, where there is nothing to wait for.
    void Settle(double seconds = 0.3) { StepUntil([] { return false; }, seconds); }
    template <typename T>
    bool Done(backend::Task<T> t) {
        // Unlike StepUntil this pumps the clients without stepping the world, so no game frame
        // passes while a task is awaited. Running out of time counts as failure, just like a task
        // that failed.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t.IsCompleted() && std::chrono::steady_clock::now() < until) {
            annClient->Pump();
            // Ann's profile is written before Bo's client exists, so he may still be null here.
            if (bo) bo->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return t.IsCompletedSuccessfully();
    }
    Json Read(const std::string& path) {
        auto t = bo->GetReference(path).GetValueAsync();
        Done(t);
        // A failed read comes back as a text, so it cannot be mistaken for the null of an entry
        // that is not there.
        return t.IsCompletedSuccessfully() ? t.Result().Value() : Json("read failed");
    }
    // Bo (or Ann, through her own adapter) sends; the message's key once stored.
    void Send(const std::string& from, const std::string& text) {
        Message m;
        m.BodyTXT = text;
        m.UserID = from;
        m.TargetId = from == "Bo" ? "Ann" : "Bo";
        m.FullName = from + "Nick";
        bool sent = false;
        // Stores the message only. The recipient's unread count is a separate step, so a test that
        // needs it calls IncreaseUnreadMessageCount itself.
        CorvinBackendController* via = from == "Bo" ? boFriends : manager->BackendController.get();
        via->UploadMessage(m, m.TargetId, [&](const UploadMessagesCallback& r) { sent = r.IsSuccess; });
        // Waiting for each upload before returning keeps the stored order equal to the order of
        // the calls.
        ASSERT_TRUE(StepUntil([&] { return sent; })) << text;
    }
    void Open() {
        // The window is activated before it is told whose chat to load, since closing it clears
        // the loaded state.
        windowObject->SetActive(true);
        window->LoadUserMessages("Bo");
    }
    // The bodies of the bubbles shown, top to bottom.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        // The rows are a fixed set that stays in the hierarchy; the spare ones are inactive and
        // skipped.
        for (auto& row : window->ScrollView->ContentRect->gameObject().children())
            if (row->activeSelf())
                if (auto* bubble = row->GetComponentInChildren<MessageViewController>(true)) out.push_back(bubble->CurrentMessage.BodyTXT);
        return out;
    }
    // Both ends are included: Numbered(13, 20) gives the eight texts m13 to m20.
    static std::vector<std::string> Numbered(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back("m" + std::to_string(i));
        return out;
    }
    // The dots and the status line take each other's place, so the tests check the two together.
    bool TypingShown() { return window->TypingAnimation->activeSelf(); }
    bool StatusShown() { return window->ActivityLabel->gameObject().activeSelf(); }

    tolvan::testing::TestWorld world;
    Pellum::PellumManager* profile = nullptr;
    CorvinManager* manager = nullptr;
    std::shared_ptr<BackendClient> annClient, bo;
    CorvinBackendController* boFriends = nullptr;
    SceneObject* windowObject = nullptr;
    FriendsMessageViewController* window = nullptr;
};

TEST_F(ChatWindow, AnEmptyChatShowsItsFirstMessageLiveAndAShortOnePagesNothing) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    EXPECT_TRUE(Shown().empty());
    // An empty chat already counts as being at its end, which is what lets the first live message
    // be shown at once.
    EXPECT_TRUE(window->WasReachEnd);
    EXPECT_EQ(manager->ActiveChatUserID, "Bo");
    Send("Bo", "m1");
    ASSERT_TRUE(StepUntil([&] { return Shown().size() == 1; }));
    EXPECT_EQ(Shown(), Numbered(1, 1));
    // Ann's message goes through her adapter and not the window, so its bubble can only come from
    // the listener.
    Send("Ann", "m2");
    ASSERT_TRUE(StepUntil([&] { return Shown().size() == 2; }));
    Settle();
    EXPECT_EQ(Shown(), Numbered(1, 2));
    // Position 0 is the bottom of the list, where the newest message stands.
    EXPECT_FLOAT_EQ(window->ScrollView->Scroll->verticalNormalizedPosition(), 0);
    // Two messages in eight rows: the list is not full, so a drag asks for nothing.
    ASSERT_EQ(window->ScrollView->GetContentListCount(), scenes::kChatWindowRows);
    EXPECT_FALSE(window->ScrollView->IsListFull());
    // The check a drag leads to. A request for a page would block the scrolling until the answer
    // came, so an unblocked list shows that none was made.
    window->ScrollView->CheckNextIteration();
    EXPECT_FALSE(window->ScrollView->IsScrollBlocked());

    // Reopened: the first page holds both, and the listener's report of the newest is not a third.
    windowObject->SetActive(false);
    Open();
    // Closing reset this flag, so the wait is for the new first page and not satisfied by the old
    // one.
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    Settle();
    EXPECT_EQ(Shown(), Numbered(1, 2));
    EXPECT_EQ(window->MessagesKeys.size(), 2u);
}

TEST_F(ChatWindow, ReadingHistoryHoldsNewMessagesBackUntilPagedDownToThem) {
    // Every third message is Ann's and the others are Bo's, so the pages mix both senders.
    for (int i = 1; i <= 20; ++i) Send(i % 3 ? "Bo" : "Ann", "m" + std::to_string(i));
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    Settle();
    EXPECT_EQ(Shown(), Numbered(13, 20));  // the newest page, as many as the rows
    ASSERT_TRUE(window->ScrollView->IsListFull());
    std::string newest = window->MessagesKeys.back();

    // The steps run in order and each starts from the state the one before left. A page moves by 3
    // messages: 13-20 goes up to 10-17 and back down to 13-20. The next page down moves by one
    // only, to 14-21, because m21 is the single newer message. following is the expected
    // WasReachEnd.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> shown;
        bool following;
    } steps[] = {
        {"scrolled up a page",
         [&] {
             // As a player drags: at the bottom nothing is newer; dragged up to the top, the page above.
             StepUntil([&] { return window->ScrollView->Scroll->verticalNormalizedPosition() < 0.3f; }, 2);
             // Called at the bottom first: finding nothing newer must not leave the list blocked,
             // or the drag to the top right after would load no page.
             window->ScrollView->CheckNextIteration();
             window->ScrollView->Scroll->SetVerticalNormalizedPosition(1);
             window->ScrollView->CheckNextIteration();
         },
         Numbered(10, 17), false},
        {"a new message while reading", [&] { Send("Bo", "m21"); }, Numbered(10, 17), false},
        {"scrolled down a page", [&] { window->AutoLoadContent(true); }, Numbered(13, 20), false},
        {"down to the held message", [&] { window->AutoLoadContent(true); }, Numbered(14, 21), true},
        {"following again", [&] { Send("Ann", "m22"); }, Numbered(15, 22), true},
        {"nothing newer to page", [&] { window->AutoLoadContent(true); }, Numbered(15, 22), true},
    };
    for (const auto& s : steps) {
        s.act();
        // The result is not checked here. Where a step should change nothing the condition holds
        // at once, and the settling that follows gives a wrong change time to appear.
        StepUntil([&] { return Shown() == s.shown; }, 3);
        Settle(0.2);
        EXPECT_EQ(Shown(), s.shown) << s.what;
        EXPECT_EQ(window->WasReachEnd, s.following) << s.what;
        // Rows are reused while paging, so the keys stay as many as the rows: a message placed at
        // one end drops one at the other.
        EXPECT_EQ(window->MessagesKeys.size(), size_t(scenes::kChatWindowRows)) << s.what;
        EXPECT_FALSE(window->ScrollView->IsScrollBlocked()) << s.what;
        if (std::string(s.what) == "scrolled up a page") {
            // m20 has left the rows, yet its key is still kept as the newest known, separate from
            // the last one shown.
            EXPECT_EQ(window->LastMessageKey, newest);
        }
    }
    StepUntil([&] { return window->ScrollView->Scroll->verticalNormalizedPosition() <= 0; }, 3);
    EXPECT_LE(window->ScrollView->Scroll->verticalNormalizedPosition(), 0);  // the live message scrolled into view
}

TEST_F(ChatWindow, TypingDotsStayThreeSecondsAfterThePartnersLastEdit) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->SkipFirstTyping; }));  // the entry's value on attaching shows nothing
    EXPECT_FALSE(TypingShown());
    EXPECT_TRUE(StatusShown());
    // The edit is given straight to the handler, so the dots start at a known moment of game time
    // and no server delay blurs the 3 seconds.
    backend::ValueEvent edit;
    edit.Snapshot = backend::DataSnapshot("Bo", Json("1767000000000"));
    window->HandleMessageTyping(edit);
    EXPECT_TRUE(TypingShown());
    EXPECT_FALSE(StatusShown());
    world.StepSeconds(2);
    window->HandleMessageTyping(edit);
    // Four seconds after the first edit but only two after the second. Without a restart the dots
    // would have gone at 3; with it they go at 5, just before the check at 5.1.
    world.StepSeconds(2);
    EXPECT_TRUE(TypingShown()) << "a new edit restarts the 3 s";
    world.StepSeconds(1.1);
    EXPECT_FALSE(TypingShown());
    EXPECT_TRUE(StatusShown());

    // Bo really types, then sends: his emptied input is one more edit, so the dots show again.
    boFriends->UpdateTypingMessage("Ann", "1767000000001");
    ASSERT_TRUE(StepUntil([&] { return TypingShown(); }));
    world.StepSeconds(3.1);
    ASSERT_FALSE(TypingShown());
    // An empty text is a change of the entry's value like any other, so the listener reports it
    // too.
    boFriends->UpdateTypingMessage("Ann", "");
    ASSERT_TRUE(StepUntil([&] { return TypingShown(); }));
}

TEST_F(ChatWindow, TypingWritesATimeMarkerNeverTheTextAndSendingEmptiesIt) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    window->MessageInput->SetText("secret plan");
    // The entry lies under the pair of users and then under the one who types, so each side has
    // its own and can watch the other's.
    ASSERT_TRUE(StepUntil([&] { return Read("UserMessages/Ann-Bo/Typing/Ann").is_string(); }));
    std::string marker = Read("UserMessages/Ann-Bo/Typing/Ann").get<std::string>();
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_FALSE(marker.empty());
    // Digits only, so neither the typed text nor any part of it has reached the server.
    EXPECT_EQ(marker.find_first_not_of("0123456789"), std::string::npos) << marker;
    // The marker is the current time in milliseconds; 10000 allows ten seconds between typing and
    // reading it back.
    EXPECT_NEAR(double(std::stoll(marker)), double(now), 10000);

    window->UploadMessage();
    // The input is emptied at once, before the server has answered.
    EXPECT_EQ(window->MessageInput->text(), "");
    ASSERT_TRUE(StepUntil([&] { return Shown().size() == 1; }));  // shown once the server has it, through the listener
    EXPECT_EQ(Shown(), std::vector<std::string>{"secret plan"});
    // The count belongs to the recipient: it stands under Bo, in an entry for Ann as the sender.
    ASSERT_TRUE(StepUntil([&] { return Read("UnreadMessages/Bo/List/Ann") == Json(1); }));
    EXPECT_EQ(Read("UserMessages/Ann-Bo/Typing/Ann"), Json(""));
    // An empty input sends nothing.
    window->UploadMessage();
    Settle();
    EXPECT_EQ(Read("UserMessages/Ann-Bo/List").size(), 1u);
}

TEST_F(ChatWindow, TheSendersNameFollowsTheDisplaySettingAndIsUnknownWhenEmpty) {
    Pellum::User me;
    me.UserID = "Ann";
    me.FullName = "Ann Lee";
    me.FirstName = "Ann";
    me.NickName = "AnnNick";
    profile->PROFILE_CONTROLLER()->userData = me;
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    // No last name is set, so that choice expects Unknown rather than an empty name. The value 9
    // is outside the known options and expects the full name.
    struct Case {
        NameDisplayOption option;
        const char* fullName;
    } cases[] = {
        {NameDisplayOption::LAST_NAME, "Unknown"},
        {NameDisplayOption::FIRST_NAME, "Ann"},
        {NameDisplayOption::NICKNAME, "AnnNick"},
        {NameDisplayOption::FULL_NAME, "Ann Lee"},
        {NameDisplayOption(9), "Ann Lee"},
    };
    int sent = 0;
    for (const auto& c : cases) {
        manager->FriendsSettings.DisplayName = c.option;
        window->MessageInput->SetText("hello");
        window->UploadMessage();
        ++sent;
        ASSERT_TRUE(StepUntil([&] { return int(Shown().size()) == sent; })) << c.fullName;
        // Five short messages fit in the eight rows, so nothing is paged out and the latest bubble
        // is the child at sent - 1.
        auto* bubble = window->ScrollView->ContentRect->gameObject().children()[sent - 1]->GetComponentInChildren<MessageViewController>(true);
        EXPECT_EQ(bubble->CurrentMessage.FullName, c.fullName);
        EXPECT_EQ(bubble->CurrentMessage.UserID, "Ann");
        EXPECT_EQ(bubble->CurrentMessage.TargetId, "Bo");
        EXPECT_FALSE(bubble->CurrentMessage.DateCreated.empty());
    }
}

TEST_F(ChatWindow, TheOpenChatKeepsItsCountAtZeroAndClosingClearsItAndTheMark) {
    Send("Bo", "m1");
    boFriends->IncreaseUnreadMessageCount("Ann");
    ASSERT_TRUE(StepUntil([&] { return Read("UnreadMessages/Ann/List/Bo") == Json(1); }));
    Open();
    // Clearing removes the entry, so null is expected and not a stored 0.
    ASSERT_TRUE(StepUntil([&] { return Read("UnreadMessages/Ann/List/Bo").is_null(); }));
    EXPECT_TRUE(manager->IsNowActiveChatWithUser("Bo"));
    // Bo's increment for a message Ann has already seen lands after her clear: cleared again.
    Send("Bo", "m2");
    ASSERT_TRUE(StepUntil([&] { return Shown().size() == 2; }));
    boFriends->IncreaseUnreadMessageCount("Ann");
    // The entry is null already, so a wait alone could succeed before Bo's increment arrived. The
    // pause lets it land first, and the wait then needs it cleared again.
    Settle(0.5);
    EXPECT_TRUE(StepUntil([&] { return Read("UnreadMessages/Ann/List/Bo").is_null(); }));

    windowObject->SetActive(false);
    // Closing also gives up the active chat; while that name was still set, the partner's messages
    // would count as being read.
    EXPECT_EQ(manager->ActiveChatUserID, "");
    EXPECT_TRUE(window->MessagesKeys.empty());
    EXPECT_EQ(window->MessagesLoaded, 0);
    EXPECT_FALSE(window->FirstMessagesWasLoaded);
    // Closed, Bo's messages count again.
    Send("Bo", "m3");
    boFriends->IncreaseUnreadMessageCount("Ann");
    EXPECT_TRUE(StepUntil([&] { return Read("UnreadMessages/Ann/List/Bo") == Json(1); }));
    // The count must stay at 1 for a while: a listener left over from the closed window would
    // clear it again.
    Settle(0.3);
    EXPECT_EQ(Read("UnreadMessages/Ann/List/Bo"), Json(1));
}

TEST_F(ChatWindow, APageForAChatAlreadyClosedPlacesNothingAndAttachesNothing) {
    Send("Bo", "m1");
    Open();
    windowObject->SetActive(false);  // before the answer is back
    // Time for the late answer to arrive and be ignored.
    Settle(0.5);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(window->MessagesKeys.empty());
    EXPECT_FALSE(window->FirstMessagesWasLoaded);
    Send("Bo", "m2");  // no listener of the closed chat places it
    Settle(0.3);
    EXPECT_TRUE(Shown().empty());
    // Reopened, the newest page comes again.
    Open();
    // Both come from the server with the first page: m1, whose page was discarded, and m2, sent
    // while the chat was closed.
    ASSERT_TRUE(StepUntil([&] { return Shown().size() == 2; }));
}

TEST_F(ChatWindow, AMessageNamingAnotherSenderIsNotShown) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    auto message = [](const std::string& key, const std::string& from, const std::string& body) {
        Message m;
        m.Key = key;
        m.UserID = from;
        m.BodyTXT = body;
        return m;
    };
    MessagesCallback page;
    page.IsSuccess = true;
    page.forward = true;
    // The chat is between Ann and Bo, so a third name and an empty one must both be dropped, even
    // in the middle of a page.
    page.messages = {message("k1", "Bo", "from Bo"), message("k2", "Cy", "from Cy"), message("k3", "Ann", "from Ann"),
                     message("k4", "", "from nobody")};
    window->OnMessagesLoaded(page);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"from Bo", "from Ann"}));
    // The keys of dropped messages are left out too, so the keys match the bubbles shown one for
    // one.
    EXPECT_EQ(window->MessagesKeys, (std::vector<std::string>{"k1", "k3"}));
    backend::ChildEvent live;
    // A live message takes its key from the snapshot, which is why the message itself is built
    // without one.
    live.Snapshot = backend::DataSnapshot("k5", Json::parse(message("", "Cy", "live from Cy").ToJson()));
    window->HandleMessageAdded(live);
    EXPECT_EQ(Shown().size(), 2u);
    live.Snapshot = backend::DataSnapshot("k6", Json::parse(message("", "Bo", "live from Bo").ToJson()));
    window->HandleMessageAdded(live);
    EXPECT_EQ(Shown().back(), "live from Bo");
}

TEST_F(ChatWindow, AMessageThatFailsToGoIsGivenBackToTheInput) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    // Stopped after the first page has loaded, so the chat is open and only the upload can fail.
    server->Stop();
    window->MessageInput->SetText("are you there");
    window->UploadMessage();
    EXPECT_EQ(window->MessageInput->text(), "");
    // Twice the usual limit, because the text returns only once the failed upload has been
    // reported.
    EXPECT_TRUE(StepUntil([&] { return window->MessageInput->text() == "are you there"; }, 20));
}

TEST_F(ChatWindow, ASentMessageCountsForItsRecipientEvenWhenAnotherChatOpensMeanwhile) {
    Open();
    ASSERT_TRUE(StepUntil([&] { return window->FirstMessagesWasLoaded; }));
    window->MessageInput->SetText("for Bo");
    window->UploadMessage();
    // The chat changes while the upload is under way, so the count must go to the message's own
    // recipient and not to whoever is active when the answer comes.
    window->LoadUserMessages("Cy");  // before the answer is back
    ASSERT_TRUE(StepUntil([&] { return Read("UnreadMessages/Bo/List/Ann") == Json(1); }));
    EXPECT_TRUE(Shown().empty());  // Bo's message is not placed in the chat with Cy
    EXPECT_EQ(manager->ActiveChatUserID, "Cy");
}

TEST_F(ChatWindow, TheShippedTemplateHoldsEveryPartItsCodeFills) {
    auto settings = Resources::LoadJson("Scriptable/CorvinSettings.json");
    ASSERT_TRUE(settings.has_value());
    // The settings name the window's template as text; if it differed from the registered name,
    // the game could not find the window.
    EXPECT_EQ(CorvinSettings::FromJson(*settings).MessageWindowsPrefab, scenes::kChatWindowTemplate);
    ASSERT_TRUE(window->ScrollView && window->MessageInput && window->UsernameLabel && window->ActivityLabel &&
                window->OnlineController && window->TypingAnimation);
    EXPECT_FALSE(window->UsernameLabel->supportRichText);  // the partner's nick, as typed
    // The page size that the steps of the history test rely on.
    EXPECT_EQ(window->AutoLoadCount, 3);
    EXPECT_EQ(window->ScrollView->DataLoaderObject.get(), &window->gameObject());
    EXPECT_EQ(window->ScrollView->Direction, ContentDirection::BottomToTop);
    // The status poll must not sit on the line the dots hide.
    EXPECT_NE(&window->OnlineController->gameObject(), &window->ActivityLabel->gameObject());
    std::vector<float> delays;
    for (auto* dot : window->TypingAnimation->GetComponentsInChildren<Corvin::TypingAnimation>(true)) delays.push_back(dot->Delay);
    // The three dots run the same animation, each starting 0.2 s after the one before; the order
    // of the hierarchy is checked along with the delays.
    EXPECT_EQ(delays, (std::vector<float>{0, 0.2f, 0.4f}));
    ASSERT_EQ(window->ScrollView->GetContentListCount(), scenes::kChatWindowRows);
    for (auto& row : window->ScrollView->ScrollItemList) {
        auto* bubble = row->GetComponent<MessageViewController>();
        ASSERT_TRUE(bubble && bubble->BodyText && bubble->LinksChecker);
    }
    for (const char* button : {"Send Button", "Close Button"}) {
        bool found = false;
        // Only direct children of the window count, and the object must carry both the name and a
        // Button.
        for (auto& child : window->gameObject().children()) found |= child->name() == button && child->GetComponent<Button>();
        EXPECT_TRUE(found) << button;
    }
}

}  // namespace
