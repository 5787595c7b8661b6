#pragma once
// The checks a remote call's handler makes of its sender: calls only the master client
// sends, and calls about a car that only the car's owner sends. A call made on this
// client (no sender, or outside a room) passes both.
#include <string_view>

#include "platform/engine/MethodTable.h"

namespace tolvan {

class NetClient;
class SceneObject;

// Whether the call came from the room's master client; a refusal is logged with `message`.
bool SentByMaster(NetClient& client, const MessageInfo& info, std::string_view message);
// The car of view `viewId` when `sender` (0: this client) owns it; else null, logged.
SceneObject* CarOfSender(NetClient& client, int viewId, int sender, std::string_view message);

}  // namespace tolvan
