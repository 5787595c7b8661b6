/*
 * Hides the notice at the start; TotaledAniation later shows it, animates it and plays the clip,
 * skipping unset references.
 */
#include "race/TotaledUI.h"

namespace Vrak {

void TotaledUI::Start() {
    if (TotaledText && TotaledText->activeSelf()) TotaledText->SetActive(false);
}

void TotaledUI::TotaledAniation() {
    if (TotaledText) TotaledText->SetActive(true);
    if (anim) anim->SetBool("Start", true);
    if (source && DestroyedClip) source->PlayOneShot(DestroyedClip);
}

}  // namespace Vrak
