/*
 * Runs the Pomelo protocol over TCP: a connection has an asio loop on its own thread, and the
 * caller's threads reach it by posting work. It goes through resolving, connecting, handshake and
 * acknowledgement; requests made before the acknowledgement wait in a queue and go out right after
 * it. Incoming bytes are cut into packages, and data packages become replies, matched by id, or
 * pushes, matched by route. User callbacks pass through one gate in the shared state, which
 * closing shuts before the socket goes down. Listeners and push handlers outlive a connection,
 * while pending replies are dropped with it.
 */
#include "engine/net/socket_client.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/lang/json_reading.h"
#include "engine/net/pomelo_codec.h"

namespace Engine::Net {

using Clock = std::chrono::steady_clock;

// The longest heartbeat interval a server may ask for, in seconds (a day).
constexpr double kMaxHeartbeatSeconds = 24.0 * 60 * 60;

// What the caller's threads and the connection's thread share, behind one lock that is never
// held while a callback runs. The gate counts callbacks running, and on which threads;
// closing it waits for them, except from inside one of them (which would wait for itself).
struct SocketClient::Shared {
    std::mutex mutex;
    std::condition_variable idle;
    int32_t running = 0;
    std::vector<std::thread::id> callbackThreads;  // one entry per running callback
    // Starts true, so requests and handshakes made before the first Connect are refused.
    bool closed = true;
    // The connection ended on its own (the peer or a failure); its loop takes no more work.
    bool dropped = false;
    // Counts Connect calls, so that one can tell a listener connected again meanwhile.
    uint64_t connects = 0;
    // Set by Start and cleared by Connect; WaitIdle compares against it to spot a caller that must
    // not block.
    std::thread::id ioThread;
    // Starts at 1 because Invoke reads token 0 as "not tied to a listener".
    uint64_t nextListener = 1;
    std::map<uint64_t, StateListener> listeners;
    std::map<std::string, std::vector<BodyCallback>, std::less<>> pushHandlers;
    // Callbacks of requests still waiting for an answer, by message id. An entry leaves when its
    // reply arrives or when the connection ends.
    std::unordered_map<uint32_t, BodyCallback> replies;
    uint32_t nextId = 1;
    // These two are atomic because they are read without the mutex: the state by any caller, the
    // pause flag by the connection's timers.
    std::atomic<NetWorkState> state{NetWorkState::CLOSED};
    std::atomic<bool> heartbeatsPaused{false};

    // Runs `call` unless the gate is closed (or `listener` is no longer registered).
    template <typename F>
    void Invoke(F&& call, uint64_t listener = 0) {
        {
            // The gate check and the count share one locked section. Were they apart, Close could
            // find nothing running and return just before the callback began.
            std::lock_guard lock(mutex);
            if (closed || (listener != 0 && listeners.count(listener) == 0)) return;
            ++running;
            callbackThreads.push_back(std::this_thread::get_id());
        }
        try {
            call();
        } catch (const std::exception& error) {
            // An exception derived from std::exception ends here, so it neither leaves the loop's
            // thread nor skips the decrement below, which WaitIdle depends on.
            Log::Exception(error);
        }
        {
            std::lock_guard lock(mutex);
            --running;
            // Removes one entry only. A listener that calls Connect from the CONNECTING report
            // nests a second callback on the same thread, and the outer one's entry has to stay
            // until it returns.
            callbackThreads.erase(
                std::find(callbackThreads.begin(), callbackThreads.end(), std::this_thread::get_id()));
        }
        idle.notify_all();
    }

    // Calls the listeners in token order, from a copy taken under the lock, so a listener may add
    // or remove others meanwhile. Invoke checks the token again, so one removed during the round
    // is skipped; one added during it first hears the next state.
    void Report(NetWorkState value) {
        state = value;
        std::vector<std::pair<uint64_t, StateListener>> snapshot;
        {
            std::lock_guard lock(mutex);
            if (closed) return;
            snapshot.assign(listeners.begin(), listeners.end());
        }
        for (auto& [token, listener] : snapshot) Invoke([&] { listener(value); }, token);
    }

