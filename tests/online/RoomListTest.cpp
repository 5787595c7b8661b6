// The menu's room lists against a room server on loopback: what the rows show, which room
// a row joins, and which scene follows.
#include <gtest/gtest.h>

#include <optional>

#include "online/RoomNames.h"
#include "online/ShowAndJoinRoom.h"
#include "online/ShowAndJoinRoomFreeRoam.h"
#include "platform/ui/Button.h"
#include "tests/platform/NetTestSupport.h"

using namespace tolvan;
using tolvan::testing::NetTest;
using tolvan::testing::TestWorld;

namespace {

// Runs while the globals are initialised, before any test, so that these scenes can be loaded by
// name. Their builders are empty, because the tests only look at which scene is active; the bool
// exists just to give the lambda a place to run.
const bool scenesRegistered = [] {
    for (const char* name : {"FreeRoaming", "LazerRaceFreeRoam", "Portio", "CarMenu"})
        World::RegisterScene(name, [](World&, Scene&) {});
    return true;
}();

struct SceneCase {
    const char* room;
    std::optional<std::string> scene;
};

// The name alone decides, and nothing checks here that the scene can be loaded: "Ovalis" is
// answered though it is not registered above. A known scene name is recognised at the front even
// without a separator, as in "FreeRoamingAndMore". Six letters are enough for an answer, the five
// of "Short" are not.
TEST(RoomNaming, TheSceneComesFromTheRoomsName) {
    const SceneCase cases[] = {
        {"FreeRoaming | Bo", "FreeRoaming"},
        {"LazerRaceFreeRoam | Bo", "LazerRaceFreeRoam"},
        {"Portio | Circuit | 3 laps | Bo", "Portio"},
        {"FreeRoamingAndMore", "FreeRoaming"},
        {"Ovalis", "Ovalis"},
        {"Short", std::nullopt},  // no launch of the game makes a name this short
        {"", std::nullopt},
    };
    for (const SceneCase& c : cases) EXPECT_EQ(RoomNames::SceneOfRoom(c.room), c.scene) << c.room;
}

TEST(RoomNaming, NamesRowsAndTheFirstMatchingRoom) {
    EXPECT_EQ(RoomNames::FreeRoamRoom("FreeRoaming", "Ann"), "FreeRoaming | Ann");
    EXPECT_EQ(RoomNames::RaceRoom("Portio", "Circuit", 3, "Ann"), "Portio | Circuit | 3 laps | Ann");
    EXPECT_EQ(RoomNames::RowText(RoomInfo("FreeRoaming | Ann", 2, 4, true, true)),
              "FreeRoaming | Ann         2/4 Drivers");
    // The Portio room stands first so that FirstRoomOf has to pass over it; of the two matching
    // rooms after it, the earlier one wins.
    const std::vector<RoomInfo> rooms = {{"Portio | Drift | 1 laps | Cy", 1, 4, true, true},
                                         {"FreeRoaming | Ann", 1, 4, true, true},
                                         {"FreeRoaming | Bo", 1, 4, true, true}};
    EXPECT_EQ(RoomNames::FirstRoomOf(rooms, "FreeRoaming"), "FreeRoaming | Ann");
    EXPECT_EQ(RoomNames::FirstRoomOf(rooms, "Ovalis"), std::nullopt);
}

// A window of rows as the menu lays it out: text, a join control, and the notice.
template <typename List>
List& BuildWindow(World& world, int rows) {
    // The list component sits on the window it hides, and that window is also RoomUI, so hiding it
    // takes the rows and the notice along. The returned reference is valid only until the scene
    // holding the window is unloaded.
    SceneObject& window = world.CreateObject("Room Window");
    auto& list = window.AddComponent<List>();
    list.RoomUI = window;
    list.NoRoomtext = window.CreateChild("No Room");
    for (int k = 0; k < rows; ++k) {
        SceneObject& row = window.CreateChild("Row " + std::to_string(k));
        list.RoomName.emplace_back(&row.AddComponent<Text>());
        // Row k, RoomName[k], RoomObject[k] and the index given to JoinARace must all mean the
        // same row. So k is captured by value, while the list can be captured by reference because
        // the button goes away with the same window.
        row.AddComponent<Button>().onClick.AddListener([&list, k] { list.JoinARace(k); });
        list.RoomObject.emplace_back(&row);
    }
    return list;
}

// Puts the menu's lists on top of the network fixture: one viewer with a window, and a separate
// client hosting each room. Tests call Browser first, which makes the viewer clients[0] and the
// hosts the entries after it.
class RoomListTest : public NetTest {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        NetTest::SetUp();
        // Needs the base SetUp to have started the server, since the port is known only then. The
        // address is shared by all clients, so TearDown clears it again.
        Network::SetServerAddress("127.0.0.1:" + std::to_string(server->port()));
    }
    void TearDown() override {
        Network::SetServerAddress("");
        NetTest::TearDown();
        Log::SetQuiet(false);
    }
    // A player in the menu: connected, in the lobby, with the list window.
    template <typename List = ShowAndJoinRoom>
    std::pair<Client*, List*> Browser(int rows = 5) {
        Client& c = AddClient("Viewer", true);
        List& list = BuildWindow<List>(*c.world, rows);
        return {&c, &list};
    }
    // Every room gets its own host, because a client can be in one room at a time. The options are
    // four places, open and visible; the host takes one place, hence "1/4" in the rows.
    void Rooms(std::initializer_list<const char*> names) {
        for (const char* name : names) CreateRoom(std::string("Host of ") + name, name, {4, true, true});
    }
    // Room lists reach the viewer over the network, so a test waits here before it draws;
    // refreshing earlier would draw an older list.
    bool Listed(Client& c, size_t count) {
        return PumpUntil([&] { return c.net->RoomList().size() == count; });
    }
    // Reads only active rows, so text left in a hidden row does not count as shown.
    static std::vector<std::string> Shown(RoomList& list) {
        std::vector<std::string> out;
        for (size_t k = 0; k < list.RoomObject.size(); ++k)
            if (list.RoomObject[k]->activeSelf()) out.push_back(list.RoomName[k]->text);
        return out;
    }
};

