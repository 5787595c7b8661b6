// The free-roam session: where the car spawns and what it is hooked to offline, and online
// the spawn through the room, the buffered handshake with its sender checks, the master's
// decisions and the way back to the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/RoomServer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "race/MinimapFollowTarget.h"
#include "race/PlayerControl.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "support/TestWorld.h"
#include "world/RandomWeather.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

const std::string kCity = "FreeRoamTestCity";
const std::string kCar = "FreeRoamTestCar";
const std::string kTag = "FreeRoamTest/NameTag";
const std::string kOwnPointer = "FreeRoamTest/OwnPointer";
const std::string kOthersPointer = "FreeRoamTest/OthersPointer";
// Offline points lie along x and online points along z, so a car's position tells which list it
// was placed from.
const Vec3 kSingle[] = {{100, 0, 0}, {200, 0, 0}, {300, 0, 0}};
const Vec3 kMulti[] = {{0, 0, 100}, {0, 0, 200}, {0, 0, 300}, {0, 0, 400}};
const std::vector<std::string> kMeetScenes = {"Chrono", "Drifta", "Montep", "Ovalis", "Portio"};

// Read while the city is being built, so a test sets it before the load that should see it.
// Changing it between two loads gives two players different weather. Both fixtures put it back to
// 0.
int weatherState = 0;  // of the next city built

// Registers, before any test runs, the templates and scenes that the manager looks up by name. The
// city is a minimal one: just the objects whose state the tests check.
const bool registered = [] {
    World::RegisterTemplate("PlayerVehicles/" + kCar, [](SceneObject& root) {
        root.SetTag("Player");
        root.AddComponent<NetworkView>();
        root.AddComponent<NetworkTransformSync>();
        root.AddComponent<VehicleController>();
        root.AddComponent<Vrak::PlayerControl>();
    });
    // The world template alone covers the local car. The network client has its own register, and
    // needs the same name there to spawn the car for a room.
    NetClient::RegisterNetworkTemplate("PlayerVehicles/" + kCar);
    World::RegisterTemplate(kTag, [](SceneObject& root) {
        auto& tag = root.AddComponent<Vrak::RacerName>();
        tag.MP.emplace_back(&root.CreateChild("Label"));
    });
    World::RegisterTemplate(kOwnPointer, [](SceneObject& root) { root.AddComponent<Vrak::RacerPointer>(); });
    World::RegisterTemplate(kOthersPointer, [](SceneObject& root) { root.AddComponent<Vrak::RacerPointer>(); });
    World::RegisterScene("CarMenu", [](World&, Scene&) {});
    // Runs anew at every load of the city, so each world gets its own manager and its own objects.
    World::RegisterScene(kCity, [](World& world, Scene&) {
        SceneObject& camera = world.CreateObject("Camera");
        auto& follow = camera.AddComponent<VehicleCamera>();
        SceneObject& weather = world.CreateObject("Weather");
        weather.AddComponent<RandomWeather>().State = weatherState;

        SceneObject& session = world.CreateObject("FreeRoamManager");
        // The view sits on the same object as the manager and the meet. The bad-call tests fetch
        // it from the manager to deliver calls to this session.
        session.AddComponent<NetworkView>();
        auto& manager = session.AddComponent<FreeRoamManager>();
        auto& meet = session.AddComponent<CarMeeting>();
        meet.RaceScenes = kMeetScenes;
        manager.meet = meet;
        manager.Weather = weather.GetComponent<RandomWeather>();
        manager.vehicleCamera = follow;
        for (Vec3 at : kSingle) {
            SceneObject& p = world.CreateObject("Single Spawn");
            p.transform().SetPosition(at);
            manager.SinglePlayerSpawn.emplace_back(&p);
        }
        for (Vec3 at : kMulti) {
            SceneObject& p = world.CreateObject("Multi Spawn");
            p.transform().SetPosition(at);
            manager.MultiPlayerSpawn.emplace_back(&p);
        }
        // Four night objects, all dark at first, so a lit one was lit by the manager. Valid
        // indices are 0 to 3, which makes 4 and -1 the nearest invalid ones.
        for (int k = 0; k < 4; ++k) {
            SceneObject& lamp = world.CreateObject("Street Light " + std::to_string(k));
            lamp.SetActive(false);
            manager.RandomObjects.emplace_back(&lamp);
        }
        // Creates an object that starts hidden, so a test that finds it active knows the manager
        // switched it on.
        auto inactive = [&](const char* name) {
            SceneObject& o = world.CreateObject(name);
            o.SetActive(false);
            return Ref<SceneObject>(&o);
        };
        manager.CoverMeet = inactive("Cover Meet");
        manager.SpecialRaceMeet = inactive("Special Meet");
        manager.RefCam = inactive("Mirror Camera");
        manager.MiniMapObj = inactive("Minimap");
        // These three start active, the other way round from the hidden ones above: the tests look
        // for them being removed or hidden.
        manager.VoiceChatobj = world.CreateObject("Voice Control");
        manager.RacePanel = world.CreateObject("Race Panel");
        manager.ChatButton = world.CreateObject("Chat Button");
        manager.MiniMapMat = std::make_shared<Material>();
        manager.MiniMapTexture = std::make_shared<RenderTexture>(64, 64, 16);
        manager.MiniMapCam = world.CreateObject("Minimap Camera").AddComponent<Vrak::MinimapFollowTarget>();
        manager.racerName = kTag;
        manager.PlayerPointer = kOwnPointer;
        manager.OthersPointer = kOthersPointer;
    });
    return true;
}();

