// The bonus scenes as shipped, the pick-ups placed in the city, and a crate in a room of two.
#include <gtest/gtest.h>

#include <string>

#include "menus/Algoritmo.h"
#include "menus/BonusCrateBehviour.h"
#include "menus/CollectibleObject.h"
#include "menus/EasterEgg.h"
#include "menus/EasterManager.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "menus/ReputationManager.h"
#include "menus/TutorialManager.h"
#include "menus/_Egg.h"
#include "online/FreeRoamManager.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/BonusScenes.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/MenuScene.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

namespace tolvan::testing {
namespace {

// The static is initialised by the first call only, so tests can call this freely without
// registering the scenes again.
void RegisterOnce() {
    static const bool once = [] {
        Resources::Initialise();
        scenes::RegisterAll();
        return true;
    }();
    (void)once;
}

// The tag alone is not enough: the object must also carry a vehicle controller. Returns null when
// there is none, which the online tests use to wait for a car to arrive.
SceneObject* PlayerCar(World& world) {
    for (SceneObject* o : world.FindGameObjectsWithTag("Player"))
        if (o->GetComponent<VehicleController>()) return o;
    return nullptr;
}

// Puts the car at a place and lets the physics see it there (until a scene load takes it).
void Teleport(World& world, SceneObject& target, Vec3 at, int frames = 4) {
    Ref<SceneObject> car(&target);
    for (int k = 0; k < frames && car; ++k) {
        // Body and transform are both set, and the velocity cleared, on every pass, so that
        // neither gravity nor earlier motion carries the car off before the trigger sees it.
        if (auto* body = car->GetComponent<Rigidbody>()) {
            body->SetPosition(at);
            body->SetVelocity(Vec3(0));
        }
        car->transform().SetPosition(at);
        // The cast holds because the callers pass a TestWorld; stepping a frame is what lets the
        // contact happen.
        static_cast<TestWorld&>(world).StepFrame();
    }
}

class BonusScenes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        RegisterOnce();
        Settings::SetInt("Multiplayer", 0);
    }
    TestWorld world{1.0f / 60.0f};
};

// Runs once per scene name. Loading and the error check are common to the three scenes, then the
// branch for that scene checks its own contents.
TEST_P(BonusScenes, LoadsWithoutAnErrorAndHoldsWhatItNeeds) {
    // Opened before the load, so that errors logged while the scene is being built are caught too.
    // Lower levels are let through.
    LogCapture log;
    ASSERT_TRUE(World::HasScene(GetParam()));
    world.LoadSceneNow(GetParam());
    world.StepFrames(5);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    if (GetParam() == scenes::kEasterScene) {
        auto* manager = world.FindObjectOfType<Vrak::EasterManager>();
        // The manager and its car are asserted, not just expected, because the lines below
        // dereference them.
        ASSERT_TRUE(manager && manager->PlayerCar);
        auto* controller = manager->PlayerCar->GetComponent<VehicleController>();
        ASSERT_TRUE(controller);
        EXPECT_TRUE(controller->canControl && !controller->NGear) << "drivable at once";
        EXPECT_EQ(manager->vehicleCamera->playerCar.get(), manager->PlayerCar.get());
        EXPECT_GT(manager->MaxTime, 3);
        EXPECT_TRUE(manager->fade && manager->easter);
        auto* evening = world.FindObjectOfType<Vrak::_Egg>();
        ASSERT_TRUE(evening && evening->mat && evening->tex && evening->texDef);
    } else if (GetParam() == scenes::kBonusYardScene) {
        EXPECT_EQ(world.FindObjectsOfType<Vrak::BonusCrateBehviour>().size(), 5u);
        EXPECT_EQ(world.FindObjectsOfType<Vrak::CollectibleObject>().size(), 3u);
        EXPECT_EQ(world.FindObjectsOfType<Vrak::EasterEgg>().size(), 1u);
        EXPECT_TRUE(world.FindObjectOfType<Vrak::ReputationManager>());
        EXPECT_TRUE(PlayerCar(world));
    } else {
        auto* picker = world.FindObjectOfType<Vrak::Algoritmo>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->players.size(), 6u);
        // The picker stores its way back as a scene name, so the name has to match a registered
        // scene.
        EXPECT_TRUE(World::HasScene(picker->MenuSceneName));
        EXPECT_EQ(picker->BackText->text, "BACK");
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, BonusScenes,
                         ::testing::Values(scenes::kEasterScene, scenes::kBonusYardScene, scenes::kPlayerPickerScene));

