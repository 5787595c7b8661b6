// The online race between players in one process: a room server on loopback and one world
// per player, each loading the track through its own multiplayer client.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

#include "platform/net/Network.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/RoomServer.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/DataLoader.h"
#include "race/PlayerControl.h"
#include "race/PlayerData.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"
#include "tests/race/OnlineRaceTags.h"

using namespace tolvan;
using namespace Vrak;
using tolvan::testing::TestWorld;
using namespace onlinetest;

namespace {

const std::string kTrack = "OnlineTestTrack";
const std::string kCarName = "OnlineTestCar";
// Grid positions in slot order: index 0 is slot 1, 10 m behind the start line at the origin, and
// each further slot lies 10 m more behind. The scene's grid children and SlotOf both rely on this
// order.
const Vec3 kSlots[] = {{-3, 0, -10}, {3, 0, -20}, {-3, 0, -30}, {3, 0, -40}};

// Initialising this constant runs the lambda before main, so templates and scenes exist before the
// first test and are registered once per process. It reads kTrack and kCarName, which must stay
// above it because the globals of a file are initialised from top to bottom.
const bool registered = [] {
    World::RegisterTemplate("PlayerVehicles/" + kCarName, [](SceneObject& root) {
        root.SetTag("Player");
        root.AddComponent<NetworkView>();
        root.AddComponent<NetworkTransformSync>();
        root.AddComponent<VehicleController>();
        root.AddComponent<Statistics>();
        root.AddComponent<ProgressTracker>();
        root.AddComponent<PlayerControl>();
    });
    NetClient::RegisterNetworkTemplate("PlayerVehicles/" + kCarName);
    RegisterTagTemplates();
    // An empty scene that gives the return to the menu something to load; the test without a car
    // waits for it by name.
    World::RegisterScene("CarMenu", [](World&, Scene&) {});
    World::RegisterScene(kTrack, [](World& world, Scene&) {
        SceneObject& path = world.CreateObject("Path");
        auto& circuit = path.AddComponent<WaypointCircuit>();
        // A closed rectangle of 150 + 200 + 300 + 200 + 150 = 1000 m, starting at the origin
        // towards +z. The driving test counts laps by dividing by this 1000, so moving a corner
        // means changing the numbers there too.
        const Vec3 corners[] = {{0, 0, 0}, {0, 0, 150}, {200, 0, 150}, {200, 0, -150}, {0, 0, -150}};
        for (Vec3 corner : corners) {
            SceneObject& node = path.CreateChild("Node");
            node.transform().SetPosition(corner);
            circuit.waypointList.items.emplace_back(&node);
        }
        // The finish is just a tagged object with no collider; the driving test finds it by its
        // tag and reports the crossing to the car itself.
        world.CreateObject("Finish").SetTag("Finish");
        SceneObject& grid = world.CreateObject("Grid");
        for (Vec3 at : kSlots) grid.CreateChild("Slot").transform().SetPosition(at);

        SceneObject& session = world.CreateObject("RaceManager");
        session.AddComponent<NetworkView>();
        auto& race = session.AddComponent<RaceManager>();
        session.AddComponent<DataLoader>();
        race.loadRacePreferences = true;
        race.showStartingGrid = false;  // as the shipped tracks: only the master's signal holds the start
        // Forward and reverse share one path and one grid, since the tests store Reverse as 0.
        race.pathContainer = path;
        race.pathContainerReverse = path;
        race.spawnpointContainer = grid;
        race.spawnpointContainerReverse = grid;
        race.racerName = kNameTag;
        race.opponentPointer = kPointer;
        // The first numbers are the base pay by finishing position; the 6500 and 3500 expected in
        // the driving test are worked out from the 1000 and the 500.
        race.raceRewards = {{1000, "", ""}, {500, "", ""}, {250, "", ""}};
        world.CreateObject("Standings").AddComponent<RankManager>();
        SceneObject& cameras = world.CreateObject("Cameras");
        auto& rigs = cameras.AddComponent<CameraManager>();
        rigs.startingGridCamera = cameras.CreateChild("GridCamera");
        rigs.playerCamera = cameras.CreateChild("PlayerCamera");

        SceneObject& hud = world.CreateObject("RaceUI");
        auto& ui = hud.AddComponent<RaceUI>();
        SceneObject& start = hud.CreateChild("StartButton");
        SceneObject& waiting = hud.CreateChild("WaitingText");
        // Hidden at the start, so a test that finds the text active knows the race has shown it.
        waiting.SetActive(false);
        ui.StartButton = start;
        ui.WaitingForPlayerTXT = waiting.AddComponent<Text>();
    });
    return true;
}();

class OnlineRace : public ::testing::Test {
protected:
    // One player: a world of its own and the network client that belongs to that world. The world
    // is owned here, the client pointer is borrowed from NetworkSystem.
    struct Client {
        std::unique_ptr<TestWorld> world;
        NetClient* net = nullptr;

