/*
 * Serves accounts, a JSON tree with live listeners, stored files and a leaderboard, over HTTP or
 * inside the process through Handle, which walks the same route table. Accounts, files, scores and
 * sign-in sessions sit in accounts.db under metaMutex, while the tree lives in memory under
 * stateMutex and is stored leaf by leaf in tree.db. Apply checks a write, changes the tree and
 * works out the listeners' new views under one lock; the writer thread then commits it in a batch,
 * and only after that are events queued and the request answered. A client opens an event session,
 * attaches one stream to it and registers listeners whose views travel down that stream. Start
 * loads the data before a thread runs, and Stop ends the HTTP side before the writer, because
 * requests wait for their commits.
 */
#include "platform/backend/BackendServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/backend/Rules.h"
#include "platform/backend/Tree.h"

namespace tolvan::backend {

namespace fs = std::filesystem;

namespace {

// Wall-clock milliseconds. Ends of sessions and mail codes are stored in the database and compared
// again after a restart, which a steady clock could not serve.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Draws each character evenly from 62, so n characters carry about 5.95 bits each: a sign-in token
// of 40 has about 238 bits. The 62 below must stay equal to the alphabet's length, and sodium_init
// must have run, as it does in Start.
std::string RandomText(size_t n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(n, ' ');
    for (char& c : s) c = alphabet[randombytes_uniform(62)];
    return s;
}

// Encodes without padding in the alphabet that needs no escaping in an address. The library's
// length counts a closing zero byte, so the text is cut at it afterwards: 32 bytes need a buffer
// of 44 and give 43 characters.
std::string Base64Url(const unsigned char* data, size_t n) {
    std::string out(sodium_base64_encoded_len(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Decoded bytes are fewer than the characters they came from, so a buffer of the text's size is
// enough. With no end pointer passed, a foreign character anywhere makes the whole call fail
// instead of giving the part before it.
bool FromBase64Url(const std::string& text, std::string& out) {
    out.assign(text.size(), '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return false;
    out.resize(len);
    return true;
}

// Tokens and mail codes are kept only as digests, so the data files hold no secret that
// signs anybody in.
std::string Digest(const std::string& secret) {
    // No key and no salt go in, so equal input gives equal text; that is what lets a token or code
    // be found by looking up its digest. The 32 bytes become 64 hex digits, and hex has one more
    // place for the closing zero.
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

// A listener keeps 16 bytes of its last view, not the view.
std::string ShortDigest(const std::string& text) {
    // Raw bytes, not text: fit for comparing in memory, not for logs or JSON.
    std::string h(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(h.data()), h.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    return h;
}

// ---- Files only the server's user may read: the data folder 0700, its files 0600.
bool MakePrivateFile(const fs::path& file) {
    // Without O_EXCL an existing file is opened and keeps its contents. The mode given here counts
    // only for a file made by this call, so fchmod narrows one that was already there with wider
    // rights.
    int fd = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// O_EXCL makes the call fail when the name is taken, so an existing key or mail is not
// overwritten. The mode is given at creation, which leaves no moment when others could open the
// file.
bool WritePrivateFile(const fs::path& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    // write may take fewer bytes than offered: if 10 of 32 go out, the next turn offers the
    // remaining 22 from offset 10.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == bytes.size();
}

// ---- A small SQLite wrapper: parameterised statements only.
class Db {
public:
    // Statements must be finalised before this runs, since sqlite3_close refuses a connection that
    // still has some. Each Stmt here is a local variable of a function, so it is gone before the
    // server's data members are.
    ~Db() {
        if (db_) sqlite3_close(db_);
    }
    bool Open(const fs::path& file, std::string& error) {
        // Made private first: SQLite gives its journal files the database's mode.
        if (!MakePrivateFile(file)) {
            error = "cannot create " + file.string();
            return false;
        }
        // SQLite sets the handle even when opening fails, which is why the message can be read
        // from it and the destructor still closes it.
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            error = "cannot open " + file.string() + ": " + sqlite3_errmsg(db_);
            return false;
        }
        // A statement that meets another connection's lock retries for up to five seconds before
        // it fails.
        sqlite3_busy_timeout(db_, 5000);
        // WAL with normal syncing: a committed write survives the process being killed.
        return Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
    }
    // Runs one or more statements separated by semicolons and drops any rows. The message is
    // SQLite's own allocation and goes back through sqlite3_free, which accepts null; on success
    // error keeps what it held.
    bool Exec(const char* sql, std::string& error) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            error = msg ? msg : "sqlite error";
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    bool HasColumn(const char* table, const char* column) {
        std::string sql = std::string("PRAGMA table_info(") + table + ")";
        sqlite3_stmt* s = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                if (const unsigned char* name = sqlite3_column_text(s, 1); name && std::strcmp(reinterpret_cast<const char*>(name), column) == 0)
                    found = true;
        sqlite3_finalize(s);
        return found;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement, finalised when it leaves scope; copying is off because two owners would
// finalise it twice. Parameters count from 1 and result columns from 0, as in SQLite. Bind returns
// the statement itself, so values can be chained up to Step or Run.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return s_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as Digest(code)
    // may be bound although it is gone before the statement runs.
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    // Stored as a blob, the data is counted in bytes by SQL's length(), zero bytes included, and
    // the file quota in PutFile adds up exactly that.
    Stmt& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there to read. The end of the rows and an error both give false. The
    // statement is not reset, so its columns stay readable until the next Step or the destructor.
    bool Step() { return sqlite3_step(s_) == SQLITE_ROW; }
    // For statements whose rows do not matter. Resetting and clearing the bindings makes the same
    // statement ready for its next values, which the writer relies on when it runs three
    // statements for thousands of leaves.
    bool Run() {
        int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
    // byte count then belongs to that form. SQL NULL comes back as "", so callers that must tell
    // the two apart ask IsNull first.
    std::string Text(int c) const {
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, c)) : std::string();
    }
    // SQLite gives a null pointer for a blob of no bytes, so an empty stored file comes back as ""
    // like a NULL.
    std::string Blob(int c) const {
        const void* b = sqlite3_column_blob(s_, c);
        return b ? std::string(static_cast<const char*>(b), sqlite3_column_bytes(s_, c)) : std::string();
    }
    int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    bool IsNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Gives the key that signs and checks custom tokens, making it on first use. The server and
// MintToken both come here, so either may be first in a new folder. A file of the wrong size is an
// error and is not replaced: a new key would turn down every token signed with the old one.
bool ReadOrCreateKey(const fs::path& dir, std::string& key, std::string& error) {
    fs::path file = dir / "server.key";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        key.assign(std::istreambuf_iterator<char>(in), {});
        ::chmod(file.c_str(), 0600);
        if (key.size() == crypto_auth_hmacsha256_KEYBYTES) return true;
        error = file.string() + " is damaged";
        return false;
    }
    key.resize(crypto_auth_hmacsha256_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    if (!WritePrivateFile(file, key)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Builds payload.mac, both parts in URL-safe base64, whose alphabet has no dot, so the first dot
// splits them. The mac covers the raw JSON bytes, not their encoded form, and SignInWithToken
// checks it after decoding. Times are in seconds: issued at 1000 with 3600 valid seconds, exp is
// 4600.
std::string SignToken(const std::string& key, const std::string& uid, int64_t validSeconds) {
    int64_t now = NowMs() / 1000;
    std::string payload = Json{{"uid", uid}, {"iat", now}, {"exp", now + validSeconds}}.dump();
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                           reinterpret_cast<const unsigned char*>(key.data()));
    return Base64Url(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
           Base64Url(mac, sizeof mac);
}

bool ValidEmail(const std::string& e) {
    if (e.size() < 3 || e.size() > 254) return false;
    size_t at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    std::string domain = e.substr(at + 1);
    size_t dot = domain.find('.');
    if (domain.empty() || dot == std::string::npos || dot == 0 || domain.back() == '.') return false;
    // Blanks, control characters and line breaks are refused because the address is written into
    // the To: line of a mail file, where a line break would begin another header line. Bytes above
    // 0x7F pass.
    for (unsigned char c : e)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '\\') return false;
    return true;
}

// Sign-up, sign-in and password reset all lower the address first, so one address typed in two
// ways finds one account. The cast to unsigned char is needed because tolower is undefined for
// negative values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Works byte by byte on UTF-8 and leaves '/' alone, so the segments of the path survive: a blank
// becomes %20 and a two-byte letter becomes two escapes.
std::string UrlEscapePath(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Turns %41 into 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has a wrong digit
// is kept as it stands instead of failing. A plus means a blank in queries and forms but is an
// ordinary character in a path, hence the flag.
std::string UrlDecode(const std::string& s, bool plusIsSpace) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+' && plusIsSpace) out += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else out += s[i];
    }
    return out;
}

// ---- Connection threads: at most maxThreads, then a queue, then a shedding thread that
// answers 503 at once. A thread that cannot start leaves the connection queued instead of
// ending the server.
thread_local bool tShedding = false;

// Work and Shed threads take jobs under one mutex, which also guards both queues and the idle
// count, and run them with the mutex released. Threads start on demand and stay until shutdown;
// none retires for being idle.
class BoundedPool : public httplib::TaskQueue {
public:
    // Shared with the server instead of living in the pool: the HTTP library deletes the pool when
    // its loop ends, while Stats may still read the numbers.
    struct Gauges {
        std::atomic<int> threads{0};
        std::atomic<int64_t> shed{0};
    };
    BoundedPool(int maxThreads, int maxQueue, std::shared_ptr<Gauges> gauges)
        : max_(std::max(1, maxThreads)), maxQueue_(std::max(0, maxQueue)), gauges_(std::move(gauges)) {}
    ~BoundedPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(m_);
        // Idle workers not yet claimed by a queued connection: none, so one more starts.
        if (static_cast<size_t>(idle_) <= queue_.size() && static_cast<int>(workers_.size()) < max_) {
            // With 2 idle workers and 1 queued connection, one worker is still free and no thread
            // starts. With 1 idle and 1 queued that worker is spoken for, so the new connection
            // gets a thread of its own.
            try {
                workers_.emplace_back([this] { Work(); });
                ++gauges_->threads;
            } catch (const std::system_error&) {
                // No thread now: the connection waits for one that finishes.
            }
        }
        // Shed only when every thread runs and the queue is full (threads just started
        // have not taken their connections yet).
        if (static_cast<int>(workers_.size()) < max_ || queue_.size() < static_cast<size_t>(maxQueue_ + idle_)) {
            // Connections that idle workers are about to take do not use up the queue's room: with
            // every thread started, a queue limit of 8 and 1 worker idle, up to 9 may stand here.
            queue_.push_back(std::move(fn));
            cv_.notify_one();
            return;
        }
        ++gauges_->shed;
        // The shedding thread starts with the first connection turned away and then stays, so an
        // unburdened server does not carry it.
        if (!shedder_.joinable()) {
            try {
                shedder_ = std::thread([this] { Shed(); });
            } catch (const std::system_error&) {
                queue_.push_back(std::move(fn));  // not even that: it waits
                cv_.notify_one();
                return;
            }
        }
        shedQueue_.push_back(std::move(fn));
        shedCv_.notify_one();
    }

    // Runs twice in ordinary use, once from the HTTP library and once from the destructor;
    // stopped_ makes the second call do nothing. The joins happen without the mutex, because the
    // threads need it to empty their queues. enqueue must no longer be called by then, since
    // workers_ is walked unlocked.
    void shutdown() override {
        {
            std::lock_guard lock(m_);
            if (stopped_) return;
            stop_ = true;
        }
        cv_.notify_all();
        shedCv_.notify_all();
        for (auto& t : workers_)
            if (t.joinable()) t.join();
        if (shedder_.joinable()) shedder_.join();
        std::lock_guard lock(m_);
        // Takes off this pool's own threads, as the gauges outlive it.
        gauges_->threads -= static_cast<int>(workers_.size());
        workers_.clear();
        stopped_ = true;
    }

private:
    // A worker counts itself idle before it waits and stops counting before it takes a job, both
    // under the mutex, so enqueue sees a number that fits the queue.
    void Work() {
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock lock(m_);
                ++idle_;
                cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                --idle_;
                // An empty queue after the wait can only mean stop_, so connections already
                // accepted are served before the thread leaves.
                if (queue_.empty()) return;
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            fn();
        }
    }
    // Runs the connection like any worker would, but with the thread's flag set: the pre-routing
    // handler in Start sees it and answers 503 before a route is looked up.
    void Shed() {
        tShedding = true;
        while (true) {
            std::function<void()> fn;
            {
                std::unique_lock lock(m_);
                shedCv_.wait(lock, [&] { return stop_ || !shedQueue_.empty(); });
                if (shedQueue_.empty()) return;
                fn = std::move(shedQueue_.front());
                shedQueue_.pop_front();
            }
            fn();
        }
    }

    const int max_, maxQueue_;
    std::shared_ptr<Gauges> gauges_;
    std::mutex m_;
    std::condition_variable cv_, shedCv_;
    std::deque<std::function<void()>> queue_, shedQueue_;
    std::vector<std::thread> workers_;
    std::thread shedder_;
    int idle_ = 0;
    bool stop_ = false, stopped_ = false;
};

// ---- Counts of events in a sliding window, per key.
class Window {
public:
    // Events stand in time order, so expired ones are dropped from the front. With a window of
    // 1000 and events at 0 and 600, a count at 1000 drops the first and gives 1. An unknown key is
    // not added by asking. The class has no lock of its own; its callers hold metaMutex.
    int Count(const std::string& key, int64_t windowMs, int64_t now) {
        auto it = events_.find(key);
        if (it == events_.end()) return 0;
        while (!it->second.empty() && now - it->second.front() >= windowMs) it->second.pop_front();
        return static_cast<int>(it->second.size());
    }
    void Add(const std::string& key, int64_t now) { events_[key].push_back(now); }
    // Takes back the newest event, which may be a neighbour's if two attempts overlapped; the
    // count comes out right either way. An unknown or empty key is left alone.
    void RemoveOne(const std::string& key) {
        auto it = events_.find(key);
        if (it != events_.end() && !it->second.empty()) it->second.pop_back();
    }
    void Erase(const std::string& key) { events_.erase(key); }
    // Forgets keys with nothing left in the window, so the map does not grow with each address
    // ever seen. It must be given the same window that Count is asked with, or events would vanish
    // early.
    void Prune(int64_t windowMs, int64_t now) {
        for (auto it = events_.begin(); it != events_.end();) {
            while (!it->second.empty() && now - it->second.front() >= windowMs) it->second.pop_front();
            it = it->second.empty() ? events_.erase(it) : std::next(it);
        }
    }

private:
    std::unordered_map<std::string, std::deque<int64_t>> events_;
};

// ---- At most N password hashes at once; a bounded number wait for a slot.
class HashGate {
public:
    // Takes no lock, so it belongs before the first Acquire, where Start calls it. At least one
    // slot is kept because with none every Acquire would fail; zero waiters is allowed and means a
    // full gate refuses at once.
    void Configure(int slots, int waiters) {
        slots_ = std::max(1, slots);
        maxWaiters_ = std::max(0, waiters);
    }
    // With 2 slots and 16 waiters, two callers run, sixteen wait and the nineteenth is refused
    // immediately. A waiter gives up after 20 seconds. Each true must be paid back with one
    // Release, whatever the hash's outcome, or the slot is lost.
    bool Acquire() {
        std::unique_lock lock(m_);
        if (running_ >= slots_) {
            if (waiting_ >= maxWaiters_) return false;
            ++waiting_;
            bool got = cv_.wait_for(lock, std::chrono::seconds(20), [&] { return running_ < slots_; });
            --waiting_;
            if (!got) return false;
        }
        ++running_;
        ++started_;
        peak_ = std::max(peak_, running_);
        return true;
    }
    // One freed slot can serve one waiter, so one is woken, and only after the mutex is free for
    // it to take.
    void Release() {
        {
            std::lock_guard lock(m_);
            --running_;
        }
        cv_.notify_one();
    }
    void Read(ServerStats& s) {
        std::lock_guard lock(m_);
        s.passwordHashes = started_;
        s.hashesRunning = running_;
        s.peakConcurrentHashes = peak_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int slots_ = 2, maxWaiters_ = 16, running_ = 0, waiting_ = 0, peak_ = 0;
    int64_t started_ = 0;
};

struct StreamEvent {
    // The number the client chose when it registered the listener; it comes back with each view so
    // the client knows whose it is.
    int64_t id = 0;
    std::shared_ptr<const std::string> view;  // shared by every listener that sees the same
};

// An event session: one stream of one signed-in session.
struct Session {
    // Guards the queue, its size and the flags below; uid and token are set before the session is
    // published and do not change afterwards. Where stateMutex is needed too it is taken first.
    // The writer takes this mutex alone, so pushing events does not wait for the tree.
    std::mutex m;
    std::condition_variable cv;
    std::deque<StreamEvent> lines;
    // The cost of what waits in lines, reckoned by Push and set to 0 when the stream takes the
    // lines away.
    size_t bytes = 0;
    // Goes from false to true once and not back: a client whose session closed has to open another
    // one.
    bool closed = false;
    bool streaming = false;
    // When the session was opened, or when its stream ended; SweepSessions measures the wait for a
    // stream from it.
    int64_t lastSeen = 0;
    std::string uid, token;  // token: the sign-in session's digest
};

using ListenerKey = std::pair<std::string, int64_t>;  // session id, listener id

struct Listener {
    std::string sid;
    int64_t id = 0;
    std::string uid, token;
    Path path;
    Query query;
    std::string group;   // listeners of one group see the same view
    std::string digest;  // of the last view sent
};

struct SignInSession {
    std::string uid;
    // Milliseconds. created is fixed and bounds the whole lifetime; expires moves forward with
    // use. An expires of 0 marks a session pushed out by the per-user cap: requests refuse it at
    // once, and the janitor clears it away.
    int64_t created = 0, expires = 0;
};

struct ApiError {
    int status;
    std::string code, message;
};

struct WriteOp {
    Path path;
    Json value;  // stored form; null removes
};

// One request's change on its way from Apply to the writer thread: the rows to store, the events
// to send once they are stored, and the promise that carries the commit's outcome back to the
// waiting request.
struct WriterItem {
    std::vector<WriteOp> ops;
    std::vector<std::pair<std::shared_ptr<Session>, StreamEvent>> events;
    std::promise<bool> done;
};

// Listeners are filed under the first two segments of their path, so Users/abc and Users/abc/name
// share the key Users/abc and a write there looks at no other user's listeners. Shorter paths
// share the empty key.
std::string IndexKey(const Path& p) { return p.size() >= 2 ? p[0] + "/" + p[1] : std::string(); }

// What a stored leaf costs: its path and its value as stored.
size_t LeafCost(const Json& v, size_t pathBytes) {
    // A string counts its bytes plus two quotes, a boolean a flat 5 so that flipping it changes no
    // total, a number the length of its text. The leaf Users/abc/name holding "red" costs 14 + 5 =
    // 19.
    size_t value = v.is_string() ? v.get_ref<const std::string&>().size() + 2 : v.is_boolean() ? 5 : v.dump().size();
    return pathBytes + value;
}

// Leaves and bytes of a stored subtree; stops counting leaves past `limit`.
void Measure(const Json& v, size_t pathBytes, size_t limit, size_t& leaves, int64_t& bytes) {
    // Adds to the caller's counters instead of setting them. Once leaves passes the limit the walk
    // stops at limit + 1, which is enough for the caller to see the excess; bytes is then only a
    // part of the total and must not be used. Each level adds one for its slash: from Users/abc at
    // 9, the child name is at 9 + 1 + 4 = 14.
    if (leaves > limit) return;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) Measure(it.value(), pathBytes + 1 + it.key().size(), limit, leaves, bytes);
        return;
    }
    // A removal is a write of null and so measures 0 leaves and 0 bytes.
    if (v.is_null()) return;
    ++leaves;
    bytes += static_cast<int64_t>(LeafCost(v, pathBytes));
}

}  // namespace

// Holds the server's whole state and one method per route. No code here holds metaMutex and
// stateMutex together: whoever needs both takes one after the other. A session's mutex and
// writerMutex are taken inside stateMutex, not around it. Keep to that order, or two requests can
// block each other.
struct BackendServer::Impl {
    ServerOptions options;
    httplib::Server http;
    std::thread listenThread, writerThread, janitorThread;
    // True from StartThreads to Stop. The janitor and the event streams look at it to know when to
    // leave; the writer does not, see writerStop.
    std::atomic<bool> running{false};
    uint16_t port = 0;
    std::string key;
    std::shared_ptr<BoundedPool::Gauges> gauges = std::make_shared<BoundedPool::Gauges>();
    HashGate hashes;

    // Accounts, files, scores, sign-in sessions and throttles.
    Db meta;
    std::mutex metaMutex;
    // Requests are checked against this map; the tokens table exists so the sessions survive a
    // restart. A digest here also stands in tokensOf under its user, and EndSessions takes it out
    // of both.
    std::unordered_map<std::string, SignInSession> tokens;  // token digest -> session
    std::unordered_map<std::string, std::vector<std::string>> tokensOf;  // uid -> its digests, oldest first
    // Kept in memory only, so a restart starts the counts afresh. All three are guarded by
    // metaMutex.
    Window failures, accountsMade, mails;

    // The database tree, its listeners and event sessions.
    Db treeDb;
    std::shared_mutex stateMutex;
    // Guarded by stateMutex, shared for reading and exclusive for changing. Pointers that Find
    // returns lead into this value and hold only while the lock does.
    Json tree = Json::object();
    std::unordered_map<std::string, int64_t> userBytes;
    std::unordered_map<std::string, int64_t> recordBytes;  // of Users/<id> alone
    std::map<std::string, std::shared_ptr<Session>> sessions;
    // Ordered by session and then by id, so one session's listeners lie side by side and
    // DropSessionListeners can walk them from a lower bound.
    std::map<ListenerKey, Listener> listeners;
    std::unordered_map<std::string, std::set<ListenerKey>> listenerIndex;  // "top/owner" -> listeners
    // Counts per user, compared with the caps in the options. An entry that falls to zero is
    // erased, so users who left take no room.
    std::unordered_map<std::string, int> listenersOf, streamsOf, eventSessionsOf;
    int streams = 0;

    // The writer commits queued writes in batches, then sends their events.
    std::mutex writerMutex;
    std::condition_variable writerCv;
    std::deque<std::unique_ptr<WriterItem>> writerQueue;
    // Separate from running because the writer has to outlive the requests: Stop clears running
    // first and sets this only when nobody can queue another write.
    bool writerStop = false;

    std::mutex janitorMutex;
    std::condition_variable janitorCv;

    // A copy of what the HTTP server is given, so Handle can find and call the same handlers
    // without a socket.
    struct Route {
        std::string method;
        std::regex pattern;
        httplib::Server::Handler handler;
    };
    std::vector<Route> routes;

    void Log(LogLevel level, const std::string& line) {
        if (options.log) options.log(level, line);
        else std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "", line.c_str());
    }

    std::string BaseUrl() const {
        std::string host = options.bind == "0.0.0.0" || options.bind.empty() ? "127.0.0.1" : options.bind;
        return "http://" + host + ":" + std::to_string(port);
    }

    // At least one second: with a window of 0 each event would count as expired the moment it is
    // added, and the limits would stop limiting.
    int64_t ThrottleMs() const { return int64_t(std::max(1, options.throttleSeconds)) * 1000; }
    int64_t MailMs() const { return int64_t(std::max(1, options.mailSeconds)) * 1000; }
    int64_t SessionMs() const { return std::max<int64_t>(1, options.sessionSeconds) * 1000; }
    int64_t SessionMaxMs() const { return std::max<int64_t>(1, options.sessionMaxSeconds) * 1000; }

    // ---------------------------------------------------------------- storage set-up
    bool OpenData(std::string& error) {
        // Called by Start before any thread exists, so the maps are filled without their mutexes.
        // The order matters in two places: the folder is closed to others before the key is
        // written into it, and the tallies come after the last row, since they read the whole
        // tree.
        std::error_code ec;
        fs::create_directories(options.dataDir / "outbox", ec);
        if (ec) {
            error = "cannot create " + options.dataDir.string() + ": " + ec.message();
            return false;
        }
        // Reset links in the outbox sign anybody in: nobody else reads this folder.
        ::chmod(options.dataDir.c_str(), 0700);
        ::chmod((options.dataDir / "outbox").c_str(), 0700);
        for (const auto& entry : fs::directory_iterator(options.dataDir, ec))
            if (entry.is_regular_file(ec)) ::chmod(entry.path().c_str(), 0600);
        for (const auto& entry : fs::directory_iterator(options.dataDir / "outbox", ec))
            if (entry.is_regular_file(ec)) ::chmod(entry.path().c_str(), 0600);
        if (!ReadOrCreateKey(options.dataDir, key, error)) return false;
        if (!meta.Open(options.dataDir / "accounts.db", error)) return false;
        // IF NOT EXISTS leaves a table from an earlier run as it is, so a new column written here
        // would not reach it; that takes an ALTER as below. The UNIQUE on email still lets many
        // accounts have none, since SQLite treats NULLs as different from each other.
        if (!meta.Exec("CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, email TEXT UNIQUE, pwhash TEXT,"
                       " verified INTEGER NOT NULL DEFAULT 0, anonymous INTEGER NOT NULL DEFAULT 0, created INTEGER);"
                       "CREATE TABLE IF NOT EXISTS tokens(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, created INTEGER);"
                       "CREATE TABLE IF NOT EXISTS codes(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, kind TEXT NOT NULL,"
                       " expires INTEGER NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, data BLOB NOT NULL,"
                       " generation INTEGER NOT NULL, digest TEXT NOT NULL, updated INTEGER);"
                       // One score per signed-in user; the old table took anybody's scores.
                       "DROP TABLE IF EXISTS scores;"
                       "CREATE TABLE IF NOT EXISTS board(uid TEXT PRIMARY KEY, name TEXT NOT NULL,"
                       " score INTEGER NOT NULL, updated INTEGER);"
                       "CREATE INDEX IF NOT EXISTS board_by_score ON board(score DESC);",
                       error))
            return false;
        // The CREATE above makes the table without this column, so even a fresh database gets it
        // here. The check keeps the next start from adding it twice, which would fail.
        if (!meta.HasColumn("tokens", "expires") && !meta.Exec("ALTER TABLE tokens ADD COLUMN expires INTEGER;", error))
            return false;
        {
            // Sessions from before lifetimes count from now.
            int64_t now = NowMs();
            Stmt s(meta.get(), "SELECT digest, uid, created, expires FROM tokens");
            while (s.Step()) {
                SignInSession t{s.Text(1), s.IsNull(2) ? now : s.Int(2), 0};
                t.expires = s.IsNull(3) ? std::min(now + SessionMs(), std::max(t.created, now) + SessionMaxMs()) : s.Int(3);
                // Stored ends are capped as well: when the options now allow a shorter total
                // lifetime, a session from an earlier run ends by created plus the new maximum.
                t.expires = std::min(t.expires, t.created + SessionMaxMs());
                tokens[s.Text(0)] = t;
                tokensOf[t.uid].push_back(s.Text(0));
            }
        }
        // Clears sessions whose end passed while the server was down, rows included, before the
        // first request can present one.
        ExpireSessions();
        if (!treeDb.Open(options.dataDir / "tree.db", error)) return false;
        // One row per leaf: the path as key and the value as JSON text. Maps have no rows of their
        // own. Without a rowid the table itself lies in path order, so the rows below a path are
        // neighbours and the writer's range delete touches just them.
        if (!treeDb.Exec("CREATE TABLE IF NOT EXISTS leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;",
                         error))
            return false;
        Stmt s(treeDb.get(), "SELECT path, value FROM leaves");
        size_t count = 0;
        while (s.Step()) {
            Path p;
            std::string text = s.Text(1);
            // Text nested deeper than 64 becomes null here and is skipped below, as is text that
            // does not parse. parse is told not to throw, so one damaged row costs a warning and
            // not the start.
            Json v = JsonNestingDepth(text, 64) > 64 ? Json() : Json::parse(text, nullptr, false);
            if (!ParsePath(s.Text(0), p) || p.empty() || v.is_discarded() || v.is_null()) {
                Log(LogLevel::Warning, "Backend: skipping a damaged database row");
                continue;
            }
            // Putting each leaf back at its path rebuilds the maps between, which were not stored.
            Write(tree, p, v);
            ++count;
        }
        // Only now is the tree complete: QuotaOwner is handed the tree to decide whom a value
        // counts against.
        TallyTree();
        Log(LogLevel::Info, "Backend: database loaded, " + std::to_string(count) + " values");
        return true;
    }

    // The bytes each user holds, from the whole tree (at start-up).
    void TallyTree() {
        // Goes two levels down and charges each second-level node as a whole, except under
        // UserMessages, where QuotaOwner is asked for each entry separately with the entry itself.
        // Records under Users are summed a second time on their own for the record limit in Apply.
        // Measure runs without a leaf limit, because a partial sum would be wrong from the start.
        userBytes.clear();
        recordBytes.clear();
        for (auto top = tree.begin(); top != tree.end(); ++top) {
            if (!top->is_object()) continue;
            for (auto owner = top->begin(); owner != top->end(); ++owner) {
                Path p{top.key(), owner.key()};
                // The length of the path so far, slash included: Users and abc give 5 + 1 + 3 = 9.
                size_t base = top.key().size() + 1 + owner.key().size();
                if (top.key() != "UserMessages" || !owner->is_object()) {
                    AddTally(QuotaOwner(tree, p), owner.value(), base);
                    if (top.key() == "Users") {
                        size_t leaves = 0;
                        int64_t bytes = 0;
                        Measure(owner.value(), base, SIZE_MAX, leaves, bytes);
                        recordBytes[owner.key()] = bytes;
                    }
                    continue;
                }
                for (auto kind = owner->begin(); kind != owner->end(); ++kind) {
                    if (!kind->is_object()) continue;
                    for (auto entry = kind->begin(); entry != kind->end(); ++entry) {
                        // Four segments deep, the path grows by two more slashes: below
                        // UserMessages/abc at 16 bytes, kind x and entry y make 16 + 2 + 1 + 1 =
                        // 20.
                        Path e{top.key(), owner.key(), kind.key(), entry.key()};
                        AddTally(QuotaOwner(tree, e, &entry.value()), entry.value(),
                                 base + 2 + kind.key().size() + entry.key().size());
                    }
                }
            }
        }
    }
    // An empty owner means the value counts against nobody. Apply skips the same case, so the
    // totals made at start and those kept up later agree.
    void AddTally(const std::string& owner, const Json& v, size_t pathBytes) {
        if (owner.empty()) return;
        size_t leaves = 0;
        int64_t bytes = 0;
        Measure(v, pathBytes, SIZE_MAX, leaves, bytes);
        userBytes[owner] += bytes;
    }

    // ---------------------------------------------------------------- writer
    void WriterLoop() {
        // Prepared once for the life of the thread and finalised when the loop returns, which is
        // before the database is closed.
        Stmt delExact(treeDb.get(), "DELETE FROM leaves WHERE path = ?1");
        // In ASCII '0' comes right after '/', so the range from p/ up to p0 holds exactly the
        // paths that begin with p/. For Users/abc it takes Users/abc/name and leaves Users/abcd
        // alone.
        Stmt delRange(treeDb.get(), "DELETE FROM leaves WHERE path >= ?1 AND path < ?2");
        Stmt insert(treeDb.get(), "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)");
        std::string error;
        while (true) {
            std::deque<std::unique_ptr<WriterItem>> batch;
            {
                std::unique_lock lock(writerMutex);
                writerCv.wait(lock, [&] { return writerStop || !writerQueue.empty(); });
                // Stops only with an empty queue: each queued write has a request waiting on its
                // promise, so what is queued gets an outcome first.
                if (writerQueue.empty() && writerStop) return;
                // Takes everything that waits in one go. While this batch is being committed new
                // requests gather for the next, so many small writes share one commit.
                batch.swap(writerQueue);
            }
            // IMMEDIATE asks for the write lock at once, so a lock held elsewhere shows up here,
            // before any row has been touched.
            bool ok = treeDb.Exec("BEGIN IMMEDIATE", error);
            // The batch stands or falls as a whole: after the first error ok stays false, the
            // remaining writes are passed over, everything is rolled back and each request of the
            // batch hears false.
            for (auto& item : batch)
                for (WriteOp& op : item->ops) {
                    if (!ok) break;
                    std::string p = JoinPath(op.path);
                    // First the old value at the path and everything below it, then any leaf on
                    // the way down to it: storing Users/abc/color/dark also deletes rows at Users,
                    // Users/abc and Users/abc/color, since a path cannot hold a value and children
                    // at once.
                    ok = delExact.Bind(1, p).Run() && delRange.Bind(1, p + "/").Bind(2, p + "0").Run();
                    for (size_t i = 1; ok && i < op.path.size(); ++i)
                        ok = delExact.Bind(1, JoinPath(Path(op.path.begin(), op.path.begin() + i))).Run();
                    // A std::function because the lambda calls itself by name. Each leaf becomes
                    // one row; null adds none, so a removal is done with the deletes alone.
                    std::function<void(const Json&, const std::string&)> put = [&](const Json& v, const std::string& at) {
                        if (!ok) return;
                        if (v.is_object()) {
                            for (auto it = v.begin(); it != v.end(); ++it) put(it.value(), at + "/" + it.key());
                        } else if (!v.is_null()) {
                            ok = insert.Bind(1, at).Bind(2, v.dump()).Run();
                        }
                    };
                    put(op.value, p);
                }
            if (ok) ok = treeDb.Exec("COMMIT", error);
            if (!ok) {
                treeDb.Exec("ROLLBACK", error);
                Log(LogLevel::Error, std::string("Backend: a database write failed: ") + sqlite3_errmsg(treeDb.get()));
            }
            // Events go to the sessions before the promise is set, so a writer's own listeners
            // have the change queued by the time its request is answered. After a failed commit no
            // event goes out. Items keep the order in which Apply changed the tree, because it
            // queues them while still holding stateMutex.
            for (auto& item : batch) {
                if (ok) Dispatch(item->events);
                item->done.set_value(ok);
            }
        }
    }

    void Dispatch(std::vector<std::pair<std::shared_ptr<Session>, StreamEvent>>& events) {
        for (auto& [session, event] : events) Push(*session, std::move(event));
    }

    // A stream that falls this far behind is ended; its client opens a new one and listens
    // again, which costs one view per listener instead of an unbounded queue.
    void Push(Session& s, StreamEvent event) {
        std::lock_guard lock(s.m);
        if (s.closed) return;
        // Each event costs its view's size plus a flat 48, so a flood of tiny views counts too.
        // With a limit of 1000 and 900 waiting, a view of 60 makes 1008 and ends the session.
        size_t size = event.view->size() + 48;
        if (s.bytes + size > options.maxStreamBacklogBytes) {
            s.closed = true;
            s.lines.clear();
            s.bytes = 0;
        } else {
            s.bytes += size;
            s.lines.push_back(std::move(event));
        }
        s.cv.notify_all();
    }

    // ---------------------------------------------------------------- views and listeners
    Json ViewOf(const Path& path, const Query& query, const std::string& uid) {
        // Gives {"value": ..., "keys": [...]} as the given user may see it. The caller must hold
        // stateMutex, shared or exclusive, until it returns, because node points into the tree.
        // Both a get and a listener's view are made here, so the two cannot differ.
        const Json* node = Find(tree, path);
        // A long chat is read in place: a copy of it for every write would cost its length.
        Json redacted;
        const Json* visible = node && SeesWhole(path, uid) ? node : nullptr;
        if (node && !visible) {
            redacted = Redact(*node, path, uid);
            visible = &redacted;
        }
        Json view = Json::object();
        // The keys are listed apart from the value because a JSON object need not keep the order a
        // query asked for; the client takes the order from this list.
        Json keys = Json::array();
        if (query.Plain()) {
            if (visible && visible->is_object())
                for (auto it = visible->begin(); it != visible->end(); ++it) keys.push_back(it.key());
            view["value"] = visible ? *visible : Json();
        } else {
            Children children = Evaluate(visible, query);
            Json value = Json::object();
            for (auto& [k, v] : children) {
                keys.push_back(k);
                value[k] = std::move(v);
            }
            // A query that matches nothing gives null, the same as an absent node, so a condition
            // in an update can treat the two alike.
            view["value"] = value.empty() ? Json() : value;
        }
        view["keys"] = keys;
        return view;
    }

    // Under stateMutex (exclusive): the events of every listener whose view the written
    // paths change. Listeners that see the same view share one computation and one text.
    void CollectEvents(const std::vector<Path>& written, WriterItem& item) {
        // A set, because one update may touch the same listener through several paths. Either path
        // may be the longer one: a write to Users/abc/name concerns a listener on Users/abc, whose
        // view contains it, and one on Users/abc/name/x, whose node it replaces.
        std::set<ListenerKey> related;
        for (const Path& w : written) {
            auto idx = listenerIndex.find(IndexKey(w));
            if (idx == listenerIndex.end()) continue;
            for (const ListenerKey& k : idx->second) {
                const Listener& l = listeners.at(k);
                if (IsPrefix(w, l.path) || IsPrefix(l.path, w)) related.insert(k);
            }
        }
        // Keyed by group: fifty listeners of one group cost one view, one dump and one digest, and
        // their events point to the same text.
        std::unordered_map<std::string, std::pair<std::string, std::shared_ptr<const std::string>>> views;
        for (const ListenerKey& k : related) {
            Listener& l = listeners.at(k);
            auto v = views.find(l.group);
            if (v == views.end()) {
                auto text = std::make_shared<const std::string>(ViewOf(l.path, l.query, l.uid).dump());
                v = views.emplace(l.group, std::make_pair(ShortDigest(*text), text)).first;
            }
            if (v->second.first == l.digest) continue;  // an identical write changes nothing anybody sees
            l.digest = v->second.first;
            auto s = sessions.find(l.sid);
            if (s != sessions.end()) item.events.push_back({s->second, StreamEvent{l.id, v->second.second}});
        }
    }

    // Registering an id the session already uses replaces that listener; removing it first keeps
    // the user's count from going up twice. The listener is moved into the map last, as the lines
    // before still read its path and user. Needs stateMutex held exclusively.
    void AddListener(Listener l) {
        ListenerKey k{l.sid, l.id};
        RemoveListener(k);
        listenerIndex[IndexKey(l.path)].insert(k);
        ++listenersOf[l.uid];
        listeners.emplace(k, std::move(l));
    }
    // Keeps three things in step: the listener, its entry in the index and the user's count. The
    // index entry is found through the stored path, so a listener's path must not change once it
    // is added. An unknown key does nothing.
    void RemoveListener(const ListenerKey& k) {
        auto it = listeners.find(k);
        if (it == listeners.end()) return;
        auto idx = listenerIndex.find(IndexKey(it->second.path));
        if (idx != listenerIndex.end()) {
            idx->second.erase(k);
            if (idx->second.empty()) listenerIndex.erase(idx);
        }
        if (--listenersOf[it->second.uid] <= 0) listenersOf.erase(it->second.uid);
        listeners.erase(it);
    }

    // Under stateMutex (exclusive): drops closed sessions and those whose stream never
    // came, with their listeners.
    void SweepSessions() {
        // A closed session whose stream still runs is left alone; the stream's own end clears
        // streaming and sweeps again. One that has no stream is given 30 seconds from its last
        // use.
        int64_t now = NowMs();
        for (auto it = sessions.begin(); it != sessions.end();) {
            bool stale;
            {
                // The lock ends with this inner block. Erasing below may drop the last reference,
                // and a session must not be destroyed while its own mutex is held.
                std::lock_guard l(it->second->m);
                stale = (it->second->closed && !it->second->streaming) ||
                        (!it->second->streaming && now - it->second->lastSeen > 30000);
            }
            if (stale) {
                DropSessionListeners(it->first);
                if (--eventSessionsOf[it->second->uid] <= 0) eventSessionsOf.erase(it->second->uid);
                it = sessions.erase(it);
            } else ++it;
        }
    }
    void DropSessionListeners(const std::string& sid) {
        // INT64_MIN is the lowest possible id, so this lands on the session's first listener. The
        // keys are gathered before anything is removed, because RemoveListener erases from the
        // very map being walked.
        auto from = listeners.lower_bound({sid, INT64_MIN});
        std::vector<ListenerKey> keys;
        for (auto it = from; it != listeners.end() && it->first.first == sid; ++it) keys.push_back(it->first);
        for (auto& k : keys) RemoveListener(k);
    }

    // Ends sign-in sessions (sign-out, password reset, expiry) with every event session
    // and listener that belongs to them.
    void EndSessions(const std::vector<std::string>& digests) {
        // Takes metaMutex and then stateMutex itself, so it must be called with neither held.
        // Digests that are already gone are accepted, so two callers may end the same session.
        if (digests.empty()) return;
        {
            // The tokens go first: from here on a request that presents one is refused, and only
            // then are the listeners and streams taken down.
            std::lock_guard lock(metaMutex);
            Stmt d(meta.get(), "DELETE FROM tokens WHERE digest = ?1");
            for (const std::string& digest : digests) {
                auto it = tokens.find(digest);
                if (it != tokens.end()) {
                    auto& list = tokensOf[it->second.uid];
                    std::erase(list, digest);
                    if (list.empty()) tokensOf.erase(it->second.uid);
                    tokens.erase(it);
                }
                d.Bind(1, digest).Run();
            }
        }
        std::unordered_set<std::string> ended(digests.begin(), digests.end());
        std::unique_lock lock(stateMutex);
        std::vector<ListenerKey> gone;
        for (auto& [k, l] : listeners)
            if (ended.count(l.token)) gone.push_back(k);
        for (auto& k : gone) RemoveListener(k);
        for (auto& [sid, s] : sessions) {
            std::lock_guard l(s->m);
            if (!ended.count(s->token)) continue;
            s->closed = true;
            s->lines.clear();
            s->bytes = 0;
            // Wakes the stream out of its wait so that it ends now and not at the end of its two
            // seconds.
            s->cv.notify_all();
        }
        SweepSessions();
    }

    // Sessions past their lifetime end, listeners included.
    void ExpireSessions() {
        // Only gathers digests under the lock; EndSessions takes the same mutex again, and it is
        // not recursive. Sessions that the cap in IssueToken set to 0 are picked up here too.
        std::vector<std::string> expired;
        {
            std::lock_guard lock(metaMutex);
            int64_t now = NowMs();
            for (auto& [digest, t] : tokens)
                if (now >= t.expires) expired.push_back(digest);
        }
        EndSessions(expired);
    }

    void JanitorLoop() {
        // Wakes every 250 ms, or at once when Stop notifies. So an expired session lives on for
        // about a quarter of a second at most as far as its listeners go; requests check the time
        // themselves in CallerOf.
        std::unique_lock lock(janitorMutex);
        while (running) {
            janitorCv.wait_for(lock, std::chrono::milliseconds(250));
            if (!running) break;
            // The work is done with the mutex free, so Stop can take it to notify without waiting
            // for a sweep. The state and meta locks are taken one at a time here as well.
            lock.unlock();
            ExpireSessions();
            {
                std::unique_lock state(stateMutex);
                SweepSessions();
            }
            {
                std::lock_guard meta(metaMutex);
                int64_t now = NowMs();
                failures.Prune(ThrottleMs(), now);
                accountsMade.Prune(ThrottleMs(), now);
                mails.Prune(MailMs(), now);
            }
            lock.lock();
        }
    }

    // ---------------------------------------------------------------- requests
    struct Caller {
        // An empty uid means nobody is signed in. digest names the sign-in session and ties event
        // sessions and listeners to it.
        std::string uid, digest;
        bool ended = false;  // a token that was valid once but has expired
    };

    // The caller's session, renewed by this use.
    Caller CallerOf(const httplib::Request& req) {
        Caller c;
        std::string auth = req.get_header_value("Authorization");
        // 7 is the length of "Bearer ". An overlong token is turned away before any hashing is
        // spent on it.
        if (auth.rfind("Bearer ", 0) != 0 || auth.size() > 7 + 256) return c;
        std::string digest = Digest(auth.substr(7));
        {
            std::lock_guard lock(metaMutex);
            auto it = tokens.find(digest);
            if (it == tokens.end()) return c;
            int64_t now = NowMs();
            SignInSession& t = it->second;
            if (now < t.expires) {
                // Renewed in steps of a tenth of the lifetime, so a busy session writes
                // its new end rarely.
                int64_t renewed = std::min(now + SessionMs(), t.created + SessionMaxMs());
                // With a lifetime of 1000 seconds the step is 100: 50 seconds after the last
                // renewal the gain is 50 and nothing is written, after 101 it is written. Near the
                // total maximum the new end stops moving, the gain falls to zero and the session
                // runs out however busy it is.
                if (renewed - t.expires > SessionMs() / 10) {
                    t.expires = renewed;
                    Stmt u(meta.get(), "UPDATE tokens SET expires = ?1 WHERE digest = ?2");
                    u.Bind(1, renewed).Bind(2, digest).Run();
                }
                c.uid = t.uid;
                c.digest = digest;
                return c;
            }
        }
        // The lock above has been released by now, as it must be: EndSessions takes metaMutex
        // itself.
        c.ended = true;
        EndSessions({digest});
        return c;
    }
    // On false the 401 answer is already in res, so a handler just returns. It takes and releases
    // metaMutex, so handlers call it before locking anything.
    bool SignedIn(const httplib::Request& req, httplib::Response& res, Caller& c) {
        c = CallerOf(req);
        if (!c.uid.empty()) return true;
        Fail(res, {401, "not-signed-in", c.ended ? "The session has ended. Sign in again." : "No user is signed in."});
        return false;
    }

    // Requests without an address share the key "?" and so share one allowance in the throttles.
    static std::string Address(const httplib::Request& req) { return req.remote_addr.empty() ? "?" : req.remote_addr; }

    static void Reply(httplib::Response& res, const Json& body, int status = 200) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }
    // The one shape of every error answer: {"error": {"code": ..., "message": ...}}. The code is
    // for programs, the message for people.
    static void Fail(httplib::Response& res, const ApiError& e) {
        Reply(res, Json{{"error", {{"code", e.code}, {"message", e.message}}}}, e.status);
    }
    static ApiError TooMany(const std::string& what = "Too many requests. Try again later.") {
        return {429, "too-many-requests", what};
    }

    // Bodies are measured for nesting before they are parsed, so no recursive code (copy,
    // comparison, output) ever meets a deep one.
    static constexpr int kMaxBodyDepth = 40;
    // On false the refusal is already written. Depth is checked first, then size, and only then is
    // the text parsed. The default limit suits the small requests; those that carry database
    // values pass DbBodyBytes instead.
    bool ParseBody(const httplib::Request& req, httplib::Response& res, Json& body, size_t maxBytes = 64 * 1024) {
        if (JsonNestingDepth(req.body, kMaxBodyDepth) > kMaxBodyDepth) {
            Fail(res, {400, "invalid-argument", "The request body is nested too deep."});
            return false;
        }
        if (req.body.size() > maxBytes) {
            Fail(res, {413, "value-too-large", "The request is larger than " + std::to_string(maxBytes) + " bytes."});
            return false;
        }
        // The last argument turns exceptions off: bad text comes back as a discarded value, which
        // the next line refuses along with arrays and plain values.
        body = Json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            Fail(res, {400, "invalid-argument", "The request body is not a JSON object."});
            return false;
        }
        return true;
    }
    // Looser than the value limit, which Apply checks by itself on the normalised values: a limit
    // of 100,000 gives 216,384 here, room for paths, conditions and text that is longer as sent
    // than as stored.
    size_t DbBodyBytes() const { return 2 * options.maxValueBytes + 16 * 1024; }
    // A missing field and one of another type both read as "", which the callers' own checks then
    // refuse.
    static std::string Str(const Json& body, const char* name) {
        auto it = body.find(name);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // Accepts whole numbers only, so 3.0 is refused. Numbers above INT64_MAX arrive as unsigned
    // and would turn negative in the conversion, hence the extra test. On false out keeps its
    // value, which lets Increment set its default beforehand.
    static bool Int(const Json& body, const char* name, int64_t& out) {
        auto it = body.find(name);
        if (it == body.end() || !it->is_number_integer()) return false;
        if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)) return false;
        out = it->get<int64_t>();
        return true;
    }

