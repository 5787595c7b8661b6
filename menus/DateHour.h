#pragma once
// A date and time stamp, rewritten every frame.
#include <ctime>
#include <string>

#include "common/Platform.h"
#include "platform/ui/Text.h"

namespace Vrak {

class DateHour : public Component {
public:
    std::string Date, Hour, Complete;
    Ref<Text> Stamp;

    void Update() override;

    // The three texts for a local time, in the invariant culture: "f" (full date, short
    // time), "d" (short date) and "t" (short time).
    struct Texts {
        std::string complete, date, hour;
    };
    static Texts Format(const std::tm& local);
};

}  // namespace Vrak
