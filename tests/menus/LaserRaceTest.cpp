// The hub's laser-race picker and the livery editor's unlock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "MenuFixture.h"
#include "garage/TexturePainter.h"
#include "platform/net/Network.h"
#include "platform/net/RoomServer.h"

namespace menutest {
namespace {

class Picker : public MenuFixture {
protected:
    // Second handles to the boxes that the hub must hide while the picker is open.
    Ref<SceneObject> currencyBox, priceBox;

    // Four pictures: free roam and episodes 1 to 3.
    MenuManager& BuildPicker() {
        // Builds without visiting the menu, so a test can store unlock keys first and then call
        // Visit.
        Build();
        SceneObject& ui = world.CreateObject("Picker UI");
        hub->LazerRaceUiPanel = ui.CreateChild("Picker");
        hub->LazerRaceUiPanel->SetActive(false);
        hub->LRPlayButton = ui.CreateChild("Play");
        hub->MainEpisode = Widget<Image>(ui, "Main");
        hub->SXEpisode = Widget<Image>(ui, "Left");
        hub->DXEpisode = Widget<Image>(ui, "Right");
        hub->EpisodeTitle = Widget<Text>(ui, "Title");
        hub->EpisodeReward = Widget<Text>(ui, "Reward");
        currencyBox = hub->CurrencyUI = ui.CreateChild("Money Box");
        priceBox = hub->PriceUI = ui.CreateChild("Price Box");
        for (int k = 0; k < 4; ++k) hub->EpisodeImages.push_back(Sprite{"Episode" + std::to_string(k), nullptr, {}, 0});
        return *hub;
    }
    std::string Picture(const Ref<Image>& image) const { return image->sprite.name; }
};

// Walks 0, 1, 2, 3 and back to 0, then one step back from 0 to 3. No unlock keys are stored, so
// free roam and episode 1 are playable and episodes 2 and 3 are not.
TEST_F(Picker, FourPicturesAreFreeRoamAndThreeEpisodesAndTheStepsWrap) {
    BuildPicker();
    Visit();
    hub->OpenLazerRaceMenu(true);
    EXPECT_TRUE(Shown(hub->LazerRaceUiPanel));
    EXPECT_FALSE(Shown(currencyBox));
    EXPECT_FALSE(Shown(priceBox));

    // What the picker shows at one stop. Entry 0 has no left neighbour and entry 3 no right one;
    // that side is only made transparent. So the last row still has Episode2 on the left, drawn at
    // entry 3, and entry 3 keeps the Episode3 that entry 2 drew on the right.
    struct Step {
        int entry;
        std::string main, left, right;  // a neighbour not redrawn keeps its last picture
        // 0 hides a side without a neighbour and 0.5 dims a real one. The picture name alone
        // cannot tell them apart, because a hidden side keeps its old name.
        float leftAlpha, rightAlpha;
        std::string title, reward;
        bool playable;
    };
    const Step forward[] = {
        {0, "Episode0", "", "Episode1", 0, 0.5f, "FREEROAM", "", true},
        {1, "Episode1", "Episode0", "Episode2", 0.5f, 0.5f, Line(141) + "01", Line(142), true},
        {2, "Episode2", "Episode1", "Episode3", 0.5f, 0.5f, Line(141) + "02", Line(142), false},
        {3, "Episode3", "Episode2", "Episode3", 0.5f, 0, Line(141) + "03", Line(143) + "50,000$", false},
        {0, "Episode0", "Episode2", "Episode1", 0, 0.5f, "FREEROAM", "", true},
    };
    for (size_t k = 0; k < std::size(forward); ++k) {
        const Step& s = forward[k];
        SCOPED_TRACE("step " + std::to_string(k));
        // The first row checks what opening the menu drew, so the stepping begins with the second.
        if (k > 0) hub->NextLrEpisode();
        EXPECT_EQ(hub->SelectedEpisode, s.entry);
        EXPECT_EQ(Picture(hub->MainEpisode), s.main);
        EXPECT_EQ(Picture(hub->SXEpisode), s.left);
        EXPECT_EQ(Picture(hub->DXEpisode), s.right);
        EXPECT_FLOAT_EQ(hub->SXEpisode->color.a, s.leftAlpha);
        EXPECT_FLOAT_EQ(hub->DXEpisode->color.a, s.rightAlpha);
        EXPECT_EQ(hub->EpisodeTitle->text, s.title);
        EXPECT_EQ(hub->EpisodeReward->text, s.reward);
        EXPECT_EQ(Shown(hub->LRPlayButton), s.playable);
    }
    hub->PreviousLrEpisode();
    EXPECT_EQ(hub->SelectedEpisode, 3) << "back from free roam is the last episode";

    hub->OpenLazerRaceMenu(false);
    EXPECT_FALSE(Shown(hub->LazerRaceUiPanel));
    EXPECT_TRUE(Shown(currencyBox));
    EXPECT_TRUE(Shown(priceBox));
}

// The last episode normally promises 50,000$. Once CompletedLazerRace is 1 the label shows
// LazerRaceRewardComplete instead, which is 0 here until the test sets 12500.
TEST_F(Picker, AnEpisodeOpensByItsKeyAndTheLastPaysNothingOnceWon) {
    BuildPicker();
    Settings::SetInt("LR_EpisodeUnlocked_2", 1);
    Settings::SetInt("LR_EpisodeUnlocked_3", 2);  // only 1 opens an episode
    Settings::SetInt("CompletedLazerRace", 1);
    Visit();
    hub->SelectedEpisode = 2;
    // Writing SelectedEpisode directly redraws nothing, so the picker must be updated by hand;
    // NextLrEpisode does it by itself.
    hub->UpdateLRUI();
    EXPECT_TRUE(Shown(hub->LRPlayButton));
    hub->NextLrEpisode();
    EXPECT_FALSE(Shown(hub->LRPlayButton));
    EXPECT_EQ(hub->EpisodeReward->text, Line(143) + "0$");
    hub->LazerRaceRewardComplete = 12500;
    hub->UpdateLRUI();
    EXPECT_EQ(hub->EpisodeReward->text, Line(143) + "12,500$");
}

TEST_F(Picker, ALockedEpisodeOrAMissingSceneStartsNothing) {
    // With either scene registered, entries 0 and 1 could really start, and the checks for a
    // missing scene would fail for the wrong reason.
    if (World::HasScene("LazerRace") || World::HasScene("LazerRaceFreeRoam")) GTEST_SKIP() << "needs the scenes unregistered";
    BuildPicker();
    Visit();
    hub->OpenLazerRaceMenu(true);
    // Set to 1 so that a start which cleared the online flag before finding its scene missing
    // would be noticed.
    Settings::SetInt("Multiplayer", 1);
    LogCapture log;
    // Entries 0 and 1 are open but their scenes are missing; entry 3 is locked. All three must
    // stop before anything is stored or closed.
    for (int entry : {0, 1, 3}) {
        SCOPED_TRACE(entry);
        hub->SelectedEpisode = entry;
        hub->PlayLazerRace();
        EXPECT_EQ(hub->state, State::Main);
        EXPECT_TRUE(Shown(hub->LazerRaceUiPanel)) << "the picker stays open";
        EXPECT_FALSE(Settings::HasKey("LR_SelectedEpisode"));
        EXPECT_EQ(Settings::GetInt("Multiplayer"), 1);
    }
    EXPECT_TRUE(log.Contains("LazerRaceFreeRoam"));
    EXPECT_TRUE(log.Contains("episode 3 is locked"));
}

// ---- An episode started from an online menu.

class OnlinePicker : public Picker {
protected:
    // A real room server inside the test process. It makes progress only when PumpUntil services
    // it.
    std::unique_ptr<RoomServer> server;

