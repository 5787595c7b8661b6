#include "online/ShowAndJoinRoom.h"

#include "platform/core/Log.h"
#include "platform/net/Network.h"

using namespace tolvan;

void ShowAndJoinRoom::Start() {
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

void ShowAndJoinRoom::OnConnectedToMaster() {
    if (!Network::InRoom()) Network::JoinLobby();
}

void ShowAndJoinRoom::OnConnectFailed(DisconnectCause) {
    Log::Warning("The room service cannot be reached; trying again");
    Network::ConnectUsingSettings(kGameVersion);
}
