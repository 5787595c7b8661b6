/*
 * Assembles small screens from the shared widgets and attaches the scripts that drive them. The
 * two menu builders work on a menu that already stands and leave their own panel hidden until
 * something opens it. RegisterTitleScenes instead stores builder functions, which fill a scene
 * when the world runs them; the title leads to the main scene, which jumps to the name given at
 * registration. Click handlers hold a Ref to their target and test it before the call, so a button
 * that outlives its target does nothing.
 */
#include "scenes/ScreenScripts.h"

#include <string>

#include "menus/CreditsMenuBehaviour.h"
#include "menus/DateHour.h"
#include "menus/Escape.h"
#include "menus/JumpToNextScene.h"
#include "menus/LoadREP.h"
#include "menus/MenuManager.h"
#include "menus/MenuScript.h"
#include "menus/NewBehaviourScript.h"
#include "menus/OpenURL.h"
#include "menus/PrintAxes.h"
#include "menus/Quit.h"
#include "menus/SceneByEnter.h"
#include "menus/ScreenTimeOut.h"
#include "menus/TapForExit.h"
#include "menus/TapForSound.h"
#include "menus/dunsmoor.h"
#include "menus/xxxxxxxxxxxx.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "scenes/ParticleDressing.h"
#include "scenes/ScreenWidgets.h"
#include "world/ScreenShot.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using namespace widgets;

// Falls back when j is no object, the key is missing or the value is not a string, so a malformed
// credits entry costs a caption and not an exception. Within this namespace the function hides the
// widget type of the same name, which is why the title scene spells out tolvan::Text.
std::string Text(const Json& j, const char* key, const std::string& fallback = {}) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// Gives -1 for a missing key, a non-integer value or an entry that is no object.
int Int(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : -1;
}

}  // namespace

void BuildCreditsPanel(World& world, Vrak::MenuManager& hub, SceneObject& canvas) {
    (void)hub;
    const Json data = Resources::LoadJson("Menu/Credits.json").value_or(Json::object());
    SceneObject& panel = Panel(canvas, "Credits Panel", kCentre, {0, 0}, {820, 500});
    auto& credits = panel.AddComponent<Vrak::CreditsMenuBehaviour>();
    panel.AddComponent<Vrak::dunsmoor>();
    credits.CreditsMenuOBJ = panel;
    // This and the next lookup go by name and happen once, now, so both objects must exist before
    // the panel is built.
    credits.MainMenuOBJ = Ref<SceneObject>(world.Find("Main Panel"));
    credits.MainMenuMoneyOBJ = Ref<SceneObject>(world.Find("Currency"));
    Ref<Vrak::CreditsMenuBehaviour> c = credits;

    Label(panel, "Title", kTop, {0, -22}, {760, 56}, 40, Text(data, "title", "CREDITS"), kAccent).fontStyle = FontStyle::Bold;
    auto& stamp = panel.AddComponent<Vrak::DateHour>();
    stamp.Stamp = Label(panel, "Date", kTop, {0, -74}, {760, 30}, 20, "", kMuted);
    // The first line sits at -120 and each printed one moves the next 40 down: -120, -160, -200.
    // An entry that is not a string takes no space, though the numbers in the object names still
    // count it.
    float y = -120;
    const Json lines = data.value("lines", Json::array());
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].is_string()) continue;
        Label(panel, "Line " + std::to_string(k + 1), kTop, {0, y}, {760, 36}, 24, lines[k].get<std::string>(), Color::white());
        y -= 40;
    }
    const Json songs = data.value("songs", Json::array());
    for (size_t k = 0; k < songs.size(); ++k) {
        // One entry is added per song even when its numbers are missing, so that position k in
        // MusicIndex stays the k that button's handler passes to PlayMusic.
        credits.MusicIndex.push_back({Int(songs[k], "playlist"), Int(songs[k], "clip")});
        // Centres the row about x = 0. Three songs land at -270, 0 and 270, two at -135 and 135;
        // with buttons 250 wide that leaves a gap of 20.
        const float x = (static_cast<float>(k) - (static_cast<float>(songs.size()) - 1) / 2) * 270;
        MakeButton(panel, "Song " + std::to_string(k + 1), kCentre, {x, -50}, {250, 56}, Text(songs[k], "caption", "SONG"),
                   [c, i = static_cast<int>(k)] {
                       if (c) c->PlayMusic(i);
                   });
    }
    const Json links = data.value("links", Json::array());
    for (size_t k = 0; k < links.size(); ++k) {
        const float x = (static_cast<float>(k) - (static_cast<float>(links.size()) - 1) / 2) * 270;
        // Made with an empty handler because the opener lives on the button's own object, which
        // does not exist until MakeButton returns. The listener is added below, once both are
        // there.
        auto& link = MakeButton(panel, "Link " + std::to_string(k + 1), kCentre, {x, -120}, {250, 56},
                                Text(links[k], "caption", "LINK"), {});
        auto& opener = link.gameObject().AddComponent<Vrak::OpenURL>();
        link.onClick.AddListener([o = Ref<Vrak::OpenURL>(opener), url = Text(links[k], "url")] {
            if (o) o->OpenWebURL(url);
        });
    }
    MakeButton(panel, "Close Button", kBottom, {0, 24}, {220, 60}, "CLOSE", [c] {
        if (c) c->OpenClose(false);
    });
    // Closed from the start. The button below opens it, and is made only if the menu has a "Top
    // Bar".
    panel.SetActive(false);

    // The way in: a button on the top bar, beside the settings.
    if (SceneObject* top = world.Find("Top Bar"))
        MakeButton(*top, "Credits Button", kRight, {-536, 0}, {130, 44}, "CREDITS", [c] {
            if (c) c->OpenClose(true);
        });
}

