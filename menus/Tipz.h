#pragma once
// One random tip from the text table on a loading screen.
#include "common/Platform.h"
#include "platform/ui/Text.h"
#include "race/Localization.h"

namespace Vrak {

class Tipz : public Component {
public:
    int tipsNumber = 0;  // tips are lines 0 to tipsNumber - 1
    Ref<Localization> LocalizationManager;
    Ref<Text> text;

    // Line 1 of the text table is already a race text: only line 0 is a tip.
    static constexpr int kTipLines = 1;

    void Start() override;
};

}  // namespace Vrak
