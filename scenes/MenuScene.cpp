/*
 * Builds the main menu scene in code from Menu/CarMenu.json: the showroom with its turntable and
 * cars, the orbiting camera, the hub component and the canvas with its screens. RegisterMenuScene
 * hands the world a builder, and BuildMenuScene runs it. The order matters, because the hub is
 * created and given its car and track lists first, the cars and camera are then made from those
 * lists, and BuildCanvas stores widget references in the hub's fields. Buttons call back into the
 * hub by method name or through a checked reference. MenuLabels and SocialButtons poll shared
 * state each frame to keep captions, arrows and buttons in step.
 */
#include "scenes/MenuScene.h"

#include "scenes/CameraEffects.h"
#include "scenes/FriendsScene.h"
#include "scenes/ProfileScene.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"

#include <functional>
#include <memory>
#include <string>

#include "common/RaceEnums.h"
#include "garage/TexturePainter.h"
#include "garage/VrakBodyTuning.h"
#include "garage/VrakDetailsTuning.h"
#include "garage/VrakPaintTuning.h"
#include "garage/VrakPerformanceTuning.h"
#include "menus/ButtonSounds.h"
#include "menus/CameraMove.h"
#include "menus/MenuCamera.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "menus/Music.h"
#include "menus/OptionsForAndroid.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "race/Localization.h"
#include "scenes/GaragePanels.h"
#include "scenes/LaserPanels.h"
#include "scenes/MusicPlayer.h"
#include "scenes/OptionsPanel.h"
#include "scenes/PainterPanels.h"
#include "scenes/ProgressionPanels.h"
#include "scenes/RoomListUi.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenScripts.h"
#include "scenes/ShowroomBackdrops.h"
#include "scenes/SkyAndReflections.h"
#include "scenes/ShowroomDressing.h"
#include "scenes/TutorialPanels.h"
#include "scenes/UiKit.h"
#include "world/CameraLoadOptions.h"
#include "world/ChangeEnvironment.h"
#include "world/MobileSetBehaviuorVC.h"
namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::MenuManager;


// Shared face of the large panels, so their opacity is changed in one place.
const Color kPanel = UiPanel(0.86f);

// A missing key, a value that is not an array or one with fewer than three entries gives the
// fallback. Three numbers give an opaque colour, and a fourth is the alpha. An entry that is not a
// number throws a json exception, which the scene builder in RegisterMenuScene catches and logs.
Color ReadColor(const Json& j, const char* key, Color fallback) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
    const auto& a = j[key];
    return Color{a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() > 3 ? a[3].get<float>() : 1.0f};
}

// Follows the same rules as ReadColor: a missing or short array gives the fallback, entries past
// the third are ignored, and a non-numeric entry throws.
Vec3 ReadVec3(const Json& j, const char* key, Vec3 fallback) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
    const auto& a = j[key];
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// ---- Showroom

// The car's looks only: what a race needs of it (body, wheels, sounds, input) is left out.
bool BuildShowroomModel(World& world, SceneObject& root, const Json& definition) {
    // Opened before the build and held until the function returns, so the stripping below still
    // happens inside the batch. The caller has a batch of its own open around this one.
    World::AwakeBatch batch(world);
    if (!BuildVehicle(root, definition)) return false;
    // Has to come after BuildVehicle, since it works on what that call has put under the root.
    StripToLooks(world, root);
    return true;
}

// ---- Widgets


SceneObject& Stretched(SceneObject& parent, const std::string& name) {
    // Fills the parent's whole rectangle, so the children's anchors refer to the full screen when
    // the parent is the canvas.
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    return rt.gameObject();
}

// The method is given as text, so the compiler does not check it: renaming a method of the hub
// means changing the strings passed here too. The button is made with an empty action and the
// hub's method is added as its click listener afterwards.
Button& HubButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                  MenuManager& hub, const char* method, Color color = kUiButton, const std::string& icon = "") {
    Button& b = MakeButton(parent, name, anchor, offset, size, caption, {}, {color, icon});
    b.onClick.AddListener(hub, method);
    return b;
}

// SOCIAL online: the account's panel over the showroom; the profile's windows open above it.
// With a user logged in, opening the panel opens the friends window; closing it closes them.
class SocialButtons : public Component {
public:
    // BuildSocialPanel sets these three after adding the component. Each is tested before use, so
    // Update may run while one is still empty.
    Ref<SceneObject> profileButton;
    Ref<SceneObject> friendsButton;
    Ref<Text> status;
    // Arms a single opening of the friends window. It is Update that opens it, because the player
    // may still be logged out when the panel appears and log in while it is showing.
    void OnEnable() override { openFriends_ = true; }
    // Runs when the panel is hidden, so closing SOCIAL by whatever route also takes away the
    // friends list and its pop-up message.
    void OnDisable() override {
        if (auto friends = Corvin::CorvinManager::Instance(); friends && friends->ViewController) {
            friends->ViewController->HideFriendsList();
            friends->ViewController->HidePopupMSG();
        }
    }
    void Update() override {
        // Login state is polled, not announced: the buttons and the status line follow a login or
        // logout made in the profile's own window on the next update.
        auto profile = Pellum::PellumManager::Instance();
        const bool in = profile && profile->IsUserLogined();
        // Comparing first means SetActive is called just on a change of login state, not once per
        // frame.
        if (profileButton && profileButton->activeSelf() != in) profileButton->SetActive(in);
        if (friendsButton && friendsButton->activeSelf() != in) friendsButton->SetActive(in);
        if (status) status->text = in ? "You are logged in." : "Log in to keep your profile and avatar.";
        if (in && openFriends_) {
            // The flag is dropped before the window is asked for, so a player who closes the
            // friends list while the panel stays open does not get it back on the next frame.
            // Hiding and showing the panel arms it again.
            openFriends_ = false;
            if (auto friends = Corvin::CorvinManager::Instance(); friends && friends->ViewController) friends->ViewController->ShowFriendsList();
        }
    }

private:
    // True from the moment the panel is enabled until the first update that finds a user logged
    // in.
    bool openFriends_ = false;
};

// Builds the panel hidden and hangs it on the canvas root instead of the main panel. SocialButtons
// decides which of FRIENDS and PROFILE are visible, while BACK stays available either way.
void BuildSocialPanel(SceneObject& root, MenuManager& hub) {
    SceneObject& panel = Panel(root, "Social Panel", kBottom, {0, 24}, {640, 150}, UiPanel(0.9f));
    Label(panel, "Title", kTop, {0, -10}, {600, 36}, 26, TextAnchor::MiddleCenter, "SOCIAL", kUiAccent).fontStyle = FontStyle::Bold;
    auto& buttons = panel.AddComponent<SocialButtons>();
    buttons.status = Label(panel, "Status", kTop, {0, -46}, {600, 26}, 17, TextAnchor::MiddleCenter, "", kUiMuted);
    HubButton(panel, "Back Button", kBottom, {-206, 16}, {190, 58}, "BACK", hub, "CloseSocial");
    // The manager is looked up at each click and not captured, so the button does nothing while
    // there is no manager or view controller, and works once there is.
    Button& friends = MakeButton(panel, "Friends Button", kBottom, {0, 16}, {190, 58}, "FRIENDS", [] {
        if (auto m = Corvin::CorvinManager::Instance(); m && m->ViewController) m->ViewController->ShowFriendsList();
    }, {kUiButton, "Person"});
    buttons.friendsButton = &friends.gameObject();
    Button& profile = MakeButton(panel, "Profile Button", kBottom, {206, 16}, {190, 58}, "PROFILE", [] {
        if (auto m = Pellum::PellumManager::Instance(); m && m->ViewController) m->ViewController->ShowUserProfileView();
    }, {kUiPrimary, "Person"});
    buttons.profileButton = &profile.gameObject();
    panel.SetActive(false);
    // Appended behind the profile manager's object, which BuildMenuScene puts at the front of
    // SocialUI before the canvas is built. Moving either step changes the order of the list.
    hub.SocialUI.emplace_back(&panel);
}

