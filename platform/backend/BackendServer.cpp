#include "platform/backend/BackendServer.h"

#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/backend/Rules.h"
#include "platform/backend/Tree.h"

namespace tolvan::backend {

namespace fs = std::filesystem;

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RandomText(size_t n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(n, ' ');
    for (char& c : s) c = alphabet[randombytes_uniform(62)];
    return s;
}

std::string Base64Url(const unsigned char* data, size_t n) {
    std::string out(sodium_base64_encoded_len(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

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
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

// ---- A small SQLite wrapper: parameterised statements only.
class Db {
public:
    ~Db() {
        if (db_) sqlite3_close(db_);
    }
    bool Open(const fs::path& file, std::string& error) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            error = "cannot open " + file.string() + ": " + sqlite3_errmsg(db_);
            return false;
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL with normal syncing: a committed write survives the process being killed.
        return Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
    }
    bool Exec(const char* sql, std::string& error) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            error = msg ? msg : "sqlite error";
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return s_ != nullptr; }
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Stmt& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    bool Step() { return sqlite3_step(s_) == SQLITE_ROW; }
    bool Run() {
        int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    void Reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    std::string Text(int c) const {
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, c)) : std::string();
    }
    std::string Blob(int c) const {
        const void* b = sqlite3_column_blob(s_, c);
        return b ? std::string(static_cast<const char*>(b), sqlite3_column_bytes(s_, c)) : std::string();
    }
    int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    bool IsNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }

private:
    sqlite3_stmt* s_ = nullptr;
};

bool ReadOrCreateKey(const fs::path& dir, std::string& key, std::string& error) {
    fs::path file = dir / "server.key";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        key.assign(std::istreambuf_iterator<char>(in), {});
        if (key.size() == crypto_auth_hmacsha256_KEYBYTES) return true;
        error = file.string() + " is damaged";
        return false;
    }
    key.resize(crypto_auth_hmacsha256_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot write " + file.string();
        return false;
    }
    ::chmod(file.c_str(), 0600);
    std::fwrite(key.data(), 1, key.size(), f);
    std::fclose(f);
    return true;
}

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
    for (unsigned char c : e)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '\\') return false;
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs every connection on a thread of its own: event streams stay open for as long as
// their clients listen, so a fixed pool would starve.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(state_->m);
            ++state_->active;
        }
        // Each thread keeps the counter alive itself: it may still be unlocking it after
        // shutdown has returned and the queue is gone.
        std::thread([state = state_, fn = std::move(fn)] {
            fn();
            std::lock_guard lock(state->m);
            if (--state->active == 0) state->cv.notify_all();
        }).detach();
    }
    void shutdown() override {
        std::unique_lock lock(state_->m);
        state_->cv.wait(lock, [&] { return state_->active == 0; });
    }

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        int active = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Session {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> lines;
    bool closed = false;
    bool streaming = false;
    int64_t lastSeen = 0;
};

struct Listener {
    std::string sid;
    int64_t id = 0;
    std::string uid;
    Path path;
    Query query;
    Json last;  // the last view sent: {"value":..., "keys":[...]}
};

struct ApiError {
    int status;
    std::string code, message;
};

struct WriteOp {
    Path path;
    Json value;  // stored form; null removes
};

struct WriterItem {
    std::vector<WriteOp> ops;
    std::vector<std::pair<std::shared_ptr<Session>, std::string>> events;
    std::promise<bool> done;
};

}  // namespace

struct BackendServer::Impl {
    ServerOptions options;
    httplib::Server http;
    std::thread listenThread, writerThread;
    std::atomic<bool> running{false};
    uint16_t port = 0;
    std::string key;

    // Accounts, files and scores.
    Db meta;
    std::mutex metaMutex;
    std::unordered_map<std::string, std::string> tokenUid;  // token digest -> uid
    std::map<std::string, std::deque<int64_t>> failedSignIns;

    // The database tree, its listeners and sessions.
    Db treeDb;
    std::mutex stateMutex;
    Json tree = Json::object();
    std::map<std::string, std::shared_ptr<Session>> sessions;
    std::map<std::pair<std::string, int64_t>, Listener> listeners;

    // The writer commits queued writes in batches, then sends their events.
    std::mutex writerMutex;
    std::condition_variable writerCv;
    std::deque<std::unique_ptr<WriterItem>> writerQueue;
    bool writerStop = false;

