/*
 * Builds in code the six scenes a plain start passes through and links each to its successor, the
 * last one to the menu. RegisterStartupScenes reads the chain's JSON into one shared Chain and
 * pairs each listed name with the builder at the same position; a builder runs later, for its own
 * scene, and takes texts, lists and successor from that Chain. All builders but the last pass
 * their own position to Chain::Next as a fixed number, so the JSON list, the builder table and
 * those numbers must keep one order. Until registration has succeeded, FirstStartupScene returns
 * an empty name.
 */
#include "scenes/StartupScenes.h"

#include "platform/physics/BoxCollider.h"

#include <functional>
#include <memory>
#include <vector>

#include "menus/Advertise.h"
#include "menus/ButtonSounds.h"
#include "menus/DeveloperMessage.h"
#include "menus/PreIntroScript.h"
#include "menus/ProfileCreatorScene.h"
#include "menus/BackToScene.h"
#include "menus/ChangeSceneWithReturn.h"
#include "menus/SkipVideo.h"
#include "menus/TapForScene.h"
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
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "race/Localization.h"
#include "scenes/MusicPlayer.h"
#include "scenes/ProfileScene.h"
#include "scenes/ScreenScripts.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

const Color kPanel = UiPanel(0.92f);

// Passes straight on to the next scene: the first link only creates what outlives it.
class ChainStep : public Component {
public:
    // Filled in after AddComponent has returned, so it is read in Start and not while the
    // component is being constructed.
    std::string next;
    void Start() override { LoadExistingScene(next); }
    // Static so that IntroClip can use the same checked load without a ChainStep of its own. An
    // unregistered name is logged and nothing is loaded, which leaves the current scene showing.
    static void LoadExistingScene(const std::string& scene) {
        if (World::HasScene(scene)) SceneManager::LoadSceneAsync(scene);
        else Log::Errorf("The start-up scene \"{}\" does not exist", scene);
    }
};

// The intro plays for a few seconds; a tap anywhere ends it sooner.
class IntroClip : public Component {
public:
    std::string next;
    // Time left, counted down by Update. BuildIntro replaces it with "introSeconds"; a value of 0
    // makes the first Update leave at once.
    float seconds = 6;
    Ref<Text> countdown;
    Ref<Vrak::TapForScene> tap;  // leaves through the tap handler when there is one
    void Update() override {
        if (done_) return;
        seconds -= Time::deltaTime();
        if (countdown) countdown->text = "Tap to continue";
        if (seconds <= 0) Leave();
    }
    // Reached from both the timer in Update and the tap area's button, possibly close together.
    // done_ is set before anything is loaded, so the second caller returns early and the next
    // scene is asked for once.
    void Leave() {
        if (done_) return;
        done_ = true;
        if (tap) tap->TAP();
        else ChainStep::LoadExistingScene(next);
    }

private:
    // Once set it is not cleared: Update stops counting and further calls of Leave do nothing.
    bool done_ = false;
};

// Covers the whole parent with one colour. Raycasts are off so that a background or fade does not
// take taps meant for the controls; a caller that wants the taps, as BuildIntro does for its tap
// area, turns them on again.
Image& FullScreen(SceneObject& parent, const std::string& name, Color color) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    Image& image = rt.gameObject().AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// Unlike FullScreen, a panel takes raycasts itself.
SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 size) {
    Image& back = Picture(parent, name, kCentre, {0, 0}, size, "Panel", kPanel);
    back.raycastTarget = true;
    return back.gameObject();
}

// Layout numbers in the builders below are in units of this 1280 by 720 reference, with width and
// height weighing equally in the scaling. Changing the reference moves and resizes every element
// they place.
SceneObject& MakeCanvas(World& world, Scene& scene) {
    SceneObject& o = world.CreateObject("UI", scene);
    Canvas& canvas = o.AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    return o;
}

void MakeCamera(World& world, Scene& scene, Vec3 at, Vec3 lookAt) {
    SceneObject& o = world.CreateObject("Main Camera", scene);
    o.SetTag("MainCamera");
    auto& camera = o.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color{0.04f, 0.05f, 0.07f, 1};
    camera.fieldOfView = 45;
    o.AddComponent<AudioListener>();
    o.transform().SetPosition(at);
    o.transform().LookAt(lookAt);
}

