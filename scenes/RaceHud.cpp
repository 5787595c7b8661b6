/*
 * Builds the race screen's canvas around RaceUI: the builders make panels, texts and images and
 * store references to them in its fields. Buttons call RaceUI by method name, or the replay
 * manager looked up at the press. BuildRaceHud first finds what the scene already holds, then
 * registers the marker templates, builds the racing panel and the panels that replace or cover it,
 * which start hidden, and ends by handing the race manager the minimap's follower and any marker
 * names it lacks. Order matters, since later siblings draw over earlier ones.
 */
#include "scenes/RaceHud.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/DontAllowRestart.h"
#include "race/Localization.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "race/ReplayManager.h"
#include "race/TotaledUI.h"
#include "scenes/HudSpeedometer.h"
#include "scenes/PhotoModeKit.h"
#include "scenes/UiPlace.h"

namespace tolvan::scenes {
namespace {

using Vrak::RaceUI;

constexpr int kTableRows = 6;  // the most racers a track grid holds
constexpr int kMinimapTexture = 512;


const Color kPanelColor{0.05f, 0.06f, 0.09f, 0.82f};
const Color kButtonColor{0.18f, 0.22f, 0.32f, 1};
const Color kAccent{1, 0.78f, 0.1f, 1};

// An object placed at a point of its parent (anchor and pivot alike), offset and sized in canvas units.
SceneObject& Stretched(SceneObject& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    return rt.gameObject();
}

// Text lets clicks through, so a caption over a button leaves the press to the face behind it.
// Overflow is on: a line longer than the box runs past its edge and isn't wrapped.
Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            TextAnchor alignment, const std::string& text = "", Color color = Color::white()) {
    SceneObject& o = Place(parent, name, anchor, offset, size).gameObject();
    Text& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    t.raycastTarget = false;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.outlineWidth = 2;  // readable over a white kerb or the sky
    return t;
}

// Takes no clicks by default; Panel and MakeButton turn that on for the faces that need it.
Image& Box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color) {
    SceneObject& o = Place(parent, name, anchor, offset, size).gameObject();
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// Returned active, so its callers hide it themselves once its children are in.
SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 size) {
    Image& back = Box(parent, name, kCentre, {0, 0}, size, kPanelColor);
    back.raycastTarget = true;  // the race behind a panel takes no clicks
    return back.gameObject();
}

// An empty onClick is allowed and adds no listener; HudButton, the replay buttons and the photo
// button rely on this and get theirs afterwards. Adding the empty function would throw once the
// button is pressed.
SceneObject& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& caption,
                        std::function<void()> onClick, Vec2 size = {300, 90}) {
    Image& face = Box(parent, name, anchor, offset, size, kButtonColor);
    face.raycastTarget = true;
    Button& button = face.gameObject().AddComponent<Button>();
    if (onClick) button.onClick.AddListener(std::move(onClick));
    Label(face.gameObject(), "Caption", kCentre, {0, 0}, size, 36, TextAnchor::MiddleCenter, caption);
    return face.gameObject();
}

// The method is passed as a string, so the compiler doesn't catch a rename in RaceUI: the names
// given by the callers have to change with it.
SceneObject& HudButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& caption,
                       RaceUI& ui, const char* method, Vec2 size = {300, 90}) {
    SceneObject& o = MakeButton(parent, name, anchor, offset, caption, {}, size);
    o.GetComponent<Button>()->onClick.AddListener(ui, method);
    return o;
}

// The replay manager is looked up when pressed: the scene may make it after the HUD.
void OnReplay(const std::function<void(Vrak::ReplayManager&)>& action, SceneObject& button) {
    // The action is copied into the listener, because the function passed in is gone by the time
    // of a press. With no manager the press does nothing.
    button.GetComponent<Button>()->onClick.AddListener([action] {
        if (Vrak::ReplayManager::instance) action(*Vrak::ReplayManager::instance);
    });
}

