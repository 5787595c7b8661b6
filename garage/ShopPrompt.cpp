/*
 * Sets up the prompt panel's buttons for a single answer, then opens it with the localized lines,
 * or with empty ones when there is no localizer.
 */
#include "garage/ShopPrompt.h"

#include <string>

#include "menus/MenuManager.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "race/Localization.h"

namespace Vrak {

void ShowNotEnoughMoney(MenuManager* hub, Localization* text, PromptClose close) {
    if (!hub) return;
    if (hub->accept) {
        // Without this, actions left on the button by an earlier prompt would also run on OK.
        hub->accept->onClick.RemoveAllListeners();
        // The hub is held as a Ref and tested at the click, which comes after this function has
        // returned.
        hub->accept->onClick.AddListener([h = tolvan::Ref<MenuManager>(*hub), close] {
            if (!h) return;
            if (close == PromptClose::Redraw) h->ClosePromptPanel();
            else h->ClosePromptPanelBodyTuning();
        });
    }
    if (hub->cancel) hub->cancel->gameObject().SetActive(false);
    const auto line = [text](int n) { return text ? text->LocalizeString(n) : std::string(); };
    hub->CreatePromptPanel(line(102), line(103));
}

}  // namespace Vrak
