#pragma once
// Overrides the sizes an object offers to its parent's layout group; -1 leaves one alone.
#include "platform/engine/Component.h"

namespace tolvan {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

}  // namespace tolvan
