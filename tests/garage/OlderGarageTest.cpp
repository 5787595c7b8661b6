// The older garage's screens on one object, working on the selector's car and the
// "Money" wallet.
#include <gtest/gtest.h>

#include <string>

#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/ChangeColor.h"
#include "garage/DetailsTuning1.h"
#include "garage/OlderWallet.h"
#include "garage/PerformanceTuning.h"
#include "garage/TuningController.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Texture2D.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"
#include "world/CarSpawner.h"

using namespace tolvan;
using namespace Vrak;

namespace {

// Marks a switched-on screen effect; only its enabled flag is read.
class BlurMark : public Component {};

// Puts the selector and the screens that follow it on one object. Nothing here hands the selector
// to the others, so sharing that object is part of the setup and the screens can't be split up
// freely.
class OlderGarage : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    SceneObject* screens = nullptr;
    CarSelector* selector = nullptr;
    CarRepairSystem* repair = nullptr;
    TuningController* kit = nullptr;
    ChangeColor* colour = nullptr;
    PerformanceTuning* perf = nullptr;
    DetailsTuning1* stance = nullptr;
    BlurMark* blur = nullptr;
    // Wheels are added four to a set, so set n begins at index 4n: wheels[0] belongs to set 0 and
    // wheels[8] to set 2.
    std::vector<SceneObject*> cars, bumpers, wheels;

    Text& Label(const std::string& name) { return screens->CreateChild(name).AddComponent<Text>(); }
    Ref<SceneObject> Child(const std::string& name) { return &screens->CreateChild(name); }

