/*
 * Turns database, storage, sign-in and leaderboard calls into HTTP requests and brings their
 * outcomes back to the main thread. Request queues a job, a worker sends it, and the job's
 * callback posts the result to the main queue, where the task completes. Listeners get their data
 * another way: a stream thread keeps a server session open and posts every view it reads to
 * OnView, which compares it with the last one and calls the handler. The job queue and the
 * stream's token and session cross threads, each behind its own mutex. The default client starts
 * an embedded server when no address is given.
 */
#include "platform/backend/BackendClient.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace tolvan::backend {

namespace {
TaskError NetworkError(const std::string& inner) { return {"network-error", "A network error has occurred.", inner}; }
TaskError InvalidPath(const std::string& why) { return {"invalid-path", "Invalid path: " + why, ""}; }

// Percent-encodes a query value byte by byte; slashes and dots are encoded too, so "a/b.png"
// becomes "a%2Fb%2Epng". Going through unsigned char keeps bytes above 127 valid for isalnum and
// keeps the shifted index within 0 to 15.
std::string Escape(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

// What a worker got back. The status, body and content type mean something only when transportOk
// is true; otherwise transportError holds the reason.
struct BackendClient::Reply {
    bool transportOk = false;
    int status = 0;
    std::string body;
    std::string contentType;
    std::string transportError;
};

// One HTTP call waiting for a worker. The token is copied in when the job is made, so signing out
// or in afterwards does not change who a queued request speaks for.
struct BackendClient::Job {
    std::string method, target, body, contentType, token;
    bool needsSession = false;  // the body gets the live session's id
    std::function<void(Reply)> done;  // worker thread
};

// A registered listener together with the last view it was told about, which OnView compares with
// the next one. The token is the one in force when listening began; StreamLoop uses it to tell
// listeners of the current sign-in from those of an earlier one.
struct BackendClient::ListenerState {
    int kind = 0;  // 0 added, 1 changed, 2 removed, 3 value
    ChildHandler handler;
    Path path;
    Query query;
    std::string token;
    bool haveView = false;
    bool ended = false;  // its sign-in session ended: it hears nothing more
    Json lastValue;
    std::vector<std::string> lastKeys;
};

// ------------------------------------------------------------------ snapshots

DataSnapshot::DataSnapshot(std::string key, Json value, std::vector<std::string> order)
    : key_(std::move(key)), value_(std::move(value)), order_(std::move(order)) {}

std::string DataSnapshot::GetRawJsonValue() const { return Exists() ? ToClientForm(value_).dump() : std::string(); }

// Strings come back without the quotes that dump() would add, and true reads as "true". Null,
// objects and arrays give an empty string.
std::string DataSnapshot::ValueAsText() const {
    if (value_.is_string()) return value_.get<std::string>();
    if (value_.is_number_integer()) return std::to_string(value_.get<int64_t>());
    if (value_.is_number() || value_.is_boolean()) return value_.dump();
    return {};
}

// order_ carries the key order the server gave for a query, and it wins when present; otherwise
// the children come in the JSON object's own order. An ordered key with no value is passed over,
// and anything but an object has no children.
std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (!value_.is_object()) return out;
    if (!order_.empty()) {
        for (const std::string& k : order_)
            if (auto it = value_.find(k); it != value_.end()) out.emplace_back(k, *it);
    } else {
        for (auto it = value_.begin(); it != value_.end(); ++it) out.emplace_back(it.key(), it.value());
    }
    return out;
}

size_t DataSnapshot::ChildrenCount() const { return value_.is_object() ? value_.size() : 0; }

// A path that does not parse gives a default snapshot. A valid path with nothing at it gives a
// snapshot that still knows its key, the last segment, but holds null.
DataSnapshot DataSnapshot::Child(const std::string& pathText) const {
    Path p;
    if (!ParsePath(pathText, p) || p.empty()) return {};
    const Json* node = Find(value_, p);
    return DataSnapshot(p.back(), node ? *node : Json());
}

bool DataSnapshot::HasChild(const std::string& path) const { return Child(path).Exists(); }

// ------------------------------------------------------------------ queries and references

namespace {
template <typename F>
DatabaseQuery With(const DatabaseQuery& q, F f) {
    DatabaseQuery copy = q;
    f(copy);
    return copy;
}
}  // namespace

// Every setter changes a copy, so one query can be the base of several others and calls can be
// chained. Bodies with two assignments stand in parentheses because a bare comma would split them
// into further macro arguments. EqualTo is a range with both ends on one value, so a StartAt or
// EndAt later in the chain moves one of those ends.
#define TOLVAN_QUERY_SETTER(Name, Body)               \
    DatabaseQuery DatabaseQuery::Name const {          \
        DatabaseQuery q = *this;                       \
        Body;                                          \
        return q;                                      \
    }
TOLVAN_QUERY_SETTER(OrderByKey(), q.query_.order = Query::Order::Key)
TOLVAN_QUERY_SETTER(OrderByValue(), q.query_.order = Query::Order::Value)
TOLVAN_QUERY_SETTER(OrderByChild(const std::string& child), (q.query_.order = Query::Order::Child, q.query_.child = child))
TOLVAN_QUERY_SETTER(StartAt(const Json& v), q.query_.startAt = v)
TOLVAN_QUERY_SETTER(EndAt(const Json& v), q.query_.endAt = v)
TOLVAN_QUERY_SETTER(EqualTo(const Json& v), (q.query_.startAt = v, q.query_.endAt = v))
TOLVAN_QUERY_SETTER(LimitToFirst(int n), q.query_.limitToFirst = n)
TOLVAN_QUERY_SETTER(LimitToLast(int n), q.query_.limitToLast = n)
#undef TOLVAN_QUERY_SETTER

Task<DataSnapshot> DatabaseQuery::GetValueAsync() const {
    auto out = Task<DataSnapshot>::Make(client_->queue());
    if (!valid_) {
        // No request is sent for an invalid reference. The fault is posted instead of set here, so
        // the caller has the task in hand and can attach a continuation before it ends.
        client_->queue()->Post([out, why = invalidReason_]() mutable { out.Fault(InvalidPath(why)); });
        return out;
    }
    Json body{{"path", JoinPath(path_)}};
    if (!query_.Plain()) body["query"] = query_.ToJson();
    std::string key = path_.empty() ? std::string() : path_.back();
    client_->Request("POST", "/db/get", body.dump()).ContinueWithOnMainThread([out, key](Task<Json> t) mutable {
        if (t.IsCanceled()) return void(out.Cancel());
        if (t.IsFaulted()) return void(out.Fault(t.Error()));
        const Json& view = t.Result();
        // The answer lists its keys in an array next to the value; that array becomes the
        // snapshot's order, which Children follows. Entries that are not strings are dropped.
        std::vector<std::string> order;
        if (view.is_object() && view.value("keys", Json()).is_array())
            for (const auto& k : view["keys"])
                if (k.is_string()) order.push_back(k.get<std::string>());
        if (!view.is_object()) return void(out.Fault({"internal-error", "The server's answer was not understood.", ""}));
        out.Succeed(DataSnapshot(key, view.value("value", Json()), std::move(order)));
    });
    return out;
}

ListenerId DatabaseQuery::OnChildAdded(ChildHandler h) const { return client_->Listen(*this, 0, std::move(h)); }
ListenerId DatabaseQuery::OnChildChanged(ChildHandler h) const { return client_->Listen(*this, 1, std::move(h)); }
ListenerId DatabaseQuery::OnChildRemoved(ChildHandler h) const { return client_->Listen(*this, 2, std::move(h)); }
ListenerId DatabaseQuery::OnValueChanged(ChildHandler h) const { return client_->Listen(*this, 3, std::move(h)); }

// Appends to the path and starts with a fresh query, so ordering and limits of the parent do not
// carry over. A bad path does not fail here: the copy is marked invalid and its later calls report
// the reason. Nothing sets the mark back, so children of an invalid reference are invalid too.
DatabaseReference DatabaseReference::Child(const std::string& pathText) const {
    DatabaseReference r = *this;
    r.query_ = Query{};
    Path more;
    std::string why;
    if (!ParsePath(pathText, more, &why) || more.empty()) {
        r.valid_ = false;
        r.invalidReason_ = why.empty() ? "empty path segment" : why;
        return r;
    }
    r.path_.insert(r.path_.end(), more.begin(), more.end());
    return r;
}

// Only makes a key on this machine; nothing reaches the server until a value is set on the
// returned reference.
DatabaseReference DatabaseReference::Push() const { return Child(client_->NextPushKey()); }

namespace {
// Narrows a JSON task to one without a result. Cancel and fault pass through unchanged, so the
// caller still learns how the request ended.
Task<void> Discard(const std::shared_ptr<BackendClient>& client, Task<Json> inner) {
    auto out = Task<void>::Make(client->queue());
    inner.ContinueWithOnMainThread([out](Task<Json> t) mutable {
        if (t.IsCanceled()) out.Cancel();
        else if (t.IsFaulted()) out.Fault(t.Error());
        else out.Succeed();
    });
    return out;
}

// Answers a call that fails before any request is made. The fault goes through the queue, so it
// arrives after the caller has received the task, as a real reply would.
Task<void> Refused(const std::shared_ptr<BackendClient>& client, TaskError e) {
    auto out = Task<void>::Make(client->queue());
    client->queue()->Post([out, e]() mutable { out.Fault(e); });
    return out;
}
}  // namespace

Task<void> DatabaseReference::SetValueAsync(const Json& value) const {
    if (!valid_) return Refused(client_, InvalidPath(invalidReason_));
    return Discard(client_, client_->Request("POST", "/db/set", Json{{"path", JoinPath(path_)}, {"value", value}}.dump()));
}

// Parsing runs with exceptions off, so bad text shows as a discarded value and faults the task
// instead of throwing.
Task<void> DatabaseReference::SetRawJsonValueAsync(const std::string& json) const {
    Json value = Json::parse(json, nullptr, false);
    if (value.is_discarded()) return Refused(client_, {"invalid-value", "The text is not JSON.", ""});
    return SetValueAsync(value);
}

// Sends the marker object {".sv": "timestamp"} in place of a time, so this machine's clock plays
// no part.
Task<void> DatabaseReference::SetServerTimestampAsync() const { return SetValueAsync(Json{{".sv", "timestamp"}}); }

// Removing is a write of null through the same request as any other value.
Task<void> DatabaseReference::RemoveValueAsync() const { return SetValueAsync(Json()); }

// Only the delta is sent, so there is no read beforehand that another client's write could
// overtake. The task's result is the "value" field of the answer, or 0 when the answer has none.
Task<int64_t> DatabaseReference::IncrementAsync(int64_t delta) const {
    auto out = Task<int64_t>::Make(client_->queue());
    if (!valid_) {
        client_->queue()->Post([out, why = invalidReason_]() mutable { out.Fault(InvalidPath(why)); });
        return out;
    }
    client_->Request("POST", "/db/increment", Json{{"path", JoinPath(path_)}, {"delta", delta}}.dump())
        .ContinueWithOnMainThread([out](Task<Json> t) mutable {
            if (t.IsCanceled()) out.Cancel();
            else if (t.IsFaulted()) out.Fault(t.Error());
            else out.Succeed(t.Result().value("value", int64_t(0)));
        });
    return out;
}

Task<void> DatabaseReference::UpdateChildrenAsync(const std::map<std::string, Json>& values) const {
    return UpdateChildrenIfUnchangedAsync(values, {});
}

// Sends all writes in one request, with each key made into a full path: a reference at a/b and the
// key c/d give an entry for a/b/c/d. Keys are parsed before anything is sent, so one bad key
// refuses the whole update and no part of it goes out.
Task<void> DatabaseReference::UpdateChildrenIfUnchangedAsync(const std::map<std::string, Json>& values,
                                                             const std::vector<ReadCondition>& unchanged) const {
    if (!valid_) return Refused(client_, InvalidPath(invalidReason_));
    Json updates = Json::object();
    for (const auto& [rel, v] : values) {
        Path p;
        std::string why;
        if (!ParsePath(rel, p, &why) || p.empty()) return Refused(client_, InvalidPath(why.empty() ? "empty path" : why));
        Path full = path_;
        full.insert(full.end(), p.begin(), p.end());
        updates[JoinPath(full)] = v;
    }
    Json body{{"updates", updates}};
    // The conditions travel with the writes in one request, so the server can check and write
    // together. Each pairs a path, and a query unless it is plain, with the value the caller
    // expects there. Without conditions the field is left out altogether.
    if (!unchanged.empty()) {
        Json conditions = Json::array();
        for (const ReadCondition& c : unchanged) {
            if (!c.query.valid()) return Refused(client_, InvalidPath(JoinPath(c.query.path())));
            Json item{{"path", JoinPath(c.query.path())}, {"value", c.value}};
            if (!c.query.query().Plain()) item["query"] = c.query.query().ToJson();
            conditions.push_back(std::move(item));
        }
        body["unchanged"] = std::move(conditions);
    }
    return Discard(client_, client_->Request("POST", "/db/update", body.dump()));
}

// Validity can only be lost here, since the copy starts with the parent's flag. The failure shows
// up in the later put, get or URL call, which faults with the path's text.
StorageReference StorageReference::Child(const std::string& pathText) const {
    StorageReference r = *this;
    Path more;
    if (!ParseStoragePath(pathText, more)) r.valid_ = false;
    r.path_.insert(r.path_.end(), more.begin(), more.end());
    return r;
}

// The path goes into the address because the body is the raw content itself.
Task<void> StorageReference::PutBytesAsync(std::string bytes) const {
    if (!valid_) return Refused(client_, InvalidPath(PathText()));
    return Discard(client_, client_->Request("POST", "/storage/put?path=" + Escape(PathText()), std::move(bytes),
                                             "application/octet-stream"));
}

// Request hands over an answer that is not JSON as a JSON string value, and that string is
// unwrapped here. The size limit is passed to the server and is not checked again on this side.
Task<std::string> StorageReference::GetBytesAsync(int64_t maxSize) const {
    auto out = Task<std::string>::Make(client_->queue());
    if (!valid_) {
        client_->queue()->Post([out, p = PathText()]() mutable { out.Fault(InvalidPath(p)); });
        return out;
    }
    client_->Request("GET", "/storage/get?path=" + Escape(PathText()) + "&max=" + std::to_string(maxSize), "")
        .ContinueWithOnMainThread([out](Task<Json> t) mutable {
            if (t.IsCanceled()) out.Cancel();
            else if (t.IsFaulted()) out.Fault(t.Error());
            else out.Succeed(t.Result().get<std::string>());
        });
    return out;
}

Task<std::string> StorageReference::GetDownloadUrlAsync() const {
    auto out = Task<std::string>::Make(client_->queue());
    if (!valid_) {
        client_->queue()->Post([out, p = PathText()]() mutable { out.Fault(InvalidPath(p)); });
        return out;
    }
    client_->Request("GET", "/storage/url?path=" + Escape(PathText()), "").ContinueWithOnMainThread([out](Task<Json> t) mutable {
        if (t.IsCanceled()) out.Cancel();
        else if (t.IsFaulted()) out.Fault(t.Error());
        else out.Succeed(t.Result().value("url", ""));
    });
    return out;
}

// ------------------------------------------------------------------ the client

std::shared_ptr<BackendClient> BackendClient::Create(const std::string& baseUrl) {
    // The client has a shared owner from the start, because references and sign-ins call
    // shared_from_this and weak_from_this, which need one.
    return std::shared_ptr<BackendClient>(new BackendClient(baseUrl));
}

BackendClient::BackendClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    if (sodium_init() < 0) Log::Error("Backend: the crypto library did not start");
    // Each worker makes its HTTP client before this returns: making one reads the HTTP
    // library's own statics, which a game or test that ends at once would already destroy.
    std::latch ready(kWorkers);
    // The latch lives on this stack frame and is captured by reference; the wait below keeps it in
    // scope until every worker has counted down.
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this, &ready] { WorkerLoop(ready); });
    ready.wait();
}

