#pragma once
// The chat's message-bubble row and the in-game toast, built by code: the chat window's
// list makes its pool of rows with BuildBubbleRow; the friends host makes the toast from
// its template.
#include <string>

namespace tolvan {
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kNotificationTemplate = "Corvin/NotificationWindow";
inline const std::string kNotificationSound = "FriendsNotification";

inline constexpr float kBubbleRowWidth = 620;       // the row's width in canvas units
inline constexpr float kBubbleRowMinHeight = 96;    // a one-line message's row

// One bubble row under parent (a scroll list's content), hidden until it is filled: the
// returned object carries the ScrollViewItem and the MessageViewController.
SceneObject& BuildBubbleRow(SceneObject& parent, float width = kBubbleRowWidth);

// Registers the toast template under kNotificationTemplate (once).
void RegisterChatBubbleTemplates();

}  // namespace tolvan::scenes
