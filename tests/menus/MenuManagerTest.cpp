/*
 * Exercises the menu hub through its button handlers and checks its state, its widgets and the
 * settings it saves. Most tests build the scene, prepare the store, run a visit and then press
 * buttons; values meant for the set-up must be stored before Visit(). Purchases, back steps and
 * review requests run as tables of cases, each in a fresh world. The name rule is also tested by
 * itself, without a scene.
 */
#include "menus/PlayerNames.h"
#include "menus/MenuFixture.h"

namespace menutest {
namespace {

// ---- Purchases

enum class Item { Car, Track, Customisation };
// One row of the purchase table. The label ends up in the test's name, so it must be unique and
// made of letters and digits.
struct PurchaseCase {
    const char* label;
    Item item;
    // Relative to the price, so one set of numbers fits each item: for the 8000 car, -1 means
    // 7999, 0 means 8000 and 500 means 8500.
    int moneyMinusPrice;  // below, equal to or above the price
};

class Purchase : public MenuFixture, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, PromptsChargesAndUnlocksByTheBalance) {
    const PurchaseCase c = GetParam();
    Build();
    // Repeats the prices Build() gives "Hatch" and "Ring", so a change there has to be made here
    // as well. The 3000 has no source in the fixture; it is the cart total set on the next line.
    const int price = c.item == Item::Car ? 8000 : c.item == Item::Track ? 5000 : 3000;
    hub->incartCr = c.item == Item::Customisation ? 3000 : 0;
    const int money = price + c.moneyMinusPrice;
    SetMoney(money);
    Visit();
    switch (c.item) {
        // Browsing starts at entry 0, which is free; one step on reaches entry 1, the first that
        // has a price.
        case Item::Car: hub->VehicleSelect(); hub->NextArrow(); break;
        case Item::Track: hub->TrackSelect(); hub->NextArrow(); break;
        case Item::Customisation: hub->Customize(); break;
    }
    hub->Buy();
    const bool enough = c.moneyMinusPrice >= 0;
    // Customisation has no ownership key. It falls to "Ring" here, where the check after a
    // shortage merely confirms that nothing was written.
    const char* flag = c.item == Item::Car ? "Hatch" : "Ring";

    if (c.item == Item::Customisation && enough) {
        // Paid at once, no prompt: the apply button replaces buy.
        EXPECT_FALSE(Shown(hub->promptPanel));
        EXPECT_EQ(Money(), money - price);
        EXPECT_TRUE(Shown(hub->apply));
        EXPECT_FALSE(Shown(hub->buy));
        EXPECT_EQ(hub->state, State::Customize);
        return;
    }
    ASSERT_TRUE(Shown(hub->promptPanel));
    // Numbers of lines in the text table. Each item has its own shortage text, but confirmLine
    // needs no customisation value, since a paid customisation has returned above.
    const int shortLine = c.item == Item::Car ? 105 : c.item == Item::Track ? 107 : 103;
    const int confirmLine = c.item == Item::Car ? 104 : 106;
    EXPECT_EQ(hub->promptTitle->text, Line(enough ? 100 : 102));
    EXPECT_EQ(hub->promptText->text, Line(enough ? confirmLine : shortLine));
    EXPECT_EQ(Shown(hub->cancel), enough) << "cancel is offered only when the item can be paid";
    EXPECT_EQ(hub->accept->onClick.listenerCount(), 1) << "the accept handlers are replaced, not added to";

