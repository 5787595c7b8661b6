// The bonus scene's countdown and fades, the evening texture, collectibles, bonus crates,
// the tutorial, the loading tips and the player picker.
#include <gtest/gtest.h>

#include <string>

#include "menus/Algoritmo.h"
#include "menus/BonusCrateBehviour.h"
#include "menus/ButtonSounds.h"
#include "menus/CollectibleObject.h"
#include "menus/EasterManager.h"
#include "menus/ReputationManager.h"
#include "menus/Tipz.h"
#include "menus/TutorialManager.h"
#include "menus/_Egg.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Localization.h"
#include "race/PlayerData.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using tolvan::testing::TestWorld;

// 100 silent samples at 100 a second make a clip one second long. The tests tell clips apart by
// name.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 1, 100, std::vector<float>(100, 0.0f));
}

// Gives the scene name CarMenu something to load, so that a test can see the change of scene by
// the active scene's name.
void RegisterMenuStandIn() {
    World::RegisterScene("CarMenu", [](World& w, Scene& s) { w.CreateObject("Menu Stand-In", s); });
}

// ---- The bonus scene

class EasterCountdown : public ::testing::Test {
protected:
    TestWorld world;
    Vrak::EasterManager* manager = nullptr;
    Ref<Image> fade;

    void SetUp() override { RegisterMenuStandIn(); }

    void Open(int maxTime, bool useFade) {
        fade = world.CreateObject("Fade").AddComponent<Image>();
        // Starts opaque, so a fade-in shows as alpha falling from 1 to 0 and a fade-out as alpha
        // rising again.
        fade->color = Color{0, 0, 0, 1};
        manager = &world.Spawn<Vrak::EasterManager>("Easter Manager");
        // The settings are written after the spawn but before the world is first stepped, so the
        // countdown runs with the test's values.
        manager->MaxTime = maxTime;
        manager->UseFade = useFade;
        manager->fade = fade;
        manager->easter = world.CreateObject("Decoration");
    }
    bool InMenu() { return world.activeScene().name() == "CarMenu"; }
};

TEST_F(EasterCountdown, TenSecondsFadeOutFromSevenAndOpenTheMenuAtTen) {
    // The steps add up to 0.9, 2.2, 6.9, 7.4, 9.8 and 10.2 seconds. The fade-out begins at 7 s,
    // when 3 of the 10 seconds are left, and the menu opens between the last two checks.
    Open(10, true);
    world.StepSeconds(0.9);
    EXPECT_FLOAT_EQ(fade->color.a, 1) << "the fade-in waits a second";
    world.StepSeconds(1.3);
    EXPECT_LE(fade->color.a, 0) << "faded in a second later";
    world.StepSeconds(4.7);  // 6.9 s
    EXPECT_LE(fade->color.a, 0);
    world.StepSeconds(0.5);  // 7.4 s
    EXPECT_GT(fade->color.a, 0.2f);
    EXPECT_LT(fade->color.a, 0.6f) << "the fade-out began at 7 s";
    // Alpha has reached 1 well before the scene changes, so the screen is already dark when the
    // menu loads.
    world.StepSeconds(2.4);  // 9.8 s
    EXPECT_FALSE(InMenu());
    EXPECT_GE(fade->color.a, 1);
    world.StepSeconds(0.4);
    EXPECT_TRUE(InMenu());
}

TEST_F(EasterCountdown, ThreeSecondsNeverFadeOutAndNoTimeNeverLeaves) {
    // A count that starts at 3 is 2 after its first decrement, so it misses the value at which the
    // longer countdown starts to fade. The checks fall at 2.5, 2.9 and 3.2 seconds.
    Open(3, true);
    world.StepSeconds(2.5);
    const float faded = fade->color.a;
    world.StepSeconds(0.4);
    EXPECT_FALSE(InMenu());
    EXPECT_LE(fade->color.a, faded) << "the first decrement already gives 2: no fade-out";
    world.StepSeconds(0.3);
    EXPECT_TRUE(InMenu());

    TestWorld other;
    // Registered here too, so that an unwanted load in this world would find its scene and the
    // name check would notice it.
    RegisterMenuStandIn();
    auto& stays = other.Spawn<Vrak::EasterManager>("Easter Manager");
    stays.MaxTime = 0;
    other.StepSeconds(20);
    EXPECT_NE(other.activeScene().name(), "CarMenu");
    // Starting from 0, the count goes on below zero without opening the menu, so a MaxTime of 0
    // means no time limit.
    EXPECT_LT(stays.MaxTime, 0);
}