        // These accessors search the world anew on each call, because loading a level replaces the
        // scene's objects. Before the track is loaded there is no race to find, so callers inside
        // a PumpUntil condition must allow for null.
        RaceManager* race() const { return world->FindObjectOfType<RaceManager>(); }
        RaceUI* ui() const { return world->FindObjectOfType<RaceUI>(); }
        RankManager* ranks() const { return world->FindObjectOfType<RankManager>(); }
        // Gives an empty string while there is no HUD, so a wait for a certain count can poll from
        // the first round on.
        std::string waitingText() const {
            RaceUI* hud = ui();
            return hud && hud->WaitingForPlayerTXT ? hud->WaitingForPlayerTXT->text : "";
        }
        SceneObject* car() const {
            RaceManager* r = race();
            return r ? r->_PlayerCar.get() : nullptr;
        }
        // Counts the player's own car and the copies of the others' cars alike, as both carry
        // Statistics.
        std::vector<Statistics*> cars() const { return world->FindObjectsOfType<Statistics>(); }
    };

    void SetUp() override {
        Log::SetQuiet(true);
        RoomServerOptions options;
        // Port 0 lets the system pick a free port, so parallel test runs do not collide; Connect
        // asks the server which one it got.
        options.port = 0;
        server = std::make_unique<RoomServer>(options);
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        // The singletons point into the clients' worlds, so they are cleared before those worlds
        // go. The clients are then destroyed newest first, while the server still exists.
        RaceManager::instance = nullptr;
        RankManager::instance = nullptr;
        RaceUI::instance = nullptr;
        CameraManager::instance = nullptr;
        while (!clients.empty()) clients.pop_back();
        server.reset();
        Log::SetQuiet(false);
    }

    // Every new world installs a fresh store; the players of one process share it.
    void StoreSettings() {
        // Reads the fixture's vehicle, raceType and laps, so a test must change them before its
        // first Host or Join. An empty laps leaves the key out of the store altogether, which is
        // not the same case as a stored 0.
        Settings::SetInt("Multiplayer", 1);
        Settings::SetString("PlayerVehicle", vehicle);
        Settings::SetString("RaceType", raceType);
        Settings::SetInt("Reverse", 0);
        Settings::SetInt("Reputation", 1600);
        if (laps) Settings::SetInt("Laps", *laps);
    }

    // Adds a player and returns once its client is ready, but not yet in a room. The world steps
    // 1/30 s per frame, the figure behind the conversions from rounds to seconds in these tests.
    Client& Connect(uint64_t seed) {
        auto c = std::make_unique<Client>();
        c->world = std::make_unique<TestWorld>(1.0f / 30.0f, seed);
        // Has to follow the creation of the world, which replaces the store, and come before the
        // track loads and reads the settings.
        StoreSettings();
        c->net = &NetworkSystem::ClientOf(*c->world);
        // Lets a joiner follow the master to the track: Join never loads a level itself.
        c->net->automaticallySyncScene = true;
        EXPECT_TRUE(c->net->Connect("127.0.0.1", server->port(), "TOLVAN"));
        // The reference outlives the move into the vector, because the unique_ptr moves and the
        // Client it points to stays where it is. Tests can therefore keep a Client& while later
        // players are added.
        Client& client = *c;
        clients.push_back(std::move(c));
        EXPECT_TRUE(PumpUntil([&] { return client.net->IsConnectedAndReady(); }));
        return client;
    }

