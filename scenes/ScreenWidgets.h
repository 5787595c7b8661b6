/*
 * Stacks small helpers on one another: Place makes the rectangle, Label and Picture put a graphic
 * on it that ignores ray casts, and Panel and MakeButton build on Picture and turn ray casts back
 * on. The returned references let callers adjust a widget after its defaults are set.
 */
#pragma once
// Widgets as the cover studio, the credits and the title screen build them: text, pictures
// from the menu's sprite sheet, buttons with a caption, full-screen layers.
#include <functional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "scenes/UiPlace.h"

namespace tolvan::scenes::widgets {

inline const std::string kSheet = "UI/Sprites";
inline const Color kPanel{0.06f, 0.07f, 0.1f, 0.92f};
inline const Color kButton{0.2f, 0.24f, 0.34f, 1};
inline const Color kPrimary{0.95f, 0.68f, 0.08f, 1};
inline const Color kAccent{1, 0.8f, 0.15f, 1};
inline const Color kMuted{0.75f, 0.78f, 0.85f, 1};
inline const Color kDark{0.05f, 0.05f, 0.07f, 1};

inline Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
                   const std::string& text, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text& t = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    // Text lets pointer hits through, so a caption does not block the button it lies on.
    t.raycastTarget = false;
    return t;
}

inline Image& Picture(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                      const Sprite& sprite, Color color) {
    Image& image = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Image>();
    image.sprite = sprite;
    // A bordered sprite is sliced so that its edges keep their size when the rectangle grows; one
    // without a border is simply stretched.
    image.type = sprite.border > 0 ? ImageType::Sliced : ImageType::Simple;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// Unlike Picture, this does not look at the sprite's border and leaves the image type as created.
inline Image& FullScreen(SceneObject& parent, const std::string& name, const Sprite& sprite, Color color) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    Image& image = rt.gameObject().AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

inline SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    Image& panel = Picture(parent, name, anchor, offset, size, SpriteSheet::Get(kSheet, "Panel"), kPanel);
    // The panel's empty area takes pointer hits, which keeps them from controls behind it.
    panel.raycastTarget = true;
    return panel.gameObject();
}

inline Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                          const std::string& caption, std::function<void()> onClick, Color color = kButton) {
    Image& face = Picture(parent, name, anchor, offset, size, SpriteSheet::Get(kSheet, "Button"), color);
    face.raycastTarget = true;
    Button& button = face.gameObject().AddComponent<Button>();
    button.colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
    // An empty function is skipped, as calling one would throw; callers may pass {} and add a
    // listener later.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The caption scales with the height: 56 gives 21 after the cast. Its colour follows the sum
    // of the face's channels, alpha left out: kPrimary adds up to 1.71 and keeps white text, while
    // kMuted at 2.38 gets dark text.
    Label(face.gameObject(), "Caption", kCentre, {0, 0}, size, static_cast<int>(size.y * 0.38f), caption,
          color.r + color.g + color.b > 2.0f ? kDark : Color::white());
    return button;
}

}  // namespace tolvan::scenes::widgets
