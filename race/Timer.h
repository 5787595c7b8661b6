#pragma once
// A clock that counts up once a second from its start value.
#include "common/Platform.h"
#include "platform/ui/Text.h"

namespace Vrak {

class Timer : public Component {
public:
    int Time = 1;
    Ref<Text> TimerTXT;

    void Start() override;

private:
    Routine CountUp();
};

}  // namespace Vrak
