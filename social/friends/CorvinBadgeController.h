#pragma once
// A count badge anywhere in the interface (the Social Button's): requests, unread messages
// or both, hidden at 0 and at log-out.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class Text;
}

namespace Corvin {

enum class BadgeType { FriendsAndMessage = 0, Friends = 1, Message = 2 };

class CorvinBadgeController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> BadgeObject;
    tolvan::Ref<tolvan::Text> BadgeLabel;
    BadgeType Type = BadgeType::FriendsAndMessage;

    void Start() override;
    void OnDestroy() override;
    void OnBadgeUpdated(const OnBadgeUpdatedCallback& counts);
    void OnLogOut();
};

}  // namespace Corvin
