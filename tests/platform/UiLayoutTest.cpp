/*
 * Checks where UI rectangles land on the screen and how scrolling, clicks, image fill and group
 * alpha follow from them. The fixtures build a small scene under one canvas, and most expectations
 * are screen rectangles worked out by hand, with y growing upwards from the bottom left corner.
 * Layout tests change the components, run EventSystem::UpdateLayout and only then read the
 * rectangles. Scroll tests send drags, clicks and wheel turns through UiInput and read the
 * content's position or the click counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/render/Screen.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// The tolerance of a thousandth of a pixel absorbs float rounding from anchors and scale factors.
// The label tells table rows apart when one fails.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Sets all five placement values, so a test does not depend on the defaults. With equal anchors
// the size is the rectangle's own; with anchors apart it is added to the span between them, so a
// negative size insets.
RectTransform& Place(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// A 1920x1080 screen with a canvas made for it, so canvas units are pixels.
struct UiRects : ::testing::Test {
    // The world has to be declared first: members are initialised in declaration order, and the
    // event system and canvas object below are made from it.
    TestWorld world;
    EventSystem& events = EventSystem::Of(world);
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    UiRects() {
        events.SetScreenSize({1920, 1080});
        canvasObject.AddComponent<RectTransform>();
    }
};

struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

// The anchors pick a place in the parent, the position moves the pivot from there, and the pivot
// says which point of the rectangle that is. For the top edge row the anchor is (960, 1080), the
// pivot lands on (960, 1020), and taking off half of 200x40 gives (860, 1000). Stretched across,
// the width is 1920 - 40 = 1880.
TEST_F(UiRects, RectsFollowAnchorsPivotAndOffsets) {
    const AnchorCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -40}, {100, 50}, {940, 475, 100, 50}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1010, 100, 50}},
        {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 50}, {1865, 5, 50, 50}},
        {"top edge, pivot centred", {.5f, 1}, {.5f, 1}, {.5f, .5f}, {0, -60}, {200, 40}, {860, 1000, 200, 40}},
        {"stretched across, inset", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {-40, 30}, {20, 525, 1880, 30}},
        {"stretched both ways", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        {"right half", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {960, 0, 960, 1080}},
    };
    for (const auto& c : cases) {
        RectTransform& rt = Place(canvasObject, c.what, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rt.ScreenRect(), c.expected, c.what);
    }
}

TEST_F(UiRects, StretchInsetsEachEdge) {
    RectTransform& rt = RectTransform::Create(canvasObject, "Panel");
    // The width is 1920 - 10 - 20 = 1890 and the height 1080 - 30 - 40 = 1010. offsetMin holds
    // left and bottom as given; offsetMax holds right and top negated, since it is measured from
    // the upper right corner.
    rt.Stretch({10, 20, 30, 40});  // left, right, top, bottom
    ExpectRect(rt.ScreenRect(), {10, 40, 1890, 1010});
    EXPECT_EQ(rt.offsetMin(), (Vec2{10, 40}));
    EXPECT_EQ(rt.offsetMax(), (Vec2{-20, -30}));
}

// The panel is at (860, 490), so its left half ends at x 960 and y 590. The corner hangs by its
// own upper right point there, and 10 less each way gives (950, 580).
TEST_F(UiRects, ChildrenArePlacedInTheirParentsRect) {
    RectTransform& panel = Place(canvasObject, "Panel", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
    RectTransform& leftHalf = Place(panel.gameObject(), "Left", {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    RectTransform& corner = Place(leftHalf.gameObject(), "Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    ExpectRect(leftHalf.ScreenRect(), {860, 490, 100, 100});
    ExpectRect(corner.ScreenRect(), {950, 580, 10, 10});

    // An object with no rect of its own passes its parent's rect on.
    SceneObject& plain = leftHalf.gameObject().CreateChild("Plain");
    RectTransform& inPlain = Place(plain, "InPlain", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    ExpectRect(inPlain.ScreenRect(), {860, 490, 100, 100});

    // Scale works about the pivot and carries down to the children.
    panel.transform().SetLocalScale({2, 2, 1});
    ExpectRect(panel.ScreenRect(), {760, 440, 400, 200});
    ExpectRect(leftHalf.ScreenRect(), {760, 440, 200, 200});
    EXPECT_EQ(leftHalf.size(), (Vec2{100, 100})) << "its own units stay unscaled";
}

// At half size the rectangle's top is 540 - 20 x 0.5 = 530 and its height 25, which puts its
// bottom at 505.
TEST_F(UiRects, CanvasScalesTheReferenceResolutionOntoTheScreen) {
    RectTransform& rt = Place(canvasObject, "TopLeft", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50});
    events.SetScreenSize({960, 540});
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    ExpectRect(rt.ScreenRect(), {5, 505, 50, 25});

    events.SetScreenSize({3840, 1080});  // twice as wide, as tall
    // A match of 0 follows the width ratio, 3840 / 1920 = 2, and 1 follows the height ratio, 1080
    // / 1080 = 1. Between them the blend is geometric: halfway gives the square root of 2 x 1, not
    // the average 1.5.
    const std::pair<float, float> matches[] = {{0, 2}, {1, 1}, {0.5f, std::sqrt(2.0f)}};
    for (auto [match, factor] : matches) {
        canvas.matchWidthOrHeight = match;
        EXPECT_NEAR(canvas.scaleFactor(), factor, 1e-5f) << match;
    }
    // In this mode the reference resolution plays no part. The canvas size is the screen divided
    // by the factor: 3840 / 1.5 = 2560 and 1080 / 1.5 = 720.
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.5f);
    EXPECT_EQ(canvas.size(), (Vec2{2560, 720}));
}

struct UiScreen : ::testing::Test {
    // The resolution is static state shared by the whole process, so a test that sets it has to
    // reset it for the ones that follow.
    void TearDown() override { Screen::Reset(); }
};

TEST_F(UiScreen, FollowsTheGameScreenUnlessGivenASizeOfItsOwn) {
    TestWorld world;
    Screen::SetResolution(960, 540, false);
    Canvas& canvas = world.Spawn<Canvas>("Canvas");
    EXPECT_EQ(EventSystem::Of(world).screenSize(), (Vec2{960, 540}));
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    Screen::SetResolution(3840, 2160, true);  // the window changed
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);
    // From here the event system's own size wins over the game screen, which is still 3840x2160,
    // so the factor drops from 2 to 1.
    EventSystem::Of(world).SetScreenSize({1920, 1080});
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
}

// A column at (100, 500) of 300x400 with 10 left/right and 20 top padding.
struct UiColumn : UiRects {
    RectTransform& panel = Place(canvasObject, "Column", {0, 0}, {0, 0}, {0, 0}, {100, 500}, {300, 400});
    VerticalLayoutGroup& group = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    // The padding order is left, right, top, bottom. Forced expansion is off so that rows keep
    // their preferred heights; with it on they would share the spare height.
    UiColumn() {
        group.padding = {10, 10, 20, 0};
        group.spacing = 5;
        group.childForceExpandHeight = false;
    }
    RectTransform& Row(const char* name, float preferredHeight) {
        RectTransform& row = RectTransform::Create(panel.gameObject(), name);
        row.gameObject().AddComponent<LayoutElement>().preferredHeight = preferredHeight;
        return row;
    }
};

// The column's top is 500 + 400 = 900. Less 20 of padding and A's 30, A starts at 850; less 5 of
// spacing and B's 50, B starts at 795. The width is 300 - 10 - 10 = 280.
TEST_F(UiColumn, StacksRowsFromTheTopWithPaddingAndSpacing) {
    RectTransform& a = Row("A", 30);
    RectTransform& b = Row("B", 50);
    events.UpdateLayout();
    ExpectRect(a.ScreenRect(), {110, 850, 280, 30}, "A");
    ExpectRect(b.ScreenRect(), {110, 795, 280, 50}, "B");

    // The bottom padding is 0, so B rests on 500 and A sits above it at 500 + 50 + 5 = 555. The
    // order from top to bottom does not change.
    group.childAlignment = TextAnchor::LowerLeft;  // the block sits on the bottom edge instead
    events.UpdateLayout();
    ExpectRect(a.ScreenRect(), {110, 555, 280, 30}, "A at the bottom");
    ExpectRect(b.ScreenRect(), {110, 500, 280, 50}, "B at the bottom");
}

// B lands at 795, just as if the two rows between did not exist: a skipped child adds neither its
// height nor a spacing. An active row can opt out through ignoreLayout.
TEST_F(UiColumn, SkipsInactiveAndIgnoredChildren) {
    RectTransform& a = Row("A", 30);
    RectTransform& hidden = Row("Hidden", 100);
    RectTransform& free = Row("Free", 100);
    RectTransform& b = Row("B", 50);
    hidden.gameObject().SetActive(false);
    free.GetComponent<LayoutElement>()->ignoreLayout = true;
    events.UpdateLayout();
    ExpectRect(a.ScreenRect(), {110, 850, 280, 30});
    ExpectRect(b.ScreenRect(), {110, 795, 280, 50});
}

// The rows ask for 200 of the 400, and the other 200 is split evenly, so each ends up 200 high.
TEST_F(UiColumn, ExpandsFlexibleRowsIntoTheSpareHeight) {
    group.childForceExpandHeight = true;  // every row shares the spare height alike
    group.padding = {};
    group.spacing = 0;
    RectTransform& a = Row("A", 100);
    RectTransform& b = Row("B", 100);
    events.UpdateLayout();
    ExpectRect(a.ScreenRect(), {100, 700, 300, 200});
    ExpectRect(b.ScreenRect(), {100, 500, 300, 200});
}

// With child control off the group sets positions and leaves the sizes alone. The block is 100 +
// 10 + 60 = 170 wide, so centring leaves (400 - 170) / 2 = 115 on the left. Each child is centred
// in height by itself: (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40.
TEST_F(UiRects, RowMovesChildrenWithoutSizingThem) {
    RectTransform& panel = Place(canvasObject, "Row", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100});
    auto& row = panel.gameObject().AddComponent<HorizontalLayoutGroup>();
    row.childControlWidth = row.childControlHeight = false;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    row.spacing = 10;
    row.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& wide = Place(panel.gameObject(), "Wide", {0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {100, 40});
    RectTransform& narrow = Place(panel.gameObject(), "Narrow", {0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {60, 20});
    events.UpdateLayout();
    ExpectRect(wide.ScreenRect(), {115, 30, 100, 40});
    ExpectRect(narrow.ScreenRect(), {225, 40, 60, 20});
}

// Five rows of 40, four gaps of 10 and padding of 5 at both ends make 250, which replaces the
// initial height of 10. The pivot is on the top edge, so the list grows downwards from 1080. The
// last row stops 5 above the list's bottom, at 1080 - 245.
TEST_F(UiRects, FitterSizesAListToItsRows) {
    RectTransform& list = Place(canvasObject, "List", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 10});
    auto& column = list.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    column.padding = {0, 0, 5, 5};
    column.childForceExpandHeight = false;
    list.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i)
        RectTransform::Create(list.gameObject(), "Row").gameObject().AddComponent<LayoutElement>().preferredHeight = 40;
    events.UpdateLayout();
    ExpectRect(list.ScreenRect(), {0, 1080 - 250, 1920, 250});
    ExpectRect(UiLayout::LayoutChildren(list.gameObject()).back()->ScreenRect(), {0, 1080 - 245, 1920, 40});
}

// A 200-tall viewport over a 500-tall list of ten 50-tall rows, each a button.
struct UiScrollView : UiRects {
    RectTransform& view = Place(canvasObject, "View", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 200});
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = Place(view.gameObject(), "Content", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 500});
    std::vector<int> clicks = std::vector<int>(10, 0);
    UiScrollView() {
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<RectMask>();
        scroll.content = &content;
        scroll.horizontal = false;
        for (int i = 0; i < 10; ++i) {
            // Each row hangs from the content's top edge, 50 lower than the one before. Row 0
            // therefore spans y 250 to 300 on the screen until the content scrolls.
            RectTransform& row = Place(content.gameObject(), "Row", {0, 1}, {1, 1}, {.5f, 1}, {0, -50.0f * i}, {0, 50});
            row.gameObject().AddComponent<Image>();
            // The index is captured by value so that each button keeps its own; a reference would
            // outlive the loop variable.
            row.gameObject().AddComponent<Button>().onClick.AddListener([this, i] { ++clicks[i]; });
        }
    }
};

// The content can travel 500 - 200 = 300. The normalized position runs from 1 at the top to 0 at
// the end, so 100 pixels give 1 - 100 / 300 = 2/3, and a drag of 750 stops at 300.
TEST_F(UiScrollView, DragMovesTheContentWithinBounds) {
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "starts at the top";
    UiInput::Drag({250, 150}, {250, 250});  // 100 pixels up
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 100);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 2.0f / 3.0f, 1e-5f);
    UiInput::Drag({250, 150}, {250, 900});  // far past the end
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    UiInput::Drag({250, 250}, {250, 100}, 4);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 150);
}

// The drag goes downwards with the list already at its top, so nothing moves and the same row is
// still under the pointer for the click. That click shows the row does respond when it is not
// dragged.
TEST_F(UiScrollView, DraggingAcrossARowDoesNotClickIt) {
    UiInput::Drag({250, 280}, {250, 150});
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 10);
    UiInput::Click({250, 280});  // the top row: 280 is 20 below the view's top edge
    EXPECT_EQ(clicks[0], 1);
}

// Scrolled by 300, the content's top is at y 600. Row 5 then spans 300 to 350, just above the
// viewport, and row 9 spans 100 to 150, inside it.
TEST_F(UiScrollView, RowsScrolledOutOfTheViewportTakeNoClicks) {
    scroll.SetVerticalNormalizedPosition(0);  // the last rows show
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300);
    UiInput::Click({250, 320});  // above the viewport, where row 5 now lies hidden
    EXPECT_EQ(clicks[5], 0);
    UiInput::Click({250, 125});
    EXPECT_EQ(clicks[9], 1);
}

TEST_F(UiScrollView, WheelScrollsAndStopsAtTheEnds) {
    std::vector<Vec2> reported;
    scroll.onValueChanged.AddListener([&](Vec2 p) { reported.push_back(p); });
    UiInput::Scroll({250, 150}, {0, 1});  // wheel up at the top: nowhere to go
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
    // Three steps down move the content by 60, 20 for each step.
    UiInput::Scroll({250, 150}, {0, -3});
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 60);
    // Two reports are expected from the two wheel calls. The last one is 1 - 60 / 300 = 0.8.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported.back().y, 0.8f, 1e-5f);
}

TEST_F(UiRects, ImageFillsAndKeepsItsSpritesAspect) {
    RectTransform& rt = Place(canvasObject, "Bar", {0, 0}, {0, 0}, {.5f, .5f}, {200, 100}, {200, 100});
    Image& image = rt.gameObject().AddComponent<Image>();
    image.sprite = Sprite{"Badge", nullptr, {0, 0, 64, 64}};
    ExpectRect(image.DrawRect(), {100, 50, 200, 100});
    image.preserveAspect = true;
    ExpectRect(image.DrawRect(), {150, 50, 100, 100}, "square sprite, centred by the pivot");

    // The aspect setting goes off again so that the fill is measured on the full 200 pixels: a
    // quarter is 50 wide. From the right it starts at 300 - 50 = 250. The vertical fill keeps
    // fillOrigin at 1, which there means the top: 150 - 25 = 125.
    image.preserveAspect = false;
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Horizontal;
    image.SetFillAmount(0.25f);
    ExpectRect(image.FilledRect(), {100, 50, 50, 100}, "from the left");
    image.fillOrigin = 1;
    ExpectRect(image.FilledRect(), {250, 50, 50, 100}, "from the right");
    image.fillMethod = FillMethod::Vertical;
    ExpectRect(image.FilledRect(), {100, 125, 200, 25}, "from the top");
    // The amount is clamped to the range 0 to 1 when it is set, so the getter never returns the
    // raw 3 or -1.
    image.SetFillAmount(3);
    EXPECT_EQ(image.fillAmount(), 1);
    image.SetFillAmount(-1);
    EXPECT_EQ(image.fillAmount(), 0);
}

// The alphas of the image and of each group above it multiply: 0.8 x 0.5 = 0.4, and a second group
// on the canvas makes 0.2. The colour channels are left as they are.
TEST_F(UiRects, GroupsFadeEveryGraphicBelow) {
    RectTransform& panel = RectTransform::Create(canvasObject, "Fade");
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    Image& image = RectTransform::Create(panel.gameObject(), "Black").gameObject().AddComponent<Image>();
    image.color = Color{0, 0, 0, 0.8f};
    group.alpha = 0.5f;
    EXPECT_FLOAT_EQ(image.drawColor().a, 0.4f);
    EXPECT_FLOAT_EQ(image.drawColor().r, 0);
    canvasObject.AddComponent<CanvasGroup>().alpha = 0.5f;
    EXPECT_FLOAT_EQ(image.drawColor().a, 0.2f);
}

}  // namespace
