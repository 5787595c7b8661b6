// The older menu's car shop, track shop and options screen.
#include <gtest/gtest.h>

#include <string>

#include "menus/Options.h"
#include "menus/RaceSelection.h"
#include "menus/Test.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/InputField.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Both shops sit on one object and read the same stored "Money", so a purchase in either one can
// be checked against the single wallet.
class OlderShops : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    Vrak::Test* cars = nullptr;
    Vrak::RaceSelection* tracks = nullptr;

    void SetUp() override {
        // The batch stays open until SetUp returns, so its scope covers the field assignments
        // below as well as the creation of the components.
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Older Menu");
        o.AddComponent<AudioSource>();
        cars = &o.AddComponent<Vrak::Test>();
        cars->car = {{"First", nullptr, 0}, {"Second", nullptr, 12000}};
        cars->MoneyText = o.CreateChild("Car Money").AddComponent<Text>();
        tracks = &o.AddComponent<Vrak::RaceSelection>();
        // The purchase tests depend on these two prices: 5000 is met exactly and 8000 is missed by
        // one. Both tracks name a scene that this fixture does not register, which the loading
        // test needs.
        tracks->track = {{"Ring", "NoSuchScene", 5000}, {"Harbour", "NoSuchScene", 8000}};
        tracks->MoneyText = o.CreateChild("Track Money").AddComponent<Text>();
        tracks->StateText = o.CreateChild("State").AddComponent<Text>();
        tracks->TrackPrice = o.CreateChild("Price").AddComponent<Text>();
        tracks->BestScoreText = o.CreateChild("Best").AddComponent<Text>();
        tracks->NotMoney = o.CreateChild("Not Money");
        // Hidden at the start, so finding it active later proves that a refused purchase showed
        // it.
        tracks->NotMoney->SetActive(false);
    }
};

TEST_F(OlderShops, BothShopsShowTheOneStartingBalance) {
    world.StepFrame();
    EXPECT_EQ(cars->MoneyText->text, "50000 $");
    EXPECT_EQ(tracks->MoneyText->text, "50000 $");
}

TEST_F(OlderShops, ATrackSoldAtExactlyItsPriceLeavesNothingAndOneShortIsRefused) {
    // This is the boundary case: 5000 - 5000 = 0. A shop that asked for more money than the price
    // would refuse here.
    Settings::SetInt("Money", 5000);
    Settings::SetInt("1TrackScore", 420);
    world.StepFrame();
    tracks->BuyFunc();
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
    EXPECT_EQ(Settings::GetInt("0TrackUnlocked", 0), 1);
    // The store changes inside BuyFunc, but the labels are read after another frame.
    world.StepFrame();
    EXPECT_EQ(tracks->StateText->text, "Unloked");
    EXPECT_EQ(tracks->MoneyText->text, "0 $");

    tracks->Next();
    world.StepFrame();
    EXPECT_EQ(tracks->BestScoreText->text, "420");
    EXPECT_EQ(tracks->TrackPrice->text, "8000 $");
    // One short of the second track's 8000. The refusal must leave the wallet alone and write no
    // unlock key at all, hence HasKey and not a comparison with 0.
    Settings::SetInt("Money", 7999);
    tracks->BuyFunc();
    EXPECT_TRUE(tracks->NotMoney->activeSelf());
    EXPECT_FALSE(Settings::HasKey("1TrackUnlocked"));
    EXPECT_EQ(Settings::GetInt("Money", -1), 7999);
}

TEST_F(OlderShops, ATrackWhoseSceneDoesNotExistIsNotLoaded) {
    // The track is unlocked first, so a missing unlock cannot be what keeps the scene from
    // changing.
    Settings::SetInt("0TrackUnlocked", 1);
    world.StepFrame();
    const std::string before = world.activeScene().name();
    tracks->SelectFunc();
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), before);
}

TEST_F(OlderShops, TheCarShopSellsFromTheSameWallet) {
    // Exactly the second car's price. Next() moves from index 0 to 1, which is why the unlock key
    // below starts with 1.
    Settings::SetInt("Money", 12000);
    world.StepFrame();
    cars->Next();
    cars->BuyFunc();
    EXPECT_EQ(Settings::GetInt("1CarUnlocked", 0), 1);
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);
    // Selection stores the car's index, not its name.
    cars->SelectFunc();
    EXPECT_EQ(Settings::GetInt("CarSelected", -1), 1);
}

