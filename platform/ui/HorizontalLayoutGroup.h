#pragma once
// Children from left to right.
#include "platform/ui/LayoutGroup.h"

namespace tolvan {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace tolvan