    void SetUp() override {
        // Holds back waking until SetUp returns, so the components wake with their lists, labels
        // and panels filled in. Ending the batch earlier would wake them half set up.
        World::AwakeBatch batch(world);
        screens = &world.CreateObject("Older Garage");
        screens->AddComponent<AudioSource>();
        blur = &screens->AddComponent<BlurMark>();
        blur->SetEnabled(false);

        selector = &screens->AddComponent<CarSelector>();
        for (int i = 0; i < 3; ++i) {
            cars.push_back(&world.CreateObject("Car " + std::to_string(i)));
            CarSelector::Cars c;
            c.name = "Car " + std::to_string(i);
            c.carObj = cars.back();
            // Gives prices of 0, 10000 and 20000, which the buying tests count on.
            c.price = i == 0 ? 0 : 10000 * i;
            c.Torque = c.HorsePower = c.BrakeTorque = 0.5f;
            selector->car.push_back(c);
        }
        selector->Locked = Label("Locked");
        selector->CarName = Label("Name");
        selector->CarPrice = Label("Price");
        selector->MoneyText = Label("Money");
        selector->Buy = Child("Buy");
        selector->Select = Child("Select");
        selector->NotMoney = Child("Not Money");
        selector->NotMoney->SetActive(false);
        selector->Blur = blur;

        repair = &screens->AddComponent<CarRepairSystem>();
        // The three prices belong to damage levels 0, 1 and 2. The name "Older0" begins the saved
        // condition key "Older0_Life", and differs from the selector's "Car 0".
        for (int i = 0; i < 3; ++i) repair->Car.push_back({"Older" + std::to_string(i), 100, {1000, 3000, 6000}, Child("Damage " + std::to_string(i))});
        for (auto& c : repair->Car) c.Damage->SetActive(false);
        repair->CarDamaged = Child("Damaged");
        repair->CarDamaged->SetActive(false);
        repair->MainMenu = Child("Main");
        repair->PlayerMoney = Label("Repair Money");
        repair->RepairPrice = Label("Repair Price");

        kit = &screens->AddComponent<TuningController>();
        TuningController::TuningCars k;
        // Bought parts are saved under this name, as in "Older0_FrontBumper_1", while the fitted
        // choice is saved under the car's number, as in "0FrontBumperSelected". The tests need
        // both forms.
        k.CarName = "Older0";
        for (int p = 0; p < 3; ++p) {
            bumpers.push_back(&cars[0]->CreateChild("Bumper " + std::to_string(p)));
            // Prices come to 500, 2500 and 4500. Bumper 0 has a price too, but counts as owned
            // without a flag.
            k.FrontBumpers.push_back({bumpers.back(), 2000 * p + 500, false});
            TuningController::WheelSet set;
            // Walks the addresses of the set's own four fields, so all of them are filled before
            // the set is copied into the list below.
            for (auto* w : {&set.WheelFR, &set.WheelRR, &set.WheelFL, &set.WheelRL}) {
                wheels.push_back(&cars[0]->CreateChild("Wheel"));
                *w = wheels.back();
            }
            set.Price = 3000;
            k.Wheels.push_back(set);
        }
        kit->TuningCar = {k};
        kit->MoneyText = Label("Kit Money");
        kit->Locked = Label("Kit Locked");
        kit->PartPrice = Label("Kit Price");
        kit->Buy = Child("Kit Buy");
        kit->Fit = Child("Kit Fit");
        kit->NotMoney = Child("Kit Not Money");
        kit->NotMoney->SetActive(false);

        colour = &screens->AddComponent<ChangeColor>();
        // One body, glass and neon material for each of the selector's three cars, indexed by the
        // selected car.
        for (int i = 0; i < 3; ++i) {
            colour->Mat.push_back(std::make_shared<Material>());
            colour->GMat.push_back(std::make_shared<Material>());
            colour->Nmat.push_back(std::make_shared<Material>());
        }
        // Two textures make 0 and 1 the valid livery numbers. Adding four more would turn the
        // refused SetLivery(5) into a valid one.
        colour->Livery = {std::make_shared<Texture2D>(4, 4), std::make_shared<Texture2D>(4, 4)};

        perf = &screens->AddComponent<PerformanceTuning>();
        PerformanceTuning::Cars p;
        p.CarName = "Older0";
        p.HorsePower = p.Torque = p.BrakeTorque = 0.5f;
        for (int level = 0; level < 3; ++level) {
            // Levels cost 700, 1700 and 2700 and add 0, 0.1 and 0.2 to the car's 0.5, so a fitted
            // level 1 shows as 0.6.
            p.CarEngine.push_back({1000 * level + 700, 0.1f * static_cast<float>(level)});
            p.CarTurbo.push_back({1000 * level + 700, 0.1f * static_cast<float>(level)});
            p.CarBrake.push_back({1000 * level + 700, 0.1f * static_cast<float>(level)});
        }
        perf->car = {p, p, p};
        // The second car gets its own name, because purchases and stats are saved by name and
        // would otherwise be shared with the first.
        perf->car[1].CarName = "Older1";
        perf->PerformancePrice = Label("Perf Price");
        perf->LevelText = Label("Perf Level");
        perf->MoneyText = Label("Perf Money");
        perf->Buy = Child("Perf Buy");
        perf->Fit = Child("Perf Fit");
        perf->NotMoney = Child("Perf Not Money");

        stance = &screens->AddComponent<DetailsTuning1>();
        DetailsTuning1::Cars s;
        s.name = "Older0";
        s.WheelFL = &cars[0]->CreateChild("FL");
        s.WheelFR = &cars[0]->CreateChild("FR");
        // The left and right stock positions mirror each other in x, which lets the stance test
        // tell an offset toward the middle from a plain shift sideways.
        s.StockWheelFL = {-0.8f, 0.3f, 1.2f};
        s.StockWheelFR = {0.8f, 0.3f, 1.2f};
        s.Body = &cars[0]->CreateChild("Body");
        s.StockBody = {0, 0.5f, 0};
        stance->car = {s};
    }
};