    void Log(LogLevel level, const std::string& line) {
        if (options.log) options.log(level, line);
        else std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "", line.c_str());
    }

    std::string BaseUrl() const {
        std::string host = options.bind == "0.0.0.0" || options.bind.empty() ? "127.0.0.1" : options.bind;
        return "http://" + host + ":" + std::to_string(port);
    }

    // ---------------------------------------------------------------- storage set-up
    bool OpenData(std::string& error) {
        std::error_code ec;
        fs::create_directories(options.dataDir / "outbox", ec);
        if (ec) {
            error = "cannot create " + options.dataDir.string() + ": " + ec.message();
            return false;
        }
        if (!ReadOrCreateKey(options.dataDir, key, error)) return false;
        if (!meta.Open(options.dataDir / "accounts.db", error)) return false;
        if (!meta.Exec("CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, email TEXT UNIQUE, pwhash TEXT,"
                       " verified INTEGER NOT NULL DEFAULT 0, anonymous INTEGER NOT NULL DEFAULT 0, created INTEGER);"
                       "CREATE TABLE IF NOT EXISTS tokens(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, created INTEGER);"
                       "CREATE TABLE IF NOT EXISTS codes(digest TEXT PRIMARY KEY, uid TEXT NOT NULL, kind TEXT NOT NULL,"
                       " expires INTEGER NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, data BLOB NOT NULL,"
                       " generation INTEGER NOT NULL, digest TEXT NOT NULL, updated INTEGER);"
                       "CREATE TABLE IF NOT EXISTS scores(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
                       " score INTEGER NOT NULL, created INTEGER);",
                       error))
            return false;
        {
            Stmt s(meta.get(), "SELECT digest, uid FROM tokens");
            while (s.Step()) tokenUid[s.Text(0)] = s.Text(1);
        }
        if (!treeDb.Open(options.dataDir / "tree.db", error)) return false;
        if (!treeDb.Exec("CREATE TABLE IF NOT EXISTS leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;",
                         error))
            return false;
        Stmt s(treeDb.get(), "SELECT path, value FROM leaves");
        size_t count = 0;
        while (s.Step()) {
            Path p;
            Json v = Json::parse(s.Text(1), nullptr, false);
            if (!ParsePath(s.Text(0), p) || p.empty() || v.is_discarded()) {
                Log(LogLevel::Warning, "Backend: skipping a damaged database row");
                continue;
            }
            Write(tree, p, v);
            ++count;
        }
        Log(LogLevel::Info, "Backend: database loaded, " + std::to_string(count) + " values");
        return true;
    }

    // ---------------------------------------------------------------- writer
    void WriterLoop() {
        Stmt delExact(treeDb.get(), "DELETE FROM leaves WHERE path = ?1");
        Stmt delRange(treeDb.get(), "DELETE FROM leaves WHERE path >= ?1 AND path < ?2");
        Stmt insert(treeDb.get(), "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)");
        std::string error;
        while (true) {
            std::deque<std::unique_ptr<WriterItem>> batch;
            {
                std::unique_lock lock(writerMutex);
                writerCv.wait(lock, [&] { return writerStop || !writerQueue.empty(); });
                if (writerQueue.empty() && writerStop) return;
                batch.swap(writerQueue);
            }
            bool ok = treeDb.Exec("BEGIN IMMEDIATE", error);
            for (auto& item : batch)
                for (WriteOp& op : item->ops) {
                    if (!ok) break;
                    std::string p = JoinPath(op.path);
                    ok = delExact.Bind(1, p).Run() && delRange.Bind(1, p + "/").Bind(2, p + "0").Run();
                    for (size_t i = 1; ok && i < op.path.size(); ++i)
                        ok = delExact.Bind(1, JoinPath(Path(op.path.begin(), op.path.begin() + i))).Run();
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
            for (auto& item : batch) {
                if (ok) Dispatch(item->events);
                item->done.set_value(ok);
            }
        }
    }

    static void Dispatch(std::vector<std::pair<std::shared_ptr<Session>, std::string>>& events) {
        for (auto& [session, line] : events) {
            std::lock_guard lock(session->m);
            session->lines.push_back(std::move(line));
            session->cv.notify_all();
        }
    }

    // ---------------------------------------------------------------- views and listeners
    Json ViewOf(const Path& path, const Query& query, const std::string& uid) {
        const Json* node = Find(tree, path);
        Json visible = node ? Redact(*node, path, uid) : Json();
        Json view = Json::object();
        Json keys = Json::array();
        if (query.Plain()) {
            if (visible.is_object())
                for (auto it = visible.begin(); it != visible.end(); ++it) keys.push_back(it.key());
            view["value"] = visible;
        } else {
            Children children = Evaluate(&visible, query);
            Json value = Json::object();
            for (auto& [k, v] : children) {
                keys.push_back(k);
                value[k] = std::move(v);
            }
            view["value"] = value.empty() ? Json() : value;
        }
        view["keys"] = keys;
        return view;
    }

    std::string EventLine(const Listener& l, const Json& view) {
        return Json{{"t", "view"}, {"id", l.id}, {"view", view}}.dump() + "\n";
    }

    // Under stateMutex: the events of every listener whose view the written paths change.
    void CollectEvents(const std::vector<Path>& written, WriterItem& item) {
        for (auto& [k, l] : listeners) {
            bool related = false;
            for (const Path& w : written)
                if (IsPrefix(w, l.path) || IsPrefix(l.path, w)) related = true;
            if (!related) continue;
            Json view = ViewOf(l.path, l.query, l.uid);
            if (view == l.last) continue;  // an identical write changes nothing anybody sees
            l.last = view;
            auto s = sessions.find(l.sid);
            if (s != sessions.end()) item.events.emplace_back(s->second, EventLine(l, view));
        }
    }

    // ---------------------------------------------------------------- requests
    std::string UidOf(const httplib::Request& req) {
        std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) != 0) return {};
        std::lock_guard lock(metaMutex);
        auto it = tokenUid.find(Digest(auth.substr(7)));
        return it == tokenUid.end() ? std::string() : it->second;
    }

    static void Reply(httplib::Response& res, const Json& body, int status = 200) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }
    static void Fail(httplib::Response& res, const ApiError& e) {
        Reply(res, Json{{"error", {{"code", e.code}, {"message", e.message}}}}, e.status);
    }
    static bool ParseBody(const httplib::Request& req, httplib::Response& res, Json& body) {
        body = Json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            Fail(res, {400, "invalid-argument", "The request body is not a JSON object."});
            return false;
        }
        return true;
    }
    static std::string Str(const Json& body, const char* name) {
        auto it = body.find(name);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // ---- authentication
    Json Account(const std::string& uid, const std::string& token) {
        Stmt s(meta.get(), "SELECT email, verified, anonymous FROM users WHERE uid = ?1");
        s.Bind(1, uid);
        Json out{{"uid", uid}, {"email", ""}, {"emailVerified", false}, {"anonymous", false}};
        if (s.Step()) {
            out["email"] = s.IsNull(0) ? "" : s.Text(0);
            out["emailVerified"] = s.Int(1) != 0;
            out["anonymous"] = s.Int(2) != 0;
        }
        if (!token.empty()) out["token"] = token;
        return out;
    }

    std::string IssueToken(const std::string& uid) {
        std::string token = RandomText(40);
        std::string d = Digest(token);
        Stmt s(meta.get(), "INSERT INTO tokens(digest, uid, created) VALUES(?1, ?2, ?3)");
        s.Bind(1, d).Bind(2, uid).Bind(3, NowMs()).Run();
        tokenUid[d] = uid;
        return token;
    }

    bool TooManyFailures(const std::string& email) {
        auto& times = failedSignIns[email];
        int64_t now = NowMs();
        while (!times.empty() && now - times.front() > 5 * 60 * 1000) times.pop_front();
        return times.size() >= 10;
    }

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
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return Fail(res, {500, "internal-error", "The server ran out of memory."});
        std::lock_guard lock(metaMutex);
        {
            Stmt s(meta.get(), "SELECT 1 FROM users WHERE email = ?1");
            if (s.Bind(1, email).Step())
                return Fail(res, {400, "email-already-in-use", "The email address is already in use by another account."});
        }
        std::string uid = RandomText(28);
        Stmt ins(meta.get(), "INSERT INTO users(uid, email, pwhash, verified, anonymous, created) VALUES(?1, ?2, ?3, 0, 0, ?4)");
        if (!ins.Bind(1, uid).Bind(2, email).Bind(3, std::string(hash)).Bind(4, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The account could not be stored."});
        Log(LogLevel::Info, "Backend: account created " + uid);
        Reply(res, Account(uid, IssueToken(uid)));
    }

    void SignIn(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string email = Lower(Str(body, "email")), password = Str(body, "password");
        if (!ValidEmail(email)) return Fail(res, {400, "invalid-email", "The email address is badly formatted."});
        std::string uid, hash;
        {
            std::lock_guard lock(metaMutex);
            if (TooManyFailures(email))
                return Fail(res, {429, "too-many-requests", "Too many unsuccessful attempts. Try again later."});
            Stmt s(meta.get(), "SELECT uid, pwhash FROM users WHERE email = ?1");
            if (!s.Bind(1, email).Step() || s.IsNull(1))
                return Fail(res, {400, "user-not-found", "There is no user record corresponding to this email."});
            uid = s.Text(0);
            hash = s.Text(1);
        }
        // The hash check is slow on purpose; it runs outside the lock.
        bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
        std::lock_guard lock(metaMutex);
        if (!ok) {
            failedSignIns[email].push_back(NowMs());
            return Fail(res, {400, "wrong-password", "The password is invalid."});
        }
        failedSignIns.erase(email);
        Reply(res, Account(uid, IssueToken(uid)));
    }

    void SignInWithToken(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string token = Str(body, "token");
        ApiError bad{400, "invalid-token", "The custom token is invalid or has expired."};
        size_t dot = token.find('.');
        std::string payload, mac;
        if (dot == std::string::npos || !FromBase64Url(token.substr(0, dot), payload) ||
            !FromBase64Url(token.substr(dot + 1), mac) || mac.size() != crypto_auth_hmacsha256_BYTES ||
            crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac.data()),
                                          reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                                          reinterpret_cast<const unsigned char*>(key.data())) != 0)
            return Fail(res, bad);
        Json claims = Json::parse(payload, nullptr, false);
        if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string() ||
            !claims.contains("exp") || !claims["exp"].is_number_integer())
            return Fail(res, bad);
        std::string uid = claims["uid"];
        if (claims["exp"].get<int64_t>() < NowMs() / 1000 || !ValidSegment(uid)) return Fail(res, bad);
        std::lock_guard lock(metaMutex);
        Stmt ins(meta.get(), "INSERT OR IGNORE INTO users(uid, verified, anonymous, created) VALUES(?1, 0, 0, ?2)");
        ins.Bind(1, uid).Bind(2, NowMs()).Run();
        Reply(res, Account(uid, IssueToken(uid)));
    }

    void SignInAnonymously(const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(metaMutex);
        std::string uid = RandomText(28);
        Stmt ins(meta.get(), "INSERT INTO users(uid, verified, anonymous, created) VALUES(?1, 0, 1, ?2)");
        if (!ins.Bind(1, uid).Bind(2, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The account could not be stored."});
        Reply(res, Account(uid, IssueToken(uid)));
    }

    void SignOut(const httplib::Request& req, httplib::Response& res) {
        std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) == 0) {
            std::string d = Digest(auth.substr(7));
            std::lock_guard lock(metaMutex);
            tokenUid.erase(d);
            Stmt s(meta.get(), "DELETE FROM tokens WHERE digest = ?1");
            s.Bind(1, d).Run();
        }
        Reply(res, Json::object());
    }

    void Me(const httplib::Request& req, httplib::Response& res) {
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        std::lock_guard lock(metaMutex);
        Reply(res, Account(uid, ""));
    }

    // Mails go to the outbox folder; the link in each is answered by /auth/action.
    bool WriteMail(const std::string& to, const std::string& uid, const std::string& kind, std::string& link) {
        std::string code = RandomText(32);
        Stmt s(meta.get(), "INSERT INTO codes(digest, uid, kind, expires) VALUES(?1, ?2, ?3, ?4)");
        if (!s.Bind(1, Digest(code)).Bind(2, uid).Bind(3, kind).Bind(4, NowMs() + 24 * 3600 * 1000).Run()) return false;
        link = BaseUrl() + "/auth/action?mode=" + kind + "&code=" + code;
        bool verify = kind == "verifyEmail";
        std::string subject = verify ? "Verify your email for Tolvan" : "Reset your password for Tolvan";
        std::string text = verify ? "Follow this link to verify your email address."
                                  : "Follow this link to choose a new password. If you did not ask for it, ignore this mail.";
        fs::path file = options.dataDir / "outbox" / (std::to_string(NowMs()) + "-" + kind + "-" + RandomText(6) + ".txt");
        std::ofstream out(file);
        out << "To: " << to << "\nSubject: " << subject << "\nLink: " << link << "\n\n" << text << "\n\n" << link << "\n";
        return static_cast<bool>(out);
    }

    void SendVerification(const httplib::Request& req, httplib::Response& res) {
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "SELECT email FROM users WHERE uid = ?1");
        if (!s.Bind(1, uid).Step() || s.IsNull(0))
            return Fail(res, {400, "invalid-email", "This account has no email address."});
        std::string link;
        if (!WriteMail(s.Text(0), uid, "verifyEmail", link))
            return Fail(res, {500, "internal-error", "The mail could not be written."});
        Reply(res, Json::object());
    }

    void SendReset(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string email = Lower(Str(body, "email"));
        if (!ValidEmail(email)) return Fail(res, {400, "invalid-email", "The email address is badly formatted."});
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "SELECT uid FROM users WHERE email = ?1");
        if (!s.Bind(1, email).Step())
            return Fail(res, {400, "user-not-found", "There is no user record corresponding to this email."});
        std::string link;
        if (!WriteMail(email, s.Text(0), "resetPassword", link))
            return Fail(res, {500, "internal-error", "The mail could not be written."});
        Reply(res, Json::object());
    }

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

    // Finds a live code; consumes it when asked.
    bool TakeCode(const std::string& code, const std::string& kind, bool consume, std::string& uid) {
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
        std::lock_guard lock(metaMutex);
        std::string uid;
        if (mode == "verifyEmail") {
            if (!TakeCode(code, mode, true, uid)) return page(400, "This link is invalid or has expired.");
            Stmt s(meta.get(), "UPDATE users SET verified = 1 WHERE uid = ?1");
            s.Bind(1, uid).Run();
            return page(200, "Your email address has been verified.");
        }
        if (mode == "resetPassword") {
            if (req.method == "GET") {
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
            if (!TakeCode(code, mode, true, uid)) return page(400, "This link is invalid or has expired.");
            char hash[crypto_pwhash_STRBYTES];
            if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
                return page(500, "The password could not be saved.");
            Stmt s(meta.get(), "UPDATE users SET pwhash = ?1 WHERE uid = ?2");
            s.Bind(1, std::string(hash)).Bind(2, uid).Run();
            // A new password ends every session of the old one.
            Stmt d(meta.get(), "DELETE FROM tokens WHERE uid = ?1");
            d.Bind(1, uid).Run();
            std::erase_if(tokenUid, [&](const auto& kv) { return kv.second == uid; });
            return page(200, "Your password has been changed.");
        }
        page(400, "Unknown action.");
    }

    // ---- database
    bool ParseRequestPath(const Json& body, Path& path, httplib::Response& res) {
        std::string why;
        if (!body.contains("path") || !body["path"].is_string() || !ParsePath(body["path"].get<std::string>(), path, &why)) {
            Fail(res, {400, "invalid-path", why.empty() ? "A path is required." : "Invalid path: " + why});
            return false;
        }
        return true;
    }

    void Get(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        Query query;
        std::string why;
        if (!ParseRequestPath(body, path, res)) return;
        if (!Query::FromJson(body.value("query", Json()), query, &why))
            return Fail(res, {400, "invalid-query", "Invalid query: " + why});
        std::lock_guard lock(stateMutex);
        Reply(res, ViewOf(path, query, uid));
    }

    // Applies writes atomically: every rule is checked against the tree as it was.
    void Apply(const std::string& uid, std::vector<std::tuple<Path, WriteKind, Json>> writes, httplib::Response& res,
               Json reply = Json::object()) {
        auto item = std::make_unique<WriterItem>();
        std::future<bool> done;
        {
            std::lock_guard lock(stateMutex);
            for (auto& [path, kind, value] : writes) {
                std::string why;
                if (!CanWrite(tree, uid, path, kind, value, why))
                    return Fail(res, {403, "permission-denied", "Permission denied at " + JoinPath(path) + ": " + why});
            }
            std::vector<Path> written;
            for (auto& [path, kind, value] : writes) {
                Json stored = value;
                if (kind == WriteKind::Increment) {
                    const Json* current = Find(tree, path);
                    int64_t base = current && current->is_number_integer() ? current->get<int64_t>() : 0;
                    stored = base + value.get<int64_t>();
                    reply["value"] = stored;
                }
                if (Write(tree, path, stored)) {
                    item->ops.push_back({path, stored});
                    written.push_back(path);
                }
            }
            if (item->ops.empty()) return Reply(res, reply);
            CollectEvents(written, *item);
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
        if (!ParseBody(req, res, body)) return;
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        if (!ParseRequestPath(body, path, res)) return;
        Json stored;
        std::string why;
        if (!Normalize(body.value("value", Json()), NowMs(), stored, &why))
            return Fail(res, {400, "invalid-value", "Invalid value: " + why});
        Apply(uid, {{path, stored.is_null() ? WriteKind::Remove : WriteKind::Set, stored}}, res);
    }

    void Update(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        const Json& updates = body.value("updates", Json::object());
        if (!updates.is_object() || updates.empty())
            return Fail(res, {400, "invalid-argument", "An update needs at least one path."});
        std::vector<std::tuple<Path, WriteKind, Json>> writes;
        int64_t now = NowMs();
        for (auto it = updates.begin(); it != updates.end(); ++it) {
            Path path;
            std::string why;
            if (!ParsePath(it.key(), path, &why)) return Fail(res, {400, "invalid-path", "Invalid path: " + why});
            for (auto& w : writes)
                if (IsPrefix(std::get<0>(w), path) || IsPrefix(path, std::get<0>(w)))
                    return Fail(res, {400, "invalid-argument", "Paths of one update must not overlap."});
            Json stored;
            if (!Normalize(it.value(), now, stored, &why)) return Fail(res, {400, "invalid-value", "Invalid value: " + why});
            writes.emplace_back(path, stored.is_null() ? WriteKind::Remove : WriteKind::Set, stored);
        }
        Apply(uid, std::move(writes), res);
    }

    void Increment(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        if (!ParseRequestPath(body, path, res)) return;
        Json delta = body.value("delta", Json(1));
        if (!delta.is_number_integer()) return Fail(res, {400, "invalid-value", "The increment must be a whole number."});
        Apply(uid, {{path, WriteKind::Increment, delta}}, res);
    }

    // ---- live events
    void OpenSession(const httplib::Request&, httplib::Response& res) {
        auto s = std::make_shared<Session>();
        s->lastSeen = NowMs();
        std::string sid = RandomText(32);
        std::lock_guard lock(stateMutex);
        SweepSessions();
        sessions[sid] = s;
        Reply(res, Json{{"session", sid}});
    }

    // Sessions whose stream has been gone for a minute are dropped with their listeners.
    void SweepSessions() {
        int64_t now = NowMs();
        for (auto it = sessions.begin(); it != sessions.end();) {
            bool stale;
            {
                std::lock_guard l(it->second->m);
                stale = it->second->closed || (!it->second->streaming && now - it->second->lastSeen > 60000);
            }
            if (stale) {
                std::erase_if(listeners, [&](const auto& kv) { return kv.first.first == it->first; });
                it = sessions.erase(it);
            } else ++it;
        }
    }

    void Stream(const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<Session> s;
        {
            std::lock_guard lock(stateMutex);
            auto it = sessions.find(req.get_param_value("session"));
            if (it == sessions.end()) return Fail(res, {404, "no-session", "Unknown session."});
            s = it->second;
        }
        {
            std::lock_guard l(s->m);
            s->streaming = true;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_chunked_content_provider(
            "application/x-ndjson",
            [this, s](size_t, httplib::DataSink& sink) {
                std::deque<std::string> out;
                {
                    std::unique_lock l(s->m);
                    s->cv.wait_for(l, std::chrono::seconds(2), [&] { return !s->lines.empty() || s->closed || !running; });
                    if (s->closed || !running) {
                        sink.done();
                        return true;
                    }
                    out.swap(s->lines);
                }
                if (out.empty()) out.push_back("\n");  // keeps the connection known to be alive
                for (auto& line : out)
                    if (!sink.write(line.data(), line.size())) return false;
                return true;
            },
            [s](bool) {
                std::lock_guard l(s->m);
                s->streaming = false;
                s->lastSeen = NowMs();
            });
    }

    void Listen(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Listener l;
        l.sid = Str(body, "session");
        l.uid = uid;
        std::string why;
        if (!body.contains("id") || !body["id"].is_number_integer())
            return Fail(res, {400, "invalid-argument", "A listener id is required."});
        l.id = body["id"].get<int64_t>();
        if (!ParseRequestPath(body, l.path, res)) return;
        if (!Query::FromJson(body.value("query", Json()), l.query, &why))
            return Fail(res, {400, "invalid-query", "Invalid query: " + why});
        std::lock_guard lock(stateMutex);
        auto s = sessions.find(l.sid);
        if (s == sessions.end()) return Fail(res, {404, "no-session", "Unknown session."});
        if (listeners.size() > 100000) return Fail(res, {429, "too-many-requests", "Too many listeners."});
        // The first view goes out at once, even for an absent node.
        l.last = ViewOf(l.path, l.query, uid);
        {
            std::lock_guard sl(s->second->m);
            s->second->lines.push_back(EventLine(l, l.last));
            s->second->cv.notify_all();
        }
        listeners[{l.sid, l.id}] = std::move(l);
        Reply(res, Json::object());
    }

    void Unlisten(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::lock_guard lock(stateMutex);
        listeners.erase({Str(body, "session"), body.value("id", int64_t(0))});
        Reply(res, Json::object());
    }

    void CloseSession(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::lock_guard lock(stateMutex);
        auto it = sessions.find(Str(body, "session"));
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
        if (!ParseStoragePath(req.get_param_value("path"), path) || path.size() < 3 || path[0] != "UsersData") {
            Fail(res, {400, "invalid-path", "Files live under UsersData/<user id>/..."});
            return false;
        }
        return true;
    }

    void PutFile(const httplib::Request& req, httplib::Response& res) {
        std::string uid = UidOf(req);
        if (uid.empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        if (!StoragePath(req, path, res)) return;
        if (path[1] != uid) return Fail(res, {403, "permission-denied", "Only your own folder may be written."});
        if (req.body.size() > options.maxFileBytes)
            return Fail(res, {413, "file-too-large", "The file is larger than " + std::to_string(options.maxFileBytes) + " bytes."});
        std::string digest = Digest(req.body).substr(0, 32);
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(),
               "INSERT INTO files(path, data, generation, digest, updated) VALUES(?1, ?2, 1, ?3, ?4) "
               "ON CONFLICT(path) DO UPDATE SET data = excluded.data, generation = generation + 1, "
               "digest = excluded.digest, updated = excluded.updated");
        if (!s.Bind(1, JoinPath(path)).BindBlob(2, req.body).Bind(3, digest).Bind(4, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The file could not be stored."});
        Reply(res, Json{{"size", req.body.size()}});
    }

    bool LoadFile(const std::string& path, std::string* data, std::string& token) {
        Stmt s(meta.get(), data ? "SELECT generation, digest, data FROM files WHERE path = ?1"
                                : "SELECT generation, digest FROM files WHERE path = ?1");
        if (!s.Bind(1, path).Step()) return false;
        token = std::to_string(s.Int(0)) + "-" + s.Text(1);
        if (data) *data = s.Blob(2);
        return true;
    }

    void GetFile(const httplib::Request& req, httplib::Response& res) {
        if (UidOf(req).empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        if (!StoragePath(req, path, res)) return;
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
        if (UidOf(req).empty()) return Fail(res, {401, "not-signed-in", "No user is signed in."});
        Path path;
        if (!StoragePath(req, path, res)) return;
        std::string token;
        std::lock_guard lock(metaMutex);
        if (!LoadFile(JoinPath(path), nullptr, token)) return Fail(res, {404, "object-not-found", "No object exists at this path."});
        Reply(res, Json{{"url", BaseUrl() + "/files/" + JoinPath(path) + "?token=" + token}});
    }

    // Download addresses carry the file's generation and digest: a replaced file gets a
    // new address and the old one stops answering.
    void ServeFile(const httplib::Request& req, httplib::Response& res) {
        Path path;
        if (!ParseStoragePath(req.matches[1].str(), path) || path.size() < 3)
            return Fail(res, {404, "object-not-found", "No object exists at this path."});
        std::string data, token;
        std::lock_guard lock(metaMutex);
        if (!LoadFile(JoinPath(path), &data, token) || token != req.get_param_value("token"))
            return Fail(res, {404, "object-not-found", "No object exists at this path."});
        res.set_content(data, "application/octet-stream");
    }

    // ---- leaderboard
    void AddScore(const httplib::Request& req, httplib::Response& res) {
        Json body;
        if (!ParseBody(req, res, body)) return;
        std::string name = Str(body, "name");
        if (name.empty() || name.size() > 64) return Fail(res, {400, "invalid-argument", "A name of 1 to 64 bytes is required."});
        if (!body.contains("score") || !body["score"].is_number_integer())
            return Fail(res, {400, "invalid-argument", "The score must be a whole number."});
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "INSERT INTO scores(name, score, created) VALUES(?1, ?2, ?3)");
        if (!s.Bind(1, name).Bind(2, body["score"].get<int64_t>()).Bind(3, NowMs()).Run())
            return Fail(res, {500, "internal-error", "The score could not be stored."});
        Reply(res, Json::object());
    }

    void ListScores(const httplib::Request& req, httplib::Response& res) {
        int64_t limit = 100;
        if (req.has_param("limit")) {
            try {
                limit = std::clamp<int64_t>(std::stoll(req.get_param_value("limit")), 1, 1000);
            } catch (const std::exception&) {
                return Fail(res, {400, "invalid-argument", "The limit must be a number."});
            }
        }
        std::lock_guard lock(metaMutex);
        Stmt s(meta.get(), "SELECT name, score FROM scores ORDER BY score DESC, id ASC LIMIT ?1");
        s.Bind(1, limit);
        Json list = Json::array();
        while (s.Step()) list.push_back({{"name", s.Text(0)}, {"score", s.Int(1)}});
        Reply(res, Json{{"scores", list}});
    }

    void Routes() {
        auto bind = [this](auto method) {
            return [this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); };
        };
        http.Get("/status", [](const httplib::Request&, httplib::Response& r) { Reply(r, Json{{"status", "available"}}); });
        http.Post("/auth/signup", bind(&Impl::SignUp));
        http.Post("/auth/signin", bind(&Impl::SignIn));
        http.Post("/auth/signin-token", bind(&Impl::SignInWithToken));
        http.Post("/auth/signin-anonymous", bind(&Impl::SignInAnonymously));
        http.Post("/auth/signout", bind(&Impl::SignOut));
        http.Get("/auth/me", bind(&Impl::Me));
        http.Post("/auth/send-verification", bind(&Impl::SendVerification));
        http.Post("/auth/send-reset", bind(&Impl::SendReset));
        http.Get("/auth/action", bind(&Impl::Action));
        http.Post("/auth/action", bind(&Impl::Action));
        http.Post("/db/get", bind(&Impl::Get));
        http.Post("/db/set", bind(&Impl::SetValue));
        http.Post("/db/update", bind(&Impl::Update));
        http.Post("/db/increment", bind(&Impl::Increment));
        http.Post("/events/open", bind(&Impl::OpenSession));
        http.Get("/events/stream", bind(&Impl::Stream));
        http.Post("/events/listen", bind(&Impl::Listen));
        http.Post("/events/unlisten", bind(&Impl::Unlisten));
        http.Post("/events/close", bind(&Impl::CloseSession));
        http.Post("/storage/put", bind(&Impl::PutFile));
        http.Get("/storage/get", bind(&Impl::GetFile));
        http.Get("/storage/url", bind(&Impl::FileUrl));
        http.Get(R"(/files/(.+))", bind(&Impl::ServeFile));
        http.Post("/leaderboard", bind(&Impl::AddScore));
        http.Get("/leaderboard", bind(&Impl::ListScores));
    }
};

BackendServer::BackendServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

BackendServer::~BackendServer() { Stop(); }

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
    m.http.new_task_queue = [] { return new ThreadPerConnection(); };
    m.http.set_keep_alive_max_count(1000000);
    m.http.set_keep_alive_timeout(2);  // also bounds how long Stop waits for idle connections
    m.http.set_tcp_nodelay(true);
    m.http.set_payload_max_length(m.options.maxFileBytes + 1024 * 1024);
    m.Routes();
    int port = m.options.port == 0 ? m.http.bind_to_any_port(m.options.bind)
                                   : (m.http.bind_to_port(m.options.bind, m.options.port) ? m.options.port : -1);
    if (port <= 0) return fail("cannot listen on " + m.options.bind + ":" + std::to_string(m.options.port));
    m.port = static_cast<uint16_t>(port);
    m.running = true;
    m.writerStop = false;
    m.writerThread = std::thread([&m] { m.WriterLoop(); });
    m.listenThread = std::thread([&m] { m.http.listen_after_bind(); });
    // The HTTP server's stop() does nothing until its loop runs, so a Stop soon after Start
    // would leave the loop blocked in accept for ever: Start returns once it runs.
    for (int i = 0; i < 5000 && !m.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m.Log(LogLevel::Info, "Backend: listening on " + m.BaseUrl());
    return true;
}

void BackendServer::Stop() {
    Impl& m = *impl_;
    if (!m.running.exchange(false)) return;
    {
        std::lock_guard lock(m.stateMutex);
        for (auto& [sid, s] : m.sessions) {
            std::lock_guard l(s->m);
            s->cv.notify_all();
        }
    }
    m.http.stop();
    if (m.listenThread.joinable()) m.listenThread.join();
    {
        std::lock_guard lock(m.writerMutex);
        m.writerStop = true;
        m.writerCv.notify_all();
    }
    if (m.writerThread.joinable()) m.writerThread.join();
}

bool BackendServer::Running() const { return impl_->running; }
uint16_t BackendServer::Port() const { return impl_->port; }
std::string BackendServer::BaseUrl() const { return impl_->BaseUrl(); }

bool BackendServer::MintToken(const fs::path& dataDir, const std::string& uid, std::string& token, std::string* error,
                              int64_t validSeconds) {
    std::string err, key;
    if (sodium_init() < 0) err = "the crypto library did not start";
    else if (!ValidSegment(uid)) err = "\"" + uid + "\" is not a valid user id";
    else {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ReadOrCreateKey(dataDir, key, err)) {
            token = SignToken(key, uid, validSeconds);
            return true;
        }
    }
    if (error) *error = err;
    return false;
}

std::vector<OutboxMail> BackendServer::ListOutbox(const fs::path& dataDir) {
    std::vector<OutboxMail> mails;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir / "outbox", ec)) {
        if (!entry.is_regular_file()) continue;
        OutboxMail mail;
        mail.file = entry.path();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line) && !line.empty()) {
            if (line.rfind("To: ", 0) == 0) mail.to = line.substr(4);
            else if (line.rfind("Subject: ", 0) == 0) mail.subject = line.substr(9);
            else if (line.rfind("Link: ", 0) == 0) mail.link = line.substr(6);
        }
        mails.push_back(std::move(mail));
    }
    std::sort(mails.begin(), mails.end(), [](const OutboxMail& a, const OutboxMail& b) { return a.file < b.file; });
    return mails;
}

}  // namespace tolvan::backend