// Reads an optional list of strings. A missing key or a value that is no array gives an empty
// list, and entries that are not strings are dropped, so the result can be shorter than the array.
// The contains test has to come first, because indexing a const Json with an absent key is
// undefined.
template <typename T>
std::vector<T> List(const Json& j, const char* key) {
    std::vector<T> out;
    if (j.contains(key) && j[key].is_array())
        for (const Json& e : j[key])
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

struct Chain {
    std::vector<std::string> names;
    std::string menu = "CarMenu";
    Json data;
    // The scene after position i, or the menu after the last. With six names Next(0) is names[1]
    // and Next(5) is the menu. Comparing i + 1 with the size, instead of i with size - 1, keeps an
    // empty list from wrapping round to a huge unsigned number.
    std::string Next(size_t i) const { return i + 1 < names.size() ? names[i + 1] : menu; }
};

// One instance for the whole run, created on first use. The registered scene builders fetch it
// again each time they run, so it has to outlive RegisterStartupScenes.
Chain& TheChain() {
    static Chain chain;
    return chain;
}

// Position 0. It has no camera or canvas of its own; ChainStep moves on as soon as it starts.
void BuildMusic(World& world, Scene& scene, const Chain& chain) {
    AddMusic(world, scene, Vrak::Music::Place::Tuning);
    EnsureProfileManager(world, scene);
    AddScreenSettings(world, scene);
    world.CreateObject("Start", scene).AddComponent<ChainStep>().next = chain.Next(0);
}

void BuildMessage(World& world, Scene& scene, const Chain& chain) {
    MakeCamera(world, scene, {0, 1, -5}, {0, 1, 0});
    SceneObject& ui = MakeCanvas(world, scene);
    FullScreen(ui, "Background", kUiDark);
    Label(ui, "Message", kCentre, {0, 0}, {1100, 120}, 44, chain.data.value("message", std::string("Tolvan")), kUiAccent);
    Image& fade = FullScreen(ui, "Fade", Color{0, 0, 0, 1});
    // The timed exit and the Return key are both given Next(1), so the message leads to the same
    // scene whichever comes first.
    auto& message = ui.AddComponent<Vrak::DeveloperMessage>();
    message.Fade = fade;
    message.SceneToLoad = chain.Next(1);
    ui.AddComponent<Vrak::ChangeSceneWithReturn>().scene = chain.Next(1);  // Return skips the message
}

void BuildIntro(World& world, Scene& scene, const Chain& chain) {
    MakeCamera(world, scene, {0, 1, -5}, {0, 1, 0});
    SceneObject& ui = MakeCanvas(world, scene);
    FullScreen(ui, "Background", kUiDark);
    SceneObject& intro = RectTransform::Create(ui, "Intro UI").gameObject();
    intro.GetComponent<RectTransform>()->Stretch();
    Label(intro, "Title", kCentre, {0, 60}, {1100, 140}, 96, "TOLVAN", kUiAccent);
    // The clip sits on the intro object and not on the canvas, so its timer belongs to the part
    // that is handed to the gate below as UIcomponent.
    auto& clip = intro.AddComponent<IntroClip>();
    clip.next = chain.Next(2);
    clip.seconds = chain.data.value("introSeconds", 6.0f);
    clip.countdown = Label(intro, "Hint", kCentre, {0, -60}, {800, 50}, 26, "", kUiMuted);
    // A tap anywhere leaves the intro; the hint gives way to the loading notice.
    auto& tap = intro.AddComponent<Vrak::TapForScene>();
    // TapForScene gets the same target as the clip. As clip.tap is set, Leave goes through TAP()
    // and clip.next is only the fallback for when the handler is gone.
    tap.livello = clip.next;
    tap.SkipButton = clip.countdown->gameObject();
    tap.Loading = Label(intro, "Loading", kCentre, {0, -60}, {800, 50}, 26, "LOADING...", kUiAccent).gameObject();
    clip.tap = tap;
    Image& tapArea = FullScreen(intro, "Tap Area", Color{0, 0, 0, 0});
    tapArea.raycastTarget = true;
    // The listener runs long after this function has returned, so it holds a Ref by value and
    // tests it before use. The other listeners here follow the same pattern.
    tapArea.gameObject().AddComponent<Button>().onClick.AddListener([c = Ref<IntroClip>(clip)] {
        if (c) c->Leave();
    });
    // The skip switch for later starts.
    Image& box = Picture(intro, "Skip Intro", kBottomRight, {-40, 40}, {44, 44}, "Frame");
    box.raycastTarget = true;
    auto& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.graphic = Picture(box.gameObject(), "Check", kCentre, {0, 0}, {30, 30}, "Star");
    Label(intro, "Skip Intro Label", kBottomRight, {-96, 40}, {320, 44}, 22, "Skip the intro next time", kUiMuted)
        .alignment = TextAnchor::MiddleRight;
    // This scene has two SkipVideo components. This one serves the toggle, with SceneToSkip off;
    // the one on the canvas further down is given the successor, the intro object and the sound
    // source.
    auto& sw = box.gameObject().AddComponent<Vrak::SkipVideo>();
    sw.SceneToSkip = false;
    sw.toggle = toggle;
    toggle.onValueChanged.AddListener([s = Ref<Vrak::SkipVideo>(sw)](bool on) {
        if (s) s->Change(on);
    });

    auto& source = ui.AddComponent<AudioSource>();
    source.clip = AudioClip::Load("UiTutorial");
    source.playOnAwake = true;
    auto& gate = ui.AddComponent<Vrak::SkipVideo>();
    gate.Livello = chain.Next(2);
    gate.UIcomponent = intro;
    gate.source = source;
}

void BuildShowcase(World& world, Scene& scene, const Chain& chain) {
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(50, 150, 0));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 1.1f;
    SceneObject& floor = world.CreateObject("Floor", scene);
    floor.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(60, 60);
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(Color{0.12f, 0.13f, 0.15f, 1});
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    // The floor holds the car up: the showcase stands on it for a few seconds.
    floor.SetTag("Ground");
    // The collision box is 1 high and centred at -0.5, so its top lies at -0.5 + 0.5 = 0, level
    // with the visible plane. Its 60 by 60 matches the plane; change both sizes together.
    SceneObject& slab = floor.CreateChild("Slab");
    slab.transform().SetLocalPosition({0, -0.5f, 0});
    slab.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    MakeCamera(world, scene, {4.5f, 1.6f, -5.5f}, {0, 0.6f, 0});
    SceneObject& spawn = world.CreateObject("Car Spawn Point", scene);
    spawn.transform().SetPosition({0, 0.6f, 0});
    spawn.transform().SetRotation(Euler(0, 210, 0));
    auto& intro = world.CreateObject("Pre Intro", scene).AddComponent<Vrak::PreIntroScript>();
    // The component's own car names are replaced only by a list that holds something, so a missing
    // or empty "showcaseCars" leaves them as they were.
    if (auto cars = List<std::string>(chain.data, "showcaseCars"); !cars.empty()) intro.CarNames = cars;
    intro.CarSpawnPoint = spawn;
    intro.livello = chain.Next(3);
}

