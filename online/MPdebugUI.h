#pragma once
// The moderator's panel of the pause menu: how many players are in the room and on the service.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

class MPdebugUI : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Text> PlayerInRoom;
    tolvan::Ref<tolvan::Text> PlayerInServer;

    void OnEnable() override;
};
