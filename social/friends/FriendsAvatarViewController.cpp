/*
 * Shows a user's picture, taking it from the disk cache if allowed and present and from the
 * profile service otherwise. The default picture stands in from the start of a load and returns if
 * the fetch fails. CurrentUserID marks whose picture is wanted, and late answers for another user
 * are dropped by comparing with it. Report tells the listener how a load ended, with null where no
 * service answer is involved.
 */
#include "social/friends/FriendsAvatarViewController.h"

#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace {
const std::string kSheet = "UI/Sprites";
CorvinManager* Manager() { return CorvinManager::Instance().get(); }
}  // namespace

// Scales the picture so that its shorter side equals size and the longer one overhangs, keeping
// the proportions. For size 50, a 200 by 100 picture becomes 100 by 50 and a 100 by 200 one
// becomes 50 by 100. A width or height of zero or less gives a square, which also avoids dividing
// by zero.
tolvan::Vec2 FriendsAvatarViewController::FillSize(float width, float height, float size) {
    if (width <= 0 || height <= 0) return {size, size};
    return width > height ? tolvan::Vec2{size * width / height, size} : tolvan::Vec2{size, size * height / width};
}

// The callback is dropped along with the picture, so it has to be set again after the view is
// enabled.
void FriendsAvatarViewController::OnDisable() {
    if (AvatarImage) AvatarImage->sprite = {};
    ProfileImageGettedCallback = nullptr;
}

void FriendsAvatarViewController::Report(const Pellum::CallbackGetProfileImage* result) {
    // The call goes through a local copy, so the callback may replace or clear the member without
    // destroying the function that is running.
    if (auto callback = ProfileImageGettedCallback) callback(result);
}

void FriendsAvatarViewController::LoadAvatar(const std::string& userID) {
    ClearData();
    // Set after ClearData, which empties it, and before any request, whose answer is compared with
    // it.
    CurrentUserID = userID;
    CorvinManager* m = Manager();
    const CorvinSettings settings = m ? m->FRIENDS_SETTING() : CorvinSettings{};
    if (settings.ShowOnlyDefaultAvatar) {
        DisplayDefaultAvatar();
        Report(nullptr);
        return;
    }
    CorvinCacheController* cache = m ? m->CACHE_CONTROLLER() : nullptr;
    if (!settings.EnableCacheUsersAvatar || !cache || !cache->Exists(userID)) return GetProfileImage();
    std::shared_ptr<tolvan::Texture2D> cached = cache->GetCachedUserAvatar(userID);
    // A cached file that no longer reads is fetched again rather than left as the default.
    if (!cached) return GetProfileImage();
    // The cached picture is shown at once and checked afterwards. If the check leads to a fetch,
    // the callback is told again with that result, so a listener must accept two calls for one
    // load.
    DisplayCachedAvatar(cached);
    tolvan::Ref<FriendsAvatarViewController> self(this);
    cache->CheckForNewAvatar(userID, [self, userID] {
        if (self && self->CurrentUserID == userID) self->GetProfileImage();
    });
    Report(nullptr);
}

void FriendsAvatarViewController::ClearData() {
    DisplayDefaultAvatar();
    CurrentUserID.clear();
}

void FriendsAvatarViewController::DisplayDefaultAvatar() {
    Pellum::PellumManager* p = Pellum::PellumManager::Instance().get();
    const std::string name = p ? p->ProfileSettings.DefaultAvatarTexture : std::string();
    if (!AvatarImage) return;
    AvatarImage->sprite = name.empty() ? tolvan::Sprite{} : tolvan::SpriteSheet::Get(kSheet, name);
    ResizeAvarar(DefaultAvatarSize);
}

void FriendsAvatarViewController::DisplayCachedAvatar(std::shared_ptr<tolvan::Texture2D> texture) {
    Show(std::move(texture), AvatarSize);
}

// A null texture leaves the present picture in place. The sprite is set before resizing, because
// the new size is worked out from it.
void FriendsAvatarViewController::Show(std::shared_ptr<tolvan::Texture2D> texture, float size) {
    if (!AvatarImage || !texture) return;
    AvatarImage->sprite = tolvan::Sprite{"Avatar", std::move(texture), {}};
    ResizeAvarar(size);
}

void FriendsAvatarViewController::GetProfileImage() {
    Pellum::PellumManager* p = Pellum::PellumManager::Instance().get();
    CorvinManager* m = Manager();
    if (!p || CurrentUserID.empty()) {
        DisplayDefaultAvatar();
        Report(nullptr);
        return;
    }
    Pellum::RequestGetProfileImage request{CurrentUserID, m ? m->FRIENDS_SETTING().FriendsAvatarSize : Pellum::ImageSize::Origin};
    tolvan::Ref<FriendsAvatarViewController> self(this);
    // The ID is copied because CurrentUserID may name another user by the time the answer comes.
    const std::string asked = CurrentUserID;
    p->GetProfileImage(request, [self, asked](const Pellum::CallbackGetProfileImage& r) {
        // The answer names no user: one for a user this view no longer shows is dropped.
        if (self && self->CurrentUserID == asked) self->OnProfileImageGetted(r);
    });
}

// A successful answer can still hold bytes that do not decode; such a picture is neither shown nor
// cached, and the default is displayed instead.
void FriendsAvatarViewController::OnProfileImageGetted(const Pellum::CallbackGetProfileImage& result) {
    bool shown = false;
    if (result.IsSuccess) {
        auto picture = std::make_shared<tolvan::Texture2D>(2, 2, tolvan::TextureFormat::RGBA32, false);
        if (picture->LoadImage(result.ImageBytes, {1 << 24, Pellum::ProfileBackendController::kMaxAvatarPixels})) {
            Show(picture, AvatarSize);
            shown = true;
            // Kept whether or not the cache is read, so turning it on finds the pictures there.
            if (CorvinManager* m = Manager(); m && m->CACHE_CONTROLLER()) {
                SaveAvatarResponse save;
                save.UserID = CurrentUserID;
                save.DownloadURL = result.DownloadUrl;
                // The bytes are stored as they were received, not encoded again from the decoded
                // texture.
                save.TextureBytes.assign(result.ImageBytes.begin(), result.ImageBytes.end());
                m->CACHE_CONTROLLER()->SaveAvatarToDisk(save);
            }
        }
    }
    if (!shown) DisplayDefaultAvatar();
    // The pointer refers to the answer being handled, so a listener that needs the data later must
    // copy it.
    Report(&result);
}

// Reads the size of the sprite now in place, so it has to run after each change of sprite.
void FriendsAvatarViewController::ResizeAvarar(float size) {
    if (!AvatarImage || !AvatarRect) return;
    const tolvan::Vec2 px = AvatarImage->sprite.size();
    AvatarRect->sizeDelta = FillSize(px.x, px.y, size);
}

}  // namespace Corvin
