#pragma once
// The key C slows the game down to SlowMoValue.
#include "common/Platform.h"

namespace Vrak {

class SlowMotion : public Component {
public:
    float SlowMoValue = 1;

    void Update() override;
    void OnDestroy() override;

private:
    bool slowed_ = false;
};

}  // namespace Vrak