// The pointer over the showroom (not over a widget) turns the camera.
class DragArea : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    // Set by BuildCanvas to the orbit on the main camera. Without it the pointer events are
    // ignored.
    Ref<Vrak::MenuCamera> camera;
    void OnPointerEnter(PointerEventData&) override {
        if (camera) camera->MouseOverRectTransform(true);
    }
    void OnPointerExit(PointerEventData&) override {
        if (camera) camera->MouseOverRectTransform(false);
    }
};

// Scene dressing that follows the hub: the names it does not write itself, and the
// race-setting arrows greyed out at the ends of their ranges.
class MenuLabels : public Component {
public:
    // Without a hub LateUpdate does nothing. The texts and arrows below are optional one by one.
    Ref<MenuManager> hub;
    Ref<Text> trackName, trackLength, chosenCar;
    Ref<Button> typeDown, typeUp, lapsDown, lapsUp, aiDown, aiUp, diffDown, diffUp;

    // Reads the hub's fields afresh each time instead of waiting for a notice, so a change made by
    // button, key or controller shows without extra wiring.
    void LateUpdate() override {
        if (!hub) return;
        MenuManager& h = *hub;
        // An index outside the list, or an empty track list, leaves the track texts and the lap
        // and opponent arrows as they were.
        if (h.trackIndex >= 0 && h.trackIndex < static_cast<int>(h.menuTracks.size())) {
            const auto& t = h.menuTracks[static_cast<size_t>(h.trackIndex)];
            if (trackName) trackName->text = t.name;
            if (trackLength) trackLength->text = t.trackLength;
            // Laps run from 1 to 5, the same range ReadLists clamps to, so the two places must
            // change together. At 1 lap the down arrow is greyed, at 5 the up arrow, and at 3 both
            // work.
            Interactable(lapsDown, t.laps > 1);
            Interactable(lapsUp, t.laps < 5);
            Interactable(aiDown, t.aiCount > 0);
            // The upper end is the hub's maxOpponents, read from the menu's description with 5 as
            // the default.
            Interactable(aiUp, t.aiCount < h.maxOpponents);
        }
        // The race type index is browsed from 1 to 6 and the difficulty from 1 to 3, so both lists
        // start at 1 and not at 0.
        Interactable(typeDown, h.raceTypeIndex > 1);
        Interactable(typeUp, h.raceTypeIndex < 6);
        Interactable(diffDown, h.aiDiffIndex > 1);
        Interactable(diffUp, h.aiDiffIndex < 3);
        // This is the saved choice, not the car being browsed. A saved index beyond the present
        // car list leaves the caption unchanged instead of reading past the end.
        const int chosen = Settings::GetInt("SelectedVehicle", 0);
        if (chosenCar && chosen >= 0 && chosen < static_cast<int>(h.menuVehicles.size()))
            chosenCar->text = h.menuVehicles[static_cast<size_t>(chosen)].name;
    }

private:
    // An unset button is skipped, so the arrows may be wired in part.
    static void Interactable(const Ref<Button>& b, bool on) {
        if (b) b->interactable = on;
    }
};

struct Built {
    Ref<MenuManager> hub;
    Ref<Vrak::MenuInput> input;
    Ref<MenuLabels> labels;
};

// Makes one caption, arrow, value, arrow line and returns it as the target for keyboard rows. The
// value text goes straight into the hub's own field passed as value, and the two arrows come back
// through the pointer arguments. Across the 470 units the down arrow takes 190 to 238, the value
// 246 to 414 and the up arrow 422 to 470, leaving 8 between neighbours.
SceneObject& SettingRow(SceneObject& panel, const std::string& caption, float y, Ref<Text>& value, Button*& down, Button*& up,
                        std::function<void()> onDown, std::function<void()> onUp) {
    SceneObject& row = Place(panel, caption + " Row", kTopRight, {-30, y}, {470, 60}).gameObject();
    Label(row, "Caption", kLeft, {0, 0}, {180, 60}, 20, TextAnchor::MiddleLeft, caption, kUiMuted);
    down = &ArrowButton(row, "Down", kLeft, {190, 0}, 48, false, std::move(onDown));
    value = Label(row, "Value", kLeft, {246, 0}, {168, 60}, 26, TextAnchor::MiddleCenter);
    up = &ArrowButton(row, "Up", kRight, {0, 0}, 48, true, std::move(onUp));
    return row;
}

