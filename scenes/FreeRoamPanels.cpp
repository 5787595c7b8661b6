/*
 * Builds the free-roam overlay panels and plugs them into the RoamSession that runs them. Control
 * goes from a button through a captured Ref into a session method, and the session reaches the
 * panels through the fields filled here. Most panels are left inactive once they are wired. The
 * pause menu has to be built before the photo-mode part, which hangs a shutter on it, and the
 * session needs its vehicle camera beforehand for that same part.
 */
#include "scenes/FreeRoamPanels.h"

#include <algorithm>
#include <cctype>

#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "online/RoamSession.h"
#include "online/InRoomChat.h"
#include "online/MPdebugUI.h"
#include "online/MultiplayerRaceOptimizer.h"
#include "online/MultiplyaerOptimizer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleCamera.h"
#include "scenes/PhotoModeKit.h"
#include "scenes/UiKit.h"
#include "platform/render/Animator.h"
#include "race/TotaledUI.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr float kTravelHeight = 0.6f;  // a spawn point's height over the road
// With ten points the panel is 76 + 58 * 10 + 84 = 740 high.
constexpr size_t kMaxTravelPoints = 10;  // the panel's column holds no more
constexpr int kChatCharacters = 120;

std::string Upper(std::string s) {
    // Works byte by byte. The unsigned char parameter matters: toupper is undefined for negative
    // values other than EOF, which a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void BuildPause(SceneObject& canvas, SceneObject& racePanel, RoamSession& manager, const std::shared_ptr<Material>& map) {
    // The handlers keep a Ref instead of the reference, and test it, because a button may still be
    // clicked when the manager is gone.
    Ref<RoamSession> m = manager;
    // Sits on the racing panel, so it disappears with that panel while the game is paused.
    MakeButton(racePanel, "Pause Button", kTopRight, {-200, -20}, {90, 90}, "II", [m] {
        if (m) m->PauseResume(true);
    });

    SceneObject& pause = Panel(canvas, "Pause Panel", {0.5f, 0.5f}, {120, 0}, {520, 470}, UiPanel(0.92f));
    Label(pause, "Title", kTop, {0, -20}, {480, 60}, 44, "PAUSED", kUiAccent);
    MakeButton(pause, "Resume Button", kTop, {0, -110}, {400, 80}, "RESUME", [m] {
        if (m) m->PauseResume(false);
    }, ButtonLook(kUiPrimary));
    MakeButton(pause, "Fast Travel Button", kTop, {0, -210}, {400, 80}, "FAST TRAVEL", [m] {
        if (m) m->EnableFastTravel();
    });
    MakeButton(pause, "Exit Button", kTop, {0, -310}, {400, 80}, "EXIT", [m] {
        if (m) m->Exit();
    }, ButtonLook(Color{0.45f, 0.14f, 0.14f, 1}));
    pause.SetActive(false);
    manager.PausePanel = pause;

    // The map menu: the minimap camera's picture, large, beside the pause panel.
    SceneObject& mapMenu = Panel(canvas, "Map Menu", kLeft, {60, 0}, {620, 620}, UiPanel(0.85f));
    Label(mapMenu, "Title", kTop, {0, -8}, {600, 44}, 30, "MAP", kUiMuted);
    RawImage& picture = Place(mapMenu, "Map View", kBottom, {0, 14}, {580, 540}).gameObject().AddComponent<RawImage>();
    // Shares the minimap's material, so the large map shows the same picture without a second map
    // camera.
    picture.material = map;
    // The picture takes no pointer input, so it cannot swallow clicks meant for something else.
    picture.raycastTarget = false;
    mapMenu.SetActive(false);
    manager.MiniMapMenu = mapMenu;

    // The moderator's counts, under the pause panel.
    SceneObject& debug = Panel(canvas, "Moderator Panel", {0.5f, 0.5f}, {120, -300}, {520, 110}, UiPanel(0.85f));
    auto& counts = debug.AddComponent<MPdebugUI>();
    counts.PlayerInRoom = Label(debug, "Players In Room", kTop, {0, -10}, {480, 44}, 28, "PLAYERS IN ROOM: 0");
    counts.PlayerInServer = Label(debug, "Players Online", kBottom, {0, 10}, {480, 44}, 28, "PLAYERS ONLINE: 0");
    debug.AddComponent<MultiplyaerOptimizer>().MultiplyaerScripts.emplace_back(&counts);  // the counts are online-only
    debug.SetActive(false);
    manager.MpDebugUI = debug;
}

