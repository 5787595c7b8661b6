#pragma once
// The avatar picture of a friend row, a chat bubble and the toast: the default picture at
// once, then the cached or downloaded one, sized so its shorter side fills the square.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "social/profile/PellumRecords.h"

namespace tolvan {
class Image;
class RectTransform;
class Texture2D;
}  // namespace tolvan

namespace Corvin {

class FriendsAvatarViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Image> AvatarImage;
    tolvan::Ref<tolvan::RectTransform> AvatarRect;
    float AvatarSize = 64;
    float DefaultAvatarSize = 64;
    std::string CurrentUserID;
    // Called with no result for a cached or default picture, with the answer after a download.
    std::function<void(const Pellum::CallbackGetProfileImage*)> ProfileImageGettedCallback;

    void OnDisable() override;
    void LoadAvatar(const std::string& userID);
    void AddOnProfileImageGettedEvent(std::function<void(const Pellum::CallbackGetProfileImage*)> callback) {
        ProfileImageGettedCallback = std::move(callback);
    }
    void ClearData();
    void DisplayDefaultAvatar();
    void DisplayCachedAvatar(std::shared_ptr<tolvan::Texture2D> texture);
    void GetProfileImage();
    void ResizeAvarar(float size);
    // The rectangle of a picture of that size whose shorter side is size.
    static tolvan::Vec2 FillSize(float width, float height, float size);

private:
    void OnProfileImageGetted(const Pellum::CallbackGetProfileImage& result);
    void Show(std::shared_ptr<tolvan::Texture2D> texture, float size);
    void Report(const Pellum::CallbackGetProfileImage* result);
};

}  // namespace Corvin