    // ---- password hashing, at most maxConcurrentHashes at once
    unsigned long long HashOps() const {
        if (options.fastPasswordHashing) return crypto_pwhash_OPSLIMIT_MIN;
        // Options outside the range are pulled to its ends instead of failing each hash later.
        return std::clamp<unsigned long long>(options.hashPasses, crypto_pwhash_OPSLIMIT_MIN, 16);
    }
    size_t HashMem() const {
        if (options.fastPasswordHashing) return crypto_pwhash_MEMLIMIT_MIN;
        // Negative settings become 1 before the conversion, as a negative number turned into
        // size_t would be enormous. The shift makes bytes of MiB: 64 gives 67,108,864. The result
        // stays at or below 1 GiB.
        return std::clamp<size_t>(size_t(std::max(1, options.hashMemoryMiB)) << 20, crypto_pwhash_MEMLIMIT_MIN, size_t(1) << 30);
    }
    // 1 ok, 0 the computation failed, -1 no slot (429).
    int HashPassword(const std::string& password, std::string& hash) {
        // May wait up to 20 seconds for a slot and then computes for a while, so it must not be
        // called under metaMutex: every other sign-in and file request would stand still. The text
        // it makes includes salt and cost, so nothing else has to be stored with it.
        if (!hashes.Acquire()) return -1;
        char out[crypto_pwhash_STRBYTES];
        bool ok = crypto_pwhash_str(out, password.data(), password.size(), HashOps(), HashMem()) == 0;
        hashes.Release();
        if (ok) hash = out;
        return ok ? 1 : 0;
    }
    int VerifyPassword(const std::string& hash, const std::string& password) {
        // Waits for a slot like HashPassword, with the same rule about locks. The cost is read
        // from the stored hash, so hashes made under other options still verify.
        if (!hashes.Acquire()) return -1;
        bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
        hashes.Release();
        return ok ? 1 : 0;
    }

