/*
 * Runs the startup components (skip gate, message screen, showcase car, profile form) in a
 * TestWorld and checks where each leads. A test writes Settings keys, builds an object with the
 * component, wires its fields, and steps a frame so the component starts with them in place. It
 * then reads back the settings and the active scene's name. Settings outlive a scene change within
 * a test, so opening the profile form a second time sees what the first visit stored.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "menus/DeveloperMessage.h"
#include "menus/PreIntroScript.h"
#include "menus/ProfileCreatorScene.h"
#include "menus/SkipVideo.h"
#include "platform/assets/Resources.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;

class Chain : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;

    void SetUp() override {
        // The builders are empty because the tests look at nothing but the active scene's name; a
        // name has to be registered before a component can load it.
        for (const char* name : {"Next", "CarMenu", "City11", "Blank"}) World::RegisterScene(name, [](World&, Scene&) {});
    }
    // Puts the world back in a scene that no component here loads. Without it, the second round of
    // the showcase test would begin in "Next", and its check that the car stands for a while first
    // would fail.
    void Revisit() { world.LoadSceneNow("Blank"); }
    // Steps before reading, so a load requested earlier has time to finish. The time adds up over
    // calls: asking after ShowSeconds - 0.5 and again after 1 ends half a second past the show.
    std::string SceneAfter(double seconds = 1) {
        world.StepSeconds(seconds);
        return world.activeScene().name();
    }
};

TEST_F(Chain, TheIntroGateFollowsTheSkipSetting) {
    for (int skipIntro : {0, 1}) {
        SCOPED_TRACE(skipIntro);
        Revisit();
        Settings::SetInt("SkipIntro", skipIntro);
        Settings::SetFloat("VOLUME", 0.3f);
        SceneObject& o = world.CreateObject("Intro");
        auto& gate = o.AddComponent<Vrak::SkipVideo>();
        gate.Livello = "Next";
        gate.UIcomponent = world.CreateObject("Intro UI");
        // Starts inactive, so an active UI after the first frame proves that the gate switched it
        // on.
        gate.UIcomponent->SetActive(false);
        gate.source = o.AddComponent<AudioSource>();
        world.StepFrame();
        EXPECT_EQ(gate.UIcomponent->activeSelf(), skipIntro == 0);
        // The load handle exists just in the skip round. With "SkipIntro" at 0 nothing is loading,
        // and the world is still in "Blank" a second later.
        EXPECT_EQ(gate.async != nullptr, skipIntro == 1);
        if (skipIntro == 0) {
            EXPECT_FLOAT_EQ(gate.source->volume, 0.3f);
        }
        EXPECT_EQ(SceneAfter(), skipIntro == 1 ? "Next" : "Blank");
    }
}

TEST_F(Chain, TheSkipSwitchShowsAndStoresTheChoice) {
    Settings::SetInt("SkipIntro", 1);
    SceneObject& o = world.CreateObject("Settings");
    auto& sw = o.AddComponent<Vrak::SkipVideo>();
    // With this off the component serves as the settings switch: it shows the stored choice on the
    // toggle and gets no scene to load.
    sw.SceneToSkip = false;
    sw.toggle = world.CreateObject("Toggle").AddComponent<Toggle>();
    world.StepFrame();
    EXPECT_TRUE(sw.toggle->isOn());
    sw.Change(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings::GetInt("SkipIntro", -1), 0);
    sw.Change(true);
    EXPECT_EQ(Settings::GetInt("SkipIntro", -1), 1);
}

TEST_F(Chain, TheMessageHoldsThenFadesInAndLoads) {
    SceneObject& o = world.CreateObject("Message");
    auto& message = o.AddComponent<Vrak::DeveloperMessage>();
    message.Fade = world.CreateObject("Fade").AddComponent<Image>();
    message.Fade->color = Color{0, 0, 0, 0};  // already transparent
    message.SceneToLoad = "Next";
    // Comes to 2.5 s, during which alpha must stay at 0. The next 0.6 s has to lift it above 0.2,
    // and one further second has to end in "Next".
    world.StepSeconds(0.1 + 2.5 - 0.1);
    EXPECT_FLOAT_EQ(message.Fade->color.a, 0.0f);
    world.StepSeconds(0.6);
    EXPECT_GT(message.Fade->color.a, 0.2f);  // fading in
    EXPECT_EQ(SceneAfter(1), "Next");
}

TEST_F(Chain, TheShowcaseCarStandsStillAndAMissingOneFallsBack) {
    // Both templates carry a VehicleController, so canControl can be checked on whichever car
    // appears. "NoSuchCar" has no template, which forces the fallback to "DefaultCar".
    for (const char* name : {"PlayerVehicles/Showcase", "PlayerVehicles/DefaultCar"})
        World::RegisterTemplate(name, [](SceneObject& root) { root.AddComponent<VehicleController>(); });
    for (const std::string car : {"Showcase", "NoSuchCar"}) {
        SCOPED_TRACE(car);
        Revisit();
        LogCapture log;
        SceneObject& o = world.CreateObject("Intro");
        auto& intro = o.AddComponent<Vrak::PreIntroScript>();
        intro.CarNames = {car};
        intro.livello = "Next";
        intro.CarSpawnPoint = world.CreateObject("Spawn");
        intro.CarSpawnPoint->transform().SetPosition({3, 0, 4});
        world.StepFrame();
        // Stops the test here if no car was spawned, since the following lines dereference it.
        ASSERT_TRUE(intro.showcaseCar);
        EXPECT_EQ(intro.showcaseCar->name(), (car == "Showcase" ? "Showcase" : "DefaultCar") + std::string("(Clone)"));
        EXPECT_FALSE(intro.showcaseCar->GetComponent<VehicleController>()->canControl);
        EXPECT_FLOAT_EQ(intro.showcaseCar->transform().position().x, 3.0f);
        EXPECT_EQ(log.Contains("does not exist"), car == "NoSuchCar");
        // Both keys are already written after the first frame, long before the scene changes.
        EXPECT_EQ(Settings::GetInt("SER", 0), 1);
        EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0);
        EXPECT_NE(SceneAfter(intro.ShowSeconds - 0.5), "Next") << "the car stands for its show first";
        EXPECT_EQ(SceneAfter(1), "Next") << "then the loaded scene takes over";
    }
}

// Adds the profile form to Chain. Start builds a new form and may be called several times in a
// test, which plays the part of a player returning later with the settings kept.
class Profile : public Chain {
protected:
    Vrak::ProfileCreatorScene* profile = nullptr;

    Vrak::ProfileCreatorScene& Start(int pictures = 3) {
        Revisit();
        SceneObject& o = world.CreateObject("Profile");
        profile = &o.AddComponent<Vrak::ProfileCreatorScene>();
        profile->canvas = world.CreateObject("Form");
        profile->NameInput = profile->canvas->CreateChild("Name").AddComponent<InputField>();
        profile->ProfPic = profile->canvas->CreateChild("Picture").AddComponent<Image>();
        for (int i = 0; i < pictures; ++i) {
            Sprite s;
            // Names count from 1 while ProfIndex counts from 0, so index 1 shows "Avatar2".
            s.name = "Avatar" + std::to_string(i + 1);
            profile->Profpictures.push_back(s);
        }
        world.StepFrame();
        return *profile;
    }
    // Reads each key both as text and as a number, because the list mixes the two kinds, and joins
    // the results so that a change in either reading shows. Absent keys are left out, which lets a
    // newly written key be told from an existing one.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        for (const char* k : {"ProfileStatus", "PlayerName", "PlayerPic", "RaceType", "AiDifficulty", "Opponents", "Laps",
                              "Multiplayer", "SER", "PlayerVehicle", "Reverse", "EntryFee", "Currency"})
            if (Settings::HasKey(k)) out[k] = Settings::GetString(k, "") + "|" + std::to_string(Settings::GetInt(k, 0));
        return out;
    }
};

TEST_F(Profile, TheFirstRaceWritesExactlyItsHandOff) {
    Settings::SetString("PlayerVehicle", "Toro");
    Settings::SetInt("Reverse", 1);
    Settings::SetInt("EntryFee", 700);
    // Taken before Start, so anything the form writes while opening also counts as written.
    const auto before = Snapshot();
    Start();
    ASSERT_TRUE(profile->canvas->activeSelf());
    profile->NameInput->SetText("Ines");
    profile->NextProfilePic();
    profile->SubmitPlayer();
    profile->GoToFirstRace();
    auto after = Snapshot();
    // A key that had vanished would come back from after[kept] as an empty string and so differ
    // from its earlier value.
    for (const char* kept : {"PlayerVehicle", "Reverse", "EntryFee"}) EXPECT_EQ(after[kept], before.at(kept)) << kept;
    EXPECT_EQ(Settings::GetInt("ProfileStatus", 0), 1);
    EXPECT_EQ(Settings::GetString("PlayerName"), "Ines");
    EXPECT_EQ(Settings::GetString("PlayerPic"), "Avatar2");
    EXPECT_EQ(Settings::GetString("RaceType"), "Circuit");
    EXPECT_EQ(Settings::GetString("AiDifficulty"), "Medium");
    EXPECT_EQ(Settings::GetInt("Opponents", 0), 3);
    EXPECT_EQ(Settings::GetInt("Laps", 0), 2);
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0);
    EXPECT_EQ(Settings::GetInt("SER", 0), 1);
    EXPECT_FALSE(Settings::HasKey("Currency"));
    std::set<std::string> written;
    // Collects keys that are new or whose value changed. Comparing the whole set makes an extra
    // key fail the test just as a missing one does.
    for (const auto& [k, v] : after)
        if (!before.count(k) || before.at(k) != v) written.insert(k);
    EXPECT_EQ(written, (std::set<std::string>{"ProfileStatus", "PlayerName", "PlayerPic", "RaceType", "AiDifficulty", "Opponents",
                                              "Laps", "Multiplayer", "SER"}));
    EXPECT_EQ(VehicleSettings::Instance().behaviorType, VehicleSettings::BehaviorType::SemiArcade);
    EXPECT_EQ(SceneAfter(), "City11");

    Start();  // every later start passes straight on
    EXPECT_FALSE(profile->canvas->activeSelf());
    EXPECT_EQ(SceneAfter(), "CarMenu");
}

TEST_F(Profile, ATypedNameIsCleanedAndAnEmptyOneKeepsTheProposal) {
    Start();
    // The bar, the angle brackets and the control character go, then the outer spaces. The two
    // spaces that stood around the bar remain, giving "Ann  bLee/b". The space after \x01 also
    // ends the escape: a hex digit typed there would be read as part of it.
    profile->NameInput->SetText("  Ann | <b>Lee</b>\x01  ");
    profile->SubmitPlayer();
    EXPECT_EQ(profile->Name, "Ann  bLee/b");
    profile->NameInput->SetText(" | ");
    profile->SubmitPlayer();
    EXPECT_EQ(profile->Name, "Ann  bLee/b") << "nothing usable typed: the last name stays";
}

TEST_F(Profile, LeavingForTheMenuKeepsTheFormForNextTime) {
    Start();
    profile->GoToMenu();
    EXPECT_EQ(SceneAfter(), "CarMenu");
    // "ProfileStatus" is what sends later starts past the form, so leaving for the menu must not
    // set it.
    EXPECT_FALSE(Settings::HasKey("ProfileStatus"));
    Start();
    EXPECT_TRUE(profile->canvas->activeSelf());
}

TEST_F(Profile, ANewPlayerIsOfferedAFreshDriverName) {
    std::set<std::string> names;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        // Fixed seeds make the draws repeatable. Asking for more than one distinct name over five
        // seeds also catches a form that stores its proposal on opening, since a stored name is
        // shown again.
        world.random().Seed(seed);
        Start();
        const std::string name = profile->NameInput->text();
        // rfind with position 0 tests for a prefix; "Driver" has six letters, hence substr(6) for
        // the number.
        ASSERT_EQ(name.rfind("Driver", 0), 0u) << name;
        const int n = std::stoi(name.substr(6));
        EXPECT_TRUE(n >= 0 && n <= 998) << n;
        names.insert(name);
    }
    EXPECT_GT(names.size(), 1u);
    Settings::SetString("PlayerName", "Ines");
    Start();
    EXPECT_EQ(profile->NameInput->text(), "Ines");
}

TEST_F(Profile, PicturesWrapAndNoPicturesStoreNone) {
    Start(3);
    // Three presses from index 0 give 1, 2 and then 0 again.
    for (int expected : {1, 2, 0}) {
        profile->NextProfilePic();
        EXPECT_EQ(profile->ProfIndex, expected);
        EXPECT_EQ(profile->ProfPic->sprite.name, "Avatar" + std::to_string(expected + 1));
    }
    // With an empty list, the next-picture step must cope with having nothing to select, and the
    // hand-off must leave "PlayerPic" unwritten.
    Start(0);
    profile->NextProfilePic();
    profile->GoToFirstRace();
    EXPECT_FALSE(Settings::HasKey("PlayerPic"));
}

TEST_F(Profile, TheWelcomeJoinsTheTwoLinesAroundTheName) {
    Resources::Initialise();
    Start();
    auto& texts = profile->gameObject().AddComponent<Vrak::Localization>();
    texts.ForceLanguage = true;
    texts.Language = 1;
    profile->LocalizationManager = texts;
    profile->welcomeText = world.CreateObject("Welcome").AddComponent<Text>();
    profile->WelcomeMessage = world.CreateObject("Welcome Panel");
    profile->WelcomeMessage->SetActive(false);
    profile->NameInput->SetText("Ines");
    // Submitting takes over the typed name before Close opens the panel with the sentence built
    // around it.
    profile->SubmitPlayer();
    profile->Close();
    EXPECT_TRUE(profile->WelcomeMessage->activeSelf());
    EXPECT_EQ(profile->welcomeText->text, "Welcome to the team Ines! Your first race is waiting.");
}

TEST(HelpChoice, StoresTheLevelAndShowsIt) {
    tolvan::testing::TestWorld world;
    Settings::SetInt("HelpValue", 2);
    auto& help = world.CreateObject("Help").AddComponent<Vrak::SetHelpinProfile>();
    help.HelpDrop = world.CreateObject("Drop").AddComponent<Dropdown>();
    // Filled before the first frame so that the stored value 2 has an entry, "High", to select.
    help.HelpDrop->options = {{"None"}, {"Low"}, {"High"}};
    world.StepFrame();
    EXPECT_EQ(help.helpValue, 2);
    help.SelectHelper(1);
    EXPECT_EQ(Settings::GetInt("HelpValue", -1), 1);
    EXPECT_EQ(help.HelpDrop->value(), 1);
}

}  // namespace
