/*
 * Stores users' avatar pictures as files in one folder, beside a JSON index that pairs each user
 * id with the MD5 of the URL its picture came from. Start settles the folder and loads the index
 * into SavedData, which the lookups and saves then share. CheckForNewAvatar hashes the current URL
 * and calls for a download when the index disagrees; SaveAvatarToDisk then records the new hash
 * and writes the picture. Names become file paths through PathOf, and both pictures and index are
 * written by WriteFile.
 */
#include "social/friends/CorvinCacheController.h"

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/render/Texture2D.h"
#include "platform/store/SettingsStore.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileBackendController.h"

namespace Corvin {

namespace fs = std::filesystem;
namespace Log = tolvan::Log;

namespace {
// An empty path means no override. The function-local static is built on first use, so it can be
// set at any point of start-up.
fs::path& FolderOverride() {
    static fs::path folder;
    return folder;
}

// Decides which names may serve as file names unchanged. Slashes and dots are refused, so a name
// such as "../x" cannot lead out of the folder; it gets a hashed name instead.
bool IsPlainId(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}
}  // namespace

// Affects components whose AbsolutePath is still empty. EnsurePath fills that field once and keeps
// it, so call this before Start.
void CorvinCacheController::SetDataFolder(const fs::path& folder) { FolderOverride() = folder; }

void CorvinCacheController::Start() {
    EnsurePath();
    LoadDictionary();
}

std::string CorvinCacheController::DefaultPath() {
    fs::path folder = FolderOverride().empty() ? tolvan::Settings::DataFolder() : FolderOverride();
    return folder.string() + "/";
}

void CorvinCacheController::EnsurePath() {
    if (AbsolutePath.empty()) AbsolutePath = DefaultPath();
}

// Before the first frame the folder is not set yet; a file is never looked for beside the program.
fs::path CorvinCacheController::Folder() const { return AbsolutePath.empty() ? fs::path(DefaultPath()) : fs::path(AbsolutePath); }

std::string CorvinCacheController::FileNameFor(const std::string& name) {
    if (IsPlainId(name)) return name;
    // "." is no id letter, so a hashed name never meets a plain id's file, nor the index's.
    return "avatar." + tolvan::Md5Hex(name);
}

fs::path CorvinCacheController::PathOf(const std::string& name) const { return Folder() / FileNameFor(name); }
fs::path CorvinCacheController::IndexPath() const { return Folder() / DictionaryFile; }

void CorvinCacheController::LoadDictionary() {
    EnsurePath();
    SavedData = {};
    std::error_code ec;
    // A missing index is the normal first run and returns without a warning.
    if (!fs::is_regular_file(IndexPath(), ec)) return;
    auto bytes = ReadFile(IndexPath(), kMaxIndexBytes);
    const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below. An oversized or unopenable index arrives here as empty text and ends
    // the same way.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("UserDatabase") || !j["UserDatabase"].is_array()) {
        // Pictures are only a cache: a broken index starts again empty and fills as avatars load.
        Log::Warningf("Friends: the avatar index {} is unreadable; it starts empty", DictionaryFile);
        return;
    }
    std::set<std::string> seen;
    for (const auto& e : j["UserDatabase"]) {
        // A malformed entry is skipped by itself and the rest of the index is kept.
        if (!e.is_object()) continue;
        auto id = e.find("UserID");
        auto url = e.find("AvatarUrl");
        if (id == e.end() || url == e.end() || !id->is_string() || !url->is_string()) continue;
        if (!seen.insert(id->get<std::string>()).second) continue;  // the first entry of an id wins, as the lookups read
        SavedData.UserDatabase.push_back({id->get<std::string>(), url->get<std::string>()});
    }
    // New ids are appended and updates stay in place, so the front holds the ids added earliest.
    // With 3 entries too many, the first 3 are dropped.
    if (SavedData.UserDatabase.size() > kMaxCachedUsers)
        SavedData.UserDatabase.erase(SavedData.UserDatabase.begin(),
                                     SavedData.UserDatabase.end() - static_cast<std::ptrdiff_t>(kMaxCachedUsers));
}

void CorvinCacheController::SaveAvatarToDisk(const SaveAvatarResponse& response) {
    EnsurePath();
    const std::string hash = GetMd5Hash(response.DownloadURL);
    bool found = false;
    // A known user's hash is replaced in place, which keeps the list's size and order, so a
    // refreshed avatar does not move away from the evicting end.
    for (auto& e : SavedData.UserDatabase)
        if (e.UserID == response.UserID) {
            e.AvatarUrl = hash;
            found = true;
            break;
        }
    if (!found) {
        // Makes room before appending, so the list never ends above kMaxCachedUsers here. The
        // picture is removed first because its file name comes from the entry about to be erased.
        while (SavedData.UserDatabase.size() >= kMaxCachedUsers) {
            Remove(SavedData.UserDatabase.front().UserID);
            SavedData.UserDatabase.erase(SavedData.UserDatabase.begin());
        }
        SavedData.UserDatabase.push_back({response.UserID, hash});
    }
    SaveUsersAvatarsToDisk();
    WriteFile(PathOf(response.UserID), response.TextureBytes.data(), response.TextureBytes.size());
}

