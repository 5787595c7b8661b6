/*
 * Builds the places where free-roam players meet and ties them to the session's `CarMeeting`.
 * `PlaceCarMeets` fills the meeting from the session and the data files, builds its HUD panel and
 * the marker volumes, and then lays out what needs the loop road. Road spots come from
 * `LoopPlaces`, the loop's nodes with their directions, and from `Walk`, which steps along them
 * past a list of spots to avoid. That list must be complete before the first walk, so the
 * gathering square, which adds its own centre to it, is built before the street meets. Cars are
 * noticed through trigger boxes; the visible shapes get no collider here.
 */
#include "scenes/CarMeetPlaces.h"

#include <algorithm>
#include <cmath>

#include "online/CarMeetTrigger.h"
#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "online/ActObjNearPlayer.h"
#include "online/LR_FinishLine.h"
#include "online/OnlineEvent.h"
#include "online/PlatformManager.h"
#include "online/RoamSession.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/InputManager.h"
#include "race/Localization.h"
#include "race/WaypointCircuit.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr float kClearOfSpawns = 30;  // metres a meet keeps from spawn points, pads and the finish
constexpr float kFirstMeetAhead = 40; // metres of loop before the first street meet
constexpr float kVolumeHeight = 3;
constexpr float kLaneMeetLength = 6;
// Width across the road, height and length along it, since the volumes' local z axis is turned to
// the driving direction.
const Vec3 kLayBy{6, 3, 8};
const Color kStreetGlow{1, 0.55f, 0.1f, 1};
constexpr int kMaxListed = 64;  // names, sponsors and fees a data file may list
constexpr int kIgnoreRaycast = 2;  // volumes only count cars: ray casts (wheels, checks) pass through

// Each call makes its own material, so recolouring one object cannot change another. It is unlit,
// so pads, signs and bands keep their colour at any time of day.
std::shared_ptr<Material> Glow(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
}

// Adds only a mesh and a renderer, so cars drive through whatever is built with it. The parent is
// set without keeping the world pose, which lets callers place the returned object with
// `SetLocalPosition`; those that use `SetPosition` give world coordinates instead.
SceneObject& Visual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    Transform* parent) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Glow(color));
    return o;
}

