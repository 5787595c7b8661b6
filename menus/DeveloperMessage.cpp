/*
 * Runs one coroutine from start to scene change, moving the overlay's alpha by 1 per second.
 */
#include "menus/DeveloperMessage.h"

namespace Vrak {

void DeveloperMessage::Start() { StartCoroutine(FadeInOut()); }

Routine DeveloperMessage::FadeInOut() {
    if (Fade) Fade->gameObject().SetActive(true);
    co_await Wait(0.1f);
    // Without an overlay both fade loops are skipped, and the scene loads after the two waits.
    Color c = Fade ? Fade->color : Color{0, 0, 0, 0};
    while (Fade && c.a > 0) {
        c.a -= Time::deltaTime();
        Fade->color = c;
        co_await NextFrame();
    }
    co_await Wait(2.5f);
    while (Fade && c.a < 1) {
        c.a += Time::deltaTime();
        Fade->color = c;
        co_await NextFrame();
    }
    SceneManager::LoadScene(SceneToLoad);  // a missing scene is logged by the loader
}

}  // namespace Vrak
