/*
 * Adds three pieces to a loaded menu: the laser-race picker, the paint shop's livery button with a
 * plain editor window, and the code console. BuildLaserPanels finds the canvas and runs the
 * builders, which store what they make in the MenuManager's fields and hang handlers on the
 * buttons. Keyboard rows go in at the front of the main state's list, so the order of the builders
 * decides the order of focus. Handlers hold Refs and test them at each press, since they can
 * outlive the menu. At the end the cancel handler is wrapped and the prompt and focus frame move
 * to the top.
 */
#include "scenes/LaserPanels.h"

#include <functional>
#include <string>

#include "common/Keys.h"
#include "garage/TexturePainter.h"
#include "menus/CheatController.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::MenuManager;

const Color kPanel{0.06f, 0.07f, 0.1f, 0.96f};
const Color kLaser{0.1f, 0.72f, 0.85f, 1};

// Turns an action on the hub into a click handler. The Ref is tested at each press, so a press
// after the hub is gone does nothing; f is copied in, so it must not refer to locals of the
// builder.
template <typename F>
std::function<void()> OnHub(MenuManager& hub, F f) {
    return [h = Ref<MenuManager>(hub), f] {
        if (h) f(*h);
    };
}

// ---- The picker: the shown entry large, its neighbours dimmed on either side.
void BuildPicker(SceneObject& canvas, MenuManager& hub, std::vector<Vrak::MenuInput::Row>& rows) {
    // Without the description nothing is built and the rows stay empty. LazerRaceUiPanel keeps the
    // value it had, and BuildLaserPanels tests that field before it makes the button that opens
    // the picker.
    auto data = Resources::LoadJson("Menu/LaserRace.json");
    if (!data || !data->is_object()) {
        Log::Error("The laser race's description Menu/LaserRace.json is missing: the menu has no laser-race picker");
        return;
    }
    // Entries that are not strings are left out and leave no gap: "a", 3, "b" gives two pictures,
    // with b second.
    for (const Json& path : data->value("episodes", Json::array())) {
        if (!path.is_string()) continue;
        hub.EpisodeImages.push_back(SpriteSheet::Picture(path.get<std::string>()));
    }
    hub.LazerRaceReward = data->value("reward", hub.LazerRaceReward);
    hub.LazerRaceRewardComplete = data->value("rewardComplete", hub.LazerRaceRewardComplete);

    // Over the whole menu, so nothing of the hub shows through or takes a click.
    RectTransform& backdrop = RectTransform::Create(canvas, "Laser Race Panel");
    backdrop.Stretch();
    Image& dim = backdrop.gameObject().AddComponent<Image>();
    dim.color = Color{0, 0, 0, 0.72f};
    // The hub holds the backdrop, not the window in it, so hiding the panel takes the dimming away
    // too.
    hub.LazerRaceUiPanel = backdrop.gameObject();
    SceneObject& panel = Panel(backdrop.gameObject(), "Window", kCentre, {0, -20}, {1180, 580}, kPanel);
    panel.GetComponent<Image>()->color = Color{0.05f, 0.06f, 0.09f, 1};
    Label(panel, "Heading", kTop, {0, -14}, {800, 44}, 34, "LASER RACE", kLaser).fontStyle = FontStyle::Bold;
    // Both sizes are 16:9. The large picture reaches 288 either way from the middle and its frame
    // 294; a side picture centred at 430 starts at 302, so 8 units stay free between them.
    const Vec2 big{576, 324}, small{256, 144};
    const float picturesY = 46;
    hub.SXEpisode = Picture(panel, "Left Episode", kCentre, {-430, picturesY}, small, "");
    hub.DXEpisode = Picture(panel, "Right Episode", kCentre, {430, picturesY}, small, "");
    // Made before the main picture so that it lies behind it and shows as a 6-unit border.
    Picture(panel, "Frame", kCentre, {0, picturesY}, {big.x + 12, big.y + 12}, "Panel", kLaser);
    hub.MainEpisode = Picture(panel, "Main Episode", kCentre, {0, picturesY}, big, "");
    for (Ref<Image> image : {hub.SXEpisode, hub.DXEpisode, hub.MainEpisode}) image->preserveAspect = true;
    hub.EpisodeTitle = Label(panel, "Title", kBottom, {0, 120}, {480, 48}, 34, "", Color::white());
    hub.EpisodeTitle->fontStyle = FontStyle::Bold;
    hub.EpisodeReward = Label(panel, "Reward", kBottom, {0, 86}, {700, 30}, 22, "", kUiAccent);
    Button& previous = ArrowButton(panel, "Previous Episode", kBottom, {-300, 112}, 64, false, OnHub(hub, [](MenuManager& h) { h.PreviousLrEpisode(); }));
    Button& next = ArrowButton(panel, "Next Episode", kBottom, {300, 112}, 64, true, OnHub(hub, [](MenuManager& h) { h.NextLrEpisode(); }));
    Button& close = MakeButton(panel, "Close Button", kBottom, {-150, 16}, {220, 58}, "BACK",
                               OnHub(hub, [](MenuManager& h) { h.OpenLazerRaceMenu(false); }));
    Button& play = MakeButton(panel, "Play Button", kBottom, {130, 16}, {280, 58}, "PLAY",
                              OnHub(hub, [](MenuManager& h) { h.PlayLazerRace(); }), kUiPrimary);
    hub.LRPlayButton = play.gameObject();
    backdrop.gameObject().SetActive(false);

    // The row actions press the arrow buttons themselves, so keys and clicks take the same path,
    // and the episode can be changed from the PLAY row as well as from BACK.
    auto press = [](const Ref<Button>& b) { return [b] { if (b) b->Press(); }; };
    rows.push_back({play.gameObject(), press(previous), press(next), {}});
    rows.push_back({close.gameObject(), press(previous), press(next), {}});
}