BackendClient::~BackendClient() { Shutdown(); }

// Stops the threads first, then settles what they left behind. Joining the workers waits for
// requests already being sent; once both joins are done, no callback can arrive from a worker or
// the stream while tasks are cancelled and handlers dropped. The exchange makes a second call,
// such as the destructor's after an explicit shutdown, return at once.
void BackendClient::Shutdown() {
    if (stopping_.exchange(true)) return;
    jobsCv_.notify_all();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    {
        // streamHttp_ points at a client local to StreamLoop, which clears the pointer under this
        // same mutex before that client is destroyed. Holding the lock keeps it alive during
        // stop().
        std::lock_guard lock(streamMutex_);
        if (streamHttp_) static_cast<httplib::Client*>(streamHttp_)->stop();  // ends a stream read at once
    }
    streamCv_.notify_all();
    if (streamThread_.joinable()) streamThread_.join();
    // A cancelled task's continuations run at once and may ask again: taken out first, and
    // what they ask is cancelled in the next pass (a task left running would keep the
    // continuations that hold it for good).
    for (int pass = 0; pass < 8 && !running_.empty(); ++pass) {
        // The limit of eight passes ends the loop even when a continuation asks anew each time it
        // is cancelled.
        auto running = std::move(running_);
        running_.clear();
        for (auto& weak : running)
            if (auto t = weak.lock()) t->Cancel();
    }
    queue_->Close();
    signOut_ = {};
    // A shut-down client calls no handler again; the handlers and the requests no worker
    // took go now, since one holding a reference to this client would otherwise keep it alive
    // for good. Last: dropping them may drop the last reference to this client.
    auto handlers = std::move(listeners_);
    listeners_.clear();
    decltype(jobs_) unsent;  // requests no worker took: each holds its task, and so its callers
    {
        // Jobs are swapped out under the lock but destroyed after it is released, because
        // destroying one can drop the last hold on a task and on whatever its continuations
        // captured.
        std::lock_guard lock(jobsMutex_);
        unsent.swap(jobs_);
    }
}

