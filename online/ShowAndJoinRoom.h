#pragma once
// The menu's room list: on its first enabled frame it connects to the room service with
// the game-version string (once), then joins the lobby so the list stays current.
#include "platform/core/Log.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkBehaviour.h"

class ShowAndJoinRoom : public tolvan::NetworkBehaviour {
public:
    static constexpr const char* kGameVersion = "TOLVAN";

    void Start() override {
        using namespace tolvan;
        Network::SetAutomaticallySyncScene(true);
        if (Network::IsConnected()) {
            if (!Network::InLobby() && !Network::InRoom()) Network::JoinLobby();
            return;
        }
        if (!connectStarted_) {
            connectStarted_ = true;
            Network::ConnectUsingSettings(kGameVersion);
        }
    }
    void OnConnectedToMaster() override {
        if (!tolvan::Network::InRoom()) tolvan::Network::JoinLobby();
    }
    void OnConnectFailed(tolvan::DisconnectCause) override {
        tolvan::Log::Warning("The room service cannot be reached; trying again");
        tolvan::Network::ConnectUsingSettings(kGameVersion);
    }

private:
    bool connectStarted_ = false;
};
