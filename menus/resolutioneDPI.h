#pragma once
// A resolution panel: shows the screen's density and size and tries preset sizes and
// scaling factors. It stores nothing; the options screen owns the stored factor.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/Platform.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include <fmt/format.h>
#include "platform/ui/Text.h"

namespace Vrak {

class resolutioneDPI : public Component {
public:
    int ResolutionX = 1280;
    int ResolutionY = 720;
    Ref<Text> DPI, X, Y;
    float ResFactor = 1.0f;

    void Update() override {
        if (DPI) DPI->text = fmt::format("DPI: {}", Screen::dpi());
        if (X) X->text = "X: " + std::to_string(Screen::width());
        if (Y) Y->text = "Y: " + std::to_string(Screen::height());
    }

    void SetDPIFactor(float factor) { QualitySettings::SetResolutionScalingFixedDPIFactor(factor); }

    void SetResFactor(float factor) {
        ResFactor = factor;
        SetResolution();
    }

    // 0, 1, 2 (nearest, halves to even): 640 x 480, 800 x 600, 1280 x 720; others keep the size.
    void SetRes(float index) {
        const float a = std::nearbyint(index);  // the default rounding mode sends halves to the even neighbour
        if (a == 0 || a == 1 || a == 2) {
            const int i = static_cast<int>(a);
            constexpr int widths[] = {640, 800, 1280};
            ResolutionX = widths[i];
            ResolutionY = 480 + 120 * i;
        }
        SetResolution();
    }

    void SetResolution() {
        // Never below one pixel, whatever factor a slider hands in.
        const int w = std::max(1, static_cast<int>(std::lround(ResFactor * static_cast<float>(ResolutionX))));
        const int h = std::max(1, static_cast<int>(std::lround(ResFactor * static_cast<float>(ResolutionY))));
        Screen::SetResolution(w, h, Screen::fullScreen());
    }

    static void BindMethods(MethodTable<resolutioneDPI>& t) {
        t.Bind("SetDPIFactor", &resolutioneDPI::SetDPIFactor);
        t.Bind("SetResFactor", &resolutioneDPI::SetResFactor);
        t.Bind("SetRes", &resolutioneDPI::SetRes);
    }
};

}  // namespace Vrak