// Blocks the calling thread while running the main queue itself, so work that needs the queue can
// still finish. The condition is tested before the clock: one that already holds succeeds even
// with zero seconds, and one met by the last Pump still counts. It sleeps only when Pump had
// nothing to do.
bool BackendClient::PumpUntil(const std::function<bool()>& pred, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (Pump() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Each worker keeps its own HTTP client, so its connection can be reused from job to job. Jobs are
// taken in the order they were queued, but as workers run side by side they can finish in another
// order.
void BackendClient::WorkerLoop(std::latch& ready) {
    httplib::Client http(baseUrl_);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_connection_timeout(5);
    http.set_read_timeout(30);
    ready.count_down();
    while (true) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsCv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over waiting jobs; those left in the queue are dropped by Shutdown,
            // which also cancels their tasks.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A listen call must name the stream's session, which may not be open yet when the job is
        // queued, so the id is filled in just before sending. The worker waits up to 5 seconds for
        // it and then sends the request with whatever session_ holds, even an empty string.
        if (job->needsSession) {
            std::unique_lock lock(streamMutex_);
            streamCv_.wait_for(lock, std::chrono::seconds(5), [&] { return stopping_ || !session_.empty(); });
            Json body = Json::parse(job->body);
            body["session"] = session_;
            job->body = body.dump();
        }
        httplib::Headers headers;
        if (!job->token.empty()) headers.emplace("Authorization", "Bearer " + job->token);
        // Any method other than "GET" goes out as a POST.
        httplib::Result res = job->method == "GET" ? http.Get(job->target.c_str(), headers)
                                                   : http.Post(job->target.c_str(), headers, job->body, job->contentType.c_str());
        Reply reply;
        if (res) {
            reply.transportOk = true;
            reply.status = res->status;
            reply.body = std::move(res->body);
            reply.contentType = res->get_header_value("Content-Type");
        } else {
            reply.transportError = httplib::to_string(res.error());
        }
        // Runs on this worker with no lock held; the callbacks leave anything that touches tasks
        // or listeners to the main queue.
        job->done(std::move(reply));
    }
}

// Queues one HTTP call and returns its task at once. The job's callback turns the reply into a
// result or an error on the worker, and the task is completed from the main queue. The callback
// holds the task itself, so the request runs to its end even if the caller lets go of it.
Task<Json> BackendClient::Request(const std::string& method, const std::string& target, std::string body,
                                  std::string contentType, bool authorised) {
    ++requestsSent_;
    auto task = Task<Json>::Make(queue_);
    // Weak handles let Shutdown cancel unfinished tasks without keeping finished ones alive. Dead
    // and completed entries are swept only once the list passes 256, so short lists cost nothing.
    running_.push_back(task.core());
    if (running_.size() > 256)
        std::erase_if(running_, [](const std::weak_ptr<TaskCore>& w) {
            auto t = w.lock();
            return !t || t->IsCompleted();
        });
    auto job = std::make_unique<Job>();
    job->method = method;
    job->target = target;
    job->body = body.empty() && method == "POST" ? "{}" : std::move(body);
    job->contentType = std::move(contentType);
    // The token is read now and not when the worker sends. SignOut depends on this: it makes its
    // request and clears the token right after.
    if (authorised) job->token = token_;
    // Held weakly, so a reply that comes after the queue is gone is simply dropped.
    std::weak_ptr<MainQueue> weakQueue = queue_;
    job->done = [task, weakQueue](Reply reply) {
        // Parsed here, off the main thread; the outcome is set there.
        Json result;
        TaskError error;
        bool ok = false;
        if (!reply.transportOk) error = NetworkError(reply.transportError);
        else if (reply.status == 200) {
            // A prefix test, so "application/json; charset=utf-8" counts as well. A body of any
            // other type is passed on whole as a JSON string, which is how storage downloads
            // arrive.
            if (reply.contentType.rfind("application/json", 0) == 0) {
                result = Json::parse(reply.body, nullptr, false);
                ok = !result.is_discarded();
                if (!ok) error = {"internal-error", "The server's answer was not understood.", ""};
            } else {
                result = std::move(reply.body);
                ok = true;
            }
        } else {
            // Any status but 200 is a failure. The server's own error object is used when both its
            // code and message are strings; each level is checked before it is read, because get()
            // would throw on another type.
            Json e = Json::parse(reply.body, nullptr, false);
            if (e.is_object() && e.contains("error") && e["error"].is_object() && e["error"].value("code", Json()).is_string() &&
                e["error"].value("message", Json()).is_string())
                error = {e["error"]["code"].get<std::string>(), e["error"]["message"].get<std::string>(), ""};
            // Refusals without a body of ours (the HTTP layer's own) still read as one line.
            else if (reply.status == 413) error = {"value-too-large", "The request is too large.", ""};
            else if (reply.status == 429) error = {"too-many-requests", "Too many requests. Try again later.", ""};
            else if (reply.status == 503) error = {"unavailable", "The server is busy. Try again shortly.", ""};
            else
                error = {"http-" + std::to_string(reply.status), "The server answered with status " + std::to_string(reply.status) + ".", ""};
        }
        if (auto q = weakQueue.lock())
            q->Post([task, ok, result = std::move(result), error = std::move(error)]() mutable {
                if (ok) task.Succeed(std::move(result));
                else task.Fault(std::move(error));
            });
    };
    {
        std::lock_guard lock(jobsMutex_);
        // No worker takes jobs once the client is stopping, so the task is cancelled instead of
        // waiting in a queue nobody empties.
        if (stopping_) {
            queue_->Post([task]() mutable { task.Cancel(); });
            return task;
        }
        jobs_.push_back(std::move(job));
    }
    jobsCv_.notify_one();
    return task;
}

// Asks the server for its status without a token and repairs nothing. It does not fault: an
// unreachable server and an answer other than "available" both come out as UnavailableOther, and
// only a cancel passes through.
Task<DependencyStatus> BackendClient::CheckAndFixDependenciesAsync() {
    auto out = Task<DependencyStatus>::Make(queue_);
    Request("GET", "/status", "", "", false).ContinueWithOnMainThread([out](Task<Json> t) mutable {
        if (t.IsCanceled()) return void(out.Cancel());
        bool available = t.IsCompletedSuccessfully() && t.Result().value("status", "") == "available";
        out.Succeed(available ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
    return out;
}

// The common path of all sign-ins. When the answer arrives, the user, the token and the stream's
// token are set before the task succeeds, so a continuation of the sign-in already acts as the new
// user. Closures hold the client weakly, so a sign-in under way does not keep it alive.
Task<BackendUser> BackendClient::SignInRequest(const std::string& target, const Json& body) {
    auto out = Task<BackendUser>::Make(queue_);
    std::weak_ptr<BackendClient> weak = weak_from_this();
    // The body is moved out when this runs, so it may be called only once: either right away or as
    // the continuation of a pending sign-out.
    auto send = [out, weak, target, text = body.dump()]() mutable {
        auto client = weak.lock();
        if (!client) return void(out.Cancel());
        client->Request("POST", target, std::move(text), "application/json", false).ContinueWithOnMainThread([out, weak](Task<Json> t) mutable {
            if (t.IsCanceled()) return void(out.Cancel());
            if (t.IsFaulted()) return void(out.Fault(t.Error()));
            const Json& r = t.Result();
            BackendUser user{r.value("uid", ""), r.value("email", ""), r.value("emailVerified", false), r.value("anonymous", false)};
            if (out.IsCompleted()) return;  // cancelled meanwhile: the sign-in is not taken
            if (auto self = weak.lock()) {
                self->user_ = user;
                self->token_ = r.value("token", "");
                self->SetStreamToken(self->token_);
            }
            out.Succeed(user);
        });
    };
    // The server's sign-out ends every session of the account, so a sign-in sent while one is
    // on its way could lose its new session to it: the sign-in goes once the sign-out has ended.
    if (signOut_.Valid() && !signOut_.IsCompleted()) signOut_.ContinueWithOnMainThread([send](Task<Json>) mutable { send(); });
    else send();
    return out;
}

Task<BackendUser> BackendClient::CreateUserWithEmailAndPasswordAsync(const std::string& email, const std::string& password) {
    return SignInRequest("/auth/signup", Json{{"email", email}, {"password", password}});
}
Task<BackendUser> BackendClient::SignInWithEmailAndPasswordAsync(const std::string& email, const std::string& password) {
    return SignInRequest("/auth/signin", Json{{"email", email}, {"password", password}});
}
Task<BackendUser> BackendClient::SignInWithCustomTokenAsync(const std::string& token) {
    return SignInRequest("/auth/signin-token", Json{{"token", token}});
}
Task<BackendUser> BackendClient::SignInAnonymouslyAsync() { return SignInRequest("/auth/signin-anonymous", Json::object()); }

// Asks the server again about the current user, for instance to see whether the address has been
// verified since.
Task<BackendUser> BackendClient::ReloadUserAsync() {
    auto out = Task<BackendUser>::Make(queue_);
    std::weak_ptr<BackendClient> weak = weak_from_this();
    Request("GET", "/auth/me", "").ContinueWithOnMainThread([out, weak](Task<Json> t) mutable {
        if (t.IsCanceled()) return void(out.Cancel());
        if (t.IsFaulted()) return void(out.Fault(t.Error()));
        const Json& r = t.Result();
        BackendUser user{r.value("uid", ""), r.value("email", ""), r.value("emailVerified", false), r.value("anonymous", false)};
        // The answer may come after another account has signed in. Comparing ids keeps a late
        // answer about the first user from replacing the second, while the caller still receives
        // what was asked for.
        if (auto self = weak.lock())
            if (self->user_.UserId == user.UserId) self->user_ = user;
        out.Succeed(user);
    });
    return out;
}

// The request has to come before the token is cleared, since it is authorised by that token. Its
// task is kept so that SignInRequest can wait for it. A second call finds the token empty, sends
// nothing and leaves the first task in place. The empty stream token ends the event stream, and
// StreamLoop then waits for the next sign-in.
void BackendClient::SignOut() {
    if (!token_.empty()) signOut_ = Request("POST", "/auth/signout", "{}");  // the token dies on the server too
    token_.clear();
    SetStreamToken("");
    user_ = {};
}

Task<void> BackendClient::SendEmailVerificationAsync() {
    // Refused here without a round trip, since the server could not tell whose address to write
    // to.
    if (token_.empty()) return Refused(shared_from_this(), {"not-signed-in", "No user is signed in.", ""});
    return Discard(shared_from_this(), Request("POST", "/auth/send-verification", "{}"));
}

// Sent without a token, because whoever asks for a reset need not be signed in.
Task<void> BackendClient::SendPasswordResetEmailAsync(const std::string& email) {
    return Discard(shared_from_this(), Request("POST", "/auth/send-reset", Json{{"email", email}}.dump(), "application/json", false));
}

DatabaseReference BackendClient::RootReference() {
    DatabaseReference r;
    r.client_ = shared_from_this();
    return r;
}

DatabaseReference BackendClient::GetReference(const std::string& pathText) {
    DatabaseReference root = RootReference();
    // Child treats an empty path as invalid, so the root is returned directly for it.
    return pathText.empty() ? root : root.Child(pathText);
}

StorageReference BackendClient::StorageRoot() {
    StorageReference r;
    r.client_ = shared_from_this();
    return r;
}

Task<void> BackendClient::AddScoreAsync(const std::string& name, int64_t score) {
    return Discard(shared_from_this(), Request("POST", "/leaderboard", Json{{"name", name}, {"score", score}}.dump()));
}

// Needs no sign-in. An entry that lacks a field is kept, with an empty name or a score of 0.
Task<std::vector<LeaderboardScore>> BackendClient::GetScoresAsync(int limit) {
    auto out = Task<std::vector<LeaderboardScore>>::Make(queue_);
    Request("GET", "/leaderboard?limit=" + std::to_string(limit), "", "", false).ContinueWithOnMainThread([out](Task<Json> t) mutable {
        if (t.IsCanceled()) return void(out.Cancel());
        if (t.IsFaulted()) return void(out.Fault(t.Error()));
        std::vector<LeaderboardScore> scores;
        for (const auto& s : t.Result().value("scores", Json::array()))
            scores.push_back({s.value("name", ""), s.value("score", int64_t(0))});
        out.Succeed(std::move(scores));
    });
    return out;
}

// Keys of 8 time characters and 12 random ones in an alphabet ordered like ASCII, so a
// later key sorts after every earlier one; within one millisecond the random part counts up.
std::string BackendClient::NextPushKey() {
    static const char alphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now < lastPushTime_) now = lastPushTime_;  // a clock stepping back keeps the order
    if (now == lastPushTime_) {
        // Adds one to a twelve-digit number in base 64, carrying from the right: digits ending in
        // 5, 63 become 6, 0. If all twelve are 63 they wrap to zero and the time moves on by a
        // millisecond, so the new key still sorts after the last.
        int i = 11;
        while (i >= 0 && lastPushRandom_[i] == 63) lastPushRandom_[i--] = 0;
        if (i >= 0) ++lastPushRandom_[i];
        else ++now;
    } else {
        // A new millisecond draws fresh digits from 0 to 63, which makes it very unlikely that two
        // clients writing at the same moment make the same key.
        for (int& r : lastPushRandom_) r = static_cast<int>(randombytes_uniform(64));
    }
    lastPushTime_ = now;
    char key[20];
    // Writes the time in base 64 from the last position back, padding on the left with '-', the
    // lowest character. A time of 65 would give "------00", as index 1 of the alphabet is '0'. The
    // fixed width is what makes comparing text the same as comparing times.
    int64_t t = now;
    for (int i = 7; i >= 0; --i) {
        key[i] = alphabet[t % 64];
        t /= 64;
    }
    for (int i = 0; i < 12; ++i) key[8 + i] = alphabet[lastPushRandom_[i]];
    return std::string(key, 20);
}

// ------------------------------------------------------------------ listeners

ListenerId BackendClient::Listen(const DatabaseQuery& q, int kind, ChildHandler h) {
    // Registers the listener, then asks the server to watch its path. The entry goes into the map
    // before the request is sent, so an early view or error finds it. The map has no lock, so this
    // belongs on the main thread, where the posted callbacks use it too.
    ListenerId id = nextListener_++;
    auto state = std::make_unique<ListenerState>();
    state->kind = kind;
    state->handler = std::move(h);
    state->path = q.path();
    state->query = q.query();
    state->token = token_;
    if (!q.valid()) {
        // A bad path is reported to the handler through the queue, after the caller has received
        // the id. The lookup by id covers a listener removed before the post runs.
        queue_->Post([this, id, why = q.invalidReason_] {
            auto it = listeners_.find(id);
            if (it != listeners_.end()) it->second->handler({DataSnapshot(), InvalidPath(why)});
        });
        listeners_[id] = std::move(state);
        return id;
    }
    listeners_[id] = std::move(state);
    EnsureStream();
    SendListen(id);
    return id;
}

// Tells the server about one listener, both when it is first added and again for each new stream
// session. The same id is sent every time, so views from a new session reach the same state and
// are compared with what it last saw.
void BackendClient::SendListen(ListenerId id) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    ListenerState& l = *it->second;
    Json body{{"id", id}, {"path", JoinPath(l.path)}};
    if (!l.query.Plain()) body["query"] = l.query.ToJson();
    auto job = std::make_unique<Job>();
    job->method = "POST";
    job->target = "/events/listen";
    job->body = body.dump();
    job->contentType = "application/json";
    job->token = l.token;
    job->needsSession = true;
    std::weak_ptr<MainQueue> weakQueue = queue_;
    job->done = [this, id, weakQueue](Reply reply) {
        // Success calls no handler, because the data itself comes over the stream.
        if (reply.transportOk && reply.status == 200) return;
        // Starts as a network error and is replaced when the server did answer with an error
        // object.
        TaskError error = NetworkError(reply.transportError);
        Json e = Json::parse(reply.body, nullptr, false);
        if (reply.transportOk && e.is_object() && e.contains("error") && e["error"].is_object())
            error = {e["error"].value("code", "unknown"), e["error"].value("message", ""), ""};
        // A listener whose sign-in has ended stays quiet from now on.
        bool ended = reply.transportOk && reply.status == 401;
        if (auto q = weakQueue.lock())
            q->Post([this, id, error, ended] {
                // The listener may have been removed while the request was on its way, so it is
                // looked up again on the main thread.
                auto it = listeners_.find(id);
                if (it == listeners_.end()) return;
                if (ended) it->second->ended = true;
                it->second->handler({DataSnapshot(), error});
            });
    };
    {
        std::lock_guard lock(jobsMutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    jobsCv_.notify_one();
}

// The local entry goes first, so views already posted find nothing and are ignored. Without an
// open session there is nothing to tell the server: a later session is only told of listeners
// still in the map. Removing an unknown id does nothing.
void BackendClient::RemoveListener(ListenerId id) {
    if (listeners_.erase(id) == 0) return;
    std::string sid;
    {
        std::lock_guard lock(streamMutex_);
        sid = session_;
    }
    if (!sid.empty()) Request("POST", "/events/unlisten", Json{{"session", sid}, {"id", id}}.dump());
}

// The stream thread starts with the first listener, so a client that never listens has none. The
// exchange ensures that it is started once.
void BackendClient::EnsureStream() {
    if (streamStarted_.exchange(true)) return;
    streamThread_ = std::thread([this] { StreamLoop(); });
}

// The stream belongs to the signed-in session: it opens with the session's token, waits
// while nobody is signed in, and starts again when another sign-in takes over.
void BackendClient::SetStreamToken(const std::string& token) {
    std::lock_guard lock(streamMutex_);
    // Setting the same token again leaves a running stream alone. A different one stops the read,
    // which brings StreamLoop back to its wait, where it picks up the new token.
    if (streamToken_ == token) return;
    streamToken_ = token;
    if (streamHttp_) static_cast<httplib::Client*>(streamHttp_)->stop();
    streamCv_.notify_all();
}

// The stream thread's cycle: wait for a token, open a session with it, publish the session, read
// events until the connection ends, then start over. It never calls a handler itself; views and
// repeated listens are posted to the main queue.
void BackendClient::StreamLoop() {
    bool first = true;
    std::string refused;  // a token the server would not open a session for
    while (!stopping_) {
        std::string token;
        {
            std::unique_lock lock(streamMutex_);
            // A token the server answered with 401 is not tried again; the loop sleeps until
            // another one is set. Other failures to open a session are retried after half a
            // second.
            streamCv_.wait(lock, [&] { return stopping_ || (!streamToken_.empty() && streamToken_ != refused); });
            if (stopping_) break;
            token = streamToken_;
        }
        httplib::Client http(baseUrl_);
        http.set_connection_timeout(5);
        http.set_read_timeout(10);  // the server speaks at least every 2 s
        auto opened = http.Post("/events/open", {{"Authorization", "Bearer " + token}}, "{}", "application/json");
        Json r = opened && opened->status == 200 ? Json::parse(opened->body, nullptr, false) : Json();
        if (!r.is_object() || !r.contains("session") || !r["session"].is_string()) {
            if (opened && opened->status == 401) refused = token;
            std::unique_lock lock(streamMutex_);
            streamCv_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_.load(); });
            continue;
        }
        std::string sid = r["session"];
        {
            std::lock_guard lock(streamMutex_);
            if (stopping_) break;
            if (streamToken_ != token) continue;  // signed in again meanwhile
            // Published together under the lock: the session id lets workers holding listen jobs
            // go on, and the pointer lets SetStreamToken and Shutdown break off the read.
            session_ = sid;
            streamHttp_ = &http;
        }
        streamCv_.notify_all();
        // The first session resends nothing, because the listen jobs queued so far are waiting in
        // the workers or the queue for this very session.
        if (!first) {
            // A new session after a lost stream: listen again; unchanged views fire nothing.
            // Listeners of an ended sign-in hear once that it ended, then nothing.
            queue_->Post([this, token] {
                for (auto& [id, l] : listeners_) {
                    if (l->ended) continue;
                    if (l->token == token) {
                        SendListen(id);
                        continue;
                    }
                    l->ended = true;
                    l->handler({DataSnapshot(), TaskError{"not-signed-in", "The session of this listener has ended.", ""}});
                }
            });
        }
        first = false;
        std::string pending;
        auto began = std::chrono::steady_clock::now();
        http.Get(("/events/stream?session=" + sid).c_str(), [&](const char* data, size_t len) {
            // Data arrives in pieces that need not end at a line break. One ending in the middle
            // of a line stays in pending until the rest comes; one holding three lines yields
            // three events.
            pending.append(data, len);
            size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (line.empty()) continue;
                Json ev = Json::parse(line, nullptr, false);
                // Every field is checked for its type before it is read, so a blank, unknown or
                // malformed line is skipped and the stream goes on.
                if (!ev.is_object() || ev.value("t", Json()) != Json("view") || !ev.value("id", Json()).is_number_integer() ||
                    !ev.contains("view") || !ev["view"].is_object())
                    continue;
                ListenerId id = ev["id"].get<ListenerId>();
                // Posts keep the order of arrival, which OnView needs, since each view is compared
                // with the one before it.
                queue_->Post([this, id, view = std::move(ev["view"])] { OnView(id, view); });
            }
            // Returning false makes the HTTP library end the read.
            return !stopping_.load();
        });
        {
            // The pointer must be cleared before this pass ends and the client it points to is
            // destroyed. The emptied session makes new listen jobs wait for the next one.
            std::lock_guard lock(streamMutex_);
            session_.clear();
            streamHttp_ = nullptr;
        }
        if (stopping_) {
            // The session is closed over a fresh client, as the stream's own may have been
            // stopped. The 1 second connection limit keeps shutdown short when the server is
            // already gone.
            httplib::Client closer(baseUrl_);
            closer.set_connection_timeout(1);
            closer.Post("/events/close", Json{{"session", sid}}.dump(), "application/json");
            break;
        }
        // A stream refused at once (the server's caps) is tried again after a pause.
        if (std::chrono::steady_clock::now() - began < std::chrono::seconds(1)) {
            // A new token ends the pause early, so a fresh sign-in does not wait out the half
            // second.
            std::unique_lock lock(streamMutex_);
            streamCv_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_ || streamToken_ != token; });
        }
    }
}

