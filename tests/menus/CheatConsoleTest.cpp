// The menu's hidden console: every code and what it leaves in the store.
#include <gtest/gtest.h>

#include "platform/net/Network.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "menus/CheatController.h"
#include "world/ChangeEnvironment.h"

namespace menutest {
namespace {

using Vrak::CheatController;

// How the console looks after a code. Closed means it was taken, NotLucky that it was refused with
// a message, and KeptOpen that the typed text still stands in the field, as it does when a number
// cannot be read: Zxl_two is KeptOpen, while the readable but refused Zxl_5 is NotLucky.
enum class Outcome { Closed, NotLucky, KeptOpen };

class Console : public MenuFixture {
protected:
    // Owned by the hub's scene object and null until Open has run. It dangles once a code loads
    // another scene, so tests that leave the menu read the world or the store afterwards.
    CheatController* console = nullptr;
    Ref<SceneObject> showroom, paintShop;

    // Wires a console to the hub by hand and then runs the menu's visit. Keys that the start-up
    // should see must be stored before this call.
    void Open(bool useCheat = true) {
        Build();
        SceneObject& o = hub->gameObject();
        console = &o.AddComponent<CheatController>();
        console->UseCheat = useCheat;
        console->manager = hub;
        SceneObject& ui = world.CreateObject("Console UI");
        console->CheatUI = ui.CreateChild("Console");
        console->CheatUI->SetActive(false);
        console->CheatField = Widget<InputField>(ui, "Code");
        // The listener holds a Ref, which tests false once the controller is destroyed, so a late
        // change of the field does nothing instead of calling into a dead object.
        console->CheatField->onValueChanged.AddListener([c = Ref<CheatController>(*console)](const std::string&) {
            if (c) c->Cheating();
        });
        auto& environments = o.AddComponent<ChangeEnvironment>();
        showroom = world.CreateObject("Showroom");
        paintShop = world.CreateObject("Paint Shop");
        paintShop->SetActive(false);
        environments.environment = {showroom, paintShop};
        // The number of pictures sets how many unlock keys NeonStreak writes: four pictures give
        // LR_EpisodeUnlocked_0 to _3, and the table checks that _4 stays missing.
        for (int k = 0; k < 4; ++k) hub->EpisodeImages.push_back(Sprite{"Episode" + std::to_string(k), nullptr, {}, 0});
        // Comes last because the visit runs the first frame, which already depends on UseCheat:
        // with the switch off it clears a stored moderator mode.
        Visit();
    }
    // Enters a code as a player would. EnableCheat comes first on each call because a code that
    // was taken leaves the controller disabled and its panel hidden.
    void Type(const std::string& code) {
        console->EnableCheat();
        console->CheatField->SetText(code);
        console->CheckCheat();
    }
    // The typed text matters only for KeptOpen; callers that expect another outcome may pass an
    // empty string.
    void ExpectOutcome(Outcome outcome, const std::string& typed) {
        switch (outcome) {
            case Outcome::Closed:
                EXPECT_FALSE(console->Enabled);
                EXPECT_FALSE(Shown(console->CheatUI));
                EXPECT_EQ(console->CheatField->text(), "");
                break;
            case Outcome::NotLucky:
                EXPECT_TRUE(Shown(console->CheatUI));
                EXPECT_EQ(console->CheatField->text(), "Not Lucky :(");
                break;
            case Outcome::KeptOpen:
                EXPECT_TRUE(Shown(console->CheatUI));
                EXPECT_EQ(console->CheatField->text(), typed);
                break;
        }
    }
};

using Keys = std::vector<std::pair<std::string, std::optional<int>>>;  // nullopt: the key is missing

// Each row is independent: store, wallet and earlier keys are set up again before the code is
// typed. GOFASTNOW71 pays 50000 once, so 20000 becomes 70000 and IloveZq becomes 1; with that key
// already stored it is refused. The on/off codes flip 0 and 1 but leave another value alone, as
// TickGlo does with a stored 2.
TEST_F(Console, EachCodeLeavesItsKeys) {
    Open();
    const std::optional<int> none;
    struct Case {
        std::string typed;
        // Values in before must be present, since the loop dereferences them unchecked. Only after
        // may use none, to require that a key was not written.
        Keys before, after;
        Outcome outcome;
    } cases[] = {
        {"CoinRainDrop_1500", {}, {{"Currency", 21500}}, Outcome::Closed},
        {"CoinRainDrop_-500", {}, {{"Currency", 19500}}, Outcome::Closed},
        {"CoinRainDrop_2147483647", {}, {{"Currency", CheatController::kMaxBalance}}, Outcome::Closed},
        {"CoinRainDrop_-2147483648", {}, {{"Currency", 0}}, Outcome::Closed},
        {"CoinRainDrop_12abc", {}, {{"Currency", 20000}}, Outcome::KeptOpen},
        {"CoinRainDrop_99999999999", {}, {{"Currency", 20000}}, Outcome::KeptOpen},
        {"CoinRainDrop", {}, {{"Currency", 20000}}, Outcome::KeptOpen},
        {"GOFASTNOW71", {}, {{"Currency", 70000}, {"IloveZq", 1}}, Outcome::Closed},
        {"GOFASTNOW71", {{"IloveZq", 1}}, {{"Currency", 20000}, {"IloveZq", 1}}, Outcome::NotLucky},
        {"Qfm_-300", {{"Reputation", 5}}, {{"Reputation", -300}}, Outcome::Closed},
        {"Qfm_", {{"Reputation", 5}}, {{"Reputation", 5}}, Outcome::KeptOpen},
        {"Zxl_5", {{"Language", 1}}, {{"Language", 1}}, Outcome::NotLucky},
        {"Zxl_-1", {{"Language", 1}}, {{"Language", 1}}, Outcome::NotLucky},
        {"Zxl_two", {{"Language", 1}}, {{"Language", 1}}, Outcome::KeptOpen},
        {"TickGlo", {}, {{"FPS", 1}}, Outcome::Closed},
        {"TickGlo", {{"FPS", 1}}, {{"FPS", 0}}, Outcome::Closed},
        {"TickGlo", {{"FPS", 2}}, {{"FPS", 2}}, Outcome::Closed},
        {"Filmrol", {}, {{"TrailerMode", 1}}, Outcome::Closed},
        {"Filmrol", {{"TrailerMode", 1}}, {{"TrailerMode", 0}}, Outcome::Closed},
        {"TakeTheGavel", {}, {{"Moderator", 1}}, Outcome::Closed},
        {"TakeTheGavel", {{"Moderator", 1}}, {{"Moderator", 0}}, Outcome::Closed},
        {"NeonStreak", {},
         {{"ArcadeMode", 1}, {"LR_EpisodeUnlocked_0", 1}, {"LR_EpisodeUnlocked_1", 1}, {"LR_EpisodeUnlocked_2", 1},
          {"LR_EpisodeUnlocked_3", 1}, {"LR_EpisodeUnlocked_4", none}},
         Outcome::Closed},
        {"NeonStreak", {{"ArcadeMode", 1}, {"LR_EpisodeUnlocked_2", 1}, {"CompletedLazerRace", 1}},
         {{"ArcadeMode", 0}, {"LR_EpisodeUnlocked_0", 0}, {"LR_EpisodeUnlocked_2", 0}, {"LR_EpisodeUnlocked_3", 0},
          {"CompletedLazerRace", 0}},
         Outcome::Closed},
        {"NeonStreak", {{"ArcadeMode", 3}}, {{"ArcadeMode", 3}, {"LR_EpisodeUnlocked_0", none}}, Outcome::Closed},
        {"neonstreak", {}, {{"ArcadeMode", none}}, Outcome::NotLucky},
        {"Warpq_Nowhere", {}, {}, Outcome::KeptOpen},
        {"Warpq_No_Place", {}, {}, Outcome::NotLucky},
        {"", {}, {}, Outcome::NotLucky},
        {"Hello there", {}, {}, Outcome::NotLucky},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        // A fresh store keeps one row's keys from reaching the next, which matters for the codes
        // that act on what is already stored.
        Settings::Install(SettingsStore::InMemory());
        SetMoney(20000);
        // PlayerData::currency is static and outlives the replaced store, so without this reload
        // it would still hold the balance the previous row left.
        Vrak::PlayerData::LoadCurrency();
        for (const auto& [key, value] : c.before) Settings::SetInt(key, *value);
        Type(c.typed);
        for (const auto& [key, value] : c.after) {
            SCOPED_TRACE(key);
            // The odd default makes a missing key fail the comparison. With a default of 0, a row
            // that expects a stored 0 would pass even if nothing had been written.
            if (value) EXPECT_EQ(Settings::GetInt(key, -12345), *value);
            else EXPECT_FALSE(Settings::HasKey(key));
        }
        ExpectOutcome(c.outcome, c.typed);
        // No row may start a scene change, not even the refused scene codes.
        EXPECT_EQ(hub->state, State::Main);
    }
}

// CoinRainDrop adds to the balance, 100 + 900 = 1000, while Qfm replaces the reputation outright.
// Both labels must follow without another visit.
TEST_F(Console, MoneyAndReputationShowAtOnce) {
    Open();
    SetMoney(100);
    Vrak::PlayerData::LoadCurrency();
    Type("CoinRainDrop_900");
    EXPECT_EQ(hub->playerCurrency->text, "1,000$");
    EXPECT_EQ(Vrak::PlayerData::currency, 1000);
    Type("Qfm_-2500");
    EXPECT_EQ(hub->MultiplayerREP->text, "-2,500R");
    EXPECT_GT(hub->MultiplayerREP->color.g, 0.9f) << "the debt turns red on the next visit, not at once";
}

// With UseCheat off, the money, reputation and moderator codes get the same answer as an unknown
// word and write nothing. TickGlo is not gated and still works.
TEST_F(Console, TheGatedCodesNeedTheSwitch) {
    // Stored before Open, whose first frame is what must clear it.
    Settings::SetInt("Moderator", 1);
    Open(false);
    EXPECT_EQ(Settings::GetInt("Moderator"), 0) << "a stored moderator mode is cleared on the first frame";
    SetMoney(20000);
    Vrak::PlayerData::LoadCurrency();
    for (const char* code : {"CoinRainDrop_1000", "Qfm_900", "TakeTheGavel"}) {
        SCOPED_TRACE(code);
        Type(code);
        ExpectOutcome(Outcome::NotLucky, code);
    }
    EXPECT_EQ(Money(), 20000);
    EXPECT_FALSE(Settings::HasKey("Reputation"));
    EXPECT_EQ(Settings::GetInt("Moderator"), 0);
    Type("TickGlo");
    ExpectOutcome(Outcome::Closed, "TickGlo");
    EXPECT_EQ(Settings::GetInt("FPS"), 1);
}

// The showroom starts shown and the paint shop hidden, in the order of the environment list, so
// the code has to change both.
TEST_F(Console, ThePaintShopCodeSwitchesTheShowroom) {
    Open();
    Type("BrushYard");
    ExpectOutcome(Outcome::Closed, "");
    EXPECT_FALSE(showroom->activeSelf());
    EXPECT_TRUE(paintShop->activeSelf());
}

TEST_F(Console, SceneCodesOpenOnlyScenesThatExist) {
    World::RegisterScene("Console_Warp", [](World&, Scene&) {});
    World::RegisterScene("ConsoleCover", [](World&, Scene&) {});
    Open();
    // This name is never registered, so the code must be refused and the hub must stay in its Main
    // state.
    console->MagazineScene = "NoCoverHere";
    Type("Snapz");
    ExpectOutcome(Outcome::NotLucky, "Snapz");
    EXPECT_EQ(hub->state, State::Main);

    console->MagazineScene = "ConsoleCover";
    Type("Snapz");
    ExpectOutcome(Outcome::Closed, "");
    EXPECT_EQ(hub->state, State::Loading);
    // The load takes several frames. The limit of ten turns a load that never finishes into a
    // failed check instead of an endless loop.
    for (int k = 0; k < 10 && world.activeScene().name() != "ConsoleCover"; ++k) world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "ConsoleCover");
}

// The code is split at its underscores and the two parts after Warpq are joined again:
// Warpq_Console_Warp opens Console_Warp. With a single part, as in Warpq_Nowhere, the console just
// stays open.
TEST_F(Console, TheSceneCodeJoinsItsTwoParts) {
    World::RegisterScene("Console_Warp", [](World&, Scene&) {});
    Open();
    Type("Warpq_Console_Warp");
    ExpectOutcome(Outcome::Closed, "");
    for (int k = 0; k < 10 && world.activeScene().name() != "Console_Warp"; ++k) world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "Console_Warp");
}

