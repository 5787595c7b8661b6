// The gathering point: the menu for the player's own car, the countdown, the line of cars
// 3.5 m apart from the point, and the proximity object.
#include <gtest/gtest.h>

#include "online/ActObjNearPlayer.h"
#include "online/GetPlayersTransform.h"
#include "online/OnlineEvent.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Each test gets its own world, so the event and menu pointers last exactly as long as the objects
// behind them. The tests call the trigger handlers directly instead of driving a car into the
// square, and only the countdown depends on stepped time.
class Gathering : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& point = world.CreateObject("Gathering Square");
        event = &point.AddComponent<OnlineEvent>();
        event->Position = {10, 0.6f, -20};
        menu = &world.CreateObject("Menu");
        menu->SetActive(false);
        event->Menu = *menu;
        world.StepFrame();
    }
    // Builds a car the way the handlers meet one: tag and Rigidbody on the root, collider on a
    // child. Gravity is off so that a car left alone keeps its height of 0.6 through many
    // simulated seconds and positions can be compared to a centimetre.
    SceneObject& Car(Vec3 at, const char* tag = "Player") {
        SceneObject& car = world.CreateObject("Car");
        car.SetTag(tag);
        car.transform().SetPositionAndRotation(at, Euler(0, 30, 0));
        auto& body = car.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        car.CreateChild("Body").AddComponent<BoxCollider>();
        return car;
    }
    // The collider belongs to the untagged "Body" child, so the event has to get from the collider
    // to the car's root before it can see the "Player" tag. Only for objects built by Car, since
    // the result is dereferenced unchecked.
    static Collider& BodyOf(SceneObject& car) { return *car.GetComponentInChildren<BoxCollider>(); }
    // Place k in the line, along world x whatever way the cars face: Slot(0) is the point itself,
    // Slot(2) is 7 m on at (17, 0.6, -20).
    Vec3 Slot(int k) const { return event->Position + Vec3(3.5f * static_cast<float>(k), 0, 0); }

    TestWorld world{1.0f / 30.0f};
    OnlineEvent* event = nullptr;
    SceneObject* menu = nullptr;
};

