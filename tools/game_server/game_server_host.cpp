/*
 * Runs the server's sockets and request handling on one io thread: bytes from a socket are framed
 * into packages, decoded into messages, dispatched by route, executed inside a store transaction
 * and answered. A connection belongs to the host's table and to its own pending operations, and
 * closing it takes it out of the table, which in turn can tell other profiles about a presence
 * change. The public methods at the end hop onto the io thread and block for the result, while the
 * route, handshake and hook controls go through a mutex instead. Start opens the store and the
 * listeners before the thread exists, and Stop closes everything on that thread before joining it.
 */
#include "tools/game_server/game_server_host.h"

#include <sys/resource.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <ctime>
#include <deque>
#include <future>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "engine/net/pomelo_codec.h"
#include "tools/game_server/ad_views.h"
#include "tools/game_server/analytics_handlers.h"
#include "tools/game_server/battle_pass.h"
#include "tools/game_server/bounded_json.h"
#include "tools/game_server/http_face.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/json_text.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/quest_steps.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/ride_matchmaking.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace Pomelo = Engine::Net::Pomelo;
using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A handshake is a few hundred bytes; until it is done nothing larger is buffered.
constexpr size_t kMaxHandshakeBody = 4096;

std::string Dump(const Json& value) { return JsonText(value); }

// Counted in UTF-16 code units by FindReplay. The id is the key a reply is stored under, so the
// cap also bounds the key a client can have written to the store.
constexpr size_t kMaxMessageGuidLength = 64;
// Stored replies older than this (on the server's clock) are dropped when a new one is stored.
constexpr int64_t kReplyLifetimeSeconds = 24 * 60 * 60;

// A route as the log shows it: client text, so control bytes are masked (no forged lines)
// and the length is bounded by the protocol's 255 bytes.
std::string LoggedRoute(const std::string& route) {
    // Dispatch passes an empty route for a compressed message, so an empty text here stands for
    // that case.
    if (route.empty()) return "<compressed route>";
    std::string out = route;
    for (char& c : out) {
        // The cast matters where char is signed: without it every byte of a non-ASCII UTF-8 letter
        // would be negative, compare below 0x20 and be masked too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

}  // namespace

// Gives ISO 8601 text in UTC with three digits of milliseconds; 1500 ms after the epoch becomes
// "1970-01-01T00:00:01.500Z".
std::string FormatUtc(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Integer division rounds toward zero, so a time before the epoch needs one second less to
    // keep the millisecond part positive. For -1 ms the quotient is 0 and the remainder -1, which
    // gives second -1 and, below, 999 ms.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm parts{};
    // The _r variant fills the caller's struct; gmtime shares one static buffer between threads.
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

// Whole seconds, cut toward zero. This is the form in which the store gets its times, while
// FormatUtc is the text form.
int64_t UnixSeconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// A body filled in before the failure need not be cleared: the answer of a failed reply is built
// from the error and its code alone.
void Reply::Fail(int32_t code, std::string error) {
    errorCode_ = code;
    error_ = std::move(error);
}

// Records a new value for one top-level key of the session's profile; a second change of the same
// key replaces the first. Execute writes the changes into the stored profile after the handler
// returns, and the answer repeats them to the client under "changes".
void Reply::Change(const std::string& key, Json value) { changes_[key] = std::move(value); }

// A second Add for the same route replaces the first handler and its options. The table is read on
// the io thread without a lock, so routes belong in it before Start.
void HandlerRegistry::Add(std::string route, Handler handler, RouteOptions options) {
    entries_[std::move(route)] = Entry{std::move(handler), options};
}

// The pointer goes into the table itself: it stays valid while other routes are added, and sees
// the new content if its own route is added again.
const HandlerRegistry::Entry* HandlerRegistry::Find(const std::string& route) const {
    const auto it = entries_.find(route);
    return it == entries_.end() ? nullptr : &it->second;
}

// Unlike the handler table this keeps duplicates, and it keeps the order in which sections were
// added.
void LoginSectionRegistry::Add(std::string key, Section section) {
    sections_.emplace_back(std::move(key), std::move(section));
}

class Connection;

// The text that goes out for a reply: the dispatcher's keys and the handler's.
std::string AnswerText(const Json& guid, const Reply& reply);
// The same, moving the body's values out of `reply` instead of copying them (a page of rows
// is not copied on its way to the wire).
std::string TakeAnswerText(const Json& guid, Reply& reply);

// The config's seed, else random bytes: seeded runs repeat their draws.
uint64_t RandomSeed(const GameServerConfig& config) {
    if (config.randomSeed) return *config.randomSeed;
    uint64_t seed = 0;
    RandomBytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed);
    return seed;
}

// Holds the whole state of the server. While the thread runs, connections, sessions, store,
// matchmaker and held replies are touched only there and need no lock; what other threads write
// directly is either atomic or guarded by controlMutex_. Before Start and after Stop the calling
// thread works on the same members itself.
class GameServerHost::Impl : public ServerContext {
public:
    Impl(GameServerConfig config, LogSink log)
        : config_(std::move(config)),
          log_(std::move(log)),
          http_(
              io_, config_, [this] { return Now(); }, [this](const std::string& line) { Log(line); }) {
        // Each feature adds its routes here and, where it has them, its login sections,
        // refreshers, finish hooks or presence listeners. The registries are members declared
        // above their users, so they exist by the time this body runs.
        RegisterEntryHandlers(handlers_);
        RegisterProfileHandlers(handlers_);
        RegisterBikeHandlers(handlers_, loginSections_, loginRefreshers_);
        RegisterLedgerRefreshers(loginRefreshers_);
        RegisterSocialHandlers(handlers_);
        RegisterRideHandlers(handlers_);
        RegisterUserHandlers(handlers_);
        RegisterLeaderboardHandlers(handlers_);
        RegisterClanHandlers(handlers_, loginSections_);
        RegisterClanChatHandlers(handlers_, presence_);
        RegisterPurchaseHandlers(handlers_);
        RegisterRewardHandlers(handlers_, loginRefreshers_);
        RegisterAnalyticsHandlers(handlers_);
        RegisterSeasonHandlers(handlers_, loginSections_, loginRefreshers_);
        // Finish hooks in the order of the features that add them: cases first.
        RegisterCaseHandlers(handlers_, loginSections_, finishHooks_);
        RegisterQuestHandlers(handlers_, loginRefreshers_, finishHooks_);
        RegisterBattlePassHandlers(handlers_, loginSections_, finishHooks_);
        RegisterClanQuestHandlers(handlers_, finishHooks_);
        RegisterDailyBonusHandlers(handlers_, loginRefreshers_);
        RegisterAdsHandlers(handlers_, loginSections_);
        // The clock is read at each request, so a clock offset set by a test also moves the time
        // that advert views are judged by.
        http_.SetExtraRoute(
            [this](const HttpFace::Request& request) { return AdViews::Route(store_, config_, Now(), request); });
        RegisterShopHandlers(handlers_, loginSections_);
        RegisterRiderHandlers(handlers_);
    }
    // The thread must be joined before the members it uses are destroyed; destroying a joinable
    // std::thread would also end the process.
    ~Impl() override { Stop(); }

    // ServerContext
    ProfileStore& store() override { return store_; }
    const GameServerConfig& config() const override { return config_; }
    const ItemCatalogue& catalogue() const override { return catalogue_; }
    const LoginSectionRegistry& loginSections() const override { return loginSections_; }
    const LoginRefresherRegistry& loginRefreshers() const override { return loginRefreshers_; }
    const FinishHookRegistry& finishHooks() const override { return finishHooks_; }
    // Wall-clock time plus the test offset. Connection deadlines use the steady clock instead, so
    // moving this one neither expires a session nor keeps it alive.
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::now() + std::chrono::seconds(clockOffset_.load());
    }
    size_t OnlineUsers() const override;
    bool Online(const std::string& profileId) const override;
    uint16_t connectorPort() const override { return connectorPort_; }
    uint16_t httpPort() const override { return http_.port(); }
    size_t Push(const std::string& profileId, const std::string& route, const Json& body) override;
    RideMatchmaker& matchmaker() override { return matchmaker_; }
    uint64_t Draw(uint64_t bound) override;
    // Called from the starting thread as well as the io thread. Only the fallback to stderr takes
    // a lock; a sink that was passed in is called without one.
    void Log(const std::string& line) override {
        if (log_) {
            log_(line);
        } else {
            std::lock_guard lock(stderrMutex_);
            std::cerr << "game_server: " << line << '\n';
        }
    }

    bool Start(std::string& error);
    void Stop();
    void FitDescriptors();

    // Runs `f` on the io thread and waits for its result; directly when the server is not running.
    template <typename F>
    auto Call(F f) -> decltype(f()) {
        // Posting from the io thread itself and then waiting would block the only thread able to
        // run the task, so that case runs in place as well.
        if (!running_ || std::this_thread::get_id() == thread_.get_id()) return f();
        // The task carries an exception thrown by `f` over to the waiting caller, where get()
        // rethrows it; on the io thread it would otherwise leave run().
        std::packaged_task<decltype(f())()> task(std::move(f));
        auto future = task.get_future();
        // Capturing the local task by reference works because this function does not return before
        // the task has finished. For the same reason callers may let `f` refer to their own
        // locals.
        asio::post(io_, [&task] { task(); });
        return future.get();
    }

    void Accept(Listener listener);
    bool OpenAcceptor(Listener listener, uint16_t port, std::string& error);
    void Remove(uint64_t id);
    // A session's profile changed from `before` (empty: none) to its current one.
    void SessionRebound(const std::string& before, const Session& session);
    void PresenceChanged(const std::string& profileId, bool online);
    // The pushes a committed command queued for other profiles' sessions.
    void SendCommitPushes(const Reply& reply);
    void Dispatch(const std::shared_ptr<Connection>& connection, const Pomelo::Message& message);
    // One request's reply, its transaction ended: the route looked up, the body parsed and
    // checked, the rights, a repeat's stored reply, the handler and the profile changes.
    // `closed` when a test control closed `connection` (none: no socket) instead.
    struct Outcome {
        Reply reply;
        Json request;
        // When set, the handler did not run, and this text is the complete answer to send.
        std::optional<std::string> replayed;
        bool closed = false;
    };
    Outcome Execute(Session& session, Listener listener, const std::string& route, const std::string& body,
                    Connection* connection);
    // A "once" route's message id: its stored reply to send again, or the reply failed.
    void FindReplay(const Session& session, const std::string& route, const Json& request, Reply& reply,
                    std::string& onceGuid, std::optional<std::string>& replayed);
    void Deliver(const std::shared_ptr<Connection>& connection, const std::string& route, uint32_t id,
                 std::string reply);
    // The reply's envelope, its delivery, its pushes and the work after it.
    void Answer(const std::shared_ptr<Connection>& connection, const std::string& route, uint32_t id, const Json& guid,
                Reply reply);
    void LogFailure(const Session& session, const std::string& route, const Reply& reply);
    // Counted before the request is executed, so refused and failed requests are included.
    void CountRequest(const std::string& route) {
        std::lock_guard lock(controlMutex_);
        ++requestCounts_[route];
    }

    // Control state, written by test threads and read on the io thread.
    struct RouteControl {
        // The defaults mean ordinary behaviour, so a route without an entry and a route with an
        // untouched entry act alike.
        std::chrono::milliseconds delay{0};
        ReplyMode replyMode = ReplyMode::Answer;
        CloseMode closeMode = CloseMode::None;
    };
    // Returns a copy, so the mutex is free again before anything is sent, delayed or closed on the
    // strength of it.
    RouteControl ControlOf(const std::string& route) {
        std::lock_guard lock(controlMutex_);
        const auto it = routeControls_.find(route);
        return it == routeControls_.end() ? RouteControl{} : it->second;
    }
    HandshakeMode handshakeMode() {
        std::lock_guard lock(controlMutex_);
        return handshakeMode_;
    }

    // io_context first: destroyed last, after everything that holds its sockets and timers.
    asio::io_context io_;
    // Not const: FitDescriptors may lower the connection caps at Start. The HTTP face and the
    // matchmaker see this same object.
    GameServerConfig config_;
    LogSink log_;
    std::mutex stderrMutex_;
    HandlerRegistry handlers_;
    LoginSectionRegistry loginSections_;
    LoginRefresherRegistry loginRefreshers_;
    std::vector<PresenceListener> presence_;
    // Io thread only: set while every session is closed at the stop, when nobody is told.
    bool stopping_ = false;
    FinishHookRegistry finishHooks_;
    ProfileStore store_;
    ItemCatalogue catalogue_;
    std::unique_ptr<tcp::acceptor> gate_;
    std::unique_ptr<tcp::acceptor> connector_;
    HttpFace http_;
    uint16_t gatePort_ = 0;
    uint16_t connectorPort_ = 0;
    // Every open socket of both listeners, under its session id; the ids only grow, so iteration
    // runs from the oldest to the newest. Io thread only while the server runs.
    std::map<uint64_t, std::shared_ptr<Connection>> connections_;
    // Starts at 1 because DispatchAs uses session id 0 for a session that has no socket.
    uint64_t nextSessionId_ = 1;
    std::thread thread_;
    // Read by Call on any thread to choose between posting the work and running it in place.
    std::atomic<bool> running_{false};
    std::atomic<int64_t> clockOffset_{0};

    // Guards the route controls, the handshake mode, the after-commit hook and the request
    // counters. Mutable, because the counter is read from a const method.
    mutable std::mutex controlMutex_;
    std::unordered_map<std::string, RouteControl> routeControls_;
    HandshakeMode handshakeMode_ = HandshakeMode::Answer;
    std::function<void(const std::string&)> afterCommit_;
    std::atomic<uint64_t> connectionsCount_{0};
    // Io thread only: bytes buffered for sessions not logged in.
    size_t unauthenticatedBytes_ = 0;
    // Io thread only, gate then connector: the retry of a failed accept, and whether it failed.
    std::array<asio::steady_timer, 2> acceptRetry_{asio::steady_timer(io_), asio::steady_timer(io_)};
    std::array<bool, 2> acceptFailing_{};
    std::unordered_map<std::string, uint64_t> requestCounts_;
    // Its timers run on io_.
    RideMatchmaker matchmaker_{*this, [this](std::chrono::milliseconds delay, std::function<void()> work) {
                                   // The completion handler holds the timer's own shared pointer;
                                   // without that the timer would be destroyed as this lambda
                                   // returns, and its wait would be cancelled.
                                   auto timer = std::make_shared<asio::steady_timer>(io_, delay);
                                   timer->async_wait([timer, work = std::move(work)](const asio::error_code& error) {
                                       if (!error) work();
                                   });
                               }};
    // Io thread only: the reward draws.
    std::mt19937_64 random_{RandomSeed(config_)};

    // A reply kept back by ReplyMode::Hold. The weak pointer lets its connection close and be
    // freed meanwhile; the release then skips the entry.
    struct HeldReply {
        std::weak_ptr<Connection> connection;
        uint32_t id;
        std::string body;
    };
    std::unordered_map<std::string, std::vector<HeldReply>> held_;  // io thread only
};

