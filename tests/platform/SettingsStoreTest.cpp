/*
 * Checks that the settings store keeps typed values exactly, in memory and in a SQLite file, and
 * that its return values and log agree with what the file holds. What both kinds share runs as one
 * parameterised suite. The other file tests bring a file into some state, open a store on it and
 * often read the result through a second store. Locks come from a plain SQLite connection, and
 * crashes from a forked child that gets killed. Log captures count the errors that name the file,
 * because a lasting trouble is to be reported once.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <thread>

#include "platform/core/Log.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    // The process id keeps test programs running side by side apart, and the counter separates the
    // folders of one program. Removing the path first clears what an earlier process with the same
    // id left behind.
    TempFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() / fmt::format("tolvan-store-test-{}-{}", ::getpid(), ++counter);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code the removal reports failure through ec instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

// Gives an empty string for a file that cannot be opened, so a test that needs the file to exist
// has to check for that.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes in every run, so a failure with damaged data can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A plain connection, for building files the store did not write and for holding locks.
class RawDb {
public:
    // Creates the file when it does not exist. A failed open is recorded as a test failure, but
    // the object is still constructed.
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 10000);  // taking a lock waits for a writer that is busy
    }
    // SQLite rolls back a transaction that is still open here, so changes meant to stay need a
    // COMMIT first.
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Leaves the write-ahead log in place on close, as a crashed program would.
    void KeepLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

    // Takes several statements separated by semicolons and stops at the first that fails. SQLite
    // allocates the message, so it has to be freed by SQLite too; freeing null does nothing.
    void Exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* db_ = nullptr;
};

// Counts log lines that are errors and also contain the path. A line that names the path twice, or
// names a file whose name begins with it, still counts as one.
int ErrorsNaming(const LogCapture& log, const fs::path& file) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text.find(file.string()) != std::string::npos;
    }));
}

bool AnyErrors(const LogCapture& log) {
    return std::any_of(log.lines().begin(), log.lines().end(), [](const LogLine& l) { return l.level == LogLevel::Error; });
}

using Value = SettingsStore::Value;

// Reads `key` back through all three accessors: the one of its type must give the value,
// the others the caller's default.
void ExpectStored(const SettingsStore& store, const std::string& key, const Value& expected) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(store.HasKey(key));
    // Defaults that none of the tests store, so getting one back can only mean that the accessor
    // refused the value.
    constexpr int kIntDefault = -12345;
    constexpr float kFloatDefault = 987.5f;
    const std::string kStringDefault = "default";
    if (auto* i = std::get_if<int>(&expected)) {
        EXPECT_EQ(store.GetInt(key, kIntDefault), *i);
    } else {
        EXPECT_EQ(store.GetInt(key, kIntDefault), kIntDefault);
    }
    if (auto* f = std::get_if<float>(&expected)) {
        float got = store.GetFloat(key, kFloatDefault);
        // NaN is not equal to itself and needs its own check. Other floats are compared bit by
        // bit, because == would accept 0.0 where -0.0 was stored.
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
    } else {
        EXPECT_EQ(store.GetFloat(key, kFloatDefault), kFloatDefault);
    }
    if (auto* s = std::get_if<std::string>(&expected)) {
        EXPECT_EQ(store.GetString(key, kStringDefault), *s);
    } else {
        EXPECT_EQ(store.GetString(key, kStringDefault), kStringDefault);
    }
}

// The same behaviour must hold for the in-memory store and for a file store, where every
// check is repeated after closing and reopening the file.
enum class Kind { Memory, File };

class StoreBehaviour : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override { store_ = GetParam() == Kind::File ? SettingsStore::Open(file_) : SettingsStore::InMemory(); }
    // Runs after each test of the suite: none of this ordinary use may log an error, not even
    // deleting a key that was never set.
    void TearDown() override { EXPECT_FALSE(AnyErrors(log_)); }

    SettingsStore& store() { return *store_; }
    // The old store is destroyed first, so its file is closed before the next one opens it. A
    // memory store has nothing to come back from and is left as it is.
    void Reopen() {
        if (GetParam() == Kind::Memory) return;
        store_.reset();
        store_ = SettingsStore::Open(file_);
    }

    // The order of these members matters. file_ is built from folder_, and store_ comes last so
    // that it is destroyed first, closing its file before the folder is removed.
    LogCapture log_;
    TempFolder folder_;
    fs::path file_ = folder_ / "settings.db";
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(StoreBehaviour, ValuesOfEveryTypeReadBackExactly) {
    // The explicit lengths carry strings past their NUL: "before", NUL and "after" make 12 bytes;
    // "nul", NUL and "key" make 7. Without them the strings would end at the NUL.
    const std::vector<std::pair<std::string, Value>> samples = {
        {"Zero", 0},
        {"Negative", -1},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Fraction", 0.1f},
        {"NegativeZero", -0.0f},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"MinusInfinity", -std::numeric_limits<float>::infinity()},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN()},
        {"Subnormal", std::numeric_limits<float>::denorm_min()},
        {"Largest", std::numeric_limits<float>::max()},
        {"Empty", std::string()},
        {"Plain", std::string("Tolvan")},
        {"Unicode", std::string("G\xc3\xb6teborg \xe2\x80\x93 \xf0\x9f\x9a\x97")},
        {"Quotes", std::string("it's \"quoted\"'); DROP TABLE settings; --")},
        {"EmbeddedNul", std::string("before\0after", 12)},
        {"Long", std::string(200000, 'x')},
        {"", 42},
        {std::string("nul\0key", 7), 7},
        {"\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87", 8.5f},
    };
    // The setter is picked by the type held in the variant, and k gives the structured binding a
    // name the lambda can use.
    for (const auto& [key, value] : samples) std::visit([&, &k = key](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) store().SetInt(k, v);
        else if constexpr (std::is_same_v<T, float>) store().SetFloat(k, v);
        else store().SetString(k, v);
    }, value);

    Reopen();
    // An equal count shows that no two keys were merged and that the empty key was kept.
    EXPECT_EQ(store().size(), samples.size());
    for (const auto& [key, value] : samples) ExpectStored(store(), key, value);
    // Would be found if the key with a NUL inside had been cut off at that point.
    EXPECT_FALSE(store().HasKey("nul"));
}

TEST_P(StoreBehaviour, MissingKeysReadAsTheCallersDefault) {
    EXPECT_FALSE(store().HasKey("Coins"));
    EXPECT_EQ(store().GetInt("Coins", 77), 77);
    EXPECT_EQ(store().GetFloat("Coins", 2.5f), 2.5f);
    EXPECT_EQ(store().GetString("Coins", "none"), "none");
    // Reading a missing key must not create it.
    EXPECT_EQ(store().size(), 0u);
}

TEST_P(StoreBehaviour, SettingAnotherTypeReplacesTheStoredValue) {
    store().SetInt("Slot", 5);
    store().SetString("Slot", "five");
    store().SetFloat("Level", 1.5f);
    store().SetInt("Level", 2);
    Reopen();
    // Four sets on two names leave two entries: a key has one value of one type, not one value per
    // type.
    EXPECT_EQ(store().size(), 2u);
    ExpectStored(store(), "Slot", std::string("five"));
    ExpectStored(store(), "Level", 2);
}

TEST_P(StoreBehaviour, LatestOverwriteWins) {
    store().SetInt("Coins", 1);
    store().SetInt("Coins", 2);
    // Back to the first value. This has to be written as well, or the file would still say 2 after
    // reopening.
    store().SetInt("Coins", 1);
    // Equal as floats but not the same value: the sign of zero must be kept.
    store().SetFloat("Offset", 0.0f);
    store().SetFloat("Offset", -0.0f);
    store().SetString("Name", "Ada");
    store().SetString("Name", "Ada");
    Reopen();
    ExpectStored(store(), "Coins", 1);
    ExpectStored(store(), "Offset", -0.0f);
    ExpectStored(store(), "Name", std::string("Ada"));
}

TEST_P(StoreBehaviour, KeysDifferingOnlyInCaseStayDistinct) {
    store().SetInt("Currency", 1);
    store().SetInt("currency", 2);
    store().SetString("CURRENCY", "three");
    Reopen();
    EXPECT_EQ(store().size(), 3u);
    ExpectStored(store(), "Currency", 1);
    ExpectStored(store(), "currency", 2);
    ExpectStored(store(), "CURRENCY", std::string("three"));

    // The delete has to match case exactly too, and leave the two other spellings alone.
    store().DeleteKey("currency");
    Reopen();
    EXPECT_FALSE(store().HasKey("currency"));
    ExpectStored(store(), "Currency", 1);
    ExpectStored(store(), "CURRENCY", std::string("three"));
}

TEST_P(StoreBehaviour, DeletionsAreKept) {
    store().SetInt("Kept", 1);
    store().SetString("Dropped", "x");
    store().SetFloat("AlsoKept", 0.5f);
    store().DeleteKey("Dropped");
    // Deleting a key that does not exist changes nothing and must not log an error.
    store().DeleteKey("NeverSet");
    Reopen();
    EXPECT_EQ(store().size(), 2u);
    EXPECT_FALSE(store().HasKey("Dropped"));
    ExpectStored(store(), "Kept", 1);
    ExpectStored(store(), "AlsoKept", 0.5f);

    // The set right after it must survive reopening, so clearing may not take effect later than
    // the writes that follow.
    store().DeleteAll();
    store().SetInt("AfterDeleteAll", 3);
    Reopen();
    EXPECT_EQ(store().size(), 1u);
    ExpectStored(store(), "AfterDeleteAll", 3);

    // A key deleted and set again is back with its new value.
    store().DeleteKey("AfterDeleteAll");
    store().SetString("AfterDeleteAll", "again");
    Reopen();
    ExpectStored(store(), "AfterDeleteAll", std::string("again"));
}

// Runs each test of the suite twice, with names ending in InMemory and File.
INSTANTIATE_TEST_SUITE_P(Kinds, StoreBehaviour, testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) { return info.param == Kind::Memory ? "InMemory" : "File"; });

TEST(InMemoryStore, HasNoFile) { EXPECT_TRUE(SettingsStore::InMemory()->file().empty()); }

// Only the folder exists at the start; the file appears when a test opens a store on it or writes
// it.
class SettingsFile : public testing::Test {
protected:
    TempFolder folder_;
    fs::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsFile, OpenCreatesMissingFolders) {
    fs::path deep = folder_ / "a" / "b" / "c" / "settings.db";
    {
        // The inner scope closes this store, so the check after it reads the value from disk
        // through another one.
        auto store = SettingsStore::Open(deep);
        EXPECT_EQ(store->file(), deep);
        store->SetInt("Coins", 10);
    }
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(SettingsStore::Open(deep)->GetInt("Coins"), 10);
}

TEST_F(SettingsFile, FlushLeavesEveryValueInTheMainFile) {
    auto store = SettingsStore::Open(file_);
    for (int i = 0; i < 50; ++i) store->SetInt(fmt::format("Key{}", i), i);
    // The store stays open while the copy is made, so it has to be Flush, and not closing, that
    // brings the values from the log into the main file.
    store->Flush();
    // A copy of the main file alone, as a backup tool would take it, holds every value.
    fs::path copy = folder_ / "copy.db";
    fs::copy_file(file_, copy);
    auto copied = SettingsStore::Open(copy);
    EXPECT_EQ(copied->size(), 50u);
    EXPECT_EQ(copied->GetInt("Key49", -1), 49);
}

// One way to spoil a settings file. The name becomes part of the test's name, which googletest
// limits to letters, digits and underscores.
struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// The connection closes on return, so the table is on disk and no lock remains when the store
// opens the file.
void MakeTable(const fs::path& file, const char* sql) {
    RawDb db(file);
    db.Exec(sql);
}

const DamagedCase kDamagedCases[] = {
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 7)); }},
    {"Text", [](const fs::path& f) { WriteBytes(f, "Coins=100\nName=Ada\n"); }},
    {"HeaderThenGarbage",
     [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + RandomBytes(4080, 11)); }},
    {"DamagedPages",
     [](const fs::path& f) {
         {
             // 300 values of 100 characters make at least 30000 bytes, well over the three blocks
             // needed below. The scope closes the store so that they are in the main file.
             auto store = SettingsStore::Open(f);
             for (int i = 0; i < 300; ++i) store->SetString(fmt::format("Key{}", i), std::string(100, 'v'));
         }
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         std::string garbage = RandomBytes(4096, 3);
         // Overwrites the third block, bytes 8192 to 12287. The header stays intact, so the file
         // still looks like a database and the damage lies further inside.
         bytes.replace(2 * 4096, 4096, garbage);
         WriteBytes(f, bytes);
     }},
    {"TableWithoutType", [](const fs::path& f) { MakeTable(f, "CREATE TABLE settings (key TEXT PRIMARY KEY, value)"); }},
    {"KeyNotPrimary", [](const fs::path& f) { MakeTable(f, "CREATE TABLE settings (key TEXT, type INTEGER, value)"); }},
    {"IntegerKey",
     [](const fs::path& f) { MakeTable(f, "CREATE TABLE settings (key INTEGER PRIMARY KEY, type INTEGER, value)"); }},
    {"CaseInsensitiveKeys",
     [](const fs::path& f) {
         // With NOCASE, "Coins" and "coins" would be one key. The store keeps them apart, so it
         // cannot use such a table even though its columns look right.
         MakeTable(f, "CREATE TABLE settings (key TEXT PRIMARY KEY COLLATE NOCASE, type INTEGER, value);"
                      "INSERT INTO settings VALUES ('Coins', 0, 5)");
     }},
    {"OtherProgramsDatabase",
     [](const fs::path& f) { MakeTable(f, "CREATE TABLE cars (name TEXT); INSERT INTO cars VALUES ('Volvo')"); }},
};

class DamagedSettingsFile : public SettingsFile, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsFile, IsMovedAsideAndAFreshStoreTakesItsPlace) {
    GetParam().make(file_);
    // Taken before the store sees the file, to compare with what was moved.
    const std::string original = ReadBytes(file_);
    ASSERT_FALSE(original.empty());

    LogCapture log;
    {
        auto store = SettingsStore::Open(file_);
        EXPECT_EQ(ErrorsNaming(log, file_), 1);
        EXPECT_EQ(store->size(), 0u);
        EXPECT_EQ(store->file(), file_);
        // Written and closed in this scope, so the reopening below shows that the fresh store
        // lives at the usual path and not only in memory.
        store->SetInt("Coins", 9);
    }
    fs::path moved = folder_ / "settings.db.corrupt-1";
    ASSERT_TRUE(fs::exists(moved));
    EXPECT_TRUE(ReadBytes(moved) == original) << "the moved file must keep its bytes";

    // Only the second opening is to be judged, and it must find nothing wrong and move nothing.
    log.Clear();
    auto reopened = SettingsStore::Open(file_);
    EXPECT_FALSE(AnyErrors(log));
    EXPECT_EQ(reopened->GetInt("Coins"), 9);
    EXPECT_FALSE(fs::exists(folder_ / "settings.db.corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsFile, testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, EachDamagedFileGetsTheNextFreeNameWithItsSidecars) {
    const std::string earlier = "an earlier damaged file";
    // The first name is taken, so the damaged file has to become "corrupt-2" and this one must
    // keep its content.
    WriteBytes(folder_ / "settings.db.corrupt-1", earlier);
    // Three seeds give three different contents, so files mixed up during the move would be
    // noticed.
    const std::string main = RandomBytes(4096, 21), wal = RandomBytes(1000, 22), shm = RandomBytes(500, 23);
    WriteBytes(file_, main);
    WriteBytes(folder_ / "settings.db-wal", wal);
    WriteBytes(folder_ / "settings.db-shm", shm);

    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(ErrorsNaming(log, file_), 1);
    store->SetInt("Coins", 1);

    EXPECT_EQ(ReadBytes(folder_ / "settings.db.corrupt-1"), earlier);
    EXPECT_TRUE(ReadBytes(folder_ / "settings.db.corrupt-2") == main);
    EXPECT_TRUE(ReadBytes(folder_ / "settings.db.corrupt-2-wal") == wal);
    // The -shm is only an index SQLite rebuilds from the log, so its bytes may change.
    EXPECT_TRUE(fs::exists(folder_ / "settings.db.corrupt-2-shm"));
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Coins"), 1);
}

TEST_F(SettingsFile, ForeignDatabaseWithAnUnmergedLogIsMovedWithoutMergingIt) {
    {
        RawDb db(file_);
        // In WAL mode new rows go to a separate log, and SQLite normally merges it into the main
        // file when the last connection closes. With that turned off, the log stays behind as
        // after a crash.
        db.Exec("PRAGMA journal_mode = WAL; CREATE TABLE cars (name TEXT); INSERT INTO cars VALUES ('Volvo')");
        db.KeepLogOnClose();
    }
    // Both files are compared later. Opening the foreign database in the ordinary way and closing
    // it could merge the log and change their bytes.
    const std::string main = ReadBytes(file_), wal = ReadBytes(folder_ / "settings.db-wal");
    ASSERT_FALSE(wal.empty());

    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(ErrorsNaming(log, file_), 1);
    // Closed before comparing, so that anything done on closing would show up as well.
    store.reset();
    EXPECT_TRUE(ReadBytes(folder_ / "settings.db.corrupt-1") == main);
    EXPECT_TRUE(ReadBytes(folder_ / "settings.db.corrupt-1-wal") == wal);
}

TEST_F(SettingsFile, RowsThatCannotBeReadAreSkippedAndTheRestLoads) {
    SettingsStore::Open(file_)->SetInt("Good", 1);
    {
        RawDb db(file_);
        // Type 0 is an int, 1 a float and 2 a text. The rows have, in turn, an unknown type, text
        // where an int belongs, 2 to the power of 40, which no int can hold, and a blob for a
        // float.
        db.Exec("INSERT INTO settings VALUES ('UnknownType', 9, 1);"
                "INSERT INTO settings VALUES ('TextAsInt', 0, 'abc');"
                "INSERT INTO settings VALUES ('TooBigForInt', 0, 1099511627776);"
                "INSERT INTO settings VALUES ('BlobAsFloat', 1, x'0102')");
    }
    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_FALSE(AnyErrors(log));
    EXPECT_EQ(log.Count(file_.string()), 1) << "one warning for the skipped rows";
    EXPECT_EQ(store->size(), 1u);
    EXPECT_EQ(store->GetInt("Good"), 1);
    EXPECT_FALSE(store->HasKey("TextAsInt"));
    // A few bad rows are no reason to give up the whole file.
    EXPECT_FALSE(fs::exists(folder_ / "settings.db.corrupt-1"));

    // Setting a skipped key replaces its bad row.
    store->SetInt("TextAsInt", 4);
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("TextAsInt"), 4);
}

// Short waits, so a test of a lock that is never released does not sit out the real ones.
constexpr SettingsStore::Timing kQuick{150, 300};

TEST_F(SettingsFile, FailedWritesAreReportedStayInMemoryAndReachTheFileWithTheNextWrite) {
    auto store = SettingsStore::Open(file_, kQuick);
    EXPECT_TRUE(store->SetInt("Kept", 1));
    EXPECT_TRUE(store->SetInt("Removed", 2));
    LogCapture log;
    {
        // Another writer holding the file stands in for a full disk: every commit fails.
        RawDb other(file_);
        // Takes the write lock without changing anything. Reading still works for others, but
        // their writes fail once their waiting time is over.
        other.Exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(store->SetInt("Coins", 500));
        EXPECT_FALSE(store->SetString("Name", "Ada"));
        EXPECT_FALSE(store->DeleteKey("Removed"));
        EXPECT_FALSE(store->SetInt("Coins", 500)) << "unchanged in memory, still missing from the file";
        EXPECT_EQ(store->GetInt("Coins"), 500);
        EXPECT_EQ(store->GetString("Name"), "Ada");
        EXPECT_FALSE(store->HasKey("Removed"));
        EXPECT_EQ(ErrorsNaming(log, file_), 1) << "one error for the run of failures";
        other.Exec("COMMIT");
    }
    // The same value again: memory already has it, but the file still lacks it.
    EXPECT_TRUE(store->SetInt("Coins", 500));

    // Read while the store is still open: its close must not be what saves the changes.
    auto reader = SettingsStore::Open(file_);
    // Kept, Coins and Name. The one successful write also had to carry Name and the deletion of
    // Removed, which had failed earlier.
    EXPECT_EQ(reader->size(), 3u);
    EXPECT_EQ(reader->GetInt("Coins"), 500);
    EXPECT_EQ(reader->GetString("Name"), "Ada");
    EXPECT_EQ(reader->GetInt("Kept"), 1);
    EXPECT_FALSE(reader->HasKey("Removed"));
}

TEST_F(SettingsFile, FailedDeleteAllIsCompletedByFlush) {
    auto store = SettingsStore::Open(file_, kQuick);
    store->SetInt("Old", 1);
    LogCapture log;
    {
        RawDb other(file_);
        other.Exec("BEGIN IMMEDIATE");
        // The failed clearing stays pending, and so does the set after it. They have to reach the
        // file in this order, or New would be wiped out together with Old.
        EXPECT_FALSE(store->DeleteAll());
        EXPECT_FALSE(store->SetInt("New", 2));
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(ErrorsNaming(log, file_), 1);
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(store->Flush());
    // Still open: the file itself must already be right.
    auto other = SettingsStore::Open(file_);
    EXPECT_EQ(other->size(), 1u);
    EXPECT_EQ(other->GetInt("New"), 2);
}

// Declared ahead of its definition further down because a test about contention needs it before
// that.
std::string RunChildAndKill(const fs::path& file, SettingsStore::Timing timing,
                            const std::function<void(SettingsStore&, const std::function<void(char)>&)>& writer,
                            const std::function<bool(const std::string&)>& more);

// Holds a write transaction on `file` from another connection for `hold`, from a thread.
class WriteLockHolder {
public:
    // Returns only when the lock is held, so the test's next call is sure to meet it. The thread
    // gets copies of the arguments, since it goes on running after the constructor has returned.
    WriteLockHolder(const fs::path& file, std::chrono::milliseconds hold, const char* begin = "BEGIN IMMEDIATE") {
        std::promise<void> locked;
        auto ready = locked.get_future();
        thread_ = std::thread([file, hold, begin, locked = std::move(locked)]() mutable {
            RawDb other(file);
            // In WAL mode BEGIN EXCLUSIVE by itself still lets others read. Exclusive locking mode
            // keeps them out too, and has to be set before the transaction begins.
            if (std::string_view(begin).find("EXCLUSIVE") != std::string_view::npos) other.Exec("PRAGMA locking_mode = EXCLUSIVE");
            other.Exec(begin);
            // Needs a file that already has the settings table, and leaves a key "Holder" in it,
            // so tests using this class should not count keys.
            other.Exec("INSERT OR REPLACE INTO settings VALUES ('Holder', 0, 1)");
            locked.set_value();
            std::this_thread::sleep_for(hold);
            other.Exec("COMMIT");
        });
        ready.wait();
    }
    // Has to join: destroying a std::thread that is still joinable ends the program.
    ~WriteLockHolder() { Release(); }
    // Waits until the other copy has committed and let go.
    void Release() {
        // May be called early and again by the destructor; the second time there is nothing left
        // to join.
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

TEST_F(SettingsFile, AWriteWaitsForAnotherCopyOfTheGameForSecondsNotMilliseconds) {
    auto store = SettingsStore::Open(file_);
    store->SetInt("Coins", 1);
    {
        // The lock lasts 1200 ms. With the default timing the write has to wait that long and then
        // succeed, rather than give up and return false.
        WriteLockHolder other(file_, std::chrono::milliseconds(1200));
        EXPECT_TRUE(store->SetInt("Coins", 2500));
    }
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Coins"), 2500);
}

TEST_F(SettingsFile, NoWriteReportedAsSavedIsLostWhenTheGameIsKilledDuringContention) {
    // The child writes key after key and reports each: 'y' committed, 'n' told it was not.
    // Part way through, another copy holds the file past the child's busy timeout.
    std::optional<RawDb> other;
    std::string reports = RunChildAndKill(
        file_, kQuick,
        [](SettingsStore& store, const std::function<void(char)>& send) {
            // Never returns; the child writes and reports until it is killed.
            for (int i = 0;; ++i) send(store.SetInt(fmt::format("Key{}", i), i) ? 'y' : 'n');
        },
        [&](const std::string& received) {
            // The lock is taken after 20 reports, so there are successes before the failures. The
            // connection is opened in the parent after the fork, because SQLite connections must
            // not be carried over into a child.
            if (received.size() >= 20 && !other) {
                other.emplace(file_);
                other->Exec("BEGIN IMMEDIATE");
            }
            // Three failures are enough to end the child. The limit of 100000 reports stops the
            // test if no write ever fails.
            return std::count(received.begin(), received.end(), 'n') < 3 && received.size() < 100000;
        });
    ASSERT_TRUE(other);
    // Released only when the child is dead, so it had no chance to make up for the writes it
    // reported as failed.
    other->Exec("COMMIT");
    other.reset();
    ASSERT_GE(std::count(reports.begin(), reports.end(), 'y'), 20);

    auto store = SettingsStore::Open(file_);
    for (size_t i = 0; i < reports.size(); ++i) {
        // The child sends one report per key, so report i belongs to key i. An 'n' promises
        // nothing and is not checked.
        if (reports[i] == 'y') {
            EXPECT_EQ(store->GetInt(fmt::format("Key{}", i), -1), static_cast<int>(i)) << "Key" << i;
        }
    }
}

TEST_F(SettingsFile, TheLastAttemptToSaveSaysWhatTheFileHolds) {
    struct Case {
        const char* what;
        int holdMs;  // how long another copy holds the file from the first write on
        bool saved;
    } cases[] = {{"freed before the last attempt", 500, true}, {"held past the last attempt", 2500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the old value back for each round, so that 1 in the file means the new value did
        // not arrive.
        SettingsStore::Open(file_)->SetInt("Coins", 1);
        auto store = SettingsStore::Open(file_, {150, 150});
        std::optional<bool> closed;
        {
            WriteLockHolder other(file_, std::chrono::milliseconds(c.holdMs));
            EXPECT_FALSE(store->SetInt("Coins", 2500)) << "not on the file yet";
            // Tries again under the same lock and must not claim success either.
            EXPECT_FALSE(store->Flush());
            // Waits for the holder to finish, so the last attempt in Close meets a free file.
            if (c.saved) other.Release();  // however slow the machine, gone before the last attempt
            closed = store->Close();
        }
        EXPECT_EQ(*closed, c.saved);
        store.reset();  // nothing reaches the file after the word was given
        // In the second round the lock is gone when the store is destroyed, yet the file must
        // still say 1: Close has already answered that the change was not saved.
        EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Coins"), c.saved ? 2500 : 1);
    }
}

TEST_F(SettingsFile, ALockReleasedWhileStartingLeavesTheStoreWritable) {
    SettingsStore::Open(file_)->SetInt("Coins", 100);
    std::unique_ptr<SettingsStore> store;
    {
        // This lock keeps readers out as well, so the store meets it while opening and not at its
        // first write.
        WriteLockHolder other(file_, std::chrono::milliseconds(400), "BEGIN EXCLUSIVE");
        // The lock lasts 400 ms, between the two timings of 100 and 5000 given here. The store
        // must come out writable and not in the read-only state that a lasting lock leads to.
        store = SettingsStore::Open(file_, {100, 5000});
    }
    EXPECT_FALSE(store->readOnly());
    EXPECT_EQ(store->GetInt("Coins"), 100);
    EXPECT_TRUE(store->SetInt("Coins", 7));
    store.reset();
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Coins"), 7);
}

TEST_F(SettingsFile, LockedFileIsReadReadOnlyAndLeftAloneNotMovedAside) {
    SettingsStore::Open(file_)->SetInt("Coins", 100);
    LogCapture log;
    {
        RawDb other(file_);
        // In exclusive locking mode the connection keeps its lock after the COMMIT, until it is
        // closed. The DELETE matches no row, so the stored values stay as they were.
        other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM settings WHERE key = 'none'; COMMIT");
        auto store = SettingsStore::Open(file_, kQuick);
        EXPECT_EQ(ErrorsNaming(log, file_), 1);
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->GetInt("Coins"), 100) << "the stored values, not defaults";
        // The game still runs on memory, and is told its changes are not saved.
        EXPECT_FALSE(store->SetInt("Coins", 5));
        EXPECT_EQ(store->GetInt("Coins"), 5);
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(ErrorsNaming(log, file_), 1) << "said once";
    }
    EXPECT_FALSE(fs::exists(folder_ / "settings.db.corrupt-1"));
    // The 5 lived only in memory. The store was destroyed before the lock holder, since it was
    // declared after it, so closing could not write it either.
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Coins"), 100);
}

// Runs `reader` in a child process that may not write the folder (as root, it runs as
// "nobody", since root writes anywhere) and returns what it printed.
std::string RunWithoutWriteAccess(const std::function<std::string()>& reader) {
    // The child sends its text through this pipe, because a forked process shares no ordinary
    // memory with its parent.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // The group goes first: once the process has given up root as its user, it may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            out = "could not drop privileges";
        else
            out = reader();
        // A write may take only part of the text, so the loop continues from what was accepted,
        // and tries again when a signal interrupted the call.
        for (size_t done = 0; done < out.size();) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own write end above. Only then does read return 0 when the child
    // exits; otherwise the loop below would wait for ever.
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;)
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}

TEST_F(SettingsFile, AReadOnlyFolderLoadsTheStoredValuesAndSaysChangesAreNotSaved) {
    // One state in which a program may have left the folder, with what the store can still read
    // from it.
    struct Case {
        const char* what;
        bool logLeftBehind, indexLost;
        const char* name;  // what the store reads of the value only the log holds
        int errorsAtOpen;  // the read-only line, and one more when the log cannot be read
    };
    for (const Case& c : {Case{"closed cleanly", false, false, "", 1}, Case{"with an unmerged log", true, false, "Ada", 1},
                          Case{"with an unmerged log and no index beside it", true, true, "", 2}}) {
        SCOPED_TRACE(c.what);
        const bool logLeftBehind = c.logLeftBehind;
        TempFolder folder;
        // The data sits one level down, so write access can be taken from this folder while the
        // temporary folder around it stays as it is.
        const fs::path dir = folder / "data", file = dir / "settings.db";
        SettingsStore::Open(file)->SetInt("Coins", 100);
        if (logLeftBehind) {
            RawDb crashed(file);
            crashed.KeepLogOnClose();
            // With merging on close turned off, this row exists only in the log, while Coins is in
            // the main file. Reading "Ada" therefore proves that the log was used.
            crashed.Exec("INSERT OR REPLACE INTO settings VALUES ('Name', 2, 'Ada')");
        }
        // The index beside the log cannot be made anew in a folder without write access. That
        // makes the log unreadable, costs a second error and leaves Name empty.
        if (c.indexLost) fs::remove(dir / "settings.db-shm");
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
        // One file after an ordinary close; main file, log and index after the crash; two when the
        // index was removed.
        ASSERT_EQ(files.size(), logLeftBehind ? (c.indexLost ? 2u : 3u) : 1u);
        for (const auto& f : files) fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Reading files in a folder needs its execute permission, so only the right to write is
        // taken away.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);

        // Runs in the child, where a failed EXPECT would be lost with the process. So the lambda
        // puts what it saw into one text, and the parent compares that.
        std::string seen = RunWithoutWriteAccess([&] {
            LogCapture log;
            auto store = SettingsStore::Open(file, kQuick);
            const int errorsAtOpen = ErrorsNaming(log, file);
            const int coins = store->GetInt("Coins");
            const bool saved = store->SetInt("Coins", 5);
            const bool flushed = store->Flush();
            // Counts only errors logged after opening: the failed set and flush must not repeat
            // what was already said.
            const int laterErrors = ErrorsNaming(log, file) - errorsAtOpen;
            return fmt::format("coins {} name '{}' readOnly {} errors {} saved {} flushed {} now {} later errors {}",
                               coins, store->GetString("Name"), store->readOnly(), errorsAtOpen, saved, flushed,
                               store->GetInt("Coins"), laterErrors);
        });
        EXPECT_EQ(seen, fmt::format("coins 100 name '{}' readOnly true errors {} saved false flushed false now 5 later errors 0",
                                    c.name, c.errorsAtOpen));

        // Write access is given back, since without it the temporary folder could not be emptied.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_FALSE(fs::exists(dir / "settings.db.corrupt-1"));
    }
}

TEST_F(SettingsFile, FolderInPlaceOfTheFileIsLeftAlone) {
    // A folder now has the file's name. It is not a damaged file, so it must be neither renamed
    // nor emptied, and the store goes on in memory.
    fs::create_directories(file_);
    WriteBytes(file_ / "notes.txt", "mine");
    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(ErrorsNaming(log, file_), 1);
    store->SetInt("Coins", 5);
    EXPECT_EQ(store->GetInt("Coins"), 5);
    EXPECT_EQ(ReadBytes(file_ / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(folder_ / "settings.db.corrupt-1"));
}

// Runs `writer` in a child process on a store at `file` and returns the bytes it sent over
// a pipe. After each arrival the parent calls `more` with all bytes so far; once it returns
// false the child is killed with SIGKILL.
std::string RunChildAndKill(const fs::path& file, SettingsStore::Timing timing,
                            const std::function<void(SettingsStore&, const std::function<void(char)>&)>& writer,
                            const std::function<bool(const std::string&)>& more) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Opened after the fork, so the SQLite connection belongs to the child alone.
        auto store = SettingsStore::Open(file, timing);
        auto send = [fd = fds[1]](char c) {
            // Sends one byte, and again if a signal interrupted the call. Once write has returned,
            // the byte is in the pipe and outlives the child.
            while (::write(fd, &c, 1) < 0 && errno == EINTR) {
            }
        };
        writer(*store, send);
        // A writer that returns waits here for the kill. Leaving the block would destroy the
        // store, and its closing could save what the test wants to see saved earlier.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    EXPECT_GT(pid, 0);
    // When the fork failed there is no child. Going on would call kill with -1, which signals
    // every process the user may signal.
    if (pid <= 0) {
        ::close(fds[0]);
        return {};
    }

    std::string received;
    char buffer[4096];
    // Appends what is waiting in the pipe. Gives false when nothing came within the time, when the
    // child's end is closed, or on an error.
    auto readSome = [&](int waitMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        received.append(buffer, static_cast<size_t>(n));
        return true;
    };
    // The wait only guards against a child that hangs; it is not a measurement.
    constexpr int kHangGuardMs = 60000;
    // The caller is asked before the first read too, with no bytes yet, so its function has to
    // cope with an empty string.
    while (more(received) && readSome(kHangGuardMs)) {
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed or exited by itself would make the result meaningless, so the test
    // requires that the kill ended it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
    // Bytes sent before the kill may still be in the pipe. They are promises as well and have to
    // be counted; a wait of 0 ends the loop once the pipe is empty.
    while (readSome(0)) {
    }
    ::close(fds[0]);
    return received;
}

// The child sends one byte after each change it wants kept; once `killAfter` bytes have
// arrived it is killed. Returns how many it sent, each one a promise that a change was committed.
int WriteInChildAndKill(const fs::path& file, int killAfter,
                        const std::function<void(SettingsStore&, const std::function<void()>&)>& writer) {
    // Only the number of bytes counts, so each acknowledgement sends the same one. The result can
    // exceed killAfter, because bytes still in the pipe are added after the kill.
    std::string acks = RunChildAndKill(
        file, SettingsStore::Timing{},
        [&](SettingsStore& store, const std::function<void(char)>& send) { writer(store, [&] { send(1); }); },
        [&](const std::string& received) { return static_cast<int>(received.size()) < killAfter; });
    return static_cast<int>(acks.size());
}

TEST_F(SettingsFile, EveryCommittedChangeSurvivesAKillAfterTheLastSet) {
    constexpr int kCount = 100;
    // The single acknowledgement comes after the last change, so all the changes must be on disk
    // although the store is never closed.
    int acks = WriteInChildAndKill(file_, 1, [](SettingsStore& store, const std::function<void()>& ack) {
        for (int i = 0; i < kCount; ++i) {
            store.SetInt(fmt::format("Int{}", i), i * 7);
            store.SetFloat(fmt::format("Float{}", i), i + 0.25f);
            store.SetString(fmt::format("Text{}", i), fmt::format("text {}", i));
        }
        store.SetInt("Replaced", 1);
        store.SetString("Replaced", "two");
        store.DeleteKey("Int0");
        ack();
    });
    ASSERT_EQ(acks, 1);

    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_FALSE(AnyErrors(log));
    // 99 ints, since Int0 was deleted, 100 floats, 100 texts and "Replaced" make 300, which is 3 *
    // 100.
    EXPECT_EQ(store->size(), 3u * kCount);
    EXPECT_FALSE(store->HasKey("Int0"));
    ExpectStored(*store, "Replaced", std::string("two"));
    for (int i = 1; i < kCount; ++i) ExpectStored(*store, fmt::format("Int{}", i), i * 7);
    for (int i = 0; i < kCount; ++i) {
        ExpectStored(*store, fmt::format("Float{}", i), i + 0.25f);
        ExpectStored(*store, fmt::format("Text{}", i), fmt::format("text {}", i));
    }
}

TEST_F(SettingsFile, AKillInTheMiddleOfWritingLosesNoAcknowledgedKey) {
    constexpr int kKillAfter = 200;
    int acks = WriteInChildAndKill(file_, kKillAfter, [](SettingsStore& store, const std::function<void()>& ack) {
        for (int i = 0;; ++i) {
            // Set first, then acknowledged. The other way round, a kill between the two would
            // leave a promise without its key.
            store.SetInt(fmt::format("Key{}", i), i);
            ack();
        }
    });
    // More than 200 can arrive, because the child goes on writing until the kill reaches it.
    ASSERT_GE(acks, kKillAfter);

    LogCapture log;
    auto store = SettingsStore::Open(file_);
    EXPECT_FALSE(AnyErrors(log));
    // The kill may land between a commit and its acknowledgement: at most one extra key.
    EXPECT_GE(store->size(), static_cast<size_t>(acks));
    EXPECT_LE(store->size(), static_cast<size_t>(acks) + 1);
    for (int i = 0; i < acks; ++i) ASSERT_EQ(store->GetInt(fmt::format("Key{}", i), -1), i) << "Key" << i;
}

TEST(CurrentSettingsStore, WithNothingInstalledIsAWorkingInMemoryStore) {
    // Removes whatever store an earlier test may have installed; the next call then has to work
    // without one.
    Settings::Install(nullptr);
    Settings::SetInt("Coins", 3);
    Settings::SetString("Name", "Ada");
    EXPECT_EQ(Settings::GetInt("Coins"), 3);
    EXPECT_EQ(Settings::GetString("Name"), "Ada");
    EXPECT_TRUE(Settings::Store().file().empty());
    Settings::Install(nullptr);
    EXPECT_FALSE(Settings::HasKey("Coins")) << "a fresh store after the last one was removed";
}

TEST(CurrentSettingsStore, InstalledStoreServesEveryCall) {
    auto installed = SettingsStore::InMemory();
    // Kept from before the ownership moves to Settings. It is valid only while that store stays
    // installed.
    SettingsStore* store = installed.get();
    store->SetString("Name", "Ada");
    Settings::Install(std::move(installed));

    EXPECT_EQ(&Settings::Store(), store);
    EXPECT_EQ(Settings::GetString("Name"), "Ada");
    Settings::SetFloat("Volume", 0.5f);
    EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
    Settings::DeleteKey("Name");
    EXPECT_FALSE(store->HasKey("Name"));
    Settings::DeleteAll();
    EXPECT_EQ(store->size(), 0u);
    // Destroys the store, so later tests do not find it and the plain pointer must not be used
    // after this.
    Settings::Install(nullptr);
}

// Sets or unsets environment variables for one scope.
class EnvOverride {
public:
    // A null value unsets the variable. The old value is copied first, because the text getenv
    // points to may change with the next setenv, and a variable that was unset is remembered as
    // such.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Goes backwards, so a name that was set twice ends with the value it had before the first
    // change.
    ~EnvOverride() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolder, FollowsOverrideThenEnvironment) {
    // Null stands for a variable that is not set and "" for one that is set but empty. The
    // expected folders treat the two alike.
    struct Case {
        const char* overrideDir;
        const char* tolvanData;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // Each row takes away the source that won before: the override, then TOLVAN_DATA, then
    // XDG_DATA_HOME, then HOME. A relative XDG_DATA_HOME counts as not set, so the last row falls
    // back to the folder under HOME.
    const Case cases[] = {
        {"/given", "/tolvan-data", "/xdg", "/home/ada", "/given"},
        {"", "/tolvan-data", "/xdg", "/home/ada", "/tolvan-data"},
        {"", nullptr, "/xdg", "/home/ada", "/xdg/tolvan"},
        {"", "", "/xdg", "/home/ada", "/xdg/tolvan"},
        {"", nullptr, nullptr, "/home/ada", "/home/ada/.local/share/tolvan"},
        {"", nullptr, "", "/home/ada", "/home/ada/.local/share/tolvan"},
        {"", nullptr, "relative/dir", "/home/ada", "/home/ada/.local/share/tolvan"},
    };
    for (const Case& c : cases) {
        // Lives for one round, so each case starts from the environment the program was given.
        EnvOverride env;
        env.Set("TOLVAN_DATA", c.tolvanData);
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        env.Set("HOME", c.home);
        EXPECT_EQ(Settings::DataFolder(c.overrideDir), fs::path(c.expected))
            << "override '" << c.overrideDir << "' TOLVAN_DATA " << (c.tolvanData ? c.tolvanData : "unset")
            << " XDG_DATA_HOME " << (c.xdgDataHome ? c.xdgDataHome : "unset");
    }
}

}  // namespace
}  // namespace tolvan