// Searches the world at each call and may find nothing before the city is loaded or after the menu
// has replaced it. Client::car and Client::spawned check for that; other callers must know that
// the city is there.
FreeRoamManager* ManagerOf(World& world) { return world.FindObjectOfType<FreeRoamManager>(); }
std::vector<Vrak::RacerName*> Tags(World& world) { return world.FindObjectsOfType<Vrak::RacerName>(); }
std::vector<Vrak::RacerPointer*> Pointers(World& world) { return world.FindObjectsOfType<Vrak::RacerPointer>(); }

// ---------------------------------------------------------------- offline

class FreeRoamOffline : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        weatherState = 0;
        Log::SetQuiet(false);
    }
    // A fresh world with an empty store; `store` writes the keys before the city loads.
    FreeRoamManager& Start(const std::function<void(FreeRoamManager&)>& configure = {},
                           const std::function<void()>& store = {}) {
        // Settings belong to the newest world, so they are written after it is made. The previous
        // world is destroyed here, and with it every manager reference that an earlier Start
        // returned.
        world = std::make_unique<TestWorld>();
        Settings::SetString("PlayerVehicle", kCar);
        if (store) store();
        world->LoadSceneNow(kCity);
        FreeRoamManager& manager = *ManagerOf(*world);
        // Between the load and the first frame: the manager exists, but has not been stepped yet,
        // so flags such as IsLazerRace are in place when it chooses the spawn.
        if (configure) configure(manager);
        world->StepFrame();
        return manager;
    }
    std::unique_ptr<TestWorld> world;
};

// One combination of map, option and stored keys, with the place and the heading in degrees that
// must result. The two store flags choose which set of position keys is written, the city's or the
// laser-race map's.
struct SpawnCase {
    const char* name;
    bool lazerRace;
    bool savePosition;
    bool storeCity, storeLazerRace;
    std::optional<Vec3> position;  // none: one of the single-player points
    float yaw;
};

TEST_F(FreeRoamOffline, TheCarSpawnsAtTheSavedPlaceOrAtARandomPoint) {
    // The two stored places differ in every number, so reading the wrong set of keys shows at
    // once. In the fourth case only the city's place is stored while the map is the laser-race
    // one: the car must ignore it, take a random point and face 90 degrees, where the city's
    // default heading is 0.
    const SpawnCase cases[] = {
        {"NothingStored", false, true, false, false, std::nullopt, 0},
        {"CityStored", false, true, true, true, Vec3(10, 2, -8), 180},
        {"CityStoredButNotWanted", false, false, true, true, std::nullopt, 0},
        {"LazerRaceMapWithOnlyTheCityStored", true, true, true, false, std::nullopt, 90},
        {"LazerRaceMapStored", true, true, true, true, Vec3(-40, 3, 7), 270},
    };
    for (const SpawnCase& c : cases) {
        FreeRoamManager& manager = Start(
            [&](FreeRoamManager& m) {
                m.IsLazerRace = c.lazerRace;
                m.SavePlayerPosition = c.savePosition;
            },
            [&] {
                if (c.storeCity) {
                    Settings::SetInt("PositionX", 10);
                    Settings::SetInt("PositionY", 2);
                    Settings::SetInt("PositionZ", -8);
                    Settings::SetInt("RotationY", 180);
                }
                if (c.storeLazerRace) {
                    Settings::SetInt("PositionXLR", -40);
                    Settings::SetInt("PositionYLR", 3);
                    Settings::SetInt("PositionZLR", 7);
                    Settings::SetInt("RotationYLR", 270);
                }
            });
        ASSERT_TRUE(manager.PlayerCar) << c.name;
        const Transform& car = manager.PlayerCar->transform();
        if (c.position) {
            EXPECT_NEAR(Distance(car.position(), *c.position), 0, 1e-4f) << c.name;
        } else {
            // The point is drawn at random, so standing on any one of the three is accepted.
            const bool onPoint = std::any_of(std::begin(kSingle), std::end(kSingle),
                                             [&](Vec3 p) { return Distance(car.position(), p) < 1e-4f; });
            EXPECT_TRUE(onPoint) << c.name;
        }
        // Compares the rotations themselves and not their yaw numbers, so 270 and -90 degrees
        // count as equal.
        EXPECT_NEAR(Angle(car.rotation(), Euler(0, c.yaw, 0)), 0, 0.01f) << c.name;
    }
}