    // The master creates the race room and loads the track, as the menu's launch does.
    Client& Host() {
        Client& c = Connect(clients.size() + 1);
        c.net->CreateRoom(room, {4, true, true});
        c.net->LoadLevel(kTrack);
        return c;
    }
    // Returns as soon as the join is requested. Entering the room, loading the track and spawning
    // take place in later rounds, so callers wait with Spawned.
    Client& Join() {
        Client& c = Connect(clients.size() + 1);
        c.net->JoinRoom(room);
        return c;
    }

    // Each player runs in its own process in the game: the scene singletons follow the world being stepped.
    static void Bind(World& world) {
        // Needed before a test calls into a world directly, for example FinishRace or Exit. After
        // a round the singletons still refer to the last client stepped, and the call would
        // otherwise act on that player's race.
        RaceManager::instance = world.FindObjectOfType<RaceManager>();
        RankManager::instance = world.FindObjectOfType<RankManager>();
        RaceUI::instance = world.FindObjectOfType<RaceUI>();
        CameraManager::instance = world.FindObjectOfType<CameraManager>();
    }
    // One round services the server once and then steps each world by one frame, in the order the
    // players connected. 30 rounds are therefore one second of game time for everybody.
    void Pump() {
        server->Service(0);
        for (auto& c : clients) {
            Bind(*c->world);
            c->world->StepFrame();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Tests the condition before each round and once more after the last, so a result from the
    // final round still counts. The default 3000 rounds are 100 s of game time. Some conditions do
    // work of their own, such as driving the cars, and rely on being run once per round.
    bool PumpUntil(const std::function<bool()>& done, int maxRounds = 3000) {
        for (int i = 0; i < maxRounds; ++i) {
            if (done()) return true;
            Pump();
        }
        return done();
    }
    // True when the player has its own car, sees exactly the given number of cars including
    // copies, and still stands on the grid. Once the race has started it turns false again.
    bool Spawned(const Client& c, size_t cars) {
        return c.car() && c.cars().size() == cars && c.race()->_raceState == RaceState::StartingGrid;
    }
    // Gives the slot counted from 1, or 0 for a car on none of them. Neighbouring slots are more
    // than 11 m apart, so the half metre of tolerance cannot match two.
    static int SlotOf(const SceneObject& car) {
        for (int k = 0; k < 4; ++k)
            if (Magnitude(car.transform().position() - kSlots[k]) < 0.5f) return k + 1;
        return 0;
    }

    // Declared before the clients, so that the clients are destroyed first even where TearDown has
    // not emptied the list.
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<Client>> clients;
    std::string room = kTrack + " | Circuit | 2 laps | Ann";
    std::string vehicle = kCarName;
    std::string raceType = "Circuit";
    std::optional<int> laps = 2;
};

TEST_F(OnlineRace, TwoPlayersSpawnWaitInTheRoomStartTogetherAndFinish) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    Client& b = Join();
    // Both sides are awaited, since the joiner may have its car some rounds before its copy
    // appears at the master.
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b, 2) && a.cars().size() == 2; }));

    for (Client* c : {&a, &b}) {
        RaceManager& race = *c->race();
        EXPECT_TRUE(race.IsMultiplayer);
        EXPECT_EQ(race.totalLaps, 2);
        EXPECT_EQ(race.aiDifficulty, AiDifficulty::Medium);
        EXPECT_EQ(race.DifMul, 3);
        EXPECT_FALSE(c->ui()->StartButton->activeSelf());
        EXPECT_TRUE(c->ui()->WaitingForPlayerTXT->gameObject().activeSelf());
    }
    EXPECT_EQ(SlotOf(*a.car()), 1);
    EXPECT_EQ(SlotOf(*b.car()), 2);

    // Each sees the other's name on a tag over its car, and both cars in its standings.
    ASSERT_TRUE(PumpUntil([&] {
        return FirstTag(*a.world).viewer && FirstTag(*b.world).viewer && PointerCount(*a.world) == 1 &&
               PointerCount(*b.world) == 1;
    }));
    const std::regex driver("Driver[0-9]{1,3}");
    for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const TagSeen tag = FirstTag(*self->world);
        // A car has the same view ID in each world, so the ID read from the owner's car finds its
        // copy in the other player's world.
        SceneObject& otherCopy = self->net->GetView(other->car()->GetComponent<NetworkView>()->viewID)->gameObject();
        EXPECT_EQ(tag.target, &otherCopy);
        EXPECT_EQ(tag.name, other->net->NickName());
        EXPECT_TRUE(std::regex_match(tag.name, driver)) << tag.name;
        EXPECT_EQ(otherCopy.GetComponent<Statistics>()->racerDetails.racerName, tag.name);
        // Band 4 belongs to the reputation of 1600 that StoreSettings writes for both players.
        EXPECT_EQ(tag.reputationBand, 4);
        EXPECT_EQ(self->ranks()->m_racers.size(), 2u);
    }
    EXPECT_NE(a.net->NickName(), b.net->NickName());
    // The master had its car when the joiner's name came; the joiner heard the master's before it had one.
    EXPECT_EQ(FirstTag(*a.world).viewer, a.car());
    EXPECT_EQ(FirstTag(*b.world).viewer, b.world->FindObjectOfType<CameraManager>()->playerCamera.get());

    // The master's own count closes and hides the room at 10 and starts everybody at 0.
    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "11"; }));
    EXPECT_TRUE(a.net->CurrentRoom()->IsOpen());
    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "10"; }));
    EXPECT_FALSE(a.net->CurrentRoom()->IsOpen());
    EXPECT_FALSE(a.net->CurrentRoom()->IsVisible());
    EXPECT_FALSE(a.race()->raceStarted);

    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "0"; }));
    // The joiner's count began later and is still above 0 when the master's ends. Its start soon
    // afterwards must therefore come from the master's signal and not from its own count.
    const int joinerCount = std::stoi(b.waitingText());
    EXPECT_GT(joinerCount, 0) << "the joiner counts from 30 on its own";
    // The condition runs once per round, so round is a clock common to both players. Each start is
    // noted the first time it is seen, and the allowed gap of 3 rounds is a tenth of a second.
    int round = 0, startedA = -1, startedB = -1;
    ASSERT_TRUE(PumpUntil([&] {
        if (startedA < 0 && a.race()->raceStarted) startedA = round;
        if (startedB < 0 && b.race()->raceStarted) startedB = round;
        ++round;
        return startedA >= 0 && startedB >= 0;
    }, 400));
    EXPECT_LE(std::abs(startedB - startedA), 3) << "both start within a few frames";
    for (Client* c : {&a, &b}) {
        EXPECT_EQ(c->race()->_raceState, RaceState::Racing);
        EXPECT_FALSE(c->car()->GetComponent<VehicleController>()->NGear);
    }

    // The order matters: a finishes before b, which is why position 1 is expected for a below.
    // Each call needs the singletons of its own world.
    for (Client* c : {&a, &b}) {
        Bind(*c->world);
        c->car()->GetComponent<Statistics>()->FinishRace();
    }
    ASSERT_TRUE(PumpUntil([&] {
        return a.race()->_raceState == RaceState::Complete && b.race()->_raceState == RaceState::Complete;
    }));
    EXPECT_TRUE(a.race()->raceCompleted);
    EXPECT_EQ(a.race()->_Finishedposition, 1);
    EXPECT_GT(a.race()->Rewards, 0);
}

