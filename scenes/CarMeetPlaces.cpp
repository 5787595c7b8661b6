#include "scenes/CarMeetPlaces.h"

#include <algorithm>
#include <cmath>

#include "online/CarMeetTrigger.h"
#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "online/LR_FinishLine.h"
#include "online/PlatformManager.h"
#include "online/RoamSession.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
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
const Vec3 kLayBy{6, 3, 8};
const Color kStreetGlow{1, 0.55f, 0.1f, 1};
constexpr int kMaxListed = 64;  // names, sponsors and fees a data file may list

std::shared_ptr<Material> Glow(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
}

SceneObject& Visual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    Transform* parent) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Glow(color));
    return o;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t begin = 0;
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
    size_t Next(size_t k) const { return (k + 1) % nodes.size(); }
    Vec3 Along(size_t k) const { return Normalized(Flat(nodes[Next(k)] - nodes[k])); }
    bool Straight(size_t k) const {
        const size_t before = (k + nodes.size() - 1) % nodes.size();
        return Dot(Normalized(Flat(nodes[k] - nodes[before])), Along(k)) > 0.995f;
    }
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

bool Clear(Vec3 at, const std::vector<Vec3>& avoid) {
    for (const Vec3& a : avoid)
        if (Distance(LoopPlaces::Flat(at), LoopPlaces::Flat(a)) < kClearOfSpawns) return false;
    return true;
}

// From node `from`, the first node at least `ahead` metres on that is clear and on a straight.
size_t Walk(const LoopPlaces& loop, size_t from, float ahead, const std::vector<Vec3>& avoid) {
    float driven = 0;
    size_t k = from;
    for (size_t steps = 0; steps < 2 * loop.nodes.size(); ++steps) {
        const size_t next = loop.Next(k);
        driven += Distance(loop.nodes[k], loop.nodes[next]);
        k = next;
        if (driven >= ahead && Clear(loop.nodes[k], avoid) && loop.Straight(k)) return k;
    }
    return k;
}

SceneObject& MeetVolume(World& world, Scene& scene, const std::string& name, Vec3 at, Quat facing, Vec3 size,
                        CarMeeting& meet, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.transform().SetPositionAndRotation(at, facing);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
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

void BuildInvitation(SceneObject& canvas, CarMeeting& meet) {
    Ref<CarMeeting> m = meet;
    SceneObject& prompt = Panel(canvas, "Meet Invitation", kUiCentre, {0, 40}, {980, 480}, UiPanel(0.94f));
    Label(prompt, "Title", {0.5f, 1}, {0, -18}, {900, 54}, 40, "CAR MEET", kUiAccent).fontStyle = FontStyle::Bold;
    meet.MessageFromText = Label(prompt, "From", {0.5f, 1}, {0, -86}, {900, 48}, 34, "");
    Text& message = Label(prompt, "Message", {0.5f, 1}, {0, -146}, {900, 110}, 30, "", kUiMuted);
    message.horizontalOverflow = HorizontalWrapMode::Wrap;
    meet.MessageText = message;
    meet.EntryFeeText = Label(prompt, "Entry Fee", {0.5f, 1}, {0, -266}, {900, 46}, 32, "");
    const Vec2 acceptAt{-180, 62}, size{320, 84};
    auto accept = [&](const char* name, const char* caption, void (CarMeeting::*call)()) {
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
    SceneObject& notice = Panel(canvas, "Meet Notice", kUiCentre, {0, 330}, {980, 64}, Color{0.45f, 0.3f, 0.05f, 0.92f});
    meet.AllertText = Label(notice, "Text", kUiCentre, {0, 0}, {950, 60}, 28, "");
    notice.SetActive(false);
    meet.AllertUI = notice;
}

}  // namespace

void PlaceCarMeets(World& world, Scene& scene, RoamSession& manager, float roadWidth) {
    CarMeeting* meetPtr = manager.meet.get();
    if (!meetPtr) return;
    CarMeeting& meet = *meetPtr;
    auto data = Resources::LoadJson(kMeetData);
    const Json d = data && data->is_object() ? *data : Json::object();
    if (!data) Log::Warningf("No car-meet data {}.json: the meets have no sponsors or fees", kMeetData);

    meet.Manager = Ref<Component>(&manager);
    meet.racePanel = manager.RacePanel;
    meet.screenFade = manager.screenFade;
    meet.fadeSpeed = manager.fadeSpeed;
    meet.Source = manager.GetComponent<AudioSource>();
    meet.NotificationClip = AudioClip::Load("NotificationClip");
    for (auto* l : world.FindObjectsOfType<Vrak::Localization>(true))
        if (&l->gameObject().scene() == &scene) meet.LocalizationManager = *l;
    if (auto names = Resources::LoadText("RacerNames")) meet.Names = Lines(*names);
    for (const Json& s : d.value("sponsors", Json::array()))
        if (s.is_string() && meet.SponsorNames.size() < kMaxListed) meet.SponsorNames.push_back(s.get<std::string>());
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
    for (const Vec3& a : avoid) spawnCentre += a / static_cast<float>(avoid.size());
    for (auto* pad : world.FindObjectsOfType<PlatformManager>(true))
        if (&pad->gameObject().scene() == &scene) avoid.push_back(pad->transform().position());
    for (auto* finish : world.FindObjectsOfType<LR_FinishLine>(true))
        if (&finish->gameObject().scene() == &scene) avoid.push_back(finish->transform().position());
    size_t start = 0;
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
        at = Walk(loop, at, perimeter / 3, avoid);
        const Vec3 along = loop.Along(at);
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