void BuildVideoOffer(World& world, Scene& scene, const Chain& chain) {
    MakeCamera(world, scene, {0, 1, -5}, {0, 1, 0});
    SceneObject& ui = MakeCanvas(world, scene);
    FullScreen(ui, "Background", kUiDark);
    SceneObject& offer = Panel(ui, "Offer", {760, 360});
    Picture(offer, "Coin", kTop, {0, -50}, {64, 64}, "Coin");
    // Both scripts sit on the canvas and not on the panel, which is switched off below: the canvas
    // stays active and so can they. They are created before the buttons because the listeners
    // capture the Advertise component.
    auto& gate = ui.AddComponent<Vrak::SkipAdvertise>();
    auto& ad = ui.AddComponent<Vrak::Advertise>();
    ad.MainText = Label(offer, "Main Text", kCentre, {0, 30}, {700, 80}, 28, "", kUiAccent);
    ad.LoadText = Label(offer, "Load Text", kCentre, {0, -30}, {400, 40}, 22, "", kUiMuted);
    Button& watch = MakeButton(offer, "Watch", kBottom, {150, 34}, {260, 64}, "WATCH", [a = Ref<Vrak::Advertise>(ad)] {
        if (a) a->ShowRewardedVideo();
    }, kUiPrimary);
    MakeButton(offer, "Skip", kBottom, {-150, 34}, {260, 64}, "NO THANKS", [a = Ref<Vrak::Advertise>(ad)] {
        if (a) a->SkipButton();
    });
    ad.WatchButton = watch.gameObject();
    // The video script, the gate and the back key all receive Next(4), so each way past the offer
    // ends in the same scene. A change of target has to be made in all three.
    ad.livello = chain.Next(4);
    ad.MoneyToAdd = chain.data.value("videoReward", 10000);
    ad.gameId = chain.data.value("adGameId", std::string("tolvan-video"));
    offer.SetActive(false);
    gate.UI = offer;
    gate.NextScene = chain.Next(4);
    ui.AddComponent<Vrak::BackToScene>().livello = chain.Next(4);  // Escape or the back key passes the offer
    auto& sounds = ui.AddComponent<ButtonSounds>();
    auto& source = ui.AddComponent<AudioSource>();
    source.playOnAwake = false;
    sounds.Source = source;
    sounds.Clips = {AudioClip::Load("UiClick")};
}

