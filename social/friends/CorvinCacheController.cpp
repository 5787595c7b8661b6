#include "social/friends/CorvinCacheController.h"

// Filled in by its own work; empty so that the rest links.
namespace Corvin {

void CorvinCacheController::Start() {}
void CorvinCacheController::LoadDictionary() {}
void CorvinCacheController::SaveAvatarToDisk(const SaveAvatarResponse& response) {}
void CorvinCacheController::CheckForNewAvatar(const std::string& userID, std::function<void()> getImageMethod) {}
std::shared_ptr<tolvan::Texture2D> CorvinCacheController::GetCachedUserAvatar(const std::string& userID) { return {}; }
bool CorvinCacheController::HasCachedAvatar(const std::string& userID) { return {}; }
bool CorvinCacheController::ContainUserID(const std::string& userID) const { return {}; }
const CacheUserData* CorvinCacheController::GetDataByID(const std::string& userID) const { return {}; }
std::string CorvinCacheController::GetMd5Hash(const std::string& text) { return {}; }
void CorvinCacheController::SaveUsersAvatarsToDisk() {}
bool CorvinCacheController::Exists(const std::string& name) const { return {}; }
std::string CorvinCacheController::ReadText(const std::string& name) const { return {}; }
std::optional<std::vector<unsigned char>> CorvinCacheController::Read(const std::string& name) const { return {}; }
void CorvinCacheController::Write(const std::string& name, const std::vector<unsigned char>& bytes) {}
void CorvinCacheController::WriteText(const std::string& name, const std::string& text) {}
void CorvinCacheController::Remove(const std::string& name) {}

}  // namespace Corvin
