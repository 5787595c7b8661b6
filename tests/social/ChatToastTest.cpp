/*
 * Plays the chat toast from ShowNotification to its end against a real server, with the avatar
 * failing, cached or downloaded. Two clocks matter: StepFrame moves the world without taking in
 * network answers, while PumpAll takes in answers with the world standing still. The tests use
 * that gap to hold the toast at its top position, where it waits for the avatar, and then let the
 * slide begin.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ChatBubbles.h"
#include "social/friends/CorvinCacheController.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/friends/NotificationViewController.h"
#include "social/FriendsLiveFixture.h"

namespace {

using namespace tolvan;
using Corvin::NotificationMSG;
using Corvin::NotificationViewController;

// The shipped toast on a canvas, Ann logged in on a real server, Bo a stranger to the cache.
class Toast : public tolvan::testing::FriendsLive {
protected:
    void SetUp() override {
        FriendsLive::SetUp();
        StartBackend();
        LogInAnn();
        bo = Standalone("Bo");
        scenes::RegisterChatBubbleTemplates();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject* root = world.Instantiate(scenes::kNotificationTemplate, {0, 0, 0}, Quat{1, 0, 0, 0}, &canvas.transform());
        ASSERT_NE(root, nullptr);
        toast = root->GetComponentInChildren<NotificationViewController>();
        ASSERT_NE(toast, nullptr);
        world.StepFrame();
    }

    float y() const { return toast->RTransform->anchoredPosition.y; }
    // Both conditions are needed: a finished toast is left at StartPosition, below the top, and
    // only its inactive window tells it from a sliding one. A toast waiting for its avatar stands
    // exactly at TopPositionY and so is not sliding, while the pause at the bottom does count.
    bool sliding() const { return toast->WindowObject->activeSelf() && y() < toast->TopPositionY; }
    // The sprite is named "Avatar" when the user's own picture shows, from the cache or the
    // network; the default has another name.
    std::string shownPicture() const { return toast->Avatar->AvatarImage->sprite.name; }
    void PutBosPicture() {
        auto picture = std::make_shared<Texture2D>(48, 48, TextureFormat::RGBA32, false);
        std::vector<uint8_t> jpg = picture->EncodeToJPG(80);
        auto put = bo.client->StorageRoot().Child("UsersData/Bo/Avatar/" + Pellum::AvatarFileName(Pellum::ImageSize::Size_256))
                       .PutBytesAsync(std::string(jpg.begin(), jpg.end()));
        ASSERT_TRUE(PumpAll([&] { return put.IsCompleted(); }));
        ASSERT_TRUE(put.IsCompletedSuccessfully());
    }
    // Frames on the world's clock with the network answering, until the toast has gone.
    double RunToEnd() {
        const double start = world.timeAsDouble();
        // The cap of 400 frames at 0.05 s is 20 s of world time, so a toast that never ends gives
        // a length the callers' checks reject instead of a hang.
        for (int i = 0; i < 400 && toast->IsInAmination; ++i) Advance(world.frameSeconds());
        return world.timeAsDouble() - start;
    }

    Player bo;
    NotificationViewController* toast = nullptr;
};

TEST_F(Toast, AFailedAvatarShowsTheDefaultAndASecondToastMeanwhileIsDroppedSilently) {
    // Bo has no picture: the download fails, the default shows, and the slide starts then.
    toast->ShowNotification({"Bo", "Bo <b>Full</b>", "hi <color=red>there</color>"});
    // The toast is busy from the call on, not just from the start of the slide, so the second
    // toast further down is dropped.
    EXPECT_TRUE(toast->IsInAmination);
    EXPECT_TRUE(toast->Source->isPlaying());
    EXPECT_EQ(toast->Title->plainText(), "Bo <b>Full</b>");
    EXPECT_EQ(toast->Message->plainText(), "hi <color=red>there</color>");
    EXPECT_FLOAT_EQ(y(), toast->TopPositionY);
    world.StepFrame();
    EXPECT_FALSE(sliding()) << "waits for the avatar's answer";
    // The predicate steps the world itself, because the answer needs the pump and the slide needs
    // frames.
    ASSERT_TRUE(PumpAll([&] {
        world.StepFrame();
        return sliding();
    }));
    EXPECT_NE(shownPicture(), "Avatar");

    // Stopped by hand so that the check after the second call can tell a dropped toast, which
    // plays nothing, from a shown one.
    toast->Source->Stop();
    toast->ShowNotification({"Cy", "Cy", "dropped"});
    EXPECT_FALSE(toast->Source->isPlaying());
    EXPECT_EQ(toast->Title->text, "Bo <b>Full</b>");

    // Down from 120 to -14 at 700 a second, 3 s of rest, back up: about 3.4 s.
    const double rest = (toast->TopPositionY - toast->StartPosition.y) / toast->MoveSpeed;
    // One way takes 134 / 700, about 0.19 s, so the sum is near 3.38 s; the tolerance of 0.2 s is
    // four frames.
    EXPECT_NEAR(RunToEnd(), 3 + 2 * rest, 0.2);
    EXPECT_FALSE(toast->WindowObject->activeSelf());
    EXPECT_EQ(toast->Title->text, "");
    EXPECT_FLOAT_EQ(y(), toast->StartPosition.y);

    toast->ShowNotification({"Bo", "Bo again", "shown"});
    EXPECT_TRUE(toast->Source->isPlaying());
    EXPECT_EQ(toast->Title->text, "Bo again");
}

TEST_F(Toast, ACachedAvatarSlidesAtOnceAndALaterReportStartsNoSecondSlide) {
    PutBosPicture();
    auto picture = std::make_shared<Texture2D>(48, 48, TextureFormat::RGBA32, false);
    Corvin::SaveAvatarResponse saved;
    saved.UserID = "Bo";
    saved.DownloadURL = "old";
    std::vector<uint8_t> jpg = picture->EncodeToJPG(80);
    saved.TextureBytes.assign(jpg.begin(), jpg.end());
    cache->SaveAvatarToDisk(saved);
    ASSERT_TRUE(cache->Exists("Bo"));

    toast->ShowNotification({"Bo", "Bo Full", "hello"});
    // The cached picture is in place before a single frame has run.
    EXPECT_EQ(shownPicture(), "Avatar");
    world.StepFrame();
    EXPECT_TRUE(sliding()) << "no wait for the network";
    const float first = y();
    // The cache's newer download reports again while the toast slides: the one slide goes on.
    toast->Avatar->ProfileImageGettedCallback(nullptr);
    Advance(world.frameSeconds());
    EXPECT_LT(y(), first);
    const double rest = (toast->TopPositionY - toast->StartPosition.y) / toast->MoveSpeed;
    // Two frames, 0.1 s, have passed before the measuring starts, which the tolerance still
    // covers.
    EXPECT_NEAR(RunToEnd(), 3 + 2 * rest, 0.2);
}

TEST_F(Toast, ADownloadedAvatarStartsTheSlideWhenItArrives) {
    PutBosPicture();
    toast->ShowNotification({"Bo", "Bo Full", "hello"});
    for (int i = 0; i < 5; ++i) world.StepFrame();  // the answer not yet taken in
    EXPECT_FALSE(sliding());
    EXPECT_FLOAT_EQ(y(), toast->TopPositionY);
    ASSERT_TRUE(PumpAll([&] { return shownPicture() == "Avatar"; }));
    world.StepFrame();
    EXPECT_TRUE(sliding());
}

}  // namespace