    // Waits until no callback runs, unless called from one: on the connection's thread, or
    // from the CONNECTING report that Connect makes on its caller's thread.
    void WaitIdle(std::unique_lock<std::mutex>& lock) {
        const std::thread::id self = std::this_thread::get_id();
        if (self == ioThread ||
            std::find(callbackThreads.begin(), callbackThreads.end(), self) != callbackThreads.end()) {
            return;
        }
        // The wait releases the lock, which finishing callbacks need in order to lower the count.
        // It covers every running callback, not just those of one listener.
        idle.wait(lock, [&] { return running == 0; });
    }
};

// One connection: its io_context, thread, socket and timers. Handlers hold the connection
// alive through shared_from_this; the client joins the thread before letting it go.
class SocketClient::Connection : public std::enable_shared_from_this<SocketClient::Connection> {
public:
    Connection(std::shared_ptr<Shared> shared, const SocketClientOptions& options)
        : shared_(std::move(shared)),
          options_(options),
          work_(asio::make_work_guard(io_)),
          socket_(io_),
          resolver_(io_),
          connectTimer_(io_),
          handshakeTimer_(io_),
          heartbeatTimer_(io_),
          watchTimer_(io_),
          reader_(options.maxBodySize) {}

    // The name, the thread handle and ioThread are all set before BeginConnect is posted, so no
    // handler or callback of this connection can run before they are in place.
    void Start(std::string host, uint16_t port, std::function<void()> onConnected) {
        name_ = host + ":" + std::to_string(port);
        // The work guard keeps run() from returning while nothing is posted yet. The captured
        // pointer keeps the connection alive until the loop has ended.
        thread_ = std::thread([self = shared_from_this()] { self->io_.run(); });
        {
            std::lock_guard lock(shared_->mutex);
            shared_->ioThread = thread_.get_id();
        }
        asio::post(io_, [self = shared_from_this(), host = std::move(host), port,
                         cb = std::move(onConnected)]() mutable { self->BeginConnect(host, port, std::move(cb)); });
    }

    // Moves work onto the loop's thread. The socket, queues and protocol flags are touched there,
    // which is why they need no lock.
    void Post(std::function<void(Connection&)> work) {
        asio::post(io_, [self = shared_from_this(), work = std::move(work)] { work(*self); });
    }

    // Closes the socket on the connection's thread; the thread then ends.
    void Stop() {
        asio::post(io_, [self = shared_from_this()] { self->Shutdown(); });
    }

    void Join() {
        // A thread cannot join itself, so a call from the loop's own thread does nothing.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
    bool onOwnThread() const { return thread_.get_id() == std::this_thread::get_id(); }
    // Destroying a std::thread that is still joinable terminates the program, so a thread nobody
    // joined has to be detached first.
    ~Connection() {
        if (thread_.joinable()) thread_.detach();  // only when the last handle went on its own thread
    }

    // Runs on the loop's thread and sends at most one handshake per connection. Called again
    // before the socket is up, it replaces the callback that is waiting.
    void BeginHandshake(BodyCallback onAnswer) {
        if (finished_) return;
        if (!connected_) {
            pendingHandshake_ = std::move(onAnswer);  // sent once the socket is up
            return;
        }
        if (handshakeSent_) {
            LogOnce(Kind::HandshakeState, "a second handshake was asked for");
            return;
        }
        handshakeSent_ = true;
        onAnswer_ = std::move(onAnswer);
        // With the default version the body is
        // {"sys":{"type":"cpp","version":"0.1.0","rsa":{}},"user":{}}.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        writer.StartObject();
        writer.Key("sys");
        writer.StartObject();
        writer.Key("type");
        writer.String("cpp");
        writer.Key("version");
        writer.String(options_.clientVersion.c_str(), static_cast<rapidjson::SizeType>(options_.clientVersion.size()));
        writer.Key("rsa");
        writer.StartObject();
        writer.EndObject();
        writer.EndObject();
        writer.Key("user");
        writer.StartObject();
        writer.EndObject();
        writer.EndObject();
        Write(*Pomelo::EncodePackage(Pomelo::PackageType::Handshake, {text.GetString(), text.GetSize()}));
        handshakeTimer_.expires_after(options_.handshakeTimeout);
        handshakeTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            // Cancelling does not recall a handler that is already queued, so the error code alone
            // is not enough: acked_ covers an answer that came just in time, and the open check a
            // connection closed meanwhile.
            if (error || self->acked_ || !self->socket_.is_open()) return;
            Log::Warning("Socket client " + self->name_ + ": the handshake was not answered in time");
            self->Fail(NetWorkState::TIMEOUT);
        });
    }

