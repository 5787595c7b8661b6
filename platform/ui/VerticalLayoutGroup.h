#pragma once
// Children from top to bottom.
#include "platform/ui/LayoutGroup.h"

namespace tolvan {

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace tolvan