    // ---- authentication
    Json Account(const std::string& uid, const std::string& token) {
        // Runs under metaMutex, which all its callers hold. A user without a row gets the defaults
        // set here, and one without an address gets "" for the email.
        Stmt s(meta.get(), "SELECT email, verified, anonymous FROM users WHERE uid = ?1");
        s.Bind(1, uid);
        Json out{{"uid", uid}, {"email", ""}, {"emailVerified", false}, {"anonymous", false}};
        if (s.Step()) {
            out["email"] = s.IsNull(0) ? "" : s.Text(0);
            out["emailVerified"] = s.Int(1) != 0;
            out["anonymous"] = s.Int(2) != 0;
        }
        // Present only right after a sign-in; Me passes an empty one, so the token is not
        // repeated.
        if (!token.empty()) out["token"] = token;
        return out;
    }

    // Under metaMutex.
    std::string IssueToken(const std::string& uid) {
        // The plain token leaves in the return value and is kept nowhere: the map and the table
        // get its digest, so a lost token cannot be read back, only replaced.
        std::string token = RandomText(40);
        std::string d = Digest(token);
        int64_t now = NowMs();
        SignInSession t{uid, now, std::min(now + SessionMs(), now + SessionMaxMs())};
        Stmt s(meta.get(), "INSERT INTO tokens(digest, uid, created, expires) VALUES(?1, ?2, ?3, ?4)");
        s.Bind(1, d).Bind(2, uid).Bind(3, now).Bind(4, t.expires).Run();
        tokens[d] = t;
        // Past the cap the oldest session of the account ends (at once for requests; its
        // listeners with the next sweep).
        auto& mine = tokensOf[uid];
        mine.push_back(d);
        int live = 0;
        // Goes from the newest to the oldest, so the session just made is counted first. With a
        // cap of 2 and 3 live sessions, the third from the end is set to 0. Sessions already
        // marked are not counted again.
        for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
            auto found = tokens.find(*it);
            if (found == tokens.end() || found->second.expires == 0) continue;
            if (++live > options.maxSessionsPerUser) found->second.expires = 0;
        }
        return token;
    }