// One accepted socket: the server side of the protocol. Owned by the host's table and by
// the asynchronous operations in flight; Close removes it from the table.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // A connection moves from left to right, one step each for the handshake and its
    // acknowledgement. Closed can follow any state and is final.
    enum class State { AwaitHandshake, AwaitAck, Open, Closed };

    Connection(GameServerHost::Impl& host, tcp::socket socket, Listener listener, uint64_t id)
        : host_(host), socket_(std::move(socket)), timer_(host.io_), listener_(listener), session_(id, host) {}

    Session& session() { return session_; }
    Listener listener() const { return listener_; }
    bool closed() const { return state_ == State::Closed; }

    // Needs an object already owned by a shared_ptr, since the timer and the read both take one to
    // it. The deadline comes first because Watch arms the timer with it.
    void Start() {
        SetDeadline(std::chrono::duration<double>(host_.config_.handshakeTimeoutSeconds));
        Watch();
        Read();
    }

    // A package too long for the protocol's framing is logged and dropped while the connection
    // stays open. Sending on a closed connection does nothing, so callers need no check of their
    // own.
    void Send(Pomelo::PackageType type, std::string_view body) {
        if (state_ == State::Closed) return;
        auto package = Pomelo::EncodePackage(type, body);
        if (!package) {
            host_.Log("session " + std::to_string(session_.id()) + ": a package above the size limit was dropped");
            return;
        }
        Queue(std::move(*package), false);
    }
    // Queues bytes with no framing at all, so a test can send a client malformed or partial
    // packages.
    void SendRaw(std::string bytes) {
        if (state_ == State::Closed) return;
        Queue(std::move(bytes), false);
    }
    // Wraps a message in a data package. A response is found by its id and carries an empty route;
    // a push has id 0 and names its route. Only a response is marked so that its completed write
    // counts as a sign of life.
    void SendMessage(Pomelo::MessageType type, uint32_t id, const std::string& route, const std::string& body) {
        if (state_ == State::Closed) return;
        std::string message;
        if (Pomelo::EncodeMessage(type, id, route, std::nullopt, body, message) != Pomelo::EncodeError::None) return;
        auto package = Pomelo::EncodePackage(Pomelo::PackageType::Data, message);
        if (!package) {
            host_.Log("session " + std::to_string(session_.id()) + ": a package above the size limit was dropped");
            return;
        }
        Queue(std::move(*package), type == Pomelo::MessageType::Response);
    }
    // Sends what is queued, then closes.
    void CloseAfterWrites(std::string reason) {
        // Used to get a last package out, such as a refusal or a kick. From here on OnBytes
        // handles no further package of this client; the write that empties the queue does the
        // closing.
        closeReason_ = std::move(reason);
        closeAfterWrites_ = true;
        if (writes_.empty()) Close(closeReason_);
    }

    void Close(const std::string& reason) {
        // Makes a second Close a no-op. Remove can lead to pushes and listeners that come back to
        // this connection, so the state has to change before anything else happens.
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        asio::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        timer_.cancel();
        // The queued writes stay until the connection is freed: a write in flight still points into them.
        host_.unauthenticatedBytes_ -= countedBytes_;
        countedBytes_ = 0;
        host_.Log("session " + std::to_string(session_.id()) + " closed: " + reason);
        // Last, because it drops the table's reference. The caller must hold a shared pointer of
        // its own, as the completion handlers do through `self`, or the object could be gone on
        // return.
        host_.Remove(session_.id());
    }