// ---- The livery editor's unlock: a button of the paint shop.
void BuildDecalUnlock(SceneObject& canvas, MenuManager& hub) {
    hub.DecalSystemManager = hub.decalsScript;
    // Looked up by name: an object the canvas lacks leaves its field as it was, so the BACK
    // handler below tests each field before use.
    if (Transform* top = canvas.transform().Find("Top Bar")) hub.TopUI = &top->gameObject();
    if (Transform* price = canvas.transform().Find("Price")) hub.PriceUI = &price->gameObject();
    Transform* paint = canvas.transform().Find("Paint Tuning");
    if (!paint) {
        Log::Warning("The menu has no paint shop: the livery editor cannot be opened");
        return;
    }
    SceneObject& shop = paint->gameObject();
    hub.BodyPaintUI = shop;
    if (Transform* back = shop.transform().Find("Close Button")) hub.BackPaintButton = &back->gameObject();
    MakeButton(shop, "Livery Editor Button", kBottom, {0, 18}, {240, 56}, "LIVERY EDITOR",
               OnHub(hub, [](MenuManager& h) { h.StartCustomDecal(); }), kLaser);

    // The painter's own windows take this place when the scene has them.
    if (hub.DecalSystemUI) return;
    SceneObject& editor = Panel(canvas, "Livery Editor", kBottom, {0, 24}, {760, 200}, kPanel);
    hub.DecalSystemUI = editor;
    Label(editor, "Title", kTop, {0, -12}, {700, 40}, 30, "LIVERY EDITOR", kUiAccent);
    Label(editor, "Note", kTop, {0, -62}, {700, 40}, 20, "Stickers and text for this car", kUiMuted);
    Ref<SceneObject> self = editor;
    // Hides the window even when the hub is gone. With a hub it also brings back the paint shop
    // and the bars that are set, then tells the decal script to close.
    MakeButton(editor, "Close Button", kBottom, {0, 18}, {220, 58}, "BACK", [h = Ref<MenuManager>(hub), self] {
        if (self) self->SetActive(false);
        if (!h) return;
        for (const Ref<SceneObject>* o : {&h->BodyPaintUI, &h->BackPaintButton, &h->TopUI, &h->CurrencyUI, &h->PriceUI})
            if (*o) (*o)->SetActive(true);
        if (h->DecalSystemManager) h->DecalSystemManager->InitializeClose(false);
    });
    editor.SetActive(false);
}

