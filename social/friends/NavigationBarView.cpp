/*
 * Switches the friends window between its five tabs and keeps four count badges up to date. A tab
 * handler first calls Select, which writes the tab into the shared UserLoader and repaints the
 * bar, then makes that loader start over and adjusts buttons or list frame. The bar holds no tab
 * of its own, so ShowCount reads it back from the loader. Scene references left empty are skipped.
 */
#include "social/friends/NavigationBarView.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendsListViewController.h"

namespace Corvin {

namespace {
bool ForceAdd() {
    CorvinManager* m = CorvinManager::Instance().get();
    return m && m->FRIENDS_SETTING().ForceAddToFriends;
}

// The badge is the label's parent object, so hiding it takes the number along with it.
void ShowBadge(const tolvan::Ref<tolvan::Text>& label, bool show) {
    if (!label) return;
    if (tolvan::SceneObject* badge = label->gameObject().parent()) badge->SetActive(show);
}

void SetButtonShown(const tolvan::Ref<tolvan::Image>& back, bool show) {
    if (back) back->gameObject().SetActive(show);
}

// The frame's top edge at -height below its anchors, the other edges staying where they are.
void SetTopEdge(tolvan::RectTransform& rect, float height) { rect.SetOffsets(rect.offsetMin(), {rect.offsetMax().x, -height}); }
}  // namespace

FriendsListViewController* NavigationBarView::GetUsersDataLoader() const { return UserLoader.get(); }

void NavigationBarView::Init() {
    for (auto* label : {&FriendsCountLabel, &MessangingCountLabel, &RequestCountLabel, &PendingCountLabel}) ShowBadge(*label, false);
    // With ForceAddToFriends on, both buttons go away here, and OnFriends below leaves them hidden
    // because it tests the same setting.
    if (ForceAdd()) {
        SetButtonShown(RequestBack, false);
        SetButtonShown(PendingBack, false);
    }
    OnFriends();
}

void NavigationBarView::Select(FriendsTabState tab, const tolvan::Ref<tolvan::Image>& back) {
    if (UserLoader) UserLoader->CurrentTabState = tab;
    for (auto* b : {&FriendBack, &MessagingBack, &RequestBack, &PendingBack, &SearchBack})
        if (*b) (*b)->color = DefaultColor;
    // OnSearch reverses the icon colour and the panel state set here, so it has to call Select
    // before its own changes.
    if (SearchIcon) SearchIcon->color = ActiveColor;
    if (SearchPanel) SearchPanel->SetActive(false);
    if (back) back->color = ActiveColor;
}

void NavigationBarView::Reload() {
    if (!UserLoader) return;
    UserLoader->ResetLoader();
    UserLoader->AutoLoadContent(true);
}

void NavigationBarView::PlaceListBelowBar() {
    if (ScrollViewRect) SetTopEdge(*ScrollViewRect, DefaultScrollHeight);
}

void NavigationBarView::OnFriends() {
    Select(FriendsTabState::Friend, FriendBack);
    Reload();
    if (UserLoader) UserLoader->UpdateBadgeCount();
    PlaceListBelowBar();
    // Messaging and search hide these two buttons; the friends tab is where they come back, as the
    // request and pending handlers do not show them.
    if (!ForceAdd()) {
        SetButtonShown(RequestBack, true);
        SetButtonShown(PendingBack, true);
    }
}

void NavigationBarView::OnRequest() {
    Select(FriendsTabState::Requested, RequestBack);
    Reload();
    PlaceListBelowBar();
}

void NavigationBarView::OnPending() {
    Select(FriendsTabState::Pending, PendingBack);
    Reload();
    PlaceListBelowBar();
}

void NavigationBarView::OnMessanger() {
    Select(FriendsTabState::Messanging, MessagingBack);
    Reload();
    PlaceListBelowBar();
    SetButtonShown(RequestBack, false);
    SetButtonShown(PendingBack, false);
}

void NavigationBarView::OnSearch() {
    Select(FriendsTabState::Search, SearchBack);
    if (SearchInput) SearchInput->SetTextWithoutNotify("");
    if (SearchIcon) SearchIcon->color = DefaultColor;
    if (SearchPanel) SearchPanel->SetActive(true);
    // Reload is not used here: after the reset the loader's own OnSearch takes the place of
    // AutoLoadContent.
    if (UserLoader) UserLoader->ResetLoader();
    SetButtonShown(RequestBack, false);
    SetButtonShown(PendingBack, false);
    if (UserLoader) UserLoader->OnSearch();
}

void NavigationBarView::UpdateFriendsCount(int count) { ShowCount(FriendsCountLabel, count, true); }
void NavigationBarView::UpdateMessageCount(int count) { ShowCount(MessangingCountLabel, count, true); }
void NavigationBarView::UpdateRequestCount(int count) { ShowCount(RequestCountLabel, count, false); }
void NavigationBarView::UpdatePendingCount(int count) { ShowCount(PendingCountLabel, count, false); }

void NavigationBarView::ShowCount(const tolvan::Ref<tolvan::Text>& label, int count, bool onEveryTab) {
    if (count <= 0) {
        ShowBadge(label, false);
        return;
    }
    // The text is written even if the badge stays hidden: 3 requests reported on the search tab
    // set the label to 3, and the badge appears with a later call made on another tab.
    if (label) label->text = std::to_string(count);
    bool show = true;
    // The requests and sent tabs' buttons are hidden on these two tabs, and their badges with them.
    if (!onEveryTab && UserLoader)
        show = UserLoader->CurrentTabState != FriendsTabState::Messanging && UserLoader->CurrentTabState != FriendsTabState::Search;
    ShowBadge(label, show);
}

}  // namespace Corvin