private:
    struct Outgoing {
        std::string bytes;
        bool response;  // its completion shows the client alive
    };

    // A client that does not read must not make the server hold its replies without end.
    void Queue(std::string bytes, bool response) {
        // The sum includes the package being written. With the default cap of 8388608 bytes and
        // 8388000 queued, a package of 608 bytes still fits and one of 609 closes the connection.
        if (queuedBytes_ + bytes.size() > host_.config_.maxWriteQueueBytes) {
            return Close("more than " + std::to_string(host_.config_.maxWriteQueueBytes) +
                         " bytes queued for a client that does not read");
        }
        queuedBytes_ += bytes.size();
        // A deque keeps references to its elements valid when one is appended, and the write in
        // flight points into the front element's bytes.
        writes_.push_back(Outgoing{std::move(bytes), response});
        // A size of 1 means that nothing was being written. Otherwise the running write's
        // completion starts the next one, as two async_write calls on one socket must not overlap.
        if (writes_.size() == 1) Write();
    }

    // The watch timer wakes at the deadline it was set to; a deadline moved earlier (the
    // heartbeat's after a long handshake time-out) sets it again.
    void SetDeadline(std::chrono::duration<double> span) {
        deadline_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(span);
        // A later deadline needs no new wait, since the timer wakes at the old time, looks and
        // sleeps on. With a 10 s handshake limit and a 3 s heartbeat, an acknowledgement at 1 s
        // sets 7 s and re-arms; a heartbeat at 4 s moves it to 10 s, and the wake-up at 7 s merely
        // waits again.
        if (watching_ && deadline_ < timer_.expiry()) Watch();
    }

    void Watch() {
        watching_ = true;
        // Setting a new expiry cancels a wait still pending. Its handler then runs with an error
        // and returns, so only the newest wait can close the connection.
        timer_.expires_at(deadline_);
        timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (error || self->closed()) return;
            if (SteadyClock::now() >= self->deadline_) {
                self->Close(self->state_ == State::Open ? "no heartbeat in time" : "handshake not finished in time");
                return;
            }
            self->Watch();
        });
    }

    // One read is outstanding at a time, and the next starts only after OnBytes has handled
    // everything in this one. The handler's shared pointer keeps the connection alive meanwhile.
    void Read() {
        socket_.async_read_some(asio::buffer(buffer_),
                                [self = shared_from_this()](const asio::error_code& error, size_t count) {
                                    // Closing the socket completes the pending read with an error;
                                    // checking the state first leaves the original reason as the
                                    // only one logged.
                                    if (self->closed()) return;
                                    if (error) {
                                        self->Close(error == asio::error::eof ? "peer closed" : "read failed");
                                        return;
                                    }
                                    self->OnBytes(count);
                                });
    }

    // Writes the front element only. The element stays in the queue until the completion handler
    // removes it, because its bytes are the buffer being sent.
    void Write() {
        asio::async_write(socket_, asio::buffer(writes_.front().bytes),
                          [self = shared_from_this()](const asio::error_code& error, size_t) {
                              if (self->closed()) return;
                              if (error) {
                                  self->Close("write failed");
                                  return;
                              }
                              // A request is complete once its reply is written.
                              if (self->writes_.front().response) self->KeepAlive();
                              // The size is subtracted before the element that holds it is
                              // removed.
                              self->queuedBytes_ -= self->writes_.front().bytes.size();
                              self->writes_.pop_front();
                              if (!self->writes_.empty()) {
                                  self->Write();
                              } else if (self->closeAfterWrites_) {
                                  self->Close(self->closeReason_);
                              }
                          });
    }

    // Allows two heartbeat intervals of silence: 6 seconds with the default of 3.
    void KeepAlive() { SetDeadline(std::chrono::duration<double>(2 * host_.config_.heartbeatSeconds)); }

    // Bytes held before login count against one budget for all such connections, so that
    // many half-sent packages cannot take the server's memory.
    bool WithinUnauthenticatedBudget(size_t incoming) const {
        // A logged-in session is outside this budget; its packages are bounded by maxBodySize
        // instead.
        if (session_.loggedIn()) return true;
        // The own share is taken out because it dates from the last recount, and the framer's
        // present content is added in its place. A sum exactly at the cap still passes, and the
        // connection whose read goes beyond it is the one closed.
        const size_t others = host_.unauthenticatedBytes_ - countedBytes_;
        return others + framer_.pending() + incoming <= host_.config_.maxUnauthenticatedBytes;
    }
    void RecountBuffered() {
        // A login during this read makes the share zero, which frees the budget for others. Must
        // not run after Close, which has already given the share back.
        const size_t now = session_.loggedIn() ? 0 : framer_.pending();
        host_.unauthenticatedBytes_ = host_.unauthenticatedBytes_ - countedBytes_ + now;
        countedBytes_ = now;
    }

    void OnBytes(size_t count) {
        // Checked before the bytes are appended, so the framer never holds what the budget
        // refuses.
        if (!WithinUnauthenticatedBudget(count)) return Close("the buffer for connections not logged in is full");
        framer_.Append({buffer_.data(), count});
        Pomelo::PackageType type;
        std::string body;
        // Hold this connection across packages: a handler may close it.
        auto self = shared_from_this();
        // The limit is taken before each package: a handshake in this read lifts it.
        auto next = [&] {
            framer_.set_maxBody(state_ == State::Open ? host_.config_.maxBodySize : kMaxHandshakeBody);
            return framer_.Next(type, body);
        };
        while (!closed() && !closeAfterWrites_ && next()) OnPackage(type, body);
        if (closed()) return;
        RecountBuffered();
        // Looked at only after the loop, so complete packages that came before a malformed one
        // have already been handled.
        if (framer_.error() != Pomelo::PackageReader::Error::None) {
            Close(framer_.error() == Pomelo::PackageReader::Error::TooLarge ? "package longer than the limit"
                                                                            : "unknown package type");
            return;
        }
        Read();
    }

    // Each package type is accepted in one state only, and one that comes out of order ends the
    // connection. The unchecked exception is a kick, which closes in any state.
    void OnPackage(Pomelo::PackageType type, const std::string& body) {
        switch (type) {
            case Pomelo::PackageType::Handshake:
                return OnHandshake(body);
            case Pomelo::PackageType::HandshakeAck:
                if (state_ != State::AwaitAck) return Close("acknowledgement out of order");
                // Opening the connection also lifts the body limit for the next package, even one
                // in the same read. The deadline changes here from the handshake limit to the
                // heartbeat rhythm.
                state_ = State::Open;
                KeepAlive();
                Send(Pomelo::PackageType::Heartbeat, "");
                return;
            case Pomelo::PackageType::Heartbeat:
                if (state_ != State::Open) return Close("heartbeat before the handshake");
                KeepAlive();
                // Each heartbeat is answered with one. The first was sent on the acknowledgement,
                // so the exchange starts on the server's side.
                Send(Pomelo::PackageType::Heartbeat, "");
                return;
            case Pomelo::PackageType::Data: {
                // A data package does not move the deadline by itself; the completed write of its
                // response does.
                if (state_ != State::Open) return Close("data before the handshake");
                Pomelo::Message message;
                if (Pomelo::DecodeMessage(body, message) != Pomelo::DecodeError::None)
                    return Close("undecodable message");
                return host_.Dispatch(shared_from_this(), message);
            }
            case Pomelo::PackageType::Kick:
                return Close("the peer sent a kick");
        }
        Close("unknown package type");
    }

    // The body has to be a JSON object, but nothing in it is used: every client gets the same
    // answer.
    void OnHandshake(const std::string& body) {
        if (state_ != State::AwaitHandshake) return Close("second handshake");
        Json handshake;
        if (ParseBoundedJson(body, handshake) != JsonParse::Ok || !handshake.is_object())
            return Close("handshake is not a JSON object");
        switch (host_.handshakeMode()) {
            case GameServerHost::HandshakeMode::Hold:
                // No answer goes out, so a client that waits for one is closed by the handshake
                // deadline.
                state_ = State::AwaitAck;
                return;
            case GameServerHost::HandshakeMode::Refuse500:
            case GameServerHost::HandshakeMode::Refuse501: {
                const int code = host_.handshakeMode() == GameServerHost::HandshakeMode::Refuse500 ? 500 : 501;
                Send(Pomelo::PackageType::Handshake, Dump(Json{{"code", code}}));
                // The state stays at AwaitHandshake, but the closing flag already stops further
                // packages from being read.
                return CloseAfterWrites("handshake refused with code " + std::to_string(code));
            }
            case GameServerHost::HandshakeMode::Answer:
                break;
        }
        // Set before sending, because Send can close the connection; assigning afterwards would
        // overwrite Closed and bring a dead connection back.
        state_ = State::AwaitAck;
        Send(Pomelo::PackageType::Handshake,
             Dump(Json{{"code", 200}, {"sys", {{"heartbeat", host_.config_.heartbeatSeconds}}}}));
    }

    GameServerHost::Impl& host_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    // The moment the connection expires, which may be later than the time the timer is set to.
    SteadyClock::time_point deadline_;
    bool watching_ = false;
    Listener listener_;
    Session session_;
    // Grows only by the bytes received: a claimed length is never reserved.
    Pomelo::PackageReader framer_{kMaxHandshakeBody};
    size_t countedBytes_ = 0;  // this connection's part of the host's unauthenticatedBytes_
    State state_ = State::AwaitHandshake;
    std::array<char, 16384> buffer_{};
    std::deque<Outgoing> writes_;
    // The sum of the sizes in writes_, including the element being written.
    size_t queuedBytes_ = 0;
    bool closeAfterWrites_ = false;
    std::string closeReason_;
};

