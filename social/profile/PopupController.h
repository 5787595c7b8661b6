#pragma once
// The popup window: one title, one text and the action its close button runs first.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "social/profile/ProfileViewController.h"

namespace Pellum {

class PopupController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Text> TitleLabel;
    tolvan::Ref<tolvan::Text> MessageLabel;
    std::function<void()> Callback;

    void ShowMessage(const PopupMessage& message);
    void CloseWindow();
};

}  // namespace Pellum
