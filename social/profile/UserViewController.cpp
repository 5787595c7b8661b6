/*
 * Fills the own-profile window and shows avatars, sending requests through PellumManager and
 * taking the answers in callbacks. UserViewController asks for the user record and the status, and
 * leaves the picture to AvatarViewController. That one shows the default avatar first, then a
 * cached or fetched picture; when the fetch fails it may upload a picture from the sprite sheet.
 * OnImageUploaded, subscribed in Init, clears the loaded flag and starts the avatar load again.
 */
#include "social/profile/UserViewController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/ImageCodec.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/SpriteSheet.h"
#include "social/profile/AvatarViewController.h"
#include "social/profile/PellumManager.h"

namespace Pellum {

namespace Log = tolvan::Log;

namespace {
PellumManager* Manager() { return PellumManager::Instance().get(); }
// Empty when there is no manager or profile controller; GetProfileImage sends no request for an
// empty id.
std::string OwnId() {
    PellumManager* m = Manager();
    ProfileController* p = m ? m->ProfileController.get() : nullptr;
    return p ? p->USER_ID() : std::string();
}
// The setting under this key names a sprite in kSheet, which OnProfileImageGetted uploads for a
// user whose avatar could not be fetched.
const std::string kPlayerPic = "PlayerPic";
const std::string kSheet = "UI/Sprites";
}  // namespace

// ---- The own-profile window

void UserViewController::Init() {
    // A desktop picks files; phones pick from their gallery. The camera button always stays.
    if (LoadFromGalleryButton) LoadFromGalleryButton->gameObject().SetActive(false);
    PellumManager* m = Manager();
    if (!m) return;
    tolvan::Ref<UserViewController> self(this);
    // Keeps a second Init from adding the upload handler twice; the status is asked for on every
    // call.
    if (!subscribed_) {
        m->AddOnUploadAvatarCompleteAction(this, "OnImageUploaded", [self](const CallBackUploadImage& r) {
            if (self) self->OnImageUploaded(r);
        });
        subscribed_ = true;
    }
    m->GetCustomValue("Status", [self](const CallbackGetUserCustomValue& r) {
        if (self) self->OnCustomDataGetted(r);
    });
}

void UserViewController::OnEnable() { GetUserData(); }

void UserViewController::OnDestroy() {
    if (PellumManager* m = PellumManager::instance.get()) m->RemoveOnUploadCompleteAction(this, "OnImageUploaded");
}

void UserViewController::GetUserData() {
    PellumManager* m = Manager();
    if (!m || !m->IsUserLogined()) return;
    tolvan::Ref<UserViewController> self(this);
    m->GetUserData([self](const CallbackGetUserDataMessage& r) {
        if (self) self->OnUserDataGetted(r);
    });
    if (AvatarController) AvatarController->LoadAvatar(OwnId());
}

void UserViewController::OnCustomDataGetted(const CallbackGetUserCustomValue& result) {
    if (result.ValueID == "Status" && result.IsSuccess && StatusLabel) StatusLabel->text = result.CustomValue.StringValue;
}

void UserViewController::OnUserDataGetted(const CallbackGetUserDataMessage& result) {
    // Stored in the member first, so the pointer handed on refers to the window's own record and
    // not to the callback's argument. A failed answer passes null, and the labels keep the text
    // they had.
    LoadedUser = result.UserData;
    DisplayUserData(result.IsSuccess ? &LoadedUser : nullptr);
}

void UserViewController::DisplayUserData(const User* user) {
    if (!user) {
        Log::Error("Can not load display user data. User is null");
        return;
    }
    if (NickNameLabel) NickNameLabel->text = user->NickName;
    if (DateCreationLabel) DateCreationLabel->text = user->DataRegistration;
    if (UserIDLabel) UserIDLabel->text = user->UserID;
}

void UserViewController::OnImageUploaded(const CallBackUploadImage&) {
    PellumManager* m = Manager();
    if (!m || !m->IsUserLogined()) return;
    // Cleared before the load: while the flag is set, LoadAvatar may take the cached picture and
    // send no request.
    if (m->ProfileController) m->ProfileController->SetPROFILE_IMAGE_LOADED(false);
    if (AvatarController) AvatarController->LoadAvatar(OwnId());
}

void UserViewController::TakeImageFromGallery() {
    if (PellumManager* m = Manager(); m && m->PROFILE_SOLUTION()) m->PROFILE_SOLUTION()->UploadAvatarFromGallery();
}
void UserViewController::TakeImageFromCamera() {
    if (PellumManager* m = Manager(); m && m->PROFILE_SOLUTION()) m->PROFILE_SOLUTION()->UploadAvatarFromCamera();
}
void UserViewController::TakeImageFromPC() {
    if (PellumManager* m = Manager(); m && m->PROFILE_SOLUTION()) m->PROFILE_SOLUTION()->UploadAvatarFromPC();
}

void UserViewController::OnLogOut() {
    PellumManager* m = Manager();
    if (!m) return;
    m->LogOut();
    if (m->ViewController) {
        m->ViewController->HideUserProfileView();
        m->ViewController->ShowLogin();
    }
}

void UserViewController::Close() {
    if (PellumManager* m = Manager(); m && m->ViewController) m->ViewController->HideUserProfileView();
}

// ---- The avatar

std::shared_ptr<tolvan::Texture2D> SheetPicture(const std::string& name) {
    if (name.empty()) return nullptr;
    tolvan::Sprite s = tolvan::SpriteSheet::Get(kSheet, name);
    // A sprite with no texture, or less than one pixel on a side, yields null, and
    // OnProfileImageGetted then uploads nothing.
    if (!s.texture || s.rect.width < 1 || s.rect.height < 1) return nullptr;
    const int w = static_cast<int>(s.rect.width), h = static_cast<int>(s.rect.height);
    auto picture = std::make_shared<tolvan::Texture2D>(w, h, tolvan::TextureFormat::RGBA32, false);
    // On the default avatar's backdrop: a JPEG keeps no transparency.
    std::vector<tolvan::Color> pixels = s.texture->GetPixels(static_cast<int>(s.rect.x), static_cast<int>(s.rect.y), w, h);
    // Each channel moves from the backdrop towards the pixel by the pixel's alpha: alpha 0 leaves
    // the backdrop, and a red of 1 at alpha 0.5 becomes 0.22 + 0.78 * 0.5 = 0.61. The result is
    // opaque.
    const tolvan::Color back{0.22f, 0.26f, 0.36f, 1};
    for (tolvan::Color& c : pixels)
        c = {back.r + (c.r - back.r) * c.a, back.g + (c.g - back.g) * c.a, back.b + (c.b - back.b) * c.a, 1};
    picture->SetPixels(pixels);
    picture->Apply();
    return picture;
}

// The shorter side becomes exactly size and the longer one grows in proportion: 400x200 at size
// 100 has a ratio of 0.5 and gives 200x100. A picture without width or height gets a square, which
// also keeps zero out of the divisions.
tolvan::Vec2 AvatarViewController::AspectFill(int width, int height, float size) {
    if (width <= 0 || height <= 0) return {size, size};
    const float ratio = width > height ? static_cast<float>(height) / width : static_cast<float>(width) / height;
    const float longer = size / ratio;
    return width > height ? tolvan::Vec2{longer, size} : tolvan::Vec2{size, longer};
}

void AvatarViewController::OnDisable() {
    if (AvatarImage) AvatarImage->sprite = {};
}

void AvatarViewController::Display(const tolvan::Sprite& sprite, float size) {
    if (!AvatarImage) return;
    // The sprite goes in first, because ResizeAvarar reads the proportions back from AvatarImage.
    AvatarImage->sprite = sprite;
    ResizeAvarar(size);
}

void AvatarViewController::LoadAvatar(const std::string& userID) {
    // ClearData empties CurrentUserID, so the new id is stored after it; the other way round
    // GetProfileImage would find no id and ask for nothing.
    ClearData();
    CurrentUserID = userID;
    PellumManager* m = Manager();
    ProfileController* p = m ? m->ProfileController.get() : nullptr;
    if (p && p->PROFILE_IMAGE_LOADED() && p->CACHED_AVATAR()) {
        auto picture = std::dynamic_pointer_cast<tolvan::Texture2D>(p->CACHED_AVATAR());
        if (picture) return Display({"Avatar", picture, {}}, AvatarSize);
    }
    GetProfileImage();
}

void AvatarViewController::GetProfileImage() {
    PellumManager* m = Manager();
    if (!m || CurrentUserID.empty()) return;
    RequestGetProfileImage request{CurrentUserID, m->ProfileSettings.ProfileAvatarSize};
    tolvan::Ref<AvatarViewController> self(this);
    // A copy of the id as it is now, since CurrentUserID may change before the answer arrives.
    const std::string asked = CurrentUserID;
    m->GetProfileImage(request, [self, asked](const CallbackGetProfileImage& r) {
        // An answer for a user no longer shown is dropped.
        if (self && self->CurrentUserID == asked) self->OnProfileImageGetted(r);
    });
}

void AvatarViewController::OnProfileImageGetted(const CallbackGetProfileImage& result) {
    if (result.IsSuccess) {
        auto info = tolvan::ProbeImage(result.ImageBytes);
        auto picture = std::make_shared<tolvan::Texture2D>(2, 2, tolvan::TextureFormat::RGBA32, false);
        // The probed size is checked before LoadImage, so a picture over the limit is not loaded.
        // The product is taken in 64 bits: 65536 x 65536 is 2^32, too much for a 32-bit int. A
        // picture refused here leaves the one already on screen.
        if (info && int64_t(info->width) * info->height <= ProfileBackendController::kMaxAvatarPixels &&
            picture->LoadImage(result.ImageBytes, {1 << 24, ProfileBackendController::kMaxAvatarPixels})) {
            Log::Infof("Profile: the avatar shown is {}x{}", picture->width(), picture->height());
            Display({"Avatar", picture, {}}, AvatarSize);
        }
        return;
    }
    auto& tried = defaultUploadsTried;
    if (!tolvan::Settings::HasKey(kPlayerPic) || std::find(tried.begin(), tried.end(), CurrentUserID) != tried.end()) return;
    auto picture = SheetPicture(tolvan::Settings::GetString(kPlayerPic));
    PellumManager* m = Manager();
    if (!picture || !m) return;
    // Noted before the upload starts: another failed fetch for this id finds it in the list and
    // stops, where it would otherwise upload and fetch in a circle. The returns above note
    // nothing, so a later failure can still try.
    tried.push_back(CurrentUserID);
    RequestUploadImage request;
    request.OwnerId = CurrentUserID;
    request.Texture = picture;
    m->UploadAvatar(request);
}

void AvatarViewController::ClearData() {
    DisplayDefaultAvatar();
    CurrentUserID.clear();
}

void AvatarViewController::DisplayDefaultAvatar() {
    PellumManager* m = Manager();
    const std::string name = m ? m->ProfileSettings.DefaultAvatarTexture : std::string();
    Display(name.empty() ? tolvan::Sprite{} : tolvan::SpriteSheet::Get(kSheet, name), DefaultAvatarSize);
}

void AvatarViewController::DisplayDefaultPicture(std::shared_ptr<tolvan::Texture2D> texture) {
    Display({"Picture", std::move(texture), {}}, DefaultAvatarSize);
}

void AvatarViewController::ResizeAvarar(float size) {
    if (!AvatarImage || !AvatarRect) return;
    const tolvan::Vec2 px = AvatarImage->sprite.size();
    AvatarRect->sizeDelta = AspectFill(static_cast<int>(px.x), static_cast<int>(px.y), size);
}

}  // namespace Pellum
