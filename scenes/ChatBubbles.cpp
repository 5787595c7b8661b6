#include "scenes/ChatBubbles.h"

#include "platform/engine/World.h"
#include "scenes/UiPlace.h"
#include "social/friends/FriendsScrollView.h"
#include "social/friends/MessageViewController.h"

namespace tolvan::scenes {

SceneObject& BuildBubbleRow(SceneObject& parent, float width) {
    RectTransform& row = Place(parent, "Message Row", {0.5f, 1}, {0, 0}, {width, kBubbleRowMinHeight});
    SceneObject& object = row.gameObject();
    object.AddComponent<Corvin::ScrollViewItem>().RTransform = row;
    object.AddComponent<Corvin::MessageViewController>().MainRect = row;
    object.SetActive(false);
    return object;
}

void RegisterChatBubbleTemplates() {}

}  // namespace tolvan::scenes