TEST_F(RoomListTest, RowsShowTheRoomsInListOrderUpToTheLastRow) {
    auto [viewer, list] = Browser(5);
    // Six rooms for five rows: the sixth, F, gets no row, and filling must stop at the last row.
    Rooms({"FreeRoaming | A", "FreeRoaming | B", "FreeRoaming | C", "FreeRoaming | D", "FreeRoaming | E",
           "FreeRoaming | F"});
    ASSERT_TRUE(Listed(*viewer, 6));
    list->ShowAndRefreshList();
    const auto shown = Shown(*list);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front(), "FreeRoaming | A         1/4 Drivers");
    EXPECT_EQ(shown.back(), "FreeRoaming | E         1/4 Drivers");
    EXPECT_FALSE(list->NoRoomtext->activeSelf());
}

TEST_F(RoomListTest, WithoutRoomsEveryRowIsHiddenAndTheNoticeShown) {
    auto [viewer, list] = Browser(3);
    Rooms({"FreeRoaming | A"});
    ASSERT_TRUE(Listed(*viewer, 1));
    list->ShowAndRefreshList();
    ASSERT_EQ(Shown(*list).size(), 1u);
    // clients[1] hosts the only room. With it gone the room is empty and drops off the list, so
    // the second refresh has to hide a row that the first one had shown.
    clients[1]->net->Disconnect();
    ASSERT_TRUE(Listed(*viewer, 0));
    list->ShowAndRefreshList();
    EXPECT_TRUE(Shown(*list).empty());
    EXPECT_TRUE(list->NoRoomtext->activeSelf());
}

TEST_F(RoomListTest, ARowJoinsItsRoomHidesTheWindowAndLoadsTheRoomsScene) {
    struct Case {
        const char* room;
        const char* scene;
    };
    for (const Case& c : {Case{"LazerRaceFreeRoam | Bo", "LazerRaceFreeRoam"}, Case{"FreeRoaming | Bo", "FreeRoaming"},
                          Case{"Portio | Circuit | 3 laps | Bo", "Portio"}}) {
        // Each case gets a new server and new clients. Tearing down first closes the SetUp already
        // made by the test framework, which also does the final TearDown, so the calls stay
        // paired.
        TearDown();
        SetUp();
        auto [viewer, list] = Browser();
        Rooms({c.room});
        ASSERT_TRUE(Listed(*viewer, 1));
        list->ShowAndRefreshList();
        // A Ref turns false once its object is destroyed. The plain list pointer must not be
        // touched after the scene has changed, so the last check goes through this one.
        Ref<ShowAndJoinRoom> window = list;
        list->RoomObject[0]->GetComponent<Button>()->Press();
        EXPECT_FALSE(list->RoomUI->activeSelf());
        // Being in the room is not enough: the scene name is right only after loading has finished
        // too.
        ASSERT_TRUE(PumpUntil([&] { return viewer->net->InRoom() && !viewer->net->IsLoadingLevel(); })) << c.room;
        EXPECT_EQ(viewer->net->CurrentRoom()->Name(), c.room);
        EXPECT_EQ(viewer->world->activeScene().name(), c.scene);
        EXPECT_FALSE(window) << "the menu's window went with the menu scene";
    }
}

