#pragma once
// The profile's start-up and log-in flow: starts the backend, logs in with the saved
// credentials, follows log-outs, writes the game's name into the record, and lets the
// player pick an avatar, fitted and uploaded as a JPEG.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Texture2D.h"
#include "platform/services/FilePicker.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class PellumSolution : public tolvan::Component {
public:
    static inline tolvan::Ref<PellumSolution> instance;
    tolvan::Ref<tolvan::FilePicker> Picker;  // the desktop's file dialog

    void Start() override;
    void Update() override;  // notices scene loads
    void OnDestroy() override;

    void Init();
    void OnSceneLoaded(const std::string& sceneName);
    void OnBackendStarted(const CallbackInitBackendMessage& result);
    // Shows the log-in window when nothing is saved; quiet, as at start-up, it only logs in
    // with what is saved.
    void CheckLogin() { CheckLogin(false); }
    void CheckLogin(bool quiet);
    void OnLoginSuccess(const CallbackLoginMessage& result);
    void OnLogOut(const CallbackLogOut& result);

    void UploadAvatarFromGallery();
    void UploadAvatarFromCamera();
    void UploadAvatarFromPC();
    void OnImagePicked(const std::filesystem::path& path);
    void OnImageTaken(const std::filesystem::path& path);
    void OnImageLoadFromPC(const std::filesystem::path& path);
    void OnImageLoadFailed() {}
    void OnImageUploaded(const CallBackUploadImage& result);

    // Fits the picture into a square of size pixels, in place (Origin: unscaled).
    static void ResizeTexture(tolvan::Texture2D& texture, ImageSize size);
    static void FitSize(int width, int height, ImageSize size, int& newWidth, int& newHeight);

    // A picked file's picture: its header checked against the pixel budget before anything
    // is decoded, then brought within kMaxPickedSide. Null, with the reason, when refused.
    static std::shared_ptr<tolvan::Texture2D> LoadPickedPicture(std::span<const uint8_t> bytes, std::string& why);
    // Beyond this a decode alone takes hundreds of megabytes; phone cameras stay below it.
    static constexpr int64_t kMaxPickedPixels = 40'000'000;
    // Avatars are 256 pixels: a picked picture is brought to this before the fine resize.
    static constexpr int kMaxPickedSide = 2048;
    // Picked files larger than this are refused unread.
    static constexpr int64_t kMaxPickedBytes = 64 * 1024 * 1024;

private:
    tolvan::Routine PickFromPC();
    void Upload(std::shared_ptr<tolvan::Texture2D> picture);
    void FinishLogIn(const User& record);

    bool logoutAttached_ = false;
    bool starting_ = false;
    bool loggingIn_ = false;
    bool askedWhileStarting_ = false;  // SOCIAL asked while the backend was (re)starting
    int sceneHandle_ = -1;
    bool noGalleryLogged_ = false;
    bool noCameraLogged_ = false;
};

}  // namespace Pellum
