#include "menus/TutorialManager.h"

#include "menus/ButtonSounds.h"

namespace Vrak {

void TutorialManager::Start() {
    if (Settings::GetInt(kTutorialKey, 0) == 1) {
        gameObject().world().Destroy(*this);
        return;
    }
    // A slide past the last caption would show texts of other screens.
    if (static_cast<int>(Images.size()) > kCaptionLines) {
        Log::Warningf("The tutorial has {} slides but captions for {}; the rest are left out", Images.size(), kCaptionLines);
        Images.resize(kCaptionLines);
    }
    if (TutorialPanel) TutorialPanel->SetActive(true);
    UpdateTutorial();
    if (auto* sounds = GetComponent<ButtonSounds>()) sounds->Sound(kStartSound);
}

void TutorialManager::UpdateTutorial() {
    if (Slide >= static_cast<int>(Images.size())) {
        Settings::SetInt(kTutorialKey, 1);
        if (TutorialPanel) TutorialPanel->SetActive(false);
        return;
    }
    StopCoroutine(holdBack_);
    holdBack_ = StartCoroutine(ManageNextButton());
    if (ImageUI) ImageUI->sprite = Images[static_cast<size_t>(Slide)];
    if (TextUI && LocalizationManager) TextUI->text = LocalizationManager->LocalizeString(kFirstCaptionLine + Slide);
}

Routine TutorialManager::ManageNextButton() {
    if (NextButton) NextButton->SetActive(false);
    co_await Wait(kNextButtonDelay);
    if (NextButton) NextButton->SetActive(true);
}

void TutorialManager::NextSlide() {
    // Only a shown control moves on: a press that reaches a hidden one (a key, a script) is dropped.
    if (NextButton && !NextButton->activeSelf()) return;
    Slide += 1;
    UpdateTutorial();
}

}  // namespace Vrak
