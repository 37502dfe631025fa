#include "engine/net/room_session.h"

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace Engine::Net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace Protocol = RoomProtocol;

namespace {

constexpr int32_t kCloseLeft = 4000;
constexpr int32_t kCloseKicked = 4100;
constexpr int32_t kCloseRoomOver = 4101;
constexpr size_t kClockSamples = 8;
constexpr auto kClockBurstInterval = std::chrono::milliseconds(100);
constexpr int32_t kClockBurst = 5;
constexpr auto kClockInterval = std::chrono::milliseconds(2000);
// How long the destructor lets a last leave frame go out before it stops the thread.
constexpr auto kTeardownGrace = std::chrono::milliseconds(200);
// Written frames' buffers kept for the next ones (frames are at most 4 KiB, and a refused one
// a little more).
constexpr size_t kSpareFrames = 256;
constexpr size_t kMaxSpareCapacity = 2 * Protocol::kMaxOutgoingBytes;

// Memory for the handlers of the session's steady traffic: the requests the main thread posts
// and the room socket's reads and writes. Asio recycles a handler's memory on the thread that
// frees it, the socket thread for a cross-thread post, so the main thread would allocate for
// every post, and its per-thread cache holds too few blocks for a read, a write and their
// inner operations at once. Blocks owned by the session serve instead, taken and given back
// under an atomic flag each; only a burst past them allocates.
class HandlerMemory {
public:
    void* Allocate(size_t size) {
        if (size <= kBlockBytes) {
            for (Block& block : blocks_) {
                if (!block.used.exchange(true, std::memory_order_acquire)) return block.bytes;
            }
        }
        return ::operator new(size);
    }
    void Deallocate(void* pointer) {
        for (Block& block : blocks_) {
            if (pointer == block.bytes) {
                block.used.store(false, std::memory_order_release);
                return;
            }
        }
        ::operator delete(pointer);
    }

private:
    static constexpr size_t kBlocks = 12;
    static constexpr size_t kBlockBytes = 2048;
    struct Block {
        alignas(std::max_align_t) unsigned char bytes[kBlockBytes];
        std::atomic<bool> used{false};
    };
    std::array<Block, kBlocks> blocks_;
};

template <typename T>
class HandlerAllocator {
public:
    using value_type = T;
    explicit HandlerAllocator(HandlerMemory& memory) : memory_(&memory) {}
    template <typename U>
    HandlerAllocator(const HandlerAllocator<U>& other) : memory_(other.memory_) {}
    T* allocate(size_t count) { return static_cast<T*>(memory_->Allocate(sizeof(T) * count)); }
    void deallocate(T* pointer, size_t) { memory_->Deallocate(pointer); }
    bool operator==(const HandlerAllocator& other) const { return memory_ == other.memory_; }
    bool operator!=(const HandlerAllocator& other) const { return memory_ != other.memory_; }

private:
    template <typename>
    friend class HandlerAllocator;
    HandlerMemory* memory_;
};

// A handler whose memory (and that of the operations under it) Asio takes from a
// HandlerMemory.
template <typename Function>
struct WithMemory {
    using allocator_type = HandlerAllocator<void>;
    allocator_type get_allocator() const noexcept { return allocator; }
    template <typename... Args>
    void operator()(Args&&... args) {
        function(std::forward<Args>(args)...);
    }
    Function function;
    allocator_type allocator;
};

template <typename Function>
WithMemory<std::decay_t<Function>> UsingMemory(HandlerMemory& memory, Function&& function) {
    return {std::forward<Function>(function), HandlerAllocator<void>(memory)};
}

}  // namespace

namespace {

using Notice = RoomClient::Notice;

// One kept-alive HTTP connection to a region, taking its requests one at a time. A request
// on a connection the server may have closed while idle is tried once more on a new one.
class HttpChannel : public std::enable_shared_from_this<HttpChannel> {
public:
    using Done = std::function<void(beast::error_code, int32_t status, const std::string& body)>;

    HttpChannel(asio::io_context& io, std::string host, uint16_t port)
        : resolver_(io),
          stream_(io),
          buffer_(Protocol::kMaxHttpReplyBytes + 16 * 1024),
          host_(std::move(host)),
          port_(port) {}

    void Submit(http::verb verb, std::string target, std::string body, std::string ticket,
                std::chrono::milliseconds timeout, Done done) {
        if (closed_) return;
        jobs_.push_back({verb, std::move(target), std::move(body), std::move(ticket), timeout, std::move(done)});
        if (!busy_) Next();
    }

    // Drops the connection and every request; their callbacks are never called.
    void Close() {
        closed_ = true;
        jobs_.clear();
        beast::error_code ignored;
        stream_.socket().close(ignored);
        resolver_.cancel();
    }

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }

private:
    struct Job {
        http::verb verb;
        std::string target;
        std::string body;
        std::string ticket;
        std::chrono::milliseconds timeout;
        Done done;
    };

    void Next() {
        if (closed_ || jobs_.empty()) {
            busy_ = false;
            return;
        }
        busy_ = true;
        stream_.expires_after(jobs_.front().timeout);
        if (!connected_) {
            Connect();
        } else {
            Write();
        }
    }

    void Connect() {
        reused_ = false;
        resolver_.async_resolve(
            host_, std::to_string(port_),
            [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                if (self->closed_) return;
                if (error) return self->Finish(error);
                self->stream_.async_connect(found, [self](beast::error_code error, const tcp::endpoint&) {
                    if (self->closed_) return;
                    if (error) return self->Finish(error);
                    self->connected_ = true;
                    self->Write();
                });
            });
    }