    // Under metaMutex: whether one more account may be made from this address, counted now.
    bool TakeAccountSlot(const std::string& addr) {
        // The slot is taken when asked for and stays taken if the account then fails. Were it
        // counted at the end, many sign-ups sent together could all pass the check while their
        // hashes run.
        int64_t now = NowMs();
        if (accountsMade.Count(addr, ThrottleMs(), now) >= options.maxAccountsPerAddress) return false;
        accountsMade.Add(addr, now);
        return true;
    }

    // Locks twice with the hash between: first to refuse a known address and take a slot, which
    // spares the expensive hash, then to store the account. metaMutex is free while the password
    // is hashed.
    void SignUp(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string email = Lower(Str(body, "email")), password = Str(body, "password");
        if (!ValidEmail(email)) return Fail(res, {400, "invalid-email", "The email address is badly formatted."});
        if (static_cast<int>(password.size()) < options.minPasswordLength)
            return Fail(res, {400, "weak-password",
                              "The password must be at least " + std::to_string(options.minPasswordLength) +
                                  " characters long."});
        if (password.size() > 4096) return Fail(res, {400, "weak-password", "The password is too long."});
        {
            std::lock_guard lock(metaMutex);
            Stmt s(meta.get(), "SELECT 1 FROM users WHERE email = ?1");
            if (s.Bind(1, email).Step())
                return Fail(res, {400, "email-already-in-use", "The email address is already in use by another account."});
            if (!TakeAccountSlot(Address(req))) return Fail(res, TooMany("Too many new accounts from this address. Try again later."));
        }
        std::string hash;
        int hashed = HashPassword(password, hash);
        if (hashed < 0) return Fail(res, TooMany("The server is busy. Try again in a moment."));
        if (hashed == 0) return Fail(res, {500, "internal-error", "The server ran out of memory."});
        // The address is looked up again because another sign-up may have taken it while this one
        // was hashing. From here to the insert the lock is held, so the answer stays true.
        std::lock_guard lock(metaMutex);
        {
            Stmt s(meta.get(), "SELECT 1 FROM users WHERE email = ?1");
            if (s.Bind(1, email).Step())
                return Fail(res, {400, "email-already-in-use", "The email address is already in use by another account."});
        }
        std::string uid = RandomText(28);
        Stmt ins(meta.get(), "INSERT INTO users(uid, email, pwhash, verified, anonymous, created) VALUES(?1, ?2, ?3, 0, 0, ?4)");
        if (!ins.Bind(1, uid).Bind(2, email).Bind(3, hash).Bind(4, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The account could not be stored."});
        Log(LogLevel::Info, "Backend: account created " + uid);
        Reply(res, Account(uid, IssueToken(uid)));
    }

    // Failed sign-ins count per e-mail and address (so a stranger elsewhere cannot lock
    // the owner out) and per address; each attempt is counted before its hash runs and
    // taken back when it succeeds, so attempts sent at once cannot pass the limit.
    void SignIn(const httplib::Request& req, httplib::Response& res) {
        // SignInChecked holds metaMutex until it returns, while a rehash needs a hash slot and
        // that same mutex. So the work is handed out through the pair and done here; an empty user
        // id means there is none.
        std::pair<std::string, std::string> rehash;
        SignInChecked(req, res, rehash);
        if (!rehash.first.empty()) Rehash(rehash);
    }
    void SignInChecked(const httplib::Request& req, httplib::Response& res, std::pair<std::string, std::string>& rehash) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string email = Lower(Str(body, "email")), password = Str(body, "password");
        if (!ValidEmail(email)) return Fail(res, {400, "invalid-email", "The email address is badly formatted."});
        // One Window holds both kinds of count, and the prefixes keep an account's key from ever
        // matching an address's.
        std::string addr = Address(req), pair = "acct|" + email + "|" + addr, from = "addr|" + addr;
        std::string uid, hash;
        {
            std::lock_guard lock(metaMutex);
            int64_t now = NowMs();
            // Both limits are read before either count goes up, so a refused attempt adds nothing
            // and the refusal ends when the earlier failures leave the window.
            if (failures.Count(pair, ThrottleMs(), now) >= options.maxFailuresPerAccount ||
                failures.Count(from, ThrottleMs(), now) >= options.maxFailuresPerAddress)
                return Fail(res, {429, "too-many-requests", "Too many unsuccessful attempts. Try again later."});
            failures.Add(pair, now);
            failures.Add(from, now);
            Stmt s(meta.get(), "SELECT uid, pwhash FROM users WHERE email = ?1");
            // An unknown e-mail stays counted like a wrong password.
            if (!s.Bind(1, email).Step() || s.IsNull(1))
                return Fail(res, {400, "user-not-found", "There is no user record corresponding to this email."});
            uid = s.Text(0);
            hash = s.Text(1);
        }
        // Sign-up and reset refuse passwords over 4096 bytes, so a longer one cannot be right. It
        // counts as wrong without spending a hash on it.
        int ok = password.size() > 4096 ? 0 : VerifyPassword(hash, password);
        std::lock_guard lock(metaMutex);
        if (ok < 0) {
            // No slot was free, so the password was not tested: the attempt is taken back from
            // both counts.
            failures.RemoveOne(pair);
            failures.RemoveOne(from);
            return Fail(res, TooMany("The server is busy. Try again in a moment."));
        }
        if (ok == 0) return Fail(res, {400, "wrong-password", "The password is invalid."});
        // Success clears the history of this account from this address, but takes only the one
        // attempt off the address's count. Failures on other accounts from there still stand.
        failures.Erase(pair);
        failures.RemoveOne(from);
        Reply(res, Account(uid, IssueToken(uid)));
        // A hash of another cost (an older server's) is stored again at today's.
        if (crypto_pwhash_str_needs_rehash(hash.c_str(), HashOps(), HashMem()) != 0) rehash = {uid, password};
    }
    // After SignIn answered, outside the lock: the new hash of a successful sign-in.
    void Rehash(const std::pair<std::string, std::string>& who) {
        // Does its best and no more: when the hash fails or no slot is free, the old hash stays
        // and goes on working, and a later sign-in tries again.
        std::string hash;
        if (HashPassword(who.second, hash) != 1) return;
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "UPDATE users SET pwhash = ?1 WHERE uid = ?2");
        s.Bind(1, hash).Bind(2, who.first).Run();
    }

