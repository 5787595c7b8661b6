/*
 * Loads the real menu scene against a loopback server shared by the suite and checks how the
 * friends component is placed and how its window and popup templates are wired. Each test gets its
 * own world and a renewed backend client, and starts from the manager that
 * CorvinManager::Instance() returns once the scene has run two frames. Shutting down depends on
 * order: both managers must have finished their backend start-up before the client is reset, and
 * the client is reset once more after the world is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "menus/MenuManager.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/FriendsScene.h"
#include "scenes/MenuScene.h"
#include "social/friends/CorvinBadgeController.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/NavigationBarView.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/PopupViewController.h"
#include "social/profile/PellumManager.h"
#include "support/LoopbackServer.h"
#include "support/MenuScreens.h"

namespace {

using namespace tolvan;
using namespace Corvin;

// The shipped menu on a loopback backend: where the friends component sits and what its
// templates hold.
class FriendsScene : public tolvan::testing::SuiteServerTest<FriendsScene> {
protected:
    static void SetUpTestSuite() { StartServer("friends-scene"); }
    void SetUp() override {
        tolvan::testing::PrepareMenuScreens(world);
        // The client and its address are settled before the scene loads, because the scene brings
        // in the managers that start up against the backend.
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress(server->BaseUrl());
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(2);
        friends = CorvinManager::Instance().get();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use friends
        // without checking it again.
        ASSERT_TRUE(friends);
    }
    void TearDown() override {
        // Both start-ups answered first: a start-up cancelled by the shut-down would start again.
        backend::Backend::DefaultInstance()->PumpUntil(
            [&] { return friends->IsBackendInited() && Pellum::PellumManager::Instance()->IsBackendInited(); }, 10);
        world.StepFrames(1);
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress("");
    }

    // The world's parts start the account client again as they go: it ends once they have.
    struct ClientAfterWorld {
        ~ClientAfterWorld() { backend::Backend::ResetDefaultInstance(); }
    } clientAfterWorld;
    // Members are destroyed in reverse order of declaration, so the world goes before
    // clientAfterWorld. With the two declarations swapped, the last reset would run while parts of
    // the world could still start the client again.
    tolvan::testing::TestWorld world{1.0f / 30.0f};
    CorvinManager* friends = nullptr;
};

TEST_F(FriendsScene, TheManagerAndItsPartsSitBesideTheProfilesAndStayAcrossScenes) {
    SceneObject& root = friends->gameObject();
    EXPECT_EQ(root.GetComponent<Pellum::PellumManager>(), Pellum::PellumManager::Instance().get());
    // Objects that survive a scene change sit in a scene of this name, so the name shows that the
    // managers stay when the menu is left.
    EXPECT_EQ(root.scene().name(), "DontDestroyOnLoad");
    EXPECT_TRUE(friends->BackendController);
    EXPECT_TRUE(friends->SolutionController);
    EXPECT_TRUE(friends->CacheController);
    ASSERT_TRUE(friends->ViewController);
    // The friends' windows come before the profile's, so a profile window opens over them.
    Transform* host = root.transform().Find("Friends Windows");
    Transform* profile = root.transform().Find("Profile Windows");
    ASSERT_TRUE(host && profile);
    EXPECT_EQ(host->gameObject().GetComponent<CorvinViewController>(), friends->ViewController.get());
    // Later siblings are drawn over earlier ones, so the lower index puts the friends' windows
    // underneath.
    EXPECT_LT(host->GetSiblingIndex(), profile->GetSiblingIndex());
    const CorvinSettings& s = friends->FRIENDS_SETTING();
    EXPECT_EQ(s.FriendsListUIPrefab, scenes::kFriendsWindowTemplate);
    EXPECT_EQ(s.PopupUIPrefab, scenes::kFriendsPopupTemplate);

    // Nobody logged in: no window, and the reason in the log.
    LogCapture log;
    // The fixture never logs in, so this call has to be refused. The view object staying unset
    // shows that no window was kept, and the log must already be captured when the call is made.
    friends->ViewController->ShowFriendsList();
    EXPECT_FALSE(friends->ViewController->FriendsListViewObject);
    EXPECT_TRUE(log.Contains("Unable to show friend list. You must log in first"));

    // The Social Button carries the hidden badge of requests and messages together.
    Transform* button = world.Find("Menu UI")->transform().Find("Main Panel/Social Button");
    // The lookup goes by object names at each level, so renaming the panel or the button in the
    // scene fails here.
    ASSERT_TRUE(button);
    auto* badge = button->gameObject().GetComponent<CorvinBadgeController>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Type, BadgeType::FriendsAndMessage);
    ASSERT_TRUE(badge->BadgeObject && badge->BadgeLabel);
    EXPECT_FALSE(badge->BadgeObject->activeSelf());
}

TEST_F(FriendsScene, TheWindowTemplateHoldsItsTabsBadgesSearchAndEightWiredRows) {
    SceneObject* window = world.Instantiate(scenes::kFriendsWindowTemplate, {0, 0, 0}, Quat{1, 0, 0, 0},
                                            &friends->ViewController->gameObject().transform());
    ASSERT_TRUE(window);
    auto* list = window->GetComponentInChildren<FriendsListViewController>(true);
    ASSERT_TRUE(list);
    NavigationBarView* nav = list->GetNavigationBarController();
    ASSERT_TRUE(nav);
    // List and bar refer to each other: the list hands out the bar, and the bar's UserLoader has
    // to lead back to this same list, not to another instance.
    EXPECT_EQ(nav->UserLoader.get(), list);
    for (auto* tab : {&nav->FriendBack, &nav->MessagingBack, &nav->RequestBack, &nav->PendingBack, &nav->SearchBack}) {
        ASSERT_TRUE(*tab);
        EXPECT_TRUE((*tab)->gameObject().GetComponent<Button>()) << (*tab)->gameObject().name();
    }
    // Each count sits in a badge of its own on its tab, so a hidden tab hides its count too.
    const std::pair<Ref<Text>*, Ref<Image>*> badges[] = {{&nav->FriendsCountLabel, &nav->FriendBack},
                                                         {&nav->MessangingCountLabel, &nav->MessagingBack},
                                                         {&nav->RequestCountLabel, &nav->RequestBack},
                                                         {&nav->PendingCountLabel, &nav->PendingBack}};
    for (auto [label, tab] : badges) {
        ASSERT_TRUE(*label);
        // Exactly two steps up, from label to badge to tab. A label put directly on its tab would
        // land one level too high and fail.
        EXPECT_EQ((*label)->gameObject().parent()->parent(), &(*tab)->gameObject());
    }
    ASSERT_TRUE(nav->SearchInput && nav->SearchPanel && nav->SearchIcon && nav->ScrollViewRect);
    // The list and the bar each keep a reference to the search field, and both must name the same
    // object, or one would read a field the user is not typing in.
    EXPECT_EQ(list->SearchInput.get(), nav->SearchInput.get());
    // With rich text off, tags typed into the search are shown as plain characters instead of
    // changing the text's look.
    EXPECT_FALSE(nav->SearchInput->textComponent->supportRichText);
    EXPECT_GT(nav->DefaultScrollHeight, 0);
    ASSERT_TRUE(list->LoadingUI);

    FriendsScrollView* rows = list->ScrollView.get();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->GetContentListCount(), scenes::kFriendsListRows);
    // This closes the loop between the two: the controller refers to the scroll view, and the
    // scroll view's loader is the object that carries the controller.
    EXPECT_EQ(rows->DataLoaderObject.get(), &list->gameObject());
    ASSERT_TRUE(rows->Scroll && rows->ContentRect && rows->ContentVerticalGroup);
    for (auto& item : rows->ScrollItemList) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->gameObject().parent(), &rows->ContentRect->gameObject());
        auto* row = item->GetComponent<FriendItemView>();
        ASSERT_TRUE(row);
        for (auto* b : {&row->AddToFriendBtn, &row->AcceptFriendBtn, &row->DeclineFriendBtn, &row->RejectFriendBtn, &row->RemoveFriendBtn,
                        &row->SendMessageBtn}) {
            ASSERT_TRUE(*b);
            EXPECT_TRUE((*b)->GetComponent<Button>());
            // activeSelf reads the button's own flag, so a hidden parent could not make this pass
            // by itself.
            EXPECT_FALSE((*b)->activeSelf());
        }
        ASSERT_TRUE(row->FullNameLabel && row->UnreadMessageLabel && row->LastMessageObject && row->OnlineImage);
        // Full names are shown as they are written, with any markup in them left as plain
        // characters.
        EXPECT_FALSE(row->FullNameLabel->supportRichText);
        ASSERT_TRUE(row->AvatarView && row->AvatarView->AvatarImage && row->AvatarView->AvatarRect);
        ASSERT_TRUE(row->OnlineController);
        EXPECT_GT(row->OnlineController->UpdateInterval, 0);
    }

    SceneObject* popup = world.Instantiate(scenes::kFriendsPopupTemplate);
    ASSERT_TRUE(popup);
    auto* confirm = popup->GetComponentInChildren<PopupViewController>();
    ASSERT_TRUE(confirm && confirm->TitleTXT && confirm->BodyTXT);
    // The paths are relative to the popup's root, so both buttons must sit directly under its Box.
    for (const char* b : {"Box/Yes Button", "Box/No Button"}) EXPECT_TRUE(popup->transform().Find(b)) << b;
}

}  // namespace
