#pragma once
// Other users' avatars on disk: one file per user with the downloaded bytes, and an index of
// the MD5 of the address each came from, so a picture is fetched again only when it changed.
#include <filesystem>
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
    std::string AvatarUrl;  // the MD5 of the download address, not the address
};

struct DictionayData {
    std::vector<CacheUserData> UserDatabase;
};

class CorvinCacheController : public tolvan::Component {
public:
    static inline const std::string DictionaryFile = "UserDictioanary.json";
    // Ids come from other clients: a cache of every user ever met would grow without end,
    // so past this many the oldest entry goes, with its picture.
    static constexpr size_t kMaxCachedUsers = 500;
    // A picture file past this is not the avatar this cache wrote (the download's own limit).
    static constexpr int64_t kMaxAvatarFileBytes = 4194304;
    // The index of kMaxCachedUsers entries stays far below this.
    static constexpr int64_t kMaxIndexBytes = 8 * 1024 * 1024;

    std::string AbsolutePath;
    DictionayData SavedData;

    // The folder the cache lives in; empty (the default) is the game's data folder.
    static void SetDataFolder(const std::filesystem::path& folder);

    void Start() override;
    void LoadDictionary();
    void SaveAvatarToDisk(const SaveAvatarResponse& response);
    void CheckForNewAvatar(const std::string& userID, std::function<void()> getImageMethod);
    // Null when the file is missing or not a picture within the avatar budget.
    std::shared_ptr<tolvan::Texture2D> GetCachedUserAvatar(const std::string& userID);
    bool HasCachedAvatar(const std::string& userID);
    bool ContainUserID(const std::string& userID) const;
    const CacheUserData* GetDataByID(const std::string& userID) const;
    static std::string GetMd5Hash(const std::string& text);
    void SaveUsersAvatarsToDisk();

    // The file operations below take a user id. Ids of letters, digits, "_" and "-" (1 to 128)
    // name their file as they are; any other id, which could point outside the folder or at
    // the index, names it by its MD5.
    static std::string FileNameFor(const std::string& name);
    bool Exists(const std::string& name) const;
    std::string ReadText(const std::string& name) const;
    std::optional<std::vector<unsigned char>> Read(const std::string& name) const;
    void Write(const std::string& name, const std::vector<unsigned char>& bytes);
    void WriteText(const std::string& name, const std::string& text);
    void Remove(const std::string& name);

private:
    static std::string DefaultPath();
    std::filesystem::path Folder() const;
    std::filesystem::path PathOf(const std::string& name) const;
    std::filesystem::path IndexPath() const;
    void EnsurePath();
    std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& file, int64_t maxBytes) const;
    bool WriteFile(const std::filesystem::path& file, const char* data, size_t size);
};

}  // namespace Corvin
