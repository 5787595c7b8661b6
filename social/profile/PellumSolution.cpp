/*
 * Drives the profile from start-up to a logged-in player, and from a picked file to an uploaded
 * avatar. Init starts the backend, OnBackendStarted decides whether to log in, CheckLogin uses the
 * saved credentials, and OnLoginSuccess fetches the user record that FinishLogIn stores before it
 * changes the scene. The flags starting_, askedWhileStarting_ and loggingIn_ keep these
 * asynchronous steps from overlapping and remember whether the player is waiting for an answer.
 * The pickers all end in OnImageLoadFromPC, which checks and shrinks the picture before Upload
 * sends it.
 */
#include "social/profile/PellumSolution.h"

#include <algorithm>
#include <fstream>

#include "common/Keys.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/ImageCodec.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileViewController.h"
#include "social/profile/TextureScale.h"

namespace Pellum {

namespace Log = tolvan::Log;

namespace {
PellumManager* Manager() { return PellumManager::Instance().get(); }
// Looked up afresh at each use instead of being stored, because the answers arrive later and the
// view may have changed or gone by then.
ProfileViewController* View() {
    PellumManager* m = Manager();
    return m ? m->ViewController.get() : nullptr;
}
const PellumSettings* Settings() {
    PellumManager* m = Manager();
    return m ? &m->ProfileSettings : nullptr;
}
// A scene the settings name is loaded only when the game has it.
void LoadNamedScene(const std::string& name) {
    if (name.empty() || !tolvan::World::HasScene(name)) return;
    tolvan::World::Current().LoadScene(name, tolvan::LoadSceneMode::Single);
}
}  // namespace

void PellumSolution::Start() {
    // Set ahead of the UseApiOnly test, so this object can be found even when it runs no log-in
    // flow of its own.
    instance = this;
    const PellumSettings* s = Settings();
    if (s && s->UseApiOnly) return;
    // Remembered before Init so that Update does not take the scene the game started in for a
    // newly loaded one.
    sceneHandle_ = tolvan::World::Current().activeScene().handle();
    Init();
}

void PellumSolution::Update() {
    // The engine has no scene-loaded event: a new active scene is one.
    const PellumSettings* s = Settings();
    if (!s || s->UseApiOnly) return;
    tolvan::Scene& active = tolvan::World::Current().activeScene();
    if (active.handle() == sceneHandle_) return;
    // Stored before the call, so each change of scene is reported once.
    sceneHandle_ = active.handle();
    OnSceneLoaded(active.name());
}

void PellumSolution::OnDestroy() {
    // Uses the same object and name as the Add in Init; otherwise the listener would stay
    // registered for a destroyed component.
    if (PellumManager* m = PellumManager::instance.get()) m->RemoveOnLogOutAction(this, "OnLogOut");
}

// Only the log-in scene runs Init again. With the backend already started, this leads straight to
// OnBackendStarted and, if the settings ask for it, to another automatic log-in.
void PellumSolution::OnSceneLoaded(const std::string& sceneName) {
    const PellumSettings* s = Settings();
    if (s && !s->UseApiOnly && sceneName == s->LoginSceneName) Init();
}

void PellumSolution::Init() {
    PellumManager* m = Manager();
    if (!m) return;
    // Init runs more than once, from Start, from the log-in scene and from CheckLogin, and must
    // attach the listener a single time.
    if (!logoutAttached_) {
        tolvan::Ref<PellumSolution> self(this);
        m->AddOnLogOutAction(this, "OnLogOut", [self](const CallbackLogOut& r) {
            if (self) self->OnLogOut(r);
        });
        logoutAttached_ = true;
    }
    // Started once: a second start would raise the start-up event again for its listeners.
    if (m->IsBackendInited()) {
        // Reports a success without a real start, so the decision about logging in is made in one
        // place for both cases.
        OnBackendStarted({true});
        return;
    }
    // When the player asks during a running start, CheckLogin has already set askedWhileStarting_;
    // returning here is enough, since the pending answer will find that flag.
    if (starting_) return;
    // Must come before InitBackend: should the callback run inside that call, its reset to false
    // would otherwise be overwritten and no later start would get through.
    starting_ = true;
    // The start-up's own start runs unseen, under the first screens and the menu; a start
    // the player asked for (SOCIAL) shows the loading window.
    if (askedWhileStarting_)
        if (ProfileViewController* v = View()) v->ShowLoading();
    tolvan::Ref<PellumSolution> self(this);
    m->InitBackend([self](const CallbackInitBackendMessage& r) {
        if (self) self->OnBackendStarted(r);
    });
    // Camera and gallery permissions are asked by the pickers that need them.
}

void PellumSolution::OnBackendStarted(const CallbackInitBackendMessage& result) {
    // Copied because the member is cleared below, before CheckLogin, which may set it again for a
    // new attempt.
    const bool asked = askedWhileStarting_;
    if (starting_ && asked)
        if (ProfileViewController* v = View()) v->HideLoading();
    starting_ = false;
    askedWhileStarting_ = false;
    // starting_ is already false here, so the next CheckLogin can try again. Without a waiting
    // player the failure goes to the log only.
    if (!result.IsSuccess) {
        Log::Error("Profile: the account backend failed to start");
        if (asked)
            if (ProfileViewController* v = View())
                v->ShowPopupMessage({ProfileMessageCode::None, "Error", "The account service cannot be reached. Try again later.", nullptr});
        return;
    }
    const PellumSettings* s = Settings();
    // A request from the player takes precedence over AutoLoginOnStart: it may open the log-in
    // window, while the automatic path stays silent when nothing is saved.
    if (asked) CheckLogin(false);
    else if (s && s->AutoLoginOnStart) CheckLogin(true);
}

// quiet suppresses the log-in window when nothing is saved, and the player's claim on a backend
// start. It does not suppress the loading window or the message after a failed log-in.
void PellumSolution::CheckLogin(bool quiet) {
    PellumManager* m = Manager();
    ProfileViewController* v = View();
    if (!m) return;
    // Opening SOCIAL again while logged in, or while a log-in runs, logs in nobody twice.
    if (m->IsUserLogined() || loggingIn_) return;
    if (!m->IsBackendInited()) {
        // A backend that did not start is tried again, and the player hears how it went.
        if (!quiet) askedWhileStarting_ = true;
        Init();
        return;
    }
    if (!m->HasSavedCredentials()) {
        if (!quiet && v) v->ShowLogin();
        return;
    }
    // Stays up across both requests, the log-in and the user record, and is taken down in
    // FinishLogIn or on failure in OnLoginSuccess.
    if (v) v->ShowLoading();
    auto saved = m->GetSavedCredentials();
    // Set before LogIn for the same reason as starting_: the callback clears it and might run
    // within the call.
    loggingIn_ = true;
    tolvan::Ref<PellumSolution> self(this);
    m->LogIn(saved->UserLogin, saved->UserPassword, [self](const CallbackLoginMessage& r) {
        if (self) self->OnLoginSuccess(r);
    });
}

// Receives failures as well as successes, despite its name. Clearing loggingIn_ first lets the
// player try again either way.
void PellumSolution::OnLoginSuccess(const CallbackLoginMessage& result) {
    loggingIn_ = false;
    PellumManager* m = Manager();
    ProfileViewController* v = View();
    if (!m) return;
    if (result.IsSuccess) {
        tolvan::Ref<PellumSolution> self(this);
        m->GetUserData([self](const CallbackGetUserDataMessage& record) {
            if (self) self->FinishLogIn(record.UserData);
        });
        return;
    }
    if (v) {
        if (result.MessageCode != ProfileMessageCode::None) {
            v->ShowPopupMSG(ProfileMessageCode::EmailConfirm, [] {
                if (ProfileViewController* view = View()) view->ShowLogin();
            });
        } else {
            // The log gets the raw error, the player the wording from PlayerFacingError.
            Log::Warningf("Profile: the automatic log-in failed: {}", result.ErrorMessage);
            v->ShowPopupMessage({ProfileMessageCode::None, "Error", PlayerFacingError(result.ErrorMessage), nullptr});
        }
        v->HideLoading();
    }
}

void PellumSolution::FinishLogIn(const User& record) {
    PellumManager* m = Manager();
    if (!m) return;
    Log::Info("Profile: logged in with the saved credentials");
    // Stored before the scene is loaded, so that the profile scene finds the current user in
    // place.
    if (ProfileController* p = m->PROFILE_CONTROLLER()) p->SetCURRENT_USER_DATA(record);
    if (ProfileViewController* v = View()) {
        v->HideLogin();
        v->HideLoading();
    }
    if (m->ProfileSettings.AllowToLoadScene) LoadNamedScene(m->ProfileSettings.ProfileSceneName);
    // The game's name is the account's nick; a player who never named himself keeps the record's.
    const std::string name = Vrak::Keys::Get(Vrak::Keys::kPlayerName);
    if (!name.empty()) m->SetUserNickName(name);
}

void PellumSolution::OnLogOut(const CallbackLogOut&) {
    PellumManager* m = Manager();
    if (!m || !m->ProfileSettings.AllowToLoadScene) return;
    // Has to precede the scene load. The log-in scene leads through OnSceneLoaded to Init, and
    // with AutoLoginOnStart credentials still saved would log the player in again at once.
    m->ClearUserCredentials();
    LoadNamedScene(m->ProfileSettings.LoginSceneName);
}

// ---- Avatar pickers

void PellumSolution::UploadAvatarFromGallery() {
    // A desktop has no photo gallery to pick from: no picture, said once.
    if (!noGalleryLogged_) Log::Info("Profile: this device has no photo gallery to pick a picture from");
    noGalleryLogged_ = true;
    // An empty path means no picture was chosen; OnImagePicked returns on it without a message or
    // an upload.
    OnImagePicked({});
}

void PellumSolution::UploadAvatarFromCamera() {
    if (!noCameraLogged_) Log::Info("Profile: this device has no camera to take a picture with");
    noCameraLogged_ = true;
    OnImageTaken({});
}

// Runs as a coroutine because the dialog stays open for an unknown time and the game must go on
// meanwhile.
void PellumSolution::UploadAvatarFromPC() { StartCoroutine(PickFromPC()); }

tolvan::Routine PellumSolution::PickFromPC() {
    if (!Picker) {
        Log::Error("Profile: no file dialog to pick a picture with");
        co_return;
    }
    tolvan::FilePickRequest request;
    request.title = "Load";
    request.loadCaption = "Select";
    request.filterName = "Images";
    request.extensions = {".jpg", ".png", ".jpeg"};
    // The coroutine is suspended here until the dialog answers. An optional without a value leads
    // to OnImageLoadFailed.
    std::optional<std::filesystem::path> file = co_await Picker->Pick(std::move(request));
    if (file) OnImageLoadFromPC(*file);
    else OnImageLoadFailed();
}

void PellumSolution::OnImagePicked(const std::filesystem::path& path) {
    if (path.empty()) return;
    OnImageLoadFromPC(path);
}

void PellumSolution::OnImageTaken(const std::filesystem::path& path) {
    if (path.empty()) return;
    OnImageLoadFromPC(path);
}

void PellumSolution::OnImageLoadFromPC(const std::filesystem::path& path) {
    std::string why;
    std::shared_ptr<tolvan::Texture2D> picture;
    std::error_code ec;
    // The size is taken from the file system first, so an oversized file is refused without being
    // read into memory. The error_code form reports a missing file through ec instead of throwing.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) why = "it cannot be read";
    else if (static_cast<int64_t>(size) > kMaxPickedBytes) why = "the file is too large";
    else {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        picture = LoadPickedPicture(bytes, why);
    }
    if (!picture) {
        // Nothing is uploaded for a file that is no usable picture.
        Log::Warningf("Profile: {} is not used as avatar: {}", path.filename().string(), why);
        if (ProfileViewController* v = View()) v->ShowPopupMSG(ProfileMessageCode::FailedUploadImage, nullptr);
        return;
    }
    Upload(std::move(picture));
}

void PellumSolution::Upload(std::shared_ptr<tolvan::Texture2D> picture) {
    PellumManager* m = Manager();
    if (!m) return;
    ProfileController* p = m->PROFILE_CONTROLLER();
    RequestUploadImage request;
    // Empty when there is no profile controller; the request is sent on regardless.
    request.OwnerId = p ? p->USER_ID() : std::string();
    request.Texture = std::move(picture);
    tolvan::Ref<PellumSolution> self(this);
    m->UploadAvatar(request, [self](const CallBackUploadImage& r) {
        if (self) self->OnImageUploaded(r);
    });
    if (ProfileViewController* v = View()) v->ShowLoading();
}

void PellumSolution::OnImageUploaded(const CallBackUploadImage& result) {
    ProfileViewController* v = View();
    if (!v) return;
    v->HideLoading();
    if (!result.IsSuccess) v->ShowPopupMSG(ProfileMessageCode::FailedUploadImage, nullptr);
}

// ---- Pictures

void PellumSolution::FitSize(int width, int height, ImageSize size, int& newWidth, int& newHeight) {
    // Only ever shrinks, keeping the proportions: 2000 x 1000 for Size_512 gives a ratio of
    // 3.90625, so 512 x 256. 300 x 200 stays as it is.
    newWidth = width;
    newHeight = height;
    const float s = static_cast<float>(static_cast<int>(size));
    if (size == ImageSize::Origin) return;
    // A square picture takes the else branch, where width and height end up equal.
    if (width > height) {
        if (width > s) {
            newHeight = static_cast<int>(static_cast<float>(height) / (static_cast<float>(width) / s));
            newWidth = static_cast<int>(s);
        }
    } else if (height > s) {
        newWidth = static_cast<int>(static_cast<float>(width) / (static_cast<float>(height) / s));
        newHeight = static_cast<int>(s);
    }
    // A very flat picture could round to nothing: 4000 x 4 for Size_128 computes a height of
    // 0.128, cut to 0 and raised to 1 here.
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
}

void PellumSolution::ResizeTexture(tolvan::Texture2D& texture, ImageSize size) {
    if (size == ImageSize::Origin) return;
    int w = 0, h = 0;
    FitSize(texture.width(), texture.height(), size, w, h);
    TextureScale::Bilinear(texture, w, h);
}

std::shared_ptr<tolvan::Texture2D> PellumSolution::LoadPickedPicture(std::span<const uint8_t> bytes, std::string& why) {
    // Learns the dimensions before anything is decoded, so a small file that claims a huge picture
    // is turned away early.
    auto info = tolvan::ProbeImage(bytes);
    if (!info) {
        why = "it is no PNG or JPEG picture";
        return nullptr;
    }
    // The product is formed in 64 bits, since 50000 x 50000 is 2.5 billion and exceeds an int.
    if (info->width < 1 || info->height < 1 || int64_t(info->width) * info->height > kMaxPickedPixels) {
        why = "the picture has more pixels than an avatar is made from";
        return nullptr;
    }
    auto image = tolvan::DecodeImage(bytes, {1 << 24, kMaxPickedPixels});
    // The limits were checked against the probed dimensions, so a decoded picture of another size
    // is rejected rather than used.
    if (!image || image->width != info->width || image->height != info->height) {
        why = "the picture does not decode";
        return nullptr;
    }
    // A box filter down to the working size: every source pixel counts once.
    const int longer = std::max(image->width, image->height);
    int w = image->width, h = image->height;
    // A smaller picture keeps its size. Every box below is then a single pixel, and the loops
    // merely copy and flip.
    if (longer > kMaxPickedSide) {
        const double f = static_cast<double>(kMaxPickedSide) / longer;
        w = std::max(1, static_cast<int>(image->width * f));
        h = std::max(1, static_cast<int>(image->height * f));
    }
    std::vector<tolvan::Color32> pixels(static_cast<size_t>(w) * h);
    const int sw = image->width, sh = image->height;
    // Four running sums per output column. 32 bits hold about 16.8 million samples of 255 before
    // they overflow, which bounds how large one box may be.
    std::vector<uint32_t> sum(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        // Integer bounds make neighbouring boxes meet exactly: 5 source rows into 2 give rows 0 to
        // 1 and 2 to 4. The max guarantees at least one row, so the division further down never
        // meets a zero count.
        const int y0 = static_cast<int>(int64_t(y) * sh / h), y1 = std::max(y0 + 1, static_cast<int>(int64_t(y + 1) * sh / h));
        std::fill(sum.begin(), sum.end(), 0u);
        std::vector<uint32_t> count(static_cast<size_t>(w), 0u);
        for (int sy = y0; sy < y1; ++sy) {
            const uint8_t* row = image->rgba.data() + static_cast<size_t>(sy) * sw * 4;
            for (int x = 0; x < w; ++x) {
                // The same split for columns, again multiplied in 64 bits.
                const int x0 = static_cast<int>(int64_t(x) * sw / w), x1 = std::max(x0 + 1, static_cast<int>(int64_t(x + 1) * sw / w));
                uint32_t* s = &sum[static_cast<size_t>(x) * 4];
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = row + static_cast<size_t>(sx) * 4;
                    s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += p[3];
                }
                // Adds the box width once per source row, so in the end the count is width times
                // height of the box.
                count[static_cast<size_t>(x)] += static_cast<uint32_t>(x1 - x0);
            }
        }
        // Files list the top row first, textures the bottom one.
        tolvan::Color32* out = &pixels[static_cast<size_t>(h - 1 - y) * w];
        // The target row is counted from the bottom: of 3 output rows, y = 0 fills row 2. The
        // integer division in the loop cuts fractions, so an average of 127.8 becomes 127.
        for (int x = 0; x < w; ++x) {
            const uint32_t n = count[static_cast<size_t>(x)];
            const uint32_t* s = &sum[static_cast<size_t>(x) * 4];
            out[x] = {static_cast<uint8_t>(s[0] / n), static_cast<uint8_t>(s[1] / n), static_cast<uint8_t>(s[2] / n),
                      static_cast<uint8_t>(s[3] / n)};
        }
    }
    auto texture = std::make_shared<tolvan::Texture2D>(w, h, tolvan::TextureFormat::RGBA32, false);
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

}  // namespace Pellum