TEST_F(EasterCountdown, TheDecorationTurnsAFixedStepEveryFrameWhateverTheFrameTime) {
    // MaxTime 0 keeps the scene open. 15 degrees after 100 frames is 0.15 a frame about z, so the
    // turn depends on the number of frames and not on the seconds passed.
    Open(0, false);
    world.StepFrames(100);
    const Vec3 e = manager->easter->transform().localEulerAngles();
    EXPECT_NEAR(e.z, 15.0f, 0.01f);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
}

// ---- The evening texture

struct HourCase {
    int hour;
    bool evening;
};

// At namespace scope because the clock below is a plain function pointer: a lambda that captured a
// local hour could not be assigned to it.
int g_hour = 0;

TEST(EveningTexture, ShowsTheEveningPictureOnlyFrom1900To1959DecidedOnceASecondIn) {
    // LocalHour is a static shared by the whole process, so the real clock is kept here and put
    // back at the end of the test.
    auto* clock = Vrak::_Egg::LocalHour;
    Vrak::_Egg::LocalHour = [] { return g_hour; };
    // 18 and 20 are the hours on either side of the evening one, and 0 is midnight.
    for (HourCase c : {HourCase{19, true}, HourCase{20, false}, HourCase{18, false}, HourCase{0, false}}) {
        SCOPED_TRACE(c.hour);
        TestWorld world;
        g_hour = c.hour;
        auto& egg = world.Spawn<Vrak::_Egg>("Egg");
        egg.mat = std::make_shared<Material>();
        egg.tex = std::make_shared<Texture2D>(2, 2);
        egg.texDef = std::make_shared<Texture2D>(2, 2);
        world.StepSeconds(0.9);
        // At 0.9 s the material still has no picture, and at 1.1 s it has one, so the choice is
        // made once, about a second after the start.
        EXPECT_EQ(egg.mat->mainTexture(), nullptr);
        world.StepSeconds(0.2);
        EXPECT_EQ(egg.mat->mainTexture(), c.evening ? egg.tex : egg.texDef);
        g_hour = c.evening ? 20 : 19;  // the hour turns: the picture stays
        world.StepSeconds(3);
        EXPECT_EQ(egg.mat->mainTexture(), c.evening ? egg.tex : egg.texDef);
    }
    Vrak::_Egg::LocalHour = clock;
}

// ---- Collectibles

class Collectible : public ::testing::Test {
protected:
    // The input state is shared between worlds, so a button left down by one test would count as a
    // press in the next unless it is reset on both sides.
    void SetUp() override { Input::state().Reset(); }
    void TearDown() override { Input::state().Reset(); }

    // Held by pointer because the frame length is fixed when the world is built, and each test
    // picks its own through Build.
    std::unique_ptr<TestWorld> owned;
    Vrak::CollectibleObject* item = nullptr;
    Ref<SceneObject> prompt;
    Ref<Text> count;
    Ref<AudioSource> sound;
    SceneObject* car = nullptr;

    void Build(float frameSeconds = 1.0f / 30.0f) {
        owned = std::make_unique<TestWorld>(frameSeconds);
        TestWorld& world = *owned;
        Settings::SetInt("NumCollected", 7);  // a count from the last visit
        prompt = world.CreateObject("Prompt");
        count = world.CreateObject("Count").AddComponent<Text>();
        sound = world.CreateObject("Sound").AddComponent<AudioSource>();
        SceneObject& o = world.CreateObject("Collectible");
        o.AddComponent<SphereCollider>().SetIsTrigger(true);
        item = &o.AddComponent<Vrak::CollectibleObject>();
        item->Text = prompt;
        item->Count = count;
        item->SoundSource = sound;
        item->PickUpS = Clip("Enter");
        item->PickEdUpS = Clip("Collected");
        car = &world.CreateObject("Car");
        // The tag is what marks the car as the player's; the untagged opponent in a test below
        // gets no prompt.
        car->SetTag("Player");
        // This frame runs the item's start, which clears the stored count and hides the prompt. A
        // test that needs a count must therefore store it after Build.
        world.StepFrame();
    }
};

