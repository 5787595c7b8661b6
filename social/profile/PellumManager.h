#pragma once
// The profile manager: the logged-in user and their record.
#include <string>

#include "platform/engine/World.h"

namespace Pellum {

class PellumManager : public tolvan::Component {
public:
    // The first one in the loaded scenes; null when the scene has none.
    static PellumManager* Instance() { return tolvan::FindObjectOfType<PellumManager>(); }

    bool IsUserLogined() const { return loggedIn_; }
    void SetUserNickName(const std::string& value) {
        if (loggedIn_) nickName_ = value;
    }

private:
    bool loggedIn_ = false;
    std::string nickName_;
};

}  // namespace Pellum
