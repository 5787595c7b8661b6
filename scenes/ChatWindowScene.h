#pragma once
// The one-to-one chat window, built by code: the partner's name and status line (or the
// typing dots), a recycled list of bubble rows, the input with its send button, and close.
#include <string>

namespace tolvan {
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kChatWindowTemplate = "Corvin/MessageWindow";

inline constexpr int kChatWindowRows = 8;            // the pool, and so the first page's size
inline constexpr int kChatMessageLimit = 500;        // characters in one message
inline constexpr float kChatStatusInterval = 10;     // seconds between the partner's status polls

// Builds the window under root (the template's recipe).
void BuildChatWindow(SceneObject& root);
// Registers the template under kChatWindowTemplate (once), with the bubble rows' own.
void RegisterChatWindowTemplate();

}  // namespace tolvan::scenes