    void SetUp() override {
        Picker::SetUp();
        World::RegisterScene("LazerRace", [](World& w, Scene&) { w.CreateObject("Laser Track"); });
        RoomServerOptions options;
        // Port 0 asks the system for a free port, so runs side by side do not collide; the test
        // reads the real one from server->port().
        options.port = 0;
        server = std::make_unique<RoomServer>(options);
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        // The client leaves while its server still exists; the server goes next, and the base
        // fixture is torn down last.
        NetworkSystem::ClientOf(world).Disconnect();
        server.reset();
        Picker::TearDown();
    }
    // Server and client share this thread, so each round gives both a turn. It stops after 3000
    // rounds, and done is asked once more at the end so that success in the last round still
    // counts.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            server->Service(0);
            world.StepFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return done();
    }
};

TEST_F(OnlinePicker, AnEpisodeDisconnectsAndLoadsWithNoRoom) {
    BuildPicker();
    Visit();
    NetClient& net = NetworkSystem::ClientOf(world);
    ASSERT_TRUE(net.Connect("127.0.0.1", server->port(), "TOLVAN"));
    // Being fully connected and in the lobby first is what gives the later checks their meaning:
    // the connection must be ended by PlayLazerRace, not be missing from the start.
    ASSERT_TRUE(PumpUntil([&] { return net.IsConnectedAndReady(); }));
    net.JoinLobby();
    ASSERT_TRUE(PumpUntil([&] { return net.InLobby(); }));
    hub->OptionsScript->Multiplayer = true;
    Settings::SetInt("Multiplayer", 1);

    hub->OpenLazerRaceMenu(true);
    hub->NextLrEpisode();
    hub->PlayLazerRace();
    // Checked before another frame is pumped, so the disconnect has to happen inside PlayLazerRace
    // itself.
    EXPECT_FALSE(net.IsConnected());
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0);
    EXPECT_EQ(Settings::GetInt("LR_SelectedEpisode", -1), 1);
    EXPECT_FALSE(Shown(hub->LazerRaceUiPanel));
    EXPECT_EQ(hub->state, State::Loading);
    // The server is still serviced during the load, so a room requested on the way would reach its
    // count below.
    ASSERT_TRUE(PumpUntil([&] { return world.activeScene().name() == "LazerRace"; }));
    EXPECT_FALSE(net.InRoom());
    EXPECT_EQ(server->stats().rooms, 0u);
}

// ---- The livery editor's unlock.