    void Write() {
        const Job& job = jobs_.front();
        request_ = {};
        request_.version(11);
        request_.method(job.verb);
        request_.target(job.target);
        request_.set(http::field::host, host_ + ":" + std::to_string(port_));
        request_.keep_alive(true);
        if (job.verb == http::verb::post) {
            request_.set(http::field::content_type, "application/json");
            request_.set(http::field::accept, "application/json");
            if (!job.ticket.empty()) request_.set(http::field::authorization, "Bearer " + job.ticket);
            request_.body() = job.body;
            request_.prepare_payload();
        }
        http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code error, size_t) {
            if (self->closed_) return;
            if (error) return self->Finish(error);
            self->parser_.emplace();
            self->parser_->header_limit(16 * 1024);
            self->parser_->body_limit(Protocol::kMaxHttpReplyBytes);
            http::async_read(self->stream_, self->buffer_, *self->parser_, [self](beast::error_code error, size_t) {
                if (self->closed_) return;
                self->Finish(error);
            });
        });
    }

    void Finish(beast::error_code error) {
        const bool stale = error == http::error::end_of_stream || error == asio::error::connection_reset ||
                           error == asio::error::eof || error == asio::error::broken_pipe;
        if (error && stale && reused_ && !retried_) {
            // The server closed the idle connection: once more on a fresh one.
            retried_ = true;
            Drop();
            Next();
            return;
        }
        retried_ = false;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        int32_t status = 0;
        std::string body;
        if (!error && parser_) {
            status = static_cast<int32_t>(parser_->get().result_int());
            body = std::move(parser_->get().body());
            if (!parser_->get().keep_alive()) Drop();
        } else {
            Drop();
        }
        parser_.reset();
        reused_ = connected_;
        auto self = shared_from_this();  // the callback may close and release the channel
        job.done(error, status, body);
        if (!closed_) Next();
    }

    void Drop() {
        beast::error_code ignored;
        stream_.socket().close(ignored);
        stream_.socket() = tcp::socket(stream_.get_executor());
        buffer_.consume(buffer_.size());
        connected_ = false;
        reused_ = false;
    }

    tcp::resolver resolver_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::optional<http::response_parser<http::string_body>> parser_;
    std::string host_;
    uint16_t port_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool connected_ = false;
    bool reused_ = false;
    bool retried_ = false;
    bool closed_ = false;
};

// A room or lobby socket: WebSocket with binary frames, one read always outstanding (Beast
// answers the server's pings while reading) and a queue of writes.
class RoomSocket : public std::enable_shared_from_this<RoomSocket> {
public:
    struct Handler {
        std::function<void(std::string_view frame)> frame;
        std::function<void()> opened;
        // The close code and reason when the server closed with one, else code 0.
        std::function<void(beast::error_code, int32_t code, const std::string& reason)> closed;
        // A frame written or dropped; its buffer may be taken for reuse.
        std::function<void(std::string& frame)> written;
    };

    // `memory` outlives the io_context, and so every operation of the socket.
    RoomSocket(asio::io_context& io, HandlerMemory& memory, Handler handler)
        : resolver_(io), ws_(io), memory_(memory), handler_(std::move(handler)) {}

    void Open(const std::string& host, uint16_t port, const std::string& target, const RoomClientOptions& options) {
        target_ = target;
        hostPort_ = host + ":" + std::to_string(port);
        beast::get_lowest_layer(ws_).expires_after(options.joinTimeout);
        resolver_.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this(), options](beast::error_code error, tcp::resolver::results_type found) {
                if (self->done_) return;
                if (error) return self->End(error);
                beast::get_lowest_layer(self->ws_).async_connect(
                    found, [self, options](beast::error_code error, const tcp::endpoint&) {
                        if (self->done_) return;
                        if (error) return self->End(error);
                        beast::get_lowest_layer(self->ws_).expires_never();
                        websocket::stream_base::timeout timeouts{};
                        timeouts.handshake_timeout = options.joinTimeout;
                        timeouts.idle_timeout = options.idleTimeout;
                        timeouts.keep_alive_pings = true;
                        self->ws_.set_option(timeouts);
                        self->ws_.read_message_max(Protocol::kMaxFrameBytes);
                        self->ws_.binary(true);
                        self->ws_.async_handshake(self->hostPort_, self->target_, [self](beast::error_code error) {
                            if (self->done_) return;
                            if (error) return self->End(error);
                            self->open_ = true;
                            if (self->handler_.opened) self->handler_.opened();
                            self->Read();
                            self->Flush();
                        });
                    });
            });
    }

    void Send(std::string frame) {
        if (done_) {
            if (handler_.written) handler_.written(frame);
            return;
        }
        writes_.push_back(std::move(frame));
        Flush();
    }

    // Closes the connection at once, without a close handshake and without a callback.
    void Abort() {
        if (done_) return;
        done_ = true;
        Release();
    }

    bool done() const { return done_; }
    // Frames queued or being written.
    size_t pending() const { return writes_.size() - head_; }

private:
    void Read() {
        ws_.async_read(buffer_, UsingMemory(memory_, [self = shared_from_this()](beast::error_code error, size_t) {
                           if (self->done_) return;
                           if (error) return self->End(error);
                           const auto data = self->buffer_.cdata();
                           self->frame_.assign(static_cast<const char*>(data.data()), data.size());
                           self->buffer_.consume(self->buffer_.size());
                           if (self->handler_.frame) self->handler_.frame(self->frame_);
                           if (!self->done_) self->Read();
                       }));
    }

    void Flush() {
        if (!open_ || writing_ || pending() == 0 || done_) return;
        writing_ = true;
        const auto done = [self = shared_from_this()](beast::error_code error, size_t) {
            self->writing_ = false;
            std::string& frame = self->writes_[self->head_++];
            if (self->handler_.written) self->handler_.written(frame);
            self->Compact();
            if (self->done_) return;
            if (error) return self->End(error);
            self->Flush();
        };
        ws_.async_write(asio::buffer(writes_[head_]), UsingMemory(memory_, done));
    }

    void End(beast::error_code error) {
        if (done_) return;
        done_ = true;
        int32_t code = 0;
        std::string reason;
        if (error == websocket::error::closed) {
            code = static_cast<int32_t>(ws_.reason().code);
            reason.assign(ws_.reason().reason.data(), ws_.reason().reason.size());
        }
        Release();
        auto self = shared_from_this();
        if (handler_.closed) handler_.closed(error, code, reason);
    }

    void Release() {
        beast::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (!writing_ && handler_.written) {
            for (size_t i = head_; i < writes_.size(); ++i) handler_.written(writes_[i]);
            writes_.clear();
            head_ = 0;
        }
    }

    // The queue is a vector read from `head_`, so that it keeps its storage: emptied when all
    // is written, its written front moved out once it is the larger part.
    void Compact() {
        if (head_ == writes_.size()) {
            writes_.clear();
            head_ = 0;
        } else if (head_ >= 64 && head_ * 2 >= writes_.size()) {
            writes_.erase(writes_.begin(), writes_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }

    tcp::resolver resolver_;
    // On the io_context's own executor rather than a polymorphic one, so that the stream's
    // inner posts and timer waits keep the handler's allocator.
    websocket::stream<beast::basic_stream<tcp, asio::io_context::executor_type, beast::unlimited_rate_policy>> ws_;
    HandlerMemory& memory_;
    beast::flat_buffer buffer_;
    std::string frame_;
    std::vector<std::string> writes_;
    size_t head_ = 0;  // the next frame to write
    std::string target_;
    std::string hostPort_;
    Handler handler_;
    bool open_ = false;
    bool writing_ = false;
    bool done_ = false;
};

}  // namespace