TEST(OlderWallet, PaysAnExactBalanceAndRefusesOneShortOrANegativePrice) {
    tolvan::testing::TestWorld world;
    struct Case {
        int stored, price;
        bool paid;
        int after;
    };
    // The last two rows pin the edges: a price of 0 goes through and changes nothing, while -100
    // is refused, since subtracting it would raise 3000 to 3100.
    for (const Case& c : {Case{3000, 3000, true, 0}, Case{3000, 3001, false, 3000}, Case{3000, 0, true, 3000},
                          Case{3000, -100, false, 3000}}) {
        Settings::SetInt("Money", c.stored);
        EXPECT_EQ(OlderWallet::TryPay(c.price), c.paid) << c.price;
        // The fallback of -1 tells a missing key from a stored balance of 0.
        EXPECT_EQ(Settings::GetInt("Money", -1), c.after) << c.price;
    }
    // With no key stored the balance is 50000. It can be spent like any other, and the payment
    // then writes what is left, here 0.
    Settings::Store().DeleteAll();
    EXPECT_EQ(OlderWallet::Balance(), 50000);
    EXPECT_TRUE(OlderWallet::TryPay(50000));
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
}

TEST_F(OlderGarage, EveryScreenShowsTheOneStartingBalanceOfAFreshInstall) {
    world.StepFrame();
    EXPECT_EQ(selector->MoneyText->text, "50000 $");
    EXPECT_EQ(kit->MoneyText->text, "50000 $");
    EXPECT_EQ(perf->MoneyText->text, "50000 $");
    // The repair screen prints the bare number, without the " $" that the other screens add.
    EXPECT_EQ(repair->PlayerMoney->text, "50000");
    EXPECT_FALSE(Settings::HasKey("Money"));  // shown, not stored
}

TEST_F(OlderGarage, SelectorPagesRoundBothEndsAndShowsOnlyTheShownCar) {
    world.StepFrame();
    EXPECT_EQ(selector->CarSelected, 0);
    // Stepping back from car 0 wraps to the last of three, index 2, and Next() below wraps from
    // there to 0.
    selector->Previous();
    EXPECT_EQ(selector->CarSelected, 2);
    // Paging changes CarSelected at once, but the car objects and labels are read after another
    // frame.
    world.StepFrame();
    EXPECT_TRUE(cars[2]->activeSelf());
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_EQ(selector->Locked->text, "Locked");
    EXPECT_EQ(selector->CarPrice->text, "20000 $");
    selector->Next();
    EXPECT_EQ(selector->CarSelected, 0);
}

TEST_F(OlderGarage, BuyingACarAtExactlyItsPriceUnlocksItWithoutSelectingIt) {
    Settings::SetInt("Money", 10000);
    world.StepFrame();
    selector->Next();
    selector->BuyFunc();
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
    EXPECT_EQ(Settings::GetInt("1CarUnlocked", 0), 1);
    // Buying and choosing are saved separately: the purchase sets "1CarUnlocked" and leaves
    // "CarSelected" without a key.
    EXPECT_FALSE(Settings::HasKey("CarSelected"));
    world.StepFrame();
    EXPECT_EQ(selector->Locked->text, "Unloked");
    EXPECT_EQ(selector->CarPrice->text, "");
    EXPECT_TRUE(selector->Select->activeSelf());
    EXPECT_FALSE(selector->Buy->activeSelf());

    selector->Next();  // car 2 costs 20000, the wallet holds 0
    selector->BuyFunc();
    EXPECT_TRUE(selector->NotMoney->activeSelf());
    EXPECT_TRUE(blur->enabled());
    EXPECT_FALSE(Settings::HasKey("2CarUnlocked"));
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
    selector->NotMoneyBack();
    EXPECT_FALSE(blur->enabled());

    selector->SelectFunc();
    EXPECT_EQ(Settings::GetInt("CarSelected", -1), 2);
    // Moves to car 1 without storing it, so that BackFunc() has something to undo when it returns
    // to the stored car 2.
    selector->Previous();
    selector->BackFunc();
    EXPECT_EQ(selector->CarSelected, 2);
}

