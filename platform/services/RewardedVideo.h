#pragma once
// Rewarded video offers. Our own service plays a short full-screen clip with a countdown
// and a close button: watched to the end it answers Finished, closed early Skipped, and
// asked while not ready Failed. Answers arrive on the main thread, from the frame loop.
// The "never ready" switch serves tests and players who want no offers.
#include <functional>
#include <memory>
#include <string>

namespace tolvan::Ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
using ResultCallback = std::function<void(ShowResult)>;

class VideoService {
public:
    virtual ~VideoService() = default;
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsReady() = 0;
    virtual void Show(const std::string& placement, ResultCallback callback) = 0;
};

// The service the game talks to; replaceable by tests. Null restores ours.
VideoService& Service();
void SetService(std::shared_ptr<VideoService> service);

inline void Initialize(const std::string& gameId) { Service().Initialize(gameId); }
inline bool IsReady() { return Service().IsReady(); }
inline void Show(const std::string& placement, ResultCallback callback) { Service().Show(placement, std::move(callback)); }

// Ours: ready a moment after initialising unless switched to never ready.
class LocalVideoService : public VideoService {
public:
    static constexpr float kClipSeconds = 5.0f;
    static constexpr float kReadyAfterSeconds = 0.5f;

    void Initialize(const std::string& gameId) override;
    bool IsReady() override;
    void Show(const std::string& placement, ResultCallback callback) override;

    static void SetNeverReady(bool never);  // also read from the "NoVideoOffers" setting
    static bool NeverReady();
    bool Playing() const { return playing_; }

private:
    friend class VideoClipPlayer;
    std::string gameId_;
    double initialisedAt_ = -1;
    bool playing_ = false;
};

}  // namespace tolvan::Ads
