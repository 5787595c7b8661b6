#include "scenes/RoomListUi.h"

#include <string>

#include "common/Keys.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/UiPlace.h"

namespace tolvan::scenes {

namespace {
const Color kWindow{0.05f, 0.06f, 0.09f, 1};  // opaque: the hub's buttons must not show through
const Color kRow{0.18f, 0.22f, 0.32f, 1};

Text& Caption(SceneObject& parent, const std::string& text, Vec2 size, int fontSize) {
    Text& t = Place(parent, "Caption", {0.5f, 0.5f}, {0, 0}, size).gameObject().AddComponent<Text>();
    t.text = text;
    t.color = Color::white();
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}
}  // namespace

ShowAndJoinRoom& BuildRoomList(World& world, Scene&, SceneObject& parent) {
    World::AwakeBatch batch(world);
    // As wide as the screen, so the hub buttons below it are covered whole, never cut in part.
    SceneObject& window = Place(parent, "Room List", {0.5f, 0.5f}, {0, -34}, {1260, 620}).gameObject();
    Image& back = window.AddComponent<Image>();
    back.color = kWindow;
    auto& list = window.AddComponent<ShowAndJoinRoom>();
    list.RoomUI = window;
    Ref<ShowAndJoinRoom> self = list;

    Text& title = Caption(Place(window, "Title", {0.5f, 1}, {0, -16}, {1000, 70}).gameObject(), "ONLINE ROOMS", {1000, 70}, 48);
    (void)title;
    SceneObject& notice = Place(window, "No Room Text", {0.5f, 0.5f}, {0, 0}, {1100, 80}).gameObject();
    Caption(notice, "No rooms yet: REFRESH lists the rooms open now", {1000, 80}, 36);
    notice.SetActive(true);  // the rows are empty until the first refresh
    list.NoRoomtext = notice;
    for (int k = 0; k < kRoomRows; ++k) {
        SceneObject& row = Place(window, "Room " + std::to_string(k + 1), {0.5f, 1}, {0, -100.0f - 90.0f * k}, {1000, 78})
                               .gameObject();
        Image& face = row.AddComponent<Image>();
        face.color = kRow;
        row.AddComponent<Button>().onClick.AddListener([self, k] {
            if (self) self->JoinARace(k);
        });
        list.RoomName.emplace_back(&Caption(row, "", {1000, 78}, 34));
        list.RoomObject.emplace_back(&row);
        row.SetActive(false);
    }
    SceneObject& refresh = Place(window, "Refresh Button", {0.5f, 0}, {-180, 20}, {320, 72}).gameObject();
    refresh.AddComponent<Image>().color = kRow;
    refresh.AddComponent<Button>().onClick.AddListener([self] {
        if (self) self->ShowAndRefreshList();
    });
    Caption(refresh, "REFRESH", {320, 72}, 36);
    // Closing hides only the window: the list stays connected in the lobby for the menu's launch.
    SceneObject& close = Place(window, "Close Button", {0.5f, 0}, {180, 20}, {320, 72}).gameObject();
    close.AddComponent<Image>().color = kRow;
    Ref<SceneObject> shown = window;
    close.AddComponent<Button>().onClick.AddListener([shown] {
        if (shown) shown->SetActive(false);
    });
    Caption(close, "CLOSE", {320, 72}, 36);

    // The options decide the menu's online mode; offline the list neither connects nor shows.
    const bool online = Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1;
    list.SetEnabled(online);
    window.SetActive(online);
    return list;
}

}  // namespace tolvan::scenes