    // Before the acknowledgement the request is only stored; OnHandshake calls this again for each
    // stored one. Its id is already in the shared reply table by then.
    void SendRequest(uint32_t id, std::string route, std::string body) {
        if (!acked_) {
            queued_.push_back({id, std::move(route), std::move(body)});
            return;
        }
        // When the handshake supplied a number for this route, it is passed to the encoder along
        // with the text; otherwise the code stays empty.
        std::optional<uint16_t> code;
        if (const auto found = routeToCode_.find(route); found != routeToCode_.end()) code = found->second;
        std::string message;
        Pomelo::EncodeMessage(Pomelo::MessageType::Request, id, route, code, body, message);
        if (auto package = Pomelo::EncodePackage(Pomelo::PackageType::Data, message)) Write(std::move(*package));
    }

private:
    // The values serve as bit positions in the 32-bit logged_, so there is room for at most 32
    // kinds.
    enum class Kind : uint32_t {
        HandshakeState,
        Truncated,
        UnknownType,
        Gzip,
        BadId,
        UnknownCode,
        UnknownReply,
        Unsubscribed,
        Protos,
        DataBeforeHandshake,
        BadPackage,
        BadHandshake,
    };

    struct QueuedRequest {
        uint32_t id;
        std::string route;
        std::string body;
    };

    // Each kind of bad input is logged once per connection, and never with a body.
    void LogOnce(Kind kind, const std::string& what) {
        // UnknownType has the value 2, so its bit is 1 << 2 = 4. Messages that share a kind also
        // share the bit: the first one logged silences the others.
        const uint32_t bit = 1u << static_cast<uint32_t>(kind);
        if (logged_ & bit) return;
        logged_ |= bit;
        Log::Error("Socket client " + name_ + ": " + what);
    }

