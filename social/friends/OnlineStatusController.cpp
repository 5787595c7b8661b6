/*
 * Polls a user's last activity and compares it with the server's time to tell whether they are
 * online. StartCheck runs OnCheck, and each Poll there first gets the time, then the activity,
 * stores both and calls UpdateAction. The time sample is shared by all controllers, so many rows
 * need few time requests. Raising generation_ cancels the answers still under way.
 */
#include "social/friends/OnlineStatusController.h"

#include <charconv>
#include <optional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace {

constexpr int64_t kMinuteMs = 60000;
// A sample asked for longer ago than this is asked again: the waiting polls never pile up.
constexpr double kAskTimeoutSeconds = 30;

// The whole text must be a number: "12ab", an empty text or a value too big for 64 bits gives
// nullopt.
std::optional<int64_t> ParseMilliseconds(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

int ValidOnlineMinutes() {
    CorvinManager* m = CorvinManager::Instance().get();
    return m ? m->FRIENDS_SETTING().ValidOnlineTimeMinute : CorvinSettings{}.ValidOnlineTimeMinute;
}

// One sample of the server time for every poll of the profile manager that took it.
struct ServerClock {
    tolvan::Ref<Pellum::PellumManager> source;
    bool have = false;
    int64_t serverMs = 0;
    double takenAt = 0;  // the world's real time of the answer
    bool asking = false;
    double askedAt = 0;
    std::vector<std::function<void(const int64_t*)>> waiting;
};

ServerClock& Clock() {
    static ServerClock clock;
    return clock;
}

double Now() {
    tolvan::World* w = tolvan::World::CurrentOrNull();
    return w ? w->realtimeSinceStartup() : 0.0;
}

}  // namespace

// The answer may run inside this call, later, or not at all if there is no manager or the session
// changes. Null means the sample failed; otherwise the pointer is valid only during the call.
void OnlineStatusController::SharedServerTime(float maxAge, std::function<void(const int64_t*)> answer) {
    ServerClock& clock = Clock();
    Pellum::PellumManager* manager = Pellum::PellumManager::Instance().get();
    if (!manager) return;
    if (clock.source.get() != manager) {
        // Another session (a new manager, another world): its sample says nothing here.
        clock = ServerClock{};
        clock.source = manager;
    }
    const double age = Now() - clock.takenAt;
    if (clock.have && age >= 0 && age < maxAge) {
        // The sample is moved on by the local time since: 1000000 ms taken 2.5 s ago gives
        // 1002500. A maxAge of 0 never gets here and always waits for a request.
        const int64_t now = clock.serverMs + static_cast<int64_t>(age * 1000);
        answer(&now);
        return;
    }
    clock.waiting.push_back(std::move(answer));
    const double asking = Now() - clock.askedAt;
    // One request serves everybody in the waiting list. After the timeout a new one goes out, and
    // the first reply to arrive answers the callers of both.
    if (clock.asking && asking >= 0 && asking < kAskTimeoutSeconds) return;
    clock.asking = true;
    clock.askedAt = Now();
    tolvan::Ref<Pellum::PellumManager> asked(manager);
    manager->GetServerTimestamp([asked](const Pellum::CallbackGetServerTimestamp& r) {
        ServerClock& c = Clock();
        if (c.source.get() != asked.get() || !asked) return;
        c.asking = false;
        // Moved out before the calls, because an answer may ask for the time again and so add to
        // the list being walked.
        auto waiting = std::move(c.waiting);
        c.waiting.clear();
        std::optional<int64_t> t = r.IsSuccess ? ParseMilliseconds(r.Data) : std::nullopt;
        if (t) {
            c.have = true;
            c.serverMs = *t;
            c.takenAt = Now();
        }
        for (auto& w : waiting) w(t ? &*t : nullptr);
    });
}

void OnlineStatusController::ForgetServerTime() { Clock() = ServerClock{}; }

void OnlineStatusController::OnDisable() { StopCheck(); }

void OnlineStatusController::StartCheck() {
    if (!gameObject().activeInHierarchy()) return;
    StopCheck();
    check_ = StartCoroutine(OnCheck());
}

void OnlineStatusController::StopCheck() {
    // Stopping the routine does not recall requests already sent; the new number makes their
    // callbacks return without touching this row.
    ++generation_;
    StopCoroutine(check_);
    check_ = {};
}

tolvan::Routine OnlineStatusController::OnCheck() {
    while (true) {
        Poll();
        // The wait follows the poll, so the first result does not take an extra interval. An
        // interval of 0 or less polls every frame.
        if (UpdateInterval > 0) co_await tolvan::Wait(UpdateInterval);
        else co_await tolvan::NextFrame();
    }
}

void OnlineStatusController::Poll() {
    tolvan::Ref<OnlineStatusController> self(this);
    const int generation = generation_;
    const std::string user = UserID;
    SharedServerTime(UpdateInterval, [self, generation, user](const int64_t* serverTime) {
        if (!serverTime || !self || self->generation_ != generation) return;
        Pellum::PellumManager* manager = Pellum::PellumManager::Instance().get();
        if (!manager) return;
        const int64_t t = *serverTime;
        manager->GetUserLastActivity(user, [self, generation, t](const Pellum::CallbackGetUserActivity& r) {
            // A row refilled for another user meanwhile drops the old user's answer.
            if (!self || self->generation_ != generation || !r.IsSuccess) return;
            std::optional<int64_t> a = ParseMilliseconds(r.Data);
            if (!a) return;
            self->ServerTime = t;
            self->UserLastActivity = *a;
            if (self->UpdateAction) {
                // Called through a copy, so a handler that replaces UpdateAction does not destroy
                // the function while it runs. It may also remove this component, hence the second
                // check of self.
                auto action = self->UpdateAction;
                action();
            }
            // Reached only after a complete answer, so a one-time check that fails tries again at
            // the next interval.
            if (self && self->CheckOnce) self->StopCheck();
        });
    });
}

bool OnlineStatusController::IsOnline() const {
    // Signed: a last activity after the server time (clocks a little apart) is online.
    return PassedMilisecondsFromLastActivity() < static_cast<int64_t>(ValidOnlineMinutes()) * kMinuteMs;
}

std::string OnlineStatusController::GetStringLastActivity() const {
    if (IsOnline()) return Constants::Online;
    const int64_t d = PassedMilisecondsFromLastActivity();
    // Only the largest unit that is not zero is shown: 7500000 ms is 2 hours and 5 minutes and
    // gives the hours text with 2.
    const int64_t days = d / (24 * 60 * kMinuteMs);
    const int64_t hours = d / (60 * kMinuteMs) % 24;
    const int64_t minutes = d / kMinuteMs % 60;
    const int64_t seconds = d / 1000 % 60;
    auto text = [](int64_t n, const std::string& words) { return Constants::Active + " " + std::to_string(n) + " " + words; };
    if (days > 0) return text(days, Constants::DaysAgo);
    if (hours > 0) return text(hours, Constants::HoursAgo);
    if (minutes > 0) return text(minutes, Constants::MinutesAgo);
    if (seconds > 0) return text(seconds, Constants::SecondsAgo);
    // Less than a second has passed and the user still does not count as online, which takes an
    // online window of 0 minutes or less.
    return {};
}

}  // namespace Corvin