void BuildProfile(World& world, Scene& scene, const Chain& chain) {
    MakeCamera(world, scene, {0, 1, -5}, {0, 1, 0});
    SceneObject& ui = MakeCanvas(world, scene);
    FullScreen(ui, "Background", kUiDark);
    auto& profile = ui.AddComponent<Vrak::ProfileCreatorScene>();
    // The last link goes straight to the menu, which is also what Next(5) would return.
    profile.livello = chain.menu;
    if (auto tracks = List<std::string>(chain.data, "firstRaceTracks"); !tracks.empty()) profile.RaceTracks = tracks;
    // The sprite is given the name from the JSON list. The pictures must be loaded before the card
    // is built, since its picture starts with the first of them; with no pictures it keeps the
    // blank one.
    for (const std::string& name : List<std::string>(chain.data, "profilePictures")) {
        Sprite picture = SpriteSheet::Get(kUiSheet, name);
        picture.name = name;
        profile.Profpictures.push_back(picture);
    }
    auto& texts = ui.AddComponent<Vrak::Localization>();
    profile.LocalizationManager = texts;
    Ref<Vrak::ProfileCreatorScene> p = profile;

    // Card and welcome panel are children of this form, which the profile script gets as its
    // canvas. The loading panel hangs on the UI root instead, so switching the form off does not
    // hide it.
    SceneObject& form = RectTransform::Create(ui, "Form").gameObject();
    form.GetComponent<RectTransform>()->Stretch();
    profile.canvas = form;
    SceneObject& card = Panel(form, "Driver License", {720, 460});
    profile.driverLicense = card;
    Label(card, "Title", kTop, {0, -20}, {680, 50}, 34, "DRIVER LICENCE", kUiAccent);
    Image& picture = Picture(card, "Picture", kCentre, {-220, 30}, {150, 150}, "", Color::white());
    if (!profile.Profpictures.empty()) picture.sprite = profile.Profpictures.front();
    profile.ProfPic = picture;
    MakeButton(card, "Next Picture", kCentre, {-220, -80}, {150, 48}, "NEXT", [p] {
        if (p) p->NextProfilePic();
    });
    Label(card, "Name Label", kCentre, {90, 90}, {360, 30}, 20, "Your name", kUiMuted);
    Image& nameFace = Picture(card, "Name", kCentre, {90, 50}, {360, 50}, "Button", Color{0.12f, 0.14f, 0.2f, 1});
    nameFace.raycastTarget = true;
    auto& field = nameFace.gameObject().AddComponent<InputField>();
    field.characterLimit = 20;
    field.textComponent = Label(nameFace.gameObject(), "Text", kCentre, {0, 0}, {340, 50}, 24);
    profile.NameInput = field;
    Label(card, "Help Label", kCentre, {90, -10}, {360, 30}, 20, "Driving help", kUiMuted);
    Image& dropFace = Picture(card, "Help", kCentre, {90, -50}, {360, 50}, "Button", kUiButton);
    dropFace.raycastTarget = true;
    auto& drop = dropFace.gameObject().AddComponent<Dropdown>();
    drop.captionText = Label(dropFace.gameObject(), "Label", kCentre, {0, 0}, {340, 50}, 22);
    // The dropdown reports a position, which goes to SelectHelper unchanged. The order of
    // "helpLevels" therefore carries meaning, not just the texts.
    for (const std::string& level : List<std::string>(chain.data, "helpLevels")) drop.options.push_back({level, {}});
    auto& help = dropFace.gameObject().AddComponent<Vrak::SetHelpinProfile>();
    help.HelpDrop = drop;
    drop.onValueChanged.AddListener([h = Ref<Vrak::SetHelpinProfile>(help)](int i) {
        if (h) h->SelectHelper(i);
    });
    // The entries are submitted before the card is closed.
    MakeButton(card, "Done", kBottom, {0, 30}, {260, 64}, "DONE", [p] {
        if (!p) return;
        p->SubmitPlayer();
        p->Close();
    }, kUiPrimary);

    SceneObject& welcome = Panel(form, "Welcome", {720, 320});
    profile.WelcomeMessage = welcome;
    profile.welcomeText = Label(welcome, "Welcome Text", kCentre, {0, 40}, {660, 120}, 28);
    MakeButton(welcome, "Later", kBottom, {-150, 30}, {260, 64}, "LATER", [p] {
        if (p) p->GoToMenu();
    });
    // Submits once more before the race is started, whereas LATER goes to the menu without
    // submitting.
    MakeButton(welcome, "First Race", kBottom, {150, 30}, {260, 64}, "FIRST RACE", [p] {
        if (!p) return;
        p->SubmitPlayer();
        p->GoToFirstRace();
    }, kUiPrimary);
    welcome.SetActive(false);

    SceneObject& loading = Panel(ui, "Loading", {520, 140});
    Label(loading, "Text", kCentre, {0, 0}, {480, 80}, 32, "LOADING...", kUiAccent);
    loading.SetActive(false);
    profile.LoadingUI = loading;
}

}  // namespace

