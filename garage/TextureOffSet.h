#pragma once
// The track's animated direction arrows and finish texture.
#include "platform/engine/Component.h"

class TextureOffSet : public tolvan::Component {
public:
    void StartArrow(bool isReverse) { (void)isReverse; }
};
