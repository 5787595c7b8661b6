#include "platform/window/UiDrawer.h"

#include <imgui.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace tolvan {
namespace {

ImU32 ToImColor(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Widget rects count from the bottom of the screen; ImGui counts from the top.
ImVec2 TopLeft(const Rect& r, int screenHeight) { return {r.x, static_cast<float>(screenHeight) - r.yMax()}; }
ImVec2 BottomRight(const Rect& r, int screenHeight) { return {r.xMax(), static_cast<float>(screenHeight) - r.y}; }

}  // namespace

void DrawWidgets(World& world, int screenHeight, const UiTextureLookup& textures) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    for (Graphic* g : EventSystem::Of(world).DrawList()) {
        auto clip = g->clipRect();
        if (clip) draw->PushClipRect(TopLeft(*clip, screenHeight), BottomRight(*clip, screenHeight), true);
        if (auto* text = dynamic_cast<Text*>(g)) {
            for (const TextDrawRun& run : text->DrawRuns()) {
                if (run.color.a <= 0) continue;
                draw->AddText(font, run.pixelSize, TopLeft(run.rect, screenHeight), ToImColor(run.color), run.text.c_str());
                if (run.bold)  // no bold face in the default font: a second pass one pixel over
                    draw->AddText(font, run.pixelSize, {TopLeft(run.rect, screenHeight).x + 1, TopLeft(run.rect, screenHeight).y},
                                  ToImColor(run.color), run.text.c_str());
            }
        } else if (auto* image = dynamic_cast<Image*>(g)) {
            Color c = g->drawColor();
            if (c.a > 0) {
                Rect r = image->FilledRect();
                draw->AddRectFilled(TopLeft(r, screenHeight), BottomRight(r, screenHeight), ToImColor(c));
            }
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            Color c = g->drawColor();
            Rect r = g->screenRect();
            const unsigned name = textures ? textures(raw->mainTexture()) : 0;
            if (name != 0 && c.a > 0) {
                // GL textures keep their bottom row first, so the top of the picture is v = yMax.
                const Rect& uv = raw->uvRect;
                draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)), TopLeft(r, screenHeight),
                               BottomRight(r, screenHeight), {uv.x, uv.yMax()}, {uv.xMax(), uv.y}, ToImColor(c));
            }
        } else {
            Color c = g->drawColor();
            Rect r = g->screenRect();
            if (c.a > 0) draw->AddRectFilled(TopLeft(r, screenHeight), BottomRight(r, screenHeight), ToImColor(c));
        }
        if (clip) draw->PopClipRect();
    }
}

}  // namespace tolvan
