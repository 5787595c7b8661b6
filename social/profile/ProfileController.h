#pragma once
// The logged-in user's state: the backend user (e-mail and custom-token log-ins), the
// caller's own id (custom-auth log-in), the user record and the cached avatar.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class ProfileController : public tolvan::Component {
public:
    tolvan::backend::BackendUser FireUser;
    std::string UserId;
    User userData;
    std::shared_ptr<tolvan::Texture> CachedTexture;
    bool IsProfileImageLoaded = false;

    std::string USER_ID() const { return FireUser.Valid() ? FireUser.UserId : UserId; }
    void SetUSER_ID(const std::string& id) { UserId = id; }
    const tolvan::backend::BackendUser& BACKEND_USER() const { return FireUser; }
    void SetBACKEND_USER(const tolvan::backend::BackendUser& u) { FireUser = u; }
    const User& CURRENT_USER_DATA() const { return userData; }
    void SetCURRENT_USER_DATA(const User& u) { userData = u; }
    bool PROFILE_IMAGE_LOADED() const { return IsProfileImageLoaded; }
    void SetPROFILE_IMAGE_LOADED(bool v) { IsProfileImageLoaded = v; }
    const std::shared_ptr<tolvan::Texture>& CACHED_AVATAR() const { return CachedTexture; }
    void SetCACHED_AVATAR(std::shared_ptr<tolvan::Texture> t) {
        if (t) IsProfileImageLoaded = true;  // an empty picture leaves the flag as it was
        CachedTexture = std::move(t);
    }

    bool IsLogined() const { return FireUser.Valid(); }
    bool IsMine(const std::string& _userId) const { return FireUser.Valid() ? _userId == FireUser.UserId : _userId == UserId; }
    void ClearUser() {
        FireUser = {};
        IsProfileImageLoaded = false;
        userData = User{};
        SetCACHED_AVATAR(nullptr);
    }
};

}  // namespace Pellum
