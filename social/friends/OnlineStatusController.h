#pragma once
// Polls the server time and a user's last activity; online while the gap is under the
// settings' minutes, otherwise "Active N ... ago".
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Corvin {

class OnlineStatusController : public tolvan::Component {
public:
    float UpdateInterval = 10;
    bool CheckOnce = false;
    std::function<void()> UpdateAction;
    std::string UserID;
    int64_t ServerTime = 0;
    int64_t UserLastActivity = 0;

    void OnDisable() override;
    void SetUser(const std::string& userID) { UserID = userID; }
    void SetUpdateAction(std::function<void()> action) { UpdateAction = std::move(action); }
    // Stops a poll already running first, so a refilled row keeps one poll.
    void StartCheck();
    void StopCheck();
    bool IsOnline() const;
    int64_t PassedMilisecondsFromLastActivity() const { return ServerTime - UserLastActivity; }
    std::string GetStringLastActivity() const;
    tolvan::Routine OnCheck();

    // The server time of the last sample shared by every status poll, extrapolated to now:
    // rows reuse one sample while it is younger than their interval instead of each writing
    // the own "LastActivity" for it. Answers nothing when no sample could be taken.
    static void SharedServerTime(float maxAge, std::function<void(const int64_t* serverTime)> answer);
    static void ForgetServerTime();

private:
    void Poll();
    tolvan::RoutineHandle check_;
    int generation_ = 0;  // raised at every start and stop: answers of an older poll are dropped
};

}  // namespace Corvin