// Creates the widgets in stacking order: the drag area first, then the screens, the prompt, the
// loading panel, the focus frame and the fade last. Adding a widget in another place changes what
// covers it. The hub must already have its OptionsScript, and its backdrop component if there is
// one, since both are looked up here.
void BuildCanvas(World& world, Scene& scene, MenuManager& hub, Vrak::MenuCamera& camera, Built& built) {
    SceneObject& canvasObject = world.CreateObject("Menu UI", scene);
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    // The sizes and offsets below are written for a 1280 by 720 screen, and the canvas scales
    // them, weighing width and height equally.
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    SceneObject& root = canvasObject;

    // Behind every widget: the showroom drag area.
    Image& drag = Picture(root, "Drag Area", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, 0});
    // Created with no size and stretched here to cover the canvas. The picture is fully
    // transparent but still a raycast target, which is how it receives the pointer without being
    // seen.
    drag.rectTransform()->Stretch();
    drag.raycastTarget = true;
    drag.gameObject().AddComponent<DragArea>().camera = camera;

    // Sits on the canvas object and not on a screen, so hiding the car or track screen does not
    // stop the labels from being updated.
    auto& labels = canvasObject.AddComponent<MenuLabels>();
    labels.hub = hub;
    built.labels = labels;

    // ---- Top bar: title, name, settings, money, reputation.
    SceneObject& top = Panel(root, "Top Bar", kTop, {0, 0}, {1280, 64}, Color{0.04f, 0.05f, 0.07f, 0.8f});
    Label(top, "Title", kLeft, {24, 0}, {200, 56}, 34, TextAnchor::MiddleLeft, "TOLVAN", kUiAccent).fontStyle = FontStyle::Bold;
    Picture(top, "Name Icon", kLeft, {212, 0}, {34, 34}, "Person", kUiMuted);
    Image& nameFace = Picture(top, "Player Name", kLeft, {252, 0}, {260, 42}, "Button", Color{0.12f, 0.14f, 0.2f, 1});
    // The face behind the name has to accept the pointer, as it is the object that carries the
    // input field.
    nameFace.raycastTarget = true;
    auto& field = nameFace.gameObject().AddComponent<InputField>();
    Tint(field);
    field.characterLimit = 20;
    field.textComponent = Label(nameFace.gameObject(), "Text", kCentre, {0, 0}, {236, 42}, 22, TextAnchor::MiddleLeft);
    field.placeholder = Label(nameFace.gameObject(), "Placeholder", kCentre, {0, 0}, {236, 42}, 22, TextAnchor::MiddleLeft,
                              "Your name", kUiMuted);
    hub.playerName = field;

    // Bound to the same hub method as the Close button inside the settings panel, so that one
    // method serves both opening and closing.
    HubButton(top, "Settings Button", kRight, {-470, 0}, {52, 44}, "", hub, "Settings", kUiButton, "Gear");
    SceneObject& money = Place(top, "Currency", kRight, {-200, 0}, {250, 44}).gameObject();
    Picture(money, "Coin", kLeft, {0, 0}, {34, 34}, "Coin");
    hub.playerCurrency = Label(money, "Money", kLeft, {42, 0}, {208, 44}, 26, TextAnchor::MiddleLeft, "", kUiAccent);
    hub.CurrencyUI = money;
    SceneObject& rep = Place(top, "Reputation", kRight, {-16, 0}, {170, 44}).gameObject();
    Picture(rep, "Badge", kLeft, {0, 0}, {34, 34}, "Badge2");
    hub.MultiplayerREP = Label(rep, "Reputation", kLeft, {40, 0}, {130, 44}, 26, TextAnchor::MiddleLeft);

    // ---- Shared by the car and track screens: the browse arrows, the price and lock badge.
    hub.prevArrow = ArrowButton(root, "Previous Arrow", kLeft, {14, 0}, 68, false, [h = Ref<MenuManager>(hub)] {
        if (h) h->PreviousArrow();
    });
    // The action holds a checked reference to the hub, so a click that arrives after the hub is
    // gone does nothing.
    hub.nextArrow = ArrowButton(root, "Next Arrow", kRight, {-14, 0}, 68, true, [h = Ref<MenuManager>(hub)] {
        if (h) h->NextArrow();
    });
    // Placed on the canvas root because the car and track screens both use it. A child of either
    // screen would vanish with that screen.
    SceneObject& priceBox = Place(root, "Price", kBottom, {0, 112}, {520, 44}).gameObject();
    hub.locked = Picture(priceBox, "Lock", kLeft, {60, 0}, {40, 40}, "Lock");
    hub.itemPrice = Label(priceBox, "Price", kCentre, {20, 0}, {400, 44}, 28, TextAnchor::MiddleCenter, "", kUiAccent);

    // ---- Main.
    SceneObject& main = Stretched(root, "Main Panel");
    hub.mainPanel = main;
    SceneObject& chosen = Panel(main, "Chosen Car", kBottom, {0, 118}, {460, 66}, Color{0.04f, 0.05f, 0.07f, 0.7f});
    Label(chosen, "Caption", kTop, {0, -4}, {440, 22}, 16, TextAnchor::UpperCenter, "YOUR CAR", kUiMuted);
    labels.chosenCar = Label(chosen, "Name", kBottom, {0, 4}, {440, 38}, 30, TextAnchor::LowerCenter);
    const float mainY = 30, mainW = 236, mainH = 72;
    // The five buttons are 236 wide and set 252 apart, which leaves 16 between them. The outer two
    // are centred at 504 either side, so the row ends at 622, inside the half width of 640.
    HubButton(main, "Cars Button", kBottom, {-504, mainY}, {mainW, mainH}, "CARS", hub, "VehicleSelect", kUiButton, "Car");
    HubButton(main, "Race Button", kBottom, {-252, mainY}, {mainW, mainH}, "RACE", hub, "TrackSelect", kUiPrimary, "Flag");
    // Made by hand because HubButton cannot pass an argument, and StartScene needs the name of the
    // scene to load.
    MakeButton(main, "Free Roam Button", kBottom, {0, mainY}, {mainW, mainH}, "FREE ROAM", {}, {kUiButton, "Car"})
        .onClick.AddListener(hub, "StartScene", Value(std::string("FreeRoaming")));
    AddFriendsBadge(HubButton(main, "Social Button", kBottom, {252, mainY}, {mainW, mainH}, "SOCIAL", hub, "OpenSocial", kUiButton, "Person")
                        .gameObject());
    BuildSocialPanel(root, hub);
    HubButton(main, "Quit Button", kBottom, {504, mainY}, {mainW, mainH}, "QUIT", hub, "Escape", Color{0.45f, 0.14f, 0.14f, 1});
    // The component is searched for on the hub's own object, which BuildBackdrops has been given
    // before this runs. Without it the main screen simply has no backdrop control.
    if (auto* environments = hub.GetComponent<ChangeEnvironment>()) BackdropControl(main, *environments, {-385, 118});

    // ---- Car selection: name and actions at the bottom, stats on the left.
    SceneObject& cars = Stretched(root, "Vehicle Select Panel");
    hub.vehicleSelectPanel = cars;
    Image& lockedBack = Picture(cars, "Locked Background", kBottom, {0, 96}, {620, 120}, "Panel", Color{0.35f, 0.06f, 0.06f, 0.55f});
    hub.VehicleBottomBackground = lockedBack.gameObject();
    hub.vehicleName = Label(cars, "Vehicle Name", kBottom, {0, 160}, {900, 56}, 44, TextAnchor::MiddleCenter);
    hub.vehicleName->fontStyle = FontStyle::Bold;
    const float carY = 30;
    HubButton(cars, "Back Button", kBottom, {-390, carY}, {200, 66}, "BACK", hub, "Back");
    // SELECT and BUY have the same place and size, so just one of them should be active at a time;
    // the hub holds both references for that.
    hub.selectVehicleButton = HubButton(cars, "Select Button", kBottom, {-130, carY}, {280, 66}, "SELECT", hub, "ChooseVehicle", kUiPrimary);
    hub.buyVehicleButton = HubButton(cars, "Buy Button", kBottom, {-130, carY}, {280, 66}, "BUY", hub, "Buy", kUiPrimary, "Cart");
    hub.customizeButton = HubButton(cars, "Customize Button", kBottom, {170, carY}, {280, 66}, "CUSTOMIZE", hub, "Customize");

    SceneObject& stats = Panel(root, "Vehicle Stats", kTopLeft, {24, -86}, {330, 214}, kPanel);
    hub.vehicleStats = stats;
    hub.VehicleStatsPanel = stats;
    Label(stats, "Title", kTopLeft, {18, -10}, {300, 30}, 20, TextAnchor::UpperLeft, "PERFORMANCE", kUiMuted);
    const char* statNames[] = {"SPEED", "ACCELERATION", "HANDLING", "BRAKING"};
    // Pointers to the hub's own fields, in the order of statNames, so one loop can fill four
    // separate members. The two arrays must be kept in step: index 2 is HANDLING and writes
    // hub.handling.
    Ref<Image>* bars[] = {&hub.speed, &hub.accel, &hub.handling, &hub.braking};
    for (int k = 0; k < 4; ++k) {
        // Rows start 46 below the panel's top and step by 40: -46, -86, -126 and -166. The last
        // label is 32 high and ends at 198, inside the panel's 214.
        const float y = -46.0f - 40.0f * static_cast<float>(k);
        Label(stats, std::string(statNames[k]) + " Label", kTopLeft, {18, y}, {150, 32}, 17, TextAnchor::MiddleLeft, statNames[k]);
        Picture(stats, std::string(statNames[k]) + " Back", kTopLeft, {160, y - 6}, {152, 20}, "Bar", Color{1, 1, 1, 0.12f});
        Image& fill = Picture(stats, std::string(statNames[k]) + " Bar", kTopLeft, {160, y - 6}, {152, 20}, "Bar", kUiAccent);
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        // The bar has to take the full 152 by 20 whatever the shape of its picture, so that the
        // filled part lines up with the faint bar behind it.
        fill.preserveAspect = false;
        fill.SetFillAmount(0);
        *bars[k] = fill;
    }

    // ---- Track selection: preview and settings in one panel, actions below.
    SceneObject& tracks = Stretched(root, "Track Select Panel");
    hub.trackSelectPanel = tracks;
    SceneObject& board = Panel(tracks, "Track Board", kTop, {0, -78}, {1100, 470}, kPanel);
    SceneObject& map = Place(board, "Race Map", kTopLeft, {30, -30}, {560, 315}).gameObject();
    hub.RaceMapPanel = map;
    // The frame is 12 larger than the map each way, so 6 shows on each side. It is made before the
    // preview in order to lie behind it.
    Picture(map, "Frame", kCentre, {0, 0}, {572, 327}, "Panel", Color{0.02f, 0.02f, 0.03f, 1});
    Image& preview = Picture(map, "Track Image", kCentre, {0, 0}, {560, 315}, "");
    preview.preserveAspect = true;
    hub.trackImage = preview;
    labels.trackName = Label(board, "Track Name", kTopLeft, {30, -356}, {560, 44}, 34, TextAnchor::MiddleLeft);
    labels.trackName->fontStyle = FontStyle::Bold;
    labels.trackLength = Label(board, "Track Length", kTopLeft, {30, -398}, {560, 30}, 20, TextAnchor::MiddleLeft, "", kUiMuted);
    // SettingRow fills these in. They are kept for two later uses: MenuLabels greys the arrows,
    // and the keyboard rows press them.
    Button *typeDown, *typeUp, *lapsDown, *lapsUp, *reverseDown, *reverseUp, *aiDown, *aiUp, *diffDown, *diffUp;
    // Copied by value into the actions below. They outlive this function, so they must not capture
    // the hub parameter or other locals by reference.
    Ref<MenuManager> h = hub;
    // The order of these rows is relied on further down, where downs and ups are indexed by the
    // same number.
    std::vector<SceneObject*> settingRows;
    settingRows.push_back(&SettingRow(board, "RACE TYPE", -30, hub.raceType, typeDown, typeUp, [h] { if (h) h->AdjustRaceType(-1); },
                                      [h] { if (h) h->AdjustRaceType(1); }));
    settingRows.push_back(&SettingRow(board, "LAPS", -96, hub.lapCount, lapsDown, lapsUp, [h] { if (h) h->AdjustLaps(-1); },
                                      [h] { if (h) h->AdjustLaps(1); }));
    // Direction has two values, so both arrows call the same flip. It has no end of range either,
    // which is why MenuLabels is not given its arrows.
    settingRows.push_back(&SettingRow(board, "DIRECTION", -162, hub.reverseText, reverseDown, reverseUp,
                                      [h] { if (h) h->AdjustReverse(); }, [h] { if (h) h->AdjustReverse(); }));
    settingRows.push_back(&SettingRow(board, "OPPONENTS", -228, hub.aiCount, aiDown, aiUp, [h] { if (h) h->AdjustAiCount(-1); },
                                      [h] { if (h) h->AdjustAiCount(1); }));
    settingRows.push_back(&SettingRow(board, "DIFFICULTY", -294, hub.aiDifficulty, diffDown, diffUp,
                                      [h] { if (h) h->AdjustAiDifficulty(-1); }, [h] { if (h) h->AdjustAiDifficulty(1); }));
    labels.typeDown = typeDown, labels.typeUp = typeUp, labels.lapsDown = lapsDown, labels.lapsUp = lapsUp;
    labels.aiDown = aiDown, labels.aiUp = aiUp, labels.diffDown = diffDown, labels.diffUp = diffUp;
    hub.RaceRewardTXT = Label(board, "Reward", kTopRight, {-30, -372}, {470, 50}, 32, TextAnchor::MiddleCenter, "", kUiAccent);
    const float trackY = 30;
    HubButton(tracks, "Back Button", kBottom, {-300, trackY}, {200, 66}, "BACK", hub, "Back");
    hub.raceButton = HubButton(tracks, "Race Button", kBottom, {40, trackY}, {360, 66}, "RACE", hub, "Play", kUiPrimary, "Flag");
    // Shares the place of the RACE button, so the two take turns. The keyboard's raceOrBuy action
    // relies on this by pressing whichever is active.
    hub.buyTrackButton = HubButton(tracks, "Buy Track Button", kBottom, {40, trackY}, {360, 66}, "BUY TRACK", hub, "Buy", kUiPrimary, "Cart");

    // ---- Customisation and the garage's menu.
    SceneObject& custom = Panel(root, "Customize Panel", kBottom, {0, 24}, {620, 236}, kPanel);
    hub.customizePanel = custom;
    Label(custom, "Title", kTop, {0, -12}, {560, 40}, 30, TextAnchor::UpperCenter, "CUSTOMIZE", kUiAccent);
    hub.cart = Picture(custom, "Cart", kTopLeft, {24, -14}, {40, 40}, "Cart", kUiAccent);
    Label(custom, "Note", kTop, {0, -54}, {560, 30}, 20, TextAnchor::UpperCenter, "Paint, parts and stance come with the garage.", kUiMuted);
    HubButton(custom, "Back Button", kBottom, {-150, 18}, {200, 60}, "BACK", hub, "Back");
    hub.buy = HubButton(custom, "Buy Button", kBottom, {110, 18}, {240, 60}, "BUY", hub, "Buy", kUiPrimary, "Cart");
    hub.apply = MakeButton(custom, "Apply Button", kBottom, {110, 18}, {240, 60}, "APPLY", {}, kUiPrimary);
    // BUY and APPLY overlap as well, and both start hidden.
    hub.buy->gameObject().SetActive(false);
    hub.apply->gameObject().SetActive(false);
    SceneObject& tuning = Panel(root, "Tuning Menu", kBottom, {0, 24}, {620, 170}, kPanel);
    hub.TuningMenu = tuning;
    Label(tuning, "Title", kTop, {0, -12}, {560, 40}, 30, TextAnchor::UpperCenter, "GARAGE", kUiAccent);
    Label(tuning, "Note", kTop, {0, -58}, {560, 40}, 20, TextAnchor::UpperCenter, "The shops open here.", kUiMuted);
    // The tuning menu is hidden here first and the hub is then told to go back, so this button
    // does more than the plain BACK buttons bound by name.
    MakeButton(tuning, "Back Button", kBottom, {0, 18}, {220, 60}, "BACK", [h, t = Ref<SceneObject>(tuning)] {
        if (t) t->SetActive(false);
        if (h) h->Back();
    });
    tuning.SetActive(false);

    // ---- Settings.
    SceneObject& settings = Panel(root, "Settings Panel", kCentre, {0, -20}, {600, 480}, kPanel);
    hub.settingsPanel = settings;
    Label(settings, "Title", kTop, {0, -18}, {560, 44}, 32, TextAnchor::UpperCenter, "SETTINGS", kUiAccent);
    Label(settings, "Volume Label", kTopLeft, {36, -96}, {200, 40}, 22, TextAnchor::MiddleLeft, "VOLUME");
    SceneObject& sliderObject = Place(settings, "Master Volume", kTopLeft, {240, -104}, {320, 24}).gameObject();
    Picture(sliderObject, "Back", kCentre, {0, 0}, {320, 24}, "Bar", Color{1, 1, 1, 0.15f});
    RectTransform& fillArea = Place(sliderObject, "Fill Area", kCentre, {0, 0}, {320, 24});
    // Made with no width and stretched over the fill area; the slider then drives this rectangle
    // to show its value.
    Image& sliderFill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 24}, "Bar", kUiAccent);
    sliderFill.rectTransform()->Stretch();
    // Narrower than the bar so the handle stays near its ends: the handle's centre travels 148
    // either way, and with half its width of 15 it reaches 163, just 3 past the bar's 160.
    RectTransform& handleArea = Place(sliderObject, "Handle Area", kCentre, {0, 0}, {296, 24});
    Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {30, 38}, "Button", Color::white());
    // A transparent image over the whole slider, so that the bar itself can be pressed and not
    // just its handle.
    Image& sliderHit = sliderObject.AddComponent<Image>();
    sliderHit.color = Color{0, 0, 0, 0};
    auto& slider = sliderObject.AddComponent<Slider>();
    Tint(slider);
    slider.targetGraphic = handle;
    slider.fillRect = sliderFill.rectTransform();
    slider.handleRect = handle.rectTransform();
    // Set silently and before the listener is added, so building the screen does not send a volume
    // to the hub.
    slider.SetValueWithoutNotify(1);
    slider.onValueChanged.AddListener(hub, "SetMasterVolFromSlider");
    hub.masterVolume = slider;
    // Adds one caption and switch, bound to a hub method by name. It captures locals by reference,
    // which holds because it is called just within this function.
    auto toggleRow = [&](const std::string& caption, float y, const char* method) -> Toggle& {
        Label(settings, caption + " Label", kTopLeft, {36, y}, {420, 40}, 22, TextAnchor::MiddleLeft, caption);
        Image& box = Picture(settings, caption + " Toggle", kTopRight, {-40, y}, {48, 40}, "Button", kUiButton);
        box.raycastTarget = true;
        Image& mark = Picture(box.gameObject(), "Check", kCentre, {0, 0}, {26, 26}, "Star", kUiAccent);
        Toggle& toggle = box.gameObject().AddComponent<Toggle>();
        Tint(toggle);
        toggle.graphic = mark;
        toggle.onValueChanged.AddListener(hub, method);
        return toggle;
    };
    hub.mobileTouchSteer = toggleRow("TOUCH STEERING", -160, "ToggleTouchControl");
    hub.mobileTiltSteer = toggleRow("TILT STEERING", -214, "ToggleTiltControl");
    Toggle& autoAccel = toggleRow("AUTO ACCELERATION", -268, "ButtonSFX");
    // toggleRow has to bind some method by name, so auto acceleration is bound to the click sound
    // for a moment and then cleared. The removal must come before the new listener is added, or it
    // would take that one away too.
    autoAccel.onValueChanged.RemoveAllListeners();
    // The switch's new value is dropped, as ToggleAutoAccel takes no argument.
    autoAccel.onValueChanged.AddListener([h](bool) { if (h) h->ToggleAutoAccel(); });
    hub.mobileAutoAcceleration = autoAccel;
    // Touch and tilt are shown as opposites from one stored word. A value other than exactly
    // "Tilt", or none at all, counts as touch. The switches are set without notice, so showing the
    // saved choice does not run the hub's methods.
    const bool tilt = Settings::GetString("MobileControlType", "Touch") == "Tilt";
    hub.mobileTouchSteer->SetIsOnWithoutNotify(!tilt);
    hub.mobileTiltSteer->SetIsOnWithoutNotify(tilt);
    // Stored as text and compared letter for letter: just "True" switches it on, and a missing
    // setting reads as off.
    hub.mobileAutoAcceleration->SetIsOnWithoutNotify(Settings::GetString("AutoAcceleration", "False") == "True");
    Button& closeSettings = HubButton(settings, "Close Button", kBottom, {0, 22}, {220, 60}, "CLOSE", hub, "Settings");
    // Needs the OptionsScript that BuildMenuScene assigns before the canvas is built; without it
    // the panel keeps just the controls above.
    if (hub.OptionsScript) BuildOptionsPanel(settings, *hub.OptionsScript);

    // ---- The prompt panel, over everything but the fade.
    SceneObject& prompt = Stretched(root, "Prompt Panel");
    Image& dim = prompt.AddComponent<Image>();
    dim.color = Color{0, 0, 0, 0.55f};
    SceneObject& box = Panel(prompt, "Box", kCentre, {0, 0}, {640, 300}, Color{0.08f, 0.09f, 0.13f, 0.97f});
    hub.promptTitle = Label(box, "Title", kTop, {0, -22}, {580, 48}, 32, TextAnchor::UpperCenter, "", kUiAccent);
    hub.promptText = Label(box, "Text", kTop, {0, -84}, {560, 110}, 24, TextAnchor::UpperCenter);
    hub.accept = MakeButton(box, "Accept Button", kBottom, {130, 24}, {220, 62}, "OK", {}, kUiPrimary);
    hub.cancel = MakeButton(box, "Cancel Button", kBottom, {-130, 24}, {220, 62}, "CANCEL", {});
    hub.promptPanel = prompt;
    prompt.SetActive(false);

    // ---- Loading.
    SceneObject& loading = Stretched(root, "Loading Panel");
    Image& loadingBack = Picture(loading, "Back", kBottom, {0, 30}, {760, 90}, "Panel", kPanel);
    // "LOADING...", "CONNECTING..." or the notice of a race that went offline, on one line.
    hub.LoadingText = Label(loadingBack.gameObject(), "Text", kCentre, {0, 0}, {730, 90}, 40, TextAnchor::MiddleCenter,
                            MenuManager::kLoadingText, kUiAccent);
    // Short words stay large, while a long notice is shrunk, down to size 18 at the least, to fit
    // the 730 wide box.
    hub.LoadingText->bestFit = true;
    hub.LoadingText->resizeTextMinSize = 18;
    hub.loadingPanel = loading;
    // Its jingle plays as the panel first shows, that is on a load.
    auto& jingle = loading.AddComponent<Vrak::LoadVolumeLoading>();
    jingle.Source = loading.AddComponent<AudioSource>();
    // The source must stay silent by itself, since the loading script picks the clip and the
    // moment.
    jingle.Source->playOnAwake = false;
    jingle.clips = {AudioClip::Load("LoadingJingle1"), AudioClip::Load("LoadingJingle2")};
    // Must be hidden by the end of the build, or the jingle tied to the panel's first showing
    // would go with the menu's opening instead of a load.
    loading.SetActive(false);

    // The keyboard and controller's focus frame, and the fade over everything.
    Image& focus = Picture(root, "Focus Frame", kCentre, {0, 0}, {10, 10}, "Frame", kUiAccent);
    focus.gameObject().SetActive(false);
    // A short dim that lifts once the showroom shows; the hub starts it.
    Image& fade = Picture(root, "Screen Fade", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, 0.35f});
    fade.rectTransform()->Stretch();
    hub.Fade = fade;

    // Rows for keys and controllers, screen by screen.
    auto& input = canvasObject.AddComponent<Vrak::MenuInput>();
    // The rows below are grouped by the hub's state, in the order they are stepped through. A row
    // holds the object to highlight, its left action, its right action and its press action; an
    // empty entry means no special action is supplied.
    input.hub = hub;
    input.focusFrame = focus.rectTransform();
    using Row = Vrak::MenuInput::Row;
    // Wraps a button as an action. The reference is copied into the action and tested at each use.
    auto press = [](const Ref<Button>& b) { return [b] { if (b) b->Press(); }; };
    auto browseLeft = [h] { if (h) h->PreviousArrow(); };
    auto browseRight = [h] { if (h) h->NextArrow(); };
    auto& mainRows = input.rows[static_cast<size_t>(MenuManager::State::Main)];
    // The buttons are found again by the names given to them above, so renaming one there without
    // changing this list silently drops its row.
    for (const char* name : {"Cars Button", "Race Button", "Free Roam Button", "Social Button", "Quit Button"})
        if (Transform* t = main.transform().Find(name)) mainRows.push_back(Row{&t->gameObject(), {}, {}, {}});
    // The name field is no button, so pressing this row selects the field for typing.
    mainRows.push_back(Row{&nameFace.gameObject(), {}, {}, [f = Ref<InputField>(field)] { if (f) f->Select(); }});
    auto& carRows = input.rows[static_cast<size_t>(MenuManager::State::VehicleSelect)];
    // On the car screen left and right browse the cars whichever button has the focus. The three
    // references are used without a test, so the buttons must have been made by now.
    for (Ref<Button> b : {hub.selectVehicleButton, hub.buyVehicleButton, hub.customizeButton})
        carRows.push_back(Row{&b->gameObject(), browseLeft, browseRight, press(b)});
    if (Transform* t = cars.transform().Find("Back Button")) carRows.push_back(Row{&t->gameObject(), browseLeft, browseRight, {}});
    auto& trackRows = input.rows[static_cast<size_t>(MenuManager::State::TrackSelect)];
    // Presses whichever of RACE and BUY TRACK is showing, so a press from the map or a setting row
    // starts an owned track or buys a locked one. The test covers the whole hierarchy, as the
    // screen around the button may be hidden.
    auto raceOrBuy = [race = hub.raceButton, buyTrack = hub.buyTrackButton] {
        if (race && race->gameObject().activeInHierarchy()) race->Press();
        else if (buyTrack && buyTrack->gameObject().activeInHierarchy()) buyTrack->Press();
    };
    trackRows.push_back(Row{&map, browseLeft, browseRight, raceOrBuy});
    // These two lists follow the order of settingRows: type, laps, direction, opponents,
    // difficulty. Row 2 is therefore direction, with reverseDown and reverseUp. A new setting must
    // be added at the same position in all three.
    Button* downs[] = {typeDown, lapsDown, reverseDown, aiDown, diffDown};
    Button* ups[] = {typeUp, lapsUp, reverseUp, aiUp, diffUp};
    for (size_t k = 0; k < settingRows.size(); ++k)
        trackRows.push_back(Row{settingRows[k], press(downs[k]), press(ups[k]), raceOrBuy});
    trackRows.push_back(Row{&hub.raceButton->gameObject(), browseLeft, browseRight, press(hub.raceButton)});
    trackRows.push_back(Row{&hub.buyTrackButton->gameObject(), browseLeft, browseRight, press(hub.buyTrackButton)});
    if (Transform* t = tracks.transform().Find("Back Button")) trackRows.push_back(Row{&t->gameObject(), browseLeft, browseRight, {}});
    auto& customRows = input.rows[static_cast<size_t>(MenuManager::State::Customize)];
    if (Transform* t = custom.transform().Find("Back Button")) customRows.push_back(Row{&t->gameObject(), {}, {}, {}});
    auto& tuningRows = input.rows[static_cast<size_t>(MenuManager::State::TuningMenu)];
    if (Transform* t = tuning.transform().Find("Back Button")) tuningRows.push_back(Row{&t->gameObject(), {}, {}, {}});
    auto& settingRowsOfPanel = input.rows[static_cast<size_t>(MenuManager::State::Settings)];
    Ref<Slider> volume = slider;
    // Moves the volume by a tenth per step through SetValue, which, unlike the silent call above,
    // tells the hub's listener.
    settingRowsOfPanel.push_back(Row{&sliderObject, [volume] { if (volume) volume->SetValue(volume->value() - 0.1f); },
                                     [volume] { if (volume) volume->SetValue(volume->value() + 0.1f); }, {}});
    for (Ref<Toggle> t : {hub.mobileTouchSteer, hub.mobileTiltSteer, hub.mobileAutoAcceleration})
        settingRowsOfPanel.push_back(Row{&t->gameObject(), {}, {}, [t] { if (t) t->SetIsOn(!t->isOn()); }});
    settingRowsOfPanel.push_back(Row{&closeSettings.gameObject(), {}, {}, {}});
    // Kept apart from the lists by state because the prompt can lie over different screens.
    input.promptRows.push_back(Row{&hub.accept->gameObject(), {}, {}, {}});
    input.promptRows.push_back(Row{&hub.cancel->gameObject(), {}, {}, {}});
    built.input = input;
}

