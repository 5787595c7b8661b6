#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "garage/DetailsLoader.h"
#include "garage/GarageHooks.h"
#include "garage/LiveryFile.h"
#include "garage/PaintLoader_Net.h"
#include "garage/PaintPalettes.h"
#include "platform/render/Texture2D.h"
#include "garage/PerformanceLoader.h"
#include "garage/TuningLoader.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/Gallery.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/PlayerCarTemplates.h"

namespace tolvan::testing {
namespace {

class GarageOnline : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Resources::Initialise();
        scenes::RegisterPlayerCarTemplates();
        Vrak::InstallGarageHooks();
    }
    void TearDown() override {
        NetTest::TearDown();
        Settings::SetInt("Multiplayer", 0);
    }
    static bool Active(SceneObject* car, const std::string& path) {
        const Transform* t = car ? car->transform().Find(path) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    static SceneObject* CarIn(Client& c) {
        auto* loader = c.world->FindObjectOfType<TuningLoader>();
        return loader ? &loader->gameObject() : nullptr;
    }
};

TEST_F(GarageOnline, ALateJoinerSeesTheOwnersPartsAndLevelsAndNobodyElseChangesThem) {
    Client& a = CreateRoom("a", "Garage Room");
    // What the owner fitted; every client of this process reads the same store.
    Settings::SetInt("0SpoilerSelected", 2);
    Settings::SetInt("0WheelSelected", 1);
    Settings::SetInt("0_EngineLevelSelected_", 2);
    Settings::SetInt("0_N2OLevelSelected_", 3);
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    const float stockTop = 220;  // DefaultCar's own top speed
    ASSERT_TRUE(PumpUntil([&] { return own->GetComponent<PerformanceLoader>()->applied(); }));
    EXPECT_TRUE(Active(own, "Body/Spoiler_2")) << "the owner takes its parts from its own message";
    const float tunedTop = own->GetComponent<VehicleController>()->maxspeed;
    EXPECT_GT(tunedTop, stockTop);

    // The joiner's own keys for car 0 say stock: it must still show the owner's choice.
    Settings::SetInt("0SpoilerSelected", 0);
    Settings::SetInt("0WheelSelected", 0);
    Settings::SetInt("0_EngineLevelSelected_", 0);
    Client& b = JoinRoom("b", "Garage Room");
    ASSERT_TRUE(PumpUntil([&] {
        SceneObject* copy = CarIn(b);
        return copy && copy->GetComponent<PerformanceLoader>()->applied() && Active(copy, "Body/Spoiler_2");
    }));
    SceneObject* copy = CarIn(b);
    EXPECT_TRUE(Active(copy, "Wheels/FrontLeftWheelModel/Rim_1"));
    EXPECT_FLOAT_EQ(copy->GetComponent<VehicleController>()->maxspeed, tunedTop);
    EXPECT_EQ(copy->GetComponent<VehicleController>()->driveType, VehicleController::DriveType::AWD);

    // The joiner speaks for the owner's car: both messages are dropped everywhere.
    LogCapture log;
    auto* copyView = copy->GetComponent<NetworkView>();
    ASSERT_NE(copyView, nullptr);
    copyView->RPC("UpdateTuningMultiplayer", RpcTarget::AllBuffered, 1, 1, 1, 1, 1, 0, 0, 1);
    copyView->RPC("SetTuningMP", RpcTarget::AllBuffered, 3, 3, 3, 3, 3, 3, 3, 3, 1);
    Settle();
    for (SceneObject* car : {own, copy}) {
        EXPECT_TRUE(Active(car, "Body/FrontBumper_0"));
        EXPECT_TRUE(Active(car, "Body/Spoiler_2"));
        EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->maxspeed, tunedTop);
    }
    EXPECT_TRUE(log.Contains("is not theirs"));
}