// The socket thread's side: the io_context and its thread, the region connection, the room
// or lobby socket, the state machine and the notice queue. Everything but the queue and the
// pending-bytes count is touched on the socket thread only.
class RoomClient::Core::Session : public std::enable_shared_from_this<RoomClient::Core::Session> {
public:
    explicit Session(const RoomClientOptions& options)
        : options_(options),
          work_(asio::make_work_guard(io_)),
          keepAlive_(io_),
          joinTimer_(io_),
          leaveTimer_(io_),
          clockTimer_(io_) {
        spares_.reserve(kSpareFrames);
    }

    void Start() {
        thread_ = std::thread([this] { io_.run(); });
    }

    // Runs `work` on the socket thread; an operation that may change the state counts, so
    // that notices made before the socket thread took it do not overwrite the main thread's
    // newer state.
    // The work goes to Asio as it is (no std::function), whose handler memory is recycled.
    template <typename Work>
    void Post(Work work, bool counts = true) {
        auto run = [this, counts, work = std::move(work)]() mutable {
            if (counts) ++operations_;
            work(*this);
        };
        asio::post(io_, UsingMemory(handlerMemory_, std::move(run)));
    }

    // --- Outgoing frames (main thread) ---

    // A buffer for the next frame, empty, from the frames written before when there is one.
    std::string TakeBuffer() {
        std::lock_guard lock(outMutex_);
        if (spares_.empty()) return {};
        std::string buffer = std::move(spares_.back());
        spares_.pop_back();
        buffer.clear();
        return buffer;
    }

    // Keeps a frame's buffer for a later one (either thread).
    void Recycle(std::string&& frame) {
        std::lock_guard lock(outMutex_);
        if (spares_.size() < kSpareFrames && frame.capacity() <= kMaxSpareCapacity) spares_.push_back(std::move(frame));
    }

    // Queues an encoded frame for the room socket; the socket thread is woken only when the
    // queue was empty, and takes the whole queue at once.
    void Send(std::string frame) {
        pendingSendBytes += frame.size();
        std::lock_guard lock(outMutex_);
        outbox_.push_back(std::move(frame));
        if (wakePosted_) return;
        wakePosted_ = true;
        asio::post(io_, UsingMemory(handlerMemory_, [this] { SendQueued(); }));
    }

    // Sends a leave when in a room, closes everything and stops the thread (bounded by a
    // short grace for the leave frame to go out).
    void Stop() {
        if (!thread_.joinable()) return;
        asio::post(io_, [this] {
            stopping_ = true;
            CloseRegion();
            CancelTimers();
            work_.reset();
            if (!socket_ || phase_ != RoomClientState::InRoom) return Halt();
            // The thread ends once the leave frame (the last one queued) is written, or at
            // the end of the grace.
            socket_->Send(Protocol::EncodeLeave());
            auto grace = std::make_shared<asio::steady_timer>(io_, kTeardownGrace);
            grace->async_wait([this, grace](beast::error_code) { Halt(); });
        });
        thread_.join();
    }

    // Closes what is left and stops the loop; the thread's run returns.
    void Halt() {
        if (socket_) socket_->Abort();
        socket_.reset();
        io_.stop();
    }

