/*
 * Builds the options screen in one call: a panel over the settings with four tabs, whose controls
 * are wired both ways to the options component. Clicks and slider moves call its methods, and in
 * return it is given the texts, sliders, toggles and images through which it can show its state.
 * Lambdas that act on a built object hold a Ref and test it first, so a click after that object is
 * gone does nothing. The first tab is selected and the screen hidden at the very end, once all
 * controls exist.
 */
#include "scenes/OptionsPanel.h"

#include <algorithm>
#include <functional>
#include <string>

#include "common/OptionKeys.h"
#include "menus/ClearData.h"
#include "menus/OptionsForAndroid.h"
#include "menus/resolutioneDPI.h"
#include "platform/audio/AudioSource.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "world/CameraLoadOptions.h"
#include "world/MobileInputTypeVC.h"
#include "world/ChangePlace.h"
#include "world/EnvironmentSound.h"
#include "scenes/MusicPlayer.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

// A word that shows for a moment after its button did its work ("SAVED").
class FlashNotice : public Component {
public:
    Ref<SceneObject> label;
    float seconds = 2;
    // Pressing again while the word shows restarts the full time; it does not add to it.
    void Flash() {
        left_ = seconds;
        if (label) label->SetActive(true);
    }
    void Update() override {
        // Idle once the time is spent, so the label is hidden once, in the frame that crosses
        // zero.
        if (left_ <= 0) return;
        // Unscaled time, so the word also goes away while the game's clock is slowed or stopped.
        left_ -= Time::unscaledDeltaTime();
        if (left_ <= 0 && label) label->SetActive(false);
    }

private:
    float left_ = 0;
};

using Vrak::OptionsForAndroid;

const Color kPanel = UiPanel(0.97f);

// Option rows carry larger captions than the other screens.
Button& OptionButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                   std::function<void()> onClick, Color color = kUiButton, Ref<Text>* captionOut = nullptr) {
    Button& button = scenes::MakeButton(parent, name, anchor, offset, size, caption, std::move(onClick), {color, {}, 0.45f});
    // Hands the button's own text back, so that whoever holds the Ref can write the current value
    // on the button.
    if (captionOut) *captionOut = CaptionOf(button);
    return button;
}

Slider& MakeSlider(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, float width, float lo, float hi) {
    SceneObject& o = Place(parent, name, anchor, offset, {width, 22}).gameObject();
    Picture(o, "Back", kCentre, {0, 0}, {width, 22}, "Bar", Color{1, 1, 1, 0.15f});
    RectTransform& fillArea = Place(o, "Fill Area", kCentre, {0, 0}, {width, 22});
    Image& fill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 22}, "Bar", kUiAccent);
    fill.rectTransform()->Stretch();
    // The handle's area is 24 narrower than the bar, 206 for a bar of 230. The handle's centre
    // thus stops 12 short of either end, and the 26 wide handle hardly sticks out.
    RectTransform& handleArea = Place(o, "Handle Area", kCentre, {0, 0}, {width - 24, 22});
    Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {26, 34}, "Button", Color::white());
    Slider& slider = WireSlider(o, fill, handle, lo, hi);
    return slider;
}

// Rows of one tab, two columns, top to bottom.
struct Rows {
    // Lays rows out by a running count, so the order of the calls is the order on the screen, and
    // a new row in the middle moves the ones after it. Starting with a count above 0 leaves the
    // first places free.
    SceneObject& tab;
    int count = 0;
    // Two columns make 14 rows. A fifteenth would start at x 1090 and run past the 1180 wide tab.
    static constexpr int kPerColumn = 7;