    // Pressed in both cases: with too little money the button just closes the prompt, and balance
    // and ownership must stay as they were.
    hub->accept->Press();
    EXPECT_FALSE(Shown(hub->promptPanel));
    if (!enough) {
        EXPECT_EQ(Money(), money);
        EXPECT_FALSE(Settings::HasKey(flag));
        return;
    }
    EXPECT_EQ(Money(), money - price) << "equal money leaves 0";
    EXPECT_EQ(Settings::GetInt(flag, 0), 1);
    if (c.item == Item::Car) {
        EXPECT_EQ(hub->state, State::Main) << "a bought car is chosen at once";
        // The choice is saved in two forms, the resource name and the index in the vehicle list,
        // and both must point to the same car.
        EXPECT_EQ(Settings::GetString(Vrak::Keys::kPlayerVehicle.name), "Rondine");
        EXPECT_EQ(Settings::GetInt("SelectedVehicle", -1), 1);
    } else {
        EXPECT_EQ(hub->state, State::TrackSelect);
        EXPECT_TRUE(Shown(hub->raceButton));
        EXPECT_FALSE(Shown(hub->buyTrackButton));
        EXPECT_TRUE(Shown(hub->RaceRewardTXT));
    }
}

// Three items against three balances. The exact rows matter most: a strict comparison in the hub
// would refuse them, while the other rows would still pass.
INSTANTIATE_TEST_SUITE_P(
    Table, Purchase,
    ::testing::Values(PurchaseCase{"CarShort", Item::Car, -1}, PurchaseCase{"CarExact", Item::Car, 0},
                      PurchaseCase{"CarMore", Item::Car, 500}, PurchaseCase{"TrackShort", Item::Track, -1},
                      PurchaseCase{"TrackExact", Item::Track, 0}, PurchaseCase{"TrackMore", Item::Track, 500},
                      PurchaseCase{"CustomShort", Item::Customisation, -1},
                      PurchaseCase{"CustomExact", Item::Customisation, 0},
                      PurchaseCase{"CustomMore", Item::Customisation, 500}),
    [](const auto& info) { return std::string(info.param.label); });

// The prompt opens with 9000, enough for the 8000 car, and the balance then drops to 100.
// Accepting has to look at the balance again; relying on the check made when the prompt opened
// would leave -7900.
TEST_F(MenuFixture, APaymentTheBalanceNoLongerCoversBuysNothing) {
    Build();
    SetMoney(9000);
    Visit();
    hub->VehicleSelect();
    hub->NextArrow();
    hub->Buy();
    SetMoney(100);  // spent elsewhere while the prompt was open
    hub->accept->Press();
    EXPECT_EQ(Money(), 100);
    EXPECT_FALSE(Settings::HasKey("Hatch"));
    EXPECT_FALSE(hub->menuVehicles[1].unlocked);
}

// ---- Back

struct BackCase {
    const char* label;
    State from;
    State expected;
    bool quits;
};

// Gives each case its own scene, so the quit request and state of one row cannot reach another.
class BackTable : public MenuFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTable, GoesOneStepBack) {
    const BackCase c = GetParam();
    Build();
    Visit();
    // Written directly, without opening a panel, so the row tests only the step from one state to
    // the next.
    hub->state = c.from;
    hub->Back();
    EXPECT_EQ(hub->state, c.expected);
    EXPECT_EQ(Application::quitRequested(), c.quits);
}