// Calls getImageMethod when the user's current avatar URL differs from the one recorded. A failed
// URL lookup calls nothing, so whatever picture is cached stays in use.
void CorvinCacheController::CheckForNewAvatar(const std::string& userID, std::function<void()> getImageMethod) {
    Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get();
    CorvinManager* manager = CorvinManager::Instance().get();
    if (!profile || !getImageMethod) return;
    const ImageSize size = manager ? manager->FRIENDS_SETTING().FriendsAvatarSize : ImageSize::Origin;
    // The answer may come after this component is destroyed; the Ref lets the callback notice that
    // and stop.
    tolvan::Ref<CorvinCacheController> self = this;
    profile->GetProfileImageURLByUserID(
        userID, size, [self, userID, getImageMethod = std::move(getImageMethod)](const Pellum::CallbackGetProfileImageURL& r) {
            if (!self || !r.IsSuccess) return;
            const CacheUserData* entry = self->GetDataByID(userID);
            // A picture on disk that the index does not know is of unknown age: fetched again.
            if (!entry || entry->AvatarUrl != GetMd5Hash(r.DownloadUrl)) getImageMethod();
        });
}

// Returns null both when no readable file exists and when its bytes do not decode, so a caller
// handles one case: no cached picture.
std::shared_ptr<tolvan::Texture2D> CorvinCacheController::GetCachedUserAvatar(const std::string& userID) {
    auto bytes = Read(userID);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<tolvan::Texture2D>(2, 2, tolvan::TextureFormat::RGBA32, false);
    const auto budget = tolvan::PixelBudget::Square(2048);  // the profile's own avatar limit
    // Ties the budget above to the profile component's limit of 4,194,304 pixels. Changing either
    // number alone stops the build instead of letting the cache refuse avatars that the profile
    // accepts.
    static_assert(2048 * 2048 == Pellum::ProfileBackendController::kMaxAvatarPixels);
    std::string why;
    if (!texture->LoadImage(std::span<const uint8_t>(bytes->data(), bytes->size()), budget, &why)) {
        Log::Warningf("Friends: the cached avatar of a user is not a picture ({}); it is downloaded again", why);
        return nullptr;
    }
    return texture;
}

// Asks the disk, whereas ContainUserID asks the index in memory. The two can disagree, for example
// when an index was unreadable and started empty while the pictures remained.
bool CorvinCacheController::HasCachedAvatar(const std::string& userID) { return Exists(userID); }

bool CorvinCacheController::ContainUserID(const std::string& userID) const { return GetDataByID(userID) != nullptr; }

// The pointer leads into SavedData.UserDatabase, so adding or erasing an entry can invalidate it.
// Use it at once and do not store it.
const CacheUserData* CorvinCacheController::GetDataByID(const std::string& userID) const {
    for (const auto& e : SavedData.UserDatabase)
        if (e.UserID == userID) return &e;
    return nullptr;
}

std::string CorvinCacheController::GetMd5Hash(const std::string& text) { return tolvan::Md5Hex(text); }

// Rewrites the whole index from SavedData in list order. That order must survive, since eviction
// and the trimming at load both take from the front.
void CorvinCacheController::SaveUsersAvatarsToDisk() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : SavedData.UserDatabase) {
        nlohmann::ordered_json entry;
        entry["UserID"] = e.UserID;
        entry["AvatarUrl"] = e.AvatarUrl;
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json index;
    index["UserDatabase"] = std::move(list);
    // An id that is not UTF-8 is written with replacement marks rather than stopping the save.
    const std::string text = index.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    WriteFile(IndexPath(), text.data(), text.size());
}

bool CorvinCacheController::Exists(const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(name), ec);
}

// Gives an empty string for a missing, oversized or unopenable file, so a caller cannot tell these
// from an empty one; Read keeps the difference.
std::string CorvinCacheController::ReadText(const std::string& name) const {
    auto bytes = Read(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<std::vector<unsigned char>> CorvinCacheController::Read(const std::string& name) const {
    return ReadFile(PathOf(name), kMaxAvatarFileBytes);
}

std::optional<std::vector<unsigned char>> CorvinCacheController::ReadFile(const fs::path& file, int64_t maxBytes) const {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    // The size is checked before anything is loaded, so an oversized file costs no memory. ec
    // comes first in the test because size means nothing after an error.
    const auto size = fs::file_size(file, ec);
    if (ec || size > static_cast<uintmax_t>(maxBytes)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses the same folder and naming as the avatars, so writing under a user's id replaces that
// user's picture.
void CorvinCacheController::Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    EnsurePath();
    WriteFile(PathOf(name), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void CorvinCacheController::WriteText(const std::string& name, const std::string& text) {
    EnsurePath();
    WriteFile(PathOf(name), text.data(), text.size());
}

// The new file is written beside the old one and then takes its place, so a crash mid-write
// leaves the old file rather than half of the new one.
bool CorvinCacheController::WriteFile(const fs::path& file, const char* data, size_t size) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // symlink_status looks at the link itself rather than its target, so a link or directory under
    // this name is refused. A name that does not exist yet passes.
    if (fs::exists(fs::symlink_status(file, ec)) && !fs::is_regular_file(fs::symlink_status(file, ec))) {
        Log::Warningf("Friends: {} is not a file the avatar cache wrote; left alone", file.filename().string());
        return false;
    }
    fs::path temp = file;
    // The temporary file sits in the same folder, so the rename stays within one directory and
    // does not have to copy between file systems.
    temp += ".part";
    {
        // The enclosing block destroys the stream before the rename, so the file is closed by the
        // time it is moved.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(data, static_cast<std::streamsize>(size));
        if (!out) {
            Log::Warningf("Friends: the avatar cache could not write {}", file.filename().string());
            fs::remove(temp, ec);
            return false;
        }
    }
    // Replaces an existing regular file of that name. On failure the old file stays and the
    // temporary one is deleted.
    fs::rename(temp, file, ec);
    if (ec) {
        Log::Warningf("Friends: the avatar cache could not write {}: {}", file.filename().string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void CorvinCacheController::Remove(const std::string& name) {
    EnsurePath();
    const fs::path file = PathOf(name);
    std::error_code ec;
    // Deletes regular files only, judged without following links, so a link or directory under the
    // name is left in place. A missing file is no error.
    if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
}

}  // namespace Corvin
