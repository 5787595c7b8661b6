#pragma once
// The game's side of the account backend: authentication, database references and
// queries with live listeners, file storage and the leaderboard. Every operation returns
// a Task at once; answers and listener events wait in one queue that Pump (the world's
// BackendSystem, at the end of each frame) works through on the main thread, in the
// order they arrived.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <latch>
#include <thread>
#include <vector>

#include "platform/backend/Task.h"
#include "platform/backend/Tree.h"
#include "platform/engine/World.h"

namespace tolvan::backend {

class BackendClient;

struct BackendUser {
    std::string UserId;
    std::string Email;
    bool IsEmailVerified = false;
    bool IsAnonymous = false;
    bool Valid() const { return !UserId.empty(); }
};

enum class DependencyStatus { Available, UnavailableOther };

class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, Json value, std::vector<std::string> order = {});
    bool Exists() const { return !value_.is_null(); }
    const std::string& Key() const { return key_; }
    const Json& Value() const { return value_; }
    // The subtree as JSON text (lists written as arrays come back as arrays); "" when absent.
    std::string GetRawJsonValue() const;
    // Text values as they are, numbers and booleans in their decimal form; "" otherwise.
    std::string ValueAsText() const;
    std::vector<DataSnapshot> Children() const;  // in query order
    size_t ChildrenCount() const;
    bool HasChild(const std::string& path) const;
    DataSnapshot Child(const std::string& path) const;

private:
    std::string key_;
    Json value_;
    std::vector<std::string> order_;
};

struct ChildEvent {
    DataSnapshot Snapshot;
    std::optional<TaskError> DatabaseError;
};
using ValueEvent = ChildEvent;
using ListenerId = int64_t;
using ChildHandler = std::function<void(const ChildEvent&)>;

class DatabaseQuery {
public:
    DatabaseQuery() = default;
    DatabaseQuery OrderByKey() const;
    DatabaseQuery OrderByValue() const;
    DatabaseQuery OrderByChild(const std::string& child) const;
    DatabaseQuery StartAt(const Json& v) const;
    DatabaseQuery EndAt(const Json& v) const;
    DatabaseQuery EqualTo(const Json& v) const;
    DatabaseQuery LimitToFirst(int n) const;
    DatabaseQuery LimitToLast(int n) const;

    Task<DataSnapshot> GetValueAsync() const;
    ListenerId OnChildAdded(ChildHandler h) const;
    ListenerId OnChildChanged(ChildHandler h) const;
    ListenerId OnChildRemoved(ChildHandler h) const;
    ListenerId OnValueChanged(ChildHandler h) const;

    const Path& path() const { return path_; }
    const Query& query() const { return query_; }
    bool valid() const { return valid_; }

protected:
    friend class BackendClient;
    std::shared_ptr<BackendClient> client_;
    Path path_;
    Query query_;
    bool valid_ = true;
    std::string invalidReason_;
};

// A read to be found unchanged by a conditional update: the reference or query read and
// the value its snapshot held (null: absent, or a query that matched nothing).
struct ReadCondition {
    DatabaseQuery query;
    Json value;
};

class DatabaseReference : public DatabaseQuery {
public:
    DatabaseReference() = default;
    DatabaseReference Child(const std::string& pathText) const;
    // A child with a new key that sorts after every key made before it.
    DatabaseReference Push() const;
    std::string Key() const { return path_.empty() ? std::string() : path_.back(); }
    std::string PathText() const { return JoinPath(path_); }

    Task<void> SetValueAsync(const Json& value) const;
    Task<void> SetRawJsonValueAsync(const std::string& json) const;
    Task<void> SetServerTimestampAsync() const;
    Task<void> RemoveValueAsync() const;
    // Atomic on the server; the task's result is the new value.
    Task<int64_t> IncrementAsync(int64_t delta = 1) const;
    // Writes several paths below this one as one change (a null value removes).
    Task<void> UpdateChildrenAsync(const std::map<std::string, Json>& values) const;
    // The same, applied only while every read still gives what it gave the caller (as the
    // rules let the caller see it); else it fails with the code "condition-failed" and
    // writes nothing, and the caller reads again.
    Task<void> UpdateChildrenIfUnchangedAsync(const std::map<std::string, Json>& values,
                                              const std::vector<ReadCondition>& unchanged) const;
    // Reads are always fresh from the server, so keeping a mirror changes nothing visible.
    void KeepSynced(bool) const {}

private:
    friend class BackendClient;
};