void BuildHubScreenScripts(World& world, Vrak::MenuManager& hub, SceneObject& canvas) {
    (void)world;
    // F10 quits from the main screen, beside its QUIT button.
    if (hub.mainPanel)
        if (Transform* quit = hub.mainPanel->transform().Find("Quit Button")) quit->gameObject().AddComponent<Vrak::Quit>().esc = KeyCode::F10;

    // The magazine's offer, once the cover reputation is past its goal.
    SceneObject& parent = hub.mainPanel ? *hub.mainPanel : canvas;
    // Hangs under the main panel when the hub has one, else directly under the canvas.
    SceneObject& offer = Panel(parent, "Cover Offer", kCentre, {0, 150}, {600, 170});
    Label(offer, "Text", kTop, {0, -16}, {560, 60}, 24, "A MAGAZINE WANTS YOUR CAR ON ITS COVER", kAccent);
    Picture(offer, "Loading Track", kTop, {0, -74}, {520, 10}, SpriteSheet::Get(kSheet, "Bar"), Color{1, 1, 1, 0.12f});
    Image& bar = Picture(offer, "Loading Bar", kTop, {0, -74}, {520, 10}, SpriteSheet::Get(kSheet, "Bar"), kAccent);
    // Picture has already picked a sliced or simple type from the sprite's border, so the filled
    // type has to be set after it; without that the fill amount would not shape the bar. It starts
    // at 0, with the faint track behind it showing the full length.
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0);
    // The script sits on the canvas and not on the offer it controls, so switching the offer off,
    // here or with LATER, does not switch the script off as well. The coroutine behind SHOOT THE
    // COVER is likewise started on this component.
    auto& rep = canvas.AddComponent<Vrak::LoadREP>();
    rep.RepGoal = kCoverReputationGoal;
    rep.loadingBar = bar;
    rep.LoadPannel = offer;
    Ref<Vrak::LoadREP> r = rep;
    MakeButton(offer, "Shoot Button", kBottom, {-130, 20}, {240, 56}, "SHOOT THE COVER", [r] {
        if (r) r->StartCoroutine(r->LoadScene());
    }, kPrimary);
    MakeButton(offer, "Later Button", kBottom, {130, 20}, {240, 56}, "LATER", [o = Ref<SceneObject>(offer)] {
        if (o) o->SetActive(false);
    });
    offer.SetActive(false);
}