// A row joins the room it shows, even when the list has moved on since it was drawn;
// a room that closed, hid, filled up or went away since is not joined and the rows are redrawn.
TEST_F(RoomListTest, ARowWhoseRoomChangedSinceTheListWasDrawnIsRedrawnNotJoined) {
    enum class Change { Closed, Hidden, Full, Gone };
    for (Change change : {Change::Closed, Change::Hidden, Change::Full, Change::Gone}) {
        TearDown();
        SetUp();
        auto [viewer, list] = Browser<ShowAndJoinRoomFreeRoam>();
        // Room for two, so that a single join by Cy fills it.
        Client& host = CreateRoom("Ann", "FreeRoaming | Ann", {2, true, true});
        Rooms({"FreeRoaming | Bo"});
        ASSERT_TRUE(Listed(*viewer, 2));
        list->ShowAndRefreshList();
        const std::string menuScene = viewer->world->activeScene().name();
        switch (change) {
            case Change::Closed: host.net->CurrentRoom()->SetIsOpen(false); break;
            case Change::Hidden: host.net->CurrentRoom()->SetIsVisible(false); break;
            case Change::Full: JoinRoom("Cy", "FreeRoaming | Ann"); break;
            case Change::Gone: host.net->Disconnect(); break;
        }
        // Waits until the viewer's own list knows of the change, while the rows still show the old
        // one. A closed, hidden or abandoned room leaves the list, which shrinks to 1; a full room
        // stays listed, so there the player count is awaited instead.
        ASSERT_TRUE(PumpUntil([&] {
            const auto& rooms = viewer->net->RoomList();
            return change == Change::Full ? rooms.size() == 2 && rooms[0].PlayerCount() == 2 : rooms.size() == 1;
        }));
        list->JoinARace(0);
        // Gives a join request sent by mistake time to be answered, since the next check is that
        // nothing happened.
        Settle(10);
        EXPECT_FALSE(viewer->net->InRoom()) << static_cast<int>(change);
        EXPECT_TRUE(list->RoomUI->activeSelf());
        if (change == Change::Full)
            EXPECT_EQ(list->RoomName[0]->text, "FreeRoaming | Ann         2/2 Drivers") << "redrawn";
        else
            EXPECT_EQ(list->ShownRoom(0), "FreeRoaming | Bo") << "redrawn";

        // Bo's room sits in another place of the new list; its row still joins it.
        const int boRow = list->ShownRoom(0) == "FreeRoaming | Bo" ? 0 : 1;
        list->JoinARace(boRow);
        ASSERT_TRUE(PumpUntil([&] { return viewer->net->InRoom(); }));
        EXPECT_EQ(viewer->net->CurrentRoom()->Name(), "FreeRoaming | Bo");
        EXPECT_EQ(viewer->world->activeScene().name(), menuScene) << "the free-roam list loads nothing itself";
    }
}

// Two ways to lead nowhere: "Abc" is too short to give a scene name, and "Nowhere" is none of the
// scenes registered above. Both are refused with a log line before any join.
TEST_F(RoomListTest, ARoomWhoseNameLeadsToNoSceneOfTheGameIsNotJoined) {
    auto [viewer, list] = Browser();
    Rooms({"Abc", "Nowhere | Bo"});
    ASSERT_TRUE(Listed(*viewer, 2));
    list->ShowAndRefreshList();
    LogCapture log;
    list->JoinARace(0);
    list->JoinARace(1);
    Settle(10);
    EXPECT_FALSE(viewer->net->InRoom());
    EXPECT_TRUE(log.Contains("\"Abc\" leads to no scene"));
    EXPECT_TRUE(log.Contains("\"Nowhere | Bo\" leads to no scene"));
}

TEST_F(RoomListTest, TheMenuListConnectsOnlyAnIdleClientAndWaitsInTheLobby) {
    {
        // This client is already connected when the window appears. A second connection attempt
        // would show up as "connect ignored" in the log or as another journal line.
        Client& connected = AddClient("Ann");
        LogCapture log;
        BuildWindow<ShowAndJoinRoom>(*connected.world, 2);
        Settle(10);
        EXPECT_FALSE(log.Contains("connect ignored"));
        EXPECT_EQ(connected.journal.lines, std::vector<std::string>{"connected"}) << "the one connection serves";
        EXPECT_TRUE(connected.net->automaticallySyncScene);
    }
    // Built by hand because AddClient would connect it, and here the list itself must do that. It
    // has to be in clients for PumpUntil to drive it; moving the pointer in does not move the
    // Client, so c stays valid.
    auto idle = std::make_unique<Client>();
    idle->world = std::make_unique<TestWorld>();
    idle->net = &NetworkSystem::ClientOf(*idle->world);
    Client& c = *idle;
    clients.push_back(std::move(idle));
    BuildWindow<ShowAndJoinRoom>(*c.world, 2);
    ASSERT_TRUE(PumpUntil([&] { return c.net->InLobby(); }));
    EXPECT_EQ(c.net->GameVersion(), "TOLVAN");
}

TEST_F(RoomListTest, TheFreeRoamListCountsTheRoomsItDraws) {
    auto [viewer, list] = Browser<ShowAndJoinRoomFreeRoam>();
    Rooms({"FreeRoaming | A", "FreeRoaming | B"});
    ASSERT_TRUE(Listed(*viewer, 2));
    LogCapture log;
    list->ShowAndRefreshList();
    EXPECT_TRUE(log.Contains("####Room availables: 2"));
}

}  // namespace
