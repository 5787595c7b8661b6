#pragma once
// The scene builders' shared widgets: one look for labels, pictures, panels and buttons on
// every screen, drawn from the UI sprite sheet.
#include <functional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/TextAnchor.h"
#include "scenes/UiPlace.h"

namespace tolvan {
struct Sprite;
class Button;
class Image;
class Slider;
class Selectable;
class Text;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kUiSheet = "UI/Sprites";

inline const Color kUiButton{0.2f, 0.24f, 0.34f, 1};
inline const Color kUiPrimary{0.95f, 0.68f, 0.08f, 1};
inline const Color kUiAccent{1, 0.8f, 0.15f, 1};
inline const Color kUiMuted{0.68f, 0.72f, 0.8f, 1};
inline const Color kUiDark{0.05f, 0.05f, 0.07f, 1};
// Panels differ only in how much of the scene behind them shows through.
inline Color UiPanel(float alpha) { return {0.06f, 0.07f, 0.1f, alpha}; }

Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            TextAnchor alignment, const std::string& text = "", Color color = Color::white());
// Centred text.
Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            const std::string& text = "", Color color = Color::white());

// A named sprite of the sheet (none: a plain colour); a bordered sprite is drawn nine-sliced.
// A plain picture keeps its shape inside its box.
Image& Picture(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& sprite,
               Color color = Color::white());
// A sprite of another sheet.
Image& Picture(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const Sprite& sprite,
               Color color = Color::white());

// A panel takes the pointer, so the scene behind it is not dragged or clicked through it.
SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color);

void Tint(Selectable& selectable);

// The slider on an object whose fill and handle are placed: a clear hit area over it, the
// handle as the graphic that tints.
Slider& WireSlider(SceneObject& object, Image& fill, Image& handle, float lo, float hi);

struct ButtonLook {
    ButtonLook(Color color = kUiButton, std::string icon = {}, float captionScale = 0.36f)
        : color(color), icon(std::move(icon)), captionScale(captionScale) {}
    Color color;
    std::string icon;    // a sprite shown before the caption
    float captionScale;  // caption height as a share of the button's
};

// The caption is the child "Caption"; dark on light faces, white on dark ones.
Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                   std::function<void()> onClick, const ButtonLook& look = {});
Text* CaptionOf(Button& button);

Button& ArrowButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, bool right,
                    std::function<void()> onClick);

}  // namespace tolvan::scenes