// Each owner drives its car along the racing line; the faster one is first on every client.
TEST_F(OnlineRace, TwoPlayersRaceEachSeesTheOtherDriveAndAllAgreeOnTheOrderAndThePay) {
    // Set before Host, because connecting writes the settings to the store.
    laps = 1;
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    Client& b = Join();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b, 2) && a.cars().size() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return a.race()->raceStarted && b.race()->raceStarted; }, 2000));
    // Read after the last player has connected, as a new world would replace the store, and before
    // anybody finishes and is paid.
    const int reputationBefore = Settings::GetInt("Reputation");
    // PlayerData::currency is a copy of the stored amount, so it is loaded before it is read, here
    // and again at the end.
    PlayerData::LoadCurrency();
    const int currencyBefore = PlayerData::currency;

    const int viewA = a.car()->GetComponent<NetworkView>()->viewID;
    const int viewB = b.car()->GetComponent<NetworkView>()->viewID;
    SceneObject& copyOfA = b.net->GetView(viewA)->gameObject();
    SceneObject& copyOfB = a.net->GetView(viewB)->gameObject();
    // A copy is moved by its owner's motion alone: no input, no controls of this client.
    for (SceneObject* copy : {&copyOfA, &copyOfB}) {
        EXPECT_FALSE(copy->GetComponent<PlayerControl>()->enabled());
        EXPECT_FALSE(copy->GetComponent<VehicleController>()->canControl);
        EXPECT_TRUE(copy->GetComponent<NetworkTransformSync>()->drivenRemotely());
    }
    EXPECT_TRUE(a.car()->GetComponent<VehicleController>()->canControl);

    // The test moves the cars itself along the route, so speed and order are known in advance and
    // do not depend on the vehicle physics.
    struct Driver {
        Client* client;
        float speed;     // metres per second
        float distance;  // along the line, from the start line
    };
    // Slot 1 stands 10 m behind the line on the 1000 m line, slot 2 20 m.
    std::vector<Driver> drivers = {{&a, 50, 990}, {&b, 40, 980}};
    // At 50 m/s the car covers about 1.67 m per round. A copy lying between two remembered
    // positions is then at most some 0.83 m from the nearer one, within the 1 m allowed below.
    std::deque<Vec3> pathOfA;  // a's recent positions, newest last
    float worstFollow = 0;
    int followed = 0;
    const float dt = 1.0f / 30.0f;
    // The condition drives both cars by one step before each round, then samples how well b's copy
    // of a's car follows.
    ASSERT_TRUE(PumpUntil([&] {
        for (Driver& d : drivers) {
            SceneObject* car = d.client->car();
            auto* circuit = d.client->world->FindObjectOfType<WaypointCircuit>();
            const float before = d.distance;
            d.distance += d.speed * dt;
            auto point = circuit->GetRoutePoint(d.distance);
            car->transform().SetPositionAndRotation(point.position, LookRotation(point.direction));
            // The distance keeps growing, so passing a multiple of 1000 means crossing the line.
            // Car a starts at 990, crosses at 1000 to begin its lap and at 2000 to end it: 1010 m,
            // or about 20 s. Car b needs 1020 m at 40 m/s, about 25.5 s, and so finishes second.
            if (std::floor(d.distance / 1000) != std::floor(before / 1000)) {
                // This runs between rounds, when the singletons refer to the client stepped last,
                // so the driver's own world is bound before its car is told of the line.
                Bind(*d.client->world);
                car->GetComponent<Statistics>()->EnteredTrigger(*d.client->world->FindWithTag("Finish"));
            }
        }
        pathOfA.push_back(a.car()->transform().position());
        if (pathOfA.size() > 10) pathOfA.pop_front();  // a third of a second
        // Once the stream flows, b sees a's car where a drove it a moment ago.
        if (drivers[0].distance > 1100 && !a.car()->GetComponent<Statistics>()->finishedRace) {
            // The copy lags behind by the time the messages take, so it is compared with the
            // nearest of the last ten positions and not with the current one. The worst of these
            // distances is kept.
            float nearest = 1e9f;
            for (Vec3 p : pathOfA) nearest = std::min(nearest, Distance(p, copyOfA.transform().position()));
            worstFollow = std::max(worstFollow, nearest);
            ++followed;
        }
        return a.race()->_raceState == RaceState::Complete && b.race()->_raceState == RaceState::Complete;
    }, 4000));
    // Guards against a pass without samples: from 1100 m to the finish at 2000 m a needs 18 s,
    // about 540 rounds, so more than 300 must have been compared.
    EXPECT_GT(followed, 300);
    EXPECT_LT(worstFollow, 1.0f) << "metres between the copy and the owner's recent path";

    // Both clients hold the same order: a first, b second.
    EXPECT_EQ(a.race()->_Finishedposition, 1);
    EXPECT_EQ(b.race()->_Finishedposition, 2);
    for (Client* c : {&a, &b}) {
        // The same view ID is looked up in both worlds, so each car's rank is checked on its
        // owner's side and on the other player's copy.
        EXPECT_EQ(c->net->GetView(viewA)->GetComponent<Statistics>()->rank, 1);
        EXPECT_EQ(c->net->GetView(viewB)->GetComponent<Statistics>()->rank, 2);
        EXPECT_TRUE(c->net->GetView(viewB)->GetComponent<Statistics>()->finishedRace);
    }
    // Online pay: DifMul 3, 2 racers, 1 lap. First: 3 x (1000 x 2) + 500; second: 3 x (500 x 2) + 500.
    EXPECT_EQ(a.race()->Rewards, 6500);
    EXPECT_EQ(b.race()->Rewards, 3500);
    // The two players share one store in this process: reputation + 8 x (2 x 3) for the win, - 5 x (2 x 3) for second.
    EXPECT_EQ(Settings::GetInt("Reputation"), reputationBefore + 48 - 30);
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, currencyBefore + 6500 + 3500);
}