// Fills the shared Chain and registers one builder for each name. When the file cannot be read as
// an object it returns before touching the Chain.
bool RegisterStartupScenes() {
    auto loaded = Resources::LoadJson("Menu/Startup.json");
    if (!loaded || !loaded->is_object()) {
        Log::Error("No start-up chain: assets/Menu/Startup.json is missing");
        return false;
    }
    Chain& chain = TheChain();
    chain.data = *loaded;
    chain.names = List<std::string>(chain.data, "chain");
    chain.menu = chain.data.value("menu", std::string("CarMenu"));
    using Builder = void (*)(World&, Scene&, const Chain&);
    const Builder builders[] = {BuildMusic, BuildMessage, BuildIntro, BuildShowcase, BuildVideoOffer, BuildProfile};
    // Must precede the loop, which indexes the builder table by name position and would run past
    // its end with a seventh name. List drops entries that are not strings, so six entries with
    // one number among them count as five and are refused. Clearing the names makes
    // FirstStartupScene return empty.
    if (chain.names.size() != std::size(builders)) {
        Log::Errorf("The start-up chain names {} scenes where it has {}", chain.names.size(), std::size(builders));
        chain.names.clear();
        return false;
    }
    // The function pointer is copied into the lambda because the table is local to this call,
    // while the Chain is looked up when the scene is built.
    for (size_t i = 0; i < chain.names.size(); ++i)
        World::RegisterScene(chain.names[i], [build = builders[i]](World& world, Scene& scene) { build(world, scene, TheChain()); });
    return true;
}

// The emptiness test comes first, since front() on an empty list is undefined.
std::string FirstStartupScene() {
    const Chain& chain = TheChain();
    return chain.names.empty() || !World::HasScene(chain.names.front()) ? std::string() : chain.names.front();
}

}  // namespace tolvan::scenes
