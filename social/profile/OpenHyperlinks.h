#pragma once
// Turns web addresses in a chat label into shortened, clickable links, and opens the full
// address of the link tapped.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {
class Text;
}

namespace Pellum {

class OpenHyperlinks : public tolvan::Component, public tolvan::PointerClickHandler {
public:
    tolvan::Ref<tolvan::Text> Label;

    void CheckLinks();
    static std::string ShortLink(const std::string& url);
    void OnPointerClick(tolvan::PointerEventData& data) override;
};

}  // namespace Pellum
