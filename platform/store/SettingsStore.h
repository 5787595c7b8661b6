#pragma once
// The persistent key/value settings store: the whole save of the game.
// Reads come from memory; every write is committed to disk before it returns, and a write
// that could not be committed says so (it stays in memory and is retried by later writes).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace tolvan {

class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // How long the store waits for another copy of the game that holds the file.
    struct Timing {
        int busyTimeoutMs = 5000;  // for one commit, before the caller is told it failed
        int openRetryMs = 5000;    // for the file at start-up, before its values are read read-only
    };

    // A store with no file: for tests and headless runs that must leave nothing behind.
    static std::unique_ptr<SettingsStore> InMemory();
    // Opens (or creates) the SQLite file. A corrupt or unreadable file is logged with its
    // path, moved aside as "<name>.corrupt-<n>" and a fresh store is opened in its place.
    // A file that can be read but not written (a read-only folder, a file another program
    // keeps locked past openRetryMs) is loaded read-only: changes then stay in memory.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file, Timing timing);
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file) { return Open(file, Timing{}); }

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key stored with another type reads as the caller's default. Keys are case-sensitive.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // The stored value with its type; nullopt when the key is absent.
    std::optional<Value> Find(std::string_view key) const;

    // True once the change is committed to the file (always for an in-memory store). False:
    // memory holds the change but the file does not, and a later write or Flush retries it.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes already survive a killed game; this also makes them survive power loss. Waits
    // the full busy timeout for changes still pending; true when the file holds every change.
    bool Flush();
    // The last attempt: commits what is pending (waiting the busy timeout) and closes the
    // file, so nothing reaches it afterwards; true when the file holds every change. Later
    // writes stay in memory.
    bool Close();

    const std::filesystem::path& file() const { return file_; }  // empty for an in-memory store
    size_t size() const { return values_.size(); }
    bool readOnly() const { return readOnly_; }  // loaded from a file that cannot be written

private:
    SettingsStore() = default;
    enum class Access { ReadWrite, ReadOnly, Immutable };
    struct AttachResult {
        std::string why;       // empty when the file is open and loaded
        int code = 0;          // the SQLite result behind `why`, if any
        bool damaged = false;  // the file itself is unusable, not merely locked or read-only
    };
    bool Write(std::string_view key, Value value);
    AttachResult Attach(const std::filesystem::path& file, Access access);
    void Detach();
    bool SaveKey(const std::string& key, std::string& error);
    bool SyncPending(bool wait);
    bool Saved() const { return !pendingDeleteAll_ && pending_.empty(); }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    struct Statements;
    std::unique_ptr<Statements> statements_;
    // Changes whose commit failed (disk full, file locked): the file lags memory for these
    // keys until a later write or Flush gets them through.
    std::unordered_set<std::string, Hash, std::equal_to<>> pending_;
    bool pendingDeleteAll_ = false;
    bool failing_ = false;  // one error line per run of failures, not one per write
    bool readOnly_ = false;
    Timing timing_;
};

// The store the game's code reads and writes. The app opens the file store at start;
// tests install an in-memory one (a fresh in-memory store is used if nothing was installed).
namespace Settings {
SettingsStore& Store();
void Install(std::unique_ptr<SettingsStore> store);
// The data folder: --data DIR, else $TOLVAN_DATA, else $XDG_DATA_HOME/tolvan, else ~/.local/share/tolvan.
std::filesystem::path DataFolder(const std::string& overrideDir = "");

inline int GetInt(std::string_view k, int d = 0) { return Store().GetInt(k, d); }
inline float GetFloat(std::string_view k, float d = 0.0f) { return Store().GetFloat(k, d); }
inline std::string GetString(std::string_view k, std::string_view d = "") { return Store().GetString(k, d); }
inline bool SetInt(std::string_view k, int v) { return Store().SetInt(k, v); }
inline bool SetFloat(std::string_view k, float v) { return Store().SetFloat(k, v); }
inline bool SetString(std::string_view k, std::string_view v) { return Store().SetString(k, v); }
inline bool HasKey(std::string_view k) { return Store().HasKey(k); }
inline bool DeleteKey(std::string_view k) { return Store().DeleteKey(k); }
inline bool DeleteAll() { return Store().DeleteAll(); }
inline bool Flush() { return Store().Flush(); }
}  // namespace Settings

}  // namespace tolvan
