/*
 * Holds the widgets and the last user record of the window, and turns component events into
 * requests. Start runs Init, which subscribes to uploads and asks for the status, while OnEnable
 * runs GetUserData for the record and the avatar. The answers come back through the callbacks
 * named after them, and OnDestroy takes the upload subscription back.
 */
#pragma once
// The own-profile window: nick name, registration date, user id, status and avatar, the
// avatar pickers and the log-out.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class AvatarViewController;

class UserViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Text> NickNameLabel;
    tolvan::Ref<tolvan::Text> DateCreationLabel;
    tolvan::Ref<tolvan::Text> UserIDLabel;
    tolvan::Ref<tolvan::Text> StatusLabel;
    tolvan::Ref<AvatarViewController> AvatarController;
    tolvan::Ref<tolvan::Button> LoadFromCameraButton;
    tolvan::Ref<tolvan::Button> LoadFromGalleryButton;
    tolvan::Ref<tolvan::Button> LoadFromPCButton;
    User LoadedUser;

    void Start() override { Init(); }
    void OnEnable() override;
    void OnDestroy() override;
    void Init();
    void GetUserData();
    void OnCustomDataGetted(const CallbackGetUserCustomValue& result);
    void OnUserDataGetted(const CallbackGetUserDataMessage& result);
    // Null stands for a record that could not be loaded: an error is logged and the labels stay as
    // they are.
    void DisplayUserData(const User* user);
    void OnImageUploaded(const CallBackUploadImage& result);
    void TakeImageFromGallery();
    void TakeImageFromCamera();
    void TakeImageFromPC();
    void OnLogOut();
    void Close();

private:
    // Set once Init has added the upload handler.
    bool subscribed_ = false;
};

}  // namespace Pellum