TEST_F(OlderGarage, AStoredChoiceBeyondTheListShowsTheFirstCar) {
    // Valid indexes are 0 to 2. A 9 falls back to the first car and is not held to the last one.
    Settings::SetInt("CarSelected", 9);
    world.StepFrames(2);
    EXPECT_EQ(selector->CarSelected, 0);
    EXPECT_EQ(selector->CarName->text, "Car 0");
}

TEST(CarRepair, DamageLevelFollowsTheCondition) {
    struct Case {
        float life;
        int previous, level;
    };
    // A condition of 51 to 90 gives level 0, 26 to 50 level 1 and 0 to 25 level 2. Values outside,
    // such as 95 and -5, keep the previous level. Rows such as {89, 2, 0} start from a different
    // level, so a function that merely returned the old one would fail.
    for (const Case& c : {Case{95, 1, 1}, Case{90, 0, 0}, Case{89, 2, 0}, Case{51, 2, 0}, Case{50, 0, 1}, Case{26, 0, 1},
                          Case{25, 0, 2}, Case{0, 0, 2}, Case{-5, 1, 1}})
        EXPECT_EQ(CarRepairSystem::DamageLevelFor(c.life, c.previous), c.level) << c.life;
}

TEST_F(OlderGarage, RepairShowsTheDamagedViewAndChargesTheLevelsPrice) {
    world.StepFrame();
    EXPECT_TRUE(repair->MainMenu->activeSelf());  // no "_Life" key: the main view stays
    EXPECT_EQ(repair->RepairPrice->text, "1000");

    // A condition of 30 falls in level 1, so the price becomes 3000. The wallet holds exactly
    // that, which must be enough.
    Settings::SetFloat("Older0_Life", 30);
    Settings::SetInt("Money", 3000);
    repair->Load();
    EXPECT_TRUE(repair->CarDamaged->activeSelf());
    EXPECT_FALSE(repair->MainMenu->activeSelf());
    EXPECT_EQ(repair->DamageLevel, 1);
    EXPECT_EQ(repair->RepairPrice->text, "3000");
    repair->Repair();
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Older0_Life", 0), 100);

    // A condition of 10 means level 2. The earlier repair emptied the wallet, so this one is
    // refused and the condition stays at 10.
    Settings::SetFloat("Older0_Life", 10);
    repair->Load();
    repair->Repair();  // 6000 with nothing left
    EXPECT_FLOAT_EQ(Settings::GetFloat("Older0_Life", 0), 10);
}

TEST_F(OlderGarage, RepairFollowsTheSelectorsCar) {
    Settings::SetFloat("Older1_Life", 60);
    // Car 1 alone has a stored condition, so nothing may look damaged while the selector still
    // shows car 0.
    world.StepFrame();
    EXPECT_FALSE(repair->CarDamaged->activeSelf());
    selector->Next();
    // No Load() by hand: the repair screen has to notice the selector's change within the frame.
    world.StepFrame();
    EXPECT_EQ(repair->CarSelected, 1);
    EXPECT_TRUE(repair->Car[1].Damage->activeSelf());
}

