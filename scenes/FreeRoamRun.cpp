/*
 * Starts a free-roam run and keeps watch over it across scene loads. The constructor makes a
 * persistent holder with a watcher on it, sets the stored multiplayer key, and then either loads
 * the scene directly or lets a joiner find a room. From then on the watcher's Update works on its
 * own: it fits the autopilot, prints reports and starts the follow-up when the transit scene
 * appears. The destructor undoes the key and the connection.
 */
#include "scenes/FreeRoamRun.h"

#include <cstdio>
#include <functional>

#include "common/Keys.h"
#include "online/ConnectAndJoinRace.h"
#include "online/FreeRoamManager.h"
#include "online/RoomNames.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "race/WaypointCircuit.h"
#include "scenes/Autopilot.h"
#include "scenes/DevScenes.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"

namespace tolvan::scenes {

namespace {
constexpr float kReportSeconds = 10;

// Kept across the load: fits the autopilot once the car is there, and reports.
class FreeRoamWatch : public Component {
public:
    bool autopilot = false;
    std::function<void()> onTransit;  // the run follows the game into the race-room transit
    void Update() override {
        if (onTransit && gameObject().world().activeScene().name() == "JumpToRoom") {
            // Moved out and cleared before the call, so the follow-up starts once although Update
            // keeps running in the transit scene. The explicit null is needed because a moved-from
            // std::function may still hold something.
            auto follow = std::move(onTransit);
            onTransit = nullptr;
            follow();
        }
        // Looked up every frame, since manager and car arrive with a scene load and the car may
        // come later still.
        FreeRoamManager* manager = FindObjectOfType<FreeRoamManager>();
        SceneObject* car = manager ? manager->PlayerCar.get() : nullptr;
        // The component test stops a second autopilot from being added next frame, while a
        // replacement car gets one of its own.
        if (car && autopilot && !car->GetComponent<Autopilot>()) {
            auto& pilot = car->AddComponent<Autopilot>();
            pilot.straightSpeed = 90;  // city streets, not a race
            pilot.loopCornerSpeed = 45;
            // The node positions are copied once, in circuit order. Without a loop object the
            // pilot is left with an empty loop.
            if (SceneObject* loop = gameObject().world().Find(kFreeRoamLoop))
                if (auto* circuit = loop->GetComponent<Vrak::WaypointCircuit>())
                    for (const auto& node : circuit->waypointList.items)
                        if (node) pilot.loop.push_back(node->transform().position());
        }
        const double now = gameObject().world().timeAsDouble();
        if (now < nextReport_) return;
        // Counted from the present time, so a long frame delays the next report instead of causing
        // a burst: one made at 10.4 s puts the next at 20.4 s.
        nextReport_ = now + kReportSeconds;
        if (!car) {
            std::printf("  %.0f s: no car yet (%s)\n", now, ToString(NetworkSystem::ClientOf(gameObject().world()).State()));
            std::fflush(stdout);
            return;
        }
        const Vec3 at = car->transform().position();
        std::string others;
        int count = 0;
        for (Vrak::RacerName* tag : FindObjectsOfType<Vrak::RacerName>()) {
            if (!tag->target) continue;
            const Vec3 p = tag->target->transform().position();
            // The count rises while the separator is chosen, so the first name gets no comma and
            // later ones do.
            others += fmt::format("{}{} at ({:.0f}, {:.0f})", count++ ? ", " : "", Vrak::RaceManager::ShownName(tag->shownName),
                                  p.x, p.z);
        }
        // A log line, so a script can wait for where the cars stand.
        Log::Infof("  {:.0f} s: driving at ({:.0f}, {:.0f}), {:.0f} km/h; {} other player(s){}{}", now, at.x, at.z,
                   manager->CarController ? manager->CarController->speed : 0.0f, count, count ? ": " : "", others);
    }

private:
    double nextReport_ = kReportSeconds;
};
}  // namespace

bool IsFreeRoamScene(const std::string& scene) {
    return scene == kFreeRoamScene || scene == kLazerRaceFreeRoamScene || scene == kTestGroundScene;
}

// The stored switch is read in the initialiser list, before the body overwrites it, so the
// destructor can put the old value back.
FreeRoamRun::FreeRoamRun(World& world, const FreeRoamOptions& options)
    : world_(world), wasOnline_(Vrak::Keys::Get(Vrak::Keys::kMultiplayer)), online_(options.online) {
    namespace K = Vrak::Keys;
    SceneObject& holder = world.CreateObject("Free Roam Run");
    // Without this the first scene load would take the watcher and the joiner with it.
    world.DontDestroyOnLoad(holder);
    holder_ = holder;
    auto& watch = holder.AddComponent<FreeRoamWatch>();
    watch.autopilot = options.autopilot;
    watch.onTransit = [this] { transit_.emplace(world_); };
    if (!options.online) {
        // Written before the load, so code in the new scene that reads the key finds it at
        // offline.
        K::Set(K::kMultiplayer, 0);
        world.LoadSceneNow(options.scene);
        return;
    }
    // The developer lobby connects and makes or joins the test ground's room by itself.
    if (options.scene == kDevLobbyScene) {
        world.LoadSceneNow(options.scene);
        return;
    }
    // As the menu's free-roam launch: the mode switch, then the room, and the city loads at once.
    K::Set(K::kMultiplayer, 1);
    // The joiner is filled in before the connection starts, so a reply cannot meet half-set
    // fields.
    auto& joiner = holder.AddComponent<ConnectAndJoinRace>();
    joiner.rule = ConnectAndJoinRace::Rule::FirstOfScene;
    joiner.scene = options.scene;
    joiner.loadScene = true;
    joiner.roomName = RoomNames::FreeRoamRoom(options.scene, K::Get(K::kPlayerName));
    joiner.maxPlayers = RoomNames::kMaxPlayers;
    Network::ConnectUsingSettings(NetworkSystem::ClientOf(world), std::string(RoomNames::kGameVersion));
}

// The callback goes first because it captures this and the holder may outlive the run.
FreeRoamRun::~FreeRoamRun() {
    if (holder_)
        if (auto* watch = holder_->GetComponent<FreeRoamWatch>()) watch->onTransit = nullptr;
    // Reset by hand, as members are otherwise destroyed after the destructor's body, which would
    // be after the key is restored and the connection closed.
    transit_.reset();
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, wasOnline_);
    NetClient& net = NetworkSystem::ClientOf(world_);
    if (online_ && net.IsConnected()) {
        net.Disconnect();
        // Five short frames, about 0.08 s of game time, let the disconnect be worked through
        // before the run is gone.
        world_.StepFrames(5, 1.0f / 60.0f);
    }
}

}  // namespace tolvan::scenes