// Counts logged-in sessions, not profiles: one profile with two sessions counts twice.
size_t GameServerHost::Impl::OnlineUsers() const {
    size_t count = 0;
    for (const auto& [id, connection] : connections_) count += connection->session().loggedIn() ? 1 : 0;
    return count;
}

// Takes a closed connection out of the table. The profile id is read before the erase because the
// erase may free the connection. Others hear of it only if no other connector session of that
// profile is left; gate sessions play no part in presence.
void GameServerHost::Impl::Remove(uint64_t id) {
    const auto it = connections_.find(id);
    std::string profileId;
    if (it != connections_.end() && it->second->listener() == Listener::Connector)
        profileId = it->second->session().profileId();
    connections_.erase(id);
    matchmaker_.SessionClosed(id);
    if (!profileId.empty() && !Online(profileId)) PresenceChanged(profileId, false);
}

// The closed check matters while Remove or a listener runs: a connection can be closed and still
// be in a table entry.
bool GameServerHost::Impl::Online(const std::string& profileId) const {
    for (const auto& [id, connection] : connections_) {
        if (connection->listener() == Listener::Connector && !connection->closed() &&
            connection->session().profileId() == profileId)
            return true;
    }
    return false;
}

// Called after every executed connector request, as a login or any other handler may bind the
// session to another profile. The session must already carry its new profile and be in the table,
// because the count below relies on both.
void GameServerHost::Impl::SessionRebound(const std::string& before, const Session& session) {
    const std::string after = session.profileId();
    if (after == before) return;
    if (!before.empty() && !Online(before)) PresenceChanged(before, false);
    if (after.empty()) return;
    size_t sessions = 0;
    for (const auto& [id, connection] : connections_) {
        if (connection->listener() == Listener::Connector && !connection->closed() &&
            connection->session().profileId() == after)
            ++sessions;
    }
    // Exactly one means that this session is the profile's first, so it has just come online. With
    // a second device the count is 2 and nothing is announced; a session that closed during its
    // own request leaves 0 and is silent as well.
    if (sessions == 1) PresenceChanged(after, true);
}

void GameServerHost::Impl::PresenceChanged(const std::string& profileId, bool online) {
    if (stopping_) return;
    // Copied: a listener's pushes may close connections, and nothing here may throw into
    // the socket's handlers.
    const std::vector<PresenceListener> listeners = presence_;
    for (const PresenceListener& listener : listeners) {
        // One listener's failure is logged and the remaining ones still run.
        try {
            listener(*this, profileId, online);
        } catch (const std::exception& e) {
            Log("presence of profile " + profileId + " failed: " + e.what());
        }
    }
}

void GameServerHost::Impl::SendCommitPushes(const Reply& reply) {
    for (const Reply::ProfilePush& push : reply.commitPushes()) Push(push.profileId, push.route, push.body);
}

// Reaches every connector session of the profile and returns how many were addressed. That number
// does not show delivery: a package may still be dropped for its size, or its connection closed
// for a full queue.
size_t GameServerHost::Impl::Push(const std::string& profileId, const std::string& route, const Json& body) {
    // Collected first: sending may close a connection, which changes the table.
    std::vector<std::shared_ptr<Connection>> targets;
    for (const auto& [id, connection] : connections_) {
        if (connection->listener() == Listener::Connector && connection->session().profileId() == profileId)
            targets.push_back(connection);
    }
    const std::string text = Dump(body);
    for (const auto& connection : targets) connection->SendMessage(Pomelo::MessageType::Push, 0, route, text);
    return targets.size();
}

// Binds to the loopback address only and stores the acceptor only once every step has succeeded,
// so a failure leaves the member as it was.
bool GameServerHost::Impl::OpenAcceptor(Listener listener, uint16_t port, std::string& error) {
    auto acceptor = std::make_unique<tcp::acceptor>(io_);
    asio::error_code code;
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor->open(endpoint.protocol(), code);
    // Each step runs only if the one before it succeeded, so `code` keeps the first error for the
    // message below.
    if (!code) acceptor->set_option(tcp::acceptor::reuse_address(true), code);
    if (!code) acceptor->bind(endpoint, code);
    if (!code) acceptor->listen(asio::socket_base::max_listen_connections, code);
    if (code) {
        error = std::string(listener == Listener::Gate ? "gate" : "connector") + " listener: " + code.message();
        return false;
    }
    // For port 0 the system has chosen one, and it is known only after the bind. RestartGate
    // reuses the stored number, so clients find the gate at the same place.
    const uint16_t bound = acceptor->local_endpoint().port();
    if (listener == Listener::Gate) {
        gate_ = std::move(acceptor);
        gatePort_ = bound;
    } else {
        connector_ = std::move(acceptor);
        connectorPort_ = bound;
    }
    return true;
}

// Keeps one accept pending per listener; the handler starts the next after a success or a refusal,
// and the retry timer does so after a failure.
void GameServerHost::Impl::Accept(Listener listener) {
    tcp::acceptor* acceptor = listener == Listener::Gate ? gate_.get() : connector_.get();
    if (!acceptor) return;
    acceptor->async_accept([this, listener, acceptor](const asio::error_code& error, tcp::socket socket) {
        // Closing the acceptor ends its pending accept with this error, which is what ends the
        // loop.
        if (error == asio::error::operation_aborted) return;
        if ((listener == Listener::Gate ? gate_.get() : connector_.get()) != acceptor) return;  // replaced
        const char* name = listener == Listener::Gate ? "gate" : "connector";
        // Remembers the failure across retries, so a long outage logs one line at its start and
        // one at its end, not ten a second.
        bool& failing = acceptFailing_[listener == Listener::Gate ? 0 : 1];
        if (error) {
            // Out of descriptors (EMFILE, ENFILE) or another failure: the pending connection
            // stays queued, so retrying at once would spin. Retry on a short timer instead.
            if (!failing) Log(std::string(name) + " accept failed (" + error.message() + "): retrying every 100 ms");
            failing = true;
            auto& retry = acceptRetry_[listener == Listener::Gate ? 0 : 1];
            retry.expires_after(std::chrono::milliseconds(100));
            retry.async_wait([this, listener, acceptor](const asio::error_code& waited) {
                if (!waited && (listener == Listener::Gate ? gate_.get() : connector_.get()) == acceptor)
                    Accept(listener);
            });
            return;
        }
        if (failing) Log(std::string(name) + " accept works again");
        failing = false;
        // Counts refused connections too, as it comes before the check of the cap.
        ++connectionsCount_;
        // The cap covers both listeners together, because they share one table.
        if (connections_.size() >= config_.maxSessions) {
            Log("connection refused: " + std::to_string(connections_.size()) + " sessions open");
            asio::error_code ignored;
            socket.close(ignored);
        } else {
            asio::error_code ignored;
            // Packages are small and a client waits for them, so they go out without being
            // collected into larger segments.
            socket.set_option(tcp::no_delay(true), ignored);
            const uint64_t id = nextSessionId_++;
            auto connection = std::make_shared<Connection>(*this, std::move(socket), listener, id);
            // Entered before Start, so a connection that closes is found in the table and removed.
            connections_[id] = connection;
            connection->Start();
        }
        Accept(listener);
    });
}