TEST_F(OlderGarage, TheStockPartIsOwnedAndOthersAreSoldOnce) {
    world.StepFrame();
    EXPECT_EQ(kit->Locked->text, "Unlocked");  // front bumper 0, with no flag stored
    EXPECT_TRUE(kit->Fit->activeSelf());
    EXPECT_FALSE(kit->Buy->activeSelf());
    EXPECT_TRUE(bumpers[0]->activeSelf());

    kit->NextTuningPart();
    EXPECT_EQ(kit->Locked->text, "Locked");
    // Bumper 1 costs 2000 * 1 + 500.
    EXPECT_EQ(kit->PartPrice->text, "2500 $");
    EXPECT_TRUE(bumpers[1]->activeSelf());
    EXPECT_FALSE(bumpers[0]->activeSelf());
    EXPECT_FALSE(Settings::HasKey("0FrontBumperSelected"));  // paging stores nothing

    kit->SelectTuningPart();  // not bought: not fitted
    EXPECT_FALSE(Settings::HasKey("0FrontBumperSelected"));
    kit->BuyPart();
    EXPECT_EQ(Settings::GetInt("Older0_FrontBumper_1", 0), 1);
    // The 2500 comes off the 50000 of an untouched wallet, and this first purchase is what stores
    // the "Money" key.
    EXPECT_EQ(Settings::GetInt("Money", -1), 47500);
    kit->BuyPart();  // bought already: not charged again
    EXPECT_EQ(Settings::GetInt("Money", -1), 47500);
    kit->SelectTuningPart();
    EXPECT_EQ(Settings::GetInt("0FrontBumperSelected", -1), 1);
}

TEST_F(OlderGarage, BuyingWheelSetTwoStoresItsFlagAndShowsItBoughtAfterALoad) {
    world.StepFrame();
    // Six steps lead from category 0 to category 6, the wheels. A category added before them would
    // change this count.
    for (int i = 0; i < 6; ++i) kit->NextTuningCategory();
    EXPECT_EQ(kit->CategorySelected, 6);
    kit->NextTuningPart();
    kit->NextTuningPart();
    EXPECT_EQ(kit->WheelSelected, 2);
    EXPECT_TRUE(wheels[8]->activeSelf());
    EXPECT_FALSE(wheels[0]->activeSelf());
    kit->BuyPart();
    EXPECT_EQ(Settings::GetInt("Older0_Wheels_2", 0), 1);
    kit->Back();  // nothing fitted: the stored set 0 comes back
    EXPECT_EQ(kit->WheelSelected, 0);
    EXPECT_TRUE(wheels[0]->activeSelf());
    kit->Load();
    // The set was created with its flag off, so after a load it must agree with the stored
    // "Older0_Wheels_2".
    EXPECT_TRUE(kit->TuningCar[0].Wheels[2].unlocked);
    kit->NextTuningCategory();
    EXPECT_EQ(kit->CategorySelected, 0);  // seven categories without pictures
}

TEST_F(OlderGarage, NotEnoughMoneyForAPartShowsThePanel) {
    // One short of the 2500 that bumper 1 costs, so the test sits right at the edge of refusal.
    Settings::SetInt("Money", 2499);
    world.StepFrame();
    kit->NextTuningPart();
    kit->BuyPart();
    EXPECT_TRUE(kit->NotMoney->activeSelf());
    EXPECT_FALSE(Settings::HasKey("Older0_FrontBumper_1"));
    EXPECT_EQ(Settings::GetInt("Money", -1), 2499);
}

TEST_F(OlderGarage, FitSoundsRotate) {
    auto a = AudioClip::Load("UiTick"), b = AudioClip::Load("UiClick"), c = AudioClip::Load("Checkpoint");
    kit->FitSound = {a, b, c};
    world.StepFrame();
    // Bumper 0 is owned from the start, so every call really fits a part. With three clips the
    // index goes 1, 2, 0, 1.
    for (int fit = 0; fit < 4; ++fit) kit->SelectTuningPart();
    EXPECT_EQ(kit->FSTP, 1);  // the fourth fit played the first clip again
}