class StorageReference {
public:
    StorageReference Child(const std::string& pathText) const;
    Task<void> PutBytesAsync(std::string bytes) const;
    Task<std::string> GetBytesAsync(int64_t maxSize) const;
    Task<std::string> GetDownloadUrlAsync() const;
    std::string PathText() const { return JoinPath(path_); }

private:
    friend class BackendClient;
    std::shared_ptr<BackendClient> client_;
    Path path_;
    bool valid_ = true;
};

struct LeaderboardScore {
    std::string Name;
    int64_t Score = 0;
};

class BackendClient : public std::enable_shared_from_this<BackendClient> {
public:
    // baseUrl: "http://host:port"
    static std::shared_ptr<BackendClient> Create(const std::string& baseUrl);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    const std::shared_ptr<MainQueue>& queue() const { return queue_; }
    // Main thread: delivers finished requests and listener events.
    size_t Pump() { return queue_->Pump(); }
    // Pumps until pred holds or the time runs out (tests and tools).
    bool PumpUntil(const std::function<bool()>& pred, double seconds = 10);

    Task<DependencyStatus> CheckAndFixDependenciesAsync();

    // ---- Authentication
    const BackendUser& CurrentUser() const { return user_; }
    Task<BackendUser> CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password);
    Task<BackendUser> SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password);
    Task<BackendUser> SignInWithCustomTokenAsync(const std::string& token);
    Task<BackendUser> SignInAnonymouslyAsync();
    Task<BackendUser> ReloadUserAsync();
    void SignOut();
    Task<void> SendEmailVerificationAsync();
    Task<void> SendPasswordResetEmailAsync(const std::string& email);

    // ---- Database and storage
    DatabaseReference RootReference();
    DatabaseReference GetReference(const std::string& pathText);
    StorageReference StorageRoot();
    void RemoveListener(ListenerId id);

    // ---- Leaderboard
    Task<void> AddScoreAsync(const std::string& name, int64_t score);
    Task<std::vector<LeaderboardScore>> GetScoresAsync(int limit = 100);

    // Ends every request still running as cancelled and stops the threads.
    void Shutdown();

    // Every request made since the client was made (benches count what a screen costs).
    uint64_t RequestsSent() const { return requestsSent_; }

    // For the references.
    struct Reply;
    using Parser = std::function<bool(const Reply&, Json& out, TaskError& error)>;
    Task<Json> Request(const std::string& method, const std::string& target, std::string body,
                       std::string contentType = "application/json", bool authorised = true);
    ListenerId Listen(const DatabaseQuery& q, int kind, ChildHandler h);
    std::string NextPushKey();

private:
    explicit BackendClient(std::string baseUrl);
    struct Job;
    struct ListenerState;
    static constexpr int kWorkers = 4;  // requests in flight at once
    void WorkerLoop(std::latch& ready);
    void StreamLoop();
    void EnsureStream();
    void SetStreamToken(const std::string& token);
    void SendListen(ListenerId id);
    void OnView(ListenerId id, const Json& view);
    Task<BackendUser> SignInRequest(const std::string& target, const Json& body);

    std::string baseUrl_;
    std::shared_ptr<MainQueue> queue_ = std::make_shared<MainQueue>();
    BackendUser user_;
    std::string token_;  // main thread

    std::mutex jobsMutex_;
    std::condition_variable jobsCv_;
    std::deque<std::unique_ptr<Job>> jobs_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
    std::vector<std::weak_ptr<TaskCore>> running_;  // main thread

    // Listeners: registered on the main thread; the stream thread feeds their views.
    std::map<ListenerId, std::unique_ptr<ListenerState>> listeners_;
    ListenerId nextListener_ = 1;
    uint64_t requestsSent_ = 0;  // main thread
    std::mutex streamMutex_;
    std::condition_variable streamCv_;
    std::string session_;
    std::string streamToken_;  // the sign-in the stream belongs to
    std::thread streamThread_;
    void* streamHttp_ = nullptr;  // the stream's connection while it reads
    std::atomic<bool> streamStarted_{false};
    std::atomic<uint64_t> streamGeneration_{0};

    int64_t lastPushTime_ = -1;
    int lastPushRandom_[12] = {};
};

// The default client: the address set here, else $TOLVAN_BACKEND ("host:port"), else a
// backend started in this process on loopback with its data in the given folder.
namespace Backend {
void SetServerAddress(const std::string& hostAndPort);
void SetEmbeddedDataFolder(const std::filesystem::path& folder);
std::shared_ptr<BackendClient> DefaultInstance();
void ResetDefaultInstance();  // forget the client (and stop an embedded server): tests, and the game at exit
}  // namespace Backend

// Pumps the default client at the end of every frame.
class BackendSystem : public WorldSystem {
public:
    explicit BackendSystem(World&) {}
    void FrameEnd() override;
    int order() const override { return -90; }
};

}  // namespace tolvan::backend
