#include "social/friends/FriendsScrollView.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void ScrollViewItem::Start() {}
void ScrollViewItem::MoveToEnd() {}
void ScrollViewItem::MoveToStart() {}
void ScrollViewItem::MoveToPosition(int siblingIndex) {}
float ScrollViewItem::GetScrollViewHeight() { return {}; }
tolvan::RectTransform* ScrollViewItem::GetTransform() { return {}; }
int ScrollViewItem::GetBindingIndex() { return {}; }
void FriendsScrollView::ResetSroll() {}
void FriendsScrollView::HideAllScrollItems() {}
bool FriendsScrollView::IsListFull() const { return {}; }
std::vector<ScrollViewItem*> FriendsScrollView::PushItem(int num, bool bottom) { return {}; }
void FriendsScrollView::UpdateScrollViewPosition(const std::vector<ScrollViewItem*>& items, bool bottom) {}
void FriendsScrollView::ScrollToBottom() {}
void FriendsScrollView::ForceScrollToBottom() {}
void FriendsScrollView::CheckNextIteration() {}
void FriendsScrollView::OnBeginDrag(tolvan::PointerEventData& data) {}
void FriendsScrollView::OnDrag(tolvan::PointerEventData& data) {}
void FriendsScrollView::OnEndDrag(tolvan::PointerEventData& data) {}

}  // namespace Corvin