class OlderOptions : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    Vrak::Options* options = nullptr;
    InputField* name = nullptr;

    // Read while the fixture is being constructed, before SetUp replaces the names. Reading it
    // after SetNames would make TearDown restore the test's own list.
    std::vector<std::string> levels = QualitySettings::names();

    void SetUp() override {
        Screen::Reset();
        QualitySettings::SetNames({"Fastest", "Simple", "Good", "Beautiful", "Fantastic"});
        // Differs from the quality stored by the opening test (3), so applying the stored value by
        // mistake would be visible.
        QualitySettings::SetQualityLevel(1);
    }
    void TearDown() override {
        Screen::Reset();
        QualitySettings::SetNames(levels);
    }
    // Kept apart from SetUp so that a test can fill the store before the screen reads it.
    void Open() {
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Older Options");
        options = &o.AddComponent<Vrak::Options>();
        options->ResolutionOutput = o.CreateChild("Resolution").AddComponent<Text>();
        options->FullScreenOutput = o.CreateChild("Full Screen").AddComponent<Text>();
        options->QualityOutput = o.CreateChild("Quality").AddComponent<Text>();
        options->BloomOutput = o.CreateChild("Bloom").AddComponent<Text>();
        name = &o.CreateChild("Name").AddComponent<InputField>();
        options->PlayerNameInput = name;
    }
};

TEST_F(OlderOptions, OpeningShowsTheStoredValuesAndAppliesNothing) {
    Settings::SetInt("Resolution", 1);
    Settings::SetInt("Quality", 3);
    Settings::SetInt("FullScreen", 1);
    Settings::SetString("PLayerName", "Ada");
    // Counted before Open(), so a resolution change during opening would be caught too.
    const int changes = Screen::resolutionChanges();
    Open();
    world.StepFrames(5);
    EXPECT_EQ(options->ResolutionOutput->text, "800x600");
    EXPECT_EQ(options->QualityOutput->text, "Beautiful");
    EXPECT_EQ(options->FullScreenOutput->text, "True");
    EXPECT_EQ(options->BloomOutput->text, "False");  // missing "Bloom" reads as off here
    EXPECT_EQ(name->text(), "Ada");
    EXPECT_EQ(Screen::resolutionChanges(), changes);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // A change made elsewhere while the screen is open stays.
    QualitySettings::SetQualityLevel(0);
    // A screen that applied its stored quality on every frame would turn this 0 back into 3.
    world.StepFrames(3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(OlderOptions, EachChangeIsAppliedAndStoredOnce) {
    Open();
    world.StepFrame();
    options->PreviousResolution();  // from 0 round to 1280x720
    EXPECT_EQ(Settings::GetInt("Resolution", -1), 2);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(options->ResolutionOutput->text, "1280x720");
    // One step past the last preset, 2, wraps to 0, which is 640x480.
    options->NextResolution();
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);

    // No "Quality" is stored, and one step back gives 4, the last of the five names. Starting from
    // the engine's level 1 would have given 0.
    options->PreviousQuality();
    EXPECT_EQ(Settings::GetInt("Quality", -1), 4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_EQ(options->QualityOutput->text, "Fantastic");

    options->ChangeBloom();
    EXPECT_EQ(Settings::GetInt("Bloom", -1), 1);
    EXPECT_EQ(options->BloomOutput->text, "True");
    options->ChangeFullScreen();  // from off: missing "FullScreen" reads 0
    EXPECT_EQ(Settings::GetInt("FullScreen", -1), 1);

    // The frame after opening must not store a name that nobody typed; the key appears once the
    // field's text has changed and a frame has run.
    EXPECT_FALSE(Settings::HasKey("PLayerName"));
    name->SetText("Bo");
    world.StepFrame();
    EXPECT_EQ(Settings::GetString("PLayerName", ""), "Bo");
}

}  // namespace
