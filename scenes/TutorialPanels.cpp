/*
 * Builds a hidden tutorial card on the "Menu UI" canvas and a tip line on the loading panel, then
 * wires both to components on the hub object. The Next button's click goes to the tutorial
 * manager's NextSlide, and the key component presses that same button, so pointer and keys share
 * one path. Without the canvas nothing is built, not even the tip.
 */
#include "scenes/TutorialPanels.h"

#include <string>

#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "menus/Tipz.h"
#include "menus/TutorialManager.h"
#include "platform/assets/Resources.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;


// While the tutorial shows, Return, space or the controller's A press its next control,
// and the menu's own keys rest, so a key never chooses a screen hidden behind the tutorial.
class TutorialKeys : public Component {
public:
    Ref<SceneObject> panel;
    Ref<Button> next;
    Ref<Vrak::MenuInput> menuInput;

    void Update() override {
        const bool showing = panel && panel->activeInHierarchy();
        // The two being equal is the wrong state, so the menu input is switched only on a change.
        // It also means that menu input disabled elsewhere comes back on at the next update while
        // the tutorial is hidden.
        if (menuInput && menuInput->enabled() == showing) menuInput->SetEnabled(!showing);
        if (!showing || !next || !next->gameObject().activeInHierarchy()) return;
        if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(KeyCode::Space) ||
            Input::GetKeyDown(KeyCode::JoystickButton0))
            next->Press();
    }
};

}  // namespace

void BuildTutorialPanels(World& world, Vrak::MenuManager& hub) {
    SceneObject* canvas = world.Find("Menu UI");
    if (!canvas) return;
    // A file that is missing or is not an object counts as an empty one: the tip count is then 1
    // and there are no slides.
    auto loaded = Resources::LoadJson("Menu/Tutorial.json");
    const Json data = loaded && loaded->is_object() ? *loaded : Json::object();
    // Lives to the end of the function, so it spans all the wiring below.
    World::AwakeBatch batch(world);
    SceneObject& hubObject = hub.gameObject();

    // The tip sits on the loading panel, under its "LOADING..." box.
    if (hub.loadingPanel) {
        Text& tip = Label(*hub.loadingPanel, "Tip", kBottom, {0, 130}, {1000, 40}, 22, "", kUiMuted);
        auto& tips = hubObject.AddComponent<Vrak::Tipz>();
        tips.tipsNumber = data.value("tipsNumber", 1);
        tips.LocalizationManager = hub.LocalizationManager;
        tips.text = tip;
    }

    // The tutorial: a dim over the whole menu (it takes the pointer), a card with the slide.
    Image& dim = Picture(*canvas, "Tutorial Panel", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, 0.72f});
    // The zero size passed above is only a placeholder until the dim is stretched over the canvas.
    dim.rectTransform()->Stretch();
    dim.raycastTarget = true;
    SceneObject& panel = dim.gameObject();
    SceneObject& card = Picture(panel, "Card", kCentre, {0, 0}, {760, 520}, "Panel", Color{0.08f, 0.09f, 0.13f, 1}).gameObject();
    Text& title = Label(card, "Title", kTop, {0, -18}, {700, 44}, 30, "HOW TO PLAY", kUiAccent);
    title.fontStyle = FontStyle::Bold;
    Picture(card, "Picture Frame", kTop, {0, -76}, {260, 260}, "Frame", Color{1, 1, 1, 0.35f});
    // Sits 20 units inside the frame on each side: 76 + 20 = 96 from the top, and 260 - 2 * 20 =
    // 220 across.
    Image& picture = Picture(card, "Slide Picture", kTop, {0, -96}, {220, 220}, "");
    picture.preserveAspect = true;
    Text& caption = Label(card, "Caption", kBottom, {0, 110}, {700, 80}, 26, "");
    SceneObject& next = Picture(card, "Next Button", kBottomRight, {-30, 24}, {200, 64}, "Button", kUiPrimary).gameObject();
    next.GetComponent<Image>()->raycastTarget = true;
    Button& nextButton = next.AddComponent<Button>();
    nextButton.colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
    Label(next, "Caption", kCentre, {0, 0}, {200, 64}, 26, "NEXT", kUiDark);
    panel.SetActive(false);

    auto& tutorial = hubObject.AddComponent<Vrak::TutorialManager>();
    tutorial.TutorialPanel = panel;
    tutorial.ImageUI = picture;
    tutorial.TextUI = caption;
    tutorial.LocalizationManager = hub.LocalizationManager;
    tutorial.NextButton = next;
    // Entries that are not strings are skipped, so they leave no gap among the slides.
    for (const auto& s : data.value("slides", Json::array()))
        if (s.is_string()) tutorial.Images.push_back(SpriteSheet::Get(kUiSheet, s.get<std::string>()));
    // The listener holds a Ref and checks it, so a press after the manager is gone does nothing.
    nextButton.onClick.AddListener([t = Ref<Vrak::TutorialManager>(tutorial)] {
        if (t) t->NextSlide();
    });
    // On the canvas and not on the panel, which is inactive while hidden: the component has to
    // keep updating then to turn the menu input back on.
    auto& keys = canvas->AddComponent<TutorialKeys>();
    keys.panel = panel;
    keys.next = nextButton;
    keys.menuInput = canvas->GetComponent<Vrak::MenuInput>();
}

}  // namespace tolvan::scenes