// The results panel names the money the finish paid, once the results show.
class ResultsReward : public Component {
public:
    // Checks each frame until the race is both marked completed and in the Complete state, then
    // writes once and stays quiet. The flag is set before the amount is looked at, so Rewards must
    // hold its final value by then: 1500 gives "1500", while zero or less leaves the text
    // untouched for good.
    void Update() override {
        const Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
        RaceUI* ui = RaceUI::instance.get();
        if (written_ || !race || !ui || !race->raceCompleted || race->_raceState != Vrak::RaceState::Complete) return;
        written_ = true;
        if (race->Rewards > 0) ui->SetRewardText(std::to_string(race->Rewards), "", "");
    }

private:
    bool written_ = false;
};

// Rows of position, name and car, top down from the table's top edge.
std::vector<RaceUI::RacerInfoUI> Table(SceneObject& parent, const std::string& name, Vec2 offset, bool withVehicle) {
    // Rows step by 80 and are 72 high, so 8 separate them and the third starts 160 down. Six make
    // 480, which ends above the bottom buttons of both panels that use it.
    SceneObject& table = Place(parent, name, kTop, offset, {1100, 80.0f * kTableRows}).gameObject();
    std::vector<RaceUI::RacerInfoUI> rows;
    for (int k = 0; k < kTableRows; ++k) {
        SceneObject& row = Place(table, "Row " + std::to_string(k + 1), kTop, {0, -80.0f * k}, {1100, 72}).gameObject();
        RaceUI::RacerInfoUI info;
        info.position = Label(row, "Position", kTopLeft, {0, 0}, {120, 72}, 40, TextAnchor::MiddleCenter);
        info.name = Label(row, "Name", kTopLeft, {140, 0}, {520, 72}, 40, TextAnchor::MiddleLeft);
        if (withVehicle)
            info.vehicleName = Label(row, "Vehicle", kTopLeft, {680, 0}, {420, 72}, 36, TextAnchor::MiddleLeft);
        rows.push_back(info);
    }
    return rows;
}