// Splits text into its non-empty lines and stops at `kMaxListed` of them. Both line endings work:
// "Ann\r\n\r\nBob" gives "Ann" and "Bob", as the blank line is empty once its '\r' is gone.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t begin = 0;
    // `begin` may equal the size when the text ends in a newline; `substr` accepts that and gives
    // an empty line, which is dropped before the loop breaks.
    while (begin <= text.size() && out.size() < kMaxListed) {
        size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out.push_back(std::move(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out;
}

// The street meets' places along the loop: each a node clear of every spot to avoid.
struct LoopPlaces {
    std::vector<Vec3> nodes;
    Vec3 centre{0};
    // Wraps from the last node to the first, as the loop is closed. The node list must not be
    // empty, or this divides by zero; `PlaceCarMeets` leaves before any use if there are fewer
    // than 8 nodes.
    size_t Next(size_t k) const { return (k + 1) % nodes.size(); }
    // The height is dropped, so a volume turned to this direction stands upright on a slope too.
    Vec3 Along(size_t k) const { return Normalized(Flat(nodes[Next(k)] - nodes[k])); }
    bool Straight(size_t k) const {
        // The size is added before the subtraction because `size_t` cannot go below zero: with 8
        // nodes, node 0 gives (0 + 8 - 1) % 8 = 7.
        const size_t before = (k + nodes.size() - 1) % nodes.size();
        // The dot product of two unit directions is the cosine of the bend at this node, so 0.995
        // allows a turn of a little under 6 degrees.
        return Dot(Normalized(Flat(nodes[k] - nodes[before])), Along(k)) > 0.995f;
    }
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

// Measures on the ground plane, so a spot on a bridge above still counts as near. Exactly 30
// metres away is clear, and so is any place when the list is empty.
bool Clear(Vec3 at, const std::vector<Vec3>& avoid) {
    for (const Vec3& a : avoid)
        if (Distance(LoopPlaces::Flat(at), LoopPlaces::Flat(a)) < kClearOfSpawns) return false;
    return true;
}

// From node `from`, the first node at least `ahead` metres on that is clear and on a straight.
size_t Walk(const LoopPlaces& loop, size_t from, float ahead, const std::vector<Vec3>& avoid) {
    float driven = 0;
    size_t k = from;
    // Two laps at most, so the search ends even if no node meets all three conditions; it then
    // returns the node it stopped at, which has not passed them. Callers therefore always get a
    // valid index.
    for (size_t steps = 0; steps < 2 * loop.nodes.size(); ++steps) {
        const size_t next = loop.Next(k);
        // Length is added before the tests, so the distance counts up to the node being judged and
        // `from` itself is not considered until a full lap has passed.
        driven += Distance(loop.nodes[k], loop.nodes[next]);
        k = next;
        if (driven >= ahead && Clear(loop.nodes[k], avoid) && loop.Straight(k)) return k;
    }
    return k;
}

// `at` and `facing` are in world space even when a parent is given, because they are set after the
// parenting. The box is centred on `at`, so callers raise it by about half its height.
SceneObject& MeetVolume(World& world, Scene& scene, const std::string& name, Vec3 at, Quat facing, Vec3 size,
                        CarMeeting& meet, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.transform().SetPositionAndRotation(at, facing);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    o.SetLayer(kIgnoreRaycast);
    // The trigger component is what links a car entering the box to the meeting; callers set its
    // cover or special-event flag afterwards, and a street meet leaves both alone.
    o.AddComponent<CarMeetTrigger>().metManager = meet;
    return o;
}

// A street meet's look: a glowing pad on the road with a lit post at its side.
void Dress(World& world, Scene& scene, SceneObject& volume, Vec3 size, float postSide) {
    Transform* t = &volume.transform();
    Visual(world, scene, "Meet Pad", Mesh::Cube({size.x, 0.04f, size.z}), Color{kStreetGlow.r, kStreetGlow.g, kStreetGlow.b, 1}, t)
        .transform().SetLocalPosition({0, -size.y * 0.5f + 0.1f, 0});
    Visual(world, scene, "Meet Post", Mesh::Cube({0.3f, 4, 0.3f}), Color{0.2f, 0.2f, 0.24f, 1}, t)
        .transform().SetLocalPosition({postSide * (size.x * 0.5f + 0.4f), 0.5f, 0});
    SceneObject& lamp = Visual(world, scene, "Meet Lamp", Mesh::Cube({0.7f, 0.5f, 0.7f}), kStreetGlow, t);
    lamp.transform().SetLocalPosition({postSide * (size.x * 0.5f + 0.4f), 2.7f, 0});
    auto& light = lamp.AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 14;
    light.color = kStreetGlow;
}

// Creates the panel's parts and hands each to the meeting, which fills in the empty texts. The
// panel and the notice start hidden, and both are children of `canvas`, so the notice can show
// without the panel.
void BuildInvitation(SceneObject& canvas, CarMeeting& meet) {
    Ref<CarMeeting> m = meet;
    SceneObject& prompt = Panel(canvas, "Meet Invitation", kCentre, {0, 40}, {980, 480}, UiPanel(0.94f));
    Label(prompt, "Title", {0.5f, 1}, {0, -18}, {900, 54}, 40, "CAR MEET", kUiAccent).fontStyle = FontStyle::Bold;
    meet.MessageFromText = Label(prompt, "From", {0.5f, 1}, {0, -86}, {900, 48}, 34, "");
    Text& message = Label(prompt, "Message", {0.5f, 1}, {0, -146}, {900, 110}, 30, "", kUiMuted);
    message.horizontalOverflow = HorizontalWrapMode::Wrap;
    meet.MessageText = message;
    meet.EntryFeeText = Label(prompt, "Entry Fee", {0.5f, 1}, {0, -266}, {900, 46}, 32, "");
    // All three accept buttons use this one position, so no more than one of them should be active
    // at a time.
    const Vec2 acceptAt{-180, 62}, size{320, 84};
    auto accept = [&](const char* name, const char* caption, void (CarMeeting::*call)()) {
        // The button keeps a `Ref` and tests it at each press, so a press after the meeting is
        // gone does nothing.
        Button& b = MakeButton(prompt, name, {0.5f, 0}, acceptAt, size, caption, [m, call] {
            if (m) (m.get()->*call)();
        }, ButtonLook(kUiPrimary));
        return Ref<SceneObject>(&b.gameObject());
    };
    meet.AcceptRaceButton = accept("Accept Race Button", "RACE", &CarMeeting::AcceptRace);
    meet.AcceptCoverButton = accept("Accept Cover Button", "SHOOT", &CarMeeting::AcceptCover);
    meet.AcceptSpecialEventButton = accept("Accept Special Event Button", "ENTER", &CarMeeting::AcceptSpecialEvent);
    MakeButton(prompt, "Decline Button", {0.5f, 0}, {180, 62}, size, "DECLINE", [m] {
        if (m) m->DeclineRece();
    }, ButtonLook(Color{0.45f, 0.14f, 0.14f, 1}));
    Label(prompt, "Keys", {0.5f, 0}, {0, 14}, {900, 36}, 22, "RETURN / A ACCEPT      ESCAPE / B DECLINE", kUiMuted);
    prompt.SetActive(false);
    meet.racePrompt = prompt;

    // The online notice: above the panel, and it stays after a decline.
    SceneObject& notice = Panel(canvas, "Meet Notice", kCentre, {0, 330}, {980, 64}, Color{0.45f, 0.3f, 0.05f, 0.92f});
    meet.AllertText = Label(notice, "Text", kCentre, {0, 0}, {950, 60}, 28, "");
    notice.SetActive(false);
    meet.AllertUI = notice;
}

// While the gathering menu shows, Return and the controller's A accept it, and the car's
// own use of Return (respawn) rests, so one press does not do both.
class GatheringKeys : public Component {
public:
    Ref<SceneObject> menu;
    Ref<Button> accept;

    void Update() override {
        const bool showing = menu && menu->activeInHierarchy();
        Vrak::InputManager* input = Vrak::InputManager::instance.get();
        // `held_` makes the swap happen once per showing. A second swap would store `None` as the
        // key to give back, and respawn would stay dead. If there is no input manager yet, the
        // next frame tries again.
        if (showing && input && !held_) {
            held_ = true;
            respawnKey_ = std::exchange(input->keyboardInput.respawnKey, KeyCode::None);
        } else if (!showing && held_) {
            Release();
        }
        // Comes after the key handling, so the respawn key is given back even on frames where the
        // menu is hidden or the button is missing.
        if (!showing || !accept) return;
        if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
            Input::GetKeyDown(KeyCode::JoystickButton0))
            accept->Press();
    }
    // If the object goes while the menu is still up, `Update` no longer runs, so the key has to be
    // given back here.
    void OnDestroy() override {
        if (held_) Release();
    }

private:
    void Release() {
        held_ = false;
        if (Vrak::InputManager* input = Vrak::InputManager::instance.get()) {
            input->keyboardInput.respawnKey = respawnKey_;
        }
    }
    bool held_ = false;
    KeyCode respawnKey_ = KeyCode::Return;
};

// An object shown only near the car: a volume round it with `ActObjNearPlayer`.
void ShowNear(World& world, Scene& scene, SceneObject& shown, Vec3 centre, Vec3 size, const std::string& name) {
    SceneObject& v = world.CreateObject(name, scene);
    v.transform().SetPosition(centre);
    auto& box = v.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    v.SetLayer(kIgnoreRaycast);
    v.AddComponent<ActObjNearPlayer>().Obj = shown;
    shown.SetActive(false);
}

// The gathering point: a paved square beside the loop road with its bays, its volume and
// menu, a sign and roadside barriers shown only near the car.
void PlaceGatheringSquare(World& world, Scene& scene, RoamSession& manager, const LoopPlaces& loop, float roadWidth,
                          float square, std::vector<Vec3>& avoid) {
    // Beside the loop's southern straight, at the node nearest its middle.
    float south = 1e30f;
    for (const Vec3& p : loop.nodes) south = std::min(south, p.z);
    size_t at = 0;
    float best = 1e30f;
    for (size_t k = 0; k < loop.nodes.size(); ++k) {
        const float off = std::abs(loop.nodes[k].x - loop.centre.x);
        // Nodes within a metre of the smallest z count as the southern straight; of these the one
        // closest in x to the loop's centre wins, and the first one on a tie.
        if (loop.nodes[k].z < south + 1 && off < best) best = off, at = k;
    }
    const Vec3 road = loop.nodes[at];
    const float ground = road.y - 0.5f;  // the loop's points ride half a metre over the road
    // Sets the square 4 metres beyond the road's edge. With a road 12 wide and a square of 24, its
    // centre lies 6 + 4 + 12 = 22 metres south of the node's z.
    const Vec3 centre{loop.centre.x, ground, road.z - roadWidth * 0.5f - 4 - square * 0.5f};
    // The list belongs to the caller: this entry keeps the street meets placed later away from the
    // square.
    avoid.push_back(centre);

    SceneObject& place = world.CreateObject("Gathering Square", scene);
    place.transform().SetPosition(centre);
    Visual(world, scene, "Paving", Mesh::Cube({square, 0.1f, square}), Color{0.5f, 0.47f, 0.42f, 1}, &place.transform())
        .transform().SetLocalPosition({0, 0.05f, 0});
    // A drive from the road onto the square.
    Visual(world, scene, "Drive", Mesh::Cube({10, 0.06f, 4.4f}), Color{0.5f, 0.47f, 0.42f, 1}, &place.transform())
        .transform().SetLocalPosition({0, 0.03f, square * 0.5f + 2.2f});
    auto& event = place.AddComponent<OnlineEvent>();
    constexpr int kBays = 4;
    // The centre of the first bay, chosen so that the row of four is centred on the square: it
    // lies one and a half spacings left of the middle.
    event.Position = centre + Vec3(-event.Spacing * (kBays - 1) * 0.5f, 0.6f, 0);
    // Four bays need five lines, each half a spacing off a bay's centre. The height 0.6 - 0.49 =
    // 0.11 puts them right on top of the paving, which ends at 0.1.
    for (int b = 0; b <= kBays; ++b)
        Visual(world, scene, "Bay Line", Mesh::Cube({0.15f, 0.02f, 5.5f}), Color{0.95f, 0.95f, 0.9f, 1}, &place.transform())
            .transform().SetPosition(event.Position + Vec3(event.Spacing * (static_cast<float>(b) - 0.5f), -0.49f, 0));
    auto& box = place.AddComponent<BoxCollider>();
    box.SetSize({square, 3, square});
    box.SetCenter({0, 1.5f, 0});
    box.SetIsTrigger(true);
    place.SetLayer(kIgnoreRaycast);

    // The sign at the square's far edge.
    SceneObject& sign = world.CreateObject("Gathering Sign", scene);
    sign.transform().SetPosition(centre + Vec3(0, 0, -square * 0.5f - 1));
    Visual(world, scene, "Board", Mesh::Cube({9, 2.6f, 0.3f}), Color{0.1f, 0.35f, 0.75f, 1}, &sign.transform())
        .transform().SetLocalPosition({0, 4.6f, 0});
    for (float side : {-1.0f, 1.0f})
        Visual(world, scene, "Sign Post", Mesh::Cube({0.3f, 4.6f, 0.3f}), Color{0.2f, 0.2f, 0.24f, 1}, &sign.transform())
            .transform().SetLocalPosition({side * 4, 2.3f, 0});
    // White bands across the board: the meeting point's mark, seen from the road.
    for (float y : {4.0f, 4.6f, 5.2f})
        Visual(world, scene, "Sign Band", Mesh::Cube({7.6f, 0.22f, 0.05f}), Color{0.95f, 0.95f, 0.95f, 1}, &sign.transform())
            .transform().SetLocalPosition({0, y, 0.18f});
    ShowNear(world, scene, sign, centre, {square + 90, 12, square + 90}, "Gathering Sign Volume");

    // Barriers along the road's edge either side of the drive.
    SceneObject& barriers = world.CreateObject("Roadside Barriers", scene);
    for (int k = -4; k <= 4; ++k) {
        // Leaves out -1, 0 and 1. The nearest barriers are then centred 6.4 metres out and, at 2.6
        // wide, begin at 5.1, just outside the drive, which reaches 5 metres to each side.
        if (std::abs(k) < 2) continue;  // the drive stays open
        Visual(world, scene, "Barrier", Mesh::Cube({2.6f, 0.9f, 0.5f}), k % 2 ? Color{0.9f, 0.15f, 0.1f, 1} : Color{0.95f, 0.95f, 0.95f, 1},
               &barriers.transform())
            .transform().SetPosition({centre.x + 3.2f * static_cast<float>(k), ground + 0.45f, road.z - roadWidth * 0.5f - 1});
    }
    ShowNear(world, scene, barriers, {centre.x, ground, road.z}, {square + 70, 12, roadWidth + 40}, "Roadside Barriers Volume");

    // The menu: one line and Accept, over the driving HUD.
    if (!manager.RacePanel) return;
    SceneObject& menu = Panel(*manager.RacePanel, "Gathering Menu", {0, 0.5f}, {40, 120}, {640, 170}, UiPanel(0.9f));
    Label(menu, "Line", {0.5f, 1}, {0, -14}, {600, 60}, 28, "Line up with everyone here in 10 seconds?");
    Ref<OnlineEvent> e = event;
    Button& accept = MakeButton(menu, "Accept Button", {0.5f, 0}, {0, 14}, {300, 64}, "ACCEPT", [e] {
        if (e) e->Accepted();
    }, ButtonLook(kUiPrimary));
    menu.SetActive(false);
    event.Menu = menu;
    // The keys sit on the square and not on the menu, because a component on the hidden menu would
    // not be updated and could not give the respawn key back.
    auto& keys = place.AddComponent<GatheringKeys>();
    keys.menu = menu;
    keys.accept = accept;
}

}  // namespace

void PlaceCarMeets(World& world, Scene& scene, RoamSession& manager, float roadWidth) {
    CarMeeting* meetPtr = manager.meet.get();
    if (!meetPtr) return;
    CarMeeting& meet = *meetPtr;
    auto data = Resources::LoadJson(kMeetData);
    // A missing file or one whose top level is not an object becomes an empty object, so the
    // lookups below fall back to their defaults.
    const Json d = data && data->is_object() ? *data : Json::object();
    if (!data) Log::Warningf("No car-meet data {}.json: the meets have no sponsors or fees", kMeetData);

    meet.Manager = Ref<Component>(&manager);
    meet.racePanel = manager.RacePanel;
    meet.screenFade = manager.screenFade;
    meet.fadeSpeed = manager.fadeSpeed;
    meet.Source = manager.GetComponent<AudioSource>();
    meet.NotificationClip = AudioClip::Load("NotificationClip");
    // Searches inactive objects too and compares scenes, because the world may hold objects of
    // another scene at the same time.
    for (auto* l : world.FindObjectsOfType<Vrak::Localization>(true))
        if (&l->gameObject().scene() == &scene) meet.LocalizationManager = *l;
    if (auto names = Resources::LoadText("RacerNames")) meet.Names = Lines(*names);
    for (const Json& s : d.value("sponsors", Json::array()))
        if (s.is_string() && meet.SponsorNames.size() < kMaxListed) meet.SponsorNames.push_back(s.get<std::string>());
    // Entries that are not whole numbers are skipped and the rest are limited: -50 becomes 0 and
    // 20000 becomes 10000.
    for (const Json& f : d.value("fees", Json::array()))
        if (f.is_number_integer() && meet.EnterFee.size() < kMaxListed) meet.EnterFee.push_back(std::clamp(f.get<int>(), 0, 10000));
    meet.RaceScenes = TrackScenes();
    meet.SpecialraceScenes = TrackScenes();

    // The panel goes under the HUD's fade, which must still cover everything.
    if (manager.screenFade && manager.screenFade->transform().parent()) {
        SceneObject& canvas = manager.screenFade->transform().parent()->gameObject();
        BuildInvitation(canvas, meet);
        manager.screenFade->transform().SetAsLastSibling();
    }

    // The cover and special-event meets: volumes under the session's markers, shown with them.
    auto markerVolume = [&](const Ref<SceneObject>& marker, bool cover) {
        if (!marker) return;
        SceneObject& v = MeetVolume(world, scene, cover ? "Cover Meet Volume" : "Special Event Meet Volume", Vec3(0), Identity(),
                                    {6, kVolumeHeight, 6}, meet, &marker->transform());
        // Replaces the world position given above: the box now stands on the marker, its centre
        // 1.5 metres up, wherever the marker is.
        v.transform().SetLocalPosition({0, kVolumeHeight * 0.5f, 0});
        auto* trigger = v.GetComponent<CarMeetTrigger>();
        trigger->CoverTrigger = cover;
        trigger->SpecialEventTrigger = !cover;
    };
    markerVolume(manager.CoverMeet, true);
    markerVolume(manager.SpecialRaceMeet, false);

    // The street meets on the loop road.
    LoopPlaces loop;
    for (auto* circuit : world.FindObjectsOfType<Vrak::WaypointCircuit>(true))
        if (&circuit->gameObject().scene() == &scene && circuit->gameObject().name() == kFreeRoamLoop)
            for (const auto& node : circuit->waypointList.items)
                if (node) loop.nodes.push_back(node->transform().position());
    // By now the panel and the marker volumes exist, so a map without a loop still has those
    // meets; it gets no street meets and no gathering square.
    if (loop.nodes.size() < 8) {
        Log::Warning("The map has no loop road: no street-race meets");
        return;
    }
    for (const Vec3& p : loop.nodes) loop.centre += p / static_cast<float>(loop.nodes.size());
    std::vector<Vec3> avoid;
    Vec3 spawnCentre{0};
    std::vector<const std::vector<Ref<SceneObject>>*> spawnLists{&manager.SinglePlayerSpawn};
    if (auto* free = dynamic_cast<FreeRoamManager*>(&manager)) spawnLists.push_back(&free->MultiPlayerSpawn);
    for (const auto* list : spawnLists)
        for (const auto& p : *list)
            if (p) avoid.push_back(p->transform().position());
    // Must run before the pads and finish lines join the list, as this is the mean of the spawn
    // points alone. With no spawn points the loop body never runs, so nothing is divided by zero
    // and the centre stays at the origin.
    for (const Vec3& a : avoid) spawnCentre += a / static_cast<float>(avoid.size());
    for (auto* pad : world.FindObjectsOfType<PlatformManager>(true))
        if (&pad->gameObject().scene() == &scene) avoid.push_back(pad->transform().position());
    for (auto* finish : world.FindObjectsOfType<LR_FinishLine>(true))
        if (&finish->gameObject().scene() == &scene) avoid.push_back(finish->transform().position());
    if (dynamic_cast<FreeRoamManager*>(&manager))
        PlaceGatheringSquare(world, scene, manager, loop, roadWidth, std::clamp(d.value("gatheringSquare", 24.0f), 16.0f, 40.0f), avoid);
    size_t start = 0;
    // The walk starts at the node nearest the spawn points, so the first street meet lies shortly
    // ahead of where players begin, in the loop's node order.
    for (size_t k = 0; k < loop.nodes.size(); ++k)
        if (Distance(loop.nodes[k], spawnCentre) < Distance(loop.nodes[start], spawnCentre)) start = k;
    float perimeter = 0;
    for (size_t k = 0; k < loop.nodes.size(); ++k) perimeter += Distance(loop.nodes[k], loop.nodes[loop.Next(k)]);

    SceneObject& meets = world.CreateObject("Street Race Meets", scene);
    const size_t lane = Walk(loop, start, kFirstMeetAhead, avoid);
    {
        const Vec3 size{roadWidth, kVolumeHeight, kLaneMeetLength};
        SceneObject& v = MeetVolume(world, scene, "Street Race Meet 1", loop.nodes[lane] + Vec3(0, kVolumeHeight * 0.5f - 0.4f, 0),
                                    LookRotation(loop.Along(lane)), size, meet, &meets.transform());
        Dress(world, scene, v, size, 1);
    }
    size_t at = lane;
    for (int n = 2; n <= 3; ++n) {
        // Walks on from the previous meet, so a shift made to keep clear of something carries over
        // to the next one. On a loop of 1200 metres each is at least 400 metres after the last,
        // unless the walk gives up.
        at = Walk(loop, at, perimeter / 3, avoid);
        const Vec3 along = loop.Along(at);
        // A horizontal direction square to the road, turned round if it points at the loop's
        // centre, so the lay-by is on the outside whichever way the nodes run.
        Vec3 side{along.z, 0, -along.x};
        if (Dot(side, LoopPlaces::Flat(loop.nodes[at] - loop.centre)) < 0) side = -side;
        // In a lay-by at the road's outer edge, clear of the lane the loop follows.
        const Vec3 centre = loop.nodes[at] + side * (roadWidth * 0.5f - kLayBy.x * 0.5f - 0.5f) +
                            Vec3(0, kVolumeHeight * 0.5f - 0.4f, 0);
        SceneObject& v = MeetVolume(world, scene, fmt::format("Street Race Meet {}", n), centre,
                                    LookRotation(along) * Euler(0, 0, 0), {kLayBy.x, kLayBy.y, kLayBy.z}, meet, &meets.transform());
        Dress(world, scene, v, kLayBy, Dot(side, v.transform().right()) > 0 ? 1.0f : -1.0f);
    }
}

}  // namespace tolvan::scenes