TEST_F(Gathering, TheMenuShowsWhileThePlayersCarIsInsideAndIgnoresOtherObjects) {
    SceneObject& car = Car({0, 0.6f, 0});
    SceneObject& crate = Car({5, 0.6f, 0}, "Untagged");
    // The crate goes first, while the menu is still hidden, so a menu opened by the wrong object
    // would show here.
    event->OnTriggerEnter(BodyOf(crate));
    EXPECT_FALSE(menu->activeSelf());
    event->OnTriggerEnter(BodyOf(car));
    EXPECT_TRUE(menu->activeSelf());
    event->OnTriggerExit(BodyOf(car));
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(Gathering, TenSecondsAfterTheAcceptTheCarsThenFoundStandInLineAndALaterOneStays) {
    SceneObject* cars[] = {&Car({0, 0.6f, 0}), &Car({40, 0.6f, 5}), &Car({-30, 0.6f, 9})};
    SceneObject& crate = Car({7, 0.6f, 7}, "Untagged");
    menu->SetActive(true);
    event->Accepted();
    EXPECT_FALSE(menu->activeSelf());
    // Created after the accept, so it is missing from the cars gathered at that moment, although
    // it stands there when the countdown ends.
    SceneObject& late = Car({60, 0.6f, 60});
    // The two steps straddle the end: 9.9 s leaves the count at its last second, and 9.9 + 0.2 =
    // 10.1 s is past ten.
    world.StepSeconds(9.9);
    EXPECT_EQ(event->CountDown, 1);
    EXPECT_NEAR(Distance(cars[0]->transform().position(), Vec3(0, 0.6f, 0)), 0, 0.01f) << "not yet";
    world.StepSeconds(0.2);
    EXPECT_EQ(event->CountDown, 0);
    for (int k = 0; k < 3; ++k) {
        // Places follow the order in which the cars were created, not their x, which runs 0, 40,
        // -30.
        EXPECT_NEAR(Distance(cars[k]->transform().position(), Slot(k)), 0, 0.01f) << k;
        EXPECT_NEAR(cars[k]->transform().eulerAngles().y, 30, 0.01f) << "the rotation is kept";
    }
    EXPECT_NEAR(Distance(late.transform().position(), Vec3(60, 0.6f, 60)), 0, 0.01f);
    EXPECT_NEAR(Distance(crate.transform().position(), Vec3(7, 0.6f, 7)), 0, 0.01f);
}

TEST_F(Gathering, AStartOfZeroMovesAtOnceANegativeOneNever) {
    SceneObject& car = Car({0, 0.6f, 0});
    event->StartCountDown = 0;
    event->Accepted();
    // No frame is stepped in between, so with a start of 0 the move happens inside Accepted
    // itself.
    EXPECT_NEAR(Distance(car.transform().position(), Slot(0)), 0, 0.01f);
    car.transform().SetPosition({0, 0.6f, 0});
    // The body holds a position of its own, so both are put back; otherwise a body still at the
    // point could pull the car there again and spoil the negative case.
    car.GetComponent<Rigidbody>()->SetPosition({0, 0.6f, 0});
    event->StartCountDown = -3;
    event->Accepted();
    world.StepSeconds(5);
    EXPECT_NEAR(Distance(car.transform().position(), Vec3(0, 0.6f, 0)), 0, 0.01f);
}

TEST_F(Gathering, ACarGoneSinceTheAcceptIsSkippedAndTheRestCloseUp) {
    SceneObject& first = Car({0, 0.6f, 0});
    SceneObject& gone = Car({5, 0.6f, 0});
    SceneObject& last = Car({9, 0.6f, 0});
    event->Accepted();
    world.StepSeconds(3);
    // Destroyed 3 s into the countdown, after it was gathered. The place number advances only for
    // cars that still exist, so the last car gets Slot(1), not Slot(2).
    world.Destroy(gone);
    world.StepSeconds(7.5);
    EXPECT_NEAR(Distance(first.transform().position(), Slot(0)), 0, 0.01f);
    EXPECT_NEAR(Distance(last.transform().position(), Slot(1)), 0, 0.01f);
}

TEST_F(Gathering, TwoAcceptsRunTwoCountdownsAndEachMovesTheCars) {
    SceneObject& car = Car({0, 0.6f, 0});
    event->Accepted();
    world.StepSeconds(4);
    event->Accepted();
    // The first countdown ends at 10 s and the second at 14 s. This stop is at 10.2 s, between
    // them.
    world.StepSeconds(6.2);
    EXPECT_NEAR(Distance(car.transform().position(), Slot(0)), 0, 0.01f);
    // Without putting the car back, the second move to the same slot at 14 s could not be told
    // from the first.
    car.transform().SetPosition({0, 0.6f, 0});
    car.GetComponent<Rigidbody>()->SetPosition({0, 0.6f, 0});
    world.StepSeconds(4);
    EXPECT_NEAR(Distance(car.transform().position(), Slot(0)), 0, 0.01f) << "the second countdown moves it again";
}

TEST(NearPlayer, AnyObjectShowsItAndTheFirstToLeaveHidesIt) {
    TestWorld world{1.0f / 30.0f};
    SceneObject& sign = world.CreateObject("Sign");
    sign.SetActive(false);
    auto& near = world.CreateObject("Volume").AddComponent<ActObjNearPlayer>();
    near.Obj = sign;
    BoxCollider& a = world.CreateObject("Car").AddComponent<BoxCollider>();
    BoxCollider& b = world.CreateObject("Untagged Crate").AddComponent<BoxCollider>();
    near.OnTriggerEnter(a);
    near.OnTriggerEnter(b);
    EXPECT_TRUE(sign.activeSelf());
    // Nothing counts who is inside: b has entered and not left, yet this exit alone hides the
    // sign.
    near.OnTriggerExit(a);
    EXPECT_FALSE(sign.activeSelf()) << "with another still inside";
}

}  // namespace

namespace {

TEST(GatherKey, BringsEveryTaggedCarToTheGatherPointAndLeavesTheRest) {
    TestWorld world{1.0f / 30.0f};
    auto& gather = world.CreateObject("Gather Key").AddComponent<GetPlayersTransform>();
    gather.Position1 = {30, 0.6f, 30};
    std::vector<SceneObject*> cars;
    for (int k = 0; k < 3; ++k) {
        SceneObject& car = world.CreateObject("Car");
        car.SetTag("Player");
        car.transform().SetPosition({static_cast<float>(10 * k), 0.6f, -40});
        car.AddComponent<Rigidbody>().SetUseGravity(false);
        cars.push_back(&car);
    }
    SceneObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({5, 0.6f, 5});
    // One frame is enough for the cars to be listed in Players, and it must not move them while
    // the key is up.
    world.StepFrame();
    EXPECT_EQ(gather.Players.size(), 3u);
    EXPECT_NEAR(Distance(cars[0]->transform().position(), Vec3(0, 0.6f, -40)), 0, 0.01f) << "only on the key";
    EXPECT_EQ(gather.code, KeyCode::O);
    Input::state().PressKey(KeyCode::O);
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::O);
    world.StepFrame();
    // Unlike the line at the square, every car gets the very same position. These cars have no
    // collider, so nothing pushes them apart afterwards.
    for (SceneObject* car : cars) EXPECT_NEAR(Distance(car->transform().position(), gather.Position1), 0, 0.01f);
    EXPECT_NEAR(Distance(crate.transform().position(), Vec3(5, 0.6f, 5)), 0, 0.01f);
}

}  // namespace