class BonusYard : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        Settings::SetInt("Multiplayer", 0);
        world.LoadSceneNow(scenes::kBonusYardScene);
        world.StepFrames(3);
        car = PlayerCar(world);
        // A fatal failure in SetUp keeps the test body from running, so the body can use the car
        // without checking it.
        ASSERT_TRUE(car);
    }
    TestWorld world{1.0f / 60.0f};
    SceneObject* car = nullptr;
};

// The order of the two parts is fixed: the egg loads another scene and takes the car with it, so
// it has to come last.
TEST_F(BonusYard, DrivingIntoACratePaysOnceAndDrivingIntoTheEggOpensTheBonusScene) {
    Settings::SetInt("Currency", 3000);
    auto crates = world.FindObjectsOfType<Vrak::BonusCrateBehviour>();
    // Copied by value, since the crate is gone after the car has touched it.
    const Vec3 at = crates.front()->transform().position();
    // The car stays in place for six frames, yet 3000 may rise to 4000 only once. The crate count
    // is compared with the list taken before the contact.
    Teleport(world, *car, at + Vec3(0, 0.6f, 0), 6);
    EXPECT_EQ(Settings::GetInt("Currency"), 4000);
    EXPECT_EQ(world.FindObjectsOfType<Vrak::BonusCrateBehviour>().size(), crates.size() - 1);

    const Vec3 egg = world.FindObjectOfType<Vrak::EasterEgg>()->transform().position();
    Teleport(world, *car, egg + Vec3(0, 0.6f, 0), 4);
    EXPECT_EQ(world.activeScene().name(), scenes::kEasterScene);
}

TEST(EasterScene, AStoredCarThatNoLongerExistsIsReplacedByTheDefaultCar) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    Settings::SetInt("Multiplayer", 0);
    // A name with no car template behind it, as a stored choice can be.
    Settings::SetString("PlayerVehicle", "Withdrawn");
    LogCapture log;
    world.LoadSceneNow(scenes::kEasterScene);
    world.StepFrames(2);
    auto* manager = world.FindObjectOfType<Vrak::EasterManager>();
    ASSERT_TRUE(manager && manager->PlayerCar);
    // The suffix shows that the car was instantiated from the default template.
    EXPECT_EQ(manager->PlayerCar->name(), "DefaultCar(Clone)");
    EXPECT_TRUE(log.Contains("No car \"PlayerVehicles/Withdrawn\""));
}

TEST(FreeRoamBonus, TheCitysSquaresHoldCratesCollectiblesAndTheHiddenWay) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    Settings::SetInt("Multiplayer", 0);
    Settings::SetInt("Currency", 3000);
    world.LoadSceneNow(scenes::kFreeRoamScene);
    world.StepFrames(3);
    auto* session = world.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(session);
    auto* awards = session->GetComponent<Vrak::ReputationManager>();
    ASSERT_TRUE(awards);
    // The awards component sits on the session's own object and must also refer back to it.
    EXPECT_EQ(awards->manager.get(), session);
    auto crates = world.FindObjectsOfType<Vrak::BonusCrateBehviour>();
    EXPECT_EQ(crates.size(), 6u);
    EXPECT_EQ(world.FindObjectsOfType<Vrak::CollectibleObject>().size(), 3u);
    EXPECT_EQ(world.FindObjectsOfType<Vrak::EasterEgg>().size(), 1u);

    SceneObject* car = session->PlayerCar.get();
    ASSERT_TRUE(car);
    // Kept before the crate is taken, because the crate may no longer exist when the clip is
    // compared.
    auto clip = crates.front()->clip;
    Teleport(world, *car, crates.front()->transform().position() + Vec3(0, 0.6f, 0), 6);
    EXPECT_EQ(Settings::GetInt("Currency"), 4000);
    auto* source = session->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip, clip) << "the pick-up clip plays on the session manager's source";
}

