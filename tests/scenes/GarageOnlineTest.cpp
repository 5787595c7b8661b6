/*
 * Runs several clients in one process and checks that a car's parts, levels, stance, paint and
 * livery reach the other players' copies from its owner. The clients share one Settings store, so
 * a test writes the owner's choices, waits until the owner's car shows them, and changes or
 * deletes the keys before the next client joins; the joiner's copy then cannot have read them from
 * the store. Messages about a car from a player who does not own it must be dropped. The livery
 * receiver is also called directly, to try its limits on size, time and picture dimensions.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "garage/DetailsLoader.h"
#include "garage/GarageHooks.h"
#include "garage/LiveryFile.h"
#include "garage/PaintAssets.h"
#include "garage/PaintLoader_Net.h"
#include "garage/PaintPalettes.h"
#include "platform/render/ImageCodec.h"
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
        // Clients create their cars by template name, so the templates have to be registered
        // before a test instantiates one.
        scenes::RegisterPlayerCarTemplates();
        Vrak::InstallGarageHooks();
    }
    void TearDown() override {
        NetTest::TearDown();
        // Settings are shared by the whole process, so the flag is put back to 0 for whatever runs
        // next.
        Settings::SetInt("Multiplayer", 0);
    }
    // False for a null car, for a path that leads nowhere and for an object that is switched off,
    // so it can be polled while the car is still on its way. Only the object's own flag counts,
    // not those of its parents.
    static bool Active(SceneObject* car, const std::string& path) {
        const Transform* t = car ? car->transform().Find(path) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    // Finds a car through its TuningLoader and gives null until there is one. It does not look at
    // who owns the car, so it suits worlds that hold a single car.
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
    // Read only after applied() has turned true; before that the car could still have its stock
    // top speed of 220, and the comparisons with the joiner's copy would mean nothing.
    const float tunedTop = own->GetComponent<VehicleController>()->maxspeed;
    EXPECT_GT(tunedTop, stockTop);

    // The joiner's own keys for car 0 say stock: it must still show the owner's choice.
    Settings::SetInt("0SpoilerSelected", 0);
    Settings::SetInt("0WheelSelected", 0);
    Settings::SetInt("0_EngineLevelSelected_", 0);
    Client& b = JoinRoom("b", "Garage Room");
    ASSERT_TRUE(PumpUntil([&] {
        SceneObject* copy = CarIn(b);
        // Parts and levels travel in separate messages, so the wait needs a sign of each:
        // applied() for the levels and the spoiler for the parts.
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
    // Sent through b's copy, so the sender is b while the car belongs to a. The values differ from
    // the owner's setup, so that an accepted message would show in the parts or the top speed.
    copyView->RPC("UpdateTuningMultiplayer", RpcTarget::AllBuffered, 1, 1, 1, 1, 1, 0, 0, 1);
    copyView->RPC("SetTuningMP", RpcTarget::AllBuffered, 3, 3, 3, 3, 3, 3, 3, 3, 1);
    // Nothing is expected to change, so there is no condition to wait for; the messages just get
    // time to arrive before the cars are checked.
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
    // The process id in the folder name keeps test processes that run at the same time apart, and
    // the override makes the gallery use this folder until the end of the test.
    std::filesystem::create_directories(folder);
    Gallery::SetPicturesFolderOverride(folder);
    // Squares of 64 pixels alternate between two colours, with a fine pattern inside them. Pixel
    // (64, 3) has 64 / 64 + 3 / 64 = 1, which is odd, so it is the reddish kind with blue 3 / 7. A
    // row or chunk out of place would change pixels.
    Texture2D picture(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            picture.SetPixel(x, y, ((x / 64 + y / 64) % 2) ? Color{0.9f, 0.2f, static_cast<float>(y % 7) / 7, 1}
                                                        : Color{0.1f, static_cast<float>(x % 5) / 5, 0.8f, 1});
    const Bytes png = picture.EncodeToPNG();
    // More than three full buffers means at least four chunks, so the transfer has to be put
    // together from parts.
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
    // The owner's car must have its livery before the keys change below, since it reads the same
    // store. The longer limit leaves room for the many chunks.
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
        // Assigned anew on each poll, so once the wait succeeds it points at the copy that met all
        // the conditions.
        copyPaint = copy ? copy->GetComponent<PaintLoader_Net>() : nullptr;
        return copyPaint && copyPaint->TextureReceived && copy->GetComponent<DetailsLoader>()->applied();
    }));
    SceneObject* copy = &copyPaint->gameObject();
    Settle(30);  // the paint messages wait up to half a second
    auto* received = dynamic_cast<Texture2D*>(copyPaint->TextureReceived.get());
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->width(), 1024);
    ASSERT_EQ(received->height(), 1024);
    // Compared inside EXPECT_TRUE, so a mismatch does not print over a million pixels twice.
    EXPECT_TRUE(received->GetPixels32() == picture.GetPixels32()) << "every pixel as painted";
    auto body = copyPaint->BodyParts.front()->materials()[0];
    // The material must hold the very texture object that was received, not one that merely looks
    // the same.
    EXPECT_EQ(body->GetTexture("_DecalLayer"), copyPaint->TextureReceived);
    const Color blue = Vrak::Palettes::Body()[7];
    EXPECT_NEAR(body->GetColor("_Color").b, blue.b, 1e-4f);
    EXPECT_NEAR(body->GetColor("_Color").r, blue.r, 1e-4f);
    EXPECT_TRUE(copyPaint->projector->activeSelf()) << "the owner's neon";
    // The setting is a positive 6 and the wheel ends at -6, so the sign turns on the way. The
    // joiner's own stored 0 would have left the wheel upright.
    EXPECT_FLOAT_EQ(copy->GetComponent<VehicleController>()->FrontLeftWheel->camber, -6);

    // The joiner paints the owner's car, and announces a livery too large or negative: all dropped.
    LogCapture log;
    auto* copyView = copy->GetComponent<NetworkView>();
    copyView->RPC("UpdateBody", RpcTarget::AllBuffered, -1, 3, 1, 3.0f);
    // The size of 16 would be acceptable, so only the sender is wrong here. Had the header been
    // taken, an entry would be waiting in clientTransmissionData.
    copyView->RPC("RpcPrepareToReceiveBytes", RpcTarget::AllBuffered, copyView->viewID, 16);
    Settle();
    EXPECT_NEAR(body->GetColor("_Color").b, blue.b, 1e-4f);
    EXPECT_TRUE(log.Contains("is not theirs"));
    EXPECT_TRUE(copyPaint->clientTransmissionData.empty());
    // Called directly with the right view, so only the size is at fault: -5 and 0 lie below the
    // smallest livery of 1 byte, and the last value is one byte above the largest.
    for (int size : {-5, 0, PaintLoader_Net::kMaxLiveryBytes + 1}) {
        copyPaint->RpcPrepareToReceiveBytes(copyView->viewID, size, MessageInfo{});
        EXPECT_TRUE(copyPaint->clientTransmissionData.empty()) << size;
    }
    // Here the size of 100 is fine and the view id is the one thing that does not match.
    copyPaint->RpcPrepareToReceiveBytes(copyView->viewID + 1, 100, MessageInfo{});
    EXPECT_TRUE(copyPaint->clientTransmissionData.empty()) << "another car's view";
    EXPECT_TRUE(log.Contains("a livery holds 1 to"));
    // The override goes before the folder does, so the gallery is not left pointing at a directory
    // that no longer exists.
    Gallery::SetPicturesFolderOverride(std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST_F(GarageOnline, APeersCopyShowsTheOwnersPresetLiveryAndAFreshCarsRust) {
    // True only when the first material of every body piece holds exactly this texture object. A
    // missing car or an empty list of pieces gives false, so the check can be polled before the
    // car has arrived.
    auto layers = [](PaintLoader_Net* paint, const std::shared_ptr<Texture>& want) {
        if (!paint || paint->BodyParts.empty()) return false;
        for (const auto& piece : paint->BodyParts)
            if (piece->materials()[0]->GetTexture("_DecalLayer") != want) return false;
        return true;
    };
    // Each client here ends up with a car of its own and a copy of the other's, so the copy is
    // picked by ownership; CarIn could return either.
    auto copyIn = [](Client& c) -> PaintLoader_Net* {
        for (PaintLoader_Net* p : c.world->FindObjectsOfType<PaintLoader_Net>()) {
            auto* view = p->GetComponent<NetworkView>();
            if (view && !view->IsMine()) return p;
        }
        return nullptr;
    };
    // Index 2 matches the livery the owner selects below. The clients run in one process and get
    // the same asset objects, so comparing pointers is enough.
    const auto preset = Vrak::PaintAssets::Liveries().at(2);
    const auto rust = Vrak::PaintAssets::Rust(0);
    ASSERT_TRUE(preset && rust);

    Client& a = CreateRoom("a", "Livery Room");
    Settings::SetInt("0BodyCol", 5);
    Settings::SetInt("0Livery", 2);  // bought in the paint shop
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return layers(own->GetComponent<PaintLoader_Net>(), preset); })) << "the owner's race car";

    // The joiner's car was never painted; every client of this process reads one store.
    Settings::DeleteKey("0BodyCol");
    Settings::DeleteKey("0Livery");
    Client& b = JoinRoom("b", "Livery Room");
    ASSERT_TRUE(PumpUntil([&] { return layers(copyIn(b), preset); })) << "the joiner's copy of the owner's car";
    SceneObject* fresh = b.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(5, 2, 0), Identity());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return layers(fresh->GetComponent<PaintLoader_Net>(), rust); }));
    ASSERT_TRUE(PumpUntil([&] { return layers(copyIn(a), rust); })) << "the owner's copy of the fresh car";
    // Checked last, when the store no longer holds the owner's livery and the fresh car's messages
    // have arrived, either of which could have repainted this car.
    EXPECT_TRUE(layers(own->GetComponent<PaintLoader_Net>(), preset)) << "one car's paint is not another's";
}

TEST_F(GarageOnline, AnOpenLiveryTransferIsCheckedAndDroppedWhenItStalls) {
    Client& a = CreateRoom("a", "Stall Room");
    SceneObject* car = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(car, nullptr);
    // Lets the messages that the new car sends by itself pass before a transfer is opened by hand.
    Settle();
    auto& paint = *car->GetComponent<PaintLoader_Net>();
    const int id = car->GetComponent<NetworkView>()->viewID;
    LogCapture log;
    paint.RpcPrepareToReceiveBytes(id, 2500, MessageInfo{});
    paint.ReceiveAndManageCustomLivery(id, Bytes(1024, 1), MessageInfo{});
    // 1024 bytes are in and 1524 more would make 2548, past the 2500 announced. The whole chunk is
    // dropped, none of it is copied, and the index stays at 1024.
    paint.ReceiveAndManageCustomLivery(id, Bytes(1024 + 500, 2), MessageInfo{});  // past the end
    ASSERT_EQ(paint.clientTransmissionData.count(id), 1u);
    EXPECT_EQ(paint.clientTransmissionData.at(id).curDataIndex, 1024) << "an overrun is dropped, the transfer waits";
    paint.RpcPrepareToReceiveBytes(id, 300, MessageInfo{});
    EXPECT_EQ(paint.clientTransmissionData.at(id).curDataIndex, 0) << "a new header starts over";
    // These 300 bytes fill the new transfer exactly, so it is closed and decoding is tried. That
    // fails, and the texture stays unset.
    paint.ReceiveAndManageCustomLivery(id, Bytes(300, 7), MessageInfo{});
    EXPECT_TRUE(paint.clientTransmissionData.empty()) << "complete, even when not a picture";
    EXPECT_EQ(paint.TextureReceived, nullptr);
    EXPECT_TRUE(log.Contains("is not a picture"));

    paint.RpcPrepareToReceiveBytes(id, 4000, MessageInfo{});
    // No chunk follows the header, and the world is stepped one second past the limit. The entry
    // has to go without any further message to trigger it.
    a.world->StepSeconds(PaintLoader_Net::kTransferTimeout + 1);
    EXPECT_TRUE(paint.clientTransmissionData.empty());
    EXPECT_TRUE(log.Contains("stopped arriving"));
}

// A real PNG whose header claims another size: the bytes are tiny, the picture would not be.
Bytes PngClaiming(int width, int height) {
    const std::vector<uint8_t> pixel = {255, 0, 0, 255};
    Bytes png = EncodePng(1, 1, pixel);
    // Writes the number with its highest byte first, as PNG stores it, by shifting 24, 16, 8 and 0
    // bits. 8192 becomes the bytes 0, 0, 32, 0.
    auto put = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
    };
    put(16, width);  // IHDR's width and height follow the signature and the chunk's length and type
    // The chunk's checksum is left as it was, so only a claim of 1 x 1, which rewrites the same
    // bytes, gives a PNG that is valid throughout.
    put(20, height);
    return png;
}

TEST_F(GarageOnline, ALiveryWhosePictureIsTooLargeIsRefusedFromItsHeader) {
    Client& a = CreateRoom("a", "Header Room");
    SceneObject* car = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(car, nullptr);
    Settle();
    auto& paint = *car->GetComponent<PaintLoader_Net>();
    const int id = car->GetComponent<NetworkView>()->viewID;
    // Shows that the probe can read such a header, so the refusals below come from the size it
    // claims and not from a header that failed to parse.
    ASSERT_TRUE(ProbeImage(PngClaiming(8192, 8192)));
    struct Case {
        int width, height;
        bool opened;
    };
    // 1025 is one above the limit, tried once as width and once as height, so a check of one side
    // alone would fail. The 1 x 1 case shows that a proper picture still gets through.
    for (const Case c : {Case{8192, 8192, false}, Case{1025, 1, false}, Case{1, 1025, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        LogCapture log;
        // The cases share one car, so the texture is cleared first; otherwise a picture left from
        // before would count as opened.
        paint.TextureReceived = nullptr;
        const Bytes png = PngClaiming(c.width, c.height);
        // Announced with room for more chunks: the first one alone decides.
        paint.RpcPrepareToReceiveBytes(id, static_cast<int>(png.size()) + (c.opened ? 0 : 5000), MessageInfo{});
        paint.ReceiveAndManageCustomLivery(id, png, MessageInfo{});
        // Empty in every case, but for two reasons. The 1 x 1 picture is announced at its exact
        // length and so is complete, while the others are still 5000 bytes short and must be
        // dropped on the strength of the header alone.
        EXPECT_TRUE(paint.clientTransmissionData.empty());
        EXPECT_EQ(paint.TextureReceived != nullptr, c.opened);
        EXPECT_EQ(log.Contains("above 1024 a side"), !c.opened);
    }
}

TEST_F(GarageOnline, FourPlayersLargestLiveriesAndSetupsAllReachALateJoiner) {
    // The largest livery a sender announces: a 1024 x 1024 picture of noise (which PNG
    // cannot shrink), padded after its end to the limit.
    Texture2D noise(1024, 1024);
    // The fixed seed gives the same noise, and so the same PNG size, on every run.
    std::mt19937 random(7);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            // One 32-bit number supplies all four channels, eight bits each. Setting the lowest
            // bit of alpha keeps it between 1 and 255, so no pixel is fully transparent.
            const uint32_t r = random();
            noise.SetPixel(x, y, Color{(r & 255) / 255.f, ((r >> 8) & 255) / 255.f, ((r >> 16) & 255) / 255.f,
                                       ((r >> 24) | 1) / 255.f});
        }
    Bytes livery = noise.EncodeToPNG();
    // This has to hold before the resize, which would otherwise cut the picture short instead of
    // padding it.
    ASSERT_LE(livery.size(), static_cast<size_t>(PaintLoader_Net::kMaxLiveryBytes));
    livery.resize(PaintLoader_Net::kMaxLiveryBytes, 0);

    LogCapture log;
    std::vector<Client*> players = {&CreateRoom("p1", "Full Room")};
    for (const char* nick : {"p2", "p3", "p4"}) players.push_back(&JoinRoom(nick, "Full Room"));
    Settings::SetInt("0Livery", -1);  // every client of this process reads one store
    Settings::SetInt("0BodyCol", 7);
    std::vector<NetworkView*> views;
    for (Client* p : players) {
        SceneObject* car = p->net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
        ASSERT_NE(car, nullptr);
        views.push_back(car->GetComponent<NetworkView>());
    }
    Settle(60);  // the owners' setups go out within a second
    // Each header goes out through its owner's own view, since one sent by another player would be
    // dropped, and before the first chunk, which needs an open transfer to land in.
    for (NetworkView* v : views) v->RPC("RpcPrepareToReceiveBytes", RpcTarget::AllBuffered, v->viewID, static_cast<int>(livery.size()));
    const size_t chunk = PaintLoader_Net::defaultBufferSize;
    // Each round sends one chunk for every car, so the four transfers run side by side. The last
    // part is cut to what remains, so the total matches the announced length exactly.
    for (size_t at = 0; at < livery.size(); at += chunk) {
        const auto from = livery.begin() + static_cast<std::ptrdiff_t>(at);
        const Bytes part(from, from + static_cast<std::ptrdiff_t>(std::min(chunk, livery.size() - at)));
        for (NetworkView* v : views) v->RPC("ReceiveAndManageCustomLivery", RpcTarget::AllBuffered, v->viewID, part);
        // True in rounds 63, 127 and so on, that is after every 64 rounds or 256 chunk messages
        // from the four players. Without these pauses everything would pile up unread until the
        // end.
        if ((at / chunk) % 64 == 63) Pump();  // the players read as they would in frames
    }
    Settle();

    Client& late = JoinRoom("late", "Full Room");
    // The late client makes no car, so whatever it holds is a copy. Copies whose livery is not
    // complete yet are left out, which lets the wait count finished ones.
    auto copies = [&] {
        std::vector<PaintLoader_Net*> found;
        for (PaintLoader_Net* p : late.world->FindObjectsOfType<PaintLoader_Net>())
            if (p->TextureReceived) found.push_back(p);
        return found;
    };
    ASSERT_TRUE(PumpUntil([&] { return copies().size() == 4; }, 20000)) << copies().size() << " of 4 liveries arrived";
    Settle(40);  // the body message waits half a second
    const Color blue = Vrak::Palettes::Body()[7];
    for (PaintLoader_Net* copy : copies()) {
        auto* picture = dynamic_cast<Texture2D*>(copy->TextureReceived.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 1024);
        // Equal pixels also show that the zeros added after the picture's end did not disturb
        // decoding.
        EXPECT_TRUE(picture->GetPixels32() == noise.GetPixels32());
        EXPECT_NEAR(copy->BodyParts.front()->materials()[0]->GetColor("_Color").b, blue.b, 1e-4f) << "the setup too";
    }
    // The log has been captured since before the room was made, so this covers the whole run:
    // buffering four liveries of the largest size must neither fill the room's store nor overload
    // a peer.
    EXPECT_FALSE(log.Contains("is full"));
    EXPECT_EQ(server->stats().overloadedPeers, 0u);
}

}  // namespace
}  // namespace tolvan::testing