    // One timer spans both the name lookup and the TCP connect, so a slow lookup leaves less time
    // for connecting.
    void BeginConnect(const std::string& host, uint16_t port, std::function<void()> onConnected) {
        connectTimer_.expires_after(options_.connectTimeout);
        connectTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (error || self->connected_ || self->finished_) return;
            Log::Warning("Socket client " + self->name_ + ": connecting timed out");
            self->Fail(NetWorkState::TIMEOUT);
        });
        resolver_.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this(), cb = std::move(onConnected)](
                const asio::error_code& error, asio::ip::tcp::resolver::results_type results) mutable {
                // Tested before the error, because Shutdown cancels the lookup and that
                // cancellation must not be logged or reported as a failure.
                if (self->finished_) return;
                if (error) {
                    Log::Warning("Socket client " + self->name_ + ": cannot resolve the host (" + error.message() +
                                 ")");
                    self->Fail(NetWorkState::ERROR);
                    return;
                }
                asio::async_connect(self->socket_, results,
                                    [self, cb = std::move(cb)](const asio::error_code& connectError,
                                                               const asio::ip::tcp::endpoint&) mutable {
                                        self->Connected(connectError, std::move(cb));
                                    });
            });
    }

    void Connected(const asio::error_code& error, std::function<void()> onConnected) {
        if (finished_) return;
        if (error) {
            Log::Warning("Socket client " + name_ + ": cannot connect (" + error.message() + ")");
            Fail(NetWorkState::ERROR);
            return;
        }
        connected_ = true;
        connectTimer_.cancel();
        asio::error_code ignored;
        // Turns off Nagle's algorithm so that small packages leave at once. A failure is ignored,
        // since the connection works without it.
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        lastReceived_ = Clock::now();
        // Reading starts before the callbacks, but its handler runs on this same thread, so no
        // package is handled until this function has returned.
        Read();
        shared_->Report(NetWorkState::CONNECTED);
        if (onConnected) shared_->Invoke([&] { onConnected(); });
        // Holds only a handshake asked for before the socket was up. One asked for inside
        // onConnected is posted and runs later, when connected_ is already true.
        if (pendingHandshake_ && !finished_) {
            BodyCallback callback = std::move(pendingHandshake_);
            pendingHandshake_ = nullptr;
            BeginHandshake(std::move(callback));
        }
    }

    // Keeps a single read outstanding. The next one starts only after the received packages were
    // dispatched, so the buffer is not overwritten while in use and packages are handled in
    // arrival order.
    void Read() {
        socket_.async_read_some(
            asio::buffer(readBuffer_), [self = shared_from_this()](const asio::error_code& error, size_t count) {
                if (self->finished_) return;
                if (error) {
                    // A peer that closes or resets is reported as DISCONNECTED. An aborted read is
                    // passed over without a log or report, and anything else is an ERROR.
                    if (error == asio::error::eof || error == asio::error::connection_reset) {
                        self->Fail(NetWorkState::DISCONNECTED);
                    } else if (error != asio::error::operation_aborted) {
                        Log::Warning("Socket client " + self->name_ + ": reading failed (" + error.message() + ")");
                        self->Fail(NetWorkState::ERROR);
                    }
                    return;
                }
                self->lastReceived_ = Clock::now();
                self->reader_.Append({self->readBuffer_.data(), count});
                // One read may carry several packages or only part of one, so the loop drains
                // whatever is complete. It tests finished_ each time because handling a package
                // may close the connection.
                Pomelo::PackageType type;
                std::string body;
                while (!self->finished_ && self->reader_.Next(type, body)) self->OnPackage(type, body);
                if (self->finished_) return;
                // Next also returns false when it merely needs more bytes; the reader's error
                // tells a broken stream from an unfinished package.
                if (self->reader_.error() != Pomelo::PackageReader::Error::None) {
                    self->LogOnce(Kind::BadPackage, self->reader_.error() == Pomelo::PackageReader::Error::TooLarge
                                                        ? "a package longer than the limit was announced"
                                                        : "a package of an unknown type arrived");
                    self->Fail(NetWorkState::ERROR);
                    return;
                }
                self->Read();
            });
    }

    void OnPackage(Pomelo::PackageType type, const std::string& body) {
        switch (type) {
            case Pomelo::PackageType::Handshake:
                OnHandshake(body);
                return;
            case Pomelo::PackageType::Heartbeat:
                // Nothing to do: Read has already refreshed lastReceived_, which is what Watch
                // looks at.
                return;
            case Pomelo::PackageType::Data:
                if (!acked_) {
                    LogOnce(Kind::DataBeforeHandshake, "data arrived before the handshake");
                    Fail(NetWorkState::ERROR);
                    return;
                }
                OnData(body);
                return;
            case Pomelo::PackageType::Kick: {
                // The reason is optional and only logged; an unreadable body leaves it empty and
                // the kick still ends the connection.
                rapidjson::Document answer;
                JsonReading::ParseError error;
                std::string reason;
                if (JsonReading::Parse(answer, body, error) && answer.IsObject() && answer.HasMember("reason") &&
                    answer["reason"].IsString()) {
                    reason = answer["reason"].GetString();
                }
                Log::Warning("Socket client " + name_ + ": kicked by the server: " + reason);
                Fail(NetWorkState::DISCONNECTED);
                return;
            }
            case Pomelo::PackageType::HandshakeAck:
                LogOnce(Kind::BadPackage, "the server sent a handshake acknowledgement");
                return;
        }
    }

    void OnHandshake(const std::string& body) {
        // An answer nobody asked for, or a second one, is logged and ignored without closing the
        // connection.
        if (!handshakeSent_ || acked_) {
            LogOnce(Kind::HandshakeState, "an unexpected handshake answer arrived");
            return;
        }
        handshakeTimer_.cancel();
        rapidjson::Document answer;
        JsonReading::ParseError error;
        if (!JsonReading::Parse(answer, body, error) || !answer.IsObject() || !answer.HasMember("code") ||
            !answer["code"].IsInt()) {
            LogOnce(Kind::BadHandshake, "the handshake answer is not readable");
            Fail(NetWorkState::ERROR);
            return;
        }
        const int code = answer["code"].GetInt();
        if (code != 200) {
            Log::Error("Handshake refused: code " + std::to_string(code));
            onAnswer_ = nullptr;
            Fail(NetWorkState::ERROR);
            return;
        }
        if (answer.HasMember("sys") && answer["sys"].IsObject()) {
            const auto& sys = answer["sys"];
            if (sys.HasMember("heartbeat") && sys["heartbeat"].IsNumber()) {
                // Seconds; zero means no heartbeats. Bounded so that the milliseconds fit.
                const double seconds = sys["heartbeat"].GetDouble();
                // The upper bound of a day gives 86,400,000 ms. The check comes before the cast
                // because converting a NaN or an oversized double to an integer is undefined.
                if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxHeartbeatSeconds) {
                    LogOnce(Kind::BadHandshake, "the handshake's heartbeat is out of range");
                    Fail(NetWorkState::ERROR);
                    return;
                }
                // Fractions of a millisecond are cut off: 2.5 becomes 2500 ms, while 0.0004
                // becomes 0 and so means no heartbeats.
                heartbeat_ = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
            }
            // The key routeToCode wins when both are present; dict is read only in its absence.
            const char* dictKey = sys.HasMember("routeToCode") ? "routeToCode" : "dict";
            if (sys.HasMember(dictKey) && sys[dictKey].IsObject()) {
                for (const auto& entry : sys[dictKey].GetObject()) {
                    // An entry whose value is not an unsigned integer of at most 65535 is skipped,
                    // and the rest of the table still counts.
                    if (!entry.value.IsUint() || entry.value.GetUint() > 0xFFFF) continue;
                    const auto value = static_cast<uint16_t>(entry.value.GetUint());
                    // Fills both directions: a request looks up the code by route, a push the
                    // route by code. As emplace keeps what is there, the first of two routes
                    // sharing a code is the one pushes resolve to.
                    routeToCode_.emplace(entry.name.GetString(), value);
                    codeToRoute_.emplace(value, entry.name.GetString());
                }
            }
            if ((sys.HasMember("useProto") && sys["useProto"].IsTrue()) || sys.HasMember("protos")) {
                LogOnce(Kind::Protos,
                        "the server offers protobuf bodies, which this client does not use; bodies stay JSON");
            }
        }
        Write(*Pomelo::EncodePackage(Pomelo::PackageType::HandshakeAck, {}));
        // Set after the acknowledgement is queued, so that it goes out first, and before the loop
        // below. Otherwise SendRequest would push back into the vector being iterated.
        acked_ = true;
        for (auto& request : queued_) SendRequest(request.id, std::move(request.route), std::move(request.body));
        queued_.clear();
        if (heartbeat_.count() > 0) {
            SendHeartbeat();
            Watch();
        }
        // Runs last, when the stored requests are queued and the heartbeat timers started, so the
        // callback finds a connection fully in use.
        if (auto callback = std::move(onAnswer_)) shared_->Invoke([&] { callback(body); });
    }

    // Sorts a message into reply or push. Whatever cannot be decoded or matched is logged once per
    // kind and dropped, and the connection stays up.
    void OnData(const std::string& body) {
        Pomelo::Message message;
        switch (Pomelo::DecodeMessage(body, message)) {
            case Pomelo::DecodeError::None:
                break;
            case Pomelo::DecodeError::Truncated:
                LogOnce(Kind::Truncated, "dropped a truncated message");
                return;
            case Pomelo::DecodeError::UnknownType:
                LogOnce(Kind::UnknownType, "dropped a message of an unknown type");
                return;
            case Pomelo::DecodeError::Gzip:
                LogOnce(Kind::Gzip, "dropped a compressed message");
                return;
            case Pomelo::DecodeError::BadId:
                LogOnce(Kind::BadId, "dropped a message with a bad id");
                return;
        }
        if (message.type == Pomelo::MessageType::Response) {
            // Taken out of the table under the lock and called after it is released. Each callback
            // thus runs at most once, and a duplicate reply finds no entry.
            BodyCallback callback;
            {
                std::lock_guard lock(shared_->mutex);
                const auto found = shared_->replies.find(message.id);
                if (found != shared_->replies.end()) {
                    callback = std::move(found->second);
                    shared_->replies.erase(found);
                }
            }
            if (!callback) {
                LogOnce(Kind::UnknownReply, "dropped a reply to no pending request");
                return;
            }
            shared_->Invoke([&] { callback(message.body); });
            return;
        }
        if (message.type != Pomelo::MessageType::Push) {
            LogOnce(Kind::UnknownType, "dropped a request from the server");
            return;
        }
        std::string route = std::move(message.route);
        // If the handshake mapped "onChat" to 7, a push carrying code 7 is looked up here and goes
        // to the handlers registered for "onChat".
        if (message.compressed) {
            const auto found = codeToRoute_.find(message.routeCode);
            if (found == codeToRoute_.end()) {
                LogOnce(Kind::UnknownCode, "dropped a push with an unknown route code");
                return;
            }
            route = found->second;
        }
        std::vector<BodyCallback> handlers;
        {
            std::lock_guard lock(shared_->mutex);
            if (const auto found = shared_->pushHandlers.find(route); found != shared_->pushHandlers.end()) {
                // A copy, so a handler may call On for the same route without upsetting the loop
                // below; the added handler gets the next push.
                handlers = found->second;
            }
        }
        if (handlers.empty()) {
            LogOnce(Kind::Unsubscribed, "dropped a push nobody subscribed to");
            return;
        }
        for (auto& handler : handlers) shared_->Invoke([&] { handler(message.body); });
    }

    // The timer is set again even while heartbeats are paused, so sending resumes at the next tick
    // once the pause is lifted.
    void SendHeartbeat() {
        if (!shared_->heartbeatsPaused) Write(*Pomelo::EncodePackage(Pomelo::PackageType::Heartbeat, {}));
        heartbeatTimer_.expires_after(heartbeat_);
        heartbeatTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (!error && !self->finished_) self->SendHeartbeat();
        });
    }

    // Any package counts as life; nothing for twice the interval is a time-out.
    void Watch() {
        // Checks once per interval, so silence is noticed after two to three intervals. With 3 s
        // and checks at 3, 6 and 9, a last package at 1 gives gaps of 2, 5 and 8 s; only 8 exceeds
        // 6, so the time-out comes at 9.
        watchTimer_.expires_after(heartbeat_);
        watchTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (error || self->finished_) return;
            if (self->shared_->heartbeatsPaused) {
                // Moves the mark along during a pause, so that lifting it does not count the
                // paused time as silence.
                self->lastReceived_ = Clock::now();
            } else if (Clock::now() - self->lastReceived_ > 2 * self->heartbeat_) {
                Log::Warning("Socket client " + self->name_ + ": the server stopped answering heartbeats");
                self->Fail(NetWorkState::TIMEOUT);
                return;
            }
            self->Watch();
        });
    }

    // Queues a package and starts writing only if the queue was empty. A size above 1 means a
    // write is under way, whose handler will take the next; overlapping async_write calls could
    // mix their bytes.
    void Write(std::string package) {
        if (finished_) return;
        writes_.push_back(std::move(package));
        if (writes_.size() == 1) WriteNext();
    }

    void WriteNext() {
        // The buffer only points at the front string, so that string must stay put until the
        // handler pops it. A deque keeps references to its elements valid when others are pushed
        // at the back.
        asio::async_write(
            socket_, asio::buffer(writes_.front()), [self = shared_from_this()](const asio::error_code& error, size_t) {
                if (self->finished_) return;
                if (error) {
                    Log::Warning("Socket client " + self->name_ + ": writing failed (" + error.message() + ")");
                    self->Fail(NetWorkState::ERROR);
                    return;
                }
                self->writes_.pop_front();
                if (!self->writes_.empty()) self->WriteNext();
            });
    }

    // Reports the state and closes; nothing of this connection runs afterwards.
    void Fail(NetWorkState state) {
        if (finished_) return;
        // Comes before the report, so a listener that reacts by sending a request is already
        // refused, and the old replies are gone.
        Shutdown();
        shared_->Report(state);
    }

    void Shutdown() {
        if (finished_) return;
        // Set first and never reset. Cancelled operations still deliver their handlers, and this
        // flag is what makes those return without acting.
        finished_ = true;
        asio::error_code ignored;
        connectTimer_.cancel();
        handshakeTimer_.cancel();
        heartbeatTimer_.cancel();
        watchTimer_.cancel();
        resolver_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        writes_.clear();
        queued_.clear();
        onAnswer_ = nullptr;
        pendingHandshake_ = nullptr;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->dropped = true;   // the loop is ending: later requests are refused
            shared_->replies.clear();  // released uncalled
        }
        // Without the guard, run() returns once the cancelled handlers have been delivered, and
        // the thread ends.
        work_.reset();
    }

    std::shared_ptr<Shared> shared_;
    SocketClientOptions options_;
    // Has to stay above the guard, socket, resolver and timers: members are built in declaration
    // order, and these take it in their constructors.
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer connectTimer_;
    asio::steady_timer handshakeTimer_;
    asio::steady_timer heartbeatTimer_;
    asio::steady_timer watchTimer_;
    std::thread thread_;
    std::string name_;
    // Bounds a single read, not a package: larger packages build up in reader_ over several reads.
    std::array<char, 16 * 1024> readBuffer_{};
    Pomelo::PackageReader reader_;
    std::deque<std::string> writes_;
    std::vector<QueuedRequest> queued_;
    std::unordered_map<std::string, uint16_t> routeToCode_;
    std::unordered_map<uint16_t, std::string> codeToRoute_;
    BodyCallback onAnswer_;
    BodyCallback pendingHandshake_;
    std::chrono::milliseconds heartbeat_{0};
    Clock::time_point lastReceived_{};
    uint32_t logged_ = 0;
    bool connected_ = false;
    bool handshakeSent_ = false;
    bool acked_ = false;
    bool finished_ = false;
};

