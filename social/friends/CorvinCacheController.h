#pragma once
// Other users' avatars on disk: one file per user with the downloaded bytes, and an index of
// the digest of the address each came from, so a picture is fetched again only when it changed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class Texture2D;
}

namespace Corvin {

struct CacheUserData {
    std::string UserID;
    std::string AvatarUrl;  // the digest of the download address, not the address
};

struct DictionayData {
    std::vector<CacheUserData> UserDatabase;
};

class CorvinCacheController : public tolvan::Component {
public:
    static inline const std::string DictionaryFile = "UserDictioanary.json";

    std::string AbsolutePath;
    DictionayData SavedData;

    void Start() override;
    void LoadDictionary();
    void SaveAvatarToDisk(const SaveAvatarResponse& response);
    void CheckForNewAvatar(const std::string& userID, std::function<void()> getImageMethod);
    std::shared_ptr<tolvan::Texture2D> GetCachedUserAvatar(const std::string& userID);
    bool HasCachedAvatar(const std::string& userID);
    bool ContainUserID(const std::string& userID) const;
    const CacheUserData* GetDataByID(const std::string& userID) const;
    static std::string GetMd5Hash(const std::string& text);
    void SaveUsersAvatarsToDisk();

    bool Exists(const std::string& name) const;
    std::string ReadText(const std::string& name) const;
    std::optional<std::vector<unsigned char>> Read(const std::string& name) const;
    void Write(const std::string& name, const std::vector<unsigned char>& bytes);
    void WriteText(const std::string& name, const std::string& text);
    void Remove(const std::string& name);
};

}  // namespace Corvin
