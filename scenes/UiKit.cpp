/*
 * Makes the widgets the scene builders share, all placed through Place and then given their
 * graphic. Picture is the base of panels, buttons and arrows; it leaves the pointer off, and the
 * widgets that need it turn it on again. Buttons and sliders take their state colours from Tint. A
 * caption is found later by its child name, so MakeButton and CaptionOf must agree on "Caption".
 */
#include "scenes/UiKit.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"

namespace tolvan::scenes {

Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            TextAnchor alignment, const std::string& text, Color color) {
    Text& t = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    // Text lets the pointer through, so a caption does not take the press meant for the button
    // under it.
    t.raycastTarget = false;
    return t;
}

Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            const std::string& text, Color color) {
    return Label(parent, name, anchor, offset, size, fontSize, TextAnchor::MiddleCenter, text, color);
}

Image& Picture(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const Sprite& sprite,
               Color color) {
    Image& image = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Image>();
    image.sprite = sprite;
    image.type = image.sprite.border > 0 ? ImageType::Sliced : ImageType::Simple;
    // Only an unsliced picture with a real sprite keeps its shape. A plain colour has no shape to
    // keep and fills its whole box.
    image.preserveAspect = image.type == ImageType::Simple && !image.sprite.empty();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Image& Picture(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& sprite,
               Color color) {
    return Picture(parent, name, anchor, offset, size, sprite.empty() ? Sprite{} : SpriteSheet::Get(kUiSheet, sprite), color);
}

SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color) {
    Image& back = Picture(parent, name, anchor, offset, size, "Panel", color);
    back.raycastTarget = true;
    return back.gameObject();
}

void Tint(Selectable& s) {
    s.colors.normalColor = Color::white();
    s.colors.highlightedColor = Color{1.15f, 1.15f, 1.15f, 1};
    s.colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
    s.colors.selectedColor = Color{1.1f, 1.1f, 1.1f, 1};
    s.colors.disabledColor = Color{0.45f, 0.45f, 0.45f, 0.55f};
}

Slider& WireSlider(SceneObject& object, Image& fill, Image& handle, float lo, float hi) {
    // The slider's own object needs a graphic to be hit on. It is fully clear, and its
    // raycastTarget is left at the Image default, unlike in Picture.
    Image& hit = object.AddComponent<Image>();
    hit.color = Color{0, 0, 0, 0};
    auto& slider = object.AddComponent<Slider>();
    Tint(slider);
    slider.targetGraphic = handle;
    slider.fillRect = fill.rectTransform();
    slider.handleRect = handle.rectTransform();
    slider.minValue = lo;
    slider.maxValue = hi;
    return slider;
}

Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                   std::function<void()> onClick, const ButtonLook& look) {
    Image& face = Picture(parent, name, anchor, offset, size, "Button", look.color);
    face.raycastTarget = true;
    Button& button = face.gameObject().AddComponent<Button>();
    Tint(button);
    if (onClick) button.onClick.AddListener(std::move(onClick));
    float textShift = 0;
    if (!look.icon.empty()) {
        const float iconSize = size.y * 0.56f;
        // A rough width, one fifth of the button's height for each byte of the caption, so letters
        // of several bytes count more than once. For "RACE" on a button 64 high it is 4 * 64 * 0.2
        // = 51.2, which puts the icon's centre at -33.6 and shifts the text right by about 21.9.
        const float captionWidth = static_cast<float>(caption.size()) * size.y * 0.2f;
        Picture(face.gameObject(), "Icon", kCentre, {-captionWidth / 2 - 8, 0}, {iconSize, iconSize}, look.icon);
        textShift = iconSize / 2 + 4;
    }
    // The sum of red, green and blue picks the caption colour, alpha left out: kUiMuted gives 2.2
    // and a dark caption, kUiButton 0.78 and a white one.
    const Color c = look.color;
    Label(face.gameObject(), "Caption", kCentre, {textShift, 0}, size, static_cast<int>(size.y * look.captionScale), caption,
          c.r + c.g + c.b > 2.0f ? kUiDark : Color::white());
    return button;
}

// Gives null when there is no child "Caption", as on an ArrowButton, so callers must check.
Text* CaptionOf(Button& button) {
    Transform* caption = button.gameObject().transform().Find("Caption");
    return caption ? caption->gameObject().GetComponent<Text>() : nullptr;
}

Button& ArrowButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, bool right,
                    std::function<void()> onClick) {
    Image& face = Picture(parent, name, anchor, offset, {size, size}, right ? "ArrowRight" : "ArrowLeft");
    face.raycastTarget = true;
    Button& button = face.gameObject().AddComponent<Button>();
    Tint(button);
    // An empty function is not added, so a caller may pass none and attach its listener later.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace tolvan::scenes
