/*
 * Turns a world's UI widgets into ImGui draw commands. DrawWidgets walks the event system's draw
 * list, sends each graphic to the code for its kind inside that graphic's clip rectangle, and lays
 * the developer GUI on top. Sprite pixels go through TextureOf, which keeps a GL texture per
 * picture in a map shared by the whole process; the pass ends by deleting the textures whose
 * picture is gone. A GL context must be current and an ImGui frame begun before the call.
 */
#include "platform/window/UiDrawer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/render/Texture2D.h"
#include "platform/ui/DevGui.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "platform/window/ImGuiRenderer.h"

namespace tolvan {
namespace {

// Clamping keeps a channel above 1 from spilling into its neighbours in the packed value, and
// adding 0.5 rounds to the nearest step: 0.5 becomes 128, 1.2 becomes 255.
ImU32 ToImColor(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Widget rects count from the bottom of the screen; ImGui counts from the top.
ImVec2 TopLeft(const Rect& r, int screenHeight) { return {r.x, static_cast<float>(screenHeight) - r.yMax()}; }
// A rect with y 100 and height 50 on a screen 720 high runs from 570 at its top to 620 at its
// bottom in ImGui's terms.
ImVec2 BottomRight(const Rect& r, int screenHeight) { return {r.xMax(), static_cast<float>(screenHeight) - r.y}; }

// Sprite pictures on the GPU, uploaded again when their pixels were applied anew, and
// released once nothing holds the picture.
struct Uploaded {
    // Weak, so the cache does not keep a picture alive; its expiry is the signal to delete the GL
    // texture.
    std::weak_ptr<Texture2D> source;
    GLuint id = 0;
    // The picture's updateCount at the last upload, -1 before the first one.
    int updates = -1;
};
std::map<const Texture2D*, Uploaded>& Uploads() {
    static std::map<const Texture2D*, Uploaded> uploads;
    return uploads;
}

// Finds or makes the GL texture of a picture and brings its pixels up to date. The picture must
// not be null, and the id stays owned by the map.
GLuint TextureOf(const std::shared_ptr<Texture2D>& texture) {
    Uploaded& u = Uploads()[texture.get()];
    // The key is a bare address, which a new picture can get after an old one has died. Comparing
    // the owner as well keeps the new picture from being drawn with the dead one's texture.
    if (u.source.expired() || u.source.lock() != texture) {
        if (u.id) glDeleteTextures(1, &u.id);
        u = Uploaded{texture, 0, -1};
    }
    if (!u.id) {
        glGenTextures(1, &u.id);
        glBindTexture(GL_TEXTURE_2D, u.id);
        // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; with GL's
        // default the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Unchanged pixels are not sent again, so a still picture costs one map lookup a frame. A
    // changed one keeps its id and gets new storage, which allows its size to change too.
    if (u.updates != texture->updateCount()) {
        glBindTexture(GL_TEXTURE_2D, u.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->GetPixels32().data());
        glBindTexture(GL_TEXTURE_2D, 0);
        u.updates = texture->updateCount();
    }
    return u.id;
}

void ReleaseUnusedTextures() {
    for (auto it = Uploads().begin(); it != Uploads().end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            // erase hands back the next entry; stepping the erased iterator instead would be
            // undefined.
            it = Uploads().erase(it);
        } else {
            ++it;
        }
    }
}

// A part of the picture (pixels from its bottom-left) at a screen rect.
void DrawPart(ImDrawList* draw, GLuint id, Vec2 textureSize, Rect part, Rect screen, int screenHeight, ImU32 color) {
    // Besides empty rects this drops the middle parts of a sliced sprite narrower than two
    // borders, whose width comes out negative.
    if (screen.width <= 0 || screen.height <= 0 || part.width <= 0 || part.height <= 0) return;
    // Row 0 of the texture is the picture's bottom row, which GL puts at v = 0.
    ImVec2 uvTopLeft{part.x / textureSize.x, (part.y + part.height) / textureSize.y};
    ImVec2 uvBottomRight{(part.x + part.width) / textureSize.x, part.y / textureSize.y};
    draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), TopLeft(screen, screenHeight),
                   BottomRight(screen, screenHeight), uvTopLeft, uvBottomRight, color);
}

// Draws a sprite in one of three ways: a plain rectangle without a picture, nine parts for a
// sliced one, or else a single part cut to the filled share.
void DrawImage(ImDrawList* draw, const Image& image, int screenHeight) {
    const Color c = image.drawColor();
    if (c.a <= 0) return;
    const ImU32 color = ToImColor(c);
    const Sprite& sprite = image.sprite;
    if (!sprite.texture) {
        Rect r = image.FilledRect();
        draw->AddRectFilled(TopLeft(r, screenHeight), BottomRight(r, screenHeight), color);
        return;
    }
    const Vec2 size{static_cast<float>(sprite.texture->width()), static_cast<float>(sprite.texture->height())};
    // A sprite rect without area stands for the whole texture.
    const Rect whole = sprite.rect.width > 0 && sprite.rect.height > 0 ? sprite.rect : Rect{0, 0, size.x, size.y};
    const GLuint id = TextureOf(sprite.texture);
    if (image.type == ImageType::Sliced && sprite.border > 0) {
        // Nine parts: the corners keep their size, the edges and the middle stretch.
        const Rect r = image.DrawRect();
        // Shrinks the corners when the target is too small for two of them. A border of 20 in a
        // rect 200 by 30 gives a scale of 0.75, so the corners are 15 high and just meet.
        const float scale = std::min(1.0f, std::min(r.width, r.height) / (2 * sprite.border));
        const float b = sprite.border, s = b * scale;
        // px and py cut the picture, sx and sy cut the screen rect, all from left or bottom. Part
        // i, j lies between cuts i and i + 1, j and j + 1 in both, so the two sets must keep the
        // same order.
        const float px[4] = {whole.x, whole.x + b, whole.xMax() - b, whole.xMax()};
        const float py[4] = {whole.y, whole.y + b, whole.yMax() - b, whole.yMax()};
        const float sx[4] = {r.x, r.x + s, r.xMax() - s, r.xMax()};
        const float sy[4] = {r.y, r.y + s, r.yMax() - s, r.yMax()};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                DrawPart(draw, id, size, Rect{px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]},
                         Rect{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]}, screenHeight, color);
        return;
    }
    const Rect shown = image.FilledRect();
    const Rect full = image.DrawRect();
    Rect part = whole;
    if (full.width > 0 && full.height > 0) {  // a filled bar shows the matching part of the picture
        // Start and size are scaled from the full rect to the picture. If the right quarter of a
        // bar 200 wide is shown, a picture 128 wide starts 96 in and gives 32 of its pixels.
        part.x += (shown.x - full.x) / full.width * whole.width;
        part.y += (shown.y - full.y) / full.height * whole.height;
        part.width *= shown.width / full.width;
        part.height *= shown.height / full.height;
    }
    DrawPart(draw, id, size, part, shown, screenHeight, color);
}

