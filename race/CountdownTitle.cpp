/*
 * Waits timeleft seconds once from Start, then begins loading livello asynchronously.
 */
#include "race/CountdownTitle.h"

namespace Vrak {

void CountdownTitle::Start() { StartCoroutine(LoadAfterDelay()); }

Routine CountdownTitle::LoadAfterDelay() {
    co_await Wait(timeleft);
    SceneManager::LoadSceneAsync(livello);
}

}  // namespace Vrak