// Does everything that can fail before the thread exists, and reports the first failure in
// `error`. The same host can be started again after a Stop.
bool GameServerHost::Impl::Start(std::string& error) {
    if (running_) {
        error = "already running";
        return false;
    }
    if (config_.leaderboardPageSize < 1 || config_.leaderboardPageSize > kMaxLeaderboardPageSize) {
        error = "leaderboardPageSize must be 1 to " + std::to_string(kMaxLeaderboardPageSize);
        return false;
    }
    if (!CheckQuestConfig(config_, error)) return false;
    // Before any listener opens, because the accept handlers read the caps this may lower.
    FitDescriptors();
    if (!matchmaker_.LoadKey(error)) return false;
    if (!store_.Open(config_.databasePath, error)) return false;
    if (!catalogue_.Load(config_.dataPath, error)) return false;
    if (!OpenAcceptor(Listener::Gate, config_.gatePort, error) ||
        !OpenAcceptor(Listener::Connector, config_.connectorPort, error) || !http_.Open(config_.httpPort, error)) {
        // Whichever of the three listeners did open is closed again with the store, so a failed
        // start keeps no port.
        http_.Close();
        gate_.reset();
        connector_.reset();
        store_.Close();
        return false;
    }
    Accept(Listener::Gate);
    Accept(Listener::Connector);
    // Stop leaves the context in its stopped state, in which run() would return at once.
    io_.restart();
    stopping_ = false;
    // Set before the thread is created: a Call from another thread then posts its work, and the
    // new thread picks it up.
    running_ = true;
    thread_ = std::thread([this] {
        // Keeps run() from returning at a moment when no operation is pending.
        auto guard = asio::make_work_guard(io_);
        io_.run();
    });
    return true;
}

// Every session and HTTP connection holds a descriptor: raise the soft limit to the hard
// one, and where even that is short, lower the caps so that the limit is never what fails.
void GameServerHost::Impl::FitDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If raising fails, the old soft limit stays in `limit` and the caps are fitted to that.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return;
    // Changes config_ itself, so lowered caps stay lowered for later starts of this host.
    const std::string warning = FitCapsToDescriptors(config_, limit.rlim_cur);
    if (!warning.empty()) Log("warning: " + warning);
}

// Does nothing when the server is not running, so the two destructors can both call it.
void GameServerHost::Impl::Stop() {
    if (!running_) return;
    // Sockets, timers and the table belong to the io thread, so they are closed there and not on
    // the calling thread.
    asio::post(io_, [this] {
        asio::error_code ignored;
        for (auto& retry : acceptRetry_) retry.cancel();
        if (gate_) gate_->close(ignored);
        if (connector_) connector_->close(ignored);
        http_.Close();
        matchmaker_.Clear();
        stopping_ = true;
        // A copy, because each Close erases its own entry from connections_ and would invalidate
        // the loop. It also keeps every connection alive until its Close has returned.
        auto connections = connections_;
        for (auto& [id, connection] : connections) connection->Close("server stopping");
        held_.clear();
        // Completion handlers still queued do not run now. Those of a connection, if a later Start
        // runs them, find it closed and return.
        io_.stop();
    });
    // Only after the join has the io thread let go of the members, so the acceptors and the store
    // are released below it.
    thread_.join();
    running_ = false;
    connections_.clear();
    gate_.reset();
    connector_.reset();
    store_.Close();
}

// Runs one message from a client through Execute, then decides who is told what: presence first,
// then a stored reply, a deferred one or an ordinary one.
void GameServerHost::Impl::Dispatch(const std::shared_ptr<Connection>& connection, const Pomelo::Message& message) {
    Session& session = connection->session();
    if (message.type != Pomelo::MessageType::Request && message.type != Pomelo::MessageType::Notify) {
        connection->Close("a client sent a response or push");
        return;
    }
    // No route dictionary is offered, so a compressed route has no text here. It becomes the empty
    // route, which is then looked up like any other.
    const std::string route = message.compressed ? std::string{} : message.route;
    // Only registered routes get a counter of their own: client text must not grow the table.
    CountRequest(handlers_.Find(route) ? route : std::string("<unknown route>"));
    // A notify runs its handler like a request but gets no answer; a failure is then only logged.
    const bool answers = message.type == Pomelo::MessageType::Request;

    // Copied, because the handler can bind the session to another profile before SessionRebound
    // compares the two.
    const std::string boundBefore = session.profileId();
    Outcome outcome = Execute(session, connection->listener(), route, message.body, connection.get());
    if (outcome.closed) return;
    if (connection->listener() == Listener::Connector) SessionRebound(boundBefore, session);
    Reply& reply = outcome.reply;
    const Json& request = outcome.request;
    const std::optional<std::string>& replayed = outcome.replayed;

    if (replayed) {
        // The stored text goes out as it was, under the new request's id. Pushes and follow-up
        // work belong to the first run and are not repeated.
        if (answers && !connection->closed()) Deliver(connection, route, message.id, *replayed);
        return;
    }
    const Json guid = request.is_object() && request.contains("messageGuid") ? request["messageGuid"] : Json();
    if (!reply.failed() && reply.deferred()) {
        // The deferred work has not been started yet, so for a notify or a closed connection it
        // never is.
        if (!answers || connection->closed()) return;
        // Shared by all copies of the callback, so however often it is called, only one answer
        // goes out.
        auto sent = std::make_shared<bool>(false);
        // The callback may run long after this request. It therefore copies the route, id and
        // request, and holds the connection weakly so that waiting does not keep a closed one
        // alive.
        reply.deferred()([this, weak = std::weak_ptr<Connection>(connection), route, id = message.id, guid, sent,
                          request](const Reply& later) {
            const auto target = weak.lock();
            if (*sent || !target || target->closed()) return;
            *sent = true;
            Reply answered = later;
            // Execute leaves these out for a deferred reply, because the final body exists only
            // now.
            if (!answered.failed()) AddCurrencyAnalyticEvents(config_, route, request, answered.body());
            Answer(target, route, id, guid, answered);
        });
        return;
    }
    if (!answers || connection->closed()) {
        if (reply.failed()) LogFailure(session, route, reply);
        return;
    }
    Answer(connection, route, message.id, guid, std::move(reply));
}

