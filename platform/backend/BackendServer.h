#pragma once
// The account backend: authentication, the live JSON database with its access rules,
// file storage and the leaderboard, over HTTP with JSON bodies and one event stream per
// client. Runs as the program tolvan-backend or on a thread of the game.
//
// Every limit below is a setting (tolvan-backend --help lists them with their defaults);
// a request past one is refused with 413 (too large: value-too-large, write-too-large,
// quota-exceeded, file-too-large) or 429 (too-many-requests), or the connection with 503
// (unavailable), each with a JSON error {"code","message"} whose message a client shows as
// it is.
// A conditional update whose reads changed since the caller made them is refused with 409
// (condition-failed) and writes nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tolvan::backend {

inline constexpr uint16_t kDefaultPort = 5080;

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = kDefaultPort;  // 0 picks a free one
    std::filesystem::path dataDir;
    // False: no socket at all; requests come only through BackendServer::Handle (fuzzing).
    bool listen = true;

    // ---- Storage and database sizes
    size_t maxFileBytes = 5 * 1024 * 1024;  // one stored file
    size_t maxUserFileBytes = 16 * 1024 * 1024;  // all files of one user
    // The values one database request writes, as stored JSON text. A user record of Part
    // 6.101 with its custom values is well under 4 kB, a chat message a few hundred bytes.
    size_t maxValueBytes = 64 * 1024;
    // A user's public record (Users/<id>), which every search and user list reads whole.
    size_t maxRecordBytes = 64 * 1024;
    // Everything stored under one user's nodes plus the messages it sent.
    size_t maxUserBytes = 4 * 1024 * 1024;
    // Stored values one request may remove and write: bounds what one request costs the
    // single writer, so other users' writes keep their latency.
    size_t maxWriteNodes = 10000;

    // ---- Listeners, event streams and connections
    int maxListenersPerUser = 64;
    int maxListeners = 100000;
    int maxEventSessionsPerUser = 8;  // opened event sessions, streaming or not
    int maxStreams = 128;             // event streams open at once (each holds a connection thread)
    int maxStreamsPerUser = 4;
    size_t maxStreamBacklogBytes = 1024 * 1024;  // events waiting for a slow stream; past it the stream ends
    int maxConnections = 256;         // connection threads; further connections wait in a queue
    int maxQueuedConnections = 256;   // past it a connection is answered 503 by a shedding thread

    // ---- Password hashing (Argon2id) and sign-in throttling (counted before hashing)
    // 19 MiB and 2 passes is OWASP's recommended minimum for Argon2id; with two hashes at
    // once a burst of sign-ins costs under 40 MB. Older hashes (64 MiB) are checked with
    // their own cost and stored again at this one after a successful sign-in.
    int hashMemoryMiB = 19;
    int hashPasses = 2;
    int maxConcurrentHashes = 2;      // Argon2id computations at once
    int maxHashWaiters = 16;          // requests waiting for a hash slot; more get 429
    int throttleSeconds = 300;        // the window of the counts below
    int maxFailuresPerAccount = 10;   // failed sign-ins of one e-mail (known or not) from one address
    int maxFailuresPerAddress = 30;   // failed sign-ins from one address over all e-mails
    int maxAccountsPerAddress = 30;   // accounts made (e-mail or anonymous) from one address

    // ---- Mails
    int mailSeconds = 3600;           // the window of the counts below
    int maxMailsPerAccount = 5;       // verification and reset mails per account (or e-mail)
    int maxMailsPerAddress = 20;      // per client address

    // ---- Sessions
    int64_t sessionSeconds = 7 * 24 * 3600;      // a session unused this long ends; each use renews it
    int64_t sessionMaxSeconds = 30 * 24 * 3600;  // and none lives longer than this
    int maxSessionsPerUser = 32;                  // a new sign-in past it ends the account's oldest session

    // ---- Leaderboard
    int64_t maxScore = 2147483647;  // the game's reputation is a 32-bit int; scores are 0..maxScore

    int minPasswordLength = 6;
    // Tests and fuzzing only: the weakest Argon2id settings, so hashing costs nothing.
    bool fastPasswordHashing = false;
    // Where log lines go; called from the server's threads. Empty: stderr.
    std::function<void(LogLevel, const std::string&)> log;
};

struct OutboxMail {
    std::filesystem::path file;
    std::string to, subject, link;
};

// Counters for tests and the load driver.
struct ServerStats {
    int64_t passwordHashes = 0;  // Argon2id computations started
    int hashesRunning = 0, peakConcurrentHashes = 0;
    int sessions = 0;            // live sign-in sessions
    int eventSessions = 0, streams = 0, listeners = 0;
    int connectionThreads = 0;
    int64_t shedConnections = 0;  // connections answered 503 for want of a thread
};

// An answer of BackendServer::Handle.
struct LocalReply {
    int status = 0;
    std::string body, contentType;
};

class BackendServer {
public:
    explicit BackendServer(ServerOptions options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Opens the data, binds and starts serving on its own threads.
    bool Start(std::string* error = nullptr);
    void Stop();
    bool Running() const;
    uint16_t Port() const;
    std::string BaseUrl() const;
    ServerStats Stats() const;

    // Runs one request through the routes in this thread, as a connection would
    // (fuzzing): target is "/path?query", token a session token or empty.
    LocalReply Handle(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& token = "", const std::string& contentType = "application/json",
                      const std::string& remoteAddr = "127.0.0.1");

    // A sign-in token for a user id, signed with the server's key in that data folder.
    static bool MintToken(const std::filesystem::path& dataDir, const std::string& uid, std::string& token,
                          std::string* error = nullptr, int64_t validSeconds = 3600);
    static std::vector<OutboxMail> ListOutbox(const std::filesystem::path& dataDir);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan::backend
