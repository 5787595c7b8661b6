#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace tolvan {

struct SettingsStore::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    ~Statements() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
    }
};

namespace {

// The type column holds the index of the value's alternative in SettingsStore::Value.
constexpr int kIntType = 0;
constexpr int kFloatType = 1;
constexpr int kStringType = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kIntType, SettingsStore::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatType, SettingsStore::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kStringType, SettingsStore::Value>, std::string>);

// WITHOUT ROWID: the key is the only lookup, so the table is its own index.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY COLLATE BINARY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kRemove = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kRemoveAll = "DELETE FROM settings";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    // Steps to the next row; false at the end or on an error (then rc() tells which).
    bool Row() {
        if (!ok()) return false;
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) rc_ = rc;
        return false;
    }
    std::string Text(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
    }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Errors that say the file itself cannot be used, as opposed to a passing condition
// (locked by another process, out of memory or disk) that must not cost the user's file.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// A null pointer would bind SQL NULL, and the empty key is a key like any other.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

bool SameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that -0.0 replaces 0.0 and a NaN is never skipped as "unchanged".
    if (auto* fa = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

std::optional<SettingsStore::Value> DecodeRow(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    int valueType = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int64(s, 1)) {
        case kIntType: {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return SettingsStore::Value(static_cast<int>(v));
        }
        case kFloatType:
            // SQLite stores a NaN as NULL.
            if (valueType == SQLITE_NULL) return SettingsStore::Value(std::numeric_limits<float>::quiet_NaN());
            if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return std::nullopt;
            return SettingsStore::Value(static_cast<float>(sqlite3_column_double(s, 2)));
        case kStringType: {
            if (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) return std::nullopt;
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
            return SettingsStore::Value(std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 2))));
        }
        default:
            return std::nullopt;
    }
}

// Checks that an existing settings table is the one this store writes; empty if it is.
std::string CheckShape(sqlite3* db) {
    Statement columns(db, "SELECT name, type, pk FROM pragma_table_info('settings')");
    std::vector<std::string> names;
    bool keyIsText = false, keyIsOnlyKey = true;
    while (columns.Row()) {
        names.push_back(columns.Text(0));
        int pk = sqlite3_column_int(columns.get(), 2);
        if (names.back() == "key") {
            keyIsText = sqlite3_stricmp(columns.Text(1).c_str(), "TEXT") == 0;
            keyIsOnlyKey = keyIsOnlyKey && pk == 1;
        } else if (pk != 0) {
            keyIsOnlyKey = false;
        }
    }
    if (!columns.ok()) return sqlite3_errmsg(db);
    if (names != std::vector<std::string>{"key", "type", "value"})
        return "its settings table does not have the columns key, type, value";
    if (!keyIsText || !keyIsOnlyKey) return "its settings table is not keyed by a text key";

    Statement collation(db,
        "SELECT coll FROM pragma_index_xinfo((SELECT name FROM pragma_index_list('settings') WHERE origin = 'pk'))"
        " WHERE name = 'key'");
    std::string coll = collation.Row() ? collation.Text(0) : "";
    if (!collation.ok()) return sqlite3_errmsg(db);
    if (coll != "BINARY") return "its settings keys are not case-sensitive";
    return "";
}

// Renames without replacing, so an earlier "<name>.corrupt-<n>" is never lost to a race.
bool RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    // The file system cannot rename atomically without replacing; the caller checked `to` is free.
    fs::rename(from, to, ec);
    return !ec;
}

// SQLite's sidecars; a left-behind -wal next to a fresh file would be removed by SQLite.
const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

bool Occupied(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found || (ec && ec != std::errc::no_such_file_or_directory);
}