// Runs one request from lookup to commit. The ban check, the replay lookup, the handler, the merge
// of profile changes and the stored reply all share one transaction where the route asks for it,
// so they take effect together or not at all. Without a connection the close controls have no
// effect.
GameServerHost::Impl::Outcome GameServerHost::Impl::Execute(Session& session, Listener listener,
                                                            const std::string& route, const std::string& body,
                                                            Connection* connection) {
    const std::string sessionName = "session " + std::to_string(session.id());
    Outcome outcome;
    Reply& reply = outcome.reply;
    Json& request = outcome.request;
    const HandlerRegistry::Entry* entry = handlers_.Find(route);
    // A route answers only on its own listener; on the other one it looks like an unknown route.
    if (entry && (entry->options.listener == Listener::Gate) != (listener == Listener::Gate)) entry = nullptr;
    const JsonParse parsed = ParseBoundedJson(body, request);
    // The order decides which error a client sees: an unknown route gets 404 even when its body is
    // malformed, and a bad body gets 400 before the login is looked at.
    if (!entry) {
        reply.Fail(404, "Unknown route");
    } else if (parsed == JsonParse::OverLimit) {
        reply.Fail(400, "The request body is over the server's JSON limits");
    } else if (!request.is_object()) {
        reply.Fail(400, "The request body is not a JSON object");
    } else if (entry->options.needsLogin && !session.loggedIn()) {
        reply.Fail(401, "Not logged in");
    }

    bool inTransaction = false;
    std::string onceGuid;
    std::optional<std::string>& replayed = outcome.replayed;
    if (!reply.failed()) {
        try {
            if (entry->options.transaction) {
                store_.Begin();
                inTransaction = true;
            }
            // The profile the banned check reads serves the merge of the changes below as long
            // as nothing wrote a profile in between: it is then still the stored one.
            std::optional<Json> checkedProfile;
            std::string checkedProfileId;
            uint64_t checkedAt = 0;
            if (entry->options.needsLogin && !entry->options.allowBanned) {
                Json profile;
                // Read from the store at every request, so a ban takes hold at the next request of
                // a session that is already open.
                if (!store_.LoadProfile(session.profileId(), profile)) {
                    reply.Fail(403, "Profile not found");
                } else if (profile.value("banned", false) == true) {
                    reply.Fail(403, "Profile banned");
                } else {
                    checkedProfile = std::move(profile);
                    // The store's count of profile writes at this moment; if it is unchanged
                    // later, the loaded copy can still be used.
                    checkedAt = store_.profileWrites();
                    checkedProfileId = session.profileId();
                }
            }
            // After the ban check, so a banned profile does not get its stored replies either.
            if (!reply.failed() && entry->options.once) FindReplay(session, route, request, reply, onceGuid, replayed);
            if (!reply.failed() && !replayed) entry->handler(session, request, reply);
            if (!reply.failed() && !replayed && !reply.changes().empty()) {
                // Raised for a route registered without a transaction whose handler changes the
                // profile. The catch below turns it into a 500.
                if (!inTransaction) throw std::logic_error("profile changes outside a transaction");
                Json profile;
                // The id is compared as well, because a handler may have bound the session to
                // another profile, whose data must not be overwritten with this copy.
                if (checkedProfile && store_.profileWrites() == checkedAt && session.profileId() == checkedProfileId) {
                    profile = std::move(*checkedProfile);
                } else if (!store_.LoadProfile(session.profileId(), profile)) {
                    throw std::runtime_error("the session's profile is missing");
                }
                // A changed key replaces the stored value as a whole, nested objects included;
                // keys that are not named keep their values.
                for (const auto& [key, value] : reply.changes().items()) profile[key] = value;
                store_.SaveProfile(session.profileId(), profile);
            }
            // Part of the reply a repeated request gets again: a client repeats only a request
            // whose reply it never saw. Sent only once the transaction has committed.
            if (!reply.failed() && !replayed && !reply.deferred())
                AddCurrencyAnalyticEvents(config_, route, request, reply.body());
            // Kept with the command's own writes: a failed command leaves no trace.
            if (!reply.failed() && !replayed && !onceGuid.empty() && !reply.deferred()) {
                // Both times come from the offset clock. At second 1000000 the second argument
                // below is 913600, one day earlier.
                const int64_t now = UnixSeconds(Now());
                // Uses the copying AnswerText, since the reply's body is still needed for the
                // answer sent after the commit. A deferred reply has no final body yet and is not
                // stored.
                store_.StoreCommandReply(session.profileId(), onceGuid,
                                         ProfileStore::CommandReply{route, AnswerText(request["messageGuid"], reply)},
                                         now, now - kReplyLifetimeSeconds);
            }
        } catch (const Json::exception& e) {
            // Its text may quote the input it choked on: only the error's id goes to the log.
            Log(sessionName + ": " + LoggedRoute(route) + " raised JSON error " + std::to_string(e.id));
            // A fresh reply drops whatever the handler had gathered before it threw: body, changes
            // and pushes.
            reply = Reply{};
            reply.Fail(500, "Internal error");
        } catch (const std::exception& e) {
            Log(sessionName + ": " + LoggedRoute(route) + " raised an internal error: " + e.what());
            reply = Reply{};
            reply.Fail(500, "Internal error");
        }
    }
    if (inTransaction) {
        if (reply.failed()) {
            // A failed command normally undoes its writes. A handler can ask to keep them, and its
            // own error still goes to the client.
            if (!reply.keepsWritesOnFailure()) {
                store_.Rollback();
            } else {
                try {
                    store_.Commit();
                } catch (const std::exception& e) {
                    store_.Rollback();
                    // Only logged: the reply is already a failure and keeps its own code.
                    Log(sessionName + ": " + LoggedRoute(route) + " could not commit: " + e.what());
                }
            }
        } else {
            const RouteControl control = ControlOf(route);
            if (control.closeMode == CloseMode::BeforeCommit && connection) {
                // Plays a connection lost before anything was stored: repeating the request under
                // the same message id runs the command anew. The AfterCommit variant below is its
                // counterpart, where a repeat on a "once" route gets the stored reply.
                store_.Rollback();
                connection->Close(route + ": closed before the commit (test control)");
                outcome.closed = true;
                return outcome;
            }
            try {
                store_.Commit();
            } catch (const std::exception& e) {
                store_.Rollback();
                Log(sessionName + ": " + LoggedRoute(route) + " could not commit: " + e.what());
                // The client must not be told of success for writes that were undone, so the
                // finished reply is replaced, along with its pushes.
                reply = Reply{};
                reply.Fail(500, "Internal error");
            }
            if (!reply.failed()) {
                std::function<void(const std::string&)> hook;
                {
                    // The hook is copied under the lock and called outside it, so it may itself
                    // use the controls that take this mutex.
                    std::lock_guard lock(controlMutex_);
                    hook = afterCommit_;
                }
                if (hook) hook(route);
                // After the commit, so no other profile hears of a change that was rolled back.
                SendCommitPushes(reply);
                if (control.closeMode == CloseMode::AfterCommit && connection) {
                    connection->Close(route + ": closed after the commit (test control)");
                    outcome.closed = true;
                    return outcome;
                }
            }
        }
    } else if (!reply.failed()) {
        // A route without a transaction has nothing to wait for, so its pushes go out at once.
        SendCommitPushes(reply);
    }

    return outcome;
}

// Logs the code but not the error text, and the route in its masked form.
void GameServerHost::Impl::LogFailure(const Session& session, const std::string& route, const Reply& reply) {
    Log("session " + std::to_string(session.id()) +
        (session.loggedIn() ? " (profile " + session.profileId() + ")" : std::string{}) + ": " + LoggedRoute(route) +
        " failed with code " + std::to_string(reply.errorCode()));
}

// Runs inside the command's transaction. It has three outcomes: a failed reply, a stored reply in
// `replayed`, or neither, in which case the handler runs.
void GameServerHost::Impl::FindReplay(const Session& session, const std::string& route, const Json& request,
                                      Reply& reply, std::string& onceGuid, std::optional<std::string>& replayed) {
    const auto guid = request.find("messageGuid");
    // Without an id the command still runs, but its reply is not stored and a repeat runs it
    // again.
    if (guid == request.end()) return;
    // A value that is not a text gets no length and is refused below like one that is too long;
    // this includes null.
    const std::optional<size_t> length =
        guid->is_string() ? Utf16Length(guid->get_ref<const std::string&>()) : std::nullopt;
    if (!length || *length < 1 || *length > kMaxMessageGuidLength) {
        reply.Fail(400, "messageGuid must be a text of 1 to " + std::to_string(kMaxMessageGuidLength) + " characters");
        return;
    }
    // Set even when nothing is stored yet: Execute takes a non-empty value as the order to store
    // this run's reply under it.
    onceGuid = guid->get<std::string>();
    std::optional<ProfileStore::CommandReply> stored = store_.FindCommandReply(session.profileId(), onceGuid);
    if (!stored) return;
    // An id belongs to the route that first used it, so one command cannot receive another's
    // reply.
    if (stored->route != route) {
        reply.Fail(409, "Message id already used");
        return;
    }
    // Only the id and the route are compared. A repeat with a different body still gets the first
    // answer.
    replayed = std::move(stored->reply);
}

namespace {
// Serves both forms of the answer: with a const R the body's values are copied, otherwise they are
// moved out and the body is left hollow.
template <typename R>
Json MakeAnswerJson(const Json& guid, R& reply) {
    Json out = Json::object();
    // The id is echoed as it came; a request without one gets an answer without the key.
    if (!guid.is_null()) out["messageGuid"] = guid;
    if (reply.failed()) {
        out["result"] = false;
        out["error"] = reply.error();
        out["errorCode"] = reply.errorCode();
    } else {
        // Put in before the body. Keys keep their insertion order, so it precedes them, and a body
        // key of the same name would overwrite it.
        out["result"] = true;
        for (auto& [key, value] : reply.body().items()) {
            if constexpr (std::is_const_v<R>) {
                out[key] = value;
            } else {
                out[key] = std::move(value);
            }
        }
        // Copied in both forms; only the body's values are ever moved.
        if (!reply.changes().empty()) out["changes"] = reply.changes();
        if (!reply.customChanges().empty()) out["customChanges"] = reply.customChanges();
    }
    return out;
}

template <typename R>
std::string MakeAnswerText(const Json& guid, R& reply) {
    std::string text = Dump(MakeAnswerJson(guid, reply));
    // A failed answer never carries the written texts.
    if (reply.failed() || reply.texts().empty()) return text;
    // The handler's written keys go in before the closing brace; the object always has
    // "result" before them.
    text.pop_back();
    // Each value is inserted as it stands, so it must already be valid JSON; only the key is
    // quoted here. {"result":true} with the key rows and the text [1,2] becomes
    // {"result":true,"rows":[1,2]}.
    for (const auto& [key, value] : reply.texts()) {
        text += ',';
        AppendJsonString(key, text);
        text += ':';
        text += value;
    }
    text += '}';
    return text;
}
}  // namespace

