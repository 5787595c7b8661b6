/*
 * Gives tests a signed-in friends setup in which network time and world time move separately. A
 * test calls StartBackend, then LogInAnn, and adds other players with Standalone; from then on
 * PumpAll and Settle deliver answers on the wall clock, and Advance steps frames and pumps after
 * each one. What the managers raise collects in the vectors at the end of the class, which the
 * fixture only appends to, so a test that wants a fresh count clears them or remembers their size.
 */
#pragma once
// A real server on loopback and Ann's whole friends object tree (profile and friends
// managers, the live part, the cache) stepped on the world's clock; Bo and Cy each sign in
// on a client and a friends adapter of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/backend/BackendServer.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"
#include "support/FriendsAccounts.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace tolvan::testing {

class FriendsLive : public LoopbackServerTest {
protected:
    using BackendClient = backend::BackendClient;
    using Json = backend::Json;
    using Player = FriendsPlayer;

    void SetUp() override {
        // A fatal failure inside StartServer would end just that call; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(StartServer("friends-live"));
        // Must come before the cache component is added below, so that it works in this test's
        // folder.
        Corvin::CorvinCacheController::SetDataFolder(data / "player");
        profile = &AddProfileObject(world);
        auto& corvinObject = world.CreateObject("Corvin");
        ann.friends = &corvinObject.AddComponent<Corvin::CorvinBackendController>();
        solution = &corvinObject.AddComponent<Corvin::CorvinSolution>();
        cache = &corvinObject.AddComponent<Corvin::CorvinCacheController>();
        manager = &corvinObject.AddComponent<Corvin::CorvinManager>();
        ann.id = "Ann";
        // The recorders are hooked up before the first frame and any log-in, so events raised at
        // the log-in are not missed.
        solution->NotificationShown = [this](const Corvin::NotificationMSG& m) { toasts.push_back(m); };
        manager->AddOnNewMessageRecivedAction(this, "test", [this](const Corvin::OnNewMessageRecivedCallback& r) { messages.push_back(r.MSG); });
        manager->AddOnNewFriendRecivedAction(this, "test", [this](const Corvin::OnNewFriendsRecivedCallback& r) { newFriends.push_back(r.RecicedUser); });
        manager->AddOnBadgeCountUpdatedAction(this, "test", [this](const Corvin::OnBadgeUpdatedCallback& r) { badges.push_back(r); });
    }
    void TearDown() override {
        // The clients shut down while their server still runs.
        for (auto& c : extra) c->Shutdown();
        Corvin::CorvinCacheController::SetDataFolder({});
        StopServer();
    }

    // The first frame (the live part hooks the profile's start-up), then the backend's start.
    void StartBackend() {
        world.StepFrame();
        // Set before the wait below, because Pump skips a null client and the answer to
        // InitBackend would not be delivered.
        ann.client = backend::Backend::DefaultInstance();
        bool inited = false;
        profile->InitBackend([&](const Pellum::CallbackInitBackendMessage& m) { inited = m.IsSuccess; });
        ASSERT_TRUE(PumpAll([&] { return inited; }));
        if (manager->FriendsSettings.UseApiOnly) manager->CheckBackendInitialization();  // the live part did not
        ASSERT_TRUE(manager->IsBackendInited());
    }
    bool LogIn(const std::string& token) {
        // The optional tells a refused log-in from no answer: a refusal just returns false, while
        // silence also fails the test.
        std::optional<bool> in;
        profile->LogInWithCustomTokenID(token, [&](const Pellum::CallbackLoginMessage& m) { in = m.IsSuccess; });
        EXPECT_TRUE(PumpAll([&] { return in.has_value(); }));
        return in.value_or(false);
    }
    void LogInAnn() {
        ASSERT_TRUE(LogIn(Token("Ann")));
        WriteRecord(ann);
    }
    Player Standalone(const std::string& id) {
        Player p;
        p.id = id;
        p.client = BackendClient::Create(server->BaseUrl());
        // Registered before the sign-in, since Pump reaches only Ann's client and those in this
        // list.
        extra.push_back(p.client);
        auto t = p.client->SignInWithCustomTokenAsync(Token(id));
        EXPECT_TRUE(PumpAll([&] { return t.IsCompleted(); }));
        p.friends = &AddOwnFriendsAdapter(world, "Friends " + id, p.client, id);
        WriteRecord(p);
        return p;
    }
    // Fills in the names derived from the id: "Bo" gets the nick "BoNick" and the full name "Bo
    // Full". The player must be signed in by now, as the write goes through their own client.
    void WriteRecord(const Player& p) {
        // Merged, so the activity time the heartbeat wrote stays.
        auto t = p.client->GetReference("Users/" + p.id).UpdateChildrenAsync({{"UserID", p.id}, {"NickName", p.id + "Nick"}, {"FullName", p.id + " Full"}});
        ASSERT_TRUE(PumpAll([&] { return t.IsCompleted(); }));
        ASSERT_TRUE(t.IsCompletedSuccessfully());
    }
    // Answers and listener events, on the wall clock, with the world's clock standing still.
    bool PumpAll(const std::function<bool()>& pred, double seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void Pump() {
        if (ann.client) ann.client->Pump();
        for (auto& c : extra) c->Pump();
    }
    // Uses up the full time on purpose, for checks that something did not happen.
    void Settle(double seconds = 0.4) { PumpAll([] { return false; }, seconds); }
    // The world's clock moves on, the network answering between frames.
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame. 0.05f lies slightly above 0.05, so 1 s divided
        // by it falls just short of 20 and plain truncation would step 19 frames.
        const int frames = static_cast<int>(seconds / world.frameSeconds() + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.StepFrame();
            Pump();
        }
    }
    // Turns a callback call into a blocking one. Without an answer it fails the test and returns a
    // default R.
    template <typename R>
    R Run(const std::function<void(Corvin::Callback<R>)>& start) {
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(PumpAll([&] { return out.has_value(); })) << "no answer";
        return out.value_or(R{});
    }
    bool Send(const Player& from, const std::string& to, const std::string& text) {
        Corvin::Message m;
        m.BodyTXT = text;
        m.UserID = from.id;
        m.TargetId = to;
        m.FullName = from.id + " Full";
        m.DateCreated = "2026-12-29 20:00";
        return Run<Corvin::UploadMessagesCallback>([&](auto cb) { from.friends->UploadMessage(m, to, cb); }).IsSuccess;
    }

    TestWorld world{0.05f};
    Pellum::PellumManager* profile = nullptr;
    Corvin::CorvinManager* manager = nullptr;
    Corvin::CorvinSolution* solution = nullptr;
    Corvin::CorvinCacheController* cache = nullptr;
    // The friends adapter is set in SetUp, but the client stays null until StartBackend.
    Player ann;
    std::vector<std::shared_ptr<BackendClient>> extra;
    std::vector<Corvin::NotificationMSG> toasts;
    std::vector<Corvin::Message> messages;
    std::vector<Pellum::User> newFriends;
    std::vector<Corvin::OnBadgeUpdatedCallback> badges;
};

}  // namespace tolvan::testing
