/*
 * Compares the stored cover reputation with the goal at start and offers the cover only when it is
 * strictly higher; LoadScene, run as a coroutine, loads the cover scene and feeds its progress to
 * the bar.
 */
#include "menus/LoadREP.h"

#include "common/Keys.h"
#include "menus/SkipAdvertise.h"
#include "platform/assets/AssetCache.h"

namespace Vrak {

void LoadREP::Start() {
    REP = Keys::Get(Keys::kCoverReputation);
    if (RepGoal < REP && LoadPannel) LoadPannel->SetActive(true);
}

Routine LoadREP::LoadScene() {
    async = LoadExistingSceneAsync(SceneMagazine);
    ClearMemory();
    while (async && !async->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(async->progress);
        co_await NextFrame();
    }
}

void LoadREP::ClearMemory() {
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY COVER");
}

}  // namespace Vrak
