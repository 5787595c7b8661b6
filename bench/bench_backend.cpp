// Account backend figures: database writes per second through the server beside raw
// SQLite inserts of the same rows, committed one at a time and in batches of what waits as
// the server's writer commits them (goal: at least 10,000/s and within 2x of raw, judged
// against the batched inserts, the same work the server does), and the delay from one
// write to its event at 100 listening clients (goal: p99 under 10 ms).
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvan::backend;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

fs::path Folder(const std::string& name) {
    auto dir = fs::temp_directory_path() / fmt::format("tolvan-bench-{}-{}", name, ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The server's own table and settings, `batch` rows to a committed transaction.
double RawSqliteRowsPerSecond(const std::vector<std::pair<std::string, std::string>>& rows, size_t batch) {
    fs::path dir = Folder("raw");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "tree.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)", -1, &ins, nullptr);
    auto start = Clock::now();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (batch > 1 && i % batch == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto& [path, value] = rows[i];
        sqlite3_bind_text(ins, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        if (batch > 1 && (i % batch == batch - 1 || i + 1 == rows.size())) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    double s = Seconds(start, Clock::now());
    sqlite3_finalize(ins);
    sqlite3_close(db);
    fs::remove_all(dir);
    return rows.size() / s;
}

std::shared_ptr<BackendClient> SignedIn(const BackendServer& server) {
    auto c = BackendClient::Create(server.BaseUrl());
    auto t = c->SignInAnonymouslyAsync();
    c->PumpUntil([&] { return t.IsCompleted(); });
    return c;
}

}  // namespace

int main() {
    fs::path data = Folder("server");
    ServerOptions options;
    options.port = 0;
    options.dataDir = data;
    options.log = [](tolvan::LogLevel, const std::string&) {};
    // Throughput, not the limits: every client here comes from one address, and the
    // writers fill their records far past what a player's record holds.
    options.maxAccountsPerAddress = 1000;
    options.maxRecordBytes = options.maxUserBytes = 256 << 20;
    options.maxConnections = 1024;
    options.maxStreams = 1024;
    BackendServer server(options);
    if (!server.Start()) return 1;

    // ---- Writes: several clients, each with its requests in flight at once.
    const int kClients = 4, kWrites = 20000;
    std::vector<std::shared_ptr<BackendClient>> writers;
    for (int i = 0; i < kClients; ++i) writers.push_back(SignedIn(server));
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<Task<void>> tasks;
    tasks.reserve(kWrites);
    auto start = Clock::now();
    for (int i = 0; i < kWrites; ++i) {
        auto& c = writers[i % kClients];
        std::string rel = "Users/" + c->CurrentUser().UserId + "/CustomValue/v" + std::to_string(i);
        rows.emplace_back(rel, std::to_string(i));
        tasks.push_back(c->GetReference(rel).SetValueAsync(i));
    }
    for (size_t done = 0; done < tasks.size();) {
        for (auto& c : writers) c->Pump();
        while (done < tasks.size() && tasks[done].IsCompleted()) ++done;
    }
    double serverRate = kWrites / Seconds(start, Clock::now());
    int failed = 0;
    for (auto& t : tasks) failed += !t.IsCompletedSuccessfully();
    // The server's writer commits whatever has queued since its last commit; with four
    // clients keeping their requests in flight that is some hundreds of rows.
    constexpr size_t kBatch = 256;
    const double rawRate = RawSqliteRowsPerSecond(rows, 1), batchedRate = RawSqliteRowsPerSecond(rows, kBatch);
    fmt::print("database writes through the server: {:.0f}/s ({} clients, {} writes, {} failed)\n", serverRate, kClients,
               kWrites, failed);
    fmt::print("raw SQLite inserts of the same rows, one commit each: {:.0f}/s\n", rawRate);
    fmt::print("raw SQLite inserts of the same rows, {} to a commit: {:.0f}/s (the baseline: the server takes {:.2f}x its time)\n",
               kBatch, batchedRate, batchedRate / serverRate);
    for (auto& c : writers) c->Shutdown();

    // ---- Fan-out: one write, 100 listening clients.
    const int kListeners = 100, kRounds = 50;
    auto writer = SignedIn(server);
    auto node = writer->GetReference("Users/" + writer->CurrentUser().UserId + "/CustomValue/ping");
    std::vector<std::shared_ptr<BackendClient>> listeners;
    std::vector<int> heard(kListeners, 0);
    std::vector<double> delays;
    Clock::time_point sent;
    int round = 0;
    for (int i = 0; i < kListeners; ++i) {
        auto c = SignedIn(server);
        c->GetReference(node.PathText()).OnValueChanged([&, i](const ChildEvent& e) {
            if (!e.Snapshot.Exists() || e.Snapshot.Value() != round) return;
            ++heard[i];
            delays.push_back(Seconds(sent, Clock::now()) * 1000);
        });
        listeners.push_back(c);
    }
    // Let every first-attach event arrive.
    auto settle = Clock::now();
    while (Seconds(settle, Clock::now()) < 1.0)
        for (auto& c : listeners) c->Pump();
    int missed = 0;
    for (round = 1; round <= kRounds; ++round) {
        sent = Clock::now();
        auto w = node.SetValueAsync(round);
        auto until = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < until) {
            writer->Pump();
            bool all = true;
            for (int i = 0; i < kListeners; ++i) {
                listeners[i]->Pump();
                all = all && heard[i] >= round;
            }
            if (all) break;
        }
        for (int i = 0; i < kListeners; ++i)
            if (heard[i] < round) {
                ++missed;
                heard[i] = round;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(delays.begin(), delays.end());
    auto pct = [&](double p) { return delays.empty() ? 0.0 : delays[std::min(delays.size() - 1, size_t(p * delays.size()))]; };
    fmt::print("fan-out of one write to {} listening clients over {} writes: p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, {} missed\n",
               kListeners, kRounds, pct(0.5), pct(0.99), delays.empty() ? 0.0 : delays.back(), missed);
    writer->Shutdown();
    for (auto& c : listeners) c->Shutdown();
    server.Stop();
    fs::remove_all(data);
    return 0;
}
