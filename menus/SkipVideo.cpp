/*
 * Start reads the stored skip flag once: the switch mirrors it, while the gate either loads
 * Livello or shows the intro at the stored volume.
 */
#include "menus/SkipVideo.h"

#include "common/OptionKeys.h"
#include "menus/SkipAdvertise.h"

namespace Vrak {

void SkipVideo::Start() {
    const bool skipping = Settings::GetInt(kSkipIntro, 0) == 1;
    if (!SceneToSkip) {
        skip = skipping;
        // Set without notifying, so showing the stored value does not count as a change.
        if (toggle) toggle->SetIsOnWithoutNotify(skipping);
        return;
    }
    if (skipping) {
        if (UIcomponent) UIcomponent->SetActive(false);
        async = LoadExistingSceneAsync(Livello);
    } else {
        if (UIcomponent) UIcomponent->SetActive(true);
        if (source) source->volume = Keys::Get(Keys::kVolume);
    }
}

void SkipVideo::Change(bool s) {
    skip = s;
    Settings::SetInt(kSkipIntro, s ? 1 : 0);
}

}  // namespace Vrak
