/*
 * Sends scores to the backend and keeps the last loaded list for sorting. A score is queued at
 * once if a user is signed in, else after an anonymous sign-in, and SendNext starts the next one
 * when the previous has answered. A load asked meanwhile is held until the count of unanswered
 * scores falls to zero. The continuations capture the shared state and not the service, so they
 * stay valid when it is destroyed first.
 */
#include "platform/services/Leaderboard.h"

#include <algorithm>
#include <climits>

#include "platform/backend/BackendClient.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace tolvan {

using backend::BackendClient;

LeaderboardService::LeaderboardService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

// The client is made on first use and kept, so a later change of the setting has no effect on this
// service.
std::shared_ptr<BackendClient> LeaderboardService::Client() {
    if (client_) return client_;
    std::string address = Settings::GetString("LeaderboardServer", "");
    if (address.empty()) return client_ = backend::Backend::DefaultInstance();
    return client_ = BackendClient::Create(address.rfind("http://", 0) == 0 ? address : "http://" + address);
}

// The backend keeps one score per signed-in user: with nobody signed in, the client
// signs in anonymously first (the player's own account takes over once the profile signs in).
void LeaderboardService::AddScore(const std::string& name, int score) {
    // Counted here and not when sent, so a load also waits for scores still held back by the
    // sign-in.
    ++pending_->adds;
    auto client = Client();
    auto send = [client, state = state_, entries = entries_, name, score, pending = pending_]() {
        client->AddScoreAsync(name, score).ContinueWithOnMainThread([client, state, entries, name, pending](backend::Task<void> t) {
            if (!t.IsCompletedSuccessfully()) Log::Warningf("The score of \"{}\" could not be sent: {}", name, t.Error().Message);
            // Cleared before SendNext, which would otherwise return at once and leave the queue
            // stuck.
            pending->sending = false;
            SendNext(pending);
            if (--pending->adds == 0 && pending->loadWaiting) {
                pending->loadWaiting = false;
                RequestScores(client, state, entries);
            }
        });
    };
    if (client->CurrentUser().Valid()) {
        pending_->toSend.push_back(std::move(send));
        return SendNext(pending_);
    }
    pending_->afterSignIn.push_back(std::move(send));
    if (pending_->signingIn) return;
    pending_->signingIn = true;
    client->SignInAnonymouslyAsync().ContinueWithOnMainThread([pending = pending_](backend::Task<backend::BackendUser>) {
        pending->signingIn = false;
        // The scores are queued whatever the sign-in's result, because the count falls only in
        // their continuations and a held load depends on it.
        for (auto& f : pending->afterSignIn) pending->toSend.push_back(std::move(f));
        pending->afterSignIn.clear();
        SendNext(pending);
    });
}

void LeaderboardService::SendNext(const std::shared_ptr<Pending>& pending) {
    if (pending->sending || pending->toSend.empty()) return;
    pending->sending = true;
    std::function<void()> next = std::move(pending->toSend.front());
    pending->toSend.pop_front();
    next();
}

void LeaderboardService::LoadScores() {
    *state_ = LoadState::Loading;
    if (pending_->adds > 0) {
        pending_->loadWaiting = true;
        return;
    }
    RequestScores(Client(), state_, entries_);
}

void LeaderboardService::RequestScores(const std::shared_ptr<BackendClient>& client, const std::shared_ptr<LoadState>& state,
                                       const std::shared_ptr<std::vector<LeaderboardEntry>>& entries) {
    client->GetScoresAsync().ContinueWithOnMainThread(
        [state, entries](backend::Task<std::vector<backend::LeaderboardScore>> t) {
            // A failed load leaves the earlier entries in place.
            if (!t.IsCompletedSuccessfully()) {
                Log::Warningf("The scores could not be loaded: {}", t.Error().Message);
                *state = LoadState::Failed;
                return;
            }
            entries->clear();
            // Backend scores are 64-bit: 3000000000 is stored as 2147483647 rather than wrapping.
            for (const auto& s : t.Result())
                entries->push_back({s.Name, static_cast<int>(std::clamp<int64_t>(s.Score, INT_MIN, INT_MAX))});
            *state = LoadState::Loaded;
        });
}

std::vector<LeaderboardEntry> LeaderboardService::ToListHighToLow() const {
    std::vector<LeaderboardEntry> list = *entries_;
    // Stable, so equal scores keep the order the backend gave them.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Score > b.Score; });
    return list;
}

}  // namespace tolvan
