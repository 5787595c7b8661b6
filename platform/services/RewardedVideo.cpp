/*
 * Builds a full-screen clip from UI objects and reports how it ended. Show refuses unless IsReady
 * holds, then sets playing_ and puts a VideoClipPlayer on a root object; its Update counts down,
 * and End clears playing_, destroys the root and calls the callback. Initialize has to come first,
 * since until then the service is not ready. The current service and the never-ready switch are
 * globals here, so the switch acts on every LocalVideoService at once.
 */
#include "platform/services/RewardedVideo.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tolvan::Ads {

namespace {
std::shared_ptr<VideoService> g_service;
bool g_neverReady = false;
}  // namespace

// The local service is made on the first call, and again after SetService(nullptr). Don't keep the
// reference: it may dangle once the service is replaced.
VideoService& Service() {
    if (!g_service) g_service = std::make_shared<LocalVideoService>();
    return *g_service;
}

void SetService(std::shared_ptr<VideoService> service) { g_service = std::move(service); }

void LocalVideoService::SetNeverReady(bool never) { g_neverReady = never; }
bool LocalVideoService::NeverReady() { return g_neverReady || Settings::GetInt("NoVideoOffers", 0) == 1; }

void LocalVideoService::Initialize(const std::string& gameId) {
    gameId_ = gameId;
    initialisedAt_ = Time::realtimeSinceStartup();
}

bool LocalVideoService::IsReady() {
    if (initialisedAt_ < 0 || playing_ || NeverReady()) return false;
    return Time::realtimeSinceStartup() - initialisedAt_ >= kReadyAfterSeconds;
}

// The full-screen clip: a countdown over a dark screen, and a close button that ends it early.
class VideoClipPlayer : public Component {
public:
    LocalVideoService* service = nullptr;
    ResultCallback callback;
    Ref<Text> countdown;
    float remaining = LocalVideoService::kClipSeconds;
    bool closed = false;

    void Update() override {
        // Unscaled time keeps the clip running while the game's time scale is zero.
        remaining -= Time::unscaledDeltaTime();
        // Rounded up: 4.2 seconds left shows "5", and "0" appears only when the time is used up.
        if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining))));
        if (remaining <= 0 || closed) End(remaining <= 0 ? ShowResult::Finished : ShowResult::Skipped);
    }
    void OnDestroy() override {
        // Covers the root being destroyed from outside; after End the callback is empty, so no
        // second answer is given.
        if (callback) End(ShowResult::Skipped);
    }

private:
    void End(ShowResult result) {
        // The callback is taken out before the destroy, so OnDestroy cannot answer again. playing_
        // is cleared before the call, so the callback may already find the service ready.
        ResultCallback done = std::move(callback);
        callback = nullptr;
        if (service) service->playing_ = false;
        if (!gameObject().destroyPending()) Destroy(gameObject());
        if (done) done(result);
    }
};

void LocalVideoService::Show(const std::string& placement, ResultCallback callback) {
    if (!IsReady()) {
        Log::Warningf("The video \"{}\" is not ready", placement);
        if (callback) callback(ShowResult::Failed);
        return;
    }
    playing_ = true;
    SceneObject& root = CreateObject("Rewarded Video");
    DontDestroyOnLoad(root);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = 100;
    canvas.referenceResolution = {1280, 720};
    RectTransform& backRect = RectTransform::Create(root, "Screen");
    backRect.Stretch();
    Image& back = backRect.gameObject().AddComponent<Image>();
    back.color = Color{0.02f, 0.02f, 0.04f, 1};
    back.raycastTarget = true;
    RectTransform& countRect = RectTransform::Create(root, "Countdown");
    countRect.anchorMin = countRect.anchorMax = countRect.pivot = {0.5f, 0.5f};
    countRect.sizeDelta = {400, 160};
    Text& count = countRect.gameObject().AddComponent<Text>();
    count.fontSize = 120;
    count.alignment = TextAnchor::MiddleCenter;
    RectTransform& closeRect = RectTransform::Create(root, "Close");
    closeRect.anchorMin = closeRect.anchorMax = closeRect.pivot = {1, 1};
    closeRect.anchoredPosition = {-16, -16};
    closeRect.sizeDelta = {64, 64};
    Image& closeFace = closeRect.gameObject().AddComponent<Image>();
    closeFace.color = Color{0.3f, 0.3f, 0.3f, 1};
    closeFace.raycastTarget = true;
    Button& close = closeRect.gameObject().AddComponent<Button>();
    RectTransform& crossRect = RectTransform::Create(closeRect.gameObject(), "X");
    crossRect.Stretch();
    Text& cross = crossRect.gameObject().AddComponent<Text>();
    cross.text = "X";
    cross.fontSize = 36;
    cross.alignment = TextAnchor::MiddleCenter;
    // Lets clicks on the X reach the button's face behind it.
    cross.raycastTarget = false;

    VideoClipPlayer& player = root.AddComponent<VideoClipPlayer>();
    player.service = this;
    player.callback = std::move(callback);
    player.countdown = count;
    // Only sets a flag; the player's next Update ends the clip. The Ref is tested because the
    // player may be gone by then.
    close.onClick.AddListener([p = Ref<VideoClipPlayer>(player)] {
        if (p) p->closed = true;
    });
    Log::Infof("Showing the video \"{}\"", placement);
}

}  // namespace tolvan::Ads