TEST_F(FreeRoamOffline, TheCarIsHookedUpAndTheOnlineOnlyPartsGo) {
    FreeRoamManager& manager = Start();
    world->StepFrame();
    ASSERT_TRUE(manager.PlayerCar);
    EXPECT_FALSE(manager.IsMultiplayer);
    EXPECT_EQ(manager.CarController.get(), manager.PlayerCar->GetComponent<VehicleController>());
    EXPECT_TRUE(manager.CarController->canControl);
    EXPECT_FALSE(manager.CarController->NGear);
    EXPECT_EQ(manager.vehicleCamera->playerCar, manager.PlayerCar);
    EXPECT_EQ(manager.MiniMapCam->target, manager.PlayerCar);
    // Offline there is nobody else, so the single pointer has to be the one on the player's own
    // car.
    ASSERT_EQ(Pointers(*world).size(), 1u);
    EXPECT_EQ(Pointers(*world).front()->target, manager.PlayerCar);
    EXPECT_EQ(manager.MiniMapMat->GetTexture("_MainTex"), manager.MiniMapTexture);
    EXPECT_TRUE(manager.MiniMapObj->activeSelf());
    // The Ref turns false because the object is gone, not merely hidden as the chat button below
    // is.
    EXPECT_FALSE(manager.VoiceChatobj) << "no voice offline";
    EXPECT_FALSE(manager.RefCam) << "the mirror goes with the reflection option off";
    EXPECT_FALSE(manager.ChatButton->activeSelf());
    // The scene is a random pick, so the test can ask only that it comes from the list given to
    // the meet.
    EXPECT_NE(std::find(kMeetScenes.begin(), kMeetScenes.end(), manager.meet->Scene), kMeetScenes.end());
}

TEST_F(FreeRoamOffline, WithTheReflectionOptionTheMirrorRidesOnTheCar) {
    FreeRoamManager& manager = Start({}, [] { Settings::SetInt("Reflection", 1); });
    // The city builds this camera hidden. With the option on it must survive, be switched on and
    // hang one unit above the car's origin.
    ASSERT_TRUE(manager.RefCam);
    EXPECT_TRUE(manager.RefCam->activeSelf());
    EXPECT_EQ(manager.RefCam->transform().parent(), &manager.PlayerCar->transform());
    EXPECT_NEAR(Distance(manager.RefCam->transform().localPosition(), Vec3(0, 1, 0)), 0, 1e-5f);
}

TEST_F(FreeRoamOffline, WonRacesOpenTheCoverAndTheSpecialEventMeets) {
    struct Case {
        int wins;
        bool cover, special;
    };
    // Each threshold is tested from both sides: 4 and 5 wins around the cover meet, 9 and 10
    // around the special one. Both objects start hidden, so an active one was opened by the win
    // count.
    for (const Case& c : {Case{4, false, false}, Case{5, true, false}, Case{9, true, false}, Case{10, true, true}}) {
        FreeRoamManager& manager = Start({}, [&] { Settings::SetInt("WinnedRace", c.wins); });
        EXPECT_EQ(manager.CoverMeet->activeSelf(), c.cover) << c.wins;
        EXPECT_EQ(manager.SpecialRaceMeet->activeSelf(), c.special) << c.wins;
    }
}

TEST_F(FreeRoamOffline, OneNightObjectShowsAtNightOnly) {
    for (int state : {0, 1, 2, 3}) {
        weatherState = state;
        FreeRoamManager& manager = Start();
        // Which lamp is lit is random, so the lamps are counted. Weather state 2 lights exactly
        // one of the four, and the other states none.
        const auto shown = std::count_if(manager.RandomObjects.begin(), manager.RandomObjects.end(),
                                         [](const Ref<SceneObject>& o) { return o->activeSelf(); });
        EXPECT_EQ(shown, state == 2 ? 1 : 0) << "weather " << state;
    }
}

TEST(FreeRoamNickName, IsTheStoredNameOrDriverAndTheDrawnNumber) {
    // A stored name wins and the drawn number is ignored.
    EXPECT_EQ(FreeRoamManager::NickName("Ann", 17), "Ann");
    EXPECT_EQ(FreeRoamManager::NickName("", 0), "Driver0");
    EXPECT_EQ(FreeRoamManager::NickName("", 998), "Driver998");
}