std::string AnswerText(const Json& guid, const Reply& reply) { return MakeAnswerText(guid, reply); }
std::string TakeAnswerText(const Json& guid, Reply& reply) { return MakeAnswerText(guid, reply); }

void GameServerHost::Impl::Answer(const std::shared_ptr<Connection>& connection, const std::string& route, uint32_t id,
                                  const Json& guid, Reply reply) {
    // Empties the reply's body. What follows uses only the pushes, the follow-up work and the
    // failure state.
    std::string out = TakeAnswerText(guid, reply);
    if (reply.failed()) LogFailure(connection->session(), route, reply);
    // Held across the calls below: a push or the work after the reply may close the connection.
    const std::shared_ptr<Connection> self = connection;
    Deliver(self, route, id, std::move(out));
    if (reply.failed()) return;
    // These go to the requesting connection itself, after the reply. Under a delay or hold control
    // Deliver returns at once, so they can then arrive before it.
    for (const auto& [pushRoute, body] : reply.pushes()) {
        if (self->closed()) return;
        self->SendMessage(Pomelo::MessageType::Push, 0, pushRoute, Dump(body));
    }
    for (const auto& work : reply.afterReply()) {
        // Checked before each step, since any of them may have closed the connection.
        if (self->closed()) return;
        work();
    }
}

// The last step of a reply, where the test controls act. The command is already committed, so a
// reply that is suppressed, held or delayed changes only what the client sees.
void GameServerHost::Impl::Deliver(const std::shared_ptr<Connection>& connection, const std::string& route, uint32_t id,
                                   std::string reply) {
    const RouteControl control = ControlOf(route);
    if (control.replyMode == ReplyMode::Never) return;
    if (control.replyMode == ReplyMode::Hold) {
        // Held in order of arrival per route until ReleaseHeldReplies; a Stop discards them.
        held_[route].push_back(HeldReply{connection, id, std::move(reply)});
        return;
    }
    if (control.delay.count() > 0) {
        auto timer = std::make_shared<asio::steady_timer>(io_, control.delay);
        timer->async_wait([timer, weak = std::weak_ptr<Connection>(connection), id,
                           reply = std::move(reply)](const asio::error_code& error) {
            if (error) return;
            // The connection may have closed during the delay, in which case the reply is dropped.
            if (auto target = weak.lock()) target->SendMessage(Pomelo::MessageType::Response, id, "", reply);
        });
        return;
    }
    connection->SendMessage(Pomelo::MessageType::Response, id, "", reply);
}

// --- GameServerHost ---

GameServerHost::GameServerHost(GameServerConfig config, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(log))) {}
GameServerHost::~GameServerHost() { Stop(); }

// This is the live table, so tests can add routes or replace built-in ones; do so before Start, as
// the io thread reads it unlocked.
HandlerRegistry& GameServerHost::handlers() { return impl_->handlers_; }
LoginSectionRegistry& GameServerHost::loginSections() { return impl_->loginSections_; }
LoginRefresherRegistry& GameServerHost::loginRefreshers() { return impl_->loginRefreshers_; }
bool GameServerHost::Start(std::string& error) { return impl_->Start(error); }
void GameServerHost::Stop() { impl_->Stop(); }
bool GameServerHost::running() const { return impl_->running_; }
uint16_t GameServerHost::gatePort() const { return impl_->gatePort_; }
uint16_t GameServerHost::connectorPort() const { return impl_->connectorPort_; }
uint16_t GameServerHost::httpPort() const { return impl_->http_.port(); }
void GameServerHost::SetHttpOverride(const std::string& path, HttpOverride reply) {
    impl_->http_.SetOverride(path, std::move(reply));
}
void GameServerHost::ClearHttpOverrides() { impl_->http_.ClearOverrides(); }
void GameServerHost::ReleaseHeldHttpReplies(const std::string& path) { impl_->http_.ReleaseHeld(path); }
uint64_t GameServerHost::httpRequestsCount(const std::string& path) const { return impl_->http_.requestsCount(path); }
size_t GameServerHost::httpBufferedBytes() const { return impl_->http_.bufferedBytes(); }

void GameServerHost::SetReplyDelay(const std::string& route, std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->controlMutex_);
    // Sets only this field; a reply or close mode already set for the route stays.
    impl_->routeControls_[route].delay = delay;
}
void GameServerHost::SetReplyMode(const std::string& route, ReplyMode mode) {
    std::lock_guard lock(impl_->controlMutex_);
    impl_->routeControls_[route].replyMode = mode;
}
void GameServerHost::ReleaseHeldReplies(const std::string& route) {
    impl_->Call([this, route] {
        // The list is taken out and its entry erased before anything is sent, so a reply held from
        // now on starts a new list.
        auto held = std::move(impl_->held_[route]);
        impl_->held_.erase(route);
        for (auto& reply : held) {
            if (auto connection = reply.connection.lock())
                connection->SendMessage(Pomelo::MessageType::Response, reply.id, "", reply.body);
        }
    });
}
void GameServerHost::SetCloseMode(const std::string& route, CloseMode mode) {
    std::lock_guard lock(impl_->controlMutex_);
    impl_->routeControls_[route].closeMode = mode;
}
void GameServerHost::SetHandshakeMode(HandshakeMode mode) {
    std::lock_guard lock(impl_->controlMutex_);
    impl_->handshakeMode_ = mode;
}
void GameServerHost::SetAfterCommitHook(std::function<void(const std::string& route)> hook) {
    std::lock_guard lock(impl_->controlMutex_);
    impl_->afterCommit_ = std::move(hook);
}
// Sessions of both listeners, logged in or not, oldest first.
std::vector<uint64_t> GameServerHost::SessionIds() {
    return impl_->Call([this] {
        std::vector<uint64_t> ids;
        for (const auto& [id, connection] : impl_->connections_) ids.push_back(id);
        return ids;
    });
}
// Unlike Online this also finds gate sessions bound to the profile.
std::vector<uint64_t> GameServerHost::SessionsOfProfile(const std::string& profileId) {
    return impl_->Call([this, profileId] {
        std::vector<uint64_t> ids;
        for (const auto& [id, connection] : impl_->connections_) {
            if (connection->session().profileId() == profileId) ids.push_back(id);
        }
        return ids;
    });
}
bool GameServerHost::SendRaw(uint64_t sessionId, const std::string& bytes) {
    return impl_->Call([this, sessionId, bytes] {
        const auto it = impl_->connections_.find(sessionId);
        if (it == impl_->connections_.end()) return false;
        it->second->SendRaw(bytes);
        return true;
    });
}
bool GameServerHost::Kick(uint64_t sessionId, const std::string& reason) {
    return impl_->Call([this, sessionId, reason] {
        const auto it = impl_->connections_.find(sessionId);
        if (it == impl_->connections_.end()) return false;
        // A copy of the shared pointer, because closing erases the table entry that `it` points
        // to.
        auto connection = it->second;
        connection->Send(Pomelo::PackageType::Kick, Dump(Json{{"reason", reason}}));
        connection->CloseAfterWrites("kicked (test control)");
        return true;
    });
}
size_t GameServerHost::Push(const std::string& profileId, const std::string& route, const Json& body) {
    return impl_->Call([this, profileId, route, body] { return impl_->Push(profileId, route, body); });
}
// Ends the listening only: gate connections already accepted stay open. Returns false if the gate
// was stopped before.
bool GameServerHost::StopGate() {
    return impl_->Call([this] {
        if (!impl_->gate_) return false;
        asio::error_code ignored;
        impl_->gate_->close(ignored);
        impl_->gate_.reset();
        impl_->Log("gate listener stopped");
        return true;
    });
}
bool GameServerHost::RestartGate() {
    return impl_->Call([this] {
        if (impl_->gate_) return false;
        std::string error;
        // Binds the port in use before the stop, not the configured one, which may be 0.
        if (!impl_->OpenAcceptor(Listener::Gate, impl_->gatePort_, error)) {
            impl_->Log(error);
            return false;
        }
        impl_->Accept(Listener::Gate);
        impl_->Log("gate listener restarted");
        return true;
    });
}
void GameServerHost::FormWaitingRooms() {
    impl_->Call([this] { impl_->matchmaker_.FormAll(); });
}
uint64_t GameServerHost::connectionsCount() const { return impl_->connectionsCount_; }
// Requests for routes that were not registered are found together under "<unknown route>".
uint64_t GameServerHost::requestsCount(const std::string& route) const {
    std::lock_guard lock(impl_->controlMutex_);
    const auto it = impl_->requestCounts_.find(route);
    return it == impl_->requestCounts_.end() ? 0 : it->second;
}
// Replaces the previous offset; offsets do not add up.
void GameServerHost::SetClockOffset(std::chrono::seconds offset) { impl_->clockOffset_ = offset.count(); }
bool GameServerHost::SetClanRole(const std::string& profileId, int32_t role) {
    return impl_->Call([this, profileId, role] {
        try {
            ProfileStore& store = impl_->store_;
            // Looked up before the transaction begins, so the return for a profile without a clan
            // leaves nothing to roll back.
            if (!store.clans().MemberOf(profileId)) return false;
            store.Begin();
            store.clans().SetRole(profileId, role);
            store.Commit();
            return true;
        } catch (const std::exception& e) {
            impl_->store_.Rollback();
            impl_->Log(std::string("clan role control failed: ") + e.what());
            return false;
        }
    });
}