// The shared state is owned jointly with the connection, so handlers on the loop's thread can
// still use its lock and gate whichever of the two goes first.
SocketClient::SocketClient(SocketClientOptions options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {}

SocketClient::~SocketClient() { Close(true); }

// The token is what RemoveStateListener needs. The current state is not replayed; the listener
// hears only later changes.
uint64_t SocketClient::AddStateListener(StateListener listener) {
    std::lock_guard lock(shared_->mutex);
    const uint64_t token = shared_->nextListener++;
    shared_->listeners.emplace(token, std::move(listener));
    return token;
}

void SocketClient::RemoveStateListener(uint64_t token) {
    std::unique_lock lock(shared_->mutex);
    // Erasing comes before waiting: from here on Invoke turns this token away, so only a call
    // already running is left to wait for.
    shared_->listeners.erase(token);
    shared_->WaitIdle(lock);
}

void SocketClient::Connect(std::string host, uint16_t port, std::function<void()> onConnected) {
    // Closing the old connection means joining its thread, which that thread cannot do for itself.
    if (connection_ && connection_->onOwnThread()) {
        Log::Error("Socket client: Connect cannot be called from the client's own thread");
        return;
    }
    // The old loop must have ended before the flags are reset, because its Shutdown sets dropped
    // in the same shared state and would make the new connection look ended.
    Close(true);
    uint64_t connect;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = false;
        shared_->dropped = false;
        shared_->ioThread = {};
        connect = ++shared_->connects;
    }
    shared_->Report(NetWorkState::CONNECTING);
    {
        // A listener may have disconnected, or connected anew, from the report.
        std::lock_guard lock(shared_->mutex);
        // If this call is number 3 and a listener connects again from the report, the counter
        // stands at 4 and closed is false again. Only the number shows that the newer connection
        // must be left alone.
        if (shared_->closed || shared_->connects != connect) return;
    }
    // Stored before Start, because onConnected runs on the new thread and may call Handshake or
    // Request, which check connection_.
    connection_ = std::make_shared<Connection>(shared_, options_);
    connection_->Start(std::move(host), port, std::move(onConnected));
}