// With nobody else in the room the master still has to run through its whole count; being alone
// does not start the race early.
TEST_F(OnlineRace, ALonePlayerGetsTheStartSignalAfterThirtySeconds) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    // Long after its own spawn the player still waits on the grid for the signal.
    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "15"; }, 2000));
    // At 15 the race has neither started nor begun its own countdown, which shows that the waiting
    // text counts separately from startCountdown.
    EXPECT_FALSE(a.race()->startCountdown);
    EXPECT_FALSE(a.race()->raceStarted);
    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "1"; }, 2000));
    EXPECT_EQ(a.race()->_raceState, RaceState::StartingGrid);
    EXPECT_FALSE(a.race()->raceStarted);
    ASSERT_TRUE(PumpUntil([&] { return a.race()->raceStarted; }, 400));
    EXPECT_EQ(a.waitingText(), "0");
}

TEST_F(OnlineRace, ALeavingPlayerLeavesTheStandingsAndReopensTheRoom) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    Client& b = Join();
    // Waits for the standings as well as the cars, so that the later drop to one racer is a real
    // removal and not a list that had yet to fill.
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b, 2) && a.ranks()->m_racers.size() == 2; }));
    // 9 lies just past the 10 at which the master closes the room, so the reopening checked below
    // has something to undo.
    ASSERT_TRUE(PumpUntil([&] { return a.waitingText() == "9"; }));
    ASSERT_FALSE(a.net->CurrentRoom()->IsOpen());

    // Exit is called outside a round, so b's world must be bound first.
    Bind(*b.world);
    b.ui()->Exit();  // "RemovePlayer", then the disconnect 0.2 s later
    ASSERT_TRUE(PumpUntil([&] { return a.cars().size() == 1 && a.ranks()->m_racers.size() == 1; }));
    // The size alone would not tell who was removed; the remaining entry has to be the master's
    // own car.
    EXPECT_EQ(a.ranks()->m_racers.front().get(), a.car()->GetComponent<Statistics>());
    ASSERT_TRUE(PumpUntil([&] { return a.net->CurrentRoom()->IsOpen(); }));
    EXPECT_TRUE(a.net->CurrentRoom()->IsVisible());
    // The total may follow the list a little later, and gets 60 rounds, or 2 s, to do so.
    EXPECT_TRUE(PumpUntil([&] { return a.ranks()->totalRacers == 1; }, 60));
}