TEST_F(FreeRoamOffline, OnlineWithoutARoomJoinedTheMenuLoadsAfterTenSeconds) {
    // Multiplayer is on but no client ever connects, so the session waits for a room that never
    // comes. No car may spawn in that time.
    Start({}, [] { Settings::SetInt("Multiplayer", 1); });
    FreeRoamManager& manager = *ManagerOf(*world);
    EXPECT_TRUE(manager.IsMultiplayer);
    EXPECT_FALSE(manager.PlayerCar);
    EXPECT_FALSE(manager.RacePanel->activeSelf());
    // Start has already run one frame, so the clock stands just under 10 s after this step and
    // just over it after the next 0.4 s.
    world->StepSeconds(9.8);
    EXPECT_EQ(world->activeScene().name(), kCity);
    world->StepSeconds(0.4);
    EXPECT_EQ(world->activeScene().name(), "CarMenu");
}

// ---------------------------------------------------------------- online

class FreeRoamOnline : public ::testing::Test {
protected:
    // One player: a world of its own and the network client that belongs to it. The manager is
    // looked up at each call and not stored, because it appears only with the city and goes when
    // another scene loads.
    struct Client {
        std::unique_ptr<TestWorld> world;
        NetClient* net = nullptr;
        FreeRoamManager* manager() const { return ManagerOf(*world); }
        SceneObject* car() const {
            FreeRoamManager* m = manager();
            return m ? m->PlayerCar.get() : nullptr;
        }
        // Needs a spawned car; wait for spawned() before calling this or passing the client to
        // copyOf.
        int carView() const { return car()->GetComponent<NetworkView>()->viewID; }
        // A car has the same view ID in every client of the room, so the owner's ID finds the copy
        // in this world. The result is null until that copy has arrived.
        SceneObject* copyOf(const Client& other) const {
            NetworkView* v = net->GetView(other.carView());
            return v ? &v->gameObject() : nullptr;
        }
        // Can be polled from the first frame, since each step checks that the one before it
        // exists. The car alone is not enough: the player's pointer must be there and the voice
        // object gone before the tests take the session as set up.
        bool spawned() const {
            FreeRoamManager* m = manager();
            return m && m->PlayerCar && Pointers(*world).size() >= 1 && m->VoiceChatobj == nullptr;
        }
    };

    void SetUp() override {
        Log::SetQuiet(true);
        RoomServerOptions options;
        // Port 0 lets the operating system pick a free port, which Connect then reads from the
        // server. Test runs side by side do not collide.
        options.port = 0;
        server = std::make_unique<RoomServer>(options);
        ASSERT_TRUE(server->Start());
    }
    // Some tests call this and SetUp again halfway to get a new server, so it has to leave the
    // fixture ready for reuse. The clients go before the server they are connected to, and every
    // Client reference held by a test is dead afterwards.
    void TearDown() override {
        weatherState = 0;
        while (!clients.empty()) clients.pop_back();
        server.reset();
        Log::SetQuiet(false);
    }