    void SignInWithToken(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string token = Str(body, "token");
        // One answer for every fault, so the reply does not tell a bad signature from an expired
        // token.
        ApiError bad{400, "invalid-token", "The custom token is invalid or has expired."};
        size_t dot = token.find('.');
        std::string payload, mac;
        // The length of the mac is checked before the comparison, because the library reads a
        // fixed number of bytes from it. The tests run left to right, so nothing is decoded from a
        // token that is too long or has no dot.
        if (token.size() > 4096 || dot == std::string::npos || !FromBase64Url(token.substr(0, dot), payload) ||
            !FromBase64Url(token.substr(dot + 1), mac) || mac.size() != crypto_auth_hmacsha256_BYTES ||
            crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac.data()),
                                          reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                                          reinterpret_cast<const unsigned char*>(key.data())) != 0)
            return Fail(res, bad);
        // Read only once the signature fits, so these are claims that a holder of the key signed.
        // Their types are still checked, as the json access below would throw on a wrong one.
        Json claims = Json::parse(payload, nullptr, false);
        int64_t exp = 0;
        if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string() || !Int(claims, "exp", exp))
            return Fail(res, bad);
        std::string uid = claims["uid"];
        // Compared in whole seconds, so a token still works during the second named by exp: with
        // exp 1000 it is accepted at 1000.9 and refused at 1001.
        if (exp < NowMs() / 1000 || !ValidUserId(uid)) return Fail(res, bad);
        std::lock_guard lock(metaMutex);
        // The first sign-in with a new user id makes the account; later ones leave its row as it
        // is. It has neither address nor password, so only another custom token signs it in.
        Stmt ins(meta.get(), "INSERT OR IGNORE INTO users(uid, verified, anonymous, created) VALUES(?1, 0, 0, ?2)");
        ins.Bind(1, uid).Bind(2, NowMs()).Run();
        Reply(res, Account(uid, IssueToken(uid)));
    }

    // Nothing slow happens here, so one lock covers the slot, the account and its token. Each call
    // makes a new user; there is no way back into an earlier one except its token.
    void SignInAnonymously(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(metaMutex);
        if (!TakeAccountSlot(Address(req))) return Fail(res, TooMany("Too many new accounts from this address. Try again later."));
        std::string uid = RandomText(28);
        Stmt ins(meta.get(), "INSERT INTO users(uid, verified, anonymous, created) VALUES(?1, 0, 1, ?2)");
        if (!ins.Bind(1, uid).Bind(2, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The account could not be stored."});
        Reply(res, Account(uid, IssueToken(uid)));
    }

    // Ends every session of the account, with their event sessions and listeners: a token
    // copied to another machine stops working the moment its owner signs out anywhere.
    void SignOut(const httplib::Request& req, httplib::Response& res) {
        Caller c = CallerOf(req);
        // Signing out without a live session succeeds, so a client may repeat it or do it after
        // its session ran out.
        if (c.uid.empty()) return Reply(res, Json::object());
        std::vector<std::string> ended = TokensOf(c.uid);
        // The list was copied under a later lock than the one that found the caller, so the
        // caller's own digest may have left it in between. Adding it does no harm, since
        // EndSessions passes over digests it does not know.
        if (std::find(ended.begin(), ended.end(), c.digest) == ended.end()) ended.push_back(c.digest);
        EndSessions(ended);
        Reply(res, Json::object());
    }
    std::vector<std::string> TokensOf(const std::string& uid) {
        // Returns a copy, because EndSessions changes the list it was taken from and needs the
        // mutex free.
        std::lock_guard lock(metaMutex);
        auto it = tokensOf.find(uid);
        return it == tokensOf.end() ? std::vector<std::string>() : it->second;
    }

    void Me(const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!SignedIn(req, res, c)) return;
        std::lock_guard lock(metaMutex);
        Reply(res, Account(c.uid, ""));
    }

    // Mails go to the outbox folder; the link in each is answered by /auth/action.
    bool WriteMail(const std::string& to, const std::string& uid, const std::string& kind, std::string& link) {
        // The code stands in plain form only in the mail; the table gets its digest and an end
        // 86,400,000 ms ahead, one day. Needs metaMutex. False means that either the row or the
        // file could not be written.
        std::string code = RandomText(32);
        Stmt s(meta.get(), "INSERT INTO codes(digest, uid, kind, expires) VALUES(?1, ?2, ?3, ?4)");
        if (!s.Bind(1, Digest(code)).Bind(2, uid).Bind(3, kind).Bind(4, NowMs() + 24 * 3600 * 1000).Run()) return false;
        link = BaseUrl() + "/auth/action?mode=" + kind + "&code=" + code;
        bool verify = kind == "verifyEmail";
        std::string subject = verify ? "Verify your email for Tolvan" : "Reset your password for Tolvan";
        std::string text = verify ? "Follow this link to verify your email address."
                                  : "Follow this link to choose a new password. If you did not ask for it, ignore this mail.";
        // The name starts with the time, so sorting by name in ListOutbox sorts by age. The random
        // ending keeps two mails of one millisecond apart, which matters because WritePrivateFile
        // refuses a name already in use.
        fs::path file = options.dataDir / "outbox" / (std::to_string(NowMs()) + "-" + kind + "-" + RandomText(6) + ".txt");
        return WritePrivateFile(file, "To: " + to + "\nSubject: " + subject + "\nLink: " + link + "\n\n" + text + "\n\n" +
                                          link + "\n");
    }

    // Under metaMutex: mails per account and per address, counted when asked.
    bool TakeMailSlot(const std::string& account, const std::string& addr) {
        // Both allowances are checked before either is used, so a refusal by one leaves the other
        // untouched. Verification passes the user id as account and a reset passes the address, so
        // the two kinds of mail are counted apart per account but together per sender.
        int64_t now = NowMs();
        std::string a = "acct|" + account, b = "addr|" + addr;
        if (mails.Count(a, MailMs(), now) >= options.maxMailsPerAccount ||
            mails.Count(b, MailMs(), now) >= options.maxMailsPerAddress)
            return false;
        mails.Add(a, now);
        mails.Add(b, now);
        return true;
    }

    void SendVerification(const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!SignedIn(req, res, c)) return;
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "SELECT email FROM users WHERE uid = ?1");
        // Accounts made anonymously or by a custom token have no address, and their email is NULL.
        if (!s.Bind(1, c.uid).Step() || s.IsNull(0))
            return Fail(res, {400, "invalid-email", "This account has no email address."});
        if (!TakeMailSlot(c.uid, Address(req))) return Fail(res, TooMany("Too many mails were asked for. Try again later."));
        std::string link;
        if (!WriteMail(s.Text(0), c.uid, "verifyEmail", link))
            return Fail(res, {500, "internal-error", "The mail could not be written."});
        Reply(res, Json::object());
    }

    void SendReset(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string email = Lower(Str(body, "email"));
        if (!ValidEmail(email)) return Fail(res, {400, "invalid-email", "The email address is badly formatted."});
        std::lock_guard lock(metaMutex);
        // Counted for unknown addresses too, so asking cannot enumerate accounts quickly.
        if (!TakeMailSlot(email, Address(req))) return Fail(res, TooMany("Too many mails were asked for. Try again later."));
        Stmt s(meta.get(), "SELECT uid FROM users WHERE email = ?1");
        if (!s.Bind(1, email).Step())
            return Fail(res, {400, "user-not-found", "There is no user record corresponding to this email."});
        std::string link;
        if (!WriteMail(email, s.Text(0), "resetPassword", link))
            return Fail(res, {500, "internal-error", "The mail could not be written."});
        Reply(res, Json::object());
    }

    // Enough for text between tags and for attributes in double quotes. Single quotes pass
    // through, so do not use it inside a single-quoted attribute.
    static std::string Html(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else if (c == '&') out += "&amp;";
            else if (c == '"') out += "&quot;";
            else out += c;
        }
        return out;
    }

    // Under metaMutex: finds a live code; consumes it when asked.
    bool TakeCode(const std::string& code, const std::string& kind, bool consume, std::string& uid) {
        // The kind must match as well, so a link that verifies an address cannot be used to set a
        // password. An expired code looks the same as an unknown one.
        Stmt s(meta.get(), "SELECT uid FROM codes WHERE digest = ?1 AND kind = ?2 AND expires > ?3");
        if (!s.Bind(1, Digest(code)).Bind(2, kind).Bind(3, NowMs()).Step()) return false;
        uid = s.Text(0);
        if (consume) {
            Stmt d(meta.get(), "DELETE FROM codes WHERE digest = ?1");
            d.Bind(1, Digest(code)).Run();
        }
        return true;
    }

    void Action(const httplib::Request& req, httplib::Response& res) {
        std::string mode = req.get_param_value("mode"), code = req.get_param_value("code");
        auto page = [&](int status, const std::string& text) {
            res.status = status;
            res.set_content("<!doctype html><html><body><p>" + Html(text) + "</p></body></html>", "text/html");
        };
        std::string uid;
        if (mode == "verifyEmail") {
            std::lock_guard lock(metaMutex);
            if (!TakeCode(code, mode, true, uid)) return page(400, "This link is invalid or has expired.");
            Stmt s(meta.get(), "UPDATE users SET verified = 1 WHERE uid = ?1");
            s.Bind(1, uid).Run();
            return page(200, "Your email address has been verified.");
        }
        if (mode != "resetPassword") return page(400, "Unknown action.");
        // Opening the reset link only checks the code and shows the form; the code must survive,
        // since the form sends it back with the new password. Verifying has no second step, so
        // there the first visit uses the code up.
        if (req.method == "GET") {
            std::lock_guard lock(metaMutex);
            if (!TakeCode(code, mode, false, uid)) return page(400, "This link is invalid or has expired.");
            res.set_content("<!doctype html><html><body><form method=\"post\" action=\"/auth/action\">"
                            "<input type=\"hidden\" name=\"mode\" value=\"resetPassword\">"
                            "<input type=\"hidden\" name=\"code\" value=\"" + Html(code) + "\">"
                            "<p>New password: <input type=\"password\" name=\"password\"></p>"
                            "<p><button type=\"submit\">Save</button></p></form></body></html>",
                            "text/html");
            return;
        }
        std::string password = req.get_param_value("password");
        if (static_cast<int>(password.size()) < options.minPasswordLength || password.size() > 4096)
            return page(400, "The password must be at least " + std::to_string(options.minPasswordLength) +
                                 " characters long.");
        {
            // A first look before hashing, so a dead link costs no hash slot. The code is not used
            // up yet: if the server is too busy to hash, the user can send the form again.
            std::lock_guard lock(metaMutex);
            if (!TakeCode(code, mode, false, uid)) return page(400, "This link is invalid or has expired.");
        }
        std::string hash;
        int hashed = HashPassword(password, hash);
        if (hashed < 0) return page(429, "The server is busy. Try again in a moment.");
        if (hashed == 0) return page(500, "The password could not be saved.");
        {
            std::lock_guard lock(metaMutex);
            // Now the code is consumed, in the same lock as the new password. If the form was sent
            // twice, the second request finds the code gone here although it passed the first
            // look.
            if (!TakeCode(code, mode, true, uid)) return page(400, "This link is invalid or has expired.");
            Stmt s(meta.get(), "UPDATE users SET pwhash = ?1 WHERE uid = ?2");
            s.Bind(1, hash).Bind(2, uid).Run();
        }
        // A new password ends every session of the old one, listeners included.
        EndSessions(TokensOf(uid));
        page(200, "Your password has been changed.");
    }

    // ---- database
    bool ParseRequestPath(const Json& body, Path& path, httplib::Response& res) {
        // Filled only when ParsePath ran and refused; still empty, it means the field was missing
        // or not a string, and that picks the message.
        std::string why;
        if (!body.contains("path") || !body["path"].is_string() || !ParsePath(body["path"].get<std::string>(), path, &why)) {
            Fail(res, {400, "invalid-path", why.empty() ? "A path is required." : "Invalid path: " + why});
            return false;
        }
        return true;
    }

    void Get(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body, DbBodyBytes())) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        Query query;
        std::string why;
        if (!ParseRequestPath(body, path, res)) return;
        if (path.empty()) return Fail(res, {403, "permission-denied", "The root cannot be read whole."});
        if (!Query::FromJson(body.contains("query") ? body["query"] : Json(), query, &why))
            return Fail(res, {400, "invalid-query", "Invalid query: " + why});
        std::string text;
        {
            // Shared, so gets run side by side and wait only for writers. The view is turned into
            // text before the lock is released, so nothing points into the tree afterwards; a
            // request with no query passes null and reads the node whole.
            std::shared_lock lock(stateMutex);
            text = ViewOf(path, query, c.uid).dump();
        }
        res.status = 200;
        res.set_content(text, "application/json");
    }

    // One change as the handlers pass it to Apply. For an increment, value is the amount to add
    // until Apply replaces it with the sum.
    struct PendingWrite {
        Path path;
        WriteKind kind;
        Json value;
    };

    // A read the caller made, with what it returned, that must still read the same.
    struct ReadCondition {
        Path path;
        Query query;
        Json value;
    };
    // Each condition costs the writer a read under the exclusive lock; the flows need two.
    static constexpr size_t kMaxConditions = 16;

    // Applies writes atomically: the caller's conditions are read first, then every rule is
    // checked against the tree as it was, then the sizes: the values one request writes,
    // the stored values it touches, and the writer's quota.
    void Apply(const std::string& uid, std::vector<PendingWrite> writes, httplib::Response& res, Json reply = Json::object(),
               const std::vector<ReadCondition>& unchanged = {}) {
        auto item = std::make_unique<WriterItem>();
        std::future<bool> done;
        {
            // Held from the first check until the item is queued. So no other write can slip in
            // between a condition and the change that depends on it, and the writer gets the items
            // in the order in which the tree changed.
            std::unique_lock lock(stateMutex);
            // Read as a get by this caller reads, so the condition tells nothing the caller may not see.
            for (const ReadCondition& c : unchanged)
                if (ViewOf(c.path, c.query, uid)["value"] != c.value)
                    return Fail(res, {409, "condition-failed",
                                      "The data at " + JoinPath(c.path) + " changed since it was read; nothing was written."});
            std::vector<RequestWrite> request;
            // Each rule check also sees the paths and kinds of the whole request, so a rule can
            // judge a write together with its companions.
            for (auto& w : writes) request.push_back({w.path, w.kind});
            for (auto& w : writes) {
                std::string why;
                if (!CanWrite(tree, uid, w.path, w.kind, w.value, why, request))
                    return Fail(res, {403, "permission-denied", "Permission denied at " + JoinPath(w.path) + ": " + why});
            }
            size_t valueBytes = 0, nodes = 0;
            std::unordered_map<std::string, int64_t> delta;
            int64_t recordDelta = 0;  // of the writer's public record, Users/<uid>
            for (auto& w : writes) {
                if (w.kind == WriteKind::Increment) {
                    // An absent value, or one that is not a whole number, counts as 0, so adding 5
                    // to it gives 5.
                    const Json* current = Find(tree, w.path);
                    int64_t base = 0, sum = 0;
                    if (current && current->is_number_integer()) {
                        if (current->is_number_unsigned() && current->get<uint64_t>() > uint64_t(INT64_MAX))
                            return Fail(res, {400, "invalid-value", "The stored number is outside the 64-bit range."});
                        base = current->get<int64_t>();
                    }
                    // Signed overflow is undefined in C++; the builtin reports it instead. Adding
                    // 1 to 9223372036854775807 is refused and leaves the number as it was.
                    if (__builtin_add_overflow(base, w.value.get<int64_t>(), &sum))
                        return Fail(res, {400, "invalid-value", "The result is outside the 64-bit range."});
                    // From here on the increment is an ordinary value: it is measured and stored
                    // like a set, and the sum goes back to the caller.
                    w.value = sum;
                    reply["value"] = sum;
                } else if (w.kind == WriteKind::Set) {
                    valueBytes += w.value.dump().size();
                }
                size_t pathBytes = JoinPath(w.path).size();
                size_t oldLeaves = 0, newLeaves = 0;
                int64_t oldBytes = 0, newBytes = 0;
                const Json* old = Find(tree, w.path);
                // The limit lets the walk stop early in a huge subtree, which would otherwise be
                // counted to the end under the exclusive lock only to be refused.
                if (old) Measure(*old, pathBytes, options.maxWriteNodes, oldLeaves, oldBytes);
                Measure(w.value, pathBytes, options.maxWriteNodes, newLeaves, newBytes);
                nodes += oldLeaves + newLeaves;
                // Measure may have stopped early, so the byte sums are unfit for use; leaving the
                // loop leads to one of the refusals below before they are looked at.
                if (nodes > options.maxWriteNodes) break;
                // The old value is credited to its owner and the new one charged to its own, as
                // the value may decide who that is. Replacing a leaf of 19 bytes by one of 22
                // comes out as 3 more for the same owner.
                delta[QuotaOwner(tree, w.path, old)] -= oldBytes;
                delta[QuotaOwner(tree, w.path, &w.value)] += newBytes;
                bool record = w.path[0] == "Users";
                if (record) recordDelta += newBytes - oldBytes;
                // A plain value above the path gives way to the map the write makes.
                for (size_t i = 2; i < w.path.size(); ++i) {
                    Path above(w.path.begin(), w.path.begin() + i);
                    const Json* a = Find(tree, above);
                    if (!a || a->is_object()) continue;
                    size_t l = 0;
                    int64_t b = 0;
                    Measure(*a, JoinPath(above).size(), SIZE_MAX, l, b);
                    delta[QuotaOwner(tree, above, a)] -= b;
                    if (record) recordDelta -= b;
                }
            }
            if (valueBytes > options.maxValueBytes)
                return Fail(res, {413, "value-too-large",
                                  "The value is larger than " + std::to_string(options.maxValueBytes) + " bytes."});
            if (nodes > options.maxWriteNodes)
                return Fail(res, {413, "write-too-large",
                                  "One request may change at most " + std::to_string(options.maxWriteNodes) +
                                      " stored values; write it in parts."});
            // Every search and user list reads the records: each stays small.
            if (recordDelta > 0) {
                // Reached only when the record grows. One already over a lowered limit can still
                // shrink: at 1100 of 1000 bytes, a change of -50 goes through and one of +1 does
                // not.
                auto current = recordBytes.find(uid);
                if ((current == recordBytes.end() ? 0 : current->second) + recordDelta > static_cast<int64_t>(options.maxRecordBytes))
                    return Fail(res, {413, "record-too-large",
                                      "A user record may hold at most " + std::to_string(options.maxRecordBytes) + " bytes."});
            }
            // Growth alone is checked here too, so a user over the quota can always remove things,
            // or swap a value for a smaller one.
            if (auto d = delta.find(uid); d != delta.end() && d->second > 0 &&
                                          userBytes[uid] + d->second > static_cast<int64_t>(options.maxUserBytes))
                return Fail(res, {413, "quota-exceeded",
                                  "Your account may store at most " + std::to_string(options.maxUserBytes) +
                                      " bytes; remove something first."});
            std::vector<Path> written;
            for (auto& w : writes) {
                Json stored = w.kind == WriteKind::Remove ? Json() : w.value;
                // All checks have passed and the tree changes from here on. Only paths that Write
                // reports as changed go to the writer and the listeners.
                if (backend::Write(tree, w.path, stored)) {
                    item->ops.push_back({w.path, stored});
                    written.push_back(w.path);
                }
            }
            if (recordDelta != 0) {
                int64_t& total = recordBytes[uid];
                total = std::max<int64_t>(0, total + recordDelta);
                if (total == 0) recordBytes.erase(uid);
            }
            // Moves the running totals by what was just written, so the next request is measured
            // against them without walking the tree. They do not go below 0, and an owner who
            // holds nothing loses the entry.
            for (auto& [owner, d] : delta) {
                if (owner.empty() || d == 0) continue;
                int64_t& total = userBytes[owner];
                total = std::max<int64_t>(0, total + d);
                if (total == 0) userBytes.erase(owner);
            }
            if (item->ops.empty()) return Reply(res, reply);
            // After the tree has changed and under the same lock, so the views show the state this
            // request made and nothing later.
            CollectEvents(written, *item);
            // Taken before the item is moved into the queue, since from then on it belongs to the
            // writer thread. The wait for it comes after both locks are released, so other
            // requests go on and can join the same batch.
            done = item->done.get_future();
            std::lock_guard wl(writerMutex);
            writerQueue.push_back(std::move(item));
            writerCv.notify_one();
        }
        // Acknowledged only once committed.
        if (!done.get()) return Fail(res, {500, "internal-error", "The write could not be stored."});
        Reply(res, reply);
    }

    void SetValue(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body, DbBodyBytes())) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        if (!ParseRequestPath(body, path, res)) return;
        Json stored;
        std::string why;
        if (!Normalize(body.contains("value") ? body["value"] : Json(), NowMs(), stored, &why))
            return Fail(res, {400, "invalid-value", "Invalid value: " + why});
        // A value that normalises to null is a removal, so setting null and removing are the same
        // request.
        Apply(c.uid, {{path, stored.is_null() ? WriteKind::Remove : WriteKind::Set, stored}}, res);
    }

    void Update(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body, DbBodyBytes())) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        auto found = body.find("updates");
        if (found == body.end() || !found->is_object() || found->empty())
            return Fail(res, {400, "invalid-argument", "An update needs at least one path."});
        // Bounds the rule checks, which run for each path while the exclusive lock is held.
        if (found->size() > 1000) return Fail(res, {400, "invalid-argument", "An update holds at most 1000 paths."});
        std::vector<PendingWrite> writes;
        int64_t now = NowMs();
        for (auto it = found->begin(); it != found->end(); ++it) {
            Path path;
            std::string why;
            if (!ParsePath(it.key(), path, &why)) return Fail(res, {400, "invalid-path", "Invalid path: " + why});
            Json stored;
            if (!Normalize(it.value(), now, stored, &why)) return Fail(res, {400, "invalid-value", "Invalid value: " + why});
            writes.push_back({path, stored.is_null() ? WriteKind::Remove : WriteKind::Set, stored});
        }
        // Sorted by segments, a path is followed by the paths below it, if any.
        std::vector<const Path*> sorted;
        // Pointers into writes, which must not grow from here on. Comparing by segment is what
        // makes a look at neighbours enough: as plain text a-b would sort between a and a/b,
        // because '-' comes before '/', and hide the overlap.
        for (auto& w : writes) sorted.push_back(&w.path);
        std::sort(sorted.begin(), sorted.end(), [](const Path* a, const Path* b) { return *a < *b; });
        for (size_t i = 1; i < sorted.size(); ++i)
            if (IsPrefix(*sorted[i - 1], *sorted[i]))
                return Fail(res, {400, "invalid-argument", "Paths of one update must not overlap."});
        std::vector<ReadCondition> unchanged;
        if (auto u = body.find("unchanged"); u != body.end()) {
            if (!u->is_array()) return Fail(res, {400, "invalid-argument", "The conditions are a list."});
            if (u->size() > kMaxConditions)
                return Fail(res, {400, "invalid-argument",
                                  "An update holds at most " + std::to_string(kMaxConditions) + " conditions."});
            for (const Json& item : *u) {
                ReadCondition rc;
                std::string why;
                if (!item.is_object() || !item.contains("path") || !item["path"].is_string() ||
                    !ParsePath(item["path"].get<std::string>(), rc.path, &why) || rc.path.empty())
                    return Fail(res, {400, "invalid-path", "A condition needs the path it read" + (why.empty() ? "." : ": " + why)});
                if (!Query::FromJson(item.contains("query") ? item["query"] : Json(), rc.query, &why))
                    return Fail(res, {400, "invalid-query", "Invalid query: " + why});
                // A condition without a value expects null: the node must still be absent, or the
                // query must still match nothing.
                rc.value = item.contains("value") ? item["value"] : Json();
                unchanged.push_back(std::move(rc));
            }
        }
        Apply(c.uid, std::move(writes), res, Json::object(), unchanged);
    }

    void Increment(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        if (!ParseRequestPath(body, path, res)) return;
        // Without the field the increment is 1; a field that is present but not a whole number is
        // an error and does not fall back to 1. The new value comes back as "value".
        int64_t delta = 1;
        if (body.contains("delta") && !Int(body, "delta", delta))
            return Fail(res, {400, "invalid-value", "The increment must be a whole number in the 64-bit range."});
        Apply(c.uid, {{path, WriteKind::Increment, Json(delta)}}, res);
    }

    // ---- live events
    void OpenSession(const httplib::Request& req, httplib::Response& res) {
        // First of the steps to live events: open a session, attach a stream to it, register
        // listeners. The last two may come in either order, since views for a session without a
        // stream wait in its queue. A stream has to come within 30 seconds or the session is
        // swept.
        Caller c;
        if (!SignedIn(req, res, c)) return;
        auto s = std::make_shared<Session>();
        s->lastSeen = NowMs();
        s->uid = c.uid;
        s->token = c.digest;
        std::string sid = RandomText(32);
        std::unique_lock lock(stateMutex);
        // Sweeping first keeps sessions that are already dead from counting against the user's
        // cap.
        SweepSessions();
        if (eventSessionsOf[c.uid] >= options.maxEventSessionsPerUser)
            return Fail(res, TooMany("Too many event sessions for this user."));
        ++eventSessionsOf[c.uid];
        sessions[sid] = s;
        Reply(res, Json{{"session", sid}});
    }

    void Stream(const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<Session> s;
        {
            std::unique_lock lock(stateMutex);
            auto it = sessions.find(req.get_param_value("session"));
            if (it == sessions.end()) return Fail(res, {404, "no-session", "Unknown session."});
            s = it->second;
            std::lock_guard l(s->m);
            if (s->closed) return Fail(res, {404, "no-session", "This session has ended."});
            if (s->streaming) return Fail(res, {409, "invalid-argument", "This session already streams."});
            // A stream holds a connection thread for as long as it lasts: refused past the caps.
            if (streams >= options.maxStreams) return Fail(res, TooMany("Too many event streams. Try again later."));
            if (streamsOf[s->uid] >= options.maxStreamsPerUser) return Fail(res, TooMany("Too many event streams for this user."));
            // Given back by the second callback below, which the HTTP library calls when the
            // response ends, however it ends. The checks above return before this point, so a
            // refused stream is not counted.
            ++streams;
            ++streamsOf[s->uid];
            s->streaming = true;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_chunked_content_provider(
            "application/x-ndjson",
            [this, s](size_t, httplib::DataSink& sink) {
                // The library calls this again and again on the connection's thread; each call
                // sends one batch of views or one blank line. Returning false gives the connection
                // up.
                std::deque<StreamEvent> out;
                {
                    std::unique_lock l(s->m);
                    s->cv.wait_for(l, std::chrono::seconds(2), [&] { return !s->lines.empty() || s->closed || !running; });
                    // Views still waiting are not sent once the session is closed; the client gets
                    // fresh ones when it listens again.
                    if (s->closed || !running) {
                        sink.done();
                        return true;
                    }
                    // The queue is emptied in one swap and written with the mutex free, so a slow
                    // client holds up neither the writer nor other requests. The backlog then
                    // counts only what arrives from now on.
                    out.swap(s->lines);
                    s->bytes = 0;
                }
                if (out.empty()) return sink.write("\n", 1);  // keeps the connection known to be alive
                for (auto& e : out) {
                    // The view is JSON text already, so the line is put together around it and the
                    // shared text is neither parsed nor copied. A line reads
                    // {"t":"view","id":7,"view":{...}}.
                    std::string head = "{\"t\":\"view\",\"id\":" + std::to_string(e.id) + ",\"view\":";
                    if (!sink.write(head.data(), head.size()) || !sink.write(e.view->data(), e.view->size()) ||
                        !sink.write("}\n", 2))
                        return false;
                }
                return true;
            },
            [this, s](bool) {
                // A stream that ended ends its session: the client opens a new one and
                // listens again.
                std::unique_lock lock(stateMutex);
                {
                    // In a block of its own, because SweepSessions locks each session's mutex
                    // again and it is not recursive. With streaming off and closed on, that sweep
                    // removes this session and its listeners.
                    std::lock_guard l(s->m);
                    s->streaming = false;
                    s->closed = true;
                    s->lastSeen = NowMs();
                }
                --streams;
                if (--streamsOf[s->uid] <= 0) streamsOf.erase(s->uid);
                SweepSessions();
            });
    }

    void Listen(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Listener l;
        l.sid = Str(body, "session");
        l.uid = c.uid;
        l.token = c.digest;
        std::string why;
        if (!Int(body, "id", l.id)) return Fail(res, {400, "invalid-argument", "A listener id is required."});
        if (!ParseRequestPath(body, l.path, res)) return;
        if (!Query::FromJson(body.contains("query") ? body["query"] : Json(), l.query, &why))
            return Fail(res, {400, "invalid-query", "Invalid query: " + why});
        if (!CanListen(c.uid, l.path, why)) return Fail(res, {403, "permission-denied", "Permission denied: " + why});
        // Path, query and view class, a line each. Listeners with the same text are taken to see
        // the same view, so anything that makes two users' views differ has to show in ViewClass.
        l.group = JoinPath(l.path) + "\n" + l.query.ToJson().dump() + "\n" + ViewClass(l.path, c.uid);
        std::unique_lock lock(stateMutex);
        auto s = sessions.find(l.sid);
        if (s == sessions.end()) return Fail(res, {404, "no-session", "Unknown session."});
        if (s->second->uid != c.uid) return Fail(res, {403, "permission-denied", "This event session is another user's."});
        {
            std::lock_guard sl(s->second->m);
            if (s->second->closed) return Fail(res, {404, "no-session", "This session has ended."});
        }
        // Registering a known id again replaces the listener and adds none, so it is allowed even
        // when the caps are reached.
        bool replaces = listeners.count({l.sid, l.id}) > 0;
        if (!replaces && listenersOf[c.uid] >= options.maxListenersPerUser)
            return Fail(res, TooMany("Too many listeners for this user."));
        if (!replaces && static_cast<int>(listeners.size()) >= options.maxListeners)
            return Fail(res, TooMany("Too many listeners."));
        // The first view goes out at once, even for an absent node.
        auto text = std::make_shared<const std::string>(ViewOf(l.path, l.query, c.uid).dump());
        // The exclusive lock is held from the view to AddListener, so no write can fall between
        // them unseen: the next one is compared with this digest. Push comes before the listener
        // is moved away, as it still needs the id.
        l.digest = ShortDigest(*text);
        Push(*s->second, StreamEvent{l.id, text});
        AddListener(std::move(l));
        Reply(res, Json::object());
    }

    void Unlisten(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        int64_t id = 0;
        if (!Int(body, "id", id)) return Fail(res, {400, "invalid-argument", "A listener id is required."});
        std::unique_lock lock(stateMutex);
        // An unknown session or id is no error, so a client may stop a listener that went with its
        // session.
        RemoveListener({Str(body, "session"), id});
        Reply(res, Json::object());
    }

    void CloseSession(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::unique_lock lock(stateMutex);
        auto it = sessions.find(Str(body, "session"));
        // Marks the session and wakes its stream, which ends by itself and is counted off in its
        // own callback. A session without a stream goes in the sweep below.
        if (it != sessions.end()) {
            std::lock_guard l(it->second->m);
            it->second->closed = true;
            it->second->cv.notify_all();
        }
        SweepSessions();
        Reply(res, Json::object());
    }

    // ---- files
    bool StoragePath(const httplib::Request& req, Path& path, httplib::Response& res) {
        // At least three segments: the fixed folder, the user id and a name. UsersData/abc/photo
        // is accepted, UsersData/abc alone is not.
        if (!ParseStoragePath(req.get_param_value("path"), path) || path.size() < 3 || path[0] != "UsersData") {
            Fail(res, {400, "invalid-path", "Files live under UsersData/<user id>/..., in UTF-8 names."});
            return false;
        }
        return true;
    }

    void PutFile(const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        if (!StoragePath(req, path, res)) return;
        if (path[1] != c.uid) return Fail(res, {403, "permission-denied", "Only your own folder may be written."});
        if (req.body.size() > options.maxFileBytes)
            return Fail(res, {413, "file-too-large", "The file is larger than " + std::to_string(options.maxFileBytes) + " bytes."});
        // Half of the hex digest, 32 characters; with the generation it becomes the token in the
        // download address.
        std::string digest = Digest(req.body).substr(0, 32);
        std::string p = JoinPath(path), folder = "UsersData/" + c.uid + "/";
        std::lock_guard lock(metaMutex);
        {
            // The user's other files, found by the same '/' to '0' range the tree writer uses. The
            // file being replaced is left out: with a limit of 100, 70 in other files and an old
            // version of 20, a new one of 30 just fits. COALESCE turns the NULL sum of no rows
            // into 0.
            Stmt s(meta.get(), "SELECT COALESCE(SUM(length(data)), 0) FROM files WHERE path >= ?1 AND path < ?2 AND path != ?3");
            s.Bind(1, folder).Bind(2, "UsersData/" + c.uid + "0").Bind(3, p);
            int64_t others = s.Step() ? s.Int(0) : 0;
            if (others + static_cast<int64_t>(req.body.size()) > static_cast<int64_t>(options.maxUserFileBytes))
                return Fail(res, {413, "quota-exceeded",
                                  "Your files may take at most " + std::to_string(options.maxUserFileBytes) + " bytes."});
        }
        // Replaces the file in one statement and counts the generation up, so even the same bytes
        // stored again get a new download address.
        Stmt s(meta.get(),
               "INSERT INTO files(path, data, generation, digest, updated) VALUES(?1, ?2, 1, ?3, ?4) "
               "ON CONFLICT(path) DO UPDATE SET data = excluded.data, generation = generation + 1, "
               "digest = excluded.digest, updated = excluded.updated");
        if (!s.Bind(1, p).BindBlob(2, req.body).Bind(3, digest).Bind(4, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The file could not be stored."});
        Reply(res, Json{{"size", req.body.size()}});
    }

    // Needs metaMutex. A null data asks for the token only and leaves the file's bytes unread.
    // Generation 3 gives a token that starts with "3-", followed by the digest.
    bool LoadFile(const std::string& path, std::string* data, std::string& token) {
        Stmt s(meta.get(), data ? "SELECT generation, digest, data FROM files WHERE path = ?1"
                                : "SELECT generation, digest FROM files WHERE path = ?1");
        if (!s.Bind(1, path).Step()) return false;
        token = std::to_string(s.Int(0)) + "-" + s.Text(1);
        if (data) *data = s.Blob(2);
        return true;
    }

    void GetFile(const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        if (!StoragePath(req, path, res)) return;
        // stoll throws for a missing or non-numeric value, so the limit cannot be left out. A file
        // of exactly this size is still sent.
        int64_t max = 0;
        try {
            max = std::stoll(req.get_param_value("max"));
        } catch (const std::exception&) {
            return Fail(res, {400, "invalid-argument", "A maximum size is required."});
        }
        std::string data, token;
        std::lock_guard lock(metaMutex);
        if (!LoadFile(JoinPath(path), &data, token)) return Fail(res, {404, "object-not-found", "No object exists at this path."});
        if (static_cast<int64_t>(data.size()) > max)
            return Fail(res, {413, "download-size-exceeded", "The file is larger than the maximum allowed size."});
        res.set_content(data, "application/octet-stream");
    }

    void FileUrl(const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!SignedIn(req, res, c)) return;
        Path path;
        if (!StoragePath(req, path, res)) return;
        std::string token;
        std::lock_guard lock(metaMutex);
        // Checks that the file exists without loading it. The address it gives needs no
        // Authorization header, since ServeFile goes by the token in it, so it can be handed to
        // anything that fetches plain addresses.
        if (!LoadFile(JoinPath(path), nullptr, token)) return Fail(res, {404, "object-not-found", "No object exists at this path."});
        Reply(res, Json{{"url", BaseUrl() + "/files/" + UrlEscapePath(JoinPath(path)) + "?token=" + token}});
    }

    // Download addresses carry the file's generation and digest: a replaced file gets a
    // new address and the old one stops answering.
    void ServeFile(const httplib::Request& req, httplib::Response& res) {
        Path path;
        // The first group of the route's pattern is the path after /files/. The limit of three
        // segments is the one that uploads obey.
        if (!ParseStoragePath(req.matches.size() > 1 ? req.matches[1].str() : std::string(), path) || path.size() < 3)
            return Fail(res, {404, "object-not-found", "No object exists at this path."});
        std::string data, token;
        std::lock_guard lock(metaMutex);
        // A missing file and a token that no longer fits get the same answer, so an old address
        // does not reveal whether the file is still there.
        if (!LoadFile(JoinPath(path), &data, token) || token != req.get_param_value("token"))
            return Fail(res, {404, "object-not-found", "No object exists at this path."});
        res.set_content(data, "application/octet-stream");
    }

    // ---- leaderboard: one entry per signed-in user, its latest score
    void AddScore(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        Caller c;
        if (!SignedIn(req, res, c)) return;
        std::string name = Str(body, "name");
        if (name.empty() || name.size() > 64) return Fail(res, {400, "invalid-argument", "A name of 1 to 64 bytes is required."});
        int64_t score = 0;
        if (!Int(body, "score", score) || score < 0 || score > options.maxScore)
            return Fail(res, {400, "invalid-argument",
                              "The score must be a whole number from 0 to " + std::to_string(options.maxScore) + "."});
        std::lock_guard lock(metaMutex);
        // The user id is the key, so a second score replaces the first, even when it is lower,
        // along with its name and time.
        Stmt s(meta.get(),
               "INSERT INTO board(uid, name, score, updated) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(uid) DO UPDATE SET name = excluded.name, score = excluded.score, updated = excluded.updated");
        if (!s.Bind(1, c.uid).Bind(2, name).Bind(3, score).Bind(4, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The score could not be stored."});
        Reply(res, Json::object());
    }

    void ListScores(const httplib::Request& req, httplib::Response& res) {
        int64_t limit = 100;
        if (req.has_param("limit")) {
            try {
                // Out-of-range limits are pulled in and not refused: 0 becomes 1 and 5000 becomes
                // 1000. Text that is no number throws and is answered with an error.
                limit = std::clamp<int64_t>(std::stoll(req.get_param_value("limit")), 1, 1000);
            } catch (const std::exception&) {
                return Fail(res, {400, "invalid-argument", "The limit must be a number."});
            }
        }
        std::lock_guard lock(metaMutex);
        // Among equal scores the one entered earlier stands higher, which also keeps the order the
        // same from one request to the next.
        Stmt s(meta.get(), "SELECT name, score FROM board ORDER BY score DESC, updated ASC LIMIT ?1");
        s.Bind(1, limit);
        Json list = Json::array();
        while (s.Step()) list.push_back({{"name", s.Text(0)}, {"score", s.Int(1)}});
        Reply(res, Json{{"scores", list}});
    }

    // ---- routing: one table for the HTTP server and for Handle
    void Add(const std::string& method, const std::string& pattern, void (Impl::*method_)(const httplib::Request&, httplib::Response&)) {
        // Wraps the method once and gives the same function to the route table and the HTTP
        // server, so a request behaves alike through either.
        httplib::Server::Handler h = [this, method_](const httplib::Request& q, httplib::Response& r) {
            // No internal text ever reaches a client.
            try {
                (this->*method_)(q, r);
            } catch (const std::exception& e) {
                Log(LogLevel::Error, std::string("Backend: a request failed: ") + e.what());
                // Starts over with an empty response, so headers or content set before the
                // exception do not go out with the error.
                r = httplib::Response();
                Fail(r, {500, "internal-error", "The server could not handle the request."});
            }
        };
        routes.push_back({method, std::regex(pattern), h});
        if (method == "GET") http.Get(pattern, h);
        else http.Post(pattern, h);
    }

    void Routes() {
        // Patterns have to match the whole path, so /auth/signin does not catch /auth/signin-token
        // and the order of the lines does not matter here.
        routes.clear();
        Add("GET", "/status", &Impl::Status);
        Add("POST", "/auth/signup", &Impl::SignUp);
        Add("POST", "/auth/signin", &Impl::SignIn);
        Add("POST", "/auth/signin-token", &Impl::SignInWithToken);
        Add("POST", "/auth/signin-anonymous", &Impl::SignInAnonymously);
        Add("POST", "/auth/signout", &Impl::SignOut);
        Add("GET", "/auth/me", &Impl::Me);
        Add("POST", "/auth/send-verification", &Impl::SendVerification);
        Add("POST", "/auth/send-reset", &Impl::SendReset);
        Add("GET", "/auth/action", &Impl::Action);
        Add("POST", "/auth/action", &Impl::Action);
        Add("POST", "/db/get", &Impl::Get);
        Add("POST", "/db/set", &Impl::SetValue);
        Add("POST", "/db/update", &Impl::Update);
        Add("POST", "/db/increment", &Impl::Increment);
        Add("POST", "/events/open", &Impl::OpenSession);
        Add("GET", "/events/stream", &Impl::Stream);
        Add("POST", "/events/listen", &Impl::Listen);
        Add("POST", "/events/unlisten", &Impl::Unlisten);
        Add("POST", "/events/close", &Impl::CloseSession);
        Add("POST", "/storage/put", &Impl::PutFile);
        Add("GET", "/storage/get", &Impl::GetFile);
        Add("GET", "/storage/url", &Impl::FileUrl);
        Add("GET", R"(/files/(.+))", &Impl::ServeFile);
        Add("POST", "/leaderboard", &Impl::AddScore);
        Add("GET", "/leaderboard", &Impl::ListScores);
    }
    void Status(const httplib::Request&, httplib::Response& r) { Reply(r, Json{{"status", "available"}}); }

    bool StartThreads() {
        // Set before the threads start: the janitor leaves its loop as soon as it finds running
        // false.
        running = true;
        writerStop = false;
        try {
            writerThread = std::thread([this] { WriterLoop(); });
            janitorThread = std::thread([this] { JanitorLoop(); });
        } catch (const std::system_error&) {
            running = false;
            return false;
        }
        return true;
    }
};

// Only keeps the options; files, threads and the socket wait for Start, which can report what went
// wrong.
BackendServer::BackendServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// The threads use the implementation through plain pointers, so they have to be joined before it
// is destroyed. After an earlier Stop this does nothing.
BackendServer::~BackendServer() { Stop(); }

// Crypto comes first, because a new key needs its random numbers, then the data, then the routes,
// and the threads last, so no thread sees half-loaded state. Returns true at once when already
// running. On failure the reason is logged and, if error is given, stored there.
bool BackendServer::Start(std::string* error) {
    std::string err;
    auto fail = [&](const std::string& e) {
        if (error) *error = e;
        impl_->Log(LogLevel::Error, "Backend: " + e);
        return false;
    };
    if (impl_->running) return true;
    if (sodium_init() < 0) return fail("the crypto library did not start");
    if (impl_->options.dataDir.empty()) return fail("no data folder given");
    if (!impl_->OpenData(err)) return fail(err);
    Impl& m = *impl_;
    m.hashes.Configure(m.options.maxConcurrentHashes, m.options.maxHashWaiters);
    m.Routes();
    // Without listening there is no socket and requests come through Handle alone, but the writer
    // and the janitor are still needed: a write waits for its commit either way.
    if (!m.options.listen) {
        if (!m.StartThreads()) return fail("cannot start the server's threads");
        return true;
    }
    // Called by the HTTP library when its loop begins; the library owns the pool from then on and
    // deletes it. The server keeps only the shared gauges.
    m.http.new_task_queue = [&m] {
        return new BoundedPool(m.options.maxConnections, m.options.maxQueuedConnections, m.gauges);
    };
    // Only SO_REUSEADDR: with the library's default SO_REUSEPORT a second server on a taken
    // port would bind too and the kernel would split one game's requests between the two.
    m.http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m.http.set_keep_alive_max_count(1000000);
    m.http.set_keep_alive_timeout(2);  // also bounds how long Stop waits for idle connections
    m.http.set_read_timeout(5);
    m.http.set_tcp_nodelay(true);
    // A mebibyte above the file limit, so a file slightly too large still reaches PutFile and gets
    // its precise error. Handle applies the same bound.
    m.http.set_payload_max_length(m.options.maxFileBytes + 1024 * 1024);
    m.http.set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
        // Runs on the thread that serves the connection, before routing, so the flag set in Shed
        // tells the refused connections apart.
        if (!tShedding) return httplib::Server::HandlerResponse::Unhandled;
        Impl::Fail(res, {503, "unavailable", "The server is busy. Try again shortly."});
        // Ends the connection after the answer; kept alive, it would hold the single shedding
        // thread while others wait for theirs.
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The HTTP layer's own refusals (a body past the payload limit, no such route) carry
    // the same JSON error as the server's.
    m.http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // A body means that a handler already wrote its own error, which is left as it is.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (res.status == 413) Impl::Fail(res, {413, "value-too-large", "The request is too large."});
        else if (res.status == 404) Impl::Fail(res, {404, "not-found", "No such address."});
        else Impl::Fail(res, {res.status, "invalid-argument", "The request was not understood."});
        return httplib::Server::HandlerResponse::Handled;
    }));
    m.http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res = httplib::Response();
        Impl::Fail(res, {500, "internal-error", "The server could not handle the request."});
    });
    // Port 0 lets the system pick a free port, and the one it picked is stored in port for
    // BaseUrl. A failed bind ends up as -1.
    int port = m.options.port == 0 ? m.http.bind_to_any_port(m.options.bind)
                                   : (m.http.bind_to_port(m.options.bind, m.options.port) ? m.options.port : -1);
    if (port <= 0) return fail("cannot listen on " + m.options.bind + ":" + std::to_string(m.options.port));
    m.port = static_cast<uint16_t>(port);
    // The port is bound by now, so a taken one has been reported before there were threads to end.
    if (!m.StartThreads()) return fail("cannot start the server's threads");
    m.listenThread = std::thread([&m] { m.http.listen_after_bind(); });
    // The HTTP server's stop() does nothing until its loop runs, so a Stop soon after Start
    // would leave the loop blocked in accept for ever: Start returns once it runs.
    for (int i = 0; i < 5000 && !m.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m.Log(LogLevel::Info, "Backend: listening on " + m.BaseUrl());
    return true;
}