TEST_F(Collectible, StartsWithTheCountClearedAndThePromptHidden) {
    Build();
    // The key itself must be gone; a stored 0 would fail this check.
    EXPECT_FALSE(Settings::HasKey("NumCollected"));
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(Collectible, TouchingWithoutAPressOnlyShowsThePromptAndPlaysTheEnterClip) {
    Build();
    TestWorld& world = *owned;
    // Entered, Stayed and Left are called by hand, so the test and not the physics decides how
    // many steps the car spends inside.
    item->Entered(*car);
    for (int k = 0; k < 20; ++k) {
        item->Stayed(*car);
        world.StepFrame();
    }
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(sound->clip->name(), "Enter");
    EXPECT_FALSE(item->collected());
    EXPECT_FALSE(Settings::HasKey("NumCollected"));
    item->Left(*car);
    EXPECT_FALSE(prompt->activeSelf());

    SceneObject& stranger = world.CreateObject("Opponent");  // untagged
    // The prompt was just hidden by Left, so it would be seen if the stranger brought it up again.
    item->Entered(stranger);
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(Collectible, OnePressCountsOnceHoweverManyPhysicsStepsItsFrameHas) {
    Build(0.1f);  // five physics steps a frame
    TestWorld& world = *owned;
    Settings::SetInt("NumCollected", 2);  // two picked up since the scene started
    item->Entered(*car);
    Input::state().PressMouseButton(0);
    world.StepFrame();  // the press is down in this frame
    // Five steps run while the same press is down. The count must go from 2 to 3, not to 7, so the
    // first step that takes the press has to block the rest.
    for (int step = 0; step < 5; ++step) item->Stayed(*car);
    // The item is looked up only after another frame, as its removal need not be finished inside
    // Stayed.
    world.StepFrame();
    EXPECT_EQ(Settings::GetInt("NumCollected"), 3);
    EXPECT_EQ(count->text, "3");
    EXPECT_EQ(sound->clip->name(), "Collected");
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_FALSE(world.Find("Collectible")) << "collected and removed";
}

TEST_F(Collectible, APressInAFrameWithNoPhysicsStepIsTakenAtTheNextStep) {
    Build(0.005f);  // four frames to a physics step
    TestWorld& world = *owned;
    item->Entered(*car);
    Input::state().PressMouseButton(0);
    world.StepFrame();  // the frame that sees the press runs no physics step here
    // The button is up again, and another frame passes before the step comes. The press can only
    // be counted if the item remembered it from the earlier frame.
    Input::state().ReleaseMouseButton(0);
    world.StepFrame();
    item->Stayed(*car);  // the next step of the car inside
    EXPECT_TRUE(item->collected());
    EXPECT_EQ(Settings::GetInt("NumCollected"), 1);
}

TEST_F(Collectible, ThroughTheTriggerACarDrivingInAndClickingCollectsIt) {
    Build(1.0f / 60.0f);
    TestWorld& world = *owned;
    item->transform().SetPosition({0, 0, 0});
    car->transform().SetPosition({0, 0, 10});
    car->AddComponent<BoxCollider>().SetSize({1, 1, 1});
    auto& body = car->AddComponent<Rigidbody>();
    // Kinematic, so the car stays where SetPosition puts it and doesn't fall or get pushed between
    // the checks.
    body.SetIsKinematic(true);
    world.StepFrames(3);
    // The car's box reaches 0.5 to each side, so at 0.2 it covers the item's centre, while at 10
    // it was far outside.
    car->transform().SetPosition({0, 0, 0.2f});
    // Three frames last 0.05 s, enough for more than one physics step, so the trigger has time to
    // report the car.
    world.StepFrames(3);
    ASSERT_TRUE(prompt->activeSelf()) << "the car is inside";
    Input::state().PressMouseButton(0);
    world.StepFrames(3);
    EXPECT_EQ(Settings::GetInt("NumCollected"), 1);
    EXPECT_FALSE(world.Find("Collectible"));
}

// ---- Bonus crates

class Crate : public ::testing::Test {
protected:
    TestWorld world;
    Vrak::ReputationManager* awards = nullptr;
    Vrak::BonusCrateBehviour* crate = nullptr;
    Ref<AudioSource> sound;

    // The mode is put back to offline so that an online test leaves nothing behind for the next
    // one.
    void TearDown() override { Settings::SetInt("Multiplayer", 0); }

    void Build(bool online) {
        Settings::SetInt("Multiplayer", online ? 1 : 0);
        // The starting amounts make the awards easy to read: 6000 means that 1000 was paid, and a
        // reputation of 125 means 25 was added.
        Settings::SetInt("Currency", 5000);
        Settings::SetInt("Reputation", 100);
        awards = &world.Spawn<Vrak::ReputationManager>("Awards");
        awards->IsMP = online;
        // No text is wired for the awards to fade, so that display is turned off.
        awards->UseFadeText = false;
        sound = awards->gameObject().AddComponent<AudioSource>();
        crate = &world.Spawn<Vrak::BonusCrateBehviour>("Crate");
        crate->source = sound;
        crate->clip = Clip("Crate");
        world.StepFrame();
        awards->IsMP = online;  // the service's own start read the store
    }
    // A drivable car with a body collider and a second collider on a child.
    SceneObject& Car(const char* tag) {
        SceneObject& car = world.CreateObject("Car");
        car.SetTag(tag);
        // This is what makes the object a car for the crate: tagged debris without it is turned
        // away.
        car.AddComponent<VehicleController>();
        car.AddComponent<NetworkView>();  // the own car's view, kept online only
        car.AddComponent<BoxCollider>();
        car.CreateChild("Bumper").AddComponent<BoxCollider>();
        return car;
    }
};

TEST_F(Crate, OfflineItPaysMoneyOnlyAndOnceForACarWithSeveralColliders) {
    Build(false);
    SceneObject& car = Car("Player");
    crate->Entered(car);
    // The second collider of the same car enters before any frame has passed, so the crate still
    // exists. Paying again would give 7000.
    crate->Entered(car.transform().Find("Bumper")->gameObject());
    EXPECT_EQ(Settings::GetInt("Currency"), 6000);
    EXPECT_EQ(Settings::GetInt("Reputation"), 100);
    EXPECT_EQ(sound->clip->name(), "Crate");
    world.StepFrame();
    // The crate is looked for a frame after the payment, when its removal has taken effect.
    EXPECT_FALSE(world.Find("Crate"));
}

TEST_F(Crate, OnlineTheOwnCarIsPaidMoneyAndReputationInTwoAwards) {
    Build(true);
    SceneObject& car = Car("Player");
    crate->Entered(car);
    EXPECT_EQ(Settings::GetInt("Currency"), 6000);
    EXPECT_EQ(Settings::GetInt("Reputation"), 125);
}

TEST_F(Crate, WhatIsNotThePlayersCarTakesNothing) {
    Build(false);
    // The opponent is a car without the player's tag, and the debris below has the tag but is no
    // car. Both must fail, so the crate needs the two together.
    SceneObject& opponent = Car("Untagged");
    crate->Entered(opponent);
    SceneObject& debris = world.CreateObject("Debris");
    debris.SetTag("Player");
    debris.AddComponent<BoxCollider>();
    crate->Entered(debris);  // tagged, but no car
    EXPECT_EQ(Settings::GetInt("Currency"), 5000);
    // A refused visitor must not use up the crate, or the player would find it already taken.
    EXPECT_FALSE(crate->taken());
}

// ---- The tutorial

class Tutorial : public ::testing::Test {
protected:
    void SetUp() override { Resources::Initialise(); }

    TestWorld world;
    Vrak::TutorialManager* tutorial = nullptr;
    Ref<SceneObject> panel, next;
    Ref<Text> caption;
    Ref<AudioSource> source;

    void Build(int slides) {
        // Fixes the language, because the tests compare captions with their exact wording.
        Settings::SetInt("Language", 1);
        SceneObject& o = world.CreateObject("Menu Manager");
        auto& texts = o.AddComponent<Vrak::Localization>();  // before the tutorial, as on the hub
        source = o.AddComponent<AudioSource>();
        auto& sounds = o.AddComponent<ButtonSounds>();
        sounds.Source = source;
        // The start sound is clip 9, so the list needs ten places; the other nine stay empty.
        sounds.Clips.resize(10);
        sounds.Clips[9] = Clip("Tutorial Start");
        panel = world.CreateObject("Panel");
        // Hidden at first, so a shown panel proves that the tutorial opened it. The next control
        // is left shown for the opposite reason.
        panel->SetActive(false);
        next = world.CreateObject("Next");
        caption = world.CreateObject("Caption").AddComponent<Text>();
        tutorial = &o.AddComponent<Vrak::TutorialManager>();
        tutorial->TutorialPanel = panel;
        tutorial->NextButton = next;
        tutorial->TextUI = caption;
        tutorial->ImageUI = world.CreateObject("Picture").AddComponent<Image>();
        tutorial->LocalizationManager = texts;
        for (int k = 0; k < slides; ++k) tutorial->Images.push_back(Sprite{"Slide " + std::to_string(k), nullptr, {}, 0});
        world.StepFrame();
    }
    void PressNextWhenShown() {
        world.StepSeconds(2.1);
        // A failed ASSERT leaves only this helper and not the calling test, so NextSlide is
        // skipped and the test goes on to its own checks.
        ASSERT_TRUE(next->activeSelf());
        tutorial->NextSlide();
    }
};

TEST_F(Tutorial, ThreeSlidesEndOnTheThirdPressAndAreNotShownAgain) {
    Build(3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(source->clip->name(), "Tutorial Start");
    EXPECT_EQ(tutorial->ImageUI->sprite.name, "Slide 0");
    EXPECT_EQ(caption->text, "Welcome! Here is how the game works");
    PressNextWhenShown();
    EXPECT_EQ(tutorial->ImageUI->sprite.name, "Slide 1");
    PressNextWhenShown();
    EXPECT_EQ(tutorial->ImageUI->sprite.name, "Slide 2");
    // On the last slide the tutorial doesn't count as seen yet. Only the third press, which closes
    // the panel, stores the flag, so a player who quits early gets it again.
    EXPECT_FALSE(Settings::HasKey("Tutorial"));
    PressNextWhenShown();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Settings::GetInt("Tutorial"), 1);

    TestWorld again;  // a store of its own: the next visit of a player who has seen it
    Settings::SetInt("Tutorial", 1);
    auto& seen = again.Spawn<Vrak::TutorialManager>("Menu Manager");
    Ref<SceneObject> seenPanel = again.CreateObject("Panel");
    seenPanel->SetActive(false);
    seen.TutorialPanel = seenPanel;
    // The slides are there, so the panel stays closed because of the stored flag and not because
    // there is nothing to show.
    seen.Images.resize(3);
    again.StepFrames(2);
    EXPECT_FALSE(seenPanel->activeSelf());
    EXPECT_FALSE(again.FindObjectOfType<Vrak::TutorialManager>()) << "it removes itself";
}

TEST_F(Tutorial, NoSlidesEndAtOnceAfterTheStartSound) {
    Build(0);
    // With no slides the first frame already closes the panel and stores the flag, with no press
    // needed.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Settings::GetInt("Tutorial"), 1);
    EXPECT_EQ(source->clip->name(), "Tutorial Start");
}

TEST_F(Tutorial, TheNextControlComesBackTwoSecondsAfterEachSlide) {
    Build(3);
    EXPECT_FALSE(next->activeSelf());
    // The control is still hidden at 1.9 s and back at 2.1 s. After the slide changes the wait
    // starts afresh, so the same two checks are repeated.
    world.StepSeconds(1.9);
    EXPECT_FALSE(next->activeSelf());
    tutorial->NextSlide();  // a press that reaches the hidden control
    // The press came while the control was hidden, so the slide number must not move.
    EXPECT_EQ(tutorial->Slide, 0);
    world.StepSeconds(0.2);
    EXPECT_TRUE(next->activeSelf());
    tutorial->NextSlide();
    EXPECT_FALSE(next->activeSelf());
    world.StepSeconds(1.9);
    EXPECT_FALSE(next->activeSelf());
    world.StepSeconds(0.2);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(Tutorial, SlidesBeyondTheCaptionLinesAreLeftOut) {
    // Set up before Build, because the message about the captions is logged while the tutorial
    // starts.
    LogCapture log;
    Build(15);
    EXPECT_EQ(tutorial->Images.size(), 12u);
    EXPECT_TRUE(log.Contains("captions for 12"));
    // Eleven presses lead from slide 0 to slide 11, the last of the twelve that are kept. The
    // twelfth press ends the tutorial.
    for (int k = 0; k < 11; ++k) PressNextWhenShown();
    EXPECT_EQ(caption->text, "Ready? Press start and good luck!") << "the last caption line";
    PressNextWhenShown();
    EXPECT_EQ(Settings::GetInt("Tutorial"), 1);
}

// ---- Tips

TEST(Tips, ShowOnlyTheTipLinesOfTheTable) {
    Resources::Initialise();
    // Asking for one tip, none or too many must each still show a tip line, and only the 9 is
    // reported in the log.
    for (int asked : {1, 0, 9}) {
        SCOPED_TRACE(asked);
        TestWorld world;
        Settings::SetInt("Language", 1);
        LogCapture log;
        SceneObject& o = world.CreateObject("Loading");
        auto& texts = o.AddComponent<Vrak::Localization>();
        auto& tips = o.AddComponent<Vrak::Tipz>();
        tips.tipsNumber = asked;
        tips.LocalizationManager = texts;
        tips.text = world.CreateObject("Tip").AddComponent<Text>();
        world.StepFrame();
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(tips.text->text.rfind("Tip:", 0), 0u) << tips.text->text;
        EXPECT_EQ(log.Contains("tips asked for"), asked > 1);
    }
}

// ---- The player picker

class PlayerPicker : public ::testing::Test {
protected:
    // Frames of 0.01 s put about ten of them between two flashes, so a name on show is not skipped
    // when the text is read once a frame.
    TestWorld world{0.01f};
    Vrak::Algoritmo* picker = nullptr;
    Ref<Text> name, back;

    void Build(std::vector<std::string> names) {
        picker = &world.Spawn<Vrak::Algoritmo>("Picker");
        for (const auto& n : names) picker->players.push_back({n, Sprite{n + " Picture", nullptr, {}, 0}});
        // Counted from zero, so the choice is the third name, Cai in the tests with three players.
        picker->PlayerSelected = 2;
        picker->PlayerPic = world.CreateObject("Picture").AddComponent<Image>();
        name = world.CreateObject("Name").AddComponent<Text>();
        back = world.CreateObject("Back").AddComponent<Text>();
        picker->PlayerName = name;
        picker->BackText = back;
        picker->EmptyImage = Sprite{"Empty", nullptr, {}, 0};
        world.StepFrame();
    }
    // The names shown, frame by frame, until the pick ends.
    std::vector<std::string> Run(double* endSeconds = nullptr) {
        const float start = world.time();
        std::vector<std::string> shown;
        picker->StartAlgoritmo();
        // The limit of five seconds ends the loop if a pick doesn't finish, so the test fails and
        // doesn't hang.
        while (picker->IsProcessing && world.time() - start < 5) {
            world.StepFrame();
            // Only changes are recorded, so a name that stays for many frames, or comes twice in a
            // row, appears once.
            if (shown.empty() || shown.back() != name->text) shown.push_back(name->text);
        }
        if (endSeconds) *endSeconds = world.time() - start;
        return shown;
    }
};

TEST_F(PlayerPicker, FlashesEveryTenthOfASecondAndAlwaysEndsOnTheChosenOne) {
    Build({"Ada", "Bo", "Cai"});
    EXPECT_EQ(name->text, " ");
    EXPECT_EQ(back->text, "BACK");
    EXPECT_EQ(picker->PlayerPic->sprite.name, "Empty");
    double took = 0;
    std::vector<std::string> first = Run(&took);
    // Each wait can end up to one frame of 0.01 s late, which makes 0.05 s over five waits; the
    // rest of the margin is for rounding.
    EXPECT_NEAR(took, 0.5, 0.06) << "five waits of a tenth, each within a frame";
    EXPECT_EQ(first, (std::vector<std::string>{" ", "Ada", "Bo", "Cai", "Ada", "Cai"}))
        << "the fifth flash is replaced by the result in its frame";
    EXPECT_EQ(Settings::GetString("PlayerName"), "Cai");
    EXPECT_EQ(picker->PlayerPic->sprite.name, "Cai Picture");
    // The second pick's flashes go on where the first stopped.
    std::vector<std::string> second = Run();
    // The flashes go Cai, Ada, Bo, Cai and then Ada, whose place is taken by the result. That is
    // Cai again, so the list doesn't grow. The blank at the front shows that a new pick clears the
    // old name.
    EXPECT_EQ(second, (std::vector<std::string>{" ", "Cai", "Ada", "Bo", "Cai"})) << "its fifth flash, Ada, never shows";
    EXPECT_EQ(Settings::GetString("PlayerName"), "Cai");
}

TEST_F(PlayerPicker, APressDuringAPickDoesNothingAndNoLoopsShowTheResultAtOnce) {
    Build({"Ada", "Bo", "Cai"});
    picker->StartAlgoritmo();
    world.StepSeconds(0.15);
    // Pressed 0.15 s into a run of half a second. By 0.55 s the first run is over, while a
    // restarted one would still be going.
    picker->StartAlgoritmo();
    world.StepSeconds(0.4);
    EXPECT_FALSE(picker->IsProcessing);
    // The index moves on once a flash and wraps at three names: five flashes from 0 end at 2,
    // while ten would end at 1.
    EXPECT_EQ(picker->playerIndex, 2) << "one run of five flashes only";
    picker->LoopNumber = -1;
    picker->StartAlgoritmo();
    // Read without stepping the world, so with a LoopNumber of -1 the whole pick must finish
    // inside the call.
    EXPECT_FALSE(picker->IsProcessing);
    EXPECT_EQ(name->text, "Cai");
}

TEST_F(PlayerPicker, AnEmptyListPicksNobodyAndAChoiceOffTheListFallsToTheFirst) {
    // A name from an earlier pick, which must survive a pick that has nobody to choose from.
    Settings::SetString("PlayerName", "Kept");
    Build({});
    LogCapture log;
    picker->StartAlgoritmo();
    world.StepSeconds(1);
    EXPECT_FALSE(picker->IsProcessing);
    EXPECT_EQ(Settings::GetString("PlayerName"), "Kept");
    EXPECT_EQ(name->text, " ");
    EXPECT_TRUE(log.Contains("no candidates"));

    picker->players = {{"Ada", {}}, {"Bo", {}}};
    // The list has two names, so index 7 is outside it and the first one is taken instead of
    // reading past the end.
    picker->PlayerSelected = 7;
    picker->LoopNumber = -1;
    picker->StartAlgoritmo();
    EXPECT_EQ(Settings::GetString("PlayerName"), "Ada");
}

TEST_F(PlayerPicker, TheChosenNameIsStoredPlainAndTheBackControlShowsItsLoad) {
    RegisterMenuStandIn();
    // The third name, the chosen one, carries markup, a separator and spaces around it to test
    // what reaches the store.
    Build({"Ada", "Bo", " <b>Zed | Z</b>  "});
    picker->LoopNumber = -1;
    picker->StartAlgoritmo();
    // npos means that none of the three characters was found; the stored name is printed if one
    // was.
    EXPECT_EQ(Settings::GetString("PlayerName").find_first_of("|<>"), std::string::npos) << Settings::GetString("PlayerName");
    // No scene of this name is registered, so the control has to keep its BACK label and not
    // announce a load that can't happen.
    picker->MenuSceneName = "Nowhere";
    picker->BackToMenu();
    EXPECT_EQ(back->text, "BACK") << "no such scene: it stays";
    picker->MenuSceneName = "CarMenu";
    picker->BackToMenu();
    // The label is checked before the next frame, because the new scene is expected to be active
    // once that frame has run.
    EXPECT_EQ(back->text, "LOADING");
    EXPECT_EQ(back->fontSize, 23);
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "CarMenu");
}

}  // namespace
