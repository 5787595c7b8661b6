/*
 * Each check logs its own refusal, so a handler only has to stop on false or null. The sender's
 * actor number is compared with the master or the view's owner as this client knows them when the
 * call is handled.
 */
#include "platform/net/SenderChecks.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

bool SentByMaster(NetClient& client, const MessageInfo& info, std::string_view message) {
    if (info.senderActor == 0 || !client.InRoom()) return true;  // called here, not from the network
    const auto master = client.MasterClient();
    if (master && master->ActorNumber() == info.senderActor) return true;
    Log::Warningf("Ignored \"{}\" from player {}: only the master client sends it", message, info.senderActor);
    return false;
}

SceneObject* CarOfSender(NetClient& client, int viewId, int sender, std::string_view message) {
    NetworkView* carView = client.GetView(viewId);
    if (!carView) {
        Log::Infof("\"{}\" names car {}, which is not in the room", message, viewId);
        return nullptr;
    }
    // Sender 0 skips this test but not the lookup above, so a local call naming an absent view
    // still gets null.
    if (sender != 0 && carView->ownerActor() != sender) {
        Log::Warningf("Ignored \"{}\" from player {}: car {} is not theirs", message, sender, viewId);
        return nullptr;
    }
    return &carView->gameObject();
}

}  // namespace tolvan