void BuildFastTravel(SceneObject& canvas, const Json& city, RoamSession& manager) {
    std::vector<std::pair<std::string, Vec3>> points;
    for (const Json& p : city.value("fastTravel", Json::array())) {
        const Json at = p.value("at", Json::array());
        if (!p.is_object() || !at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number()) {
            Log::Warning("A fast-travel point of the city has no \"at\": [x, z]; left out");
            continue;
        }
        // Tested after the shape check and before adding, so exactly ten points are taken, and the
        // warning appears only when a further well-formed one turns up.
        if (points.size() == kMaxTravelPoints) {
            Log::Warningf("The city lists more than {} fast-travel points; the rest are left out", kMaxTravelPoints);
            break;
        }
        // An unnamed point is numbered by its place among the accepted ones: after two accepted
        // points it becomes "Point 3", even if a malformed entry stood between them.
        points.emplace_back(p.value("name", "Point " + std::to_string(points.size() + 1)),
                            Vec3(at[0].get<float>(), kTravelHeight, at[1].get<float>()));
    }
    // Below the chat panel, beside the pause panel.
    const float rowHeight = 58, top = 76;
    // The panel grows with the list: 76 for the title, 58 per row and 84 for the back button, so
    // three points give 334.
    const float height = top + rowHeight * static_cast<float>(points.size()) + 84;
    SceneObject& panel = Panel(canvas, "Fast Travel Panel", {1, 0}, {-60, 20}, {480, height}, UiPanel(0.92f));
    Label(panel, "Title", kTop, {0, -12}, {440, 50}, 34, "FAST TRAVEL", kUiAccent);
    Ref<RoamSession> m = manager;
    for (size_t i = 0; i < points.size(); ++i) {
        // Points and buttons are added in the same order, and the button passes its index to
        // SetFastTravelPoint. This fits as long as the manager's list is empty on entry and
        // nothing reorders it later.
        manager.FastTravelPoints.push_back(points[i].second);
        const int index = static_cast<int>(i);
        // A destination takes the player there and back to the wheel.
        MakeButton(panel, points[i].first + " Button", kTop, {0, -top - rowHeight * static_cast<float>(i)}, {400, 50},
                   Upper(points[i].first), [m, index] {
                       if (!m) return;
                       // The destination is chosen before the other two calls, so the session
                       // already knows it when they run.
                       m->SetFastTravelPoint(index);
                       m->EnableFastTravel();
                       m->PauseResume(false);
                   });
    }
    MakeButton(panel, "Back Button", kBottom, {0, 18}, {400, 56}, "BACK", [m] {
        // The same call serves the pause menu's button, the destinations and this one, so a change
        // to EnableFastTravel touches all three uses.
        if (m) m->EnableFastTravel();
    });
    panel.SetActive(false);
    manager.FastTravelUI = panel;
}

void BuildChat(World& world, Scene& scene, SceneObject& canvas, SceneObject& chatButton, RoamSession& manager) {
    Ref<RoamSession> m = manager;
    // The button component is expected on the chat button already; without one the panel is still
    // built, but this button does not open it.
    if (auto* button = chatButton.GetComponent<Button>())
        button->onClick.AddListener([m] {
            if (m) m->OpenCloseChat();
        });
    // The unread count on the button's corner.
    SceneObject& badge = Place(chatButton, "Badge", kTopLeft, {-14, 14}, {44, 44}).gameObject();
    Image& dot = badge.AddComponent<Image>();
    dot.color = Color{0.85f, 0.12f, 0.12f, 1};
    // The dot overlaps the button's corner, so it must let clicks through to the button below.
    dot.raycastTarget = false;
    Text& count = Label(badge, "Count", {0.5f, 0.5f}, {0, 0}, {44, 44}, 26, "");
    badge.SetActive(false);

    SceneObject& panel = Panel(canvas, "Chat Panel", kTopRight, {-20, -130}, {560, 340}, UiPanel(0.85f));
    SceneObject& view = Place(panel, "Scroll View", kTop, {0, -12}, {530, 250}).gameObject();
    view.AddComponent<RectMask>();
    SceneObject& content = Place(view, "Content", kTop, {0, 0}, {530, 250}).gameObject();
    auto& column = content.AddComponent<VerticalLayoutGroup>();
    column.spacing = 4;
    // Rows keep their own height instead of being stretched over the view, so a few messages do
    // not spread across the whole panel.
    column.childForceExpandHeight = false;
    column.childControlHeight = false;
    // A hidden pattern row: it is handed to the chat as Row and stays inactive itself, so it does
    // not show as an empty message.
    Text& row = Label(content, "Row", kTopLeft, {0, 0}, {530, 44}, 24, TextAnchor::MiddleLeft);
    row.supportRichText = false;  // a player's line shows as typed
    row.gameObject().SetActive(false);

    Image& face = Picture(panel, "Input", kBottom, {-65, 12}, {390, 56}, "Button", Color{0.12f, 0.14f, 0.2f, 1});
    // Turned on so that the field's face receives the click that starts typing.
    face.raycastTarget = true;
    auto& field = face.gameObject().AddComponent<InputField>();
    field.characterLimit = kChatCharacters;
    field.textComponent = Label(face.gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {366, 56}, 24, TextAnchor::MiddleLeft);
    field.placeholder = Label(face.gameObject(), "Placeholder", {0.5f, 0.5f}, {0, 0}, {366, 56}, 24, TextAnchor::MiddleLeft,
                              "Say something", kUiMuted);
    panel.SetActive(false);

    // The chat talks through a network view of its own.
    SceneObject& holder = world.CreateObject("Room Chat", scene);
    // Added before the switcher, which looks this view up on the same object further down.
    holder.AddComponent<NetworkView>();
    auto& chat = holder.AddComponent<InRoomChat>();
    // The chat stores its manager as a plain Component, hence the conversion to the base type.
    chat.manager = Ref<Component>(&manager);
    chat.Row = row;
    chat.ScrollViewContent = content;
    chat.ChatMessage = field;
    chat.ChatPanel = panel;
    chat.BadgeUI = badge;
    chat.UnreadMessagesText = count;
    // Offline the chat object goes at its first frame; online the switcher turns the chat on.
    chat.SetEnabled(false);
    auto& switcher = holder.AddComponent<MultiplayerRaceOptimizer>();
    switcher.MultiplyaerScripts.emplace_back(&chat);
    switcher.view = holder.GetComponent<NetworkView>();
    Ref<InRoomChat> c = chat;
    MakeButton(panel, "Send Button", kBottom, {200, 12}, {120, 56}, "SEND", [c] {
        // The button passes no text, while the field's own submit hands its text over, so sending
        // has two entry points into the chat.
        if (c) c->SendMessageToChatButton();
    }, ButtonLook(kUiPrimary));
    // Return in the field sends, moderator commands included.
    field.onSubmit.AddListener([c](const std::string& text) {
        if (c) c->SendMessageToChat(text);
    });
    // The link runs both ways: the chat has the manager, and the manager gets the chat here.
    manager.chatManager = chat;
}

}  // namespace