// Moves the file and its sidecars to the first free "<name>.corrupt-<n>"; returns the new
// name, or an empty path (and the reason in `why`) if the file could not be moved.
fs::path MoveAside(const fs::path& file, std::string& why) {
    constexpr int kMaxAttempts = 10000;
    for (int n = 1; n <= kMaxAttempts; ++n) {
        fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool free = !Occupied(target);
        for (const char* sidecar : kSidecars) free = free && !Occupied(WithSuffix(target, sidecar));
        if (!free) continue;

        std::error_code ec;
        if (!RenameNoReplace(file, target, ec)) {
            if (ec == std::errc::file_exists) continue;
            why = ec.message();
            return {};
        }
        for (const char* sidecar : kSidecars) {
            fs::path from = WithSuffix(file, sidecar);
            if (Occupied(from) && !RenameNoReplace(from, WithSuffix(target, sidecar), ec)) {
                why = fmt::format("could not move {}: {}", from.string(), ec.message());
                return {};
            }
        }
        return target;
    }
    why = "no free name to move it to";
    return {};
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A file: URI that opens the database as an unchanging file: no locks, no log.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    for (unsigned char c : (ec ? file : absolute).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f)
            uri += fmt::format("%{:02X}", c);
        else
            uri += static_cast<char>(c);
    }
    return uri + "?immutable=1";
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore); }

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file, Timing timing) {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->file_ = file;
    store->timing_ = timing;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    // Another copy of the game starting or closing holds the file for a moment; one that
    // keeps it must not cost this session its save, so wait, then read what can be read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing.openRetryMs);
    AttachResult first = store->Attach(file, Access::ReadWrite);
    while (!first.why.empty() && IsBusy(first.code) && std::chrono::steady_clock::now() < deadline) {
        store->Detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first = store->Attach(file, Access::ReadWrite);
    }
    if (first.why.empty()) return store;
    store->Detach();

    // The file cannot be written (a read-only folder, a lock that stays): its values can
    // still be read. Only the writable open's verdict can call the file damaged.
    const bool contentDamaged = first.damaged && (first.code & 0xff) != SQLITE_CANTOPEN;
    if (!contentDamaged && fs::is_regular_file(file, ec)) {
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            if (store->Attach(file, access).why.empty()) {
                Log::Errorf("Settings file {} cannot be written ({}); its values are loaded read-only and "
                            "changes will not be saved",
                            file.string(), first.why);
                // Opened as immutable, the file is read without its log, which may hold the latest values.
                fs::path wal = file;
                wal += "-wal";
                if (access == Access::Immutable && fs::file_size(wal, ec) > 0 && !ec)
                    Log::Errorf("Settings file {}: its log {} cannot be read here, so the values shown may be "
                                "older than the last saved",
                                file.string(), wal.string());
                return store;
            }
            store->Detach();
        }
    }

    // Only a file is the user's save to move aside; a folder in its place is left as it is.
    std::string why = first.why;
    if (first.damaged && fs::is_regular_file(file, ec)) {
        std::string moveError;
        fs::path moved = MoveAside(file, moveError);
        if (moved.empty()) {
            Log::Errorf("Settings file {} is unreadable ({}) and could not be moved aside ({}); "
                        "settings are kept in memory only",
                        file.string(), why, moveError);
            return store;
        }
        Log::Errorf("Settings file {} is unreadable ({}); moved it to {} and started fresh settings",
                    file.string(), why, moved.string());
        AttachResult fresh = store->Attach(file, Access::ReadWrite);
        if (fresh.why.empty()) return store;
        why = fresh.why;
        store->Detach();
    }
    Log::Errorf("Could not open settings file {} ({}); settings are kept in memory only", file.string(), why);
    return store;
}