TEST(MenuTutorial, TheFirstVisitShowsTheTutorialOverTheMenuAndItsLastSlideClosesIt) {
    RegisterOnce();
    Input::state().Reset();
    TestWorld world{1.0f / 60.0f};
    EventSystem::Of(world).SetScreenSize({1280, 720});
    Settings::SetInt("RewardDay", Calendar::TodayNumber());
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrames(3);
    auto* tutorial = world.FindObjectOfType<Vrak::TutorialManager>();
    ASSERT_TRUE(tutorial && tutorial->TutorialPanel);
    EXPECT_TRUE(tutorial->TutorialPanel->activeInHierarchy());
    EXPECT_EQ(tutorial->Images.size(), 12u);
    auto* next = tutorial->NextButton->GetComponent<Button>();
    auto* menuKeys = world.FindObjectOfType<Vrak::MenuInput>();
    ASSERT_TRUE(menuKeys);
    // Return moves the slides on, and never chooses a hub screen behind them.
    for (size_t k = 0; k + 1 < tutorial->Images.size(); ++k) {
        world.StepSeconds(2.1);
        Input::state().PressKey(KeyCode::Return);
        world.StepFrame();
        // The key is released for a frame, so that the next round counts as a new press and not as
        // one held down.
        Input::state().ReleaseKey(KeyCode::Return);
        world.StepFrame();
        EXPECT_EQ(tutorial->Slide, static_cast<int>(k + 1));
        // While the tutorial is open the menu's own key handling must be off, or the same Return
        // would also act on the menu behind it.
        EXPECT_FALSE(menuKeys->enabled());
    }
    world.StepSeconds(2.1);
    next->Press();
    world.StepFrame();
    EXPECT_FALSE(tutorial->TutorialPanel->activeInHierarchy());
    EXPECT_EQ(Settings::GetInt("Tutorial"), 1);
    EXPECT_TRUE(menuKeys->enabled()) << "the menu's keys work again";
    // Still on the main state after eleven presses of Return, so none of them reached the menu.
    EXPECT_EQ(Vrak::MenuManager::instance->state, Vrak::MenuManager::State::Main);
    Input::state().Reset();
}

// ---- A room of two: each client's crates and collectibles answer only its own car.

class BonusOnline : public NetTest {
protected:
    // The online tests load no shipped scene; they only need the car and bonus templates, which
    // are instantiated by name.
    void SetUp() override {
        NetTest::SetUp();
        Resources::Initialise();
        scenes::RegisterPlayerCarTemplates();
        scenes::RegisterBonusTemplates();
    }
    void TearDown() override {
        NetTest::TearDown();
        // Puts the setting back to offline for tests that run later in the same process.
        Settings::SetInt("Multiplayer", 0);
    }
    // Places the crate in one client's world only, not through the network. At (50, 0, 50) it is
    // far from the cars, which are created near the origin, so it is entered only when a test
    // calls the handler itself. The awards are wired by hand inside the batch, so they are in
    // place when it closes.
    static Vrak::BonusCrateBehviour& PlaceCrate(Client& c) {
        World::AwakeBatch batch(*c.world);
        auto& awards = c.world->Spawn<Vrak::ReputationManager>("Awards");
        awards.IsMP = true;
        awards.UseFadeText = false;
        SceneObject* crate = c.world->Instantiate(scenes::kBonusCrateTemplate, Vec3(50, 0, 50), Identity());
        auto& behaviour = *crate->GetComponent<Vrak::BonusCrateBehviour>();
        behaviour.repManager = awards;
        return behaviour;
    }
};

