#pragma once
// The persistent key/value settings store: the whole save of the game.
// Reads come from memory; every write is committed to disk before it returns.
#include <filesystem>
#include <memory>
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

    // A store with no file: for tests and headless runs that must leave nothing behind.
    static std::unique_ptr<SettingsStore> InMemory();
    // Opens (or creates) the SQLite file. A corrupt or unreadable file is logged with its
    // path, moved aside as "<name>.corrupt-<n>" and a fresh store is opened in its place.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key stored with another type reads as the caller's default. Keys are case-sensitive.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void Flush();  // writes already survive a killed game; this also makes them survive power loss

    const std::filesystem::path& file() const { return file_; }  // empty for an in-memory store
    size_t size() const { return values_.size(); }

private:
    SettingsStore() = default;
    void Write(std::string_view key, Value value);
    std::string Attach(const std::filesystem::path& file, bool& damaged);
    void Detach();
    bool SaveKey(const std::string& key, std::string& error);
    bool SyncPending();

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
inline void SetInt(std::string_view k, int v) { Store().SetInt(k, v); }
inline void SetFloat(std::string_view k, float v) { Store().SetFloat(k, v); }
inline void SetString(std::string_view k, std::string_view v) { Store().SetString(k, v); }
inline bool HasKey(std::string_view k) { return Store().HasKey(k); }
inline void DeleteKey(std::string_view k) { Store().DeleteKey(k); }
inline void DeleteAll() { Store().DeleteAll(); }
inline void Flush() { Store().Flush(); }
}  // namespace Settings

}  // namespace tolvan