// Players who spawn while the room holds the same number of players, and a joiner after a
// player in the middle of the grid left, all get grid slots of their own.
TEST_F(OnlineRace, EveryPlayerGetsAGridSlotOfItsOwn) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    Client& b = Join();
    Client& c = Join();  // both arrive before either spawns
    ASSERT_TRUE(PumpUntil([&] { return Spawned(b, 3) && Spawned(c, 3) && a.cars().size() == 3; }));
    EXPECT_EQ(SlotOf(*b.car()), 2);
    EXPECT_EQ(SlotOf(*c.car()), 3);

    // This player drops the connection directly instead of using the HUD's Exit, so the others
    // must remove its car because it left the room. Its Client stays in the list, which keeps the
    // seed of the next player distinct.
    b.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return a.cars().size() == 2 && c.cars().size() == 2; }));
    Client& d = Join();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(d, 3); }));
    EXPECT_EQ(SlotOf(*d.car()), 2) << "the slot the leaver freed, not the one in use";
    std::vector<int> slots;
    // Reads the slots from the master's world, copies included, and sorts them because the order
    // in which cars are found does not matter. A shared slot would show as a repeated number, a
    // car off the grid as 0.
    for (Statistics* car : a.cars()) slots.push_back(SlotOf(car->gameObject()));
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3}));
}

