// The developer lobby on the developer GUI against a room server on loopback, driven by
// pointer events as a developer's clicks: its screens before a connection, creating a room
// and the test ground that follows, the error line and its 4 s, and the room list.
#include <gtest/gtest.h>

#include "online/ShowRoomList.h"
#include "platform/net/Network.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "tests/platform/NetTestSupport.h"

using namespace tolvan;
using tolvan::testing::NetTest;
using tolvan::testing::TestWorld;

namespace {

// Runs while static objects are initialised, before any test body, so the scene exists by the time
// a created room loads it. The HasScene check leaves a registration made elsewhere in the same
// program in place, and the empty builder makes the load succeed with nothing in the scene.
const bool testGroundRegistered = [] {
    if (!World::HasScene("RTv2_0")) World::RegisterScene("RTv2_0", [](World&, Scene&) {});
    return true;
}();

class DevLobby : public NetTest {
protected:
    // The address is set through a static call, not on one client, so it is reset here to keep one
    // test's server out of the next.
    void TearDown() override {
        Network::SetServerAddress("");
        NetTest::TearDown();
    }
    // The lobby in a world of its own, connected to `address` (the test's server by default).
    Client& Open(std::string address = {}) {
        auto c = std::make_unique<Client>();
        c->world = std::make_unique<TestWorld>();
        // Written after the world exists and starting from 0, so the 1 read after "Create Room"
        // must come from the lobby itself.
        Settings::SetInt("Multiplayer", 0);
        Network::SetServerAddress(address.empty() ? "127.0.0.1:" + std::to_string(server->port()) : address);
        c->net = &NetworkSystem::ClientOf(*c->world);
        EventSystem::Of(*c->world).SetScreenSize({1920, 1080});
        SceneObject& o = c->world->CreateObject("Show Room List");
        list = &o.AddComponent<ShowRoomList>();
        // RoomName and RoomObject are parallel lists: index k in both refers to the same row
        // object, so a test can read a row's text and its visibility by one index.
        for (int k = 0; k < 5; ++k) {
            Text& row = c->world->CreateObject("Row").AddComponent<Text>();
            list->RoomName.emplace_back(&row);
            list->RoomObject.emplace_back(&row.gameObject());
        }
        list->NoRoomtext = c->world->CreateObject("No Room");
        // Taken before the move. The Client stays at its heap address when the unique_ptr goes
        // into the vector, so this pointer and the returned reference remain valid.
        lobby = c.get();
        clients.push_back(std::move(c));
        return *lobby;
    }
    // Matches the whole text and the kind of control, so "Join" does not find "Join Room". The
    // result points into the GUI's command list: read it before the next Pump, as Click does by
    // copying the position first.
    const DevGuiCommand* Find(const std::string& text, DevGuiControl kind) {
        for (const auto& c : EventSystem::Of(*lobby->world).devGui().commands())
            if (c.kind == kind && c.text == text) return &c;
        return nullptr;
    }
    bool Shows(const std::string& text) { return Find(text, DevGuiControl::Label) != nullptr; }
    void Click(const std::string& button) {
        const DevGuiCommand* c = Find(button, DevGuiControl::Button);
        // ASSERT returns from Click alone. The calling test is marked as failed but goes on with
        // its next statement.
        ASSERT_NE(c, nullptr) << button;
        // GUI rectangles count y down from the top, pointer events up from the bottom. With the
        // 1080-high screen set in Open, a button centred at y = 100 is pressed at y = 980.
        const Vec2 at{c->rect.center().x, 1080 - c->rect.center().y};
        EventSystem& events = EventSystem::Of(*lobby->world);
        // Press and release are pumped separately, so the GUI gets a pass with the button held
        // before it sees the release.
        events.PointerDown(at, 0);
        Pump();
        events.PointerUp(at, 0);
        Pump();
    }
    void InLobby() {
        ASSERT_TRUE(PumpUntil([&] { return lobby->net->InLobby(); }));
        Pump();
    }

