#pragma once
// The shops' not-enough-money notice on the hub's prompt panel.
namespace Vrak {

class Localization;
class MenuManager;

enum class PromptClose {
    Redraw,   // OK closes the panel and redraws the hub
    HideOnly  // OK only hides it, leaving the shop's screen as it is
};

// Title line 102 and text line 103 with OK alone; nothing without a hub.
void ShowNotEnoughMoney(MenuManager* hub, Localization* text, PromptClose close);

}  // namespace Vrak