// storedLaps is what the store holds, with nullopt for no entry at all; laps is the total the race
// must end up with.
struct LapCase {
    const char* name;
    std::optional<int> storedLaps;
    const char* raceType;
    int laps;
};

// Takes the parameter through WithParamInterface because OnlineRace already derives from Test;
// TestWithParam would bring in a second Test base.
class OnlineLaps : public OnlineRace, public ::testing::WithParamInterface<LapCase> {};

TEST_P(OnlineLaps, EveryRaceHasAtLeastOneLap) {
    // The fixture's values are replaced before Host, whose connection writes them to the store.
    laps = GetParam().storedLaps;
    raceType = GetParam().raceType;
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    EXPECT_EQ(a.race()->totalLaps, GetParam().laps);
}

// A missing or zero count becomes 1 and 5000 is held to 1000. A knockout with a single racer runs
// 1 lap although 3 are stored.
INSTANTIATE_TEST_SUITE_P(
    SharedSettings, OnlineLaps,
    ::testing::Values(LapCase{"NoLapsStored", std::nullopt, "Circuit", 1}, LapCase{"ZeroLaps", 0, "Circuit", 1},
                      LapCase{"TooManyLaps", 5000, "Circuit", 1000},
                      LapCase{"LapKnockoutAlone", 3, "LapKnockout", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineRace, WithoutACarThePlayerIsBackInTheMenuDisconnectedAfterTenSeconds) {
    // No template is registered under this name, so no car can spawn and Spawned would never
    // become true; the test waits for the RaceManager instead.
    vehicle = "NoSuchCar";
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.race() != nullptr; }));
    const int first = a.world->frameCount();
    ASSERT_TRUE(PumpUntil([&] { return a.world->activeScene().name() == "CarMenu"; }, 1000));
    // Frames divided by 30 give game seconds, so the tolerance of 0.5 is 15 frames. The count
    // starts in the round in which the RaceManager is first seen.
    EXPECT_NEAR((a.world->frameCount() - first) / 30.0, 10.0, 0.5);
    ASSERT_TRUE(PumpUntil([&] { return a.net->State() == ClientState::Idle; }));
}

// Calls that name a car that is gone, a car of someone else, or that only the master may send.
struct BadCall {
    const char* name;
    std::string method;
    // Builds the arguments once both cars exist, because view IDs are known only while the test
    // runs. The first ID is the car of the client receiving the call, the second that of the other
    // player.
    std::function<std::vector<Value>(int ownCar, int otherCar)> args;
    bool fromMaster;  // else from the other player
    // A part of the log line that must appear; it tells which rule refused the call.
    const char* logged;
    bool toOwnCar = false;  // through the view of this client's car, else the session's
};

class OnlineBadCalls : public OnlineRace, public ::testing::WithParamInterface<BadCall> {};

