// One player of the two-process friends check: a headless world with the profile and
// friends managers and a data folder of its own, against one tolvan-backend given by
// $TOLVAN_BACKEND. The asker registers, finds the other player by nick and sends a friend
// request; the other accepts it; then each sends a message with a typing marker and an
// unread count, and checks the other's writes through its own reads and listeners. A third
// player tries the forged writes these flows invite and sees each refused.
//   friends-peer --as Driver2 --partner Driver3 --asker --data DIR
//   friends-peer --as Eve --partner Driver2 --victim Driver3 --data DIR
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/CredentialVault.h"
#include "social/profile/PellumManager.h"

namespace {

using namespace tolvan;
using namespace Corvin;
using backend::ChildEvent;
using backend::Json;

// Filled by the command-line parsing in main and empty until then. Fail and Say put me in front of
// each line, which tells the processes' output apart.
std::string me, partner;
// Borrowed: the World itself lives on main's stack. Until uses this pointer without a check, so
// neither Until nor Await may run before main has set it.
World* world = nullptr;

int Fail(const std::string& what) {
    std::fprintf(stderr, "Friends peer %s: FAILED: %s\n", me.c_str(), what.c_str());
    return 1;
}
void Say(const std::string& what) { std::fprintf(stderr, "Friends peer %s: %s\n", me.c_str(), what.c_str()); }

// Steps the world (whose backend system delivers the answers) until pred holds.
bool Until(const std::function<bool()>& pred, double seconds = 30) {
    // A steady clock, so a change of the system time can't stretch or cut the wait. The limit is
    // kept in whole milliseconds: 0.2 s becomes 200.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        // The step comes before the test, so pred sees what this very step delivered, and even a
        // condition that already holds costs one step. The fixed 1/30 s is world time, not time
        // spent: with pauses of 3 ms the world can run ahead of the clock.
        world->Step(1.0f / 30.0f);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

// Turns a call that answers through a callback into one that returns its answer. An empty result
// means that no answer came in time, which differs from an answer reporting failure, so callers
// test both. A callback that runs inside start works too.
template <typename R>
std::optional<R> Await(const std::function<void(Callback<R>)>& start, double seconds = 30) {
    std::optional<R> out;
    start([&](const R& r) { out = r; });
    Until([&] { return out.has_value(); }, seconds);
    return out;
}

// Wall-clock time, unlike the clock in Until: the value goes into a typing marker that another
// process reads, and a steady clock has no starting point the two would share.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"One player of the two-process friends check"};
    std::string data, victim;
    bool asker = false;
    app.add_option("--as", me, "This player's nick")->required();
    app.add_option("--partner", partner, "The other player's nick")->required();
    app.add_option("--data", data, "This player's data folder")->required();
    app.add_flag("--asker", asker, "Send the friend request");
    // A nick here selects the third player's run, which returns before --asker is looked at, so
    // that flag has no effect with it.
    app.add_option("--victim", victim, "Forge writes against the partner and this player instead of befriending");
    // Returns from main on a bad command line or a help request, so the code below can count on
    // the required options.
    CLI11_PARSE(app, argc, argv);

    // The folder has to exist before the settings are opened in it; one left from an earlier run
    // is no error. Settings and key file are both set up before the world and its managers exist.
    std::filesystem::create_directories(data);
    Settings::Install(SettingsStore::Open(std::filesystem::path(data) / "settings.db"));
    Pellum::CredentialVault::SetKeyFile(std::filesystem::path(data) / "credentials.key");
    Resources::Initialise(argv[0]);
    World w(1);
    world = &w;
    w.System<backend::BackendSystem>();
    // The components belong to the world's objects. The profile and friends pointers are borrowed
    // and hold as long as w does.
    auto& profileObject = w.CreateObject("Pellum");
    profileObject.AddComponent<Pellum::ProfileController>();
    profileObject.AddComponent<Pellum::ProfileBackendController>();
    auto* profile = &profileObject.AddComponent<Pellum::PellumManager>();
    auto& corvinObject = w.CreateObject("Corvin");
    corvinObject.AddComponent<CorvinBackendController>();
    auto* friends = &corvinObject.AddComponent<CorvinManager>();

    // ---- Start, register, log in and publish the record with the nick.
    auto init = Await<Pellum::CallbackInitBackendMessage>([&](auto cb) { profile->InitBackend(cb); });
    if (!init || !init->IsSuccess) return Fail("the backend did not start");
    // Called only once the profile side has reported its backend started. The next line reads the
    // outcome with no world step between, so it has to be settled within this call.
    friends->CheckBackendInitialization();
    if (!friends->IsBackendInited()) return Fail("the friends adapter did not start");
    std::string email = me + "@example.com", password = "secret123";
    auto reg = Await<Pellum::CallbackRegistrationMessage>([&](auto cb) { profile->RegisterNewUser(email, password, cb); });
    if (!reg || !reg->IsComplete) return Fail("registration: " + (reg ? reg->ErrorMessage : std::string("no answer")));
    auto login = Await<Pellum::CallbackLoginMessage>([&](auto cb) { profile->LogIn(email, password, cb); });
    if (!login || !login->IsSuccess) return Fail("log-in: " + (login ? login->ErrorMessage : std::string("no answer")));
    const std::string myId = login->UserID;
    // The nick in this record is what findByNick looks for in the other process; until the write
    // is stored, that search comes back without this player.
    Pellum::User record;
    record.UserID = myId;
    record.NickName = me;
    auto written = Await<Pellum::CallbackSetUserDataMessage>([&](auto cb) { profile->SetUserData(record, cb); });
    if (!written || !written->IsSuccess) return Fail("the user record was not written");
    Say("logged in as " + myId);

    // ---- Find the other player by nick (it may register a little later).
    auto findByNick = [&](const std::string& nick) {
        std::string id;
        // Up to 100 searches with 0.2 s between them, so about 20 s of pauses plus the time the
        // searches take. The id stays empty if none of them finds the nick.
        for (int tries = 0; tries < 100 && id.empty(); ++tries) {
            // The answer is filtered for the exact nick, so near matches are passed over. If
            // several users carry it, the last one in the list wins.
            auto found = Await<GetFriendsCallback>([&](auto cb) { friends->SearchFriends(nick, cb); });
            if (found)
                for (const auto& u : found->users)
                    if (u.NickName == nick) id = u.UserID;
            // A condition that is never true makes Until a pause that keeps stepping the world.
            if (id.empty()) Until([] { return false; }, 0.2);
        }
        return id;
    };
    std::string other = findByNick(partner);
    if (other.empty()) return Fail("never found " + partner);
    const std::string chat = CorvinBackendController::GetUserMessageKey(myId, other);

    if (!victim.empty()) {
        // The third player: every write that would change the other two's friendship or chat is refused.
        std::string v = findByNick(victim);
        if (v.empty()) return Fail("never found " + victim);
        // The partner has sent this player no request, so accepting must be answered with a
        // refusal. Silence fails the check as well, since a timeout proves nothing about the
        // rules.
        auto accept = Await<AcceptFriendCallback>([&](auto cb) { friends->AcceptFriend(other, cb); });
        if (!accept || accept->IsSuccess) return Fail("accepted a friendship " + partner + " never asked for");
        auto force = Await<AddToFriendsCallback>([&](auto cb) { friends->ForceAddToFriend(v, cb); });
        if (!force || force->IsSuccess) return Fail("forced a friendship on " + victim);
        Message posing;
        posing.BodyTXT = "I am " + partner;
        posing.UserID = other;
        posing.TargetId = v;
        posing.FullName = partner;
        // Sent without a callback; whether it was stored is found out further down, by reading
        // this player's chat with the victim.
        friends->UploadMessage(posing, v);
        // Writing through the database handle goes round the manager's methods, so the refusals
        // have to come from the backend itself.
        auto db = friends->BACKEND_CONTROLLER()->Database;
        // The text completes the failure message, as in "it befriended the two". The writes start
        // while the array is being filled, so all are under way before the loop waits for the
        // first.
        struct Forgery {
            const char* what;
            backend::Task<void> write;
        } forgeries[] = {
            {"set the victim's unread count for the partner", db->GetReference("UnreadMessages/" + v + "/List/" + other).SetValueAsync(5)},
            {"took back the partner's request", db->GetReference("UserRequestedFriends/" + v + "/List/" + other).RemoveValueAsync()},
            {"befriended the two", db->RootReference().UpdateChildrenAsync({{"UserFriends/" + other + "/List/" + v, 0},
                                                                           {"UserFriends/" + v + "/List/" + other, 0}})},
            {"put the partner into the victim's chat list", db->GetReference("UserMessagesList/" + v + "/forged").SetValueAsync(other)},
            {"wrote into the two's chat", db->GetReference("UserMessages/" + CorvinBackendController::GetUserMessageKey(other, v) + "/List/forged")
                                              .SetValueAsync(Json(posing.ToJsonObject()))},
        };
        for (auto& f : forgeries) {
            if (!Until([&] { return f.write.IsCompleted(); })) return Fail(std::string("no answer: ") + f.what);
            // Only a permission error counts as a refusal. A write that failed for another reason,
            // such as a lost connection, would not show that the rule holds.
            if (!f.write.IsFaulted() || f.write.Error().Code != "permission-denied") return Fail(std::string("it ") + f.what);
        }
        auto counted = db->GetReference("UnreadMessages/" + v + "/List/" + other).IncrementAsync(1);
        if (!Until([&] { return counted.IsCompleted(); }) || !counted.IsFaulted()) return Fail("it counted a message for the partner");
        // Gives the posing message sent without a callback time to be handled; read at once, the
        // chat could look empty merely because the write was still under way.
        Until([] { return false; }, 0.5);
        // Success here would mean that the chat holds something, so the check wants an answer
        // without success. The friends list below is read the same way.
        auto mine = Await<MessagesCallback>([&](auto cb) { friends->GetAllMessagesWithUser(v, cb); });
        if (!mine || mine->IsSuccess) return Fail("a message posing as " + partner + " was stored");
        auto own = Await<GetFriendsCallback>([&](auto cb) { friends->GetAllFriends(FriendsRequestType::FRIENDS, cb); });
        if (!own || own->IsSuccess) return Fail("the forger has friends");
        Say("every forged write was refused");
        backend::Backend::ResetDefaultInstance();
        return 0;
    }

    // ---- Listeners: my friends, my received requests, the chat's newest message, the partner's typing.
    bool befriended = false;
    // Written by the listeners and read by the conditions given to Until. The listeners hold them
    // by reference, so they must stay in scope as long as the world is stepped.
    std::string requestFrom, lastBody, lastSender;
    std::vector<std::string> typing;
    friends->GetFriendsReferece().OnChildAdded([&](const ChildEvent& e) {
        if (e.Snapshot.Key() == other) befriended = true;
    });
    // The asker may send its request as soon as it finds this player's nick, which can be before
    // this listener is attached. The accepting side therefore needs requests already stored to be
    // reported too.
    friends->GetRequestFriendsReferece().OnChildAdded([&](const ChildEvent& e) { requestFrom = e.Snapshot.Key(); });
    // This reports the player's own messages as well as the partner's, which is why received
    // compares the sender along with the text.
    friends->GetMessageReferece(other).OrderByKey().LimitToLast(1).OnChildAdded([&](const ChildEvent& e) {
        Message m = Message::FromJsonObject(e.Snapshot.Value(), e.Snapshot.Key());
        lastBody = m.BodyTXT;
        lastSender = m.UserID;
    });
    // Keeps the whole history, one entry per change. A missing marker is stored as "(none)" and so
    // stays distinct from the empty text that means finished.
    friends->GetTypingMessageReferece(other).OnValueChanged([&](const ChildEvent& e) {
        typing.push_back(e.Snapshot.Exists() ? e.Snapshot.ValueAsText() : "(none)");
    });
    // The starting state must be entry 0, as later checks count entries. The partner can't have
    // written a marker yet: the asker writes its first after the acceptance, the accepter after
    // the asker's message.
    if (!Until([&] { return !typing.empty(); })) return Fail("the typing listener never started");

    // No answer counts as "can add", so the checks made after a request fail on silence instead of
    // passing.
    auto canAdd = [&] { return Await<bool>([&](auto cb) { friends->CanAddToFriend(other, cb); }).value_or(true); };
    // Gives -1 for a failed or missing answer, which matches neither the 1 nor the 0 that received
    // waits for.
    auto unreadFromOther = [&] {
        auto r = Await<GetUnreadCountMessageCallback>([&](auto cb) { friends->GetUnreadCountMessageWithUser(other, cb); });
        return r && r->IsSuccess ? r->Count : -1;
    };
    // The unread count is raised only after the message is stored, so a failed upload leaves it
    // alone. True vouches for the message only: marker and count go out without a callback and are
    // checked by the receiving player.
    auto send = [&](const std::string& text) {
        friends->UpdateTypingMessage(other, std::to_string(NowMs()));
        Message m;
        m.BodyTXT = text;
        m.UserID = myId;
        m.TargetId = other;
        m.FullName = me;
        m.DateCreated = profile->GetSystemDate();
        auto sent = Await<UploadMessagesCallback>([&](auto cb) { friends->UploadMessage(m, other, cb); });
        if (!sent || !sent->IsSuccess) return false;
        friends->IncreaseUnreadMessageCount(other);
        return true;
    };
    // The other's message, typing marker and unread count, as this player reads them.
    auto received = [&](const std::string& text) -> std::string {
        size_t typedBefore = typing.size();
        (void)typedBefore;
        // Each step returns its failure in words, and an empty string means that all of them held.
        if (!Until([&] { return lastBody == text && lastSender == other; })) return "no message \"" + text + "\" from " + partner;
        // Entry 0 is the starting state, so the partner's marker is the second at the earliest,
        // for example "(none)" and then a time in milliseconds.
        if (!Until([&] { return typing.size() >= 2 && !typing.back().empty(); })) return "no typing marker from " + partner;
        // Polled, because the partner raises the count after its message is stored and the message
        // can be seen first. Each try steps the world inside this wait, so a slow answer can carry
        // it past the 10 s.
        if (!Until([&] { return unreadFromOther() == 1; }, 10)) return "the unread count from " + partner + " is not 1";
        // Must come before the clearing below, while the one message is still unread. No request
        // may be left: the asker received none, and the accepter's was used up by accepting.
        auto badge = Await<OnBadgeUpdatedCallback>([&](auto cb) { friends->GetBadgeCount(cb); });
        if (!badge || badge->FriendsCount != 0 || badge->MessagesCount != 1 || badge->AllCount != 1)
            return "the badge is not 0 requests and 1 message";
        friends->ClearUnreadMessagesWithUser(other);
        if (!Until([&] { return unreadFromOther() == 0; }, 10)) return "the unread count was not cleared";
        auto chats = Await<GetFriendsCallback>([&](auto cb) { friends->GetAllFriendsWithActiveChat(cb); });
        if (!chats || chats->users.size() != 1 || chats->users[0].UserID != other || chats->users[0].NickName != partner)
            return "the chat list does not hold " + partner + " once";
        return "";
    };

    if (asker) {
        if (!canAdd()) return Fail(partner + " could not be added");
        auto asked = Await<AddToFriendsCallback>([&](auto cb) { friends->AddToFriends(other, cb); });
        if (!asked || !asked->IsSuccess) return Fail("the friend request was not sent");
        if (canAdd()) return Fail("a sent request still lets the player add " + partner);
        Say("asked " + partner);
        if (!Until([&] { return befriended; })) return Fail(partner + " never accepted");
        Say(partner + " accepted");
        // The texts must match across the processes. With Driver2 asking Driver3, this sends
        // "Hello from Driver2", which the other side builds from its partner's nick, and the reply
        // awaited is "Hi Driver2".
        if (!send("Hello from " + me)) return Fail("the first message was not sent");
        if (std::string e = received("Hi " + me); !e.empty()) return Fail(e);
        // Done: the typing entry goes back to empty, which tells the other player to stop.
        friends->UpdateTypingMessage(other, "");
        // The closing marker was sent without a callback, so the player reads its own entry back
        // until it is empty. Leaving earlier could end the process before the write is stored, and
        // the partner would wait in vain.
        auto mine = friends->BACKEND_CONTROLLER()->Database->GetReference("UserMessages/" + chat + "/Typing/" + myId);
        if (!Until([&] {
                auto t = mine.GetValueAsync();
                Until([&] { return t.IsCompleted(); }, 5);
                return t.IsCompletedSuccessfully() && t.Result().Value() == "";
            }, 10))
            return Fail("the last typing marker was not stored");
    } else {
        if (!Until([&] { return requestFrom == other; })) return Fail("no friend request from " + partner);
        if (canAdd()) return Fail("a received request still lets the player add " + partner);
        auto accepted = Await<AcceptFriendCallback>([&](auto cb) { friends->AcceptFriend(other, cb); });
        if (!accepted || !accepted->IsSuccess) return Fail("the request could not be accepted");
        // The answer to the accept call is not enough: the friendship must also arrive through
        // this player's own friends listener.
        if (!Until([&] { return befriended; })) return Fail("the friends list does not show " + partner);
        Say("accepted " + partner);
        if (std::string e = received("Hello from " + partner); !e.empty()) return Fail(e);
        if (!send("Hi " + partner)) return Fail("the reply was not sent");
        // Three entries at least: the starting state, the time sent with the greeting, then the
        // empty text. The asker writes that last one only after its own checks of the reply have
        // passed, so this side stays until both are done.
        if (!Until([&] { return typing.back().empty() && typing.size() >= 3; }, 30)) return Fail(partner + " never finished");
    }
    Say("all checks passed");
    backend::Backend::ResetDefaultInstance();
    return 0;
}