// Appends the cars and tracks to the hub's lists, so it is meant to run once on a fresh hub.
// Missing fields take the defaults given here, while a field of the wrong type throws and ends the
// scene's build.
void ReadLists(MenuManager& hub, const Json& data) {
    for (const auto& v : data.value("vehicles", Json::array())) {
        // Skipping an entry shifts the indexes of those after it, and the saved car choice is such
        // an index.
        if (!v.is_object()) continue;
        MenuManager::MenuVehicle r;
        r.name = v.value("name", std::string());
        r.resourceName = v.value("resourceName", std::string());
        r.price = v.value("price", 0);
        r.unlocked = v.value("unlocked", false);
        r.speed = v.value("speed", 0.0f);
        r.acceleration = v.value("acceleration", 0.0f);
        r.handling = v.value("handling", 0.0f);
        r.braking = v.value("braking", 0.0f);
        hub.menuVehicles.push_back(std::move(r));
    }
    for (const auto& t : data.value("tracks", Json::array())) {
        if (!t.is_object()) continue;
        MenuManager::MenuTrack r;
        r.name = t.value("name", std::string());
        r.trackLength = t.value("trackLength", std::string());
        r.sceneName = t.value("sceneName", std::string());
        // The picture is looked up just when the key is present, so a track without one keeps an
        // empty image.
        if (t.contains("image")) r.image = SpriteSheet::Picture(t.value("image", std::string()));
        const std::string type = t.value("raceType", std::string("Circuit"));
        if (auto parsed = Vrak::ParseRaceType(type)) r.raceType = *parsed;
        else Log::Warningf("Track \"{}\": unknown race type \"{}\", a circuit is run", r.name, type);
        const std::string difficulty = t.value("aiDifficulty", std::string("Medium"));
        // An unknown difficulty leaves the record's own default in place, without the warning that
        // an unknown race type gets.
        if (auto parsed = Vrak::ParseAiDifficulty(difficulty)) r.aiDifficulty = *parsed;
        // Brings the value into the range of the lap arrows: 0 becomes 1 and 9 becomes 5.
        r.laps = std::clamp(t.value("laps", 3), 1, 5);
        r.aiCount = std::max(0, t.value("aiCount", 4));
        r.price = std::max(0, t.value("price", 0));
        // Any non-zero number counts as reversed and is stored as exactly 1.
        r.reverse = t.value("reverse", 0) != 0 ? 1 : 0;
        r.unlocked = t.value("unlocked", false);
        hub.menuTracks.push_back(std::move(r));
        // Rewards live in a list of their own, matched to the tracks by index. Both are appended
        // in the same pass, after the skip above, so the positions stay equal.
        hub.RaceTracksReward.push_back(t.value("reward", 0));
    }
}

}  // namespace

