/*
 * Writes the two player counts into their labels whenever the panel is enabled; they are a
 * snapshot and do not change while it stays open.
 */
#include "online/MPdebugUI.h"

#include "platform/core/Log.h"
#include "platform/net/Network.h"

using namespace tolvan;

void MPdebugUI::OnEnable() {
    NetClient& net = NetworkSystem::ClientOf(gameObject().world());
    const Room* room = net.CurrentRoom();
    if (PlayerInRoom) PlayerInRoom->text = "PLAYERS IN ROOM: " + std::to_string(room ? room->PlayerCount() : 0);
    if (PlayerInServer) PlayerInServer->text = "PLAYERS ONLINE: " + std::to_string(net.CountOfPlayers());
    Log::Info("Started Player Count");
}
