#pragma once
// Sizes its own rect to what its content asks for (a list that grows with its rows).
#include "platform/engine/Component.h"

namespace tolvan {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);
};

}  // namespace tolvan
