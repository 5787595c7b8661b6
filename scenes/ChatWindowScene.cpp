/*
 * Builds the one-to-one chat window as a template recipe. Registering comes first, and
 * BuildChatWindow then runs against a root object and puts a dimmed backdrop and a box under it.
 * The message controller is added to the box before the parts that need it, and each label, the
 * dots, the list and the input are handed to it as they are made. Typing, submitting and button
 * clicks all go back to that controller through callbacks that test their reference before using
 * it.
 */
#include "scenes/ChatWindowScene.h"

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ChatBubbles.h"
#include "scenes/UiKit.h"
#include "social/friends/FriendsMessageViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/TypingAnimation.h"

namespace tolvan::scenes {

namespace {
using namespace Corvin;

const Color kField{0.12f, 0.14f, 0.2f, 1};
const Color kOnline{0.45f, 0.9f, 0.5f, 1};
constexpr float kWidth = 700, kHeight = 600, kHeader = 96, kFooter = 84;
// Below the menu's top bar, which stays readable over the dimmed scene.
const Vec2 kWindowOffset{0, -40};

// Binds a method without arguments to its target as a click callback. The Ref is tested at each
// call, so a click does nothing once it is empty.
template <typename T>
std::function<void()> Call(T& target, void (T::*method)()) {
    return [t = Ref<T>(target), method] {
        if (t) (t.get()->*method)();
    };
}

// Three dots that pulse one after the other where the status line was.
SceneObject& TypingDots(SceneObject& parent, Vec2 offset) {
    RectTransform& dots = Place(parent, "Typing", kTopLeft, offset, {60, 22});
    const float delays[] = {0, 0.2f, 0.4f};
    // Each dot is 14 wide and starts 20 after the last: 4, 24 and 44. The third ends at 58, inside
    // the 60-wide holder.
    for (int i = 0; i < 3; ++i) {
        Image& dot = Picture(dots.gameObject(), "Dot " + std::to_string(i + 1), {0, 0.5f}, {4 + i * 20.0f, 0}, {14, 14},
                             "TypingDot", kOnline);
        auto& pulse = dot.gameObject().AddComponent<TypingAnimation>();
        pulse.Delay = delays[i];
        pulse.Speed = 2.5f;
        pulse.MaxScaleValue = 1;
    }
    // Hidden at first. The caller hands this object to the controller, which holds it from then
    // on.
    dots.gameObject().SetActive(false);
    return dots.gameObject();
}

// The list: a masked viewport over a column of pooled bubble rows that scrolls up and down.
FriendsScrollView& MessageList(SceneObject& box, FriendsMessageViewController& window) {
    // 600 - 96 - 84 leaves 420 units, so the list ends where the footer strip begins.
    const float height = kHeight - kHeader - kFooter;
    RectTransform& view = Place(box, "Messages", kTop, {0, -kHeader}, {kWidth - 24, height});
    view.gameObject().AddComponent<Image>().color = Color{0.03f, 0.04f, 0.06f, 0.9f};
    view.gameObject().GetComponent<Image>()->raycastTarget = true;
    view.gameObject().AddComponent<RectMask>();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    RectTransform& content = RectTransform::Create(view.gameObject(), "Content");
    // Anchored across the viewport's top edge with its pivot there too, so the content keeps the
    // viewport's width and grows downwards as rows are added.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 0};
    auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 6;
    column.padding.top = 8;
    column.padding.bottom = 8;
    // Rows keep the heights they set themselves and the column only stacks them; the fitter then
    // sizes the content to the result. Eight one-line rows come to 8 x 96 + 7 x 6 + 16 = 826 units
    // against a 420 viewport, hence the scrolling.
    column.childControlHeight = false;
    column.childForceExpandHeight = false;
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    scroll.content = content;

    auto& list = view.gameObject().AddComponent<FriendsScrollView>();
    list.Scroll = scroll;
    list.ContentRect = content;
    list.ContentVerticalGroup = column;
    // The list gets the object that carries the controller, and the controller gets the list when
    // this function returns, so each can reach the other.
    list.DataLoaderObject = window.gameObject();
    list.ScrollSpeed = 3;
    list.TopIndex = 0;  // nothing sits above the rows
    // Newest at the bottom: older pages come in at the top even before any row was recycled.
    list.Direction = ContentDirection::BottomToTop;
    for (int i = 0; i < kChatWindowRows; ++i) {
        SceneObject& row = BuildBubbleRow(content.gameObject(), kWidth - 24);
        row.SetName("Row " + std::to_string(i + 1));  // each row its own path
        // Dereferenced without a check: this relies on BuildBubbleRow putting a ScrollViewItem on
        // the very object it returns.
        list.ScrollItemList.push_back(*row.GetComponent<ScrollViewItem>());
    }
    return list;
}
}  // namespace

void BuildChatWindow(SceneObject& root) {
    // Made before the box so that it lies behind it. Stretch replaces the zero size, and as a
    // raycast target it keeps clicks from reaching what is underneath.
    Image& dim = Picture(root, "Backdrop", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, 0.55f});
    dim.rectTransform()->Stretch();
    dim.raycastTarget = true;
    SceneObject& box = Panel(root, "Box", kCentre, kWindowOffset, {kWidth, kHeight}, UiPanel(0.97f));
    auto& window = box.AddComponent<FriendsMessageViewController>();
    // The status poll sits on the window, not on the line it fills: hiding the line for the dots must not stop it.
    auto& status = box.AddComponent<OnlineStatusController>();
    status.UpdateInterval = kChatStatusInterval;
    window.OnlineController = status;

