/*
 * Fills a two-button message popup and, on a click, runs the matching stored action, then wipes
 * the texts and actions and hides the popup. Both clicks share one helper and differ only in the
 * action they pass to it.
 */
#include "social/friends/PopupViewController.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/friends/CorvinViewController.h"

namespace Corvin {

namespace {
void Answer(PopupViewController& popup, const std::function<void()>& chosen) {
    // A copy: the action may set up the next popup, which replaces the stored one.
    if (auto action = chosen) action();
    popup.ResetMSG();
    CorvinManager* m = CorvinManager::Instance().get();
    // The host view hides the popup when a manager with a view exists; otherwise the popup
    // switches off its own object.
    if (CorvinViewController* host = m ? m->VIEW_CONTROLLER() : nullptr) host->HidePopupMSG();
    else popup.gameObject().SetActive(false);
}
}  // namespace

void PopupViewController::SetupMSG(const PopupMSG& message) {
    ResetMSG();
    if (TitleTXT) TitleTXT->text = message.Title;
    if (BodyTXT) BodyTXT->text = message.Body;
    OnYesCallback = message.OnYesCallback;
    OnNoCallback = message.OnNoCallback;
}

void PopupViewController::OnYesClick() { Answer(*this, OnYesCallback); }

void PopupViewController::OnNoClick() { Answer(*this, OnNoCallback); }

void PopupViewController::ResetMSG() {
    if (TitleTXT) TitleTXT->text.clear();
    if (BodyTXT) BodyTXT->text.clear();
    OnYesCallback = nullptr;
    OnNoCallback = nullptr;
}

}  // namespace Corvin