// Gives the first match in root order, counting inactive objects, or null when there is none.
template <typename T>
T* FindInScene(const Scene& scene) {
    for (const auto& root : scene.rootObjects())
        if (auto* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// Checks root objects alone: a tagged camera nested under another object isn't found, and the
// callers then do without one.
SceneObject* FindMainCamera(const Scene& scene) {
    for (const auto& root : scene.rootObjects())
        if (root->CompareTag("MainCamera")) return root.get();
    return nullptr;
}

}  // namespace

// Can run again for a later race screen: a template already registered is kept, and the three
// names are tested one by one, so any of them can be supplied elsewhere first.
void RegisterMarkerTemplates() {
    Layers::Define(kMinimapLayer, "Minimap");
    // Makes a template builder for one colour. The colour is captured by value because the builder
    // runs later, after this function has returned.
    auto pointer = [](Color color) {
        return [color](SceneObject& root) {
            root.SetLayer(kMinimapLayer);
            root.AddComponent<Vrak::RacerPointer>();
            // Longer along z than across, so seen from above it shows which way the car lies.
            root.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({6, 0.5f, 9});
            // Made inside the builder, so markers don't share a material and recolouring one
            // leaves the rest alone.
            auto material = std::make_shared<Material>("Unlit/Color");
            material->SetColor(color);
            root.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        };
    };
    if (!World::HasTemplate(kPlayerPointer)) World::RegisterTemplate(kPlayerPointer, pointer(Color::green()));
    if (!World::HasTemplate(kOpponentPointer)) World::RegisterTemplate(kOpponentPointer, pointer(Color::red()));
    // The floating tag over another online player's car: the name, shown at close range.
    if (!World::HasTemplate(kNameTag))
        World::RegisterTemplate(kNameTag, [](SceneObject& root) {
            auto& tag = root.AddComponent<Vrak::RacerName>();
            SceneObject& label = root.CreateChild("Name");
            auto& text = label.AddComponent<TextMesh>();
            text.anchor = TextAnchor::MiddleCenter;
            text.alignment = TextAlignment::Center;
            text.characterSize = 0.1f;
            // A player's chosen name is shown as typed; markup in it isn't acted on.
            text.richText = false;
            tag.racerName = text;
            tag.MP.emplace_back(&label);
        });
}

namespace {

// Sets ui.racePanel, which BuildRaceHud needs for the minimap, photo mode and the pause shutter,
// so it has to run before those. The panel itself stays active; the parts that belong to one kind
// of race start hidden.
void BuildRacePanel(SceneObject& canvas, RaceUI& ui) {
    SceneObject& panel = Stretched(canvas, "Race Panel");
    ui.racePanel = panel;
    auto& r = ui.racingUI;

    // Top left: position and lap.
    r.rank = Label(panel, "Position", kTopLeft, {40, -30}, {360, 90}, 72, TextAnchor::UpperLeft);
    r.lap = Label(panel, "Lap", kTopLeft, {40, -125}, {360, 60}, 44, TextAnchor::UpperLeft);
    r.DriftLapPosition = Place(panel, "Drift Lap Position", kTopLeft, {40, -30}, {360, 60}).gameObject();

    // Top right: the clocks of the checkpoint and elimination races, and the pause button.
    SceneObject& checkpoints = Place(panel, "Checkpoints Panel", kTopRight, {-150, -30}, {420, 160}).gameObject();
    r.CheckPointsLeft = Label(checkpoints, "Checkpoints Left", kTopRight, {0, 0}, {420, 70}, 52, TextAnchor::UpperRight);
    r.CheckPointsTimeLeft =
        Label(checkpoints, "Time Left", kTopRight, {0, -75}, {420, 70}, 52, TextAnchor::UpperRight, "", kAccent);
    checkpoints.SetActive(false);
    r.CheckPointsPanel = checkpoints;
    // Shares its corner with the checkpoint and medal panels, so one kind should show at a time.
    // The offset of -150 keeps them off the pause button, which covers 120 to 20 from the right
    // edge.
    SceneObject& elimination = Place(panel, "Elimination Panel", kTopRight, {-150, -30}, {420, 90}).gameObject();
    r.EliminationTimeLeft =
        Label(elimination, "Elimination Time Left", kTopRight, {0, 0}, {420, 80}, 60, TextAnchor::UpperRight, "", kAccent);
    elimination.SetActive(false);
    r.EliminationPanel = elimination;
    HudButton(panel, "Pause Button", kTopRight, {-20, -20}, "II", ui, "PauseResume", {100, 100});

    // Centre: countdown, messages, wrong way, the finish.
    r.countdownBackGround = Box(panel, "Countdown Background", kCentre, {0, 80}, {420, 260}, {0, 0, 0, 0.45f}).gameObject();
    r.countdown = Label(panel, "Countdown", kCentre, {0, 80}, {420, 260}, 180, TextAnchor::MiddleCenter, "", kAccent);
    r.raceInfo = Label(panel, "Race Info", kCentre, {0, 300}, {1400, 80}, 48, TextAnchor::MiddleCenter);
    Image& wrongWay = Box(panel, "Wrong Way Image", kCentre, {0, -180}, {520, 110}, {0.8f, 0.05f, 0.05f, 0.7f});
    // Here the component is switched off, not its object; the text over it is a separate object
    // and stays active.
    wrongWay.SetEnabled(false);
    r.wrongwayImage = wrongWay;
    r.wrongwayText = Label(panel, "Wrong Way", kCentre, {0, -180}, {520, 110}, 64, TextAnchor::MiddleCenter);
    Image& finishedBack = Box(panel, "Finished Background", kCentre, {0, 80}, {900, 200}, {0, 0, 0, 0.6f});
    r.finishedText = Label(finishedBack.gameObject(), "Finished Text", kCentre, {0, 0}, {900, 200}, 120,
                           TextAnchor::MiddleCenter, "", kAccent);
    // The text is a child of the background, so hiding this one object hides both.
    finishedBack.gameObject().SetActive(false);
    r.finishedTextBackGround = finishedBack.gameObject();

    // Left: the in-race standings, shown by the scene's controls.
    SceneObject& standings = Place(panel, "Standings", kTopLeft, {40, -220}, {420, 60.0f * kTableRows}).gameObject();
    for (int k = 0; k < kTableRows; ++k) {
        SceneObject& row = Place(standings, "Row " + std::to_string(k + 1), kTopLeft, {0, -60.0f * k}, {420, 56}).gameObject();
        RaceUI::RacerInfoUI info;
        info.position = Label(row, "Position", kTopLeft, {0, 0}, {60, 56}, 34, TextAnchor::MiddleCenter, std::to_string(k + 1));
        info.name = Label(row, "Name", kTopLeft, {70, 0}, {350, 56}, 34, TextAnchor::MiddleLeft);
        // The place number is already filled in as k + 1, so rows start hidden and a race with
        // fewer racers than kTableRows shows no bare numbers.
        row.SetActive(false);
        r.inRaceStandings.push_back(info);
    }

    // The drift race: points, multiplier, praise and the next medal.
    SceneObject& drift = Place(panel, "Drift Panel", kTop, {0, -30}, {900, 300}).gameObject();
    auto& d = ui.driftUI;
    d.totalDriftPoints = Label(drift, "Total Drift Points", kTop, {0, 0}, {900, 90}, 72, TextAnchor::UpperCenter);
    d.currentDriftPoints = Label(drift, "Current Drift Points", kTop, {-60, -95}, {500, 70}, 56, TextAnchor::UpperCenter, "", kAccent);
    d.driftMultiplier = Label(drift, "Drift Multiplier", kTop, {260, -95}, {160, 70}, 56, TextAnchor::UpperLeft, "", kAccent);
    d.DriftOpinion = Label(drift, "Drift Opinion", kTop, {0, -170}, {900, 70}, 56, TextAnchor::UpperCenter);
    d.driftStatus = Label(drift, "Drift Status", kTop, {0, -240}, {900, 56}, 40, TextAnchor::UpperCenter);
    // Builds one medal's corner panel and writes its points label through the reference, straight
    // into driftUI. These hang on the racing panel, not on the drift panel, so hiding that one
    // doesn't hide them and each is switched off here.
    auto medalPanel = [&](const std::string& name, const std::string& caption, Color color, Ref<Text>& points) {
        SceneObject& p = Place(panel, name, kTopRight, {-150, -30}, {420, 120}).gameObject();
        Label(p, "Caption", kTopRight, {0, 0}, {420, 50}, 36, TextAnchor::UpperRight, caption, color);
        points = Label(p, "Points", kTopRight, {0, -55}, {420, 64}, 52, TextAnchor::UpperRight, "", color);
        p.SetActive(false);
        return Ref<SceneObject>(p);
    };
    d.goldPointsPanel = medalPanel("Gold Points Panel", "GOLD", kAccent, d.goldPoints);
    d.silverPointsPanel = medalPanel("Silver Points Panel", "SILVER", {0.8f, 0.8f, 0.85f, 1}, d.silverPoints);
    d.bronzePointsPanel = medalPanel("Bronze Points Panel", "BRONZE", {0.8f, 0.5f, 0.25f, 1}, d.bronzePoints);
    drift.SetActive(false);
    d.driftPanel = drift;

    // Bottom: the speed, its number growing leftward from the middle and the unit beside it,
    // so no number of digits can push either out of its place.
    Text& speed = Label(panel, "Speed", kBottom, {-170, 30}, {380, 100}, 72, TextAnchor::LowerRight);
    // Speed covers -360 to 20 from the middle and the unit 50 to 290, so 30 lie between them;
    // equal height and lower alignment keep them on one line.
    Label(panel, "Speed Unit", kBottom, {170, 30}, {240, 100}, 72, TextAnchor::LowerLeft, "KMH");
    speed.gameObject().AddComponent<HudSpeedometer>().speedText = speed;
}

}  // namespace

void BuildRaceHud(World& world, Scene& scene) {
    // Spans the whole build, so it must be declared before the first object is made.
    World::AwakeBatch batch(world);
    // Looked up this once: a race manager added to the scene later gets none of the wiring at the
    // end. A scene without one still gets its HUD.
    Vrak::RaceManager* race = FindInScene<Vrak::RaceManager>(scene);
    Vrak::Localization* texts = FindInScene<Vrak::Localization>(scene);
    RegisterMarkerTemplates();

    SceneObject& canvas = world.CreateObject("Race HUD", scene);
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    RaceUI& ui = canvas.AddComponent<RaceUI>();
    ui.menuScene = "CarMenu";
    ui.racingUI.playerColor = Color::green();
    ui.racingUI.normalColor = Color::white();

    // Bottom left: the minimap, the view of a camera that follows the player's car, in a dark frame.
    SceneObject& minimap = Box(canvas, "Minimap", kBottomLeft, {30, 30}, {320, 320}, Color{0, 0, 0, 0.6f}).gameObject();
    minimap.SetActive(false);
    ui.MiniMapObj = minimap;
    MinimapView map = AddMinimapView(world, scene, minimap, kMinimapTexture);
    ui.MiniMapTexture = map.texture;
    ui.MiniMapMat = map.material;  // the HUD puts the camera's texture into it
    Camera& mapCamera = map.camera;
    auto& follower = map.follower;

    // Has to come before the reparenting, which needs ui.racePanel. Passing false there keeps the
    // local offsets, and as the racing panel fills the canvas the map stays 30 in from the same
    // corner.
    BuildRacePanel(canvas, ui);
    // The minimap belongs to the racing screen: it goes with it, so neither the results, the
    // pause panel nor the replay's controls lie under it.
    if (ui.racePanel) minimap.transform().SetParent(&ui.racePanel->transform(), false);

    // The starting grid.
    SceneObject& grid = Panel(canvas, "Starting Grid Panel", {1300, 860});
    ui.startingGridPanel = grid;
    ui.RaceInformationTXT = Label(grid, "Race Information", kTop, {0, -30}, {1200, 70}, 48, TextAnchor::UpperCenter, "", kAccent);
    ui.startingGrid = Table(grid, "Grid", {0, -130}, true);
    ui.StartButton = HudButton(grid, "Start Button", kBottom, {0, 40}, "START", ui, "StartCountDown", {360, 100});
    Text& waiting = Label(grid, "Waiting For Players", kBottom, {0, 40}, {1200, 100}, 44, TextAnchor::MiddleCenter);
    // Lies in the start button's place, so one of the two should show. It is hidden by its own
    // object and stays hidden when the grid opens.
    waiting.gameObject().SetActive(false);
    ui.WaitingForPlayerTXT = waiting;
    grid.SetActive(false);

    // Collects the four restart buttons as they are made, in the pause, fail, results and drift
    // results panels. A restart button added elsewhere has to be handed to it as well.
    auto& noRestart = canvas.AddComponent<Vrak::DontAllowRestart>();

    // The pause.
    SceneObject& pause = Panel(canvas, "Pause Panel", {700, 620});
    Label(pause, "Title", kTop, {0, -40}, {600, 90}, 72, TextAnchor::UpperCenter, "PAUSED");
    HudButton(pause, "Resume Button", kCentre, {0, 100}, "RESUME", ui, "PauseResume");
    noRestart.Restart = HudButton(pause, "Restart Button", kCentre, {0, -10}, "RESTART", ui, "Restart");
    HudButton(pause, "Exit Button", kCentre, {0, -120}, "EXIT", ui, "Exit");
    // Made without a handler; AddPauseShutter below is given the button.
    SceneObject& photoButton = MakeButton(pause, "Photo Button", kCentre, {0, -230}, "PHOTO", {});
    pause.SetActive(false);
    ui.pausePanel = pause;

    // Pictures: photo mode from the racing panel, the pause menu's shutter, the minimap's zoom.
    SceneObject* mainCamera = FindMainCamera(scene);
    VehicleCamera* follow = mainCamera ? mainCamera->GetComponent<VehicleCamera>() : nullptr;
    if (ui.racePanel) BuildPhotoMode(world, scene, {*ui.racePanel, *ui.racePanel, &minimap, follow, nullptr, race, nullptr});
    if (ui.racePanel)
        AddPauseShutter(world, scene, *photoButton.GetComponent<Button>(), *ui.racePanel, &minimap,
                        mainCamera ? mainCamera->GetComponent<Camera>() : nullptr);
    AddMinimapZoom(minimap, mapCamera);

    // Knocked out.
    SceneObject& fail = Panel(canvas, "Fail Panel", {1100, 560});
    ui.failTitle = Label(fail, "Fail Title", kTop, {0, -40}, {1000, 100}, 80, TextAnchor::UpperCenter, "", {1, 0.3f, 0.3f, 1});
    ui.failReason = Label(fail, "Fail Reason", kTop, {0, -160}, {1000, 120}, 40, TextAnchor::UpperCenter);
    noRestart.RestartFail = HudButton(fail, "Restart Button", kBottom, {-170, 50}, "RESTART", ui, "Restart");
    HudButton(fail, "Exit Button", kBottom, {170, 50}, "EXIT", ui, "Exit");
    fail.SetActive(false);
    ui.failRacePanel = fail;

    // Results: the standings table, or the drift results, and the reward.
    SceneObject& complete = Panel(canvas, "Race Complete Panel", {1300, 900});
    Label(complete, "Title", kTop, {0, -30}, {1200, 80}, 64, TextAnchor::UpperCenter, "RESULTS", kAccent);
    // The two result views fill the same panel: the standings start active, the drift view hidden.
    // Each has its own restart button, while the title, reward, replay and exit belong to the
    // panel and serve both.
    SceneObject& results = Stretched(complete, "Race Results Panel");
    ui.raceResults = Table(results, "Results", {0, -130}, true);
    noRestart.RestartEnd = HudButton(results, "Restart Button", kBottom, {-330, 40}, "RESTART", ui, "Restart");
    ui.raceResultsPanel = results;
    SceneObject& driftResults = Stretched(complete, "Drift Results Panel");
    auto& dr = ui.driftResults;
    dr.totalPoints = Label(driftResults, "Total Points", kTop, {0, -150}, {1100, 80}, 56, TextAnchor::UpperCenter);
    dr.bestDrift = Label(driftResults, "Best Drift", kTop, {0, -240}, {1100, 70}, 44, TextAnchor::UpperCenter);
    dr.longestDrift = Label(driftResults, "Longest Drift", kTop, {0, -320}, {1100, 70}, 44, TextAnchor::UpperCenter);
    // The three medals share one place, so with more than one shown the last made covers the rest.
    dr.gold = Box(driftResults, "Gold", kCentre, {0, -80}, {180, 180}, kAccent);
    dr.silver = Box(driftResults, "Silver", kCentre, {0, -80}, {180, 180}, {0.8f, 0.8f, 0.85f, 1});
    dr.bronze = Box(driftResults, "Bronze", kCentre, {0, -80}, {180, 180}, {0.8f, 0.5f, 0.25f, 1});
    noRestart.RestartDrift = HudButton(driftResults, "Restart Button", kBottom, {-330, 40}, "RESTART", ui, "Restart");
    driftResults.SetActive(false);
    ui.driftResultsPanel = driftResults;
    ui.rewardTexts.rewardCurrency = Label(complete, "Reward", kBottom, {0, 150}, {1200, 70}, 48, TextAnchor::MiddleCenter, "", kAccent);
    // Sits on the results panel, so it doesn't update while that is hidden.
    complete.AddComponent<ResultsReward>();
    OnReplay([](Vrak::ReplayManager& r) { r.ViewReplay(); },
             MakeButton(complete, "View Replay Button", kBottom, {0, 40}, "REPLAY", {}));
    HudButton(complete, "Exit Button", kBottom, {330, 40}, "EXIT", ui, "Exit");
    complete.SetActive(false);
    ui.raceCompletePanel = complete;

    // The replay: its progress and playback controls along the bottom.
    SceneObject& replay = Stretched(canvas, "Replay Panel");
    Box(replay, "Progress Back", kBottom, {0, 150}, {1400, 24}, {0, 0, 0, 0.5f});
    Image& progress = Box(replay, "Progress Bar", kBottom, {0, 150}, {1400, 24}, kAccent);
    // A filled image is cut to its fraction and keeps its size: at 0.5 it shows 700 of its 1400
    // units over the dark bar. It starts at 0.
    progress.type = ImageType::Filled;
    progress.fillMethod = FillMethod::Horizontal;
    progress.SetFillAmount(0);
    ui.progressBar = progress;
    OnReplay([](Vrak::ReplayManager& r) { r.PauseReplay(); },
             MakeButton(replay, "Pause Replay Button", kBottom, {-480, 30}, "PAUSE", {}, {220, 90}));
    OnReplay([](Vrak::ReplayManager& r) { r.AdjustPlaybackSpeed(2); },
             MakeButton(replay, "Speed 2 Button", kBottom, {-240, 30}, "x2", {}, {220, 90}));
    OnReplay([](Vrak::ReplayManager& r) { r.AdjustPlaybackSpeed(4); },
             MakeButton(replay, "Speed 4 Button", kBottom, {0, 30}, "x4", {}, {220, 90}));
    OnReplay([](Vrak::ReplayManager& r) { r.AdjustPlaybackSpeed(-1); },
             MakeButton(replay, "Rewind Button", kBottom, {240, 30}, "<<", {}, {220, 90}));
    OnReplay([](Vrak::ReplayManager& r) { r.ExitReplay(); },
             MakeButton(replay, "Exit Replay Button", kBottom, {480, 30}, "CLOSE", {}, {220, 90}));
    replay.SetActive(false);
    ui.replayPanel = replay;

    // The wreck notice.
    auto& totaled = canvas.AddComponent<Vrak::TotaledUI>();
    // On the canvas itself, so a wreck is announced whichever panel is up, and under the fade,
    // which is made later.
    totaled.TotaledText =
        Label(canvas, "Totaled Text", kCentre, {0, 0}, {1400, 200}, 140, TextAnchor::MiddleCenter, "TOTALED", {1, 0.2f, 0.1f, 1})
            .gameObject();
    totaled.TotaledText->SetActive(false);  // shown by a wreck only, never while the race loads
    // The animator and the sound go on the canvas, which is active, not on the text, which starts
    // hidden.
    totaled.anim = canvas.AddComponent<Animator>();
    totaled.source = canvas.AddComponent<AudioSource>();
    totaled.DestroyedClip = AudioClip::Load("Wrecked");

    // Last child, so it covers everything; transparent, so the first frame's fade-out runs.
    Image& fade = Box(canvas, "Screen Fade", kCentre, {0, 0}, {0, 0}, {0, 0, 0, 0});
    // Stretch replaces the zero size. Box turned raycasts off, without which this unseen sheet
    // would swallow the clicks meant for the buttons below.
    fade.rectTransform()->Stretch();
    ui.screenFade = fade;

    // The direction arrow rides in front of the main camera; WaypointArrow on the car turns it.
    SceneObject& arrow = world.CreateObject("Waypoint Arrow", scene);
    // With no camera the arrow stays a root object where it was created. Otherwise it rides 1.1 up
    // and 4 ahead in the camera's own space.
    if (SceneObject* camera = FindMainCamera(scene)) {
        arrow.transform().SetParent(&camera->transform(), false);
        arrow.transform().SetLocalPosition({0, 1.1f, 4});
    }
    arrow.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({0.25f, 0.08f, 0.8f});
    auto arrowMaterial = std::make_shared<Material>("Unlit/Color");
    arrowMaterial->SetColor(kAccent);
    arrow.AddComponent<MeshRenderer>().SetSharedMaterial(arrowMaterial);
    arrow.SetActive(false);
    ui.WaypointArrow = arrow;

    // The session's localised words (start, finish, knock-outs) come from the scene's table.
    if (!texts) texts = &canvas.AddComponent<Vrak::Localization>();
    // The scene's own choices win: the table and the three template names are set only where
    // empty. The minimap's follower is the exception and replaces what was there, since this HUD
    // has just made that camera. The names are those registered at the start of this function.
    if (race) {
        if (!race->LocalizationManager) race->LocalizationManager = *texts;
        race->MiniMapCam = follower;
        if (race->playerPointer.empty()) race->playerPointer = kPlayerPointer;
        if (race->opponentPointer.empty()) race->opponentPointer = kOpponentPointer;
        if (race->racerName.empty()) race->racerName = kNameTag;
    }
}

}  // namespace tolvan::scenes