void AddScreenSettings(World& world, Scene& scene) {
    SceneObject& o = world.CreateObject("Screen Settings", scene);
    o.AddComponent<Vrak::ScreenTimeOut>();
    o.AddComponent<Vrak::xxxxxxxxxxxx>();
}

void RegisterTitleScenes(const std::string& firstScene) {
    // Nothing is built here: the function is kept under the scene's name and creates the objects
    // when it is run with a scene.
    World::RegisterScene(kTitleScene, [](World& world, Scene& scene) {
        SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
        cameraObject.SetTag("MainCamera");
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color{0.04f, 0.05f, 0.07f, 1};
        cameraObject.AddComponent<AudioListener>();
        cameraObject.AddComponent<Vrak::PrintAxes>();
        SceneObject& ui = world.CreateObject("UI", scene);
        Canvas& canvas = ui.AddComponent<Canvas>();
        canvas.referenceResolution = {1280, 720};
        canvas.matchWidthOrHeight = 0.5f;
        tolvan::Text& hint = Label(ui, "Hint", kCentre, {200, -20}, {700, 40}, 24, "START or Return to play, Escape to quit", kMuted);
        ui.AddComponent<Vrak::Escape>();
        // A tap on the title answers with a sound and brings up the hint.
        auto& tap = ui.AddComponent<Vrak::TapForSound>();
        tap.NextButton = hint.gameObject();
        tap.Tap = AudioClip::Load("UiTutorial");
        tap.TapSource = ui.AddComponent<AudioSource>();
        tap.TapSource->playOnAwake = false;
        // Hidden only after the script has its reference to the hint, so TAP can still reach the
        // object.
        hint.gameObject().SetActive(false);
        // The title is the button's own face, so the tap area and the word are one control.
        Button& title = MakeButton(ui, "Title Button", kCentre, {200, 80}, {700, 140}, "", [t = Ref<Vrak::TapForSound>(tap)] {
            if (t) t->TAP();
        }, Color{0, 0, 0, 0});
        // Drawn as a separate label because the button's own caption size follows its height: 140
        // would give 53, not 110. Label turns ray casts off, so the word does not take the tap
        // from the transparent face under it.
        Label(title.gameObject(), "Title", kCentre, {0, 0}, {700, 140}, 110, "TOLVAN", kAccent).fontStyle = FontStyle::Bold;
        auto& date = ui.AddComponent<Vrak::DateHour>();
        date.Stamp = Label(ui, "Date", kTopRight, {-24, -20}, {500, 30}, 20, "", kMuted, TextAnchor::MiddleRight);
        MakeButton(ui, "Exit Button", kBottom, {200, 40}, {220, 60}, "EXIT", [t = Ref<Vrak::TapForExit>(ui.AddComponent<Vrak::TapForExit>())] {
            if (t) t->TAP();
        });
        SceneObject& menu = world.CreateObject("Menu Script", scene);
        auto& script = menu.AddComponent<Vrak::MenuScript>();
        script.stile.fontSize = 30;
        script.stile.backgroundColor = kPrimary;
        script.stile.textColor = kDark;
        // The name is the constant under which the second scene is registered below, so the key
        // and the registration cannot drift apart.
        menu.AddComponent<Vrak::SceneByEnter>().livello = Vrak::MenuScript::kMainScene;
        menu.AddComponent<Vrak::NewBehaviourScript>();
        PlaceParticleDemo(world, scene);
        // The developer's capture key: R saves the title screen into the data folder.
        SceneObject& capture = world.CreateObject("TitleShot", scene);
        auto& shutter = capture.AddComponent<AudioSource>();
        shutter.playOnAwake = false;
        auto& key = capture.AddComponent<ScreenShot>();
        key.FileLocation = "Screenshots/";
        key.AudioSource = shutter;
        key.ScreenShotSound = AudioClip::Load("Shutter");
    });
    // firstScene is captured by value, since the function runs long after the caller's string,
    // often a temporary, is gone.
    World::RegisterScene(Vrak::MenuScript::kMainScene, [firstScene](World& world, Scene& scene) {
        world.CreateObject("Main", scene).AddComponent<Vrak::JumpToNextScene>().NextScene = firstScene;
    });
}

}  // namespace tolvan::scenes