// Builds the whole scene in one pass. A missing or malformed description leaves the scene empty
// with a log line; a field of the wrong type throws to the caller partway through the build.
void BuildMenuScene(World& world, Scene& scene) {
    auto loaded = Resources::LoadJson("Menu/CarMenu.json");
    if (!loaded || !loaded->is_object()) {
        Log::Error("The menu's description Menu/CarMenu.json is missing; the menu stays empty");
        return;
    }
    const Json& data = *loaded;
    // Held to the end of the function, so the objects below are created and wired to each other
    // inside one batch.
    World::AwakeBatch batch(world);
    // A description without a showroom gives an empty object, so the reads below fall back to
    // their defaults.
    const Json room = data.value("showroom", Json::object());

    // Look and light.
    RenderSettings::fog = false;
    RenderSettings::ambientLight = Color{0.36f, 0.38f, 0.44f, 1};
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(55, 140, 0));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color{1, 0.97f, 0.92f, 1};
    light.intensity = 1.1f;

    // Floor, turntable and walls.
    const Vec3 turntable = ReadVec3(room, "turntable", {0, 0, 0});
    const float tableSize = room.value("turntableSize", 7.5f);
    const float floorSize = room.value("floorSize", 80.0f);
    SceneObject& floor = world.CreateObject("Floor", scene);
    floor.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(floorSize, floorSize);
    auto floorMaterial = std::make_shared<Material>("Standard");
    floorMaterial->SetColor(ReadColor(room, "floorColor", {0.12f, 0.13f, 0.15f, 1}));
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(floorMaterial);
    const float tableHeight = 0.2f;
    // The block is placed by its centre, so half its height is added: at 0.2 high it is centred at
    // 0.1, with its underside on the floor and its top at 0.2.
    Block(world, scene, nullptr, "Turntable", turntable + Vec3(0, tableHeight / 2, 0), {tableSize, tableHeight, tableSize},
          ReadColor(room, "turntableColor", {0.32f, 0.33f, 0.36f, 1}));
    const Color accent = ReadColor(room, "accentColor", {1, 0.78f, 0.1f, 1});
    // With a table size of 7.5 the strips are centred at 4.0 from the middle and, being 0.3 wide,
    // cover 3.85 to 4.15. The table ends at 3.75, which leaves 0.1 of floor between. Their length
    // of 8.3 reaches 4.15 each way, so they meet at the corners.
    const float edge = tableSize / 2 + 0.25f;
    SceneObject& trim = world.CreateObject("Turntable Trim", scene);
    Block(world, scene, &trim, "North", turntable + Vec3(0, 0.02f, edge), {tableSize + 0.8f, 0.04f, 0.3f}, accent, true);
    Block(world, scene, &trim, "South", turntable + Vec3(0, 0.02f, -edge), {tableSize + 0.8f, 0.04f, 0.3f}, accent, true);
    Block(world, scene, &trim, "East", turntable + Vec3(edge, 0.02f, 0), {0.3f, 0.04f, tableSize + 0.8f}, accent, true);
    Block(world, scene, &trim, "West", turntable + Vec3(-edge, 0.02f, 0), {0.3f, 0.04f, tableSize + 0.8f}, accent, true);
    // The showroom's backdrops, the first shown; the menu's loads switch to the second.
    SceneObject& hubObject = world.CreateObject("Menu Manager", scene);
    // Comes before BuildCanvas, which looks on this same object for the component its backdrop
    // control needs.
    BuildBackdrops(world, scene, hubObject, data, turntable, accent);

    // Hub and its neighbours on one object.
    auto& hub = hubObject.AddComponent<MenuManager>();
    hub.maxOpponents = data.value("maxOpponents", 5);
    hub.PCmul = data.value("PCmul", 1.0f);
    hub.incartCr = data.value("incartCr", 0);
    hub.decalPrice = data.value("decalPrice", 10000);
    // The lists must be filled before the records are validated, the cars built and the camera
    // given its first target.
    ReadLists(hub, data);
    hub.ValidateRecords();
    // The profile's manager comes with the start-up chain; a menu opened first makes it.
    hub.SocialUI.insert(hub.SocialUI.begin(), Ref<SceneObject>(&EnsureProfileManager(world, scene)));
    auto& options = hubObject.AddComponent<Vrak::OptionsForAndroid>();
    // Has to be set before BuildCanvas, which adds the options screen just when this reference is
    // present.
    hub.OptionsScript = options;
    hub.LocalizationManager = hubObject.AddComponent<Vrak::Localization>();
    auto& sounds = hubObject.AddComponent<ButtonSounds>();
    auto& source = hubObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    sounds.Source = source;
    // 0 click, 1 arrow, 2 purchase, 9 the tutorial's start; the rest click.
    auto click = AudioClip::Load("UiClick");
    sounds.Clips = {click, AudioClip::Load("UiArrow"), AudioClip::Load("UiPurchase"), click, click, click, click, click, click,
                    AudioClip::Load("UiTutorial")};
    hub.Sounds = sounds;
    hub.paintScript = hubObject.AddComponent<VrakPaintTuning>();
    hub.performanceScript = hubObject.AddComponent<VrakPerformanceTuning>();
    hub.bodyScript = hubObject.AddComponent<VrakBodyTuning>();
    hub.detailsScript = hubObject.AddComponent<VrakDetailsTuning>();
    hub.decalsScript = hubObject.AddComponent<TexturePainter>();
    hub.behaviourScript = hubObject.AddComponent<MobileSetBehaviuorVC>();
    AddMusic(world, scene, Vrak::Music::Place::Tuning);

    // Every car on the turntable, each with the point the camera circles.
    SceneObject& vehicles = world.CreateObject("Vehicles", scene);
    const float pivotHeight = room.value("camPivotHeight", 0.7f);
    // Cars are taken by reference, as the loop writes each one's model and pivot back into the
    // hub's record. They stand on the same spot, so each is hidden at the end of its pass and they
    // do not show through one another.
    for (auto& v : hub.menuVehicles) {
        auto definition = Resources::LoadJson("PlayerVehicles/" + v.resourceName + ".json");
        SceneObject& model = vehicles.CreateChild(v.resourceName + " Showroom");
        // A car without a definition or template is logged but still gets an empty model and a
        // pivot, so its record holds valid objects and the list keeps its indexes.
        if (!definition || !World::HasTemplate("PlayerVehicles/" + v.resourceName)) {
            Log::Errorf("The menu's car \"{}\" names \"{}\", which is not a player car", v.name, v.resourceName);
        } else {
            const Json wheels = definition->value("wheels", Json::object());
            // Raises the car so its wheels stand on the table. With the defaults the lift is 0.34
            // + 0.1 = 0.44 and the car's origin is at 0.64; the wheel centre is 0.1 lower at 0.54,
            // and a radius of 0.34 below that is 0.20, the table's top.
            const float lift = wheels.value("radius", 0.34f) - wheels.value("mountY", -0.1f);
            model.transform().SetLocalPosition(turntable + Vec3(0, tableHeight + lift, 0));
            model.transform().SetLocalRotation(Euler(0, 105, 0));
            BuildShowroomModel(world, model, *definition);
        }
        v.vehicle = model;
        // A sibling of the model and not its child, so it stays active while the car is hidden and
        // does not turn with it.
        SceneObject& pivot = vehicles.CreateChild(v.resourceName + " CamPivot");
        pivot.transform().SetLocalPosition(turntable + Vec3(0, pivotHeight, 0));
        v.CamPivot = pivot;
        model.SetActive(false);
    }

    // Given the top of the turntable, not its base, as the origin for the dressing.
    DressShowroom(world, scene, vehicles, turntable + Vec3(0, tableHeight, 0));
    AddRefreshedProbe(world, scene, turntable.x, turntable.y + 1.2f, turntable.z, 1);

    // The camera: the orbit, and the move that takes over during a load.
    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = ReadColor(room, "backgroundColor", {0.05f, 0.06f, 0.08f, 1});
    camera.fieldOfView = 50;
    camera.farClipPlane = 200;
    cameraObject.AddComponent<AudioListener>();
    cameraObject.transform().SetPosition(turntable + Vec3(0, 2, -8));
    auto& orbit = cameraObject.AddComponent<Vrak::MenuCamera>();
    const Json cam = room.value("camera", Json::object());
    orbit.distance = cam.value("distance", 7.5f);
    // Equal to the starting distance, so the orbit has no difference to close when the scene
    // opens.
    orbit.newDistance = orbit.distance;
    orbit.distanceMin = cam.value("distanceMin", 4.0f);
    orbit.distanceMax = cam.value("distanceMax", 12.0f);
    orbit.yMinLimit = cam.value("yMinLimit", 2.0f);
    orbit.yMaxLimit = cam.value("yMaxLimit", 45.0f);
    // With no cars in the description the orbit is left without a target.
    if (!hub.menuVehicles.empty()) orbit.target = hub.menuVehicles.front().CamPivot;
    hub.CamManager = orbit;
    options.loadOptions = AddCameraEffects(cameraObject, nullptr, nullptr, true);
    auto& move = cameraObject.AddComponent<Vrak::CameraMove>();
    // Copies the orbit's target, so it has to follow the assignment above. The move is switched
    // off at once and leaves the camera to the orbit until a load needs it.
    move.target = orbit.target;
    move.SetEnabled(false);

    Built built;
    built.hub = hub;
    // Runs after the hub's scripts, lists and camera exist, because it wires widgets to them. The
    // panels added below come later because they attach to the canvas or to screens made here.
    BuildCanvas(world, scene, hub, orbit, built);
    // The room list over the hub: shown on an online visit, closed to use the hub's own launch.
    if (SceneObject* canvasObject = world.Find("Menu UI")) {
        // Found through the object's name, so "Menu UI" must match the name BuildCanvas uses. The
        // room list and the options script are then joined to the hub by the two assignments
        // below.
        ShowAndJoinRoom& rooms = BuildRoomList(world, scene, *canvasObject);
        rooms.manager = hub;
        options.ShowAndJoin = rooms;
    }
    BuildGaragePanels(world, hub, data);
    // Has to run before the options screen is moved to the end of the settings panel, or what it
    // adds there would cover that screen.
    BuildProgressionPanels(world, hub, data);
    // The options screen opens over the whole settings panel, the leaderboard button included.
    if (hub.settingsPanel)
        if (Transform* screen = hub.settingsPanel->transform().Find("Options Screen")) screen->SetAsLastSibling();
    BuildLaserPanels(world, hub);
    BuildPainterPanels(world, hub, data);
    if (SceneObject* canvasObject = world.Find("Menu UI")) BuildCreditsPanel(world, hub, *canvasObject);
    if (SceneObject* canvasObject = world.Find("Menu UI")) BuildHubScreenScripts(world, hub, *canvasObject);
    BuildTutorialPanels(world, hub);
}

// Checks just that the description exists. It is read when the scene is built, so a mistake inside
// it shows in the log then and not at registration.
bool RegisterMenuScene() {
    if (!Resources::Exists("Menu/CarMenu.json")) {
        Log::Error("No menu: assets/Menu/CarMenu.json is missing");
        return false;
    }
    // Json exceptions stop here and become a log line, so a field of the wrong type ends the build
    // early instead of reaching the code that loads the scene. Other exceptions pass through.
    World::RegisterScene(kMenuScene, [](World& w, Scene& s) {
        try {
            BuildMenuScene(w, s);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("Menu/CarMenu.json has a field of the wrong type: {}", e.what());
        }
    });
    return true;
}

}  // namespace tolvan::scenes