// ---- The console: opened by a tap on the title.
void BuildConsole(SceneObject& canvas, MenuManager& hub, Vrak::MenuInput* input) {
    // Sits on the hub's own object because the cancel handler in BuildLaserPanels looks for it
    // there.
    auto& console = hub.gameObject().AddComponent<Vrak::CheatController>();
    console.manager = hub;
    console.UseCheat = Vrak::Keys::Get(Vrak::Keys::kUseCheat) == 1;
    Ref<Vrak::CheatController> c = console;

    SceneObject& panel = Panel(canvas, "Cheat Console", kCentre, {0, 60}, {640, 230}, kPanel);
    console.CheatUI = panel;
    Label(panel, "Title", kTop, {0, -12}, {580, 40}, 28, "CONSOLE", kUiAccent);
    Image& face = Picture(panel, "Code", kTop, {0, -70}, {560, 52}, "Button", Color{0.12f, 0.14f, 0.2f, 1});
    face.raycastTarget = true;
    auto& field = face.gameObject().AddComponent<InputField>();
    field.characterLimit = 40;
    field.textComponent = Label(face.gameObject(), "Text", kCentre, {0, 0}, {530, 52}, 24, TextAnchor::MiddleLeft, "", Color::white());
    field.placeholder = Label(face.gameObject(), "Placeholder", kCentre, {0, 0}, {530, 52}, 24, TextAnchor::MiddleLeft, "Type a code", kUiMuted);
    // The listener drops the new text; the controller has the field itself through CheatField, set
    // just below.
    field.onValueChanged.AddListener([c](const std::string&) {
        if (c) c->Cheating();
    });
    console.CheatField = field;
    Button& close = MakeButton(panel, "Close Button", kBottom, {-130, 18}, {220, 58}, "CLOSE", [c] {
        if (c) c->DisableCheat();
    });
    Button& check = MakeButton(panel, "Check Button", kBottom, {130, 18}, {220, 58}, "OK", [c] {
        if (c) c->CheckCheat();
    }, kUiPrimary);
    panel.SetActive(false);
    if (input) {
        // Return on the field submits the code; the rows show only while the console does.
        auto& mainRows = input->rows[static_cast<size_t>(MenuManager::State::Main)];
        // Goes in front of the picker's rows, which are already in the list: code field, OK,
        // CLOSE, then PLAY and BACK, then the rest.
        mainRows.insert(mainRows.begin(), {{face.gameObject(), {}, {}, [c] { if (c) c->CheckCheat(); }},
                                           {check.gameObject(), {}, {}, {}},
                                           {close.gameObject(), {}, {}, {}}});
    }

    Transform* title = canvas.transform().Find("Top Bar/Title");
    if (!title) {
        Log::Warning("The menu has no title: the console cannot be opened");
        return;
    }
    // The title must be a click target before the Button added to it below can be pressed.
    if (auto* text = title->gameObject().GetComponent<Text>()) text->raycastTarget = true;
    Ref<Vrak::MenuInput> keys = input;
    Ref<SceneObject> code = face.gameObject();
    title->gameObject().AddComponent<Button>().onClick.AddListener([c, keys, code] {
        if (!c) return;
        // The console is shown first, because its rows count only while it is visible; then the
        // focus can move to the code field.
        c->EnableCheat();
        if (keys && code) keys->FocusRow(*code);
    });
}

}  // namespace

// Call it once per menu: each call adds the rows and the console component again and wraps the
// cancel handler once more.
void BuildLaserPanels(World& world, MenuManager& hub) {
    SceneObject* canvas = world.Find("Menu UI");
    if (!canvas) {
        Log::Error("The menu has no canvas: no laser-race picker, livery unlock or console");
        return;
    }
    auto* input = canvas->GetComponent<Vrak::MenuInput>();
    std::vector<Vrak::MenuInput::Row> pickerRows;
    BuildPicker(*canvas, hub, pickerRows);
    // The panel test keeps out a button to a picker that was not built. A menu without MenuInput
    // still gets the button, just no keyboard rows.
    if (hub.mainPanel && hub.LazerRaceUiPanel) {
        Ref<Vrak::MenuInput> keys = input;
        Ref<SceneObject> play = hub.LRPlayButton;
        Button& open = MakeButton(*hub.mainPanel, "Laser Race Button", kBottomRight, {-144, 118}, {236, 66}, "LASER RACE",
                                  [h = Ref<MenuManager>(hub), keys, play] {
                                      if (!h) return;
                                      h->OpenLazerRaceMenu(true);
                                      if (keys && play) keys->FocusRow(*play);  // keys go to the picker
                                  }, kLaser);
        if (input) {
            auto& mainRows = input->rows[static_cast<size_t>(MenuManager::State::Main)];
            // While the picker shows, its rows come first; they are skipped once it hides.
            mainRows.insert(mainRows.begin(), pickerRows.begin(), pickerRows.end());
            mainRows.push_back({open.gameObject(), {}, {}, {}});
        }
    }
    BuildDecalUnlock(*canvas, hub);
    BuildConsole(*canvas, hub, input);
    if (input) {
        // Escape or B closes the console or the picker before it leaves the menu.
        auto previous = input->onCancel;
        // The old handler is kept as a copy and called when neither window is open; true means the
        // press is used up. One press closes one window: with both open, the first closes the
        // console, the second the picker, and the third reaches the old handler.
        input->onCancel = [h = Ref<MenuManager>(hub), previous] {
            if (!h) return previous && previous();
            auto* console = h->gameObject().GetComponent<Vrak::CheatController>();
            if (console && console->CheatUI && console->CheatUI->activeSelf()) {
                console->DisableCheat();
                return true;
            }
            if (h->LazerRaceUiPanel && h->LazerRaceUiPanel->activeSelf()) {
                h->OpenLazerRaceMenu(false);
                return true;
            }
            return previous && previous();
        };
    }
    // The prompt answers over every panel (the paint shop's too), and the keyboard's focus
    // frame shows over the prompt.
    for (const char* name : {"Prompt Panel", "Focus Frame"})
        if (Transform* t = canvas->transform().Find(name)) t->SetAsLastSibling();
}

}  // namespace tolvan::scenes
