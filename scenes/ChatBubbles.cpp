#include "scenes/ChatBubbles.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/MessageViewController.h"
#include "social/friends/NotificationViewController.h"
#include "social/profile/OpenHyperlinks.h"

namespace tolvan::scenes {

namespace {


// The bubble is laid out at twice its drawn size (scale 0.5), so its height counts half
// towards the row's; the header band above it holds the avatar, name and date.
constexpr float kBubbleScale = 0.5f;
constexpr float kHeaderHeight = 40;
constexpr float kBubbleIndent = 46;         // row units: the bubble starts beside the avatar
constexpr float kBubblePadding = 22;        // bubble units, round the text
constexpr int kBodyFontSize = 36;           // bubble units: 18 on screen
const Color kPartnerBubble{0.93f, 0.94f, 0.97f, 1};
const Color kOwnBubble{0.62f, 0.83f, 1, 1};
const Color kBodyColour{0.08f, 0.09f, 0.12f, 1};

// The avatar square: the default picture at once, a user's cut to the frame.
Corvin::FriendsAvatarViewController& AvatarSquare(SceneObject& parent, Vec2 anchor, Vec2 offset, float size) {
    SceneObject& frame = Panel(parent, "Avatar Frame", anchor, offset, {size, size}, Color{0.1f, 0.12f, 0.17f, 1});
    frame.AddComponent<RectMask>();
    auto& avatar = frame.AddComponent<Corvin::FriendsAvatarViewController>();
    Image& image = Picture(frame, "Avatar", kCentre, {0, 0}, {size, size}, "DefaultAvatar");
    avatar.AvatarImage = image;
    avatar.AvatarRect = image.rectTransform();
    avatar.AvatarSize = size;
    avatar.DefaultAvatarSize = size;
    return avatar;
}

void BuildNotification(SceneObject& root) {
    auto& c = root.AddComponent<Corvin::NotificationViewController>();
    // Rests just below the top edge; starts and ends its slide above it, out of sight.
    SceneObject& window = Panel(root, "Notification Window", {0.5f, 1}, {0, -14}, {520, 92}, UiPanel(0.96f));
    c.WindowObject = window;
    c.Avatar = AvatarSquare(window, {0, 0.5f}, {14, 0}, 64);
    Text& title = Label(window, "Title", kTopLeft, {92, -12}, {410, 28}, 20, TextAnchor::MiddleLeft, "", kUiAccent);
    title.fontStyle = FontStyle::Bold;
    title.supportRichText = false;  // a sender's name, shown as typed
    title.horizontalOverflow = HorizontalWrapMode::Overflow;
    c.Title = title;
    Text& message = Label(window, "Message", kTopLeft, {92, -42}, {410, 40}, 17, TextAnchor::UpperLeft, "", Color::white());
    c.Message = message;
    c.MoveSpeed = 700;
    c.WaitTime = 3;
    c.TopPositionY = 120;
    auto& source = root.AddComponent<AudioSource>();
    source.clip = AudioClip::Load(kNotificationSound);
    source.playOnAwake = false;
    source.spatialBlend = 0;
    c.Source = source;
    window.SetActive(false);
}

}  // namespace

SceneObject& BuildBubbleRow(SceneObject& parent, float width) {
    RectTransform& row = Place(parent, "Message Row", {0.5f, 1}, {0, 0}, {width, kBubbleRowMinHeight});
    SceneObject& object = row.gameObject();
    object.AddComponent<Corvin::ScrollViewItem>().RTransform = row;

    RectTransform& header = Place(object, "Header", kTopLeft, {0, 0}, {width, kHeaderHeight});
    auto& avatar = AvatarSquare(header.gameObject(), {0, 0.5f}, {0, 0}, 36);
    Text& name = Label(header.gameObject(), "User Name", kTopLeft, {kBubbleIndent, -2}, {width * 0.55f, kHeaderHeight - 4}, 17,
                       TextAnchor::MiddleLeft, "", kUiAccent);
    name.supportRichText = false;  // names and dates come from the sender's record as text
    name.fontStyle = FontStyle::Bold;
    Text& date = Label(header.gameObject(), "Date", {1, 1}, {-4, -2}, {width * 0.4f, kHeaderHeight - 4}, 14,
                       TextAnchor::MiddleRight, "", kUiMuted);
    date.supportRichText = false;

    // The bubble's geometry is in its own, doubled units.
    const float areaWidth = (width - kBubbleIndent - 12) / kBubbleScale - 2 * kBubblePadding;
    Image& bubble = Picture(object, "Bubble", kTopLeft, {kBubbleIndent, -kHeaderHeight},
                            {areaWidth + 2 * kBubblePadding, 2 * kBubblePadding}, "ChatBubble", kPartnerBubble);
    bubble.transform().SetLocalScale({kBubbleScale, kBubbleScale, 1});
    RectTransform& bubbleRect = *bubble.rectTransform();
    RectTransform& textRect = RectTransform::Create(bubble.gameObject(), "Body");
    textRect.anchorMin = textRect.anchorMax = textRect.pivot = kTopLeft;
    textRect.SetOffsets({kBubblePadding, -kBubblePadding - kBodyFontSize}, {kBubblePadding + areaWidth, -kBubblePadding});
    Text& body = textRect.gameObject().AddComponent<Text>();
    body.fontSize = kBodyFontSize;
    body.color = kBodyColour;
    body.raycastTarget = true;  // taps reach the links
    auto& links = textRect.gameObject().AddComponent<Pellum::OpenHyperlinks>();
    links.Label = body;

    auto& view = object.AddComponent<Corvin::MessageViewController>();
    view.BubleImage = bubble;
    view.BodyText = body;
    view.UserNameText = name;
    view.DateText = date;
    view.TextRect = textRect;
    view.BubleRect = bubbleRect;
    view.MainRect = row;
    view.ProfileRect = header;
    view.StartBubbleWidth = areaWidth;
    view.BubleYPosition = -kHeaderHeight;
    view.UserBubbleColor = kPartnerBubble;
    view.MyBubbleColor = kOwnBubble;
    view.AvatarView = avatar;
    view.LinksChecker = links;
    view.SaveResetValue();  // the geometry above, whether or not the row wakes before its first fill
    object.SetActive(false);
    return object;
}

void RegisterChatBubbleTemplates() {
    if (World::HasTemplate(kNotificationTemplate)) return;
    World::RegisterTemplate(kNotificationTemplate, BuildNotification);
}

}  // namespace tolvan::scenes