// The text cursor of a field being typed into: a thin bar after the caret's character,
// blinking twice a second.
void DrawCaret(ImDrawList* draw, ImVec2 at, float height, Color color) {
    // Visible in the first half of each second of ImGui's clock.
    if (std::fmod(ImGui::GetTime(), 1.0) >= 0.5) return;
    draw->AddRectFilled({at.x, at.y}, {at.x + std::max(2.0f, height / 14), at.y + height}, ToImColor(color));
}

void DrawText(ImDrawList* draw, const Text& text, int screenHeight) {
    // Runs are laid out in a fixed-advance model; the real face is narrower or wider, so
    // each run is moved within its box by the label's alignment.
    const float align = AnchorFactors(text.alignment).x;
    const InputField* field = text.GetComponentInParent<InputField>();
    // -1 means no caret. The field must be focused and show this very label, so another label
    // under the same field gets none.
    int caret = field && field->isFocused() && field->textComponent.get() == &text ? field->caretPosition() : -1;
    const auto runs = text.DrawRuns();
    // An empty field has no run to measure, so the caret is placed from the label's own rect, with
    // the font size scaled as the object is.
    if (caret >= 0 && runs.empty()) {
        const Rect r = text.screenRect();
        const float h = static_cast<float>(text.fontSize) * std::fabs(FrameOf(text.gameObject()).scale.y);
        const ImVec2 top = TopLeft(r, screenHeight);
        DrawCaret(draw, {top.x + (r.width - 2) * align, top.y + (r.height - h) * 0.5f}, h, text.color);
    }
    auto sharesLine = [&runs](const TextDrawRun& run) {
        for (const TextDrawRun& other : runs)
            if (&other != &run && other.rect.y == run.rect.y && !other.text.empty()) return true;
        return false;
    };
    for (const TextDrawRun& run : runs) {
        if (run.color.a <= 0 || run.text.empty()) continue;
        float pixelSize = run.pixelSize;
        ImFont* font = gl::UiFont(pixelSize, run.bold);
        ImVec2 measured = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, run.text.c_str());
        // A run wider than its box would cover the next run of its line (a link inside a
        // sentence): it is drawn smaller to stay in the box its taps hit.
        if (measured.x > run.rect.width && run.rect.width > 0 && sharesLine(run)) {
            // A run measuring 120 in a box of 100 goes from size 24 to 20. It is measured again
            // because the placement below needs the width really drawn.
            pixelSize *= run.rect.width / measured.x;
            measured = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, run.text.c_str());
        }
        ImVec2 at = TopLeft(run.rect, screenHeight);
        // The spare width may be negative for a lone run: 140 in a box of 100, centred, starts 20
        // to the left and overhangs equally on both sides.
        at.x += (run.rect.width - measured.x) * align;
        at.y += (run.rect.height - measured.y) * 0.5f;
        if (text.outlineWidth > 0) {
            Color edge = text.outlineColor;
            // The outline fades along with its text.
            edge.a *= run.color.a;
            const float w = text.outlineWidth;
            // Eight shifted copies make the outline; they have to be queued before the text
            // itself, which then covers their middle.
            for (const ImVec2 d : {ImVec2{-w, 0}, ImVec2{w, 0}, ImVec2{0, -w}, ImVec2{0, w}, ImVec2{-w, -w}, ImVec2{w, w},
                                   ImVec2{-w, w}, ImVec2{w, -w}})
                draw->AddText(font, pixelSize, {at.x + d.x, at.y + d.y}, ToImColor(edge), run.text.c_str());
        }
        draw->AddText(font, pixelSize, at, ToImColor(run.color), run.text.c_str());
        // The caret counts code points over all runs. With runs of 5 and 4 characters, a caret at
        // 7 passes the first, leaving 2, and is drawn after the second character of the next. At
        // exactly 5 it stands at the end of the first run, and -1 then stops later runs from
        // drawing it again.
        if (caret >= 0) {
            const std::u32string cps = utf8::Decode(run.text);
            if (caret <= static_cast<int>(cps.size())) {
                const std::string before = utf8::Encode(std::u32string_view(cps).substr(0, static_cast<size_t>(caret)));
                const float x = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, before.c_str()).x;
                DrawCaret(draw, {at.x + x, at.y}, measured.y, run.color);
                caret = -1;
            } else {
                caret -= static_cast<int>(cps.size());
            }
        }
        if (run.underline)
            draw->AddLine({at.x, at.y + measured.y}, {at.x + measured.x, at.y + measured.y}, ToImColor(run.color),
                          std::max(1.0f, pixelSize / 14));
    }
}