void BackendServer::Stop() {
    Impl& m = *impl_;
    // The exchange lets one caller through; a second Stop, or one without a successful Start,
    // returns here.
    if (!m.running.exchange(false)) return;
    {
        std::unique_lock lock(m.stateMutex);
        // Streams wait up to two seconds for events. Waking them lets them see that running is
        // false and give their threads back, which the HTTP server's end waits for.
        for (auto& [sid, s] : m.sessions) {
            std::lock_guard l(s->m);
            s->cv.notify_all();
        }
    }
    if (m.options.listen) {
        // The listening thread returns after the pool's threads have finished, so no HTTP request
        // runs beyond the join. The writer must still be alive here, since a request may be
        // waiting for its commit.
        m.http.stop();
        if (m.listenThread.joinable()) m.listenThread.join();
    }
    {
        std::lock_guard lock(m.janitorMutex);
        m.janitorCv.notify_all();
    }
    if (m.janitorThread.joinable()) m.janitorThread.join();
    {
        std::lock_guard lock(m.writerMutex);
        // Last of all, when nothing over HTTP can queue another write. The loop commits what is
        // left before it ends.
        m.writerStop = true;
        m.writerCv.notify_all();
    }
    if (m.writerThread.joinable()) m.writerThread.join();
}

bool BackendServer::Running() const { return impl_->running; }
uint16_t BackendServer::Port() const { return impl_->port; }
std::string BackendServer::BaseUrl() const { return impl_->BaseUrl(); }

