// The horn and the damage of the real player car between two clients of a loopback room.
#include <gtest/gtest.h>

#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleController.h"
#include "garage/GarageHooks.h"
#include "scenes/PlayerCarTemplates.h"
#include "world/CarDamage.h"
#include "world/CarHupe.h"

namespace tolvan::testing {
namespace {

class ExtrasOnline : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Resources::Initialise();
        scenes::RegisterPlayerCarTemplates();
        Vrak::InstallGarageHooks();
        Settings::SetInt("Multiplayer", 1);
    }
    void TearDown() override {
        NetTest::TearDown();
        Settings::SetInt("Multiplayer", 0);
    }
    static CarHupe* HornIn(Client& c) { return c.world->FindObjectOfType<CarHupe>(); }
    static bool Sounds(CarHupe* horn, int clip, float pitch) {
        return horn && horn->Source && horn->Source->clip == horn->clips[static_cast<size_t>(clip)] &&
               std::abs(horn->Source->pitch - pitch) < 1e-4f;
    }
};

TEST_F(ExtrasOnline, EveryCopyPlaysItsOwnersHornLateJoinersIncludedAndNobodyElseChangesIt) {
    Client& a = CreateRoom("a", "Horn Room");
    Settings::SetInt("0Hupe", 2);
    Settings::SetFloat("0HupePitch", 1.2f);
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    CarHupe* ownHorn = own->GetComponent<CarHupe>();
    ASSERT_TRUE(PumpUntil([&] { return Sounds(ownHorn, 2, 1.2f); })) << "the owner hears its horn through its own message";

    // The joiner's own keys say another horn: its copy must take the owner's.
    Settings::SetInt("0Hupe", 4);
    Settings::SetFloat("0HupePitch", 0.7f);
    Client& b = JoinRoom("b", "Horn Room");
    ASSERT_TRUE(PumpUntil([&] { return Sounds(HornIn(b), 2, 1.2f); }));
    CarHupe* copyHorn = HornIn(b);
    Settle(90);  // past the copy's own start: it sends nothing of its own
    EXPECT_TRUE(Sounds(copyHorn, 2, 1.2f));
    EXPECT_TRUE(Sounds(ownHorn, 2, 1.2f));

    // The owner honks; the copy on the other client sounds too.
    ASSERT_FALSE(copyHorn->Source->isPlaying());
    own->GetComponent<VehicleController>()->PressHorn();
    ASSERT_TRUE(PumpUntil([&] { return copyHorn->Source->isPlaying(); }));

    // The joiner speaks for the owner's car, and sends a horn the list lacks: both dropped.
    LogCapture log;
    auto* copyView = copyHorn->GetComponent<NetworkView>();
    copyView->RPC("UpdateHupeMP", RpcTarget::AllBuffered, 0, 1.0f);
    Settle();
    EXPECT_TRUE(Sounds(ownHorn, 2, 1.2f));
    EXPECT_TRUE(Sounds(copyHorn, 2, 1.2f));
    EXPECT_TRUE(log.Contains("is not theirs"));
    ownHorn->GetComponent<NetworkView>()->RPC("UpdateHupeMP", RpcTarget::AllBuffered, 99, 1.0f);
    Settle();
    EXPECT_TRUE(Sounds(copyHorn, 2, 1.2f));
    EXPECT_TRUE(log.Contains("horn 99 is not among"));

    // A copy is wrecked on its owner's device, not here.
    auto* copyDamage = copyHorn->GetComponent<CarDamage>();
    const float life = copyDamage->CarLife;
    copyDamage->Damage(500000);
    EXPECT_FLOAT_EQ(copyDamage->CarLife, life);
    EXPECT_FALSE(copyDamage->totaled());
}

}  // namespace
}  // namespace tolvan::testing