    Vec2 Next() {
        // Row 0 lands at (30, -20), row 6 at (30, -344), and row 7 starts the second column at
        // (560, -20).
        const int column = count / kPerColumn, row = count % kPerColumn;
        ++count;
        return {30.0f + 530.0f * static_cast<float>(column), -20.0f - 54.0f * static_cast<float>(row)};
    }
    SceneObject& Row(const std::string& caption) {
        SceneObject& r = Place(tab, caption + " Row", kTopLeft, Next(), {500, 48}).gameObject();
        Label(r, "Caption", kLeft, {0, 0}, {250, 48}, 20, TextAnchor::MiddleLeft, caption, kUiMuted);
        return r;
    }
    // A switch: the value shows on a button that flips it.
    void Switch(const std::string& caption, Ref<Text>& output, std::function<void()> flip) {
        SceneObject& r = Row(caption);
        // The caption starts empty; the value appears once the holder of the output writes it.
        OptionButton(r, "Value", kRight, {0, 0}, {170, 42}, "", std::move(flip), kUiButton, &output);
    }
    void Stepper(const std::string& caption, Ref<Text>& output, std::function<void()> down, std::function<void()> up) {
        SceneObject& r = Row(caption);
        // The three parts fill 234 units from the right: 48 for Up, a gap of 10, 128 for the value
        // and 48 for Down. That is also the width of a dropdown's face, so the rows line up.
        OptionButton(r, "Down", kRight, {-186, 0}, {48, 42}, "<", std::move(down));
        output = Label(r, "Value", kRight, {-58, 0}, {128, 42}, 22, TextAnchor::MiddleCenter);
        OptionButton(r, "Up", kRight, {0, 0}, {48, 42}, ">", std::move(up));
    }
    Slider& SliderRow(const std::string& caption, float lo, float hi) {
        SceneObject& r = Row(caption);
        return MakeSlider(r, "Slider", kRight, {-8, 0}, 230, lo, hi);
    }
    Dropdown& DropRow(const std::string& caption, std::initializer_list<const char*> choices) {
        SceneObject& r = Row(caption);
        Image& face = Picture(r, "Drop", kRight, {0, 0}, {234, 42}, "Button", kUiButton);
        // The face has to take pointer hits, or clicks would not reach the dropdown on it.
        face.raycastTarget = true;
        auto& drop = face.gameObject().AddComponent<Dropdown>();
        Tint(drop);
        drop.captionText = Label(face.gameObject(), "Label", kCentre, {0, 0}, {220, 42}, 22, TextAnchor::MiddleCenter);
        for (const char* choice : choices) drop.options.push_back({choice, {}});
        // Comes after the choices are in, so the caption has an entry to show.
        drop.RefreshShownValue();
        return drop;
    }
    Toggle& ToggleRow(const std::string& caption) {
        SceneObject& r = Row(caption);
        Image& box = Picture(r, "Toggle", kRight, {-60, 0}, {48, 42}, "Button", kUiButton);
        box.raycastTarget = true;
        Image& mark = Picture(box.gameObject(), "Check", kCentre, {0, 0}, {26, 26}, "Star", kUiAccent);
        Toggle& t = box.gameObject().AddComponent<Toggle>();
        Tint(t);
        // The star is the part the toggle shows or hides with its state; the box behind it stays.
        t.graphic = mark;
        return t;
    }
};

// The values the options component keeps without a label of its own.
class ExtraLabels : public Component {
public:
    Ref<OptionsForAndroid> options;
    Ref<Text> fullScreen;
    // Read again on each update, so the label follows FullScreen whichever way it was changed.
    void LateUpdate() override {
        if (!options) return;
        if (fullScreen) fullScreen->text = OptionsForAndroid::OnOff(options->FullScreen);
    }
};

}  // namespace