// Opens the file into db_ and loads every value. On failure, says why the file cannot be
// used and whether it is the file itself that is bad rather than a passing condition.
// The caller detaches on failure, after every statement made here is finalized.
SettingsStore::AttachResult SettingsStore::Attach(const fs::path& file, Access access) {
    values_.clear();
    readOnly_ = false;
    AttachResult result;
    // Single-threaded use, like the map that holds the values.
    int rc = SQLITE_OK;
    if (access == Access::ReadWrite)
        rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    else if (access == Access::ReadOnly)
        rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    else  // reads the main file as it stands, without the log or any lock
        rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto failure = [&](int code) {
        result.code = code;
        result.damaged = IsDamage(code);
        result.why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return result;
    };
    auto damage = [&](std::string why) {
        result.damaged = true;
        result.why = std::move(why);
        return result;
    };
    if (rc != SQLITE_OK) return failure(rc);
    // Until the file is known to be ours, closing must neither checkpoint nor remove its WAL.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, timing_.busyTimeoutMs);

    {
        Statement check(db_, "PRAGMA quick_check");
        std::string verdict = check.Row() ? check.Text(0) : "";
        if (!check.ok()) return failure(check.rc());
        if (verdict != "ok") return damage("integrity check: " + verdict);
    }

    bool hasTable = false, hasOtherTables = false;
    {
        Statement tables(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (tables.Row()) (tables.Text(0) == "settings" ? hasTable : hasOtherTables) = true;
        if (!tables.ok()) return failure(tables.rc());
    }
    if (hasTable) {
        if (std::string shape = CheckShape(db_); !shape.empty()) return damage(shape);
    } else if (hasOtherTables) {
        return damage("it is a database of something else");
    }

    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly_) {
        {
            Statement mode(db_, "PRAGMA journal_mode = WAL");
            std::string journal = mode.Row() ? mode.Text(0) : "";
            if (!mode.ok()) return failure(mode.rc());
            if (journal != "wal") Log::Warningf("Settings file {} runs in {} journal mode, not WAL", file.string(), journal);
        }
        // NORMAL: a commit is in the log through write() before Set returns, so it survives the
        // game being killed; only power loss can take the last commits (never the file's
        // consistency). FULL's sync per commit measured 240-480 µs a Set against ~20 µs here,
        // and a slow disk would make that a frame stall. Flush() syncs everything to the file.
        if (!Exec(db_, "PRAGMA synchronous = NORMAL") || !Exec(db_, kCreateTable)) return failure(sqlite3_errcode(db_));
    } else if (!hasTable) {
        result.code = SQLITE_READONLY;
        result.why = "the file is read-only";
        return result;
    }

    {
        Statement rows(db_, "SELECT key, type, value FROM settings");
        int skipped = 0;
        while (rows.Row()) {
            if (auto value = DecodeRow(rows.get()))
                values_.insert_or_assign(rows.Text(0), std::move(*value));
            else
                ++skipped;
        }
        if (!rows.ok()) return failure(rows.rc());
        if (skipped > 0)
            Log::Warningf("Settings file {}: ignored {} entries with an unknown type or a mismatched value",
                          file.string(), skipped);
    }

    if (readOnly_) {
        // Nothing is written through this connection: no statements, and the file stays as found.
        if (access == Access::ReadWrite)
            Log::Errorf("Settings file {} is read-only; changes will not be saved", file.string());
        return result;
    }
    statements_ = std::make_unique<Statements>();
    for (auto [sql, target] : {std::pair{kUpsert, &statements_->upsert}, std::pair{kRemove, &statements_->remove},
                               std::pair{kRemoveAll, &statements_->removeAll}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

void SettingsStore::Detach() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
}

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Close() {
    if (!db_) return Saved();
    const bool saved = Saved() || (!readOnly_ && SyncPending(true));
    if (!saved && !readOnly_)
        Log::Errorf("Settings file {}: {} changes could not be saved", file_.string(),
                    pending_.size() + (pendingDeleteAll_ ? 1 : 0));
    statements_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return saved;
}

std::optional<SettingsStore::Value> SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::SetInt(std::string_view key, int value) { return Write(key, value); }
bool SettingsStore::SetFloat(std::string_view key, float value) { return Write(key, value); }
bool SettingsStore::SetString(std::string_view key, std::string_view value) { return Write(key, std::string(value)); }

bool SettingsStore::HasKey(std::string_view key) const { return values_.contains(key); }

bool SettingsStore::Write(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        // Games set the same value every frame; the file already holds it unless it lags.
        if (SameValue(it->second, value) && !pendingDeleteAll_ && !pending_.contains(key)) return true;
        it->second = std::move(value);
    }
    if (file_.empty()) return true;
    pending_.insert(it->first);
    return SyncPending(!failing_);
}

bool SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        if (!pendingDeleteAll_ && !pending_.contains(key)) return true;  // the file lacks it too
        return SyncPending(!failing_);
    }
    if (!file_.empty()) pending_.insert(it->first);
    values_.erase(it);
    return file_.empty() || SyncPending(!failing_);
}

