#pragma once
// The menu's room list: on its first enabled frame it connects to the room service with
// the game-version string (once), then joins the lobby so the list stays current.
#include "platform/net/NetworkBehaviour.h"

class ShowAndJoinRoom : public tolvan::NetworkBehaviour {
public:
    static constexpr const char* kGameVersion = "TOLVAN";

    void Start() override;
    void OnConnectedToMaster() override;
    void OnConnectFailed(tolvan::DisconnectCause cause) override;

private:
    bool connectStarted_ = false;
};
