#pragma once
// The avatar of the own-profile window: the manager's cached copy, else a download, else,
// for an account without one, the game's first-run picture uploaded once.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class AvatarViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Image> AvatarImage;
    tolvan::Ref<tolvan::RectTransform> AvatarRect;
    float AvatarSize = 0;
    float DefaultAvatarSize = 0;
    std::string CurrentUserID;

    void OnDisable() override;
    void LoadAvatar(const std::string& userID);
    void GetProfileImage();
    void OnProfileImageGetted(const CallbackGetProfileImage& result);
    void ClearData();
    void DisplayDefaultAvatar();
    void DisplayDefaultPicture(std::shared_ptr<tolvan::Texture2D> texture);
    void ResizeAvarar(float size);
    // The rectangle of a picture of that size filling a frame whose shorter side is size.
    static tolvan::Vec2 AspectFill(int width, int height, float size);
    // The first-run picture goes up once a run for each account: a storage that keeps
    // failing does not loop.
    static inline std::vector<std::string> defaultUploadsTried;

private:
    void Display(const tolvan::Sprite& sprite, float size);
};

// A picture of the UI sheet as a texture of its own (the first-run pictures); null when absent.
std::shared_ptr<tolvan::Texture2D> SheetPicture(const std::string& name);

}  // namespace Pellum