    Client& Connect() {
        auto c = std::make_unique<Client>();
        // Frames last 1/30 s. The second argument differs for each client: 1 for the first, 2 for
        // the second and so on.
        c->world = std::make_unique<TestWorld>(1.0f / 30.0f, clients.size() + 1);
        // The players of this process share one store, installed anew with each world.
        Settings::SetInt("Multiplayer", 1);
        Settings::SetString("PlayerVehicle", kCar);
        // The name-tag test expects this value to arrive at the other players as reputation band
        // 4.
        Settings::SetInt("Reputation", 1600);
        Settings::SetString("PlayerName", playerName);
        c->net = &NetworkSystem::ClientOf(*c->world);
        c->net->automaticallySyncScene = true;
        EXPECT_TRUE(c->net->Connect("127.0.0.1", server->port(), "TOLVAN"));
        // Refers to the Client itself and not to the vector's slot, so it stays valid when later
        // players make the vector grow.
        Client& client = *c;
        clients.push_back(std::move(c));
        // EXPECT and not ASSERT, because gtest's ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(PumpUntil([&] { return client.net->IsConnectedAndReady(); }));
        return client;
    }
    // As the menu's free-roam launch: create or join, and the city loads at once.
    Client& Host() {
        Client& c = Connect();
        // Four places, open and visible. The level is loaded without waiting for the room to be
        // confirmed, so the manager has to cope with a city that is ready before the room is.
        c.net->CreateRoom(room, {4, true, true});
        c.net->LoadLevel(kCity);
        return c;
    }
    Client& Join() {
        Client& c = Connect();
        c.net->JoinRoom(room);
        c.net->LoadLevel(kCity);
        return c;
    }
    // One round: the server handles what is waiting, then every player's world runs one frame of
    // 1/30 s. The short sleep gives the loopback sockets real time to deliver, since simulated
    // time runs much faster than the clock.
    void Pump() {
        server->Service(0);
        for (auto& c : clients) c->world->StepFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Checks before the first round and once more after the last. The default limit of 3000 rounds
    // is 100 s of simulated time, so a wait also covers timers in the game and not just network
    // traffic.
    bool PumpUntil(const std::function<bool()>& done, int maxRounds = 3000) {
        for (int i = 0; i < maxRounds; ++i) {
            if (done()) return true;
            Pump();
        }
        return done();
    }
    // Runs 30 rounds, one simulated second, without a condition. It is for checks that something
    // does not happen, where late or duplicate messages need time to turn up.
    void Settle(int rounds = 30) {
        for (int i = 0; i < rounds; ++i) Pump();
    }

    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<Client>> clients;
    std::string room = "FreeRoamTestCity | Ann";
    std::string playerName = "";
};

// Covers both orders of arrival: two players who join together after the host, and a fourth who
// finds three cars already there and must learn about them from the room.
TEST_F(FreeRoamOnline, ALateJoinerBuildsATagAndAPointerForEachOtherPlayerAndNoneForItself) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    Client& c = Join();
    ASSERT_TRUE(PumpUntil([&] { return b.spawned() && c.spawned(); }));
    Client& d = Join();
    // With four players, each world must hold three tags, one for each other player, and four
    // pointers, its own included.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& x : clients)
            if (!x->spawned() || Tags(*x->world).size() != 3 || Pointers(*x->world).size() != 4) return false;
        return true;
    }));
    // The counts are right at this moment; a further second lets a surplus tag or pointer appear
    // before the exact checks below.
    Settle();

    const std::regex driver("Driver[0-9]{1,3}");
    for (auto& self : clients) {
        std::vector<const SceneObject*> tagged, pointed;
        for (auto* tag : Tags(*self->world)) {
            tagged.push_back(tag->target.get());
            EXPECT_TRUE(std::regex_match(tag->shownName, driver)) << tag->shownName;
            // Band 4 is what the reputation of 1600 stored in Connect comes to.
            EXPECT_EQ(tag->reputationBand, 4);
            EXPECT_EQ(tag->player.get(), self->car()) << "shown by the distance to this player's car";
            EXPECT_EQ(tag->transform().parent(), &tag->target->transform());
        }
        for (auto* pointer : Pointers(*self->world)) pointed.push_back(pointer->target.get());
        EXPECT_EQ(tagged.size(), 3u);
        EXPECT_EQ(std::count(tagged.begin(), tagged.end(), self->car()), 0) << "no tag of its own";
        EXPECT_EQ(std::count(pointed.begin(), pointed.end(), self->car()), 1) << "only its own pointer";
        for (auto& other : clients) {
            // Compares the unique_ptrs, and so the players' identity, to skip the player itself.
            if (other == self) continue;
            SceneObject* copy = self->copyOf(*other);
            ASSERT_TRUE(copy);
            EXPECT_EQ(std::count(tagged.begin(), tagged.end(), copy), 1);
            EXPECT_EQ(std::count(pointed.begin(), pointed.end(), copy), 1);
            // The name on the tag is the nickname its owner took.
            for (auto* tag : Tags(*self->world))
                if (tag->target.get() == copy) {
                    EXPECT_EQ(tag->shownName, other->net->NickName());
                }
        }
    }
    EXPECT_EQ(Tags(*d.world).size(), 3u);

    // A player who leaves takes its tag and pointer along everywhere.
    b.net->Disconnect();
    // From three tags and four pointers down to two and three: what belonged to the leaver goes,
    // and the rest stays.
    ASSERT_TRUE(PumpUntil([&] { return Tags(*a.world).size() == 2 && Pointers(*a.world).size() == 3; }));
}

TEST_F(FreeRoamOnline, OnlyTheMasterDecidesTheMeetSceneAndTheNightObjectForEveryone) {
    // Set before Host, so that the master's city is already built at night and it has a lamp to
    // choose.
    weatherState = 2;
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    ASSERT_TRUE(PumpUntil([&] { return b.spawned(); }));
    Settle();
    // Returns the indices and not a count, so comparing two players shows that the same lamp is
    // lit for both.
    auto shownLamps = [](Client& c) {
        std::vector<int> shown;
        for (size_t k = 0; k < c.manager()->RandomObjects.size(); ++k)
            if (c.manager()->RandomObjects[k]->activeSelf()) shown.push_back(static_cast<int>(k));
        return shown;
    };
    EXPECT_EQ(shownLamps(a).size(), 1u);
    EXPECT_EQ(shownLamps(b), shownLamps(a)) << "the joiner hears the master's choice from the room";
    EXPECT_FALSE(a.manager()->meet->Scene.empty());
    EXPECT_EQ(b.manager()->meet->Scene, a.manager()->meet->Scene);
    EXPECT_TRUE(a.net->IsMasterClient());

    // A joiner at night whose master saw day: nobody sends a night object.
    TearDown();
    // A new server and no players: a and b are gone, and the second half uses only its own two
    // clients.
    SetUp();
    weatherState = 0;
    Client& day = Host();
    ASSERT_TRUE(PumpUntil([&] { return day.spawned(); }));
    // The host's city was already built with state 0, so just the joiner sees night.
    weatherState = 2;
    Client& night = Join();
    ASSERT_TRUE(PumpUntil([&] { return night.spawned(); }));
    Settle();
    EXPECT_TRUE(shownLamps(day).empty());
    EXPECT_TRUE(shownLamps(night).empty()) << "only the master sends it";
    EXPECT_EQ(night.manager()->meet->Scene, day.manager()->meet->Scene);
}

