/*
 * Drives the two tuning shops from browsing to buying and fitting, and checks the labels, buttons,
 * balance and stored keys that result. The fixture puts both shops on the hub's object, gives them
 * one priced car and then visits the menu. Each test walks to a category with the shop's own
 * stepping methods and works on from there, usually by filling the wallet and buying. Settings
 * keys carry the outcome of a purchase, and the last test spawns a car to see the fitted parts
 * arrive on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/CarKeys.h"
#include "garage/CarSetup.h"
#include "garage/GarageCar.h"
#include "garage/VrakBodyTuning.h"
#include "garage/VrakPerformanceTuning.h"
#include "menus/MenuFixture.h"
#include "platform/ui/Format.h"

namespace menutest {
namespace {

using Vrak::CarKeys::BodyPart;
using Vrak::CarKeys::Upgrade;
using Vrak::PlayerData;

// The hub of the menu fixture with both shops on its object; car 0 wears the real
// parts of "DefaultCar" as its showroom model.
class Shops : public MenuFixture {
protected:
    // Both stay null until SetUp adds the components; the hub's object owns them, so nothing here
    // deletes them.
    VrakPerformanceTuning* perf = nullptr;
    VrakBodyTuning* body = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        Build();
        {
            // The batch lives for this inner scope and ends before Visit(), so the widgets, prices
            // and part lists assigned below are all in place when the menu is visited.
            World::AwakeBatch batch(world);
            perf = &hub->gameObject().AddComponent<VrakPerformanceTuning>();
            body = &hub->gameObject().AddComponent<VrakBodyTuning>();
            hub->gameObject().AddComponent<AudioSource>();
            hub->performanceScript = perf;
            hub->bodyScript = body;
            perf->LocalizationManager = body->LocalizationManager = texts;
            SceneObject& ui = world.CreateObject("Shop UI");
            perf->LevelText = Widget<Text>(ui, "Level");
            perf->PerformancePrice = Widget<Text>(ui, "Perf Price");
            perf->Buy = ui.CreateChild("Perf Buy");
            perf->Fit = ui.CreateChild("Perf Fit");
            body->PartPrice = Widget<Text>(ui, "Part Price");
            body->Buy = ui.CreateChild("Body Buy");
            body->Fit = ui.CreateChild("Body Fit");
            body->FitSound = {AudioClip::Load("UiTick")};
            body->BuySound = AudioClip::Load("Checkpoint");

            // Levels 0..3 of every part; prices 1000, 2000, 3000 and bonuses of 0.1 a level.
            VrakPerformanceTuning::Cars sprint;
            sprint.CarName = "Sprint";
            sprint.HorsePower = 0.5f, sprint.Torque = 0.4f, sprint.Handling = 0.6f, sprint.BrakeTorque = 0.3f;
            // The index is the level: level 0 is stock at price 0 with no bonus, level 2 costs
            // 2000 and adds 0.2. Clutch, N2O, chassis and suspension carry a price alone.
            for (int k = 0; k < 4; ++k) {
                const int price = k * 1000;
                const float bonus = 0.1f * static_cast<float>(k);
                sprint.CarEngine.push_back({price, bonus});
                sprint.CarTurbo.push_back({price, bonus});
                sprint.CarBrake.push_back({price, bonus});
                sprint.CarTire.push_back({price, bonus});
                sprint.CarClutch.push_back({price});
                sprint.CarN2O.push_back({price});
                sprint.CarChassis.push_back({price});
                sprint.CarSuspension.push_back({price});
            }
            perf->car = {sprint};  // the other two cars have no records

            SceneObject& model = *hub->menuVehicles[0].vehicle;
            BuildVehicle(model, garagetest::CarDefinition("DefaultCar"));
            // The model must be built first, since the parts are looked up in it. The position in
            // lists decides the category, so the indexes below must keep their order; lists[6]
            // holds one wheel's rims and the other three wheels have lists of their own.
            Vrak::BodyKitParts parts = Vrak::FindBodyKitParts(model);
            VrakBodyTuning::TuningCars kit;
            kit.CarName = "Sprint";
            kit.PartPrices = {0, 1500};  // no price for a third bumper, skirt or hood
            kit.WheelPrice = 3000;
            kit.SpoilerPrice = 2500;
            // The first price is charged for an exhaust and the second for a roof, as the table of
            // cases below expects.
            kit.VariousPrice = {1200, 1800};
            kit.FrontBumpers = parts.lists[0], kit.RearBumpers = parts.lists[1], kit.SideSkirts = parts.lists[2];
            kit.Hoods = parts.lists[3], kit.Roofs = parts.lists[4], kit.spoilers = parts.lists[5];
            kit.WheelsFR = parts.lists[6], kit.WheelsFL = parts.wheelsFL, kit.WheelsRL = parts.wheelsRL, kit.WheelsRR = parts.wheelsRR;
            kit.Exhaust = parts.lists[7];
            body->TuningCar = {kit};
        }
        Visit();
    }

    // Sets the balance in memory and saves it too, so a test starts with both in agreement.
    void Wallet(int amount) {
        PlayerData::currency = amount;
        PlayerData::SaveCurrency();
    }
    // Steps through the categories as a player would. The loop ends only on a match, so a category
    // that stepping does not reach would hang the test.
    void OpenBody(BodyPart category) {
        body->OpenBodyTuning();
        while (body->CategorySelected != static_cast<int>(category)) body->NextTuningCategory();
    }
    void OpenPerf(Upgrade category) {
        perf->OpenPerformanceTuning();
        while (perf->CategorySelected != static_cast<int>(category)) perf->NextCategory();
    }
    bool PromptShown() const { return hub->promptPanel->activeSelf(); }
};

TEST_F(Shops, EachBodyKitCategoryCostsItsPriceAndAnExactBalanceBuysIt) {
    struct Case {
        BodyPart category;
        int part, price;
        const char* bought;
        const char* shown;  // the object the fitted part switches on
    };
    // The part number is also the count of steps taken from stock. Spoiler 2 costs the single
    // spoiler price, not an entry from PartPrices. The wheel case looks at the rear left rim,
    // which shows that a purchase reaches a wheel outside lists[6].
    const Case cases[] = {
        {BodyPart::FrontBumper, 1, 1500, "Sprint_FrontBumper_1", "Body/FrontBumper_1"},
        {BodyPart::RearBumper, 1, 1500, "Sprint_RearBumper_1", "Body/RearBumper_1"},
        {BodyPart::SideSkirt, 1, 1500, "Sprint_SideSkirt_1", "Body/SideSkirt_1"},
        {BodyPart::Hood, 1, 1500, "Sprint_Hood_1", "Body/Hood_1"},
        {BodyPart::Roof, 1, 1800, "Sprint_Roof_1", "Body/Roof_1"},
        {BodyPart::Spoiler, 2, 2500, "Sprint_Spoiler_2", "Body/Spoiler_2"},
        {BodyPart::Wheels, 1, 3000, "Sprint_Wheels_1", "Wheels/RearLeftWheelModel/Rim_1"},
        {BodyPart::Exhaust, 1, 1200, "Sprint_Exhaust_1", "Body/Exhaust_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bought);
        OpenBody(c.category);
        for (int k = 0; k < c.part; ++k) body->NextTuningPart();
        EXPECT_EQ(body->PartPrice->text, FormatN0(c.price) + " $");
        EXPECT_TRUE(Shown(body->Buy));
        // Filling the wallet anew for each case keeps the cases independent. The exact price is
        // the boundary: a shop that asked for more than the price would refuse here, and a correct
        // sale leaves 0.
        Wallet(c.price);
        body->BuyPart();
        EXPECT_EQ(PlayerData::currency, 0);
        EXPECT_EQ(Money(), 0);
        EXPECT_EQ(Settings::GetInt(c.bought), 1);
        EXPECT_EQ(Settings::GetInt(Vrak::CarKeys::FittedPart(0, c.category)), c.part) << "a purchase fits at once";
        EXPECT_TRUE(garagetest::Active(*hub->menuVehicles[0].vehicle, c.shown));
        EXPECT_TRUE(Shown(body->Fit));
        EXPECT_FALSE(Shown(body->Buy));
        EXPECT_TRUE(body->PartPrice->text.empty());
    }
}

TEST_F(Shops, StockPartsAreFreeAndShortMoneyBuysNothing) {
    OpenBody(BodyPart::Spoiler);
    EXPECT_TRUE(body->PartPrice->text.empty()) << "part 0 has no price";
    EXPECT_TRUE(Shown(body->Fit));
    body->NextTuningPart();
    // One less than the spoiler's 2500, the closest balance that must be refused.
    Wallet(2499);
    body->BuyPart();
    EXPECT_EQ(PlayerData::currency, 2499);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(hub->promptTitle->text, Line(102));
    EXPECT_EQ(hub->promptText->text, Line(103));
    EXPECT_FALSE(Shown(hub->cancel));
    // HasKey is stricter than reading the value, because a key stored with 0 would also mean that
    // the refused purchase had written something.
    EXPECT_FALSE(Settings::HasKey("Sprint_Spoiler_1"));
    EXPECT_FALSE(Settings::HasKey("0SpoilerSelected"));
    hub->accept->Press();
    EXPECT_FALSE(PromptShown());
}

TEST_F(Shops, ABrowsedPartIsForgottenAndAPartWithoutAPriceIsNotSold) {
    body->AutoFit = false;
    OpenBody(BodyPart::FrontBumper);
    body->NextTuningPart();
    Wallet(5000);
    body->BuyPart();
    EXPECT_EQ(Settings::GetInt("Sprint_FrontBumper_1"), 1);
    EXPECT_FALSE(Settings::HasKey("0FrontBumperSelected")) << "without AutoFit it waits for the fit button";
    EXPECT_TRUE(garagetest::Active(*hub->menuVehicles[0].vehicle, "Body/FrontBumper_1")) << "the preview shows it";
    // Leaving the category drops the preview. The part was bought but not fitted, so the model
    // returns to bumper 0 although bumper 1 is owned.
    body->NextTuningCategory();
    EXPECT_TRUE(garagetest::Active(*hub->menuVehicles[0].vehicle, "Body/FrontBumper_0")) << "back to the fitted part";

    // A third bumper on the model that the price list does not cover.
    auto& kit = body->TuningCar[0];
    SceneObject& extra = kit.FrontBumpers.front()->parent()->CreateChild("FrontBumper_2");
    // The new bumper gets index 2 while PartPrices ends at index 1. It can be browsed but is
    // neither owned nor priced, so both buttons must be hidden and BuyPart must leave the 3500
    // that remain of 5000 after the 1500 purchase.
    kit.FrontBumpers.push_back(&extra);
    body->PreviousTuningCategory();
    body->NextTuningPart();
    body->NextTuningPart();
    EXPECT_FALSE(Shown(body->Buy));
    EXPECT_FALSE(Shown(body->Fit));
    body->BuyPart();
    EXPECT_EQ(PlayerData::currency, 3500);
}

TEST_F(Shops, APerformanceLevelIsBoughtFittedAndMovesItsBar) {
    OpenPerf(Upgrade::Engine);
    EXPECT_EQ(perf->LevelText->text, Line(118));
    perf->NextLevel();
    perf->NextLevel();
    EXPECT_EQ(perf->LevelText->text, "Stage 2");
    EXPECT_EQ(perf->PerformancePrice->text, "2000 $");
    Wallet(2000);
    perf->BuyPerformance();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(Settings::GetInt("Sprint_EngineUnlocked_2"), 1);
    EXPECT_EQ(Settings::GetInt("0_EngineLevelSelected_"), 2);
    // The bonus of the fitted level is added to the record's base: 0.5 + 0.2 = 0.7. Adding up the
    // bonuses of levels 1 and 2 would give 0.8.
    EXPECT_FLOAT_EQ(Settings::GetFloat("Sprint_EngineStats"), 0.7f);
    EXPECT_FLOAT_EQ(hub->menuVehicles[0].speed, 0.7f);
    EXPECT_TRUE(Shown(perf->Fit));

    // Browsing past the last level comes back to stock, which always fits for free.
    perf->NextLevel();
    // Level 3, the last one, is showing now, so this step wraps to 0.
    perf->NextLevel();
    EXPECT_EQ(perf->ShownLevel(), 0);
    EXPECT_TRUE(perf->PerformancePrice->text.empty());
    perf->FitPerformance();
    EXPECT_EQ(Settings::GetInt("0_EngineLevelSelected_"), 0);
    // Fitting stock takes the bonus away again, so the bar must be worked out from the base 0.5
    // and not from the 0.7 it showed before.
    EXPECT_FLOAT_EQ(hub->menuVehicles[0].speed, 0.5f);

    // A bar stored earlier wins over the record's own value.
    Settings::SetFloat("Sprint_HandlingStats", 0.9f);
    hub->menuVehicles[0].handling = 0.6f;
    perf->SetCarSelected(0);
    EXPECT_FLOAT_EQ(hub->menuVehicles[0].handling, 0.9f);
}

TEST_F(Shops, WithoutAutoFitASecondPurchaseIsMeasuredAgainstTheLiveBalance) {
    perf->AutoFit = false;
    OpenPerf(Upgrade::Turbo);
    perf->NextLevel();
    perf->NextLevel();
    perf->NextLevel();  // 3000
    Wallet(4000);
    perf->BuyPerformance();
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_FALSE(Settings::HasKey("0_TurboLevelSelected_"));
    // Level 3 is owned by now, yet level 2 is still sold separately. Its 2000 would have been
    // covered by the opening 4000, so the refusal shows that the check uses the 1000 left after
    // the first purchase.
    perf->PreviousLevel();  // level 2, 2000: more than is left
    perf->BuyPerformance();
    EXPECT_EQ(PlayerData::currency, 1000) << "never below what the wallet holds";
    EXPECT_FALSE(Settings::HasKey("Sprint_TurboUnlocked_2"));
    EXPECT_TRUE(PromptShown());
}

TEST_F(Shops, AStoredLevelBeyondTheListShowsStockAndACarWithoutLevelsSellsNothing) {
    // The record has levels 0 to 3, so a stored 12 must not be used as an index; the shop falls
    // back to level 0.
    Settings::SetInt("0_BrakeLevelSelected_", 12);
    OpenPerf(Upgrade::Brake);
    EXPECT_EQ(perf->ShownLevel(), 0);
    // The list holds a single record, so index 2 lies past its end. Stepping and buying must both
    // cope with that and leave the level at 0.
    perf->SetCarSelected(2);  // no record for this car
    EXPECT_FALSE(Shown(perf->Buy));
    EXPECT_FALSE(Shown(perf->Fit));
    perf->NextLevel();
    perf->BuyPerformance();
    EXPECT_EQ(perf->ShownLevel(), 0);
}

TEST_F(Shops, WhatTheShopsFitIsWhatASpawnedCarDrives) {
    OpenPerf(Upgrade::N2O);
    perf->NextLevel();
    Wallet(1000);
    perf->BuyPerformance();
    OpenBody(BodyPart::Spoiler);
    body->NextTuningPart();
    // The N2O purchase used up the whole 1000, so the spoiler needs a fresh balance.
    Wallet(2500);
    body->BuyPart();
    // Spawned after both purchases, and handed none of the shop's results directly.
    SceneObject& car = garagetest::SpawnCar(world, garagetest::CarDefinition("DefaultCar"));
    world.StepFrame();
    const auto& c = *car.GetComponent<VehicleController>();
    EXPECT_TRUE(c.useNOS);
    EXPECT_FLOAT_EQ(c.NoSConsumption, 25);
    EXPECT_TRUE(garagetest::Active(car, "Body/Spoiler_1"));
}

}  // namespace
}  // namespace menutest