TEST_F(OlderGarage, ColourEditorStartsBlackAndGlossyWithOpaqueGlass) {
    world.StepFrames(2);
    const Material& body = *colour->Mat[0];
    // No colour is stored, so these are the editor's defaults. The alpha of 1 matters most for the
    // glass, which would show as see-through with less.
    EXPECT_EQ(body.color(), (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(body.GetFloat("_Glossiness"), 0.95f);
    EXPECT_EQ(colour->GMat[0]->color(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(colour->Nmat[0]->color(), (Color{0, 0, 0, 1}));
}

TEST_F(OlderGarage, ColourEditorUsesOnlyAStoredLiveryThatNamesOneOfItsTextures) {
    auto own = std::make_shared<Texture2D>(2, 2);
    // A texture of the material's own makes "left alone" visible: the checks compare pointers, so
    // a replaced or cleared texture fails.
    colour->Mat[0]->SetMainTexture(own);
    colour->Mat[1]->SetMainTexture(own);
    // Car 0 gets a number below the valid range and car 1 one above it, so both bounds are tested.
    Settings::SetInt("0Livery", -2);   // the main garage's rust
    Settings::SetInt("1Livery", 101);  // a painted slot
    world.StepFrame();
    EXPECT_EQ(colour->Mat[0]->mainTexture(), own);
    selector->Next();
    world.StepFrame();
    EXPECT_EQ(colour->Mat[1]->mainTexture(), own);
    colour->SetLivery(5);  // no such texture: refused
    // The refusal must also leave the stored 101 in place, since the livery key is not this
    // editor's alone.
    EXPECT_EQ(Settings::GetInt("1Livery", 0), 101);
    colour->SetLivery(1);
    EXPECT_EQ(colour->Mat[1]->mainTexture(), colour->Livery[1]);
    EXPECT_EQ(Settings::GetInt("1Livery", 0), 1);
}

TEST_F(OlderGarage, ColourSlidersShowAtOnceAndConfirmStoresThem) {
    world.StepFrame();
    colour->SetR(0.8f);
    colour->SetGlassA(0.5f);
    colour->SetNeonB(1);
    // The setters change the editor's values, and the materials are read after the next frame.
    world.StepFrame();
    EXPECT_FLOAT_EQ(colour->Mat[0]->color().r, 0.8f);
    EXPECT_FLOAT_EQ(colour->GMat[0]->color().a, 0.5f);
    EXPECT_FLOAT_EQ(colour->Nmat[0]->color().b, 1);
    EXPECT_FALSE(Settings::HasKey("0RedMat"));
    colour->ConfirmColor();
    EXPECT_FLOAT_EQ(Settings::GetFloat("0RedMat", 0), 0.8f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("0GlassA", 0), 0.5f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("0neonB", 0), 1);
    // No smoke value was set above, so this shows that confirming saves untouched values too, not
    // just the ones that moved.
    EXPECT_TRUE(Settings::HasKey("0smokeB"));
    // The fallback of -9 proves that a 0 was really stored.
    EXPECT_EQ(Settings::GetInt("0Livery", -9), 0);
}

TEST_F(OlderGarage, PerformanceSellsEveryLevelAndFitsABoughtOne) {
    world.StepFrame();
    EXPECT_EQ(perf->LevelText->text, "Level 1");
    EXPECT_EQ(perf->PerformancePrice->text, "700 $");  // level 0 is sold too
    perf->NextCategory();
    perf->NextLevel();
    // The label counts from 1 while the keys count from 0: "Level 2" is saved as
    // "Older0_TurboUnlocked_1".
    EXPECT_EQ(perf->LevelText->text, "Level 2");
    perf->FitPerformance();  // not bought: not fitted
    EXPECT_FALSE(Settings::HasKey("0_TurboLevelSelected_"));
    perf->BuyPerformance();
    EXPECT_EQ(Settings::GetInt("Older0_TurboUnlocked_1", 0), 1);
    // Level index 1 costs 1700, and 50000 - 1700 leaves 48300.
    EXPECT_EQ(Settings::GetInt("Money", -1), 48300);
    perf->FitPerformance();
    EXPECT_EQ(Settings::GetInt("0_TurboLevelSelected_", -1), 1);
    // The fitted total, 0.5 + 0.1, is stored under the car's name and also written to the
    // selector's car, so the two must stay equal.
    EXPECT_FLOAT_EQ(Settings::GetFloat("Older0_TurboStats", 0), 0.6f);
    EXPECT_FLOAT_EQ(selector->car[0].Torque, 0.6f);
    world.StepFrame();
    EXPECT_TRUE(perf->Fit->activeSelf());
    EXPECT_FALSE(perf->Buy->activeSelf());
}

TEST_F(OlderGarage, PerformanceReloadsWhenTheSelectorChangesCar) {
    Settings::SetInt("1_EngineLevelSelected_", 2);
    Settings::SetInt("0_EngineLevelSelected_", 7);  // beyond the list: the first level
    world.StepFrame();
    EXPECT_EQ(perf->EngineLevelSelected, 0);
    selector->Next();
    world.StepFrame();
    EXPECT_EQ(perf->EngineLevelSelected, 2);
    // There are three categories, so three steps come back to the first.
    perf->NextCategory();
    perf->NextCategory();
    perf->NextCategory();
    EXPECT_EQ(perf->CategorySelected, 0);
}

TEST_F(OlderGarage, StanceIsStoredUnsnappedAndMovesTheWheels) {
    world.StepFrame();
    stance->SetFrontCamber(1);
    stance->SetFrontOffSet(0.05f);
    stance->SetFrontHeight(0.02f);
    stance->SetBackHeight(0.03f);
    const Vec3 fl = stance->car[0].WheelFL->transform().localPosition();
    const Vec3 fr = stance->car[0].WheelFR->transform().localPosition();
    // An offset of 0.05 moves both front wheels toward the middle: -0.8 becomes -0.75 on the left
    // and 0.8 becomes 0.75 on the right.
    EXPECT_FLOAT_EQ(fl.x, -0.75f);
    EXPECT_FLOAT_EQ(fr.x, 0.75f);
    // The stock height of 0.5 plus the front height of 0.02.
    EXPECT_FLOAT_EQ(stance->car[0].Body->transform().localPosition().y, 0.52f);
    // The setters move the car at once but store nothing. Back() below is what writes the values,
    // without rounding: 0.03 stays 0.03.
    EXPECT_FALSE(Settings::HasKey("Older0_FrontCamber"));
    stance->Back();
    EXPECT_FLOAT_EQ(Settings::GetFloat("Older0_FrontCamber", 0), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Older0_BackHeight", 0), 0.03f);
    // This change is not stored, so choosing the car again must bring back the saved camber of 1.
    stance->SetFrontCamber(0);
    stance->SetCarSelected(0);
    EXPECT_FLOAT_EQ(stance->FrontCamber, 1);
}

TEST(OlderCarSpawner, BuildsTheChosenCarWhereItStands) {
    tolvan::testing::TestWorld world;
    SceneObject& a = world.CreateObject("Car A");
    SceneObject& b = world.CreateObject("Car B");
    // The listed cars are switched off, so the check that the spawned one is active shows that the
    // spawner switches its clone on.
    a.SetActive(false);
    b.SetActive(false);
    Settings::SetInt("CarSelected", 1);
    SceneObject& at = world.CreateObject("Spawn Point");
    at.transform().SetPosition({3, 0, 4});
    auto& spawner = at.AddComponent<CarSpawner>();
    spawner.Cars = {a, b};
    world.StepFrame();
    // ASSERT, because the lines below go through the spawned car and would have nothing to read if
    // it were missing.
    ASSERT_TRUE(spawner.Spawned);
    EXPECT_EQ(spawner.Spawned->name(), "Car B(Clone)");
    EXPECT_TRUE(spawner.Spawned->activeSelf());
    EXPECT_EQ(spawner.Spawned->transform().position(), Vec3(3, 0, 4));

    // With two cars listed, 5 names none of them. The spawner then builds nothing, where the
    // selector would fall back to the first car.
    Settings::SetInt("CarSelected", 5);
    auto& beyond = world.CreateObject("Other Point").AddComponent<CarSpawner>();
    beyond.Cars = {a, b};
    world.StepFrame();
    EXPECT_FALSE(beyond.Spawned);
}

}  // namespace