bool SettingsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    if (file_.empty()) return true;
    pendingDeleteAll_ = true;
    return SyncPending(!failing_);
}

bool SettingsStore::Flush() {
    if (file_.empty()) return true;
    bool saved = SyncPending(true);
    if (!db_ || readOnly_) return saved;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        Log::Warningf("Settings file {}: could not checkpoint its log ({})", file_.string(), sqlite3_errmsg(db_));
    return saved;
}

// Makes the file hold what memory holds for `key`: its value, or no row.
bool SettingsStore::SaveKey(const std::string& key, std::string& error) {
    auto it = values_.find(key);
    sqlite3_stmt* s = it == values_.end() ? statements_->remove : statements_->upsert;
    BindText(s, 1, key);
    if (it != values_.end()) {
        const Value& v = it->second;
        sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<int>(&v))
            sqlite3_bind_int(s, 3, *i);
        else if (auto* f = std::get_if<float>(&v))
            sqlite3_bind_double(s, 3, *f);
        else
            BindText(s, 3, std::get<std::string>(v));
    }
    bool ok = sqlite3_step(s) == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_reset(s);
    return ok;
}

// Commits every change the file lacks, one autocommit statement each. On failure the rest
// stay pending for the next write: memory keeps the game's values either way. Once a commit
// has failed, later writes try without waiting, so a game writing every frame never stalls
// on a file someone else keeps; Flush and closing wait the full time again.
bool SettingsStore::SyncPending(bool wait) {
    if (!db_ || readOnly_) return Saved();  // memory only, or a file this run cannot write: said once at open
    sqlite3_busy_timeout(db_, wait ? timing_.busyTimeoutMs : 0);
    std::string error;
    std::string failedKey;
    if (pendingDeleteAll_) {
        if (sqlite3_step(statements_->removeAll) == SQLITE_DONE)
            pendingDeleteAll_ = false;
        else
            error = sqlite3_errmsg(db_);
        sqlite3_reset(statements_->removeAll);
    }
    if (!pendingDeleteAll_) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (!SaveKey(*it, error)) {
                failedKey = *it;
                break;
            }
            it = pending_.erase(it);
        }
    }

    bool ok = Saved();
    if (!ok && !failing_) {
        Log::Errorf("Settings file {}: could not save {} ({}); the game keeps the change and retries on the next write",
                    file_.string(), pendingDeleteAll_ ? std::string("the deletion of all keys") : "\"" + failedKey + "\"",
                    error);
    } else if (ok && failing_) {
        Log::Infof("Settings file {}: saving works again", file_.string());
    }
    failing_ = !ok;
    return ok;
}

namespace Settings {
namespace {
std::unique_ptr<SettingsStore>& Current() {
    // Touching the log first makes its statics outlive this one, so a store closing at exit
    // can still report unsaved changes.
    static std::unique_ptr<SettingsStore> current = [] {
        LogCapture touch;
        return std::unique_ptr<SettingsStore>();
    }();
    return current;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

SettingsStore& Store() {
    auto& current = Current();
    if (!current) current = SettingsStore::InMemory();
    return *current;
}

void Install(std::unique_ptr<SettingsStore> store) { Current() = std::move(store); }

fs::path DataFolder(const std::string& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    if (std::string dir = Env("TOLVAN_DATA"); !dir.empty()) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (fs::path dir = Env("XDG_DATA_HOME"); dir.is_absolute()) return dir / "tolvan";
    std::string home = Env("HOME");
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    return fs::path(home) / ".local" / "share" / "tolvan";
}
}  // namespace Settings

}  // namespace tolvan