TEST_F(FreeRoamOnline, WhenTheMasterLeavesTheNextOneKeepsTheMeetSceneForLaterJoiners) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    ASSERT_TRUE(PumpUntil([&] { return b.spawned(); }));
    Settle();
    // A copy, because the comparison has to outlast the master and any change to b's own value.
    const std::string scene = b.manager()->meet->Scene;
    ASSERT_FALSE(scene.empty());
    a.net->Disconnect();  // the master's buffered draw leaves with it
    // With a gone b is alone in the room, so it must become the master. Only then can later
    // joiners depend on it for the scene.
    ASSERT_TRUE(PumpUntil([&] { return b.net->IsMasterClient(); }));
    Settle();
    // Five later joiners, each of whom would otherwise draw one of five scenes alone.
    for (int k = 0; k < 5; ++k) {
        // A single joiner drawing for itself would match by luck one time in five. With even
        // draws, five matches in a row would happen once in 3125 runs.
        Client& late = Join();
        ASSERT_TRUE(PumpUntil([&] { return late.spawned(); }));
        Settle();
        EXPECT_EQ(late.manager()->meet->Scene, scene) << k;
        // The room has four places. If these players stayed, b and three of them would fill it and
        // the fourth could not get in.
        late.net->Disconnect();
        Settle(10);
    }
}

// Calls from a player who may not send them, naming a car that is not the sender's or not
// in the room, or carrying a value this scene does not have.
struct BadCall {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string method;
    // A function and not a fixed list, because the view IDs exist only after both cars have
    // spawned.
    std::function<std::vector<Value>(int joinerCar, int masterCar)> args;
    bool fromMaster;  // else from the joiner
    const char* logged;
};

class FreeRoamBadCalls : public FreeRoamOnline, public ::testing::WithParamInterface<BadCall> {};

TEST_P(FreeRoamBadCalls, AreIgnoredWithALogLine) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    // One tag and two pointers mean that the joiner's own name and pointer calls have been
    // handled. The cases that send a second call for the same car rely on this.
    ASSERT_TRUE(PumpUntil([&] { return b.spawned() && Tags(*a.world).size() == 1 && Pointers(*a.world).size() == 2; }));
    Settle();
    const std::string meetScene = a.manager()->meet->Scene;
    // The call is handed straight to the master's view with a made-up message header, so the actor
    // number given here is all that tells the manager who sent it.
    const MessageInfo info{GetParam().fromMaster ? a.net->LocalPlayer().ActorNumber() : b.net->LocalPlayer().ActorNumber(),
                           "", false, 0};

    // Capture starts after the normal handshake, so a match comes from the call below and not from
    // joining.
    LogCapture log;
    // The joiner's view ID goes first and the master's second, the order in which BadCall::args
    // takes them.
    a.manager()->GetComponent<NetworkView>()->Dispatch(GetParam().method, GetParam().args(b.carView(), a.carView()), info);
    Settle();
    EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().name;
    // A log line alone would not prove the call was dropped, so everything it could have changed
    // is compared with the state before. The weather is 0 here, so the master lights no lamp
    // itself and a lit one would come from the call.
    EXPECT_EQ(Tags(*a.world).size(), 1u);
    EXPECT_EQ(Pointers(*a.world).size(), 2u);
    EXPECT_EQ(a.manager()->meet->Scene, meetScene);
    for (auto& lamp : a.manager()->RandomObjects) EXPECT_FALSE(lamp->activeSelf());
}