    Picture(box, "Partner Avatar Frame", kTopLeft, {20, -16}, {64, 64}, "Person", kUiMuted);
    Text& nick = Label(box, "Partner Name", kTopLeft, {100, -16}, {480, 36}, 26, TextAnchor::MiddleLeft, "", Color::white());
    nick.fontStyle = FontStyle::Bold;
    nick.supportRichText = false;  // a peer's text
    window.UsernameLabel = nick;
    Text& activity = Label(box, "Partner Status", kTopLeft, {100, -54}, {480, 26}, 17, TextAnchor::MiddleLeft, "", kUiMuted);
    activity.supportRichText = false;
    window.ActivityLabel = activity;
    window.TypingAnimation = TypingDots(box, {100, -56});
    MakeButton(box, "Close Button", kTopRight, {-14, -14}, {48, 48}, "X", Call(window, &FriendsMessageViewController::CloseWindows));

    window.ScrollView = MessageList(box, window);

    // 700 - 178 gives a width of 522, from 12 to 534. The send button starts at 700 - 12 - 140 =
    // 548, which leaves a gap of 14.
    Image& face = Picture(box, "Message Input", {0, 0}, {12, 16}, {kWidth - 178, 52}, "Button", kField);
    face.raycastTarget = true;
    auto& input = face.gameObject().AddComponent<InputField>();
    Tint(input);
    input.characterLimit = kChatMessageLimit;
    input.textComponent = Label(face.gameObject(), "Text", kCentre, {0, 0}, {kWidth - 206, 44}, 20, TextAnchor::MiddleLeft);
    input.textComponent->supportRichText = false;
    input.placeholder = Label(face.gameObject(), "Placeholder", kCentre, {0, 0}, {kWidth - 206, 44}, 20, TextAnchor::MiddleLeft,
                              "Write a message", kUiMuted);
    window.MessageInput = input;
    Ref<FriendsMessageViewController> w(window);
    input.onValueChanged.AddListener([w](const std::string& text) {
        if (w) w->OnInputChanged(text);
    });
    // The submitted text is ignored. Enter and the send button both end in UploadMessage, so a
    // change there covers both.
    input.onSubmit.AddListener([w](const std::string&) {
        if (w) w->UploadMessage();
    });
    MakeButton(box, "Send Button", {1, 0}, {-12, 16}, {140, 52}, "SEND", Call(window, &FriendsMessageViewController::UploadMessage),
               kUiPrimary);
}

// The bubble templates are registered before the early return, so they are requested on every
// call; the window's own recipe is registered only the first time.
void RegisterChatWindowTemplate() {
    RegisterChatBubbleTemplates();
    if (World::HasTemplate(kChatWindowTemplate)) return;
    World::RegisterTemplate(kChatWindowTemplate, BuildChatWindow);
}

}  // namespace tolvan::scenes
