/*
 * Carries a title, a body and two actions in one record, which SetupMSG copies into the popup
 * until a click or ResetMSG clears them.
 */
#pragma once
// The yes/no confirmation popup of the friends component.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class Text;
}

namespace Corvin {

struct PopupMSG {
    std::string Title;
    std::string Body;
    // Either action may stay empty: its click then just clears and hides the popup.
    std::function<void()> OnYesCallback;
    std::function<void()> OnNoCallback;
};

class PopupViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Text> TitleTXT;
    tolvan::Ref<tolvan::Text> BodyTXT;
    std::function<void()> OnYesCallback;
    std::function<void()> OnNoCallback;

    void SetupMSG(const PopupMSG& message);
    void OnYesClick();
    void OnNoClick();
    void ResetMSG();
};

}  // namespace Corvin