// The developer GUI's controls of the last frame, over the widgets. Its rects already count
// from the top of the screen, as ImGui's do.
void DrawDevGui(ImDrawList* draw, const DevGui& gui) {
    for (const DevGuiCommand& c : gui.commands()) {
        const DevGuiStyle& style = c.style;
        const ImVec2 a{c.rect.x, c.rect.y}, b{c.rect.xMax(), c.rect.yMax()};
        if (c.clip) draw->PushClipRect({c.clip->x, c.clip->y}, {c.clip->xMax(), c.clip->yMax()}, true);
        Rect textRect = c.rect;
        if (c.kind == DevGuiControl::Toggle) {
            // The box is as high as a line with padding, but no higher than the control. Font size
            // 14 and padding 4 give 22, centred in a control 30 high with 4 above and below.
            const float box = std::min(c.rect.height, style.fontSize + 2 * style.padding);
            const ImVec2 boxA{a.x, a.y + (c.rect.height - box) / 2}, boxB{a.x + box, boxA.y + box};
            draw->AddRectFilled(boxA, boxB, ToImColor(style.backgroundColor), 3);
            if (c.on) draw->AddRectFilled({boxA.x + box * 0.25f, boxA.y + box * 0.25f}, {boxB.x - box * 0.25f, boxB.y - box * 0.25f},
                                          ToImColor(style.textColor), 2);
            textRect.x += box + style.padding;
            textRect.width -= box + style.padding;
        } else if (c.kind != DevGuiControl::Label) {
            Color back = style.backgroundColor;
            if (c.pressed) back = Color{back.r * 0.7f, back.g * 0.7f, back.b * 0.7f, back.a};
            draw->AddRectFilled(a, b, ToImColor(back), 4);
            if (c.focused) draw->AddRect(a, b, ToImColor(style.textColor), 4);
        }
        if (!c.text.empty()) {
            ImFont* font = gl::UiFont(style.fontSize, false);
            const ImVec2 measured = font->CalcTextSizeA(style.fontSize, FLT_MAX, 0, c.text.c_str());
            const Vec2 f = AnchorFactors(style.alignment);
            const float innerW = textRect.width - 2 * style.padding, innerH = textRect.height - 2 * style.padding;
            // Here y grows downwards while the anchor factor grows upwards, hence 1 - f.y: a
            // factor of 1 puts the text at the top.
            const ImVec2 at{textRect.x + style.padding + (innerW - measured.x) * f.x,
                            textRect.y + style.padding + (innerH - measured.y) * (1 - f.y)};
            draw->PushClipRect(a, b, true);
            draw->AddText(font, style.fontSize, at, ToImColor(style.textColor), c.text.c_str());
            draw->PopClipRect();
        }
        if (c.clip) draw->PopClipRect();
    }
}

}  // namespace

void DrawWidgets(World& world, int screenHeight, const UiTextureLookup& textures) {
    // The background list is drawn behind ImGui's own windows.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (Graphic* g : EventSystem::Of(world).DrawList()) {
        auto clip = g->clipRect();
        // The last argument intersects this clip with the one in force. Each push needs its pop
        // below, or the clip would carry over to later widgets.
        if (clip) draw->PushClipRect(TopLeft(*clip, screenHeight), BottomRight(*clip, screenHeight), true);
        if (auto* text = dynamic_cast<Text*>(g)) {
            DrawText(draw, *text, screenHeight);
        } else if (auto* image = dynamic_cast<Image*>(g)) {
            DrawImage(draw, *image, screenHeight);
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            Color c = g->drawColor();
            Rect r = g->screenRect();
            // Without a lookup, or while it answers 0, the raw image is left out instead of being
            // drawn as a blank rectangle.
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
    DrawDevGui(draw, EventSystem::Of(world).devGui());
    // Widgets drawn above still hold their pictures, so no texture queued in this pass is deleted
    // here.
    ReleaseUnusedTextures();
}

}  // namespace tolvan