void SocketClient::Handshake(BodyCallback onAnswer) {
    {
        // A dropped connection's loop has ended: work posted to it would never run.
        std::lock_guard lock(shared_->mutex);
        if (shared_->closed || shared_->dropped || !connection_) {
            Log::Error("Socket client: handshake without a connection");
            return;
        }
    }
    connection_->Post(
        [cb = std::move(onAnswer)](Connection& connection) mutable { connection.BeginHandshake(std::move(cb)); });
}

bool SocketClient::Request(std::string_view route, std::string_view jsonBody, BodyCallback onReply) {
    if (route.size() > Pomelo::kMaxRouteLength) {
        Log::Error("Socket client: a request route is longer than 255 bytes; not sent");
        return false;
    }
    // Flag, the longest id, the route's length byte, the route and the body.
    if (1 + 5 + 1 + route.size() + jsonBody.size() > options_.maxBodySize) {
        // A 20-byte route with a 100-byte body counts as 127 bytes. The id is charged at its
        // longest because it has not been chosen yet.
        Log::Error("Socket client: a request is larger than the package limit; not sent");
        return false;
    }
    uint32_t id;
    {
        // Checking and registering share one locked section. Shutdown sets dropped and clears the
        // replies under the same lock, so a request is either refused here or has its callback
        // released there.
        std::lock_guard lock(shared_->mutex);
        if (shared_->closed || shared_->dropped || !connection_) {
            Log::Error("Socket client: a request without a connection; not sent");
            return false;
        }
        // Ids wrap before 2^31 and skip those still waiting for their reply.
        do {
            // After the largest id comes 1, so 0 is never handed out. If 1 and 2 are still pending
            // after the wrap, the loop settles on 3.
            id = shared_->nextId;
            shared_->nextId = id >= Pomelo::kMaxMessageId ? 1 : id + 1;
        } while (shared_->replies.count(id) != 0);
        // Registered before the request is posted, so even the fastest reply finds its callback.
        shared_->replies.emplace(id, std::move(onReply));
    }
    // Route and body are copied because the caller's views may no longer be valid when the loop
    // gets to them.
    connection_->Post([id, route = std::string(route), body = std::string(jsonBody)](Connection& connection) mutable {
        connection.SendRequest(id, std::move(route), std::move(body));
    });
    // True means queued, not delivered: if the connection ends first, the callback is released
    // without a call.
    return true;
}

