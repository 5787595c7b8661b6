#pragma once
// The one-to-one chat window: the newest page of messages, older and newer pages on
// scrolling, new messages and the partner's typing live, sending, unread and open-chat upkeep.
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/MethodTable.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class InputField;
class Text;
}  // namespace tolvan

namespace Corvin {

class FriendsScrollView;
class OnlineStatusController;

class FriendsMessageViewController : public tolvan::Component {
public:
    tolvan::Ref<FriendsScrollView> ScrollView;
    int AutoLoadCount = 3;
    tolvan::Ref<tolvan::InputField> MessageInput;
    tolvan::Ref<tolvan::Text> UsernameLabel;
    tolvan::Ref<tolvan::Text> ActivityLabel;
    tolvan::Ref<OnlineStatusController> OnlineController;
    tolvan::Ref<tolvan::SceneObject> TypingAnimation;
    std::vector<std::string> MessagesKeys;
    int MessagesLoaded = 0;
    bool FirstMessagesWasLoaded = false;
    bool WasReachEnd = false;
    std::string LastMessageKey;
    std::string loadedID;
    bool SkipFirstTyping = false;
    tolvan::backend::DatabaseQuery DRMessageAdded;
    tolvan::backend::DatabaseReference DRMessageTyping;

    void OnDisable() override;
    void LoadUserMessages(const std::string& userID);
    void LoadContent(int startIndex, int endIndex, bool forward);
    void AutoLoadContent(bool forward);
    void OnMessagesLoaded(const MessagesCallback& result);
    void AddListeners();
    void RemoveListeners();
    void HandleMessageAdded(const tolvan::backend::ChildEvent& event);
    void HandleMessageTyping(const tolvan::backend::ValueEvent& event);
    void StartTypingAnimation();
    void OnInputChanged(const std::string& text);
    void UploadMessage();
    void OnUploadMessageComplete(const UploadMessagesCallback& result);
    void OnOnlineStatusUpdated();
    void CloseWindows();
    bool AddMessageKey(const std::string& key, bool top);
    void RemoveKeyAt(int position);

    // The typing timer: the dots stay 3 s after the partner's last edit.
    tolvan::Routine OnStartTypingAnimation();

    static void BindMethods(tolvan::MethodTable<FriendsMessageViewController>& t) {
        t.Bind("AutoLoadContent", &FriendsMessageViewController::AutoLoadContent);
    }

    static constexpr float kTypingShownSeconds = 3;

private:
    void ShowTyping(bool typing);
    // A message the chat may show: one of its two members wrote it.
    bool IsMember(const std::string& userID) const;
    std::string OwnId() const;
    void HandleUnreadChanged(const tolvan::backend::ValueEvent& event);

    // Every open and every close starts a new chat: answers and events of an older one are dropped.
    int generation_ = 0;
    std::weak_ptr<tolvan::backend::BackendClient> listenClient_;
    tolvan::backend::ListenerId addedListener_ = 0, typingListener_ = 0, unreadListener_ = 0;
};

}  // namespace Corvin
