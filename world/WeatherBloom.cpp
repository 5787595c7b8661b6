/*
 * Picks the bloom values once at the start, from the weather's state and then the quality level.
 */
#include "world/WeatherBloom.h"

#include "platform/render/QualitySettings.h"
#include "world/RandomWeather.h"

using namespace tolvan;

void WeatherBloom::Start() {
    if (const RandomWeather* w = weather.get()) {
        switch (w->State) {
            case 0: intensity = DayIntensity, threshold = DayTreshHold; break;
            case 1: intensity = SunSetIntensity, threshold = SunSetTreshHold; break;
            case 2: intensity = NightIntensity, threshold = NightTreshHold; break;
            case 3: intensity = RainIntensity, threshold = RainTreshHold; break;
            // An unknown state, like a missing weather, leaves intensity and threshold as they
            // were.
            default: break;
        }
    }
    if (QualitySettings::GetQualityLevel() == 0) {
        blurIterations = 2;
        // The lowest quality halves the passes and cuts the set blur size to a third, so 3 becomes
        // 1.
        blurSize /= 3;
    } else {
        blurIterations = 4;
    }
}
