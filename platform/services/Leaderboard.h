#pragma once
// The leaderboard web service, spoken over HTTP to the backend's leaderboard endpoint:
// add a score, load the scores, then list what was loaded from high to low. The address
// comes from the "LeaderboardServer" setting ("host:port"); empty uses the default backend
// (the embedded one unless another is configured).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::backend {
class BackendClient;
}

namespace tolvan {

struct LeaderboardEntry {
    std::string Name;
    int Score = 0;
};

class LeaderboardService {
public:
    enum class LoadState { Idle, Loading, Loaded, Failed };

    // Uses this client instead of the configured one (tests).
    explicit LeaderboardService(std::shared_ptr<backend::BackendClient> client = nullptr);

    void AddScore(const std::string& name, int score);  // fire and forget; a failure is logged
    // Answers arrive on the main thread; a load asked while scores are still being sent
    // waits for them, so the list includes what this player just submitted.
    void LoadScores();
    LoadState state() const { return *state_; }
    std::vector<LeaderboardEntry> ToListHighToLow() const;

private:
    std::shared_ptr<backend::BackendClient> Client();
    static void RequestScores(const std::shared_ptr<backend::BackendClient>& client, const std::shared_ptr<LoadState>& state,
                              const std::shared_ptr<std::vector<LeaderboardEntry>>& entries);
    struct Pending {
        int adds = 0;
        bool loadWaiting = false;
        bool signingIn = false;                        // one anonymous sign-in for every score waiting
        std::vector<std::function<void()>> afterSignIn;
        // Scores go one at a time, in the order given: the client sends requests side by
        // side, and a player's older score must never land after a newer one.
        std::deque<std::function<void()>> toSend;
        bool sending = false;
    };
    static void SendNext(const std::shared_ptr<Pending>& pending);
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    std::shared_ptr<backend::BackendClient> client_;
    std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>(LoadState::Idle);
    std::shared_ptr<std::vector<LeaderboardEntry>> entries_ = std::make_shared<std::vector<LeaderboardEntry>>();
};

}  // namespace tolvan
