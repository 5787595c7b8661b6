#include "menus/SkipAdvertise.h"

#include "platform/net/Reachability.h"
#include "platform/services/Calendar.h"

namespace Vrak {

std::shared_ptr<AsyncOperation> LoadExistingSceneAsync(const std::string& scene) {
    if (!World::HasScene(scene)) {
        Log::Errorf("The scene \"{}\" does not exist", scene);
        return nullptr;
    }
    return SceneManager::LoadSceneAsync(scene);
}

void SkipAdvertise::Start() {
    if (!Skip) {
        // Whole dates: a video on the 5th does not also cover the 5th of the next month.
        LastHour = Settings::GetInt(kHour, 0);
        hour = Calendar::TodayNumber();
        if (hour != LastHour && Network::Reachability() != NetworkReachability::NotReachable) {
            if (UI) UI->SetActive(true);
            return;
        }
    }
    if (UI) UI->SetActive(false);
    async = LoadExistingSceneAsync(NextScene);
}

void SkipAdvertise::SaveDayADV() {
    hour = Calendar::TodayNumber();
    LastHour = hour;
    Settings::SetInt(kHour, hour);
}

}  // namespace Vrak