// Turns whole views into events by comparing each with the one before. A view posted before its
// listener was removed or ended can still arrive here and is dropped.
void BackendClient::OnView(ListenerId id, const Json& view) {
    auto it = listeners_.find(id);
    if (it == listeners_.end() || it->second->ended) return;
    ListenerState& l = *it->second;
    Json value = view.value("value", Json());
    std::vector<std::string> keys;
    for (const auto& k : view.value("keys", Json::array()))
        if (k.is_string()) keys.push_back(k.get<std::string>());
    bool first = !l.haveView;
    // The new view is stored before any handler is called. A handler may remove this listener and
    // so destroy l, which is why only local copies are used from the first call on.
    Json oldValue = std::move(l.lastValue);
    std::vector<std::string> oldKeys = std::move(l.lastKeys);
    l.haveView = true;
    l.lastValue = value;
    l.lastKeys = keys;
    ChildHandler handler = l.handler;  // a handler may remove its own listener
    std::string key = l.path.empty() ? std::string() : l.path.back();
    if (l.kind == 3) {
        // The first view always fires, even when the value is null, so a listener learns that
        // nothing is there. Later ones fire only when the value differs.
        if (first || oldValue != value) handler({DataSnapshot(key, value, keys), std::nullopt});
        return;
    }
    auto childOf = [](const Json& v, const std::string& k) {
        if (!v.is_object()) return Json();
        auto f = v.find(k);
        return f == v.end() ? Json() : *f;
    };
    // With old keys a, b and new keys b, c, a removed-listener hears a with its old value, an
    // added-listener hears c, and a changed-listener hears b if its value differs. On the first
    // view there are no old keys, so every key counts as added. A change of order alone fires
    // nothing.
    std::set<std::string> before(oldKeys.begin(), oldKeys.end()), after(keys.begin(), keys.end());
    if (l.kind == 2) {
        for (const std::string& k : oldKeys)
            if (!after.count(k)) handler({DataSnapshot(k, childOf(oldValue, k)), std::nullopt});
    } else if (l.kind == 0) {
        for (const std::string& k : keys)
            if (!before.count(k)) handler({DataSnapshot(k, childOf(value, k)), std::nullopt});
    } else {
        for (const std::string& k : keys)
            if (before.count(k) && childOf(oldValue, k) != childOf(value, k))
                handler({DataSnapshot(k, childOf(value, k)), std::nullopt});
    }
}

