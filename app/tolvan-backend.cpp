// The account backend of Tolvan: authentication, the live database, file storage and the
// leaderboard. `tolvan-backend mint-token UID` prints a sign-in token for a user id, and
// `tolvan-backend outbox` lists the mails the server has written.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/backend/BackendServer.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

std::string DefaultData() {
    if (const char* d = std::getenv("TOLVAN_BACKEND_DATA")) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME")) return std::string(x) + "/tolvan-backend";
    if (const char* h = std::getenv("HOME")) return std::string(h) + "/.local/share/tolvan-backend";
    return "tolvan-backend-data";
}
}  // namespace

int main(int argc, char** argv) {
    using namespace tolvan;
    CLI::App app{"tolvan-backend, the account backend of Tolvan"};
    backend::ServerOptions options;
    std::string data = DefaultData();
    app.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")->capture_default_str();
    app.add_option("--bind", options.bind, "Address to listen on (0.0.0.0 for every interface)")->capture_default_str();
    app.add_option("--data", data, "Folder of the server's data")->capture_default_str();
    app.add_option("--max-file-bytes", options.maxFileBytes, "Largest file a client may store")->capture_default_str();
    app.fallthrough();  // --data may follow the subcommand
    std::string uid;
    int64_t valid = 3600;
    auto* mint = app.add_subcommand("mint-token", "Print a sign-in token for a user id");
    mint->add_option("uid", uid, "The user id")->required();
    mint->add_option("--valid", valid, "Seconds the token stays valid")->capture_default_str();
    auto* outbox = app.add_subcommand("outbox", "List the mails in the outbox");
    CLI11_PARSE(app, argc, argv);
    options.dataDir = data;

    if (*mint) {
        std::string token, error;
        if (!backend::BackendServer::MintToken(options.dataDir, uid, token, &error, valid)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", token.c_str());
        return 0;
    }
    if (*outbox) {
        for (const auto& mail : backend::BackendServer::ListOutbox(options.dataDir))
            std::printf("%s\n  To: %s\n  Subject: %s\n  Link: %s\n", mail.file.filename().c_str(), mail.to.c_str(),
                        mail.subject.c_str(), mail.link.c_str());
        return 0;
    }

    std::mutex logMutex;
    options.log = [&](LogLevel level, const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "",
                     line.c_str());
    };
    backend::BackendServer server(options);
    if (!server.Start()) return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