// Handlers for one route add up and run in the order they were added. They stay registered across
// connections, so subscribing once is enough.
void SocketClient::On(std::string route, BodyCallback onPush) {
    std::lock_guard lock(shared_->mutex);
    shared_->pushHandlers[std::move(route)].push_back(std::move(onPush));
}

void SocketClient::Disconnect() { Close(true); }

// Shuts the gate first, then waits for running callbacks, and only then stops the loop. Work the
// loop does in between can no longer reach user code.
void SocketClient::Close(bool join) {
    {
        std::unique_lock lock(shared_->mutex);
        shared_->closed = true;
        shared_->replies.clear();
        shared_->WaitIdle(lock);
    }
    // Written directly instead of through Report, so listeners do not hear of a close the client
    // asked for.
    shared_->state = NetWorkState::CLOSED;
    if (!connection_) return;
    connection_->Stop();
    // On the loop's own thread the connection is stopped but kept, so that a later Close from
    // another thread can join it.
    if (join && !connection_->onOwnThread()) {
        connection_->Join();
        connection_.reset();
    }
}

NetWorkState SocketClient::state() const { return shared_->state; }

void SocketClient::set_heartbeatsPaused(bool paused) { shared_->heartbeatsPaused = paused; }

}  // namespace Engine::Net
