/*
 * Builds the friends window, its row and its confirmation popup in code, and attaches the
 * components that drive them. The builders are registered as templates in World; AddFriendsManager
 * does that before it attaches the manager components, so the templates exist by then. Inside the
 * window, FriendsListViewController, NavigationBarView and FriendsScrollView hold references to
 * one another, and clicks reach them or a row's FriendItemView through callbacks made here. Rows
 * are a fixed pool created hidden. Two small watchers poll in Update: one toggles the empty-list
 * text, the other logs a row that turns online.
 */
#include "scenes/FriendsScene.h"

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ChatWindowScene.h"
#include "scenes/UiKit.h"
#include "social/friends/CorvinBadgeController.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/FriendItemView.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/FriendsListViewController.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/NavigationBarView.h"
#include "social/friends/OnlineStatusController.h"
#include "social/friends/PopupViewController.h"
#include "social/profile/LoadingViewController.h"

namespace tolvan::scenes {

namespace {
using namespace Corvin;

// Serves both as the face a tab is built with and as NavigationBarView's DefaultColor, so an
// unselected tab starts out in the colour the bar is given for it.
const Color kTabDefault = kUiButton;
const Color kTabActive{0.16f, 0.45f, 0.85f, 1};
const Color kRow{0.1f, 0.12f, 0.17f, 1};
const Color kGreen{0.16f, 0.55f, 0.28f, 1};
const Color kRed{0.55f, 0.16f, 0.16f, 1};
const Color kBadge{0.86f, 0.16f, 0.16f, 1};

// The window sits between the menu's top bar and its social panel, over the showroom.
constexpr Vec2 kWindowOffset{0, 52};
// The offsets in BuildFriendsWindow are fixed numbers laid out for this size: the last tab ends at
// 690 + 150 = 840 of 860, and the list gets 456 - 118 - 16 = 322 of height.
constexpr Vec2 kWindowSize{860, 456};
constexpr float kListTop = 118;  // the tab bar and the title above the list
// Rows tall enough that the list shows about three and a half of them: a page of three
// shifts the content by less than the span between the drag's two load thresholds, so a
// page loaded at one end never leaves the list at the other.
constexpr float kRowHeight = 92;
// Added to kRowHeight this gives the step from one row to the next: 92 + 6 = 98.
constexpr float kRowSpacing = 6;
// A search text long enough for any nick, short enough to bound the query sent.
constexpr int kSearchLimit = 40;

// Wraps a method without parameters as a click callback. The target is captured as a Ref and
// tested at each call, so a click does nothing once that Ref is empty.
template <typename T>
std::function<void()> Call(T& target, void (T::*method)()) {
    return [t = Ref<T>(target), method] {
        if (t) (t.get()->*method)();
    };
}

// A red pill with a white count, hidden until there is something to count.
Text& CountBadge(SceneObject& parent, const std::string& name, Vec2 offset) {
    // The caller gets the label back, but the object to show or hide is this pill, the label's
    // parent.
    Image& pill = Picture(parent, name, kTopRight, offset, {34, 26}, "CountBadge", kBadge);
    Text& count = Label(pill.gameObject(), "Count", kCentre, {0, 0}, {34, 26}, 16, "", Color::white());
    count.fontStyle = FontStyle::Bold;
    pill.gameObject().SetActive(false);
    return count;
}

// Slots count from the row's right edge. Slot 0 sits at -14 and slot 1 at -14 - 146 = -160, which
// leaves 10 between two buttons 136 wide. The button starts hidden, and several buttons share a
// slot, so two of the same slot must not be shown together.
Button& RowButton(SceneObject& row, const std::string& name, int slot, const std::string& caption, Color color, const std::string& icon,
                  std::function<void()> onClick) {
    const float width = 136;
    Button& b = MakeButton(row, name, kRight, {-14 - slot * (width + 10), 0}, {width, 46}, caption, std::move(onClick), {color, icon, 0.36f});
    b.gameObject().SetActive(false);
    return b;
}

// While no row shows and nothing loads, the list says it is empty.
class EmptyListHint : public Component {
public:
    Ref<FriendsScrollView> list;
    // May stay unset, which counts as nothing loading.
    Ref<SceneObject> loading;
    Ref<SceneObject> hint;
    void Update() override {
        if (!list || !hint) return;
        bool any = false;
        // A pooled row counts as shown when its object is active; empty entries are skipped.
        for (auto& row : list->ScrollItemList)
            if (row && row->gameObject().activeSelf()) any = true;
        const bool show = !any && !(loading && loading->activeSelf());
        // Touches the object on a change, not on every update. The hint is a child of the object
        // carrying this component, so hiding it does not switch this component off.
        if (hint->activeSelf() != show) hint->SetActive(show);
    }
};

// Says in the log when a row's dot turns green, for the scripts that play the window.
class OnlineDotWatch : public Component {
public:
    Ref<FriendItemView> row;
    void Update() override {
        // Online is read from the dot itself by an exact colour match, so a tinted or half-faded
        // dot would not count.
        const bool online = row && row->CurrentUser && row->OnlineImage && row->OnlineImage->color == row->OnlineColor;
        const std::string who = online ? row->CurrentUser->UserID : std::string();
        // One line is logged per change of user. When the dot stops being green the id becomes
        // empty, so the same friend coming back online is logged again, as is another online
        // friend placed in a reused row.
        if (who == shown_) return;
        shown_ = who;
        if (online) Log::Infof("Friends: the row of {} shows online", DisplayNameOf(*row->CurrentUser, NameDisplayOption::NICKNAME));
    }

private:
    // The UserID last seen with a green dot, or empty while the dot is not green.
    std::string shown_;
};

// Fills an object that must already have its RectTransform, since the first step looks it up:
// BuildFriendRow adds one, and the window's pool gets it from Place. The action buttons and texts
// are handed to FriendItemView as references, and the handlers are methods of that same view.
void BuildFriendRowInto(SceneObject& row) {
    auto& item = row.AddComponent<ScrollViewItem>();
    item.RTransform = row.GetComponent<RectTransform>();
    auto& view = row.AddComponent<FriendItemView>();
    auto& status = row.AddComponent<OnlineStatusController>();
    status.UpdateInterval = 10;
    status.CheckOnce = false;
    view.OnlineController = status;
    row.AddComponent<OnlineDotWatch>().row = view;
    // The whole row is a button (it opens the chat on the chats tab).
    Image& back = row.AddComponent<Image>();
    back.sprite = SpriteSheet::Get(kUiSheet, "Panel");
    back.type = ImageType::Sliced;
    back.color = kRow;
    back.raycastTarget = true;
    auto& area = row.AddComponent<Button>();
    Tint(area);
    area.onClick.AddListener(Call(view, &FriendItemView::OnClickFullArea));

    // The avatar fills its square, cut to it; a tap on it opens the chat.
    Image& frameFace = Picture(row, "Avatar Frame", kLeft, {12, 0}, {68, 68}, "", Color{0.06f, 0.07f, 0.1f, 1});
    // Lets the frame take taps for its own Button, so the avatar leads to OnAvatarClick while the
    // rest of the row leads to OnClickFullArea.
    frameFace.raycastTarget = true;
    SceneObject& frame = frameFace.gameObject();
    frame.AddComponent<RectMask>();
    frame.AddComponent<Button>().onClick.AddListener(Call(view, &FriendItemView::OnAvatarClick));
    auto& avatar = frame.AddComponent<FriendsAvatarViewController>();
    Image& picture = Picture(frame, "Avatar", kCentre, {0, 0}, {68, 68}, "DefaultAvatar");
    picture.preserveAspect = false;
    avatar.AvatarImage = picture;
    avatar.AvatarRect = picture.rectTransform();
    // The frame, the picture and both of these sizes use 68; change them together or the avatar no
    // longer fills its square.
    avatar.AvatarSize = 68;
    avatar.DefaultAvatarSize = 68;
    view.AvatarView = avatar;
    // Parented to the row and not to the masked frame: the frame ends at 12 + 68 = 80 while the
    // dot reaches 64 + 20 = 84, so the mask would cut it. It starts in OfflineColor, so
    // OnlineDotWatch stays silent until the view recolours it.
    view.OnlineImage = Picture(row, "Online Dot", kLeft, {64, -24}, {20, 20}, "OnlineDot", view.OfflineColor);

    view.FullNameLabel = Label(row, "Name", kTopLeft, {96, -14}, {330, 32}, 22, TextAnchor::MiddleLeft, "", Color::white());
    view.FullNameLabel->supportRichText = false;  // a nick shows as typed
    view.FullNameLabel->fontStyle = FontStyle::Bold;
    Text& last = Label(row, "Last Message", {0, 0}, {96, 14}, {420, 28}, 17, TextAnchor::MiddleLeft, "", kUiMuted);
    // Wrapping keeps a long message within its 420 width. It ends at 96 + 420 = 516, just short of
    // a slot 1 button, whose left edge is at 820 - 160 - 136 = 524 in a row 820 wide.
    last.horizontalOverflow = HorizontalWrapMode::Wrap;
    last.gameObject().SetActive(false);
    view.LastMessageObject = last.gameObject();
    // Takes the same right-hand area as the slot 0 buttons, so it would overlap one shown at the
    // same time.
    Image& unread = Picture(row, "Unread", kRight, {-20, 0}, {64, 32}, "CountBadge", kBadge);
    view.UnreadMessageLabel = Label(unread.gameObject(), "Count", kCentre, {0, 0}, {64, 32}, 18, "", Color::white());
    view.UnreadMessageLabel->fontStyle = FontStyle::Bold;
    unread.gameObject().SetActive(false);

    view.AddToFriendBtn = RowButton(row, "Add Button", 0, "ADD", kUiPrimary, "AddFriendIcon", Call(view, &FriendItemView::AddToFriend)).gameObject();
    view.AcceptFriendBtn = RowButton(row, "Accept Button", 0, "ACCEPT", kGreen, "AcceptIcon", Call(view, &FriendItemView::AcceptFriend)).gameObject();
    view.RejectFriendBtn = RowButton(row, "Reject Button", 1, "REJECT", kRed, "RejectIcon", Call(view, &FriendItemView::RejectFriend)).gameObject();
    // The field called DeclineFriendBtn holds the CANCEL button, which runs CancelPending;
    // refusing a request is the REJECT button above.
    view.DeclineFriendBtn = RowButton(row, "Cancel Button", 0, "CANCEL", kRed, "RejectIcon", Call(view, &FriendItemView::CancelPending)).gameObject();
    // Shares its handler with a tap on the avatar, so a change to OnAvatarClick affects both.
    view.SendMessageBtn = RowButton(row, "Chat Button", 0, "CHAT", kTabActive, "ChatIcon", Call(view, &FriendItemView::OnAvatarClick)).gameObject();
    view.RemoveFriendBtn = RowButton(row, "Remove Button", 1, "REMOVE", kRed, "RemoveIcon", Call(view, &FriendItemView::RemoveFriend)).gameObject();
}

// The template form of a row. The RectTransform has to be added before BuildFriendRowInto, which
// looks it up.
void BuildFriendRow(SceneObject& root) {
    RectTransform& rt = root.AddComponent<RectTransform>();
    rt.sizeDelta = {760, kRowHeight};
    BuildFriendRowInto(root);
}

// A tab button of the bar; its face is the background the bar colours.
Image& Tab(SceneObject& bar, const std::string& name, float x, float width, const std::string& caption, const std::string& icon,
           NavigationBarView& nav, void (NavigationBarView::*open)()) {
    // The tabs end 62 + 48 = 110 below the window's top, 8 above the list at kListTop.
    Button& b = MakeButton(bar, name, kTopLeft, {x, -62}, {width, 48}, caption, Call(nav, open), {kTabDefault, icon, 0.38f});
    // Relies on MakeButton putting the face Image on the button's own object, because the result
    // is dereferenced directly.
    return *b.gameObject().GetComponent<Image>();
}

// Creates the controllers first, since the tabs, the search field and the list below are wired to
// them as they are built. The list and the bar refer to each other, so both must exist before
// either link is set.
void BuildFriendsWindow(SceneObject& root) {
    SceneObject& box = Panel(root, "Box", kCentre, kWindowOffset, kWindowSize, UiPanel(0.98f));
    auto& list = box.AddComponent<FriendsListViewController>();
    auto& nav = box.AddComponent<NavigationBarView>();
    list.NavigationBar = nav;
    nav.UserLoader = list;
    nav.ActiveColor = kTabActive;
    nav.DefaultColor = kTabDefault;
    // The same top inset as the scroll view gets from Stretch below; the two have to agree.
    nav.DefaultScrollHeight = kListTop;
    Label(box, "Title", kTopLeft, {22, -10}, {300, 44}, 28, TextAnchor::MiddleLeft, "FRIENDS", kUiAccent).fontStyle = FontStyle::Bold;
    // The manager is looked up at the click, not captured, and the click does nothing while there
    // is no manager or no view controller.
    MakeButton(box, "Close Button", kTopRight, {-10, -8}, {44, 44}, "X", [] {
        if (auto m = CorvinManager::Instance(); m && m->ViewController) m->ViewController->HideFriendsList();
    });

    // The tab bar: friends, chats, received and sent requests, search; each but search with its count.
    nav.FriendBack = Tab(box, "Friends Tab", 18, 160, "FRIENDS", "Person", nav, &NavigationBarView::OnFriends);
    nav.MessagingBack = Tab(box, "Chats Tab", 186, 150, "CHATS", "ChatIcon", nav, &NavigationBarView::OnMessanger);
    nav.RequestBack = Tab(box, "Requests Tab", 344, 180, "REQUESTS", "AddFriendIcon", nav, &NavigationBarView::OnRequest);
    nav.PendingBack = Tab(box, "Sent Tab", 532, 150, "SENT", "", nav, &NavigationBarView::OnPending);
    // Built without caption or icon, because its icon is added separately on the next line so that
    // the bar can hold it as SearchIcon.
    nav.SearchBack = Tab(box, "Search Tab", 690, 150, "", "", nav, &NavigationBarView::OnSearch);
    nav.SearchIcon = Picture(nav.SearchBack->gameObject(), "Icon", kCentre, {0, 0}, {30, 30}, "SearchIcon", kTabActive);
    nav.FriendsCountLabel = CountBadge(nav.FriendBack->gameObject(), "Badge", {6, 10});
    nav.MessangingCountLabel = CountBadge(nav.MessagingBack->gameObject(), "Badge", {6, 10});
    nav.RequestCountLabel = CountBadge(nav.RequestBack->gameObject(), "Badge", {6, 10});
    nav.PendingCountLabel = CountBadge(nav.PendingBack->gameObject(), "Badge", {6, 10});

    // The search panel takes the place of the two request tabs, which the search tab hides.
    SceneObject& search = Place(box, "Search Panel", kTopLeft, {344, -62}, {338, 48}).gameObject();
    Image& face = Picture(search, "Search Input", kLeft, {0, 0}, {238, 48}, "Button", Color{0.12f, 0.14f, 0.2f, 1});
    face.raycastTarget = true;
    auto& input = face.gameObject().AddComponent<InputField>();
    Tint(input);
    input.characterLimit = kSearchLimit;
    input.textComponent = Label(face.gameObject(), "Text", kCentre, {0, 0}, {218, 48}, 20, TextAnchor::MiddleLeft);
    // Typed tags appear as plain characters and are not read as formatting.
    input.textComponent->supportRichText = false;
    input.placeholder = Label(face.gameObject(), "Placeholder", kCentre, {0, 0}, {218, 48}, 20, TextAnchor::MiddleLeft, "nick or name", kUiMuted);
    // Call does not fit here, as onSubmit passes the text and OnSearch takes no argument. The list
    // is given the input field itself further down.
    input.onSubmit.AddListener([l = Ref<FriendsListViewController>(list)](const std::string&) {
        if (l) l->OnSearch();
    });
    MakeButton(search, "Search Button", kRight, {0, 0}, {92, 48}, "FIND", Call(list, &FriendsListViewController::OnSearch), kUiPrimary);
    // Starts hidden, since it lies over two tabs that are visible when the window opens.
    search.SetActive(false);
    nav.SearchInput = input;
    nav.SearchPanel = search;
    list.SearchInput = input;

    // The list: a masked view over a column of the pooled rows.
    RectTransform& view = RectTransform::Create(box, "Scroll View");
    view.pivot = {0.5f, 0.5f};
    view.Stretch({16, 16, kListTop, 16});
    Image& viewBack = view.gameObject().AddComponent<Image>();
    viewBack.color = Color{0.03f, 0.04f, 0.06f, 0.9f};
    // Gives the view a surface of its own for the pointer, so a drag can also begin in the gaps
    // between rows or in an empty list.
    viewBack.raycastTarget = true;
    view.gameObject().AddComponent<RectMask>();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    RectTransform& content = RectTransform::Create(view.gameObject(), "Content");
    // Anchored along the view's top edge with its pivot at the top, the content grows downwards as
    // rows appear and the first row stays in place.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.anchoredPosition = {0, 0};
    content.sizeDelta = {0, 0};
    auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = kRowSpacing;
    column.padding = {4, 4, 4, 4};
    // Rows keep their own kRowHeight; the column places them without resizing them vertically.
    column.childControlHeight = false;
    column.childForceExpandHeight = false;
    auto& fit = content.gameObject().AddComponent<ContentSizeFitter>();
    // The content's height follows the rows. Four shown rows need 4 * 92 + 3 * 6 + 8 = 394, more
    // than the 322 of the view, so the list scrolls.
    fit.verticalFit = FitMode::PreferredSize;
    scroll.content = content;
    auto& rows = view.gameObject().AddComponent<FriendsScrollView>();
    rows.Scroll = scroll;
    rows.ContentRect = content;
    rows.ContentVerticalGroup = column;
    // The scroll view is given the object that carries FriendsListViewController, not the
    // component itself.
    rows.DataLoaderObject = box;
    rows.ScrollSpeed = 2;
    rows.TopIndex = 0;
    // The pool is created once with kFriendsListRows rows, and ScrollItemList starts in the same
    // order as the children of the content. Each row must be built before it is listed, because
    // BuildFriendRowInto adds the ScrollViewItem fetched here.
    for (int i = 0; i < kFriendsListRows; ++i) {
        RectTransform& row = Place(content.gameObject(), "Row " + std::to_string(i + 1), kTop, {0, 0}, {0, kRowHeight});
        BuildFriendRowInto(row.gameObject());
        rows.ScrollItemList.emplace_back(row.gameObject().GetComponent<ScrollViewItem>());
        row.gameObject().SetActive(false);
    }
    list.ScrollView = rows;
    nav.ScrollViewRect = view;

    // Shown while a search runs: a turning wheel over the list.
    SceneObject& loading = Place(view.gameObject(), "Loading", kCentre, {0, 0}, {72, 72}).gameObject();
    auto& spin = loading.AddComponent<Pellum::LoadingViewController>();
    spin.RotatorTarget = &Picture(loading, "Spinner", kCentre, {0, 0}, {72, 72}, "Spinner").gameObject();
    spin.Speed = -240;
    loading.SetActive(false);
    list.LoadingUI = loading;
    Text& empty = Label(view.gameObject(), "Empty", kCentre, {0, 0}, {600, 40}, 20, "Nobody here yet.", kUiMuted);
    auto& hint = view.gameObject().AddComponent<EmptyListHint>();
    hint.list = rows;
    hint.loading = loading;
    hint.hint = empty.gameObject();
}

// The backdrop is created with no size, then stretched over the whole root; as a raycast target it
// keeps clicks from what lies beneath. The box comes after it and so is drawn on top. Title and
// body start empty and are reached through PopupViewController, which also receives both answers.
void BuildPopup(SceneObject& root) {
    Image& dim = Picture(root, "Backdrop", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, 0.45f});
    dim.rectTransform()->Stretch();
    dim.raycastTarget = true;
    SceneObject& box = Panel(root, "Box", kCentre, {0, 0}, {560, 260}, UiPanel(0.98f));
    auto& c = box.AddComponent<PopupViewController>();
    c.TitleTXT = Label(box, "Title", kTop, {0, -18}, {520, 42}, 28, "", kUiAccent);
    c.TitleTXT->fontStyle = FontStyle::Bold;
    c.BodyTXT = Label(box, "Body", kCentre, {0, 8}, {500, 90}, 20, "", Color::white());
    MakeButton(box, "Yes Button", kBottom, {-120, 24}, {200, 54}, "YES", Call(c, &PopupViewController::OnYesClick), kRed);
    MakeButton(box, "No Button", kBottom, {120, 24}, {200, 54}, "NO", Call(c, &PopupViewController::OnNoClick));
}
}  // namespace