class DecalUnlock : public MenuFixture {
protected:
    Ref<SceneObject> editor, topBar, moneyBox, paintPanel;
    TexturePainter* painter = nullptr;

    // Like the picker, this leaves the visit to the test, because one case needs the prompt before
    // the wallet is reloaded.
    MenuManager& BuildShop() {
        Build();
        SceneObject& ui = world.CreateObject("Paint UI");
        editor = hub->DecalSystemUI = ui.CreateChild("Livery Editor");
        editor->SetActive(false);
        topBar = hub->TopUI = ui.CreateChild("Top Bar");
        moneyBox = hub->CurrencyUI = ui.CreateChild("Money Box");
        paintPanel = hub->BodyPaintUI = ui.CreateChild("Paint Panel");
        painter = &hub->gameObject().AddComponent<TexturePainter>();
        hub->DecalSystemManager = painter;
        return *hub;
    }
    // Presses the prompt's one confirming button. Depending on which prompt is up, that buys the
    // editor or merely closes the message.
    void Accept() { hub->accept->Press(); }
};

// The price is 10000, and a balance of exactly that is enough: 10000 - 10000 = 0. The purchase is
// stored per car, under DecalsUnlock_ and the car's index.
TEST_F(DecalUnlock, TheExactPriceBuysItForTheShownCarOnly) {
    BuildShop();
    SetMoney(10000);
    Visit();
    hub->StartCustomDecal();
    EXPECT_TRUE(Shown(hub->promptPanel));
    EXPECT_EQ(hub->promptTitle->text, Line(100));
    EXPECT_EQ(hub->promptText->text, Line(101) + "10,000$");
    EXPECT_TRUE(Shown(hub->cancel));
    EXPECT_FALSE(Shown(editor)) << "offered, not opened";
    Accept();
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Vrak::PlayerData::currency, 0);
    EXPECT_EQ(Settings::GetInt("DecalsUnlock_0", 0), 1);
    EXPECT_FALSE(Shown(hub->promptPanel));
    EXPECT_TRUE(Shown(editor)) << "bought, it opens at once: no second press";
    for (const auto& bar : {topBar, moneyBox, paintPanel}) EXPECT_FALSE(Shown(bar)) << bar->name();

    editor->SetActive(false);
    hub->StartCustomDecal();
    EXPECT_TRUE(Shown(editor)) << "and on every later press, without a prompt";
    EXPECT_FALSE(Shown(hub->promptPanel));
    for (const auto& bar : {topBar, moneyBox, paintPanel}) EXPECT_FALSE(Shown(bar)) << bar->name();

    editor->SetActive(false);
    // Car 1 has no key and the balance is now 0, so the shortage message appears instead of an
    // offer. It has no cancel button, and accepting it writes no key.
    hub->SelectCarMenu(1);
    hub->StartCustomDecal();
    EXPECT_FALSE(Shown(editor)) << "the next car needs its own purchase";
    EXPECT_EQ(hub->promptTitle->text, Line(102));
    EXPECT_EQ(hub->promptText->text, Line(103));
    EXPECT_FALSE(Shown(hub->cancel));
    Accept();
    EXPECT_FALSE(Shown(hub->promptPanel));
    EXPECT_FALSE(Settings::HasKey("DecalsUnlock_1"));
    EXPECT_EQ(Money(), 0);
}

TEST_F(DecalUnlock, ShortByOneChangesNothing) {
    BuildShop();
    SetMoney(9999);
    Visit();
    hub->StartCustomDecal();
    EXPECT_EQ(hub->promptTitle->text, Line(102));
    EXPECT_FALSE(Shown(hub->cancel));
    Accept();
    EXPECT_EQ(Money(), 9999);
    EXPECT_FALSE(Settings::HasKey("DecalsUnlock_0"));
}

// Visit is left out on purpose for this case: no Currency key exists, so the price must come off
// the wallet's starting 20000 and leave 10000 stored.
TEST_F(DecalUnlock, ANewPlayerPaysFromTheStartingMoney) {
    BuildShop();
    ASSERT_FALSE(Settings::HasKey("Currency"));
    hub->StartCustomDecal();  // before the menu's own set-up reloaded the wallet
    ASSERT_EQ(hub->promptTitle->text, Line(100));
    Accept();
    EXPECT_EQ(Money(), 10000) << "the wallet's 20000 less the price";
    EXPECT_EQ(Settings::GetInt("DecalsUnlock_0", 0), 1);
}

// Being able to pay when the prompt opened is not enough. 15000 covered the price then, but the
// accept finds 4000, takes nothing and turns the prompt into the shortage message.
TEST_F(DecalUnlock, ABalanceSpentBeforeTheAcceptBuysNothing) {
    BuildShop();
    SetMoney(15000);
    Visit();
    hub->StartCustomDecal();
    SetMoney(4000);  // paid elsewhere while the prompt was up
    Accept();
    EXPECT_EQ(Money(), 4000);
    EXPECT_FALSE(Settings::HasKey("DecalsUnlock_0"));
    EXPECT_EQ(hub->promptTitle->text, Line(102));
}

}  // namespace
}  // namespace menutest