// Calls with a bad value are sent as the master, so they pass the sender check and must be stopped
// by the check of the value. The others come from the joiner. Index 4 is one past the last of the
// four lamps, and 987654 stands for a car that no player has.
INSTANTIATE_TEST_SUITE_P(
    Handshake, FreeRoamBadCalls,
    ::testing::Values(
        BadCall{"MeetSceneFromAJoiner", "SetCarMeetScene", [](int, int) { return std::vector<Value>{Value(std::string("Portio"))}; },
                false, "only the master client sends it"},
        BadCall{"MeetSceneNotOfThisMeet", "SetCarMeetScene",
                [](int, int) { return std::vector<Value>{Value(std::string("../../etc"))}; }, true, "not a race scene of this meet"},
        BadCall{"NightObjectFromAJoiner", "EnableRandomObjects", [](int, int) { return std::vector<Value>{Value(1)}; }, false,
                "only the master client sends it"},
        BadCall{"NightObjectOutOfRange", "EnableRandomObjects", [](int, int) { return std::vector<Value>{Value(4)}; }, true,
                "No night object 4"},
        BadCall{"NightObjectNegative", "EnableRandomObjects", [](int, int) { return std::vector<Value>{Value(-1)}; }, true,
                "No night object -1"},
        BadCall{"NameForSomeoneElsesCar", "AssignPlayerName",
                [](int, int master) { return std::vector<Value>{Value(std::string("Mallory")), Value(0), Value(master)}; }, false,
                "is not theirs"},
        BadCall{"NameForACarThatLeft", "AssignPlayerName",
                [](int, int) { return std::vector<Value>{Value(std::string("Gone")), Value(0), Value(987654)}; }, false,
                "which is not in the room"},
        BadCall{"PointerForACarThatLeft", "AssignOthersPointer", [](int, int) { return std::vector<Value>{Value(987654)}; }, false,
                "which is not in the room"},
        BadCall{"SecondNameForTheSameCar", "AssignPlayerName",
                [](int joiner, int) { return std::vector<Value>{Value(std::string("Again")), Value(0), Value(joiner)}; }, false,
                "a second \"AssignPlayerName\""},
        BadCall{"SecondPointerForTheSameCar", "AssignOthersPointer", [](int joiner, int) { return std::vector<Value>{Value(joiner)}; },
                false, "a second \"AssignOthersPointer\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeRoamOnline, WhileOnePlayerDrivesTheOtherSeesItsCarFollow) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    ASSERT_TRUE(PumpUntil([&] { return b.spawned() && b.copyOf(a); }));
    SceneObject& copy = *b.copyOf(a);
    // The copy must take its position from the stream. If local controls also moved it, the path
    // measured below would not be the owner's.
    EXPECT_TRUE(copy.GetComponent<NetworkTransformSync>()->drivenRemotely());
    EXPECT_FALSE(copy.GetComponent<VehicleController>()->canControl) << "no controls of this client on the copy";

    // a drives a circle of 40 m radius at 20 m/s; b's copy stays on a's recent path.
    const Vec3 centre = a.car()->transform().position();
    float angle = 0, worst = 0;
    int followed = 0;
    std::deque<Vec3> recent;
    for (int frame = 0; frame < 300; ++frame) {
        // Speed over radius over frame rate: 20 / 40 / 30 = 1/60 radian a frame, or about 0.67 m
        // of road. The 300 frames cover 5 radians, a little less than one full turn.
        angle += 20.0f / 40.0f / 30.0f;
        // The circle is centred on the place where the car stood, so the first frame makes it jump
        // some 40 m outwards. The frames skipped below also give the copy time to recover from
        // that.
        const Vec3 at = centre + Vec3(40 * std::cos(angle), 0, 40 * std::sin(angle));
        // The heading is the tangent of the circle, so the car faces the way it moves.
        a.car()->transform().SetPositionAndRotation(at, LookRotation(Vec3(-std::sin(angle), 0, std::cos(angle))));
        Pump();
        recent.push_back(at);
        // Ten positions at 30 frames a second are the last third of a second.
        if (recent.size() > 10) recent.pop_front();
        if (frame < 60) continue;  // the stream starts flowing
        float nearest = 1e9f;
        // Takes the nearest of the recent positions and not the newest, so being late is allowed
        // but leaving the road is not. Neighbouring points are 0.67 m apart, so a copy on the path
        // is at most about 0.33 m from one of them.
        for (Vec3 p : recent) nearest = std::min(nearest, Distance(p, copy.transform().position()));
        worst = std::max(worst, nearest);
        ++followed;
    }
    // Shows that the measurement really ran: 300 frames less the 60 skipped. Without it, `worst`
    // could stay 0 with nothing compared.
    EXPECT_EQ(followed, 240);
    EXPECT_LT(worst, 1.0f) << "metres between the copy and the owner's last third of a second";
}


TEST_F(FreeRoamOnline, TheMasterClosesAFullRoomAndReopensItWhenAPlayerLeaves) {
    Client& a = Host();
    ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
    Client& b = Join();
    Client& c = Join();
    ASSERT_TRUE(PumpUntil([&] { return b.spawned() && c.spawned(); }));
    Settle();
    // True only if the room is both open to joins and listed, so its negation already holds when
    // one of the two is off. That is why visibility is checked separately once the room is full.
    auto open = [](Client& x) { return x.net->CurrentRoom()->IsOpen() && x.net->CurrentRoom()->IsVisible(); };
    EXPECT_TRUE(open(a)) << "three of four";
    Client& d = Join();
    // Looks at b as well as at the master, to show that the change reaches the other players
    // through the room.
    ASSERT_TRUE(PumpUntil([&] { return d.spawned() && !open(a) && !open(b); }));
    EXPECT_FALSE(a.net->CurrentRoom()->IsVisible());

    d.net->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return open(a) && open(b); })) << "a leave makes space again";

    // The master itself leaving a full room: the next master reopens it.
    Client& e = Join();
    // The fourth place is taken again and the room is closed, so the next leave starts from a full
    // room, this time with the master going.
    ASSERT_TRUE(PumpUntil([&] { return e.spawned() && !open(b); }));
    a.net->Disconnect();
    // Either of the two may become master, as the test does not depend on the order of succession.
    // Both must see the room open again.
    ASSERT_TRUE(PumpUntil([&] { return (b.net->IsMasterClient() || c.net->IsMasterClient()) && open(b) && open(c); }));
}