// The three groups are read under their own locks one after another, so the numbers may stem from
// slightly different moments. That keeps to the rule of not holding metaMutex and stateMutex
// together.
ServerStats BackendServer::Stats() const {
    Impl& m = *impl_;
    ServerStats s;
    m.hashes.Read(s);
    {
        std::lock_guard lock(m.metaMutex);
        s.sessions = static_cast<int>(m.tokens.size());
    }
    {
        std::shared_lock lock(m.stateMutex);
        s.eventSessions = static_cast<int>(m.sessions.size());
        s.streams = m.streams;
        s.listeners = static_cast<int>(m.listeners.size());
    }
    s.connectionThreads = m.gauges->threads;
    s.shedConnections = m.gauges->shed;
    return s;
}

// Does by hand what the HTTP library does for a socket: splits and decodes the target, fills in
// parameters and headers, and runs the first route that fits, on the caller's thread. The routes
// are filled by Start; before that each request gets 404.
LocalReply BackendServer::Handle(const std::string& method, const std::string& target, const std::string& body,
                                 const std::string& token, const std::string& contentType, const std::string& remoteAddr) {
    Impl& m = *impl_;
    httplib::Request req;
    req.method = method;
    req.target = target;
    size_t q = target.find('?');
    // Without a question mark q is npos, and substr then takes the whole target.
    req.path = UrlDecode(target.substr(0, q), false);
    // Splits on '&' and then on the first '=' only: "a=1&&b" gives a = "1" and b = "", and "x=a=b"
    // gives x = "a=b". Each part is decoded after the split, so an escaped & or = stays inside its
    // value. A name may occur more than once.
    auto addParams = [&](const std::string& text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t amp = text.find('&', start);
            std::string pair = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            if (!pair.empty()) {
                size_t eq = pair.find('=');
                req.params.emplace(UrlDecode(pair.substr(0, eq), true),
                                   eq == std::string::npos ? std::string() : UrlDecode(pair.substr(eq + 1), true));
            }
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
    };
    if (q != std::string::npos) addParams(target.substr(q + 1));
    if (contentType == "application/x-www-form-urlencoded") addParams(body);
    req.body = body;
    req.remote_addr = remoteAddr;
    if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
    req.headers.emplace("Content-Type", contentType);
    LocalReply out;
    // The HTTP server's payload limit, repeated here as there is no library to apply it. The reply
    // has a status and no body.
    if (body.size() > m.options.maxFileBytes + 1024 * 1024) {
        out.status = 413;
        return out;
    }
    for (auto& route : m.routes) {
        // The match results point into req.path, which lives as long as the request; ServeFile
        // reads its path from them.
        if (route.method != method || !std::regex_match(req.path, req.matches, route.pattern)) continue;
        httplib::Response res;
        route.handler(req, res);
        // A new response has a negative status until somebody sets one. Handlers that only set
        // content, such as GetFile, leave it so, and that means success.
        out.status = res.status < 0 ? 200 : res.status;
        out.body = res.body;
        out.contentType = res.get_header_value("Content-Type");
        return out;
    }
    out.status = 404;
    return out;
}

