/*
 * Builds the templates that scenes::RegisterFriendsWindows registers in a bare TestWorld, with no
 * server started, and checks the references and the first visibility that the friends code depends
 * on. Each test makes its own world and registers the templates again before it instantiates one,
 * so the tests can run in any order. The row is looked at alone and then as a member of the
 * window's pool, while the popup is driven through the click events of its buttons.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/Text.h"
#include "scenes/FriendsScene.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/PopupViewController.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Corvin;

// What the row's code relies on in the shipped template: every reference set, the extras
// hidden until a tab asks for them, a poll interval, and an avatar frame.
TEST(FriendRowTemplate, EveryPartTheRowFillsIsThereAndStartsHidden) {
    tolvan::testing::TestWorld world;
    scenes::RegisterFriendsWindows();
    SceneObject* row = world.Instantiate(scenes::kFriendRowTemplate);
    ASSERT_NE(row, nullptr);
    auto* view = row->GetComponent<FriendItemView>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(row->GetComponent<ScrollViewItem>(), nullptr) << "a row of the recycled list";
    // Asserted rather than expected, because the lines below dereference these references and a
    // missing one must end the test instead of crashing it.
    ASSERT_TRUE(view->FullNameLabel && view->UnreadMessageLabel && view->LastMessageObject && view->AvatarView &&
                view->OnlineController && view->OnlineImage);
    EXPECT_FALSE(view->FullNameLabel->supportRichText);
    EXPECT_NE(view->LastMessageObject->GetComponent<Text>(), nullptr);
    // The view has no field for the badge, so it is reached as the label's parent. Were the label
    // placed straight under the row, hiding its parent would hide the whole row.
    SceneObject* badge = view->UnreadMessageLabel->gameObject().parent();
    ASSERT_NE(badge, row) << "the unread count sits in a badge of its own, which the row shows and hides";
    EXPECT_GT(view->OnlineController->UpdateInterval, 0);
    EXPECT_TRUE(view->AvatarView->AvatarImage && view->AvatarView->AvatarRect);
    EXPECT_GT(view->AvatarView->AvatarSize, 0);

    // The table points at the view's own Ref fields instead of copying them, so both loops below
    // read what the view holds at that moment.
    const std::pair<const char*, Ref<SceneObject>*> extras[] = {
        {"add", &view->AddToFriendBtn},       {"accept", &view->AcceptFriendBtn}, {"decline", &view->DeclineFriendBtn},
        {"reject", &view->RejectFriendBtn},   {"remove", &view->RemoveFriendBtn}, {"send", &view->SendMessageBtn},
        {"last message", &view->LastMessageObject}};
    for (auto& [what, object] : extras) {
        ASSERT_TRUE(*object) << what;
        EXPECT_FALSE((*object)->activeSelf()) << what;
    }
    EXPECT_FALSE(badge->activeSelf());

    // Cleared after use, the row is back to how the template made it, its dot offline.
    for (auto& [what, object] : extras) (*object)->SetActive(true);
    badge->SetActive(true);
    // The extras and the badge were hidden to begin with, so each is first put in the opposite
    // state, and the dot gets its online colour. On an untouched row the hidden checks after
    // ClearData would pass even if it did nothing.
    view->OnlineImage->color = view->OnlineColor;
    view->ClearData();
    for (auto& [what, object] : extras) EXPECT_FALSE((*object)->activeSelf()) << what;
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(view->OnlineImage->color, view->OfflineColor);
}

TEST(FriendRowTemplate, TheFriendsWindowsListScrollsWithItsOwnPoolOfRows) {
    tolvan::testing::TestWorld world;
    scenes::RegisterFriendsWindows();
    SceneObject* window = world.Instantiate(scenes::kFriendsWindowTemplate);
    ASSERT_NE(window, nullptr);
    window->SetActive(false);  // only its parts are looked at here
    // The window has just been switched off, so the search must take in inactive objects; that is
    // what the true argument asks for.
    auto* list = window->GetComponentInChildren<FriendsScrollView>(true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetContentListCount(), scenes::kFriendsListRows);
    ASSERT_TRUE(list->Scroll && list->ContentRect && list->ContentVerticalGroup && list->DataLoaderObject);
    EXPECT_EQ(&list->Scroll->gameObject(), &list->gameObject()) << "drags reach the handlers of the scroll view's own object";
    for (auto& item : list->ScrollItemList) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->gameObject().parent(), &list->ContentRect->gameObject());
        EXPECT_NE(item->GetComponent<FriendItemView>(), nullptr);
    }
}

TEST(FriendRowTemplate, ThePopupsButtonsAnswerOnceAndCloseIt) {
    tolvan::testing::TestWorld world;
    scenes::RegisterFriendsWindows();
    SceneObject* popupObject = world.Instantiate(scenes::kFriendsPopupTemplate);
    ASSERT_NE(popupObject, nullptr);
    auto* popup = popupObject->GetComponentInChildren<PopupViewController>(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->TitleTXT && popup->BodyTXT);
    Button* yes = nullptr;
    Button* no = nullptr;
    // The buttons are told apart by object name. A name that matches nothing leaves its pointer
    // null, which the assertion catches before the loop uses it.
    for (Button* b : popupObject->GetComponentsInChildren<Button>(true)) {
        if (b->gameObject().name() == "Yes Button") yes = b;
        if (b->gameObject().name() == "No Button") no = b;
    }
    ASSERT_TRUE(yes && no);
    for (Button* answer : {yes, no}) {
        int yeses = 0, noes = 0;
        popup->gameObject().SetActive(true);
        // The first answer closes the popup, so each round activates it and sets it up again. The
        // callbacks hold this round's counters by reference and may run only before the round
        // ends.
        popup->SetupMSG({Constants::RemoveFriendsTitle, Constants::RemoveFriendsMessage, [&] { ++yeses; }, [&] { ++noes; }});
        EXPECT_EQ(popup->TitleTXT->text, "Remove friend");
        answer->onClick.Invoke();
        EXPECT_EQ(yeses, answer == yes ? 1 : 0);
        EXPECT_EQ(noes, answer == no ? 1 : 0);
        EXPECT_EQ(popup->BodyTXT->text, "");
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
}

}  // namespace
