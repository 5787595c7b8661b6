#pragma once
// The account backend: authentication, the live JSON database with its access rules,
// file storage and the leaderboard, over HTTP with JSON bodies and one event stream per
// client. Runs as the program tolvan-backend or on a thread of the game.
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
    size_t maxFileBytes = 5 * 1024 * 1024;
    int minPasswordLength = 6;
    // Where log lines go; called from the server's threads. Empty: stderr.
    std::function<void(LogLevel, const std::string&)> log;
};

struct OutboxMail {
    std::filesystem::path file;
    std::string to, subject, link;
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

    // A sign-in token for a user id, signed with the server's key in that data folder.
    static bool MintToken(const std::filesystem::path& dataDir, const std::string& uid, std::string& token,
                          std::string* error = nullptr, int64_t validSeconds = 3600);
    static std::vector<OutboxMail> ListOutbox(const std::filesystem::path& dataDir);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan::backend