// Delivers one call to the master's client as if it had come over the network, then checks that it
// left a log line and changed nothing.
TEST_P(OnlineBadCalls, AreIgnoredWithALogLine) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return Spawned(a, 1); }));
    Client& b = Join();
    // The handshake must be complete first: a tag, pointer or standings entry arriving later would
    // alter the counts compared below.
    ASSERT_TRUE(PumpUntil([&] {
        return Spawned(b, 2) && a.ranks()->m_racers.size() == 2 && NameTagCount(*a.world) == 1 &&
               PointerCount(*a.world) == 1;
    }));
    const int ownCar = a.car()->GetComponent<NetworkView>()->viewID;
    const int otherCar = b.car()->GetComponent<NetworkView>()->viewID;
    const int master = a.net->LocalPlayer().ActorNumber();
    const int other = b.net->LocalPlayer().ActorNumber();
    RaceManager& race = *a.race();
    const std::string ownName = a.car()->GetComponent<Statistics>()->racerDetails.racerName;

    const Vec3 carAt = a.car()->transform().position();

    // Created after the handshake, so that the expected line stems from the call under test.
    LogCapture log;
    Bind(*a.world);
    const auto args = GetParam().args(ownCar, otherCar);
    // The sender's number is filled in by hand and the call goes straight to the view, so b sends
    // nothing and the receiver judges the call by this number alone.
    MessageInfo info{GetParam().fromMaster ? master : other, "", false, 0};
    NetworkView* through = GetParam().toOwnCar ? a.car()->GetComponent<NetworkView>() : race.GetComponent<NetworkView>();
    through->Dispatch(GetParam().method, args, info);
    // 20 rounds, two thirds of a second, give a wrongly accepted call time to show its effect.
    for (int i = 0; i < 20; ++i) Pump();

    EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().name;
    // The same checks run for each case, whatever its method, so a side effect on some other part
    // of the race is noticed too.
    EXPECT_EQ(a.ranks()->m_racers.size(), 2u);
    EXPECT_EQ(NameTagCount(*a.world), 1u);
    EXPECT_EQ(PointerCount(*a.world), 1u);
    EXPECT_EQ(a.car()->GetComponent<Statistics>()->racerDetails.racerName, ownName);
    EXPECT_EQ(race._raceState, RaceState::StartingGrid);
    EXPECT_FALSE(race.startCountdown);
    EXPECT_EQ(race.totalLaps, 2);
    EXPECT_FALSE(a.car()->GetComponent<Statistics>()->finishedRace);
    // An exact 0 is possible because the car stands still on the grid; a respawn that went through
    // could move it.
    EXPECT_EQ(Distance(a.car()->transform().position(), carAt), 0.0f);
}

// In the ownership cases the other player is the sender and names the receiver's own car.
// Countdown and PauseRace come from the master, so they are refused for the method itself and not
// for the sender's rank; the night object likewise comes from the master, which leaves its index
// as the reason.
INSTANTIATE_TEST_SUITE_P(
    Handshake, OnlineBadCalls,
    ::testing::Values(
        BadCall{"NameForACarThatLeft", "AssignPlayerName",
                [](int, int) { return std::vector<Value>{Value(std::string("Gone")), Value(0), Value(9999)}; }, false,
                "not in the room"},
        BadCall{"PointerForACarThatLeft", "AssignOthersPointer", [](int, int) { return std::vector<Value>{Value(9999)}; },
                false, "not in the room"},
        BadCall{"AddingACarThatLeft", "AddPlayer", [](int, int) { return std::vector<Value>{Value(9999)}; }, false,
                "not in the room"},
        BadCall{"RemovingSomeoneElsesCar", "RemovePlayer",
                [](int own, int) { return std::vector<Value>{Value(own)}; }, false, "is not theirs"},
        BadCall{"RenamingSomeoneElsesCar", "AssignPlayerName",
                [](int own, int) { return std::vector<Value>{Value(std::string("Fake")), Value(0), Value(own)}; }, false,
                "is not theirs"},
        BadCall{"StartSignalFromAPlayer", "StartCountDown", [](int, int) { return std::vector<Value>{}; }, false,
                "only the master client"},
        BadCall{"RaceSettingsFromAPlayer", "ShareRacePreferencesMultiplayer",
                [](int, int) { return std::vector<Value>{Value(9), Value(std::string("Drift")), Value(1)}; }, false,
                "only the master client"},
        BadCall{"NightObjectOutOfRange", "EnableRandomObjects", [](int, int) { return std::vector<Value>{Value(7)}; },
                true, "No night object 7"},
        BadCall{"FinishOfSomeoneElsesCar", "RacerFinished",
                [](int own, int) { return std::vector<Value>{Value(own), Value(0.0f)}; }, false, "is not theirs"},
        BadCall{"CountdownIsNoRemoteCall", "Countdown", [](int, int) { return std::vector<Value>{}; }, true,
                "may not be called by other players"},
        BadCall{"PauseIsNoRemoteCall", "PauseRace", [](int, int) { return std::vector<Value>{}; }, true,
                "may not be called by other players"},
        BadCall{"RespawnOfAnotherCarIsNoRemoteCall", "Respawn", [](int, int) { return std::vector<Value>{}; }, false,
                "may not be called by other players", true},
        BadCall{"HornOfAnotherCarIsNoRemoteCall", "PressHorn", [](int, int) { return std::vector<Value>{}; }, false,
                "may not be called by other players", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
