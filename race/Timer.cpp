/*
 * Adds 1 to Time after each one-second wait and shows it; a start value of 0 or less never counts.
 */
#include "race/Timer.h"

#include <string>

namespace Vrak {

void Timer::Start() { StartCoroutine(CountUp()); }

Routine Timer::CountUp() {
    while (Time > 0) {
        co_await Wait(1.0f);
        Time += 1;
        if (TimerTXT) TimerTXT->text = std::to_string(Time);
    }
}

}  // namespace Vrak