// ------------------------------------------------------------------ the default instance

namespace Backend {
namespace {
// Members go in reverse order at exit: the client first (its workers may still be talking to
// the server), then the server, whose shutdown still logs into the lines kept last.
struct Defaults {
    // Guards only the lines, which the embedded server's log callback adds to; the other members
    // are used without a lock.
    std::mutex logMutex;
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::string address;
    std::filesystem::path dataFolder;
    std::unique_ptr<BackendServer> server;
    std::shared_ptr<BackendClient> client;
};
Defaults& D() {
    static Defaults d;
    return d;
}

// Writes out the lines the server's log callback has stored. They are swapped out under the lock
// and written after it is released, so a server thread that logs meanwhile is not held up by the
// writing.
void FlushLog() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard lock(D().logMutex);
        lines.swap(D().lines);
    }
    for (auto& [level, line] : lines) Log::Write(level, line);
}
}  // namespace

// Both settings are read when the default client is made, so they count only before the first
// DefaultInstance call or after a reset.
void SetServerAddress(const std::string& hostAndPort) { D().address = hostAndPort; }
void SetEmbeddedDataFolder(const std::filesystem::path& folder) { D().dataFolder = folder; }

// Makes the client on first use and returns the same one until a reset. An address set in code
// comes first, then the TOLVAN_BACKEND environment variable; with neither, a server is started
// inside this process.
std::shared_ptr<BackendClient> DefaultInstance() {
    Defaults& d = D();
    if (d.client) return d.client;
    std::string address = d.address;
    if (address.empty())
        if (const char* env = std::getenv("TOLVAN_BACKEND")) address = env;
    if (!address.empty()) {
        d.client = BackendClient::Create(address.rfind("http://", 0) == 0 ? address : "http://" + address);
        return d.client;
    }
    ServerOptions options;
    options.dataDir = d.dataFolder.empty() ? Settings::DataFolder() / "backend" : d.dataFolder;
    // Lines are stored here instead of logged, so the game's log is written only where FlushLog is
    // called.
    options.log = [](LogLevel level, const std::string& line) {
        std::lock_guard lock(D().logMutex);
        D().lines.emplace_back(level, line);
    };
    // The usual port keeps the links in written mails working across runs; a second game
    // on this machine takes a free one.
    auto server = std::make_unique<BackendServer>(options);
    std::string error;
    bool started = server->Start(&error);
    if (!started) {
        {
            // A taken usual port is no fault: another game on this machine has it.
            std::lock_guard lock(D().logMutex);
            D().lines.clear();
        }
        Log::Infof("Backend: port {} is taken; this game's backend takes a free one", options.port);
        options.port = 0;
        server = std::make_unique<BackendServer>(options);
        started = server->Start(&error);
    }
    FlushLog();
    if (!started) {
        // The client still answers every request, with a network error.
        d.client = BackendClient::Create("http://127.0.0.1:1");
        return d.client;
    }
    // The address is asked for after the start, because with port 0 the real port is not known
    // earlier.
    d.client = BackendClient::Create(server->BaseUrl());
    d.server = std::move(server);
    return d.client;
}

// The client stops first, while the server can still answer its last requests. The final flush
// comes after the server has stopped, so its closing lines are written too. The address and data
// folder stay set for the next DefaultInstance call.
void ResetDefaultInstance() {
    Defaults& d = D();
    if (d.client) d.client->Shutdown();
    d.client.reset();
    if (d.server) d.server->Stop();
    d.server.reset();
    FlushLog();
}
}  // namespace Backend

// Runs the default client's posted results and handlers at the end of a frame. It looks at the
// stored client directly, so a game that never uses the backend does not start one here.
void BackendSystem::FrameEnd() {
    Backend::FlushLog();
    if (auto& c = Backend::D().client) c->Pump();
}

}  // namespace tolvan::backend
