#include "social/friends/FriendsMessageViewController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void FriendsMessageViewController::OnDisable() {}
void FriendsMessageViewController::LoadUserMessages(const std::string& userID) {}
void FriendsMessageViewController::LoadContent(int startIndex, int endIndex, bool forward) {}
void FriendsMessageViewController::AutoLoadContent(bool forward) {}
void FriendsMessageViewController::OnMessagesLoaded(const MessagesCallback& result) {}
void FriendsMessageViewController::AddListeners() {}
void FriendsMessageViewController::RemoveListeners() {}
void FriendsMessageViewController::HandleMessageAdded(const tolvan::backend::ChildEvent& event) {}
void FriendsMessageViewController::HandleMessageTyping(const tolvan::backend::ValueEvent& event) {}
void FriendsMessageViewController::StartTypingAnimation() {}
void FriendsMessageViewController::OnInputChanged(const std::string& text) {}
void FriendsMessageViewController::UploadMessage() {}
void FriendsMessageViewController::OnUploadMessageComplete(const UploadMessagesCallback& result) {}
void FriendsMessageViewController::OnOnlineStatusUpdated() {}
void FriendsMessageViewController::CloseWindows() {}
bool FriendsMessageViewController::AddMessageKey(const std::string& key, bool top) { return {}; }
void FriendsMessageViewController::RemoveKeyAt(int position) {}

}  // namespace Corvin
