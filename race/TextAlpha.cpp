#include "race/TextAlpha.h"

#include <cmath>

namespace Vrak {

namespace {
// A triangle wave over [0, length]: 0 up to length and back to 0.
float PingPong(float t, float length) {
    const float wrapped = std::fmod(std::fabs(t), 2 * length);
    return length - std::fabs(wrapped - length);
}
}  // namespace

void TextAlpha::Start() { text = GetComponent<Text>(); }

void TextAlpha::Update() {
    if (!text || !text->enabled() || text->text.empty()) return;
    text->color.a = PingPong(Time::unscaledTime() * fadeSpeed, 1);
}

}  // namespace Vrak
