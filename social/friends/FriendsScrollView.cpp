#include "social/friends/FriendsScrollView.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Corvin {

using tolvan::RectTransform;

namespace {
// Near the ends of a full list a drag asks for the next page.
constexpr float kLoadForwardBelow = 0.3f;
constexpr float kLoadBackwardAbove = 0.7f;

// Puts a row at a sibling position by sending the siblings, in their new order, to the end.
void MoveToSibling(tolvan::Transform& row, int index) {
    tolvan::SceneObject* parent = row.gameObject().parent();
    if (!parent) return;
    std::vector<tolvan::Transform*> order;
    for (auto& child : parent->children())
        if (&child->transform() != &row) order.push_back(&child->transform());
    index = std::clamp(index, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + index, &row);
    for (tolvan::Transform* t : order) t->SetAsLastSibling();
}

}  // namespace

// ---- A pooled row

void ScrollViewItem::Start() { RTransform = GetComponent<RectTransform>(); }

void ScrollViewItem::MoveToEnd() { transform().SetAsLastSibling(); }

void ScrollViewItem::MoveToStart() { MoveToSibling(transform(), 0); }

void ScrollViewItem::MoveToPosition(int siblingIndex) { MoveToSibling(transform(), siblingIndex); }

float ScrollViewItem::GetScrollViewHeight() {
    RectTransform* rect = GetTransform();
    return rect ? rect->size().y : 0.0f;
}

RectTransform* ScrollViewItem::GetTransform() {
    // A row recycled before its first frame has not cached its rectangle yet.
    if (!RTransform) RTransform = GetComponent<RectTransform>();
    return RTransform.get();
}

int ScrollViewItem::GetBindingIndex() { return transform().GetSiblingIndex(); }

// ---- The list

void FriendsScrollView::ResetSroll() {
    LoadIndex = 0;
    loadIndexInList = 0;
    if (ContentRect) ContentRect->anchoredPosition = {0, 0};
}

void FriendsScrollView::HideAllScrollItems() {
    for (auto& item : ScrollItemList)
        if (item) item->gameObject().SetActive(false);
}

bool FriendsScrollView::IsListFull() const {
    // The rows' own flags: a list filled while its window is hidden still counts its rows.
    for (const auto& item : ScrollItemList)
        if (!item || !item->gameObject().activeSelf()) return false;
    return true;
}

float FriendsScrollView::RowStep(ScrollViewItem& item) const {
    return item.GetScrollViewHeight() + (ContentVerticalGroup ? ContentVerticalGroup->spacing : 0.0f);
}

void FriendsScrollView::MoveContent(float by) {
    if (ContentRect) ContentRect->anchoredPosition.y -= by;
}

std::vector<ScrollViewItem*> FriendsScrollView::PushItem(int num, bool bottom) {
    std::vector<ScrollViewItem*> rows;
    const int poolSize = GetContentListCount();
    if (num <= 0 || poolSize == 0) return rows;
    for (const auto& item : ScrollItemList)
        if (!item) return rows;  // a row of the template went missing: nothing safe to hand out
    if (bottom) {
        int recycled = 0;
        for (int i = 0; i < num; ++i) {
            ScrollViewItem* row;
            if (!IsListFull() && loadIndexInList < poolSize) {
                row = ScrollItemList[loadIndexInList].get();
                ++loadIndexInList;
                row->gameObject().SetActive(true);
            } else {
                // The pool grows by the recycled rows until the loop ends, so a push of more
                // than N rows takes the rows recycled earlier in this call again.
                row = ScrollItemList[recycled].get();
                ++recycled;
                row->MoveToEnd();
                MoveContent(RowStep(*row));
                ScrollItemList.push_back(tolvan::Ref<ScrollViewItem>(row));
                ++LoadIndex;
            }
            rows.push_back(row);
        }
        ScrollItemList.erase(ScrollItemList.begin(), ScrollItemList.begin() + recycled);
        return rows;
    }
    if (LoadIndex <= 0 && Direction != ContentDirection::BottomToTop) return rows;
    for (int i = 0; i < num; ++i) {
        tolvan::Ref<ScrollViewItem> last = ScrollItemList.back();
        rows.push_back(last.get());
        --LoadIndex;
        ScrollItemList.pop_back();
        ScrollItemList.insert(ScrollItemList.begin(), last);
    }
    return rows;
}

void FriendsScrollView::UpdateScrollViewPosition(const std::vector<ScrollViewItem*>& items, bool bottom) {
    for (ScrollViewItem* row : items) {
        if (!row) continue;
        if (bottom) {
            row->MoveToEnd();
            MoveContent(RowStep(*row));
        } else {
            row->MoveToPosition(TopIndex);
            MoveContent(-RowStep(*row));
        }
    }
}

void FriendsScrollView::ScrollToBottom() {
    StopCoroutine(scrolling_);
    scrolling_ = StartCoroutine(OnScrollToBottom());
}

void FriendsScrollView::ForceScrollToBottom() {
    if (!gameObject().activeInHierarchy()) return;
    StopCoroutine(scrolling_);
    scrolling_ = StartCoroutine(OnForceScrollToBottom());
}

tolvan::Routine FriendsScrollView::OnScrollToBottom() {
    co_await tolvan::EndOfFrame();
    while (Scroll && Scroll->verticalNormalizedPosition() > 0) {
        co_await tolvan::NextFrame();
        if (!Scroll) break;
        // Held at the end rather than a step past it, so the last row sits on the list's edge.
        const float next = Scroll->verticalNormalizedPosition() - ScrollSpeed * tolvan::Time::deltaTime();
        Scroll->SetVerticalNormalizedPosition(next > 0 ? next : 0);
    }
}

tolvan::Routine FriendsScrollView::OnForceScrollToBottom() {
    co_await tolvan::EndOfFrame();
    if (Scroll) Scroll->SetVerticalNormalizedPosition(0);
}

void FriendsScrollView::CheckNextIteration() {
    if (!IsListFull() || IsBlocked || !Scroll) return;
    const float position = Scroll->verticalNormalizedPosition();
    if (DataLoaderObject) {
        if (position < kLoadForwardBelow)
            DataLoaderObject->SendMessage("AutoLoadContent", tolvan::Value(true), tolvan::SendMessageOptions::DontRequireReceiver);
        else if (position > kLoadBackwardAbove && position > LastScrollPosition)
            DataLoaderObject->SendMessage("AutoLoadContent", tolvan::Value(false), tolvan::SendMessageOptions::DontRequireReceiver);
    }
    LastScrollPosition = position;
}

void FriendsScrollView::OnBeginDrag(tolvan::PointerEventData&) {
    if (AutoLoadOnStartDrag) CheckNextIteration();
}

void FriendsScrollView::OnDrag(tolvan::PointerEventData&) {}

void FriendsScrollView::OnEndDrag(tolvan::PointerEventData&) {
    if (AutoLoadOnEndDrag) CheckNextIteration();
}

void FriendsScrollView::OnScroll(tolvan::PointerEventData&) {
    if (AutoLoadOnEndDrag) CheckNextIteration();
}

}  // namespace Corvin