TEST_F(FreeRoamOnline, AnOnlinePauseKeepsTimeRunningAndShowsTheModeratorPanelOnlyToAModerator) {
    // Each pass plays a whole session on its own server, first as an ordinary player and then as a
    // moderator.
    for (int moderator : {0, 1}) {
        Client& a = Host();
        Settings::SetInt("Moderator", moderator);  // the store comes anew with each world
        ASSERT_TRUE(PumpUntil([&] { return a.spawned(); }));
        FreeRoamManager& m = *a.manager();
        // The city has no such panels, so they are made here, after the spawn and before the pause
        // that switches them. Both start hidden.
        m.MpDebugUI = a.world->CreateObject("Moderator Panel");
        m.MpDebugUI->SetActive(false);
        m.PausePanel = a.world->CreateObject("Pause Panel");
        m.PausePanel->SetActive(false);
        m.PauseResume(true);
        EXPECT_TRUE(m.IsPaused);
        EXPECT_EQ(a.world->timeScale(), 1) << "the room goes on";
        EXPECT_TRUE(m.PausePanel->activeSelf());
        EXPECT_FALSE(m.RacePanel->activeSelf());
        EXPECT_EQ(m.MpDebugUI->activeSelf(), moderator == 1);
        m.PauseResume(false);
        // Resuming must hide the panel in both passes, including the one in which the pause had
        // shown it.
        EXPECT_FALSE(m.MpDebugUI->activeSelf());
        EXPECT_TRUE(m.RacePanel->activeSelf());

        // Leaving online disconnects first and keeps the car's place.
        m.fadeOnExit = false;
        m.menuScene = "CarMenu";
        m.Exit();
        // Checked before another frame runs: the disconnect and the saved place are done when Exit
        // returns, and the menu follows with the next frame.
        EXPECT_FALSE(a.net->IsConnected());
        EXPECT_TRUE(Settings::HasKey("PositionX"));
        a.world->StepFrame();
        EXPECT_EQ(a.world->activeScene().name(), "CarMenu");
        // Ends this session and starts a new server. After the last pass this leaves a fresh one,
        // which the framework's own TearDown then takes down.
        TearDown();
        SetUp();
    }
    Settings::SetInt("Moderator", 0);
}

TEST_F(FreeRoamOffline, LeavingOnTheLaserRaceMapWritesOnlyItsKeysAndBeforeTheCarNothing) {
    FreeRoamManager& lr = Start([](FreeRoamManager& m) { m.IsLazerRace = true; });
    lr.fadeOnExit = false;
    lr.menuScene = "CarMenu";
    // The fractions tell rounding from cutting off: -40.4 is stored as -40 and 7.6 as 8, where
    // truncation would give 7.
    lr.PlayerCar->transform().SetPositionAndRotation({-40.4f, 3, 7.6f}, Euler(0, 270, 0));
    lr.Exit();
    EXPECT_EQ(Settings::GetInt("PositionXLR"), -40);
    EXPECT_EQ(Settings::GetInt("PositionZLR"), 8);
    EXPECT_EQ(Settings::GetInt("RotationYLR"), 270);
    // The city's saved place must not be touched from this map, which is why the two maps have
    // separate keys.
    EXPECT_FALSE(Settings::HasKey("PositionX"));

    // Online before the spawn: no car, so no place.
    Start({}, [] { Settings::SetInt("Multiplayer", 1); });
    // Start made a new world with an empty store, so nothing from the first half can be mistaken
    // for a saved place.
    FreeRoamManager& early = *ManagerOf(*world);
    early.fadeOnExit = false;
    early.menuScene = "CarMenu";
    early.Exit();
    // Exit has to work without a car: it writes no position and still goes on to the menu.
    EXPECT_FALSE(Settings::HasKey("PositionX"));
    world->StepFrame();
    EXPECT_EQ(world->activeScene().name(), "CarMenu");
}

}  // namespace
