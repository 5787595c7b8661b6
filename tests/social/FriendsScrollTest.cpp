/*
 * Checks a scroll list that reuses six fixed rows instead of making new ones. PushItem returns the
 * rows to fill, reorders ScrollItemList and keeps in LoadIndex how far the list has moved past its
 * first entries; UpdateScrollViewPosition then places the rows taken at the top. The fixture
 * builds the scene by hand, and PageLoader takes the window's place so that page requests can be
 * read back. Layout runs on demand here, so the tests that set or read the scroll position call
 * UpdateLayout after pushing rows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "social/friends/FriendsScrollView.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using Corvin::ContentDirection;
using Corvin::FriendsScrollView;
using Corvin::ScrollViewItem;

// Stands in for the window that owns a list: records the page requests it hears.
class PageLoader : public Component {
public:
    // In the order heard: true asks for the page further down, false for the one further up.
    std::vector<bool> requests;
    void AutoLoadContent(bool forward) { requests.push_back(forward); }
    // The list is given only the loader's scene object and reaches the method by this name. With
    // another string here the requests would not arrive.
    static void BindMethods(MethodTable<PageLoader>& t) { t.Bind("AutoLoadContent", &PageLoader::AutoLoadContent); }
};

// kStep, 60, is the height one row takes up with its gap, and so the distance the content shifts
// for each row moved.
constexpr float kRowHeight = 50, kSpacing = 10, kStep = kRowHeight + kSpacing;

// A 300x200 viewport over a column of six pooled 50-tall rows, 10 apart, all hidden.
struct ScrollList : ::testing::Test {
    // Must stay the first member: events and canvasObject are initialised from it, and members are
    // built in the order of their declaration.
    tolvan::testing::TestWorld world;
    EventSystem& events = EventSystem::Of(world);
    SceneObject& canvasObject = world.CreateObject("Canvas");
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    FriendsScrollView* list = nullptr;
    PageLoader* loader = nullptr;
    // The rows in the order they were made. This vector is never reordered, so a row's place in it
    // is its number in the expectations.
    std::vector<ScrollViewItem*> rows;

    ScrollList() {
        events.SetScreenSize({1280, 720});
        canvasObject.AddComponent<Canvas>();
        canvasObject.AddComponent<RectTransform>();
        RectTransform& view = RectTransform::Create(canvasObject, "View");
        // Anchored at the corner with a fixed size, the view covers x 100 to 400 and y 100 to 300.
        // The points used for drags and the wheel lie inside.
        view.anchorMin = view.anchorMax = view.pivot = {0, 0};
        view.anchoredPosition = {100, 100};
        view.sizeDelta = {300, 200};
        view.gameObject().AddComponent<Image>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &RectTransform::Create(view.gameObject(), "Content");
        // Anchor and pivot are at the top edge, so the content grows downwards and its anchored y
        // rises as the list is scrolled down.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        auto& column = content->gameObject().AddComponent<VerticalLayoutGroup>();
        column.spacing = kSpacing;
        // The rows keep their own height of 50. Stretching them would break the distances counted
        // in kStep.
        column.childControlHeight = false;
        column.childForceExpandHeight = false;
        // Fits the content to its rows. Four of them take 4 * 50 + 3 * 10 = 230, six take 350, so
        // a full list has 150 to scroll in a view of 200.
        content->gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
        scroll->content = content;
        loader = &world.CreateObject("Window").AddComponent<PageLoader>();
        list = &view.gameObject().AddComponent<FriendsScrollView>();
        list->Scroll = scroll;
        list->ContentRect = content;
        list->ContentVerticalGroup = &column;
        list->DataLoaderObject = &loader->gameObject();
        list->TopIndex = 0;  // no header row above the pool here
        for (int i = 0; i < 6; ++i) {
            RectTransform& row = RectTransform::Create(content->gameObject(), "Row" + std::to_string(i));
            row.sizeDelta = {0, kRowHeight};
            row.gameObject().AddComponent<Image>();
            rows.push_back(&row.gameObject().AddComponent<ScrollViewItem>());
            list->ScrollItemList.push_back(rows.back());
            row.gameObject().SetActive(false);
        }
        // One frame lets the new components start before a test touches them.
        world.StepFrame();
    }

    std::vector<int> Indices(const std::vector<ScrollViewItem*>& items) const {
        std::vector<int> out;
        // A row that is not found gives the number 6, which stands in no expected order.
        for (auto* item : items) out.push_back(static_cast<int>(std::find(rows.begin(), rows.end(), item) - rows.begin()));
        return out;
    }
    std::vector<int> Pool() const {
        std::vector<ScrollViewItem*> items;
        for (auto& r : list->ScrollItemList) items.push_back(r.get());
        return Indices(items);
    }
    // The order in the scene, which is what the layout draws, while Pool is the list's own order.
    // The two differ between a top push and UpdateScrollViewPosition.
    std::vector<int> Siblings() const {
        std::vector<ScrollViewItem*> items;
        for (auto& child : content->gameObject().children()) items.push_back(child->GetComponent<ScrollViewItem>());
        return Indices(items);
    }
    int ActiveRows() const {
        int n = 0;
        for (auto* r : rows) n += r->gameObject().activeSelf();
        return n;
    }
};

// Hidden rows are used first, and only then are rows taken from the top. With 5 active, a push of
// 3 takes the free row 5 and then recycles 0 and 1, so LoadIndex is 2 and the content shifts by 2
// * 60. Eight into a full pool pass over 0 and 1 twice, so those rows end up with the later
// entries.
TEST_F(ScrollList, PushesFillThePoolThenRecycleFromTheTop) {
    struct Case {
        const char* what;
        int before;  // rows pushed at the bottom first
        int num;
        bool bottom;
        std::vector<int> returned, pool;
        int loadIndex, active;
        float contentShift;  // change of the content's anchored y by this push
    } cases[] = {
        {"4 into a fresh pool of 6", 0, 4, true, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, 0, 4, 0},
        {"3 into a full pool", 6, 3, true, {0, 1, 2}, {3, 4, 5, 0, 1, 2}, 3, 6, -3 * kStep},
        {"3 with 5 active", 5, 3, true, {5, 0, 1}, {2, 3, 4, 5, 0, 1}, 2, 6, -2 * kStep},
        {"8 into a full pool recycles rows twice", 6, 8, true, {0, 1, 2, 3, 4, 5, 0, 1}, {2, 3, 4, 5, 0, 1}, 8, 6, -8 * kStep},
        {"a top push with LoadIndex 0", 6, 2, false, {}, {0, 1, 2, 3, 4, 5}, 0, 6, 0},
        {"a top push of nothing", 9, 0, false, {}, {3, 4, 5, 0, 1, 2}, 3, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->HideAllScrollItems();
        // The expected LoadIndex counts from 0 in each case, so the state of the case before has
        // to be gone.
        list->ResetSroll();
        // Back to the template's order, the way a fresh window has it.
        list->ScrollItemList.clear();
        for (auto* r : rows) {
            // Moving the rows to the end one after another leaves them as 0 to 5 again, whatever
            // the order was.
            r->MoveToEnd();
            list->ScrollItemList.push_back(r);
        }
        if (c.before > 0) list->PushItem(c.before, true);
        // Read after the preparing push, so only the push under test counts towards the shift.
        const float y = content->anchoredPosition.y;
        EXPECT_EQ(Indices(list->PushItem(c.num, c.bottom)), c.returned);
        EXPECT_EQ(Pool(), c.pool);
        EXPECT_EQ(Siblings(), c.pool) << "the pool stays in display order";
        EXPECT_EQ(list->LoadIndex, c.loadIndex);
        EXPECT_EQ(ActiveRows(), c.active);
        EXPECT_EQ(list->IsListFull(), c.active == 6);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y - y, c.contentShift);
    }
}

TEST_F(ScrollList, TopPushAfterRecyclingPutsRowsBackAboveInDisplayOrder) {
    list->PushItem(6, true);
    list->PushItem(3, true);  // pool 3 4 5 0 1 2, LoadIndex 3
    const float y = content->anchoredPosition.y;
    // Rows are taken from the end of the pool and put in front one at a time: 3 4 5 0 1 2 becomes
    // 2 3 4 5 0 1 and then 1 2 3 4 5 0. LoadIndex goes from 3 back to 1.
    auto back = list->PushItem(2, false);
    EXPECT_EQ(Indices(back), (std::vector<int>{2, 1})) << "bottom-most first";
    EXPECT_EQ(Pool(), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(Siblings(), (std::vector<int>{3, 4, 5, 0, 1, 2})) << "not moved until placed";
    // Placing the rows shifts the content by their height, 2 * 60, so the rows already in view
    // stay where they were.
    list->UpdateScrollViewPosition(back, false);
    EXPECT_EQ(Siblings(), Pool());
    EXPECT_EQ(list->LoadIndex, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y - y, 2 * kStep);
    // A bottom-to-top list (the chat) takes rows at the top even before any recycling.
    list->LoadIndex = 0;
    list->Direction = ContentDirection::BottomToTop;
    // A list that runs from top to bottom gave nothing at LoadIndex 0 in the cases above. This
    // direction takes the row and lets the index go below zero.
    EXPECT_EQ(list->PushItem(1, false).size(), 1u);
    EXPECT_EQ(list->LoadIndex, -1);
}

// Position 1 is the top and 0 the bottom. A request needs both a place near an end and a move
// towards it: 0.8 after 0.5 came up and asks, 0.8 after 0.9 is on its way down and does not.
TEST_F(ScrollList, DragsNearTheEndsOfAFullListAskForPages) {
    list->PushItem(6, true);
    events.UpdateLayout();
    struct Case {
        const char* what;
        // Where the list stands now, and where the last check left it.
        float position, last;
        bool blocked;
        std::optional<bool> request;
    } cases[] = {
        {"0.2 asks forward", 0.2f, 1.0f, false, true},
        {"0.8 after 0.5 asks backward", 0.8f, 0.5f, false, false},
        {"0.8 after 0.9 asks nothing", 0.8f, 0.9f, false, std::nullopt},
        {"the middle asks nothing", 0.5f, 0.1f, false, std::nullopt},
        {"blocked asks nothing", 0.2f, 1.0f, true, std::nullopt},
    };
    PointerEventData drag;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loader->requests.clear();
        list->IsBlocked = c.blocked;
        list->LastScrollPosition = c.last;
        scroll->SetVerticalNormalizedPosition(c.position);
        list->OnEndDrag(drag);
        if (c.request) EXPECT_EQ(loader->requests, std::vector<bool>{*c.request});
        else EXPECT_TRUE(loader->requests.empty());
        // The position is remembered only by a check that ran.
        EXPECT_NEAR(list->LastScrollPosition, c.blocked ? c.last : c.position, 1e-4f);
    }
}

TEST_F(ScrollList, ARealDragReachesBothTheScrollViewAndTheList) {
    list->PushItem(4, true);
    events.UpdateLayout();
    UiInput::Drag({250, 150}, {250, 290});
    EXPECT_TRUE(loader->requests.empty()) << "a list that is not full never asks";

    list->PushItem(2, true);
    events.UpdateLayout();
    // This drag of 140 adds to what the first one already scrolled, which takes the list past the
    // 150 it has.
    UiInput::Drag({250, 150}, {250, 290});  // up past the end: the content follows to the bottom
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(loader->requests, (std::vector<bool>{true})) << "at the drag's end, not at its begin near the top";

    // The wheel turned up at the bottom moves the list first, then checks where it stands.
    loader->requests.clear();
    // With 0 as the last position, any place higher up counts as a move towards the top.
    list->LastScrollPosition = 0;
    scroll->SetVerticalNormalizedPosition(0.75f);
    UiInput::Scroll({250, 200}, {0, 1});
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.75f);
    EXPECT_EQ(loader->requests, (std::vector<bool>{false}));
}

TEST_F(ScrollList, ScrollsToTheBottomSmoothlyOrAtOnce) {
    list->PushItem(6, true);
    events.UpdateLayout();  // a window lays out each frame it draws; a headless one on demand
    list->ScrollSpeed = 2;  // half a second from the top
    list->ScrollToBottom();
    // Five frames must be fewer than the half second the way takes, so the list is caught on its
    // way.
    world.StepFrames(5);
    const float midway = scroll->verticalNormalizedPosition();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    world.StepSeconds(0.5);
    EXPECT_LE(scroll->verticalNormalizedPosition(), 0.001f);

    scroll->SetVerticalNormalizedPosition(1);
    list->ForceScrollToBottom();
    world.StepFrame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

    scroll->SetVerticalNormalizedPosition(1);
    list->gameObject().SetActive(false);
    // Asked for while hidden and then shown again: the jump is dropped, not kept for later.
    list->ForceScrollToBottom();
    list->gameObject().SetActive(true);
    world.StepFrames(2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "a hidden list does not jump";
}

}  // namespace
