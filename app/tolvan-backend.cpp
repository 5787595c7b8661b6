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
// Set by the signal handler and polled by main's loop. Storing to a lock-free atomic is one of the
// few things a handler may do, so the actual shutdown is left to main.
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

// The first variable that is set decides. TOLVAN_BACKEND_DATA is used as it stands, while the
// others get a subfolder: HOME=/srv/game gives /srv/game/.local/share/tolvan-backend. The last
// resort is a relative path, so it depends on the working directory.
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
    // Filled before the options are declared, so that capture_default_str shows the resolved
    // folder in the help text.
    std::string data = DefaultData();
    app.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")->capture_default_str();
    app.add_option("--bind", options.bind, "Address to listen on (0.0.0.0 for every interface)")->capture_default_str();
    app.add_option("--data", data, "Folder of the server's data")->capture_default_str();
    // Every limit of the server, with its default (ServerOptions says why each is there).
    auto limit = [&](const char* name, auto& value, const char* what) {
        // `value` is bound by reference, so CLI11 converts the text to that field's own type and
        // writes it straight into `options`. The default shown by --help is whatever the field
        // holds at this moment, which keeps the help in step with ServerOptions.
        app.add_option(name, value, what)->capture_default_str()->group("Limits");
    };
    limit("--max-file-bytes", options.maxFileBytes, "Largest file a client may store");
    limit("--max-user-file-bytes", options.maxUserFileBytes, "All files of one user");
    limit("--max-value-bytes", options.maxValueBytes, "Values one database request writes, as stored JSON (413 past it)");
    limit("--max-record-bytes", options.maxRecordBytes, "Bytes of one user's public record, read by every search (413 past it)");
    limit("--max-user-bytes", options.maxUserBytes, "Database bytes one user's nodes and sent messages hold (413 past it)");
    limit("--max-write-nodes", options.maxWriteNodes, "Stored values one database request may remove and write (413 past it)");
    limit("--max-listeners-per-user", options.maxListenersPerUser, "Live listeners of one user (429 past it)");
    limit("--max-listeners", options.maxListeners, "Live listeners in all");
    limit("--max-event-sessions-per-user", options.maxEventSessionsPerUser, "Open event sessions of one user");
    // An open stream occupies one of the threads that --max-connections counts, so raising this
    // limit alone leaves fewer threads for ordinary requests.
    limit("--max-streams", options.maxStreams, "Event streams open at once; each holds a connection thread");
    limit("--max-streams-per-user", options.maxStreamsPerUser, "Event streams of one user");
    limit("--max-stream-backlog-bytes", options.maxStreamBacklogBytes, "Events waiting for a slow stream before it is ended");
    limit("--max-connections", options.maxConnections, "Connection threads; more connections wait in a queue");
    limit("--max-queued-connections", options.maxQueuedConnections, "Connections waiting for a thread; past it they get 503");
    // Hashes run side by side, so peak memory is about this value times --max-concurrent-hashes:
    // 64 MiB with 4 at once needs 256 MiB.
    limit("--hash-memory-mib", options.hashMemoryMiB, "Memory of one password hash (Argon2id), MiB");
    limit("--hash-passes", options.hashPasses, "Passes of one password hash (Argon2id)");
    limit("--max-concurrent-hashes", options.maxConcurrentHashes, "Password hashes at once");
    limit("--max-hash-waiters", options.maxHashWaiters, "Requests waiting for a hash slot; past it they get 429");
    // One window serves the three counts that follow; the mail counts have their own in
    // --mail-seconds.
    limit("--throttle-seconds", options.throttleSeconds, "Window of the sign-in and new-account counts");
    limit("--max-failures-per-account", options.maxFailuresPerAccount, "Failed sign-ins per e-mail from one address in the window");
    limit("--max-failures-per-address", options.maxFailuresPerAddress, "Failed sign-ins per address in the window");
    limit("--max-accounts-per-address", options.maxAccountsPerAddress, "Accounts made per address in the window");
    limit("--mail-seconds", options.mailSeconds, "Window of the mail counts");
    limit("--max-mails-per-account", options.maxMailsPerAccount, "Verification and reset mails per account in the window");
    limit("--max-mails-per-address", options.maxMailsPerAddress, "Mails asked for per address in the window");
    limit("--session-seconds", options.sessionSeconds, "A session unused this long ends; each use renews it");
    limit("--session-max-seconds", options.sessionMaxSeconds, "No session lives longer than this");
    limit("--max-sessions-per-user", options.maxSessionsPerUser, "Sessions of one account; a new sign-in past it ends the oldest");
    limit("--max-score", options.maxScore, "Highest leaderboard score (scores run from 0)");
    limit("--min-password-length", options.minPasswordLength, "Shortest password an account may have");
    // Subcommands inherit this setting when they are created, so the call has to stay above both
    // add_subcommand calls.
    app.fallthrough();  // --data may follow the subcommand
    std::string uid;
    int64_t valid = 3600;
    // No subcommand is required: without one, main goes on to run the server.
    auto* mint = app.add_subcommand("mint-token", "Print a sign-in token for a user id");
    // The name has no dashes, so the id is positional: `mint-token UID`. It is required only when
    // this subcommand is used.
    mint->add_option("uid", uid, "The user id")->required();
    mint->add_option("--valid", valid, "Seconds the token stays valid")->capture_default_str();
    auto* outbox = app.add_subcommand("outbox", "List the mails in the outbox");
    // The macro returns from main after --help or a parse error, so nothing below runs in those
    // cases.
    CLI11_PARSE(app, argc, argv);
    // Copied after the parse, when `data` holds the final choice. The two subcommands and the
    // server all take the folder from here.
    options.dataDir = data;

    if (*mint) {
        std::string token, error;
        // Works from the data folder without constructing a server in this process. The token goes
        // to stdout and errors go to stderr, so a script can capture the output directly.
        if (!backend::BackendServer::MintToken(options.dataDir, uid, token, &error, valid)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", token.c_str());
        return 0;
    }
    // An empty outbox prints nothing and still exits with 0.
    if (*outbox) {
        for (const auto& mail : backend::BackendServer::ListOutbox(options.dataDir))
            std::printf("%s\n  To: %s\n  Subject: %s\n  Link: %s\n", mail.file.filename().c_str(), mail.to.c_str(),
                        mail.subject.c_str(), mail.link.c_str());
        return 0;
    }

    // The log callback holds a reference to this mutex, so it is declared before the server and
    // therefore destroyed after it.
    std::mutex logMutex;
    // Must be set before the server is built from `options`. The lock keeps lines from different
    // threads from being written at the same time; messages below warning level get no prefix.
    options.log = [&](LogLevel level, const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "",
                     line.c_str());
    };
    backend::BackendServer server(options);
    if (!server.Start()) return 1;
    std::signal(SIGINT, OnSignal);
    // The handlers go in once Start has succeeded; until then a signal has its default effect and
    // ends the process. Afterwards the loop below notices the flag within about a tenth of a
    // second.
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Runs on the main thread, outside the signal handler, where locking and joining threads are
    // allowed.
    server.Stop();
    return 0;
}