// Works on the data folder alone, with or without a server running on it, because the key file is
// all they share. In a new folder it makes the key, and a server started there later accepts the
// token. The user id is held to the same rule that SignInWithToken applies, so a token it would
// refuse is not made.
bool BackendServer::MintToken(const fs::path& dataDir, const std::string& uid, std::string& token, std::string* error,
                              int64_t validSeconds) {
    std::string err, key;
    if (sodium_init() < 0) err = "the crypto library did not start";
    else if (!ValidUserId(uid)) err = "\"" + uid + "\" is not a valid user id: 1 to 128 letters and digits";
    else {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        ::chmod(dataDir.c_str(), 0700);
        if (ReadOrCreateKey(dataDir, key, err)) {
            token = SignToken(key, uid, validSeconds);
            return true;
        }
    }
    if (error) *error = err;
    return false;
}

// Reads back the files that WriteMail makes. A missing outbox leaves the iterator at its end
// through the error code, so the result is an empty list and not an exception.
std::vector<OutboxMail> BackendServer::ListOutbox(const fs::path& dataDir) {
    std::vector<OutboxMail> mails;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir / "outbox", ec)) {
        if (!entry.is_regular_file()) continue;
        OutboxMail mail;
        mail.file = entry.path();
        std::ifstream in(entry.path());
        std::string line;
        // Stops at the first blank line, so the link repeated in the mail's text is not read. The
        // numbers are the lengths of the prefixes: 4 for "To: ", 9 for "Subject: " and 6 for
        // "Link: ". Other lines are passed over.
        while (std::getline(in, line) && !line.empty()) {
            if (line.rfind("To: ", 0) == 0) mail.to = line.substr(4);
            else if (line.rfind("Subject: ", 0) == 0) mail.subject = line.substr(9);
            else if (line.rfind("Link: ", 0) == 0) mail.link = line.substr(6);
        }
        mails.push_back(std::move(mail));
    }
    // Folder order is not defined, so the files are sorted. Their names begin with the time in
    // milliseconds, all with the same number of digits, so sorting as text puts the oldest first.
    std::sort(mails.begin(), mails.end(), [](const OutboxMail& a, const OutboxMail& b) { return a.file < b.file; });
    return mails;
}

}  // namespace tolvan::backend