// Loading stays where it is, so a back press cannot interrupt it. Settings has no row because its
// way back depends on the panel it was opened from; a test of its own covers that.
INSTANTIATE_TEST_SUITE_P(Table, BackTable,
                         ::testing::Values(BackCase{"Main", State::Main, State::Main, true},
                                           BackCase{"VehicleSelect", State::VehicleSelect, State::Main, false},
                                           BackCase{"TrackSelect", State::TrackSelect, State::Main, false},
                                           BackCase{"Customize", State::Customize, State::TuningMenu, false},
                                           BackCase{"Loading", State::Loading, State::Loading, false},
                                           BackCase{"TuningMenu", State::TuningMenu, State::VehicleSelect, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Browsing shows cars without choosing them. After two steps car 2 is on display while 0 is still
// the stored choice, so going back must restore the index, the visible model and the camera's
// target together.
TEST_F(MenuFixture, BackFromBrowsingCarsBringsTheChosenCarBack) {
    Build();
    Settings::SetInt("SelectedVehicle", 0);
    Visit();
    hub->VehicleSelect();
    hub->NextArrow();
    hub->NextArrow();
    ASSERT_TRUE(Shown(hub->menuVehicles[2].vehicle));
    hub->Back();
    EXPECT_EQ(hub->vehicleIndex, 0);
    EXPECT_TRUE(Shown(hub->menuVehicles[0].vehicle));
    EXPECT_FALSE(Shown(hub->menuVehicles[2].vehicle));
    EXPECT_EQ(hub->CamManager->target.get(), hub->menuVehicles[0].CamPivot.get());
}

TEST_F(MenuFixture, SettingsOpenedFromTheTrackPanelReturnToIt) {
    Build();
    Visit();
    hub->TrackSelect();
    hub->Settings();
    EXPECT_EQ(hub->state, State::Settings);
    EXPECT_TRUE(Shown(hub->settingsPanel));
    hub->Back();
    EXPECT_EQ(hub->state, State::TrackSelect);
    // One call opens the settings from the track panel and the next closes them, ending where it
    // began.
    hub->Settings();
    hub->Settings();
    EXPECT_EQ(hub->state, State::TrackSelect) << "the settings button toggles";
}

// ---- Browsing

TEST_F(MenuFixture, BrowsingWrapsBothWaysForCarsAndTracks) {
    Build();
    Visit();
    hub->VehicleSelect();
    hub->PreviousArrow();
    EXPECT_EQ(hub->vehicleIndex, 2);
    EXPECT_EQ(hub->vehicleName->text, "Rally");
    EXPECT_TRUE(Shown(hub->locked));
    EXPECT_TRUE(Shown(hub->buyVehicleButton));
    EXPECT_FALSE(Shown(hub->selectVehicleButton));
    hub->NextArrow();
    EXPECT_EQ(hub->vehicleIndex, 0);
    EXPECT_FALSE(Shown(hub->locked));
    EXPECT_EQ(hub->itemPrice->text, "");
    hub->Back();
    hub->TrackSelect();
    hub->PreviousArrow();
    EXPECT_EQ(hub->trackIndex, 2);
    EXPECT_EQ(hub->itemPrice->text, Line(15) + "9,000 $");
    EXPECT_FALSE(Shown(hub->RaceRewardTXT)) << "a locked track shows no reward";
    hub->NextArrow();
    EXPECT_EQ(hub->trackIndex, 0);
    EXPECT_TRUE(Shown(hub->RaceRewardTXT));
}

// ---- Set-up of a visit

TEST_F(MenuFixture, AFreshDataFolderGetsANameTheFreeItemsAndClearedHandOffs) {
    Build();
    // Left as if by an earlier race; the visit has to set these hand-off values back to 0.
    Settings::SetInt("EntryFee", 500);
    Settings::SetInt("SER", 1);
    Settings::SetInt(Vrak::Keys::kCoverRace.name, 1);
    Visit();
    const std::string name = Settings::GetString(Vrak::Keys::kPlayerName.name);
    ASSERT_TRUE(name.starts_with("Driver")) << name;
    // Skips the six letters of "Driver". If no digits follow, stoi throws and the test fails.
    const int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 998);
    EXPECT_EQ(hub->playerName->text(), name);
    // With -1 as the default, only a stored 0 passes; a removed key would not.
    EXPECT_EQ(Settings::GetInt("EntryFee", -1), 0);
    EXPECT_EQ(Settings::GetInt("SER", -1), 0);
    EXPECT_EQ(Settings::GetInt(Vrak::Keys::kCoverRace.name, -1), 0);
    EXPECT_EQ(Settings::GetInt("Sprint", 0), 1) << "a free car is owned for good from the first visit";
    EXPECT_EQ(Settings::GetInt("Oval", 0), 1);
    EXPECT_FALSE(Settings::HasKey("Hatch"));
    // No balance was stored, so this is the amount a new player starts with.
    EXPECT_EQ(hub->playerCurrency->text, "20,000$");
    EXPECT_EQ(hub->MultiplayerREP->text, "0R");
}

TEST_F(MenuFixture, AUsedDataFolderKeepsItsNameCarOwnershipAndShowsDebtInRed) {
    Build();
    Settings::SetString(Vrak::Keys::kPlayerName.name, "Ana");
    Settings::SetInt("SelectedVehicle", 2);
    Settings::SetInt("Rally", 1);
    Settings::SetInt("Hatch", 2);  // only 1 means owned
    Settings::SetInt(Vrak::Keys::kReputation.name, -1500);
    SetMoney(1234567);
    Visit();
    EXPECT_EQ(hub->playerName->text(), "Ana");
    EXPECT_EQ(hub->vehicleIndex, 2);
    EXPECT_TRUE(Shown(hub->menuVehicles[2].vehicle));
    EXPECT_TRUE(hub->menuVehicles[2].unlocked);
    EXPECT_FALSE(hub->menuVehicles[1].unlocked);
    EXPECT_EQ(hub->playerCurrency->text, "1,234,567$");
    EXPECT_EQ(hub->MultiplayerREP->text, "-1,500R");
    // The fixture starts this text white, with green at full. Low green beside high red shows that
    // the hub changed the colour.
    EXPECT_GT(hub->MultiplayerREP->color.r, 0.9f);
    EXPECT_LT(hub->MultiplayerREP->color.g, 0.5f);
}

// Since a record's name is also its ownership key, a free car named "Currency" would write 1 over
// the balance, and a free second "Ring" would mark the priced one as owned. The set-up must drop
// both records before it saves any free item.
TEST_F(MenuFixture, RecordsThatWouldOverwriteTheStoreAreRefused) {
    Build();
    MenuManager::MenuVehicle money;
    money.name = "Currency";
    money.unlocked = true;
    hub->menuVehicles.push_back(money);
    // A copy, so unlocking it leaves the record already in the list locked.
    MenuManager::MenuTrack twin = hub->menuTracks[1];  // "Ring" again
    twin.unlocked = true;
    hub->menuTracks.push_back(twin);
    hub->RaceTracksReward.push_back(99);
    MenuManager::MenuTrack last;
    last.name = "Coast";
    hub->menuTracks.push_back(last);
    hub->RaceTracksReward.push_back(2100);
    SetMoney(777);
    Visit();
    EXPECT_EQ(Money(), 777) << "a car named like the wallet's key must not write it";
    // Four cars went in and three remain; five tracks went in and four remain.
    EXPECT_EQ(hub->menuVehicles.size(), 3u);
    ASSERT_EQ(hub->menuTracks.size(), 4u);
    EXPECT_FALSE(Settings::HasKey("Ring")) << "a second record of a name must not unlock the first";
    EXPECT_EQ(hub->menuTracks[3].name, "Coast");
    // The twin's reward of 99 has to go together with the twin. Left in the list, it would move
    // into index 3 and become the reward for "Coast".
    EXPECT_EQ(hub->RaceTracksReward[3], 2100) << "rewards stay with their tracks";
}

struct ReviewCase {
    int wins;
    bool asks;
};
class ReviewTable : public MenuFixture, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewTable, TheReviewIsAskedOncePerThreshold) {
    Build();
    Settings::SetInt(Vrak::Keys::kWinnedRace.name, GetParam().wins);
    Visit();
    EXPECT_EQ(hub->reviewRequests, GetParam().asks ? 1 : 0);
    // Removes only the hub; the world and the store live on, as on a return to the menu. The new
    // hub counts from 0, so a repeated request would show up as 1.
    world.DestroyImmediate(hub->gameObject());
    Build();
    Visit();
    EXPECT_EQ(hub->reviewRequests, 0) << "the next visit at the same win count does not ask again";
}

// The review is asked for at 10, 15 and 20 wins, and not at 11 or 21, one win past a threshold.
INSTANTIATE_TEST_SUITE_P(Table, ReviewTable,
                         ::testing::Values(ReviewCase{10, true}, ReviewCase{11, false}, ReviewCase{15, true},
                                           ReviewCase{20, true}, ReviewCase{21, false}),
                         [](const auto& info) { return "Wins" + std::to_string(info.param.wins); });

// ---- Names

TEST(PlayerNames, OneRuleKeepsNamesShortPlainAndFreeOfTheRoomSeparator) {
    // Dropped characters leave no gap filler: the bar in "Ana | Circuit" goes, and the spaces on
    // both sides of it stay. The limit is 20 characters, not bytes, so the accented row keeps 20
    // letters that take 40 bytes in UTF-8. Bytes that are not valid UTF-8 are dropped too.
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"  Ana  ", "Ana"},
        {"Ana | Circuit", "Ana  Circuit"},
        {"<b>Bo</b>", "bBo/b"},
        {"Zoë\tLa\nrs", "ZoëLars"},
        {"     ", ""},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {"àèìòùàèìòùàèìòùàèìòùàèì", "àèìòùàèìòùàèìòùàèìòù"},
        {"Ana\xff\xfe", "Ana"},
    };
    for (const Case& c : cases) EXPECT_EQ(Vrak::PlayerNames::Sanitize(c.typed), c.kept) << c.typed;
}

TEST_F(MenuFixture, ATypedNameIsCleanedAndAnEmptyOneKeepsThePrevious) {
    Build();
    Settings::SetString(Vrak::Keys::kPlayerName.name, "Ana");
    Visit();
    // Sets the text without raising the field's own event, so the handler runs only when it is
    // called on the next line.
    hub->playerName->SetTextWithoutNotify("  Bo | x  ");
    hub->SetPlayerNameFromInputField();
    EXPECT_EQ(Settings::GetString(Vrak::Keys::kPlayerName.name), "Bo  x");
    // The cleaned name is written back to the field, so the player sees what was saved.
    EXPECT_EQ(hub->playerName->text(), "Bo  x");
    // Spaces alone clean down to an empty name, which must not replace the stored one.
    hub->playerName->SetTextWithoutNotify("   ");
    hub->SetPlayerNameFromInputField();
    EXPECT_EQ(Settings::GetString(Vrak::Keys::kPlayerName.name), "Bo  x");
}

}  // namespace
}  // namespace menutest