// Multiplayer is stored as 1, yet the lobby must load within one frame and without a connection,
// unlike the other scene codes, which are given up to ten frames.
TEST_F(Console, TheDeveloperLobbyOpensPlainlyEvenOnline) {
    if (!World::HasScene("Dev_Lobby")) World::RegisterScene("Dev_Lobby", [](World&, Scene&) {});
    Settings::SetInt("Multiplayer", 1);
    Open();
    Type("Warpq_Dev_Lobby");
    ExpectOutcome(Outcome::Closed, "");
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "Dev_Lobby") << "no free-roam room is made for the lobby";
    EXPECT_FALSE(NetworkSystem::ClientOf(world).IsConnected());
}

TEST_F(Console, TheLanguageCodeStoresItAndOpensTheMenuAgain) {
    if (!World::HasScene("CarMenu")) World::RegisterScene("CarMenu", [](World&, Scene&) {});
    Open();
    // A Ref turns false when its object is destroyed, which is how the last check knows that the
    // old menu is gone and not merely hidden.
    Ref<MenuManager> oldHub = *hub;
    Type("Zxl_3");
    EXPECT_EQ(Settings::GetInt("Language"), 3);
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "CarMenu") << "a plain load, done by the end of the frame";
    EXPECT_FALSE(oldHub) << "the menu starts again";
}

// The range is 0 to kMaxBalance, but a balance already outside it is not forced back in. Adding
// may not raise it beyond the upper end and subtracting may not lower it below 0, so -300 - 100
// stays -300 and 2000000000 - 5 gives 1999999995.
TEST(ConsoleMoney, TheBalanceStaysWithinItsRange) {
    struct Case {
        int balance, amount, result;
    } cases[] = {
        {100, 50, 150},
        {100, -50, 50},
        {100, -500, 0},
        {0, 2147483647, CheatController::kMaxBalance},
        {CheatController::kMaxBalance, 1, CheatController::kMaxBalance},
        {-300, 100, -200},   // a balance below 0 is raised, never lowered further
        {-300, -100, -300},
        {2000000000, 5, 2000000000},  // one above the range is not pulled further up
        {2000000000, -5, 1999999995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        EXPECT_EQ(CheatController::SaturatedBalance(c.balance, c.amount), c.result);
    }
}

}  // namespace
}  // namespace menutest
