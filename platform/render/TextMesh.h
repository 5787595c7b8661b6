#pragma once
// A line of text placed in the world (a name over a car); the window backend draws it
// facing wherever the object faces.
#include <string>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/TextAnchor.h"

namespace tolvan {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0;           // 0: the font's own size
    float characterSize = 1;    // world units per font unit
    float lineSpacing = 1;
    float offsetZ = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    std::string font;           // resource name; empty for the default font
    bool richText = true;
};

}  // namespace tolvan