    // Takes the whole queue; `dropped` gets the messages dropped since the last take.
    void Take(std::vector<Notice>& batch, size_t& count, size_t& dropped) {
        // A Dispatch every frame mostly finds nothing: it looks without taking the lock the
        // socket thread pushes under. A drop only happens with a full queue, so it is seen too.
        count = 0;
        dropped = 0;
        if (!waiting_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(mutex_);
        waiting_.store(false, std::memory_order_relaxed);
        // The notices given back are the slots the next ones are written into.
        batch.swap(queue_);
        count = queued_;
        queued_ = 0;
        queuedMessages_ = 0;
        dropped = dropped_;
        dropped_ = 0;
    }

    std::atomic<size_t> pendingSendBytes{0};

    // --- Operations (on the socket thread) ---

    void Connect(std::string userId, std::optional<RoomRegion> region) {
        userId_ = std::move(userId);
        ++connects_;
        if (region) {
            ConnectRegion(*region, nullptr);
        } else {
            CheckRegions();
        }
    }

    void Disconnect() {
        const auto finish = [this] {
            CloseRegion();
            CancelTimers();
            Disconnected({RoomDisconnectCause::Kind::ByClient, 0, "by client"}, false);
        };
        if (socket_ && (phase_ == RoomClientState::InRoom || phase_ == RoomClientState::InLobby ||
                        phase_ == RoomClientState::LeavingRoom)) {
            LeaveThen(finish);
            return;
        }
        AbortJoin();
        finish();
    }

    void Join(const std::string& method, std::string name, std::string body, std::string ticket, bool create) {
        ++joins_;
        if (socket_ && (phase_ == RoomClientState::InRoom || phase_ == RoomClientState::InLobby)) {
            LeaveThen(
                [this, method, name = std::move(name), body = std::move(body), ticket = std::move(ticket),
                 create]() mutable { BeginJoin(method, std::move(name), std::move(body), std::move(ticket), create); });
            return;
        }
        BeginJoin(method, std::move(name), std::move(body), std::move(ticket), create);
    }

    void JoinLobby() {
        if (socket_ && phase_ == RoomClientState::InRoom) {
            LeaveThen([this] { BeginLobby(); });
            return;
        }
        BeginLobby();
    }

    void Leave() {
        if (!socket_ || (phase_ != RoomClientState::InRoom && phase_ != RoomClientState::InLobby)) {
            PushState();
            return;
        }
        LeaveThen([this] { PushState(); });
    }

    // Benchmarks only: `count` events from the local player, queued as one frame of that
    // many would queue them.
    void QueueEvents(int32_t count, int32_t code, const RoomValue& data) {
        if (phase_ != RoomClientState::InRoom) return;
        for (int32_t i = 0; i < count; ++i) {
            PushMessage(Notice::Kind::Event, code, localNumber_, [&](Notice& slot) { slot.data = data; });
        }
    }

    // The frames queued by Send, in order; dropped when no room is open by now.
    void SendQueued() {
        {
            std::lock_guard lock(outMutex_);
            sending_.swap(outbox_);
            wakePosted_ = false;
        }
        for (std::string& frame : sending_) {
            if (socket_ && phase_ == RoomClientState::InRoom) {
                socket_->Send(std::move(frame));
            } else {
                pendingSendBytes -= std::min(frame.size(), pendingSendBytes.load());
                Recycle(std::move(frame));
            }
        }
        sending_.clear();
    }

private:
    // --- The queue ---

    void Push(Notice notice) {
        notice.state = phase_;
        notice.operations = operations_;
        notice.joins = joins_;
        const bool message = notice.kind == Notice::Kind::Event || notice.kind == Notice::Kind::Call;
        std::lock_guard lock(mutex_);
        if (message) {
            if (queuedMessages_ >= options_.maxQueuedMessages) {
                ++dropped_;
                waiting_.store(true, std::memory_order_release);
                return;
            }
            ++queuedMessages_;
        }
        NextSlot() = std::move(notice);
        waiting_.store(true, std::memory_order_release);
    }

    // An event or call notice, written into a slot of the queue by `fill` so that the slot's
    // buffers are reused; the notice's other fields keep what they held.
    template <typename Fill>
    void PushMessage(Notice::Kind kind, int32_t code, int32_t number, Fill fill) {
        std::lock_guard lock(mutex_);
        waiting_.store(true, std::memory_order_release);
        if (queuedMessages_ >= options_.maxQueuedMessages) {
            ++dropped_;
            return;
        }
        ++queuedMessages_;
        Notice& slot = NextSlot();
        slot.kind = kind;
        slot.state = phase_;
        slot.operations = operations_;
        slot.joins = joins_;
        slot.code = code;
        slot.number = number;
        fill(slot);
    }

    // The queue's next slot (under the lock): one left by an earlier batch, else a new one.
    Notice& NextSlot() {
        if (queued_ == queue_.size()) queue_.emplace_back();
        return queue_[queued_++];
    }

    void Push(Notice::Kind kind) {
        Notice notice;
        notice.kind = kind;
        Push(std::move(notice));
    }

    void PushState() { Push(Notice::Kind::State); }

    // Logged by Dispatch on the main thread, in order with the notices around it.
    void Warn(std::string text) {
        Notice notice;
        notice.kind = Notice::Kind::Log;
        notice.flag = true;
        notice.text = std::move(text);
        Push(std::move(notice));
    }
    void Info(std::string text) {
        Notice notice;
        notice.kind = Notice::Kind::Log;
        notice.text = std::move(text);
        Push(std::move(notice));
    }

    // --- Regions ---

    void CheckRegions() {
        phase_ = RoomClientState::CheckingRegions;
        const uint64_t check = connects_;
        probes_.clear();
        probes_.resize(options_.regions.size());
        probesLeft_ = options_.regions.size();
        if (probesLeft_ == 0) return EndCheck(check);
        for (size_t i = 0; i < options_.regions.size(); ++i) {
            const RoomRegion& region = options_.regions[i];
            probes_[i].channel = std::make_shared<HttpChannel>(io_, region.host, region.port);
            Probe(check, i);
        }
    }

    struct ProbeState {
        std::shared_ptr<HttpChannel> channel;
        int32_t done = 0;
        double best = 0;
        bool failed = false;
    };

    // One ping of a region check; the first opens the connection, the best of the next
    // three counts.
    void Probe(uint64_t check, size_t index) {
        const double start = SteadyMilliseconds();
        probes_[index].channel->Submit(
            http::verb::get, "/ping", "", "", options_.requestTimeout,
            [this, check, index, start](beast::error_code error, int32_t status, const std::string& body) {
                if (check != connects_ || phase_ != RoomClientState::CheckingRegions) return;
                ProbeState& probe = probes_[index];
                const auto region = error || status != 200 ? std::nullopt : Protocol::ParsePingReply(body);
                if (!region || *region != options_.regions[index].code) {
                    probe.failed = true;
                    probe.channel->Close();
                    if (--probesLeft_ == 0) EndCheck(check);
                    return;
                }
                const double trip = SteadyMilliseconds() - start;
                if (probe.done > 0) probe.best = probe.done == 1 ? trip : std::min(probe.best, trip);
                if (++probe.done < 4) return Probe(check, index);
                if (--probesLeft_ == 0) EndCheck(check);
            });
    }

    void EndCheck(uint64_t check) {
        if (check != connects_) return;
        Notice pings;
        pings.kind = Notice::Kind::Pings;
        std::optional<size_t> best;
        for (size_t i = 0; i < probes_.size(); ++i) {
            if (probes_[i].failed || probes_[i].done < 4) continue;
            const auto milliseconds = static_cast<int32_t>(std::max(1.0, std::ceil(probes_[i].best)));
            pings.More().pings.push_back({options_.regions[i].code, milliseconds});
            if (!best || milliseconds < pings.More().pings[*best].milliseconds) best = pings.More().pings.size() - 1;
        }
        std::shared_ptr<HttpChannel> channel;
        std::optional<RoomRegion> chosen;
        if (best) {
            const std::string& code = pings.More().pings[*best].code;
            for (size_t i = 0; i < probes_.size(); ++i) {
                if (options_.regions[i].code == code && !chosen) {
                    chosen = options_.regions[i];
                    channel = probes_[i].channel;
                } else if (probes_[i].channel) {
                    probes_[i].channel->Close();
                }
            }
        }
        probes_.clear();
        Push(std::move(pings));
        if (!chosen) {
            Warn("Room client: no region answered the region check");
            return ConnectFailed("no region answered");
        }
        ConnectRegion(*chosen, std::move(channel));
    }

    void ConnectRegion(const RoomRegion& region, std::shared_ptr<HttpChannel> channel) {
        phase_ = RoomClientState::ConnectingToRegion;
        region_ = region;
        channel_ = channel ? std::move(channel) : std::make_shared<HttpChannel>(io_, region.host, region.port);
        const uint64_t connect = connects_;
        channel_->Submit(http::verb::get, "/ping", "", "", options_.requestTimeout,
                         [this, connect](beast::error_code error, int32_t status, const std::string& body) {
                             if (connect != connects_ || phase_ != RoomClientState::ConnectingToRegion) return;
                             const auto code = error || status != 200 ? std::nullopt : Protocol::ParsePingReply(body);
                             if (!code || *code != region_.code) {
                                 Warn("Room client: region " + region_.code + " did not answer");
                                 return ConnectFailed("region " + region_.code + " did not answer");
                             }
                             Info("Room client: connected to region " + region_.code);
                             Push(Notice::Kind::Connected);
                             phase_ = RoomClientState::ConnectedToRegion;
                             Notice notice;
                             notice.kind = Notice::Kind::ConnectedToRegion;
                             notice.text = region_.code;
                             Push(std::move(notice));
                             ArmKeepAlive();
                         });
    }

    void ConnectFailed(const std::string& message) {
        CloseRegion();
        Notice failed;
        failed.kind = Notice::Kind::ConnectFailed;
        failed.text = message;
        phase_ = RoomClientState::Disconnected;
        Push(std::move(failed));
        Disconnected({RoomDisconnectCause::Kind::ConnectFailed, 0, message}, true);
    }

    // While connected to a region and in no room or lobby, its ping is repeated; a miss is
    // the region lost.
    void ArmKeepAlive() {
        keepAlive_.expires_after(options_.regionKeepAlive);
        const uint64_t connect = connects_;
        keepAlive_.async_wait([this, connect](beast::error_code error) {
            if (error || connect != connects_ || !channel_) return;
            if (phase_ != RoomClientState::ConnectedToRegion) return ArmKeepAlive();
            channel_->Submit(
                http::verb::get, "/ping", "", "", options_.requestTimeout,
                [this, connect](beast::error_code error, int32_t status, const std::string& body) {
                    if (connect != connects_ || !channel_) return;
                    const auto code = error || status != 200 ? std::nullopt : Protocol::ParsePingReply(body);
                    if (!code || *code != region_.code) {
                        if (phase_ != RoomClientState::ConnectedToRegion) return ArmKeepAlive();
                        Warn("Room client: region " + region_.code + " lost");
                        CloseRegion();
                        return Disconnected({RoomDisconnectCause::Kind::RegionLost, kRoomConnectionLost, "region lost"},
                                            true);
                    }
                    ArmKeepAlive();
                });
        });
    }

    void CloseRegion() {
        if (channel_) channel_->Close();
        channel_.reset();
        for (ProbeState& probe : probes_) {
            if (probe.channel) probe.channel->Close();
        }
        probes_.clear();
        keepAlive_.cancel();
    }

    void CancelTimers() {
        keepAlive_.cancel();
        joinTimer_.cancel();
        leaveTimer_.cancel();
        clockTimer_.cancel();
    }

    void Disconnected(RoomDisconnectCause cause, bool log) {
        if (log && cause.kind != RoomDisconnectCause::Kind::ConnectFailed) {
            Warn("Room client: disconnected (code " + std::to_string(cause.code) + ")");
        }
        ++connects_;  // every callback of the old connection is stale now
        phase_ = RoomClientState::Disconnected;
        Notice notice;
        notice.kind = Notice::Kind::Disconnected;
        notice.More().cause = std::move(cause);
        Push(std::move(notice));
    }

    // --- Rooms ---

    void BeginJoin(const std::string& method, std::string name, std::string body, std::string ticket, bool create) {
        if (!channel_) {
            phase_ = RoomClientState::Disconnected;
            return JoinFailed(create, kRoomConnectionLost, "connection lost");
        }
        phase_ = RoomClientState::JoiningRoom;
        lobby_ = false;
        roomName_ = std::move(name);
        create_ = create;
        const uint64_t join = joins_;
        ArmJoinTimer(join);
        channel_->Submit(http::verb::post, "/matchmake/" + method + "/race", std::move(body), std::move(ticket),
                         options_.joinTimeout,
                         [this, join](beast::error_code error, int32_t status, const std::string& reply) {
                             if (join != joins_ || phase_ != RoomClientState::JoiningRoom) return;
                             OnMatchmake(error, status, reply);
                         });
    }

    void BeginLobby() {
        if (!channel_) {
            phase_ = RoomClientState::Disconnected;
            return PushState();
        }
        phase_ = RoomClientState::JoiningLobby;
        lobby_ = true;
        ++joins_;
        const uint64_t join = joins_;
        ArmJoinTimer(join);
        channel_->Submit(http::verb::post, "/matchmake/joinOrCreate/lobby", "{}", "", options_.joinTimeout,
                         [this, join](beast::error_code error, int32_t status, const std::string& reply) {
                             if (join != joins_ || phase_ != RoomClientState::JoiningLobby) return;
                             OnMatchmake(error, status, reply);
                         });
    }

    void ArmJoinTimer(uint64_t join) {
        joinTimer_.expires_after(options_.joinTimeout);
        joinTimer_.async_wait([this, join](beast::error_code error) {
            if (error || join != joins_) return;
            if (phase_ != RoomClientState::JoiningRoom && phase_ != RoomClientState::JoiningLobby) return;
            Warn("Room client: joining room " + roomName_ + " timed out");
            AbortJoin();
            JoinFailed(create_, kRoomTimeout, "time-out");
        });
    }

    void AbortJoin() {
        joinTimer_.cancel();
        if ((phase_ == RoomClientState::JoiningRoom || phase_ == RoomClientState::JoiningLobby) && socket_) {
            socket_->Abort();
            socket_.reset();
        }
        if (phase_ == RoomClientState::JoiningRoom || phase_ == RoomClientState::JoiningLobby) {
            phase_ = RoomClientState::ConnectedToRegion;
        }
    }

    void JoinFailed(bool create, int32_t code, std::string message) {
        joinTimer_.cancel();
        if (socket_) {
            socket_->Abort();
            socket_.reset();
        }
        const bool lobby = lobby_;
        if (phase_ == RoomClientState::JoiningRoom || phase_ == RoomClientState::JoiningLobby) {
            phase_ = channel_ ? RoomClientState::ConnectedToRegion : RoomClientState::Disconnected;
        }
        if (lobby) {
            Warn("Room client: joining the lobby failed (code " + std::to_string(code) + ")");
            return PushState();
        }
        Warn("Room client: joining room " + roomName_ + " failed (code " + std::to_string(code) + ")");
        Notice notice;
        notice.kind = Notice::Kind::JoinFailed;
        notice.code = code;
        notice.text = std::move(message);
        notice.flag = create;
        Push(std::move(notice));
    }

    void OnMatchmake(beast::error_code error, int32_t status, const std::string& reply) {
        if (error == http::error::body_limit || error == http::error::header_limit ||
            error == http::error::buffer_overflow) {
            return JoinFailed(create_, kRoomBadReply, "bad reply");
        }
        if (error) {
            if (error == beast::error::timeout) return JoinFailed(create_, kRoomTimeout, "time-out");
            return JoinFailed(create_, kRoomConnectionLost, "connection lost");
        }
        if (status != 200) return JoinFailed(create_, status, "HTTP " + std::to_string(status));
        const Protocol::MatchmakeReply parsed = Protocol::ParseMatchmakeReply(reply);
        if (parsed.kind == Protocol::MatchmakeReply::Kind::Refused) {
            return JoinFailed(create_, parsed.code, parsed.error);
        }
        if (parsed.kind != Protocol::MatchmakeReply::Kind::Seat) {
            return JoinFailed(create_, kRoomBadReply, "bad reply");
        }
        const Protocol::SeatReservation& seat = parsed.seat;
        const std::string host = seat.host.empty() ? region_.host : seat.host;
        const uint16_t port = seat.host.empty() ? region_.port : seat.port;
        OpenSocket(host, port, "/" + seat.processId + "/" + seat.roomId + "?sessionId=" + seat.sessionId);
    }

    void OpenSocket(const std::string& host, uint16_t port, const std::string& target) {
        const uint64_t join = joins_;
        RoomSocket::Handler handler;
        handler.frame = [this, join](std::string_view frame) {
            if (join == joins_) OnFrame(frame);
        };
        handler.closed = [this, join](beast::error_code error, int32_t code, const std::string& reason) {
            if (join == joins_) OnClosed(error, code, reason);
        };
        handler.written = [this](std::string& frame) {
            pendingSendBytes -= std::min(frame.size(), pendingSendBytes.load());
            Recycle(std::move(frame));
            if (stopping_ && socket_ && socket_->pending() == 0) Halt();
        };
        socket_ = std::make_shared<RoomSocket>(io_, handlerMemory_, std::move(handler));
        socket_->Open(host, port, target, options_);
        drops_.clear();
    }

    void OnFrame(std::string_view bytes) {
        const Protocol::FrameResult result = decoder_.Decode(bytes);
        const Protocol::Frame& frame = decoder_.frame();
        if (result == Protocol::FrameResult::Ignored) return;
        if (result == Protocol::FrameResult::Malformed) return Drop("frame");
        const bool joining = phase_ == RoomClientState::JoiningRoom || phase_ == RoomClientState::JoiningLobby;
        switch (frame.code) {
            case Protocol::FrameCode::JoinRoom:
                if (!joining || joinAnswered_) return Drop("join");
                joinAnswered_ = true;
                socket_->Send(Protocol::EncodeJoinAnswer());
                if (lobby_) {
                    joinTimer_.cancel();
                    phase_ = RoomClientState::InLobby;
                    lobbyRooms_.clear();
                    Info("Room client: joined the lobby");
                    Push(Notice::Kind::JoinedLobby);
                }
                return;
            case Protocol::FrameCode::Error:
                if (joining) return JoinFailed(create_, frame.errorCode, frame.errorMessage);
                Warn("Room client: the room reported error " + std::to_string(frame.errorCode));
                return;
            case Protocol::FrameCode::RoomData:
                if (frame.numericType) return Drop("type");
                if (lobby_) return OnLobbyMessage(frame);
                return OnRoomMessage(frame);
            default:
                return;
        }
    }

    void OnRoomMessage(const Protocol::Frame& frame) {
        // Events and calls come by the thousand: read into storage kept from one to the next.
        if (phase_ == RoomClientState::InRoom || phase_ == RoomClientState::LeavingRoom) {
            if (frame.type == "ev") {
                if (!Protocol::ParseEventInto(decoder_.body(), event_)) return Drop(frame.type);
                return OnMessage(event_, frame.type);
            }
            if (frame.type == "rpc") {
                if (!Protocol::ParseCallInto(decoder_.body(), call_)) return Drop(frame.type);
                return OnMessage(call_, frame.type);
            }
        }
        auto message = Protocol::ParseRoomMessage(frame.type, decoder_.body());
        if (!message) return Drop(frame.type);
        if (phase_ == RoomClientState::JoiningRoom) {
            auto* welcome = std::get_if<Protocol::Welcome>(&*message);
            if (welcome == nullptr || !joinAnswered_) return Drop(frame.type);
            return OnWelcome(std::move(*welcome));
        }
        if (phase_ != RoomClientState::InRoom && phase_ != RoomClientState::LeavingRoom) return;
        std::visit([this, &frame](auto& value) { OnMessage(value, frame.type); }, *message);
    }

    void OnWelcome(Protocol::Welcome welcome) {
        joinTimer_.cancel();
        phase_ = RoomClientState::InRoom;
        players_.clear();
        for (const auto& player : welcome.players) players_.insert(player.number);
        localNumber_ = welcome.number;
        roomName_ = welcome.room.name;
        Info("Room client: joined room " + roomName_ + " as player " + std::to_string(localNumber_));
        Notice notice;
        notice.kind = Notice::Kind::JoinedRoom;
        notice.flag = welcome.created;
        notice.More().welcome = std::move(welcome);
        Push(std::move(notice));
        samples_.clear();
        clockSent_ = 0;
        SendClock(joins_);
    }

    void SendClock(uint64_t join) {
        if (join != joins_ || phase_ != RoomClientState::InRoom || !socket_) return;
        std::string frame = TakeBuffer();
        Protocol::EncodeTime(SteadyMilliseconds(), frame);
        socket_->Send(std::move(frame));
        ++clockSent_;
        clockTimer_.expires_after(clockSent_ < kClockBurst ? std::chrono::milliseconds(kClockBurstInterval)
                                                           : std::chrono::milliseconds(kClockInterval));
        clockTimer_.async_wait([this, join](beast::error_code error) {
            if (!error) SendClock(join);
        });
    }

    void OnMessage(Protocol::Welcome&, const std::string& type) { Drop(type); }
    void OnMessage(Protocol::Joined& joined, const std::string& type) {
        if (!players_.insert(joined.player.number).second) return Drop(type);
        Notice notice;
        notice.kind = Notice::Kind::PlayerEntered;
        notice.More().player = std::move(joined.player);
        Push(std::move(notice));
    }
    void OnMessage(Protocol::Left& left, const std::string& type) {
        if (players_.erase(left.number) == 0) return Drop(type);
        Notice notice;
        notice.kind = Notice::Kind::PlayerLeft;
        notice.number = left.number;
        Push(std::move(notice));
    }
    void OnMessage(Protocol::MasterChanged& master, const std::string& type) {
        if (players_.count(master.number) == 0) return Drop(type);
        Notice notice;
        notice.kind = Notice::Kind::MasterSwitched;
        notice.number = master.number;
        Push(std::move(notice));
    }
    void OnMessage(Protocol::EventMessage& event, const std::string& type) {
        if (players_.count(event.sender) == 0) return Drop(type);
        // The slot's old value goes back to `event` for the next message to fill.
        PushMessage(Notice::Kind::Event, event.code, event.sender,
                    [&](Notice& slot) { slot.data.mutableStorage().swap(event.data.mutableStorage()); });
    }
    void OnMessage(Protocol::CallMessage& call, const std::string& type) {
        if (players_.count(call.sender) == 0) return Drop(type);
        PushMessage(Notice::Kind::Call, call.viewId, call.sender, [&](Notice& slot) {
            slot.text.swap(call.method);
            slot.args.swap(call.args);
        });
    }
    void OnMessage(Protocol::TimeAnswer& answer, const std::string&) {
        // Server time now = the room clock + half the round trip; the sample with the
        // shortest trip among the last eight sets the offset.
        const double now = SteadyMilliseconds();
        const double trip = std::max(0.0, now - answer.clientTime);
        const double offset = static_cast<double>(answer.roomClock) + trip / 2 - now;
        samples_.push_back({trip, offset});
        if (samples_.size() > kClockSamples) samples_.pop_front();
        const auto best = std::min_element(samples_.begin(), samples_.end(),
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
        Notice notice;
        notice.kind = Notice::Kind::Clock;
        notice.clockOffset = best->second;
        Push(std::move(notice));
    }
    void OnMessage(Protocol::RoomChange& change, const std::string&) {
        Notice notice;
        notice.kind = Notice::Kind::RoomChanged;
        notice.More().roomChange = std::move(change);
        Push(std::move(notice));
    }
    void OnMessage(Protocol::PlayerChange& change, const std::string& type) {
        if (players_.count(change.number) == 0) return Drop(type);
        Notice notice;
        notice.kind = Notice::Kind::PlayerChanged;
        notice.number = change.number;
        notice.More().properties = std::move(change.properties);
        Push(std::move(notice));
    }
    void OnMessage(Protocol::Refusal& refusal, const std::string&) {
        Warn("Room client: room " + roomName_ + " refused '" + refusal.op + "' (code " + std::to_string(refusal.code) +
             ")");
    }

    void OnLobbyMessage(const Protocol::Frame& frame) {
        if (phase_ != RoomClientState::InLobby) return;
        auto message = Protocol::ParseLobbyMessage(frame.type, decoder_.body());
        if (!message) return Drop(frame.type);
        const auto entry = [](Protocol::LobbyRoom& room) {
            return RoomLobbyEntry{std::move(room.roomId), std::move(room.name),       room.open,       room.players,
                                  room.maxPlayers,        std::move(room.properties), room.createdAtMs};
        };
        if (auto* list = std::get_if<Protocol::LobbyList>(&*message)) {
            lobbyRooms_.clear();
            for (auto& room : list->rooms) lobbyRooms_.push_back(entry(room));
        } else if (auto* added = std::get_if<Protocol::LobbyAdd>(&*message)) {
            auto found = std::find_if(lobbyRooms_.begin(), lobbyRooms_.end(),
                                      [&](const RoomLobbyEntry& e) { return e.roomId == added->room.roomId; });
            if (found != lobbyRooms_.end()) {
                *found = entry(added->room);
            } else if (lobbyRooms_.size() < Protocol::kMaxLobbyRooms) {
                lobbyRooms_.push_back(entry(added->room));
            } else {
                return Drop(frame.type);
            }
        } else if (auto* removed = std::get_if<Protocol::LobbyRemove>(&*message)) {
            lobbyRooms_.erase(std::remove_if(lobbyRooms_.begin(), lobbyRooms_.end(),
                                             [&](const RoomLobbyEntry& e) { return e.roomId == removed->roomId; }),
                              lobbyRooms_.end());
        }
        Notice notice;
        notice.kind = Notice::Kind::LobbyRooms;
        notice.More().rooms = lobbyRooms_;
        Push(std::move(notice));
    }

    // A bad message is dropped and counted; the first of each kind in a room is logged.
    void Drop(const std::string& kind) {
        if (++drops_[kind] == 1) {
            Warn("Room client: dropped a bad '" + kind + "' message in room " + roomName_);
        }
    }

    // The socket closed: a leave, a kick or the room's end go back to the region; anything
    // else is the connection lost.
    void OnClosed(beast::error_code error, int32_t code, const std::string& reason) {
        socket_.reset();
        clockTimer_.cancel();
        const RoomClientState was = phase_;
        joinAnswered_ = false;
        if (was == RoomClientState::JoiningRoom || was == RoomClientState::JoiningLobby) {
            if (code != 0) return JoinFailed(create_, code, reason);
            if (error == beast::error::timeout) return JoinFailed(create_, kRoomTimeout, "time-out");
            return JoinFailed(create_, kRoomConnectionLost, "connection lost");
        }
        leaveTimer_.cancel();
        const bool leaving = was == RoomClientState::LeavingRoom;
        std::optional<RoomLeaveCause> cause;
        if (leaving || code == kCloseLeft) {
            cause = RoomLeaveCause::Left;
        } else if (code == kCloseKicked) {
            cause = RoomLeaveCause::Kicked;
        } else if (code == kCloseRoomOver) {
            cause = RoomLeaveCause::RoomClosed;
        }
        if (cause) {
            phase_ = channel_ ? RoomClientState::ConnectedToRegion : RoomClientState::Disconnected;
            Notice notice;
            notice.kind = lobby_ ? Notice::Kind::LeftLobby : Notice::Kind::LeftRoom;
            notice.leaveCause = *cause;
            Push(std::move(notice));
            if (afterLeave_) {
                auto next = std::move(afterLeave_);
                afterLeave_ = nullptr;
                next();
            }
            return;
        }
        Warn("Room client: lost room " + roomName_ + " (close code " + std::to_string(code) + ")");
        Notice notice;
        notice.kind = lobby_ ? Notice::Kind::LeftLobby : Notice::Kind::LeftRoom;
        notice.leaveCause = RoomLeaveCause::Lost;
        phase_ = RoomClientState::Disconnected;
        Push(std::move(notice));
        CloseRegion();
        CancelTimers();
        afterLeave_ = nullptr;
        if (code != 0) {
            Disconnected({RoomDisconnectCause::Kind::RoomLost, code, reason}, false);
        } else if (error == beast::error::timeout) {
            Disconnected({RoomDisconnectCause::Kind::RoomLost, kRoomTimeout, "time-out"}, false);
        } else {
            Disconnected({RoomDisconnectCause::Kind::RoomLost, kRoomConnectionLost, "connection lost"}, false);
        }
    }

    // Sends the leave frame and runs `next` once the server closed the socket (or after the
    // leave time-out, when the client closes it itself).
    void LeaveThen(std::function<void()> next) {
        afterLeave_ = std::move(next);
        if (phase_ == RoomClientState::LeavingRoom) return;
        phase_ = RoomClientState::LeavingRoom;
        clockTimer_.cancel();
        socket_->Send(Protocol::EncodeLeave());
        const uint64_t join = joins_;
        leaveTimer_.expires_after(options_.leaveTimeout);
        leaveTimer_.async_wait([this, join](beast::error_code error) {
            if (error || phase_ != RoomClientState::LeavingRoom || !socket_) return;
            (void)join;
            socket_->Abort();
            OnClosed({}, kCloseLeft, "left");
        });
    }

    RoomClientOptions options_;
    // Before the io_context, which gives its handlers' memory back when it goes.
    HandlerMemory handlerMemory_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
    bool stopping_ = false;

    std::mutex mutex_;
    std::vector<Notice> queue_;  // slots; the first `queued_` are the notices
    size_t queued_ = 0;
    std::atomic<bool> waiting_{false};  // set with the first notice after a take
    size_t queuedMessages_ = 0;
    size_t dropped_ = 0;

    uint64_t operations_ = 0;
    uint64_t connects_ = 0;
    uint64_t joins_ = 0;
    RoomClientState phase_ = RoomClientState::Disconnected;
    std::string userId_;
    RoomRegion region_;
    std::shared_ptr<HttpChannel> channel_;
    std::vector<ProbeState> probes_;
    size_t probesLeft_ = 0;
    asio::steady_timer keepAlive_;
    asio::steady_timer joinTimer_;
    asio::steady_timer leaveTimer_;
    asio::steady_timer clockTimer_;

    std::mutex outMutex_;
    std::vector<std::string> outbox_;   // frames from the main thread
    std::vector<std::string> sending_;  // the outbox taken by the socket thread
    std::vector<std::string> spares_;   // written frames' buffers
    bool wakePosted_ = false;

    Protocol::FrameDecoder decoder_;
    Protocol::EventMessage event_;
    Protocol::CallMessage call_;

    std::shared_ptr<RoomSocket> socket_;
    bool lobby_ = false;
    bool create_ = false;
    bool joinAnswered_ = false;
    std::function<void()> afterLeave_;
    std::string roomName_;
    int32_t localNumber_ = 0;
    std::set<int32_t> players_;
    std::map<std::string, int32_t, std::less<>> drops_;
    std::vector<RoomLobbyEntry> lobbyRooms_;
    std::deque<std::pair<double, double>> samples_;  // round trip, offset
    int32_t clockSent_ = 0;
};

RoomClient::Core::Core(const RoomClientOptions& options) : session_(std::make_shared<Session>(options)) {}
RoomClient::Core::~Core() { Stop(); }

void RoomClient::Core::Start() { session_->Start(); }
void RoomClient::Core::Stop() { session_->Stop(); }
void RoomClient::Core::Take(std::vector<Notice>& batch, size_t& count, size_t& dropped) {
    session_->Take(batch, count, dropped);
}
size_t RoomClient::Core::pendingSendBytes() const { return session_->pendingSendBytes.load(); }

void RoomClient::Core::Connect(std::string userId, std::optional<RoomRegion> region) {
    session_->Post([userId = std::move(userId), region = std::move(region)](Session& session) mutable {
        session.Connect(std::move(userId), std::move(region));
    });
}
void RoomClient::Core::Disconnect() {
    session_->Post([](Session& session) { session.Disconnect(); });
}
void RoomClient::Core::Join(std::string method, std::string name, std::string body, std::string ticket, bool create) {
    session_->Post([method = std::move(method), name = std::move(name), body = std::move(body),
                    ticket = std::move(ticket), create](Session& session) mutable {
        session.Join(method, std::move(name), std::move(body), std::move(ticket), create);
    });
}
void RoomClient::Core::JoinLobby() {
    session_->Post([](Session& session) { session.JoinLobby(); });
}
void RoomClient::Core::Leave() {
    session_->Post([](Session& session) { session.Leave(); });
}
void RoomClient::Core::Send(std::string frame) { session_->Send(std::move(frame)); }
std::string RoomClient::Core::TakeBuffer() { return session_->TakeBuffer(); }
void RoomClient::Core::Recycle(std::string frame) { session_->Recycle(std::move(frame)); }

void RoomClient::Core::QueueEvents(int32_t count, int32_t code, RoomValue data) {
    session_->Post([count, code, data = std::move(data)](Session& session) { session.QueueEvents(count, code, data); },
                   false);
}

}  // namespace Engine::Net
