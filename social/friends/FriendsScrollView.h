#pragma once
// A vertical scroll list over a fixed pool of rows: full lists recycle rows from one end to
// the other instead of creating them, and a drag near either end of a full list asks the
// owner, by the message "AutoLoadContent", for the next page.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {
class RectTransform;
class ScrollRect;
class VerticalLayoutGroup;
}  // namespace tolvan

namespace Corvin {

enum class ContentDirection { TopToBottom = 0, BottomToTop = 1 };

class ScrollViewItem : public tolvan::Component {
public:
    tolvan::Ref<tolvan::RectTransform> RTransform;

    void Start() override;
    void MoveToEnd();
    void MoveToStart();
    void MoveToPosition(int siblingIndex);
    float GetScrollViewHeight();
    tolvan::RectTransform* GetTransform();
    int GetBindingIndex();
};

class FriendsScrollView : public tolvan::Component, public tolvan::DragHandler, public tolvan::ScrollHandler {
public:
    std::vector<tolvan::Ref<ScrollViewItem>> ScrollItemList;
    tolvan::Ref<tolvan::ScrollRect> Scroll;
    tolvan::Ref<tolvan::RectTransform> ContentRect;
    tolvan::Ref<tolvan::VerticalLayoutGroup> ContentVerticalGroup;
    tolvan::Ref<tolvan::SceneObject> DataLoaderObject;
    float ScrollSpeed = 2;
    int TopIndex = 1;
    ContentDirection Direction = ContentDirection::TopToBottom;
    int LoadIndex = 0;
    int loadIndexInList = 0;
    float LastScrollPosition = 1;
    bool IsBlocked = false;
    bool AutoLoadOnStartDrag = true;
    bool AutoLoadOnEndDrag = true;

    void ResetSroll();
    void HideAllScrollItems();
    int GetContentListCount() const { return static_cast<int>(ScrollItemList.size()); }
    bool IsListFull() const;
    std::vector<ScrollViewItem*> PushItem(int num, bool bottom);
    void UpdateScrollViewPosition(const std::vector<ScrollViewItem*>& items, bool bottom);
    void BlockScroll() { IsBlocked = true; }
    void UnblockScroll() { IsBlocked = false; }
    bool IsScrollBlocked() const { return IsBlocked; }
    void ScrollToBottom();
    void ForceScrollToBottom();
    void CheckNextIteration();
    tolvan::Routine OnScrollToBottom();
    tolvan::Routine OnForceScrollToBottom();

    void OnBeginDrag(tolvan::PointerEventData& data) override;
    void OnDrag(tolvan::PointerEventData& data) override;
    void OnEndDrag(tolvan::PointerEventData& data) override;
    // A mouse wheel step ends a scroll as a released drag does: a desktop player pages with it.
    void OnScroll(tolvan::PointerEventData& data) override;

private:
    float RowStep(ScrollViewItem& item) const;
    void MoveContent(float by);
    tolvan::RoutineHandle scrolling_;
};

}  // namespace Corvin