void RegisterFriendsWindows() {
    // One check stands for all three templates because they are registered together here; a
    // template added to this group belongs after it too. Repeated calls change nothing.
    if (World::HasTemplate(kFriendsWindowTemplate)) return;
    World::RegisterTemplate(kFriendsWindowTemplate, BuildFriendsWindow);
    World::RegisterTemplate(kFriendRowTemplate, BuildFriendRow);
    World::RegisterTemplate(kFriendsPopupTemplate, BuildPopup);
}

// Order matters: both registrations come first, then the back end, solution, cache and view
// controller, and CorvinManager last, so the others are already attached when it is added.
void AddFriendsManager(SceneObject& root) {
    RegisterFriendsWindows();
    RegisterChatWindowTemplate();
    root.AddComponent<CorvinBackendController>();
    root.AddComponent<CorvinSolution>();
    root.AddComponent<CorvinCacheController>();
    root.CreateChild("Friends Windows").AddComponent<CorvinViewController>();
    root.AddComponent<CorvinManager>();
}

void AddFriendsBadge(SceneObject& button) {
    // The controller sits on the button and not on the pill, so hiding the pill leaves the
    // controller's own object active to show it again.
    auto& badge = button.AddComponent<CorvinBadgeController>();
    Image& pill = Picture(button, "Friends Badge", kTopRight, {8, 10}, {40, 30}, "CountBadge", kBadge);
    badge.BadgeLabel = Label(pill.gameObject(), "Count", kCentre, {0, 0}, {40, 30}, 18, "", Color::white());
    badge.BadgeLabel->fontStyle = FontStyle::Bold;
    badge.BadgeObject = pill.gameObject();
    badge.Type = BadgeType::FriendsAndMessage;
    pill.gameObject().SetActive(false);
}

}  // namespace tolvan::scenes