// Besides building the screen, this fills the output fields of options, which must therefore exist
// before the call. It appends to Menus and selects a tab at the end, so it is meant to run once
// for a given component.
void BuildOptionsPanel(SceneObject& settingsPanel, OptionsForAndroid& options) {
    Ref<OptionsForAndroid> o = options;
    // Turns a method pointer into a button callback. The Ref is copied into it, so the callback
    // stays usable after this function has returned.
    auto call = [o](void (OptionsForAndroid::*method)()) {
        return [o, method] {
            if (o) (o.get()->*method)();
        };
    };

    // The screen over the whole menu below its top bar (the settings panel sits 20 below the
    // middle), opened from a button of the settings panel.
    Button& open = OptionButton(settingsPanel, "Options Button", kTopRight, {-16, -16}, {170, 44}, "OPTIONS", {});
    Image& screen = Picture(settingsPanel, "Options Screen", kCentre, {0, -14}, {1180, 620}, "Panel", Color{0.06f, 0.07f, 0.1f, 1});
    // Takes the clicks that miss a control, so they do not fall through to the settings panel
    // underneath.
    screen.raycastTarget = true;
    SceneObject& root = screen.gameObject();
    // Over the settings panel's other buttons, which later builders add.
    open.onClick.AddListener([r = Ref<SceneObject>(root)] {
        if (!r) return;
        r->transform().SetAsLastSibling();
        r->SetActive(true);
    });
    Label(root, "Title", kTopLeft, {30, -14}, {300, 44}, 30, TextAnchor::MiddleLeft, "OPTIONS", kUiAccent);

    const char* tabNames[] = {"GRAPHICS", "GAME", "ONLINE", "DATA"};
    std::vector<SceneObject*> tabs;
    for (int i = 0; i < 4; ++i) {
        SceneObject& tab = Place(root, std::string(tabNames[i]) + " Tab", kTopLeft, {0, -120}, {1180, 450}).gameObject();
        tabs.push_back(&tab);
        // SetMenuOption gets the loop's index, so a tab's place in Menus must equal it. That holds
        // when the list is empty at the start.
        options.Menus.push_back(tab);
        OptionButton(root, std::string(tabNames[i]) + " Tab Button", kTopLeft, {330.0f + 170.0f * static_cast<float>(i), -16},
                   {160, 46}, tabNames[i], [o, i] { if (o) o->SetMenuOption(i); });
    }

    // Graphics.
    Rows g{*tabs[0]};
    // The texts and sliders of these rows are stored in options, while the rows themselves belong
    // to the tab.
    g.Stepper("QUALITY", options.QualityText, call(&OptionsForAndroid::PreviousQUality), call(&OptionsForAndroid::NextQUality));
    // The limits come from the component's own constants, so the slider cannot ask for a factor
    // outside them.
    Slider& res = g.SliderRow("RESOLUTION", OptionsForAndroid::kMinResFactor, OptionsForAndroid::kMaxResFactor);
    // Bound by name, unlike the method pointers given to call(): if the method is renamed, the
    // compiler does not catch this text.
    res.onValueChanged.AddListener(options, "SetResFactor");
    options.ResFactorSlider = res;
    Slider& dist = g.SliderRow("DRAW DISTANCE", 300, 3000);
    dist.onValueChanged.AddListener(options, "SetRendDist");
    options.RendDistSlider = dist;
    g.Stepper("PARTICLES", options.ParticlesOutput, call(&OptionsForAndroid::DecreaseParticles), call(&OptionsForAndroid::IncreaseParticles));
    g.Switch("SKID MARKS", options.SkidMarksOutput, call(&OptionsForAndroid::ChangeSkid));
    g.Switch("REFLECTIONS", options.ReflectionOutput, call(&OptionsForAndroid::ChangeReflection));
    g.Switch("FOG", options.FogOutput, call(&OptionsForAndroid::ChangeFog));
    g.Switch("BLOOM", options.BloomOutput, call(&OptionsForAndroid::ChangeBloom));
    g.Stepper("CONTRAST", options.ContrastOutput, call(&OptionsForAndroid::ChangeContrastDown), call(&OptionsForAndroid::ChangeContrastUP));
    g.Switch("AMBIENT OCCLUSION", options.SSAOOutput, call(&OptionsForAndroid::ChangeSSAO));
    g.Switch("MOTION BLUR", options.MotionBlurOutput, call(&OptionsForAndroid::ChangeMotionBlur));
    g.Switch("ANTIALIASING", options.AntialiasingOutput, call(&OptionsForAndroid::ChangeAntialiasing));
    g.Switch("COLOUR FILTERS", options.FiltersOutput, call(&OptionsForAndroid::ChangeFilters));
    // Placed by hand, not by Rows. The 13 rows above end at place 12, so this takes the height of
    // the free place 13, y -344, and stands at x 1110, right of the column that ends at 1060.
    Image& sample = Picture(*tabs[0], "Filter Sample", kTopLeft, {1110, -20 - 54 * 6}, {40, 40}, "Star", Color{1, 0.6f, 0.3f, 1});
    options.FilterImage = sample.gameObject();

    // Game.
    Rows m{*tabs[1]};
    Slider& music = m.SliderRow("MUSIC VOLUME", 0, 1);
    // The saved value is put in quietly and before the listener is added, so building the screen
    // does not count as a volume change.
    music.SetValueWithoutNotify(Vrak::Keys::Get(Vrak::Keys::kVolume));
    if (auto* place = settingsPanel.world().FindObjectOfType<ChangePlace>()) place->slide = music;
    // Looks the player up on each move instead of keeping the one found above, so the value goes
    // to the ChangePlace that exists at that moment.
    music.onValueChanged.AddListener([](float v) {
        if (auto* place = FindObjectOfType<ChangePlace>()) place->ChangeVolume(v);
        // The ambient sound returns once the music is quiet enough, and goes when it is not.
        for (auto* ambient : World::Current().FindObjectsOfType<EnvironmentSound>(true)) ambient->Load();
    });
    m.Switch("DASHBOARD", options.DashBoardOutput, call(&OptionsForAndroid::ChangeDashBaord));
    Slider& alpha = m.SliderRow("DASHBOARD OPACITY", 0.1f, 1);
    alpha.onValueChanged.AddListener(options, "SetAlphaUI");
    options.UIalphaSlider = alpha;
    // The index of the choice is the value itself, 0 for Off, 1 for Low and 2 for High, so
    // reordering the words would change what a stored helpValue means.
    Dropdown& help = m.DropRow("DRIVING HELP", {"Off", "Low", "High"});
    help.SetValueWithoutNotify(options.helpValue);
    help.onValueChanged.AddListener([o](int i) { if (o) o->SelectHelper(i); });
    options.HelpDrop = help;
    Toggle& arrow = m.ToggleRow("DIRECTION ARROW");
    arrow.onValueChanged.AddListener(options, "ChangeArrowHelper");
    options.ArrowToggle = arrow;
    Toggle& vibration = m.ToggleRow("VIBRATION");
    vibration.onValueChanged.AddListener(options, "ChangeVibration");
    options.toggle = vibration;
    m.Switch("NAME TAGS", options.RacerNameTxt, call(&OptionsForAndroid::ChangeRacerName));
    m.Switch("GYROSCOPE CAMERA", options.GyroOut, call(&OptionsForAndroid::ChangeGyro));
    // Only a carrier: Switch fills it with the button's text, and ExtraLabels then takes it over,
    // as the options component has no field for this label.
    Ref<Text> fullScreenText;
    m.Switch("FULL SCREEN", fullScreenText, call(&OptionsForAndroid::ChangeFullScreen));
    auto& extra = tabs[1]->AddComponent<ExtraLabels>();
    extra.options = options;
    extra.fullScreen = fullScreenText;
    // The song chooser: the one music player falls quiet while its songs are heard.
    Vrak::MusicSelector2& songs = AddSongSelector(root.world(), root.scene());
    Ref<Vrak::MusicSelector2> chooser = songs;
    m.Stepper("SONG", songs.SongNameText, [chooser] { if (chooser) chooser->PreviousSong(); },
              [chooser] { if (chooser) chooser->NextSong(); });
    auto& section = tabs[1]->AddComponent<Vrak::MusicSelectorChangeSection>();
    section.Section = "Tuning";
    Slider& songVolume = m.SliderRow("SONG VOLUME", 0, 1);
    // Mind the two keys: SONG VOLUME reads kMusicVolume, while MUSIC VOLUME above reads kVolume.
    songVolume.SetValueWithoutNotify(Vrak::Keys::Get(Vrak::Keys::kMusicVolume));
    songVolume.onValueChanged.AddListener(section, "ChangeVolume");
    // The phones' steering, chosen once for every car.
    Dropdown& steering = m.DropRow("STEERING", {"Buttons", "Tilt", "Wheel"});
    auto& steeringMode = steering.gameObject().AddComponent<MobileInputTypeVC>();
    // The component gets its dropdown before the listener is attached, so the first change already
    // finds it set.
    steeringMode.drop = steering;
    steering.onValueChanged.AddListener(steeringMode, "SelectController");

    // Online.
    Rows n{*tabs[2]};
    n.Switch("AUTO ONLINE", options.AutoMultiplayerText, call(&OptionsForAndroid::ChangeAutoMultiplayer));
    n.Switch("VOICE CHAT", options.VoiceChatTXT, call(&OptionsForAndroid::ChangeVoiceChat));
    SceneObject& status = n.Row("CONNECTION");
    // Starts in the colour for no connection; options keeps the image so it can change it.
    options.World = Picture(status, "World", kRight, {-130, 0}, {40, 40}, "Star", options.NoInternetColor);
    // The notice and the badge are placed by hand at the heights of rows 3 and 4, right after the
    // three rows above. A fourth row in this tab would land on the notice.
    Text& online = Label(*tabs[2], "Online Notice", kTopLeft, {30, -20 - 54 * 3}, {900, 40}, 20, TextAnchor::MiddleLeft,
                         "Online: races from the menu join other players' rooms.", kUiAccent);
    options.MultiplayerAllert = online.gameObject();
    Image& badge = Picture(*tabs[2], "Reputation Badge", kTopLeft, {30, -20 - 54 * 4}, {48, 48}, "Badge2");
    options.RepImage = badge;
    // Shown only on an online visit: the room list, which the menu's online mode keeps connected.
    SceneObject& raceButtons = Place(*tabs[2], "Online Race Buttons", kTopLeft, {560, -20}, {500, 48}).gameObject();
    OptionButton(raceButtons, "Rooms Button", kLeft, {0, 0}, {300, 48}, "ONLINE ROOMS", [o] {
        // ShowAndJoin is tested at the click and not while building, so it may be set later; until
        // then the button does nothing.
        if (!o || !o->ShowAndJoin) return;
        if (o->ShowAndJoin->RoomUI) o->ShowAndJoin->RoomUI->SetActive(true);
        o->ShowAndJoin->ShowAndRefreshList();
    }, kUiPrimary);
    options.MultiplayerRaceButtons = raceButtons;
    // Fills nine pictures, Badge0 to Badge8, so reps must have room for nine.
    for (int i = 0; i < 9; ++i) options.reps[static_cast<size_t>(i)] = SpriteSheet::Get(kUiSheet, "Badge" + std::to_string(i));

    // Data: the resolution panel and the clear-data confirmation.
    SceneObject& data = *tabs[3];
    auto& panel = data.AddComponent<Vrak::resolutioneDPI>();
    panel.DPI = Label(data, "DPI", kTopLeft, {30, -20}, {300, 40}, 22, TextAnchor::MiddleLeft);
    panel.X = Label(data, "X", kTopLeft, {30, -64}, {300, 40}, 22, TextAnchor::MiddleLeft);
    panel.Y = Label(data, "Y", kTopLeft, {30, -108}, {300, 40}, 22, TextAnchor::MiddleLeft);
    Ref<Vrak::resolutioneDPI> p = panel;
    // Only the position reaches SetRes, so these captions have to stay in the order it uses.
    const char* presets[] = {"640 x 480", "800 x 600", "1280 x 720"};
    for (int i = 0; i < 3; ++i)
        OptionButton(data, std::string("Preset ") + presets[i], kTopLeft, {330.0f + 200.0f * static_cast<float>(i), -20}, {190, 44},
                   presets[i], [p, i] { if (p) p->SetRes(static_cast<float>(i)); });
    // Applies the factor already held by the options again, which replaces a size chosen with a
    // preset.
    OptionButton(data, "Native Size", kTopLeft, {330, -74}, {390, 44}, "BACK TO THE OPTIONS' SIZE",
               [o] { if (o) o->SetResFactor(o->ResFactor); });

    // The density and the share of the preset size, in the right column below the presets.
    Rows scaling{data, Rows::kPerColumn + 5};
    Slider& density = scaling.SliderRow("SCREEN DENSITY", 0.5f, 2);
    // Both sliders start at 1, set quietly before their listeners are added, so opening the menu
    // leaves the screen's size and density alone.
    density.SetValueWithoutNotify(1);
    density.onValueChanged.AddListener([p](float v) { if (p) p->SetDPIFactor(v); });
    Slider& share = scaling.SliderRow("RESOLUTION SCALE", 0.5f, 1);
    share.SetValueWithoutNotify(1);
    share.onValueChanged.AddListener([p](float v) { if (p) p->SetResFactor(v); });

    auto& clear = data.AddComponent<Vrak::ClearData>();
    // A sibling of the options screen and not a child, so it can be visible while that screen is
    // hidden.
    Image& confirm = Picture(settingsPanel, "Clear Data Confirmation", kCentre, {0, 0}, {640, 280}, "Panel", kPanel);
    confirm.raycastTarget = true;
    Label(confirm.gameObject(), "Text", kTop, {0, -30}, {580, 120}, 24, TextAnchor::UpperCenter,
          "Delete every saved value (money, cars, tracks, options) and quit?");
    Ref<Vrak::ClearData> c = clear;
    OptionButton(confirm.gameObject(), "Delete", kBottom, {130, 28}, {220, 60}, "DELETE", [c] { if (c) c->DeleteSavegame(); },
               Color{0.6f, 0.15f, 0.15f, 1});
    OptionButton(confirm.gameObject(), "Back", kBottom, {-130, 28}, {220, 60}, "BACK", [c] { if (c) c->Back(); });
    // Hidden before it is handed over, so the question does not show until it is asked for.
    confirm.gameObject().SetActive(false);
    clear.ConfirmAction = confirm.gameObject();
    clear.SettingsPannel = root;
    auto& done = data.AddComponent<AudioSource>();
    // Keeps the sound from playing as soon as the tab is shown.
    done.playOnAwake = false;
    clear.Done = done;
    clear.Sound = AudioClip::Load("UiPurchase");
    OptionButton(data, "Clear Data", kTopLeft, {30, -190}, {300, 52}, "CLEAR SAVED DATA", [c] { if (c) c->Click(); },
               Color{0.45f, 0.14f, 0.14f, 1});

    // SAVE stores the three sliders and says so beside itself.
    Text& saved = Label(root, "Saved Notice", kBottom, {-390, 22}, {220, 56}, 24, TextAnchor::MiddleRight, "SAVED", kUiAccent);
    // Hidden from the start; FlashNotice shows it for its two seconds.
    saved.gameObject().SetActive(false);
    auto& notice = root.AddComponent<FlashNotice>();
    notice.label = saved.gameObject();
    OptionButton(root, "Save Button", kBottom, {-140, 22}, {240, 56}, "SAVE",
                 [o, n = Ref<FlashNotice>(notice)] {
                     // Save runs before the word appears, so the notice follows the work.
                     if (o) o->Save();
                     if (n) n->Flash();
                 },
                 kUiPrimary);
    // Only hides the screen: values already applied by the controls stay, whether SAVE was pressed
    // or not.
    OptionButton(root, "Back Button", kBottom, {140, 22}, {240, 56}, "BACK", [r = Ref<SceneObject>(root)] { if (r) r->SetActive(false); });

    // Needs Menus filled with all four tabs, so it comes after the building. The screen is hidden
    // next and already has its first tab selected when the OPTIONS button shows it.
    options.SetMenuOption(0);
    root.SetActive(false);
}

}  // namespace tolvan::scenes