    Client* lobby = nullptr;
    ShowRoomList* list = nullptr;
};

TEST_F(DevLobby, BeforeAConnectionItSaysWhereItConnectsAndAfterAFailureOffersATryAgain) {
    Open("127.0.0.1:9");  // nothing answers there
    Pump();
    EXPECT_TRUE(Shows("Connecting to: 127.0.0.1:9"));
    EXPECT_EQ(Find("Join or Create Room", DevGuiControl::Box), nullptr);
    // The failure is reported by hand after a disconnect, so the failure screen does not depend on
    // how long a real connection attempt takes to give up.
    lobby->net->Disconnect();
    lobby->net->appId = "0123456789abcdef";
    list->OnConnectFailed(DisconnectCause::ConnectFailed);
    Pump();
    // The expected text is built from the client's current state and address, so the test pins the
    // wording and not one particular state.
    EXPECT_TRUE(Shows(std::string("Not connected. Check console output. Detailed connection state: ") +
                      ToString(lobby->net->State()) + " Server: " + lobby->net->ServerAddress()));
    EXPECT_TRUE(Shows("Connection failed. Check setup and use Setup Wizard to fix configuration."));
    // Of the sixteen characters set above, the label shows the first eight and then four
    // asterisks.
    EXPECT_TRUE(Shows("AppId: 01234567****"));
    Click("Try Again");
    EXPECT_FALSE(list->connectFailed);
    EXPECT_EQ(lobby->net->GameVersion(), "TOLVAN") << "the retry sees the game's own rooms";
}

TEST_F(DevLobby, CreateRoomMakesATenPlayerRoomOnlineAndLoadsTheTestGround) {
    Open();
    InLobby();
    EXPECT_TRUE(Shows("Currently no games are available."));
    EXPECT_TRUE(list->NoRoomtext->activeSelf());
    Click("Create Room");
    ASSERT_TRUE(PumpUntil([&] { return lobby->net->InRoom(); }));
    EXPECT_EQ(lobby->net->CurrentRoom()->Name(), "myRoom");
    EXPECT_EQ(lobby->net->CurrentRoom()->MaxPlayers(), 10);
    EXPECT_EQ(Settings::GetInt("Multiplayer"), 1);
    // The scene follows the room by some frames, so it is waited for and not checked at once.
    EXPECT_TRUE(PumpUntil([&] { return lobby->world->activeScene().name() == "RTv2_0"; }));
}

// One request that must fail: a label for failure messages, the button to click and the start of
// the error line expected.
struct Failure {
    const char* name;
    const char* button;
    const char* line;
};

TEST_F(DevLobby, AFailedRequestShowsItsLineUntilTheFirstPassAfterFourSeconds) {
    const Failure cases[] = {
        {"create", "Create Room", "Error: Can't create room (room name maybe already used)."},
        {"join", "Join Room", "Error: Can't join room (full or unknown room name). "},
        {"random", "Join Random", "Error: Can't join random room (none found)."},
    };
    CreateRoom("Other", "myRoom", {1, false, false});  // taken, closed and hidden: no join of any kind
    Open();
    InLobby();
    for (const Failure& f : cases) {
        Click(f.button);
        // Compared by prefix, because the dialog may go on after the fixed part. The full text is
        // then kept in `line`, since Shows needs an exact match.
        ASSERT_TRUE(PumpUntil([&] { return list->ErrorDialog().starts_with(f.line); })) << f.name;
        EXPECT_EQ(lobby->net->InRoom(), false);
        const std::string line = list->ErrorDialog();
        if (lobby->net->InRoom()) break;
        // Still shown just before its 4 s, gone at the first pass after.
        lobby->world->StepSeconds(3.8);
        EXPECT_TRUE(Shows(line)) << f.name;
        // 3.8 + 0.4 = 4.2 s since the error was seen, just past the limit.
        lobby->world->StepSeconds(0.4);
        EXPECT_FALSE(Shows(line)) << f.name;
        EXPECT_TRUE(list->ErrorDialog().empty());
        // The next case clicks a lobby button, so the client has to be back in the lobby first.
        if (!lobby->net->InLobby()) { ASSERT_TRUE(PumpUntil([&] { return lobby->net->InLobby(); })); }
    }
}

TEST_F(DevLobby, RowsAndTheListShowTheLobbysRoomsAndJoinJoinsOne) {
    // Four places with one taken by Ann, which is where the "1/4" in the texts below comes from.
    CreateRoom("Ann", "Alpha", {4, true, true});
    Open();
    InLobby();
    ASSERT_TRUE(PumpUntil([&] { return list->RoomName[0]->text == "Alpha 1/4 Racers"; })) << list->RoomName[0]->text;
    EXPECT_TRUE(list->RoomObject[0]->activeSelf());
    // There is one room, so the second row stays hidden.
    EXPECT_FALSE(list->RoomObject[1]->activeSelf());
    EXPECT_FALSE(list->NoRoomtext->activeSelf());
    EXPECT_TRUE(Shows("1 rooms available:"));
    EXPECT_TRUE(Shows("Alpha 1/4"));
    Click("Join");
    ASSERT_TRUE(PumpUntil([&] { return lobby->net->InRoom(); }));
    EXPECT_EQ(lobby->net->CurrentRoom()->Name(), "Alpha");
}

}  // namespace