// The caller must have set the manager's vehicleCamera by now; if it is empty, photo mode and the
// shutter are given null cameras. The references in hud are used during the call, while the map
// material is shared and lives on with the panel.
void BuildFreeRoamPanels(World& world, Scene& scene, const Json& city, FreeRoamHud hud, RoamSession& manager) {
    BuildPause(hud.canvas, hud.racePanel, manager, hud.mapMaterial);
    BuildFastTravel(hud.canvas, city, manager);
    BuildChat(world, scene, hud.canvas, hud.chatButton, manager);
    manager.MiniMap = hud.minimap;
    // The audio source is optional: without one on the manager's object, Source is left as it was.
    if (AudioSource* source = manager.GetComponent<AudioSource>()) {
        source->playOnAwake = false;
        manager.Source = source;
    }
    manager.OpenChatSFX = AudioClip::Load("OpenChatSFX");
    manager.ChatAllertSFX = AudioClip::Load("ChatAllertSFX");
    // Pictures: photo mode from the racing panel and a shutter in the pause menu. Photo mode
    // hides the whole HUD, the coin count at its corner too.
    VehicleCamera* follow = manager.vehicleCamera.get();
    Camera* camera = follow ? follow->GetComponent<Camera>() : nullptr;
    // RoamSession is the common base, so the manager may be of either derived kind. The cast that
    // does not match yields null, and photo mode gets both results.
    BuildPhotoMode(world, scene, {hud.canvas, hud.racePanel, &hud.minimap, follow, dynamic_cast<FreeRoamManager*>(&manager), nullptr,
                                  dynamic_cast<LazerRaceManager*>(&manager)});
    if (manager.PausePanel) AddPauseShutter(world, scene, *manager.PausePanel, {0, -410}, hud.canvas, &hud.minimap, camera);

    // The wreck notice, as the race HUD has it.
    SceneObject& wreck = hud.canvas.CreateChild("Wreck Notice");
    // The component sits on an object that stays active, while the text it shows is a separate
    // child of the canvas. Hiding the text therefore does not switch the component off.
    auto& totaled = wreck.AddComponent<Vrak::TotaledUI>();
    totaled.TotaledText =
        Label(hud.canvas, "Totaled Text", kCentre, {0, 0}, {1400, 200}, 140, TextAnchor::MiddleCenter, "TOTALED", {1, 0.2f, 0.1f, 1})
            .gameObject();
    totaled.TotaledText->SetActive(false);
    totaled.anim = wreck.AddComponent<Animator>();
    totaled.source = wreck.AddComponent<AudioSource>();
    // Keeps the source silent at scene start; the wreck sound is stored separately as
    // DestroyedClip.
    totaled.source->playOnAwake = false;
    totaled.DestroyedClip = AudioClip::Load("Wrecked");
}

}  // namespace tolvan::scenes