TEST_F(BonusOnline, AnotherPlayersCarTakesNothingAndTheOwnCarIsPaidMoneyAndReputation) {
    Client& a = CreateRoom("a", "Crate Room");
    SceneObject* carOfA = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_TRUE(carOfA);
    Client& b = JoinRoom("b", "Crate Room");
    SceneObject* copyOfA = nullptr;
    // The copy of a's car reaches b over the network, so the clients are pumped until it shows up
    // in b's world.
    ASSERT_TRUE(PumpUntil([&] {
        copyOfA = PlayerCar(*b.world);
        return copyOfA != nullptr;
    }));
    // Both clients run in this process and share these settings, so a payment made by either of
    // them would show.
    Settings::SetInt("Currency", 3000);
    Settings::SetInt("Reputation", 40);
    Vrak::BonusCrateBehviour& crate = PlaceCrate(b);
    Settle(3);
    crate.Entered(*copyOfA);
    Settle(3);
    EXPECT_EQ(Settings::GetInt("Currency"), 3000) << "a's car takes no crate from b's city";
    EXPECT_FALSE(crate.taken());

    SceneObject* carOfB = b.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(8, 2, 0), Identity());
    ASSERT_TRUE(carOfB);
    Settle(3);
    crate.Entered(*carOfB);
    // The second entry comes with no frame between, so the crate must remember by itself that it
    // was taken. One payment gives 3000 + 1000 and 40 + 25; two would give 5000 and 90.
    crate.Entered(*carOfB);
    EXPECT_EQ(Settings::GetInt("Currency"), 4000);
    EXPECT_EQ(Settings::GetInt("Reputation"), 65);
    EXPECT_TRUE(crate.taken());
}

}  // namespace
}  // namespace tolvan::testing

namespace tolvan::testing {
namespace {

// Goes through the two steps of collecting, entering and then staying with the button pressed,
// first with the other player's car. The own car then enters the same item, which proves that the
// prompt does work and was withheld before.
TEST_F(BonusOnline, AnotherPlayersCarInACollectibleShowsNoPromptAndLetsNothingBeCollected) {
    Input::state().Reset();
    Client& a = CreateRoom("a", "Coin Room");
    ASSERT_TRUE(a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity()));
    Client& b = JoinRoom("b", "Coin Room");
    SceneObject* copyOfA = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (copyOfA = PlayerCar(*b.world)) != nullptr; }));
    SceneObject* coin = b.world->Instantiate(scenes::kCollectibleTemplate, Vec3(50, 0, 50), Identity());
    auto& item = *coin->GetComponent<Vrak::CollectibleObject>();
    // Assigned before the world is stepped, so the item has its prompt when it starts and can hide
    // it, as the assertion below requires.
    item.Text = b.world->CreateObject("Prompt");
    Settle(2);
    ASSERT_FALSE(item.Text->activeSelf());
    item.Entered(*copyOfA);
    EXPECT_FALSE(item.Text->activeSelf());
    // The button is down while the other car stays inside, so the item stays uncollected because
    // of whose car it is, not for lack of a click.
    Input::state().PressMouseButton(0);
    Pump();
    item.Stayed(*copyOfA);
    EXPECT_FALSE(item.collected());

    SceneObject* carOfB = b.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(8, 2, 0), Identity());
    ASSERT_TRUE(carOfB);
    item.Entered(*carOfB);
    EXPECT_TRUE(item.Text->activeSelf());
    // Input state is shared, and the mouse button is still down at this point.
    Input::state().Reset();
}

}  // namespace
}  // namespace tolvan::testing