TEST_F(GarageOnline, PaintStanceAndAPaintedLiveryReachALateJoinerFromTheOwnerOnly) {
    // A painted livery in slot 2 of car 0, the largest the painter makes.
    const auto folder = std::filesystem::temp_directory_path() / ("tolvan-livery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Gallery::SetPicturesFolderOverride(folder);
    Texture2D picture(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            picture.SetPixel(x, y, ((x / 64 + y / 64) % 2) ? Color{0.9f, 0.2f, static_cast<float>(y % 7) / 7, 1}
                                                        : Color{0.1f, static_cast<float>(x % 5) / 5, 0.8f, 1});
    const Bytes png = picture.EncodeToPNG();
    ASSERT_GT(png.size(), 3u * PaintLoader_Net::defaultBufferSize) << "several chunks";
    ASSERT_TRUE(LiveryFile::Write(0, 2, picture));

    Client& a = CreateRoom("a", "Paint Room");
    Settings::SetInt("0Livery", 101);
    Settings::SetInt("0BodyCol", 7);
    Settings::SetInt("0WheelCol", 4);
    Settings::SetInt("0neonCol", 3);
    Settings::SetFloat("DefaultCar_FrontCamber", 6);
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    auto* ownPaint = own->GetComponent<PaintLoader_Net>();
    ASSERT_TRUE(PumpUntil([&] { return ownPaint->TextureReceived != nullptr; }, 20000)) << "the owner's car gets its own livery";

    // The joiner's own keys say otherwise: what it shows comes from the owner.
    Settings::SetInt("0Livery", -1);
    Settings::SetInt("0BodyCol", 1);
    Settings::SetInt("0neonCol", 0);
    Settings::SetFloat("DefaultCar_FrontCamber", 0);
    Client& b = JoinRoom("b", "Paint Room");
    PaintLoader_Net* copyPaint = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        SceneObject* copy = CarIn(b);
        copyPaint = copy ? copy->GetComponent<PaintLoader_Net>() : nullptr;
        return copyPaint && copyPaint->TextureReceived && copy->GetComponent<DetailsLoader>()->applied();
    }));
    SceneObject* copy = &copyPaint->gameObject();
    Settle(30);  // the paint messages wait up to half a second
    auto* received = dynamic_cast<Texture2D*>(copyPaint->TextureReceived.get());
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->width(), 1024);
    ASSERT_EQ(received->height(), 1024);
    EXPECT_TRUE(received->GetPixels32() == picture.GetPixels32()) << "every pixel as painted";
    auto body = copyPaint->BodyParts.front()->materials()[0];
    EXPECT_EQ(body->GetTexture("_DecalLayer"), copyPaint->TextureReceived);
    const Color blue = Vrak::Palettes::Body()[7];
    EXPECT_NEAR(body->GetColor("_Color").b, blue.b, 1e-4f);
    EXPECT_NEAR(body->GetColor("_Color").r, blue.r, 1e-4f);
    EXPECT_TRUE(copyPaint->projector->activeSelf()) << "the owner's neon";
    EXPECT_FLOAT_EQ(copy->GetComponent<VehicleController>()->FrontLeftWheel->camber, -6);

    // The joiner paints the owner's car, and announces a livery too large or negative: all dropped.
    LogCapture log;
    auto* copyView = copy->GetComponent<NetworkView>();
    copyView->RPC("UpdateBody", RpcTarget::AllBuffered, -1, 3, 1, 3.0f);
    copyView->RPC("RpcPrepareToReceiveBytes", RpcTarget::AllBuffered, copyView->viewID, 16);
    Settle();
    EXPECT_NEAR(body->GetColor("_Color").b, blue.b, 1e-4f);
    EXPECT_TRUE(log.Contains("is not theirs"));
    EXPECT_TRUE(copyPaint->clientTransmissionData.empty());
    for (int size : {-5, 0, PaintLoader_Net::kMaxLiveryBytes + 1}) {
        copyPaint->RpcPrepareToReceiveBytes(copyView->viewID, size, MessageInfo{});
        EXPECT_TRUE(copyPaint->clientTransmissionData.empty()) << size;
    }
    copyPaint->RpcPrepareToReceiveBytes(copyView->viewID + 1, 100, MessageInfo{});
    EXPECT_TRUE(copyPaint->clientTransmissionData.empty()) << "another car's view";
    EXPECT_TRUE(log.Contains("a livery holds 1 to"));
    Gallery::SetPicturesFolderOverride(std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST_F(GarageOnline, AnOpenLiveryTransferIsCheckedAndDroppedWhenItStalls) {
    Client& a = CreateRoom("a", "Stall Room");
    SceneObject* car = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(car, nullptr);
    Settle();
    auto& paint = *car->GetComponent<PaintLoader_Net>();
    const int id = car->GetComponent<NetworkView>()->viewID;
    LogCapture log;
    paint.RpcPrepareToReceiveBytes(id, 2500, MessageInfo{});
    paint.ReceiveAndManageCustomLivery(id, Bytes(1024, 1), MessageInfo{});
    paint.ReceiveAndManageCustomLivery(id, Bytes(1024 + 500, 2), MessageInfo{});  // past the end
    ASSERT_EQ(paint.clientTransmissionData.count(id), 1u);
    EXPECT_EQ(paint.clientTransmissionData.at(id).curDataIndex, 1024) << "an overrun is dropped, the transfer waits";
    paint.RpcPrepareToReceiveBytes(id, 300, MessageInfo{});
    EXPECT_EQ(paint.clientTransmissionData.at(id).curDataIndex, 0) << "a new header starts over";
    paint.ReceiveAndManageCustomLivery(id, Bytes(300, 7), MessageInfo{});
    EXPECT_TRUE(paint.clientTransmissionData.empty()) << "complete, even when not a picture";
    EXPECT_EQ(paint.TextureReceived, nullptr);
    EXPECT_TRUE(log.Contains("is not a picture"));

    paint.RpcPrepareToReceiveBytes(id, 4000, MessageInfo{});
    a.world->StepSeconds(PaintLoader_Net::kTransferTimeout + 1);
    EXPECT_TRUE(paint.clientTransmissionData.empty());
    EXPECT_TRUE(log.Contains("stopped arriving"));
}

}  // namespace
}  // namespace tolvan::testing
