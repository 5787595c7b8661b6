/*
 * Hands car colliders straight to a trigger gate's enter and exit handlers, then reads the
 * settings store to see what each pass earned. The fixture wires the gate to a reward manager and
 * a sound and steps one frame before a test begins. Cars are built on demand and passed in as the
 * collider of a child object, so the gate has to find the tag, speed and drift state further up.
 * Balances live in the shared store, so the fixture zeroes them and loops do so again between
 * cases.
 */
#include <gtest/gtest.h>

#include "menus/ReputationManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"
#include "world/AutoveloxBehaviour.h"

namespace tolvan {
namespace {

using testing::TestWorld;

class Gates : public ::testing::Test {
protected:
    TestWorld world;
    Vrak::ReputationManager* awards = nullptr;
    AutoveloxBehaviour* gate = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        Settings::SetInt("Currency", 0);
        Settings::SetInt("Reputation", 0);
        awards = &world.Spawn<Vrak::ReputationManager>("Awards");
        awards->UseFadeText = false;
        auto& g = world.CreateObject("Gate");
        g.AddComponent<BoxCollider>().SetIsTrigger(true);
        sound = &g.AddComponent<AudioSource>();
        sound->playOnAwake = false;
        gate = &g.AddComponent<AutoveloxBehaviour>();
        gate->repManager = *awards;
        gate->clip = std::make_shared<AudioClip>("Beep", 1, 22050, std::vector<float>(2205, 0.1f));
        world.StepFrame();
    }
    // A car of the player's with a body and a wheel collider's worth of parts.
    BoxCollider& Car(float speed, bool drifting = false, const char* tag = "Player", bool networked = false) {
        auto& car = world.CreateObject("Car");
        car.SetTag(tag);
        auto& controller = car.AddComponent<VehicleController>();
        controller.speed = speed;
        controller.drifting = drifting;
        if (networked) car.AddComponent<NetworkView>();
        auto& body = car.CreateChild("Body").AddComponent<BoxCollider>();
        return body;
    }
    // The fallback of -1 matches no expected balance, so a missing key fails the check instead of
    // passing as an unpaid pass.
    int money() const { return Settings::GetInt("Currency", -1); }
    int reputation() const { return Settings::GetInt("Reputation", -1); }
};

TEST_F(Gates, SpeedCameraPaysMoneyByBandOffline) {
    // 99 against 100 and 199 against 200 straddle band edges; 420 earns the same 2000 as 300, so
    // the top band is flat.
    const struct { float speed; int money; } cases[] = {{99, 0}, {100, 500}, {199, 500}, {200, 1000}, {300, 2000}, {420, 2000}};
    for (const auto& c : cases) {
        Settings::SetInt("Currency", 0);
        // Silences the previous case's beep, so isPlaying speaks for this car alone.
        sound->Stop();
        gate->OnTriggerEnter(Car(c.speed));
        EXPECT_EQ(money(), c.money) << c.speed;
        EXPECT_EQ(reputation(), 0) << c.speed;
        EXPECT_EQ(sound->isPlaying(), c.money > 0) << c.speed;
    }
}

TEST_F(Gates, OnlineTheOwnCarEarnsMoneyAndReputation) {
    awards->IsMP = true;
    world.StepSeconds(1.1);  // the gate reads the mode a second in
    EXPECT_TRUE(gate->IsMP);
    gate->OnTriggerEnter(Car(250, false, "Player", true));
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(reputation(), 50);
    // A networked game has no cars without a network view of their own.
    gate->OnTriggerEnter(Car(250));
    EXPECT_EQ(money(), 1000);
}

TEST_F(Gates, DriftGatePaysOnlyWhileDrifting) {
    gate->IsAutovelox = false;
    gate->OnTriggerEnter(Car(150, false));
    EXPECT_EQ(money(), 0);
    gate->OnTriggerEnter(Car(150, true));
    EXPECT_EQ(money(), 500);
}

TEST_F(Gates, IgnoresPropsAndCarsNotThePlayers) {
    // The crate has no vehicle controller at all, while the next car has one and fails on its tag
    // alone.
    auto& prop = world.CreateObject("Crate").AddComponent<BoxCollider>();
    gate->OnTriggerEnter(prop);
    gate->OnTriggerEnter(Car(250, false, "Untagged"));
    EXPECT_EQ(money(), 0);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(Gates, OnePassPaysOnceHoweverManyCollidersCross) {
    BoxCollider& body = Car(150);
    // The bumper hangs under the body, so the two colliders sit at different depths of the same
    // car.
    auto& wheelBox = body.gameObject().CreateChild("Bumper").AddComponent<BoxCollider>();
    gate->OnTriggerEnter(body);
    gate->OnTriggerEnter(wheelBox);
    EXPECT_EQ(money(), 500);
    // Both colliders leave before the body enters again, which makes it a new pass: 500 + 500 =
    // 1000.
    gate->OnTriggerExit(body);
    gate->OnTriggerExit(wheelBox);
    // The next pass pays again: no cooldown.
    gate->OnTriggerEnter(body);
    EXPECT_EQ(money(), 1000);
}

}  // namespace
}  // namespace tolvan
