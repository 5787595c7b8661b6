#pragma once
// A component that hears the multiplayer client: every active and enabled one in the
// loaded scenes receives the callbacks it overrides.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

class NetworkBehaviour : public Component, public NetworkCallbacks {
public:
    // The network view of this object, or null.
    NetworkView* networkView() const { return GetComponent<NetworkView>(); }
};

}  // namespace tolvan
