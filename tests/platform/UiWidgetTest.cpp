/*
 * Drives a whole canvas through simulated pointer and key input and checks what the widgets do,
 * from raycast order to event callbacks. ButtonScreen builds the shared scene, and FieldScreen,
 * UiSlider and UiDropdown add one widget to it. A test sends screen coordinates through UiInput or
 * the EventSystem, the topmost graphic at that point takes the pointer, and the listeners write
 * into counters or vectors that the test then compares. The coordinates depend on the rectangles
 * given to Place, so moving a widget means reworking the clicks aimed at it. Table tests build a
 * new screen for each row, so no state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Puts the widget's lower-left corner at the given offset from its parent's lower-left corner. For
// a direct child of the canvas the numbers are therefore screen coordinates, with y going up.
RectTransform& Place(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    // Both anchors sit on one point, so sizeDelta is the real size and not a difference from the
    // parent's size.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// A 1920x1080 canvas with a full-screen button behind and a 200x100 button at (860, 490).
struct ButtonScreen {
    // The world must stay the first member: events and canvasObject are initialised from it, and
    // members are built in the order they are declared.
    TestWorld world;
    EventSystem& events = EventSystem::Of(world);
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Button* back = nullptr;
    Button* front = nullptr;
    // The click listeners hold references to these counters, so a screen has to stay where it was
    // built and must not be copied or moved.
    int backClicks = 0, frontClicks = 0;
    ButtonScreen() {
        events.SetScreenSize({1920, 1080});
        canvasObject.AddComponent<Canvas>();
        // Creation order is drawing order among siblings. Front is made second and so lies over
        // Back, covering x 860..1060 and y 490..590 with the screen's middle (960, 540) inside it.
        back = &MakeButton(canvasObject, "Back", {0, 0}, {1920, 1080}, backClicks);
        front = &MakeButton(canvasObject, "Front", {860, 490}, {200, 100}, frontClicks);
    }
    // The caller's counter is captured by reference, so it must live at least as long as clicks
    // can still reach this button.
    Button& MakeButton(SceneObject& parent, const char* name, Vec2 position, Vec2 size, int& clicks) {
        RectTransform& rt = Place(parent, name, position, size);
        rt.gameObject().AddComponent<Image>();
        Button& b = rt.gameObject().AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

// ButtonScreen is kept apart from the gtest base so that table tests can also build it as a plain
// local object.
struct UiWidgets : ::testing::Test, ButtonScreen {};

TEST_F(UiWidgets, PressAndReleaseOverAButtonClicksIt) {
    UiInput::Click({960, 540});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0) << "the topmost widget takes the pointer";
    UiInput::Click({100, 100});
    EXPECT_EQ(backClicks, 1);
}

TEST_F(UiWidgets, AClickNeedsPressAndReleaseOnTheSameButton) {
    // The two halves of this test mirror each other: first down on Front and up on Back, then down
    // on Back and up on Front. Neither button may count either pair.
    events.PointerDown({960, 540});
    events.PointerUp({100, 100});  // released off it
    events.PointerDown({100, 100});
    events.PointerUp({960, 540});  // pressed elsewhere
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(backClicks, 0);
    // Both points lie inside Front, near opposite corners, so the distance moved alone must not
    // cancel the click.
    events.PointerDown({870, 500});
    events.PointerMove({1050, 580});  // moved but still over it, and no one takes the drag
    events.PointerUp({1050, 580});
    EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiWidgets, AChildGraphicCarriesItsButtonsClick) {
    // The label is a child of Front, so (0, 0) is the button's own corner and the text covers it
    // completely. The text is then the topmost graphic, and the click has to find the Button on
    // its parent.
    RectTransform& label = Place(front->gameObject(), "Label", {0, 0}, {200, 100});
    label.gameObject().AddComponent<Text>().text = "OK";
    UiInput::Click({960, 540});
    EXPECT_EQ(frontClicks, 1);
}

struct BlockCase {
    const char* what;
    // Runs on a newly built screen before the click, so a row describes only its difference from
    // the normal scene.
    std::function<void(ButtonScreen&)> change;
    int front, back;  // clicks after one click on the front button
};

TEST(UiButton, WhatStopsAClick) {
    // The two counts tell blocked from passed through. 0 and 0 means that the click reached
    // neither counter, as when a disabled button still takes the pointer. 0 and 1 means that the
    // raycast went past Front and Back received the click. The disabled canvas gives 0 and 0
    // because both buttons hang under it.
    const BlockCase cases[] = {
        {"nothing", [](ButtonScreen&) {}, 1, 0},
        {"not interactable: the button still takes the pointer",
         [](ButtonScreen& t) { t.front->interactable = false; }, 0, 0},
        {"group not interactable", [](ButtonScreen& t) { t.front->gameObject().AddComponent<CanvasGroup>().interactable = false; }, 0, 0},
        {"group on a parent not interactable",
         [](ButtonScreen& t) {
             // Panel starts at the canvas corner and has its size, so the offset (860, 490) names
             // the same screen place under the new parent and the click still meets the button.
             t.front->gameObject().transform().SetParent(&Place(t.canvasObject, "Panel", {0, 0}, {1920, 1080}).transform());
             // The group goes on the new parent and not on the button, which shows that the
             // setting reaches down the hierarchy.
             t.front->transform().parent()->gameObject().AddComponent<CanvasGroup>().interactable = false;
         },
         0, 0},
        {"group lets the pointer through to what lies under",
         [](ButtonScreen& t) { t.front->gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; }, 0, 1},
        {"disabled group has no effect",
         [](ButtonScreen& t) {
             // With the group enabled this row would give 0 and 1, like the row above. Getting 1
             // and 0 shows that blocksRaycasts is not looked at on a disabled group.
             auto& g = t.front->gameObject().AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             g.SetEnabled(false);
         },
         1, 0},
        {"group that ignores its parents",
         [](ButtonScreen& t) {
             // The canvas group alone would stop both buttons. Front's own group cuts it off from
             // that parent, and since its own interactable flag is left alone the click counts.
             t.canvasObject.AddComponent<CanvasGroup>().interactable = false;
             t.front->gameObject().AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         1, 0},
        {"object inactive", [](ButtonScreen& t) { t.front->gameObject().SetActive(false); }, 0, 1},
        {"button disabled", [](ButtonScreen& t) { t.front->SetEnabled(false); }, 0, 0},
        {"image not a raycast target",
         [](ButtonScreen& t) { t.front->GetComponent<Image>()->raycastTarget = false; }, 0, 1},
        {"image disabled", [](ButtonScreen& t) { t.front->GetComponent<Image>()->SetEnabled(false); }, 0, 1},
        {"canvas disabled", [](ButtonScreen& t) { t.canvasObject.GetComponent<Canvas>()->SetEnabled(false); }, 0, 0},
        {"listeners removed", [](ButtonScreen& t) { t.front->onClick.RemoveAllListeners(); }, 0, 0},
        {"covered by a later sibling",
         [](ButtonScreen& t) { Place(t.canvasObject, "Cover", {0, 0}, {1920, 1080}).gameObject().AddComponent<Image>(); }, 0, 0},
    };
    for (const auto& c : cases) {
        // The screen is built inside the loop because the changes cannot be undone and the
        // counters must start at zero for each row.
        ButtonScreen t;
        c.change(t);
        UiInput::Click({960, 540});
        EXPECT_EQ(t.frontClicks, c.front) << c.what;
        EXPECT_EQ(t.backClicks, c.back) << c.what;
    }
}

TEST_F(UiWidgets, ButtonTintsItsGraphicByState) {
    Image& image = *front->GetComponent<Image>();
    events.PointerDown({960, 540});
    EXPECT_EQ(front->currentState(), SelectionState::Pressed);
    EXPECT_EQ(image.drawColor(), front->colors.pressedColor);
    // Releasing over the button leaves it Selected rather than returning it to a normal state,
    // because the press also selected it.
    events.PointerUp({960, 540});
    EXPECT_EQ(front->currentState(), SelectionState::Selected);
    front->interactable = false;
    // The flag is a plain field, so the button gets a frame to notice it before its state and tint
    // are read.
    world.StepFrame();
    EXPECT_EQ(front->currentState(), SelectionState::Disabled);
    EXPECT_FLOAT_EQ(image.drawColor().a, 0.5f);
}

TEST_F(UiWidgets, DrawListFollowsCanvasOrderThenHierarchy) {
    SceneObject& overlay = world.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    Image& popup = Place(overlay, "Popup", {900, 500}, {50, 50}).gameObject().AddComponent<Image>();
    SceneObject& hud = world.CreateObject("Hud");  // made later but sorted lower
    hud.AddComponent<Canvas>().sortingOrder = -1;
    Image& bar = Place(hud, "Bar", {0, 0}, {10, 10}).gameObject().AddComponent<Image>();
    auto list = events.DrawList();
    // The list runs from back to front: sorting order -1, then the fixture's canvas with Back
    // before Front, then 5. Creation order of the canvases would have put Hud last.
    std::vector<Graphic*> expected{&bar, back->GetComponent<Image>(), front->GetComponent<Image>(), &popup};
    EXPECT_EQ(list, expected);
    // The point lies inside Popup (900..950 by 500..550), Front and Back at once, so the answer is
    // the one drawn last.
    EXPECT_EQ(events.Raycast({910, 510}), &popup);
}

TEST_F(UiWidgets, ListenerThatRemovesListenersDuringTheClick) {
    std::vector<std::string> calls;
    // The fixture's counting listener goes first, so the vector below records everything the event
    // calls.
    front->onClick.RemoveAllListeners();
    front->onClick.AddListener([&] {
        calls.push_back("first");
        // The running listener removes itself here and goes on using its captures on the next
        // line, so the event has to keep the closures of the current call alive until the call
        // ends.
        front->onClick.RemoveAllListeners();
        front->onClick.AddListener([&] { calls.push_back("added"); });
    });
    front->onClick.AddListener([&] { calls.push_back("second"); });
    UiInput::Click({960, 540});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "this call keeps the listeners it began with";
    UiInput::Click({960, 540});
    // The second click finds only the listener added during the first one, so exactly one entry is
    // new and neither "first" nor "second" comes again.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
}

// Target for listeners that are stored as a component and a method name. Only the names bound in
// BindMethods can be found, so a new handler needs an entry there as well as a method.
struct Receiver : Component {
    int clicks = 0;
    float volume = 0;
    float speed = 0;
    void Clicked() { ++clicks; }
    void ChangeVolume(float v) { volume = v; }
    void AdjustPlaybackSpeed(float s) { speed = s; }
    static void BindMethods(MethodTable<Receiver>& t) {
        t.Bind("Clicked", &Receiver::Clicked);
        t.Bind("ChangeVolume", &Receiver::ChangeVolume);
        t.Bind("AdjustPlaybackSpeed", &Receiver::AdjustPlaybackSpeed);
    }
};

TEST_F(UiWidgets, ListenersByMethodName) {
    Receiver& receiver = world.Spawn<Receiver>("Receiver");
    front->onClick.AddListener(receiver, "Clicked");
    // A click carries no argument, so the value stored with the listener is what the method
    // receives.
    front->onClick.AddListener(receiver, "AdjustPlaybackSpeed", Value(2.0f));
    UiInput::Click({960, 540});
    EXPECT_EQ(receiver.clicks, 1);
    EXPECT_FLOAT_EQ(receiver.speed, 2.0f);

    UiEvent<float> changed;
    // No value is stored this time, so the method gets the event's own argument, 0.25.
    changed.AddListener(receiver, "ChangeVolume");
    changed.Invoke(0.25f);
    EXPECT_FLOAT_EQ(receiver.volume, 0.25f);

    // The capture begins before both the bind and the invoke, so the message counts whichever of
    // the two writes it.
    LogCapture log;
    changed.AddListener(receiver, "NoSuchMethod");
    changed.Invoke(0.5f);
    EXPECT_TRUE(log.Contains("NoSuchMethod"));

    world.Destroy(receiver.gameObject());
    // The frame after Destroy lets the removal finish before the button is clicked again.
    world.StepFrame();
    UiInput::Click({960, 540});  // the listener's component is gone: nothing is called
    // One click came before the removal and one after it. The fixture's own listener still runs
    // beside the two whose component is gone.
    EXPECT_EQ(frontClicks, 2);
}

TEST_F(UiWidgets, ACopiedPanelCallsItsOwnCopyByName) {
    RectTransform& panel = Place(canvasObject, "Panel", {0, 0}, {1920, 1080});
    // The receiver sits inside the panel that gets copied. That is what lets the copied listener
    // turn to the copied receiver instead of the original.
    Receiver& receiver = panel.gameObject().AddComponent<Receiver>();
    int lambdaClicks = 0;
    Button& button = MakeButton(panel.gameObject(), "Ok", {0, 0}, {100, 100}, lambdaClicks);
    button.onClick.AddListener(receiver, "Clicked");
    // The copy joins the canvas after the original and at the same place, so its button covers the
    // original one and takes the click at (50, 50).
    SceneObject& copy = world.Instantiate(panel.gameObject(), Vec3{0, 0, 0}, Identity(), &canvasObject.transform());
    UiInput::Click({50, 50});  // the copy lies on top
    EXPECT_EQ(copy.GetComponent<Receiver>()->clicks, 1);
    EXPECT_EQ(receiver.clicks, 0);
    EXPECT_EQ(lambdaClicks, 1) << "a plain function listener is copied as it is";
}

// A 200-wide slider at (100, 100) from 0 to 10, with a fill and a handle in a full-size area.
struct UiSlider : UiWidgets {
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
    UiSlider() {
        RectTransform& rt = Place(canvasObject, "Slider", {100, 100}, {200, 20});
        rt.gameObject().AddComponent<Image>();
        RectTransform& area = RectTransform::Create(rt.gameObject(), "Area");
        area.Stretch();
        fill = &RectTransform::Create(area.gameObject(), "Fill");
        fill->Stretch();
        handle = &RectTransform::Create(area.gameObject(), "Handle");
        // The handle's x anchors coincide, so 20 is its width. Its y anchors span the area, so 0
        // means full height.
        handle->sizeDelta = {20, 0};
        handle->anchorMin = {0, 0};
        handle->anchorMax = {0, 1};
        handle->gameObject().AddComponent<Image>();
        slider = &rt.gameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetRange(0, 10);
        // Added after SetRange, so nothing the set-up might raise ends up in values.
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
};

TEST_F(UiSlider, PressAndDragSetTheValue) {
    // The press at 150 gives 2.5, and the two drag steps at 200 and 250 give 5.0 and 7.5. That is
    // three events, with none added by the release.
    UiInput::Drag({150, 110}, {250, 110}, 2);  // a quarter, then three quarters
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    EXPECT_EQ(values, (std::vector<float>{2.5f, 5.0f, 7.5f}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    // 100 + 0.75 * 200 = 250, so the handle ends up under the pointer.
    EXPECT_NEAR(handle->ScreenRect().center().x, 250, 1e-3f);

    // The drag starts on the slider and leaves it, yet the slider keeps following the pointer and
    // holds the value at the end of its range.
    UiInput::Drag({250, 110}, {900, 110});  // past the end
    EXPECT_FLOAT_EQ(slider->value(), 10);
    UiInput::Drag({250, 110}, {-900, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(UiSlider, WholeNumbersReversedAndRangeChanges) {
    slider->wholeNumbers = true;
    slider->direction = SliderDirection::RightToLeft;
    UiInput::Click({150, 110});  // a quarter from the left is three quarters from the right
    // The reversed share 0.75 gives 7.5, which whole numbers round to 8. The fill then grows from
    // the right, so its left anchor is 1 - 8 / 10 = 0.2.
    EXPECT_FLOAT_EQ(slider->value(), 8);
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.2f);
    // The value 8 no longer fits, so shrinking the range pulls it down to 5 and reports that as a
    // change.
    slider->SetRange(0, 5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(values.back(), 5.0f);
    values.clear();
    // The silent setter already stores 2, so the SetValue that follows has nothing to change and
    // must not raise an event.
    slider->SetValueWithoutNotify(2);
    slider->SetValue(2);
    EXPECT_TRUE(values.empty()) << "no change, no event";
    slider->interactable = false;
    // x = 290 is 0.05 from the right end, which would round to 0. The value staying at 2 therefore
    // proves that the click was ignored.
    UiInput::Click({290, 110});
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

// A 300x40 input field at (100, 600) with a label and a placeholder.
struct FieldScreen : ButtonScreen {
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    // One entry is added per event, so the tests can check how often and in what order the field
    // reports, not just its last text.
    std::vector<std::string> changes, ends;
    FieldScreen() {
        RectTransform& rt = Place(canvasObject, "Field", {100, 600}, {300, 40});
        rt.gameObject().AddComponent<Image>();
        label = &RectTransform::Create(rt.gameObject(), "Text").gameObject().AddComponent<Text>();
        hint = &RectTransform::Create(rt.gameObject(), "Placeholder").gameObject().AddComponent<Text>();
        hint->text = "Enter name...";
        field = &rt.gameObject().AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    }
    // Clicks inside the field (100..400 by 600..640). Typed text is ignored until this has been
    // done.
    void Focus() { UiInput::Click({200, 620}); }
};

struct UiInputField : ::testing::Test, FieldScreen {};

struct FilterCase {
    ContentType type;
    // A limit of 0 means no limit.
    int limit;
    const char* typed;
    const char* expected;
};

TEST(UiInputFilter, TypingIsFilteredByContentType) {
    // The filter judges each character by the text before it. In an integer a minus counts only at
    // the start, so "-12a-3.5" loses the a, the second minus and the dot and becomes "-1235". A
    // name gets capitals at word starts and keeps one of several spaces or apostrophes in a row.
    // An address keeps one @ and no double dot. The limit counts characters and not bytes: "héllo"
    // cut at 2 keeps "hé", though é takes two bytes in UTF-8.
    const FilterCase cases[] = {
        {ContentType::Standard, 0, "Any thing! héllo", "Any thing! héllo"},
        {ContentType::Standard, 3, "abcdef", "abc"},
        {ContentType::Standard, 2, "héllo", "hé"},
        {ContentType::IntegerNumber, 0, "-12a-3.5", "-1235"},
        {ContentType::IntegerNumber, 0, "7-", "7"},
        {ContentType::DecimalNumber, 0, "-1.2.3", "-1.23"},
        {ContentType::DecimalNumber, 0, ".5x", ".5"},
        {ContentType::Alphanumeric, 0, "ab c!9_Z", "abc9Z"},
        {ContentType::Name, 0, "john o'neil  smith", "John O'neil Smith"},
        {ContentType::Name, 0, "mARY  ann", "Mary Ann"},
        {ContentType::Name, 0, "o''brien", "O'brien"},
        {ContentType::Name, 0, " 'x", "X"},
        {ContentType::EmailAddress, 0, "a b@c@d..e", "ab@cd.e"},
        {ContentType::EmailAddress, 0, "x+y_z@q.io", "x+y_z@q.io"},
        {ContentType::Password, 0, "s3cret!", "s3cret!"},
    };
    for (const auto& c : cases) {
        FieldScreen t;
        // Type and limit are set before typing, since the filter works on characters as they
        // arrive.
        t.field->contentType = c.type;
        t.field->characterLimit = c.limit;
        t.Focus();
        UiInput::Type(c.typed);
        EXPECT_EQ(t.field->text(), c.expected) << c.typed;
    }
}

TEST_F(UiInputField, PasswordShowsMaskAndPlaceholderHides) {
    field->contentType = ContentType::Password;
    EXPECT_TRUE(hint->enabled());
    Focus();
    UiInput::Type("abc");
    // Only the label is masked. The field's own text stays as typed, as the Password row of the
    // filter table shows.
    EXPECT_EQ(label->text, "***");
    EXPECT_FALSE(hint->enabled());
    // Three characters need three deletions. The placeholder returns once the text is empty, even
    // though the field still has the focus.
    UiInput::Key(UiKey::Backspace);
    UiInput::Key(UiKey::Backspace);
    UiInput::Key(UiKey::Backspace);
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UiInputField, EditingRaisesValueChangesAndEndsOnce) {
    UiInput::Type("ignored");  // not focused
    EXPECT_EQ(field->text(), "");
    Focus();
    EXPECT_TRUE(field->isFocused());
    UiInput::Type("ab");
    // Moves the caret between a and b, so the X lands in the middle and the text becomes "aXb".
    UiInput::Key(UiKey::Left);
    UiInput::Type("X");
    UiInput::Key(UiKey::Enter);
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "aXb"}));
    // Typing raises a change per character, but the end event comes once, with the finished text.
    EXPECT_EQ(ends, (std::vector<std::string>{"aXb"}));
    EXPECT_FALSE(field->isFocused());
    UiInput::Type("more");
    EXPECT_EQ(field->text(), "aXb") << "Enter ended the edit";

    Focus();  // click again to go on editing
    UiInput::Type("c");
    // A single click does two jobs here: it ends the edit and still presses Front, so frontClicks
    // below is 1.
    UiInput::Click({960, 540});  // a click elsewhere ends the edit
    EXPECT_EQ(ends.back(), "aXbc");
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiInputField, EscapeRestoresTheTextTheEditBeganWith) {
    // Set before the focus click, because the text present when the edit begins is what Escape
    // brings back.
    field->SetText("keep");
    EXPECT_FALSE(UiInput::TextFieldTakesKeys());
    Focus();
    EXPECT_TRUE(UiInput::TextFieldTakesKeys()) << "the keyboard goes to the field alone while it is edited";
    UiInput::Type("!!");
    UiInput::Key(UiKey::Escape);
    EXPECT_EQ(field->text(), "keep");
    // Cancelling also raises the end event, and it carries the restored text rather than "keep!!".
    EXPECT_EQ(ends, (std::vector<std::string>{"keep"}));
    EXPECT_FALSE(UiInput::TextFieldTakesKeys()) << "the screen's own keys work again";
}

TEST_F(UiInputField, SetTextKeepsTheLimitAndNotifiesOnlyOnChange) {
    field->characterLimit = 4;
    field->SetText("abcdefg");
    EXPECT_EQ(field->text(), "abcd");
    // The text was already cut to "abcd", so this call changes nothing and adds no event. The
    // silent setter below adds none either but still updates the label.
    field->SetText("abcd");
    field->SetTextWithoutNotify("zz");
    EXPECT_EQ(changes, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(label->text, "zz");
}

// A dropdown of three options at (100, 800), 200x40, with a caption.
struct UiDropdown : UiWidgets {
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> picked;
    UiDropdown() {
        RectTransform& rt = Place(canvasObject, "Dropdown", {100, 800}, {200, 40});
        rt.gameObject().AddComponent<Image>();
        caption = &RectTransform::Create(rt.gameObject(), "Label").gameObject().AddComponent<Text>();
        dropdown = &rt.gameObject().AddComponent<Dropdown>();
        dropdown->captionText = caption;
        dropdown->itemHeight = 30;
        // Filling the list selects the first option and shows it in the caption. The listener is
        // added afterwards, so picked records only what the tests cause.
        dropdown->AddOptions({"Tilt", "Buttons", "Wheel"});
        dropdown->onValueChanged.AddListener([this](int v) { picked.push_back(v); });
    }
};

TEST_F(UiDropdown, ClickOpensTheListAndAnItemPicksItsOption) {
    EXPECT_EQ(caption->text, "Tilt");
    UiInput::Click({200, 820});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Rows hang below the dropdown, 30 high: the third spans y 710..740.
    UiInput::Click({200, 725});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "Wheel");
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_EQ(frontClicks + backClicks, 0) << "the list took the click";
}

TEST_F(UiDropdown, AWhiteCaptionStillGivesReadableRows) {
    // The caption's colour is changed before the list opens, so the rows have to find a contrast
    // to white themselves.
    caption->color = Color::white();  // a light caption on a dark face, as the game's screens have
    UiInput::Click({200, 820});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Weighted brightness from 0 for black to 1 for white. A difference above 0.5 between the row
    // and its text keeps the text legible.
    auto luminance = [](Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    int rows = 0;
    for (Text* label : dropdown->gameObject().GetComponentsInChildren<Text>()) {
        // The search starts at the dropdown itself and so finds the caption too, which is not a
        // row.
        if (label == caption) continue;
        const Image* row = label->transform().parent()->gameObject().GetComponent<Image>();
        ASSERT_TRUE(row);
        EXPECT_GT(std::fabs(luminance(row->color) - luminance(label->color)), 0.5f) << label->text << ": white on white";
        ++rows;
    }
    // Without this count the test would pass even if the loop had found no rows at all.
    EXPECT_EQ(rows, 3);
}

TEST_F(UiDropdown, ListDrawsOverLaterWidgetsAndClosesOnAClickElsewhere) {
    RectTransform& later = Place(canvasObject, "Later", {0, 700}, {400, 60});
    later.gameObject().AddComponent<Image>();
    UiInput::Click({200, 820});
    // The second row spans y 740..770 and "Later" spans 700..760, so y = 755 lies in both. Value 1
    // shows that the row received the click.
    UiInput::Click({200, 755});  // over "Later", but the open list lies above it
    EXPECT_EQ(dropdown->value(), 1);
    UiInput::Click({200, 820});
    // Only Back lies at this point. The click closes the list without picking anything and still
    // reaches Back, so backClicks becomes 1.
    UiInput::Click({1500, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(picked, (std::vector<int>{1}));
}

TEST_F(UiDropdown, ValueIsClampedAndShown) {
    dropdown->SetValue(99);
    EXPECT_EQ(dropdown->value(), 2);
    // 99 was clamped to the last index, 2, so setting 2 again is no change. That is why picked
    // holds only 2 and 0.
    dropdown->SetValue(2);
    dropdown->SetValue(-5);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
    // Writing to an option directly bypasses the dropdown's methods, so the caption shows the new
    // text only after the explicit refresh.
    dropdown->options[0].text = "Tilt (gyro)";
    dropdown->RefreshShownValue();
    EXPECT_EQ(caption->text, "Tilt (gyro)");
    dropdown->ClearOptions();
    EXPECT_EQ(caption->text, "");
}

TEST_F(UiWidgets, TogglesInAGroupKeepOneOn) {
    ToggleGroup& group = canvasObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The toggles start at x 100, 200 and 300 and are 50 wide, so the clicks at (225, 125) hit
        // the middle of the second.
        RectTransform& rt = Place(canvasObject, "Toggle", {100.0f + 100 * i, 100}, {50, 50});
        rt.gameObject().AddComponent<Image>();
        Toggle& t = rt.gameObject().AddComponent<Toggle>();
        // The index is captured by value because the loop variable is gone when the event fires.
        // The vector is shared by reference.
        t.onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    // The first toggle is switched on silently before the group takes over, so changes is still
    // empty when the clicks begin.
    toggles[0]->SetIsOnWithoutNotify(true);
    for (Toggle* t : toggles) t->SetGroup(&group);
    UiInput::Click({225, 125});
    // The group switches the old toggle off before the new one reports on, so listeners do not
    // hear of two active toggles at once.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    UiInput::Click({225, 125});  // the one that is on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
    // The same click that did nothing a moment ago now switches the last active toggle off,
    // because the group no longer insists on one.
    group.allowSwitchOff = true;
    UiInput::Click({225, 125});
    EXPECT_FALSE(group.AnyTogglesOn());
}

}  // namespace