std::vector<Json> GameServerHost::AnalyticsEvents(const std::string& profileId) {
    return impl_->Call([this, profileId] {
        std::vector<Json> events;
        try {
            for (const StoredAnalyticsEvent& event : StoredAnalyticsEvents(impl_->store_, profileId)) {
                events.push_back({{"eventName", event.name},
                                  {"resources", event.resources},
                                  {"tags", event.tags},
                                  {"createdAt", event.createdAt}});
            }
        } catch (const std::exception& e) {
            impl_->Log(std::string("analytics control failed: ") + e.what());
        }
        // After a failure this holds the events gathered so far, possibly none; the failure itself
        // only shows in the log.
        return events;
    });
}

Json GameServerHost::CrashPoints(const std::string& raceId) {
    return impl_->Call([this, raceId] {
        try {
            return StoredCrashPoints(impl_->store_, raceId);
        } catch (const std::exception& e) {
            impl_->Log(std::string("crash points control failed: ") + e.what());
            return Json::object();
        }
    });
}

// There is no catch here: an exception from the store travels through Call to the caller.
Json GameServerHost::ClanTables() {
    return impl_->Call([this] { return impl_->store_.clans().Snapshot(); });
}

// Loads, edits and saves one profile in a single transaction on the io thread, so no request can
// come in between. Returns false for a missing profile or a failure, with the store unchanged;
// `control` names the caller in the log.
bool GameServerHost::EditStoredProfile(const std::string& profileId, const std::function<void(Json&)>& edit,
                                       const char* control) {
    // References are enough, as Call blocks until the edit is done.
    return impl_->Call([this, &profileId, &edit, control] {
        try {
            impl_->store_.Begin();
            Json profile;
            if (!impl_->store_.LoadProfile(profileId, profile)) {
                impl_->store_.Rollback();
                return false;
            }
            edit(profile);
            impl_->store_.SaveProfile(profileId, profile);
            impl_->store_.Commit();
            return true;
        } catch (const std::exception& e) {
            impl_->store_.Rollback();
            impl_->Log(std::string(control) + " control failed: " + e.what());
            return false;
        }
    });
}

bool GameServerHost::SetBanned(const std::string& profileId, bool banned) {
    return EditStoredProfile(
        profileId, [banned](Json& profile) { profile["banned"] = banned; }, "ban");
}

bool GameServerHost::MarkClearPlayerPrefs(const std::string& profileId) {
    return EditStoredProfile(
        profileId, [](Json& profile) { profile[kClearPlayerPrefsMark] = true; }, "clear mark");
}

// Replaces the stored profile as a whole, or creates it with the server's present time. Keys
// missing from `data` are gone afterwards, unlike with EditStoredProfile.
bool GameServerHost::PutProfile(const std::string& profileId, const Json& data) {
    return impl_->Call([this, profileId, data] {
        try {
            impl_->store_.Begin();
            Json stored;
            if (impl_->store_.LoadProfile(profileId, stored)) {
                impl_->store_.SaveProfile(profileId, data);
            } else {
                impl_->store_.InsertProfile(profileId, data, UnixSeconds(impl_->Now()));
            }
            impl_->store_.Commit();
            return true;
        } catch (const std::exception& e) {
            impl_->store_.Rollback();
            impl_->Log(std::string("profile control failed: ") + e.what());
            return false;
        }
    });
}

// Runs a route as a connector session of the given profile, without a socket, and returns the
// answer's text. Pushes queued for other profiles at the commit do go out, but the reply's own
// pushes, its follow-up work and the reply controls do not apply, as these belong to Answer and
// Deliver.
std::optional<std::string> GameServerHost::DispatchAs(const std::string& profileId, const std::string& route,
                                                      const std::string& body) {
    return impl_->Call([this, profileId, route, body]() -> std::optional<std::string> {
        impl_->CountRequest(impl_->handlers_.Find(route) ? route : std::string("<unknown route>"));
        // Lives only for this call and never enters the connection table, so the profile does not
        // count as online through it.
        Session session(0, *impl_);
        session.Bind(profileId, std::string());
        Impl::Outcome outcome = impl_->Execute(session, Listener::Connector, route, body, nullptr);
        if (outcome.replayed) return std::move(*outcome.replayed);
        // A deferred reply would come later and has nobody to go to here, so its work is not
        // started.
        if (!outcome.reply.failed() && outcome.reply.deferred()) return std::nullopt;
        const Json& request = outcome.request;
        const Json guid = request.is_object() && request.contains("messageGuid") ? request["messageGuid"] : Json();
        return TakeAnswerText(guid, outcome.reply);
    });
}

}  // namespace Tools::GameServer

namespace Tools::GameServer {

// A number from 0 up to but not including `bound`; 0 for a bound of 0, which also avoids the
// division below. Each call advances the shared generator, so with a seed the results depend on
// the order of the draws.
uint64_t GameServerHost::Impl::Draw(uint64_t bound) {
    if (bound == 0) return 0;
    // Rejection keeps the draw even; the engine's raw output is the same on every platform.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % bound;
    uint64_t value = random_();
    while (value >= limit) value = random_();
    return value % bound;
}

// Stores a reward for the profile to claim later and returns its new id, or nothing if the profile
// is missing or the store fails.
std::optional<std::string> GameServerHost::AddServerReward(const std::string& profileId, const Json& reward) {
    return impl_->Call([this, profileId, reward]() -> std::optional<std::string> {
        try {
            impl_->store_.Begin();
            Json profile;
            if (!impl_->store_.LoadProfile(profileId, profile)) {
                impl_->store_.Rollback();
                return std::nullopt;
            }
            // The caller's other keys are kept; only "reward" is replaced, and a missing one
            // counts as an empty list.
            Json data = reward;
            // Drawn now, so that the listed reward is exactly what the claim grants.
            data["reward"] = {{"rewardItems", ResolveRewardDefinitions(*impl_, reward.value("reward", Json::array()))}};
            std::string id = NewProfileId();
            impl_->store_.InsertServerReward(id, profileId, data, UnixSeconds(impl_->Now()));
            impl_->store_.Commit();
            return id;
        } catch (const std::exception& e) {
            impl_->store_.Rollback();
            impl_->Log(std::string("server reward control failed: ") + e.what());
            return std::nullopt;
        }
    });
}

}  // namespace Tools::GameServer

namespace Tools::GameServer {

bool GameServerHost::SetBattlePassOwned(const std::string& profileId, bool owned) {
    return impl_->Call([this, profileId, owned] { return SetBattlePassOwnedNow(*impl_, profileId, owned); });
}

// Gives the profile all the parts in one transaction and returns their new ids, so a failure at
// any part leaves none of them stored.
std::optional<std::vector<std::string>> GameServerHost::AddBikeParts(const std::string& profileId, const Json& parts) {
    return impl_->Call([this, profileId, parts]() -> std::optional<std::vector<std::string>> {
        try {
            impl_->store_.Begin();
            Json profile;
            if (!impl_->store_.LoadProfile(profileId, profile)) {
                impl_->store_.Rollback();
                return std::nullopt;
            }
            std::vector<std::string> ids;
            for (const Json& part : StoreNewBikeParts(*impl_, profileId, parts))
                ids.push_back(part["id"].get<std::string>());
            impl_->store_.Commit();
            return ids;
        } catch (const std::exception& e) {
            impl_->store_.Rollback();
            impl_->Log(std::string("bike parts control failed: ") + e.what());
            return std::nullopt;
        }
    });
}

}  // namespace Tools::GameServer
