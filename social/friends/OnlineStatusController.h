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
    void StartCheck();
    bool IsOnline() const;
    int64_t PassedMilisecondsFromLastActivity() const { return ServerTime - UserLastActivity; }
    std::string GetStringLastActivity() const;
};

}  // namespace Corvin
