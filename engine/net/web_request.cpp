/*
 * Runs HTTP transfers on one libcurl thread per player and returns their outcomes on the main
 * thread. Get and Post configure a transfer and pass it to the worker, whose loop drives it,
 * records status, body and error, decodes a picture and queues the result. LoadFile fills its
 * transfer in place and joins the same queue. An early-update hook drains that queue, moves each
 * outcome into its request and runs the callback. The worker's mutex guards both queues and the
 * stop flag; a started transfer is left to the worker until it is queued, apart from its abort
 * flag and owner link.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/player_context.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"

namespace Engine::Net {

// text() returns a reference, so a failed request needs an empty string that outlives the call.
const std::string WebRequest::kEmpty;

void WebForm::AddField(std::string name, std::string text) {
    fields_.push_back({std::move(name), std::move(text), Kind::Text});
}
void WebForm::AddField(std::string name, int32_t value) {
    fields_.push_back({std::move(name), std::to_string(value), Kind::Text});
}
void WebForm::AddBinaryData(std::string name, std::string bytes) {
    fields_.push_back({std::move(name), std::move(bytes), Kind::Binary});
}

std::string FormUrlEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Unsigned before the shifts below: a negative char would give a negative index into kHex.
        // The byte 0xE9 gives "%E9", and the text "a b&c" becomes "a+b%26c".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '*' || byte == '-' || byte == '.' || byte == '_') {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::string ComposeQueryUrl(std::string_view url, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string out(url);
    bool first = true;
    for (const auto& [key, value] : query) {
        out += first ? '?' : '&';
        first = false;
        out += key;
        out += '=';
        out += FormUrlEncode(value);
    }
    return out;
}

// One transfer, shared by its request (main thread) and the worker. `owner` is touched on the
// main thread only; the worker reads `aborted` and fills the outcome before queueing it.
struct WebTransfer {
    ~WebTransfer() {
        // The easy handle goes first, since it still refers to the mime tree and to errorBuffer.
        // Whoever drops the last reference runs this, so the handle must have left the multi
        // handle by then.
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
    }

    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    WebRequest* owner = nullptr;
    // Set by the request's destructor and read on the worker thread, hence atomic. It is a request
    // to stop; the worker notices it at its next check or the next chunk of body.
    std::atomic<bool> aborted{false};
    size_t maxBody = 0;
    bool picture = false;
    int32_t maxPictureSide = WebRequestOptions::kMaxPictureSide;
    // Tells a body refused by WriteBody from other write failures, because libcurl reports both
    // with the same result code.
    bool tooLarge = false;
    std::shared_ptr<PngCodec::Image> image;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    int32_t status = 0;
    std::string body;
    std::string error;
};

// The network thread of one player: drives a curl_multi with every running transfer and
// queues the finished ones for the player's early-update pass.
class WebWorker : public std::enable_shared_from_this<WebWorker> {
public:
    WebWorker() {
        static std::once_flag once;
        // Global set-up belongs to the process, while there may be a worker for each player, so
        // only the first one runs it.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        // Started last, because Run uses the multi handle at once.
        thread_ = std::thread([this] { Run(); });
    }
    ~WebWorker() {
        // The thread must have ended before the multi handle it polls is freed. After an earlier
        // Shutdown this call returns at once.
        Shutdown();
        curl_multi_cleanup(multi_);
    }

    // The current player's worker, made with its early-update hook on first use.
    static std::shared_ptr<WebWorker> ForCurrentPlayer();

    void Start(std::shared_ptr<WebTransfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(std::move(transfer));
        }
        // Run may be asleep in curl_multi_poll; the wake-up makes it take the new transfer now
        // instead of after up to a second.
        curl_multi_wakeup(multi_);
    }
    void Wake() { curl_multi_wakeup(multi_); }
    // Queues an outcome made on the main thread (a local file) for the next drain.
    void Complete(std::shared_ptr<WebTransfer> transfer) {
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(transfer));
    }

    // Main thread: hands each finished transfer to its request, if it still has one.
    void Drain() {
        std::deque<std::shared_ptr<WebTransfer>> done;
        {
            std::lock_guard lock(mutex_);
            // Swapped out so that callbacks run without the lock: one that calls LoadFile locks
            // this mutex again in Complete. Its result lands in the fresh queue and waits for the
            // next drain.
            done.swap(done_);
        }
        // A callback may drop other references to this worker; this one keeps it alive until the
        // loop ends.
        const auto alive = shared_from_this();
        for (auto& transfer : done) {
            // A completion callback may have destroyed this request meanwhile; its owner is then null.
            if (transfer->owner == nullptr) continue;
            WebRequest* owner = transfer->owner;
            // Cleared before Finish, which may end in the request's destruction, so that no
            // dangling pointer stays behind.
            transfer->owner = nullptr;
            owner->Finish(*transfer);
        }
    }

    void Shutdown() {
        {
            std::lock_guard lock(mutex_);
            // Both the keeper and the destructor call this; the second call finds the flag set and
            // has nothing left to join.
            if (stop_) return;
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run();
    void Finished(CURL* easy, CURLcode result);

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stop_ = false;
    // Both queues are guarded by mutex_: the main thread fills toAdd_, and both threads can fill
    // done_.
    std::vector<std::shared_ptr<WebTransfer>> toAdd_;
    std::deque<std::shared_ptr<WebTransfer>> done_;
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> running_;  // worker thread only
};

namespace {

// Returns null and sets `error` when the bytes do not decode; on success `error` is left as it
// was.
std::shared_ptr<PngCodec::Image> DecodePicture(const std::string& body, std::string& error,
                                               int32_t maxSide = WebRequestOptions::kMaxPictureSide) {
    std::string reason;
    std::optional<PngCodec::Image> image =
        PngCodec::Decode(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), reason, maxSide);
    if (!image) {
        error = "Not a picture: " + reason;
        return nullptr;
    }
    return std::make_shared<PngCodec::Image>(std::move(*image));
}

// A finished picture transfer gets its pixels, or fails.
void DecodeInto(WebTransfer& transfer) {
    // An error already set wins, so the body of a 404 page is not decoded and its "HTTP 404" is
    // not overwritten. Runs on the worker for network replies and on the calling thread for
    // LoadFile.
    if (!transfer.picture || !transfer.error.empty()) return;
    transfer.image = DecodePicture(transfer.body, transfer.error, transfer.maxPictureSide);
}

// Ends the worker with its player: the early-update hook owns it, and the hooks go with the
// context.
struct WorkerKeeper {
    PlayerContext* context;
    std::shared_ptr<WebWorker> worker;
    ~WorkerKeeper();
};

std::mutex& WorkersMutex() {
    static std::mutex mutex;
    return mutex;
}
// Weak entries, so the map does not keep a worker alive; the hook's keeper and the requests do.
// Access it with WorkersMutex held.
std::map<PlayerContext*, std::weak_ptr<WebWorker>>& Workers() {
    static std::map<PlayerContext*, std::weak_ptr<WebWorker>> workers;
    return workers;
}

WorkerKeeper::~WorkerKeeper() {
    {
        std::lock_guard lock(WorkersMutex());
        Workers().erase(context);
    }
    // Stopped explicitly, because requests that outlive the player still hold references to the
    // worker. The map lock is already released, so joining the thread does not hold up other
    // players.
    worker->Shutdown();
}

// Called by libcurl on the worker thread. Returning fewer bytes than offered makes libcurl fail
// the transfer, which is how both an abort and an oversized body end it.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<WebTransfer*>(user);
    const size_t bytes = size * count;
    if (transfer->aborted.load(std::memory_order_relaxed)) return 0;
    // The subtraction cannot wrap, since the body never grows past maxBody. With a cap of 10 and 8
    // bytes held, a chunk of 2 fits and one of 3 is refused.
    if (bytes > transfer->maxBody - transfer->body.size()) {
        // Refused before it is kept: a reply over the cap never sits in memory whole.
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Sets what Get and Post share. The easy handle keeps raw pointers to the transfer and its error
// buffer, so the transfer must stay at its address for as long as the handle lives.
std::shared_ptr<WebTransfer> MakeTransfer(const std::string& url, const WebRequestOptions& options) {
    auto transfer = std::make_shared<WebTransfer>();
    transfer->maxBody = options.maxBodySize;
    transfer->picture = options.picture;
    transfer->maxPictureSide = options.maxPictureSide;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    // libcurl reads -1 as unlimited redirects, so a negative value is raised to 0.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(options.maxRedirects, int32_t{0})));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without this libcurl may use signals for time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads 0 as "no limit": a caller's 0 (or less) keeps the backstop instead.
    const WebRequestOptions backstop;
    const auto timeout = options.timeout.count() > 0 ? options.timeout : backstop.timeout;
    const auto connect = options.connectTimeout.count() > 0 ? options.connectTimeout : backstop.connectTimeout;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
    // Refuses a reply by its declared length before the body arrives; WriteBody covers replies
    // that declare none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodySize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    return transfer;
}

}  // namespace

std::shared_ptr<WebWorker> WebWorker::ForCurrentPlayer() {
    PlayerContext& context = PlayerContext::Require();
    {
        std::lock_guard lock(WorkersMutex());
        // The lookup inserts an empty entry for a new player; locking it yields null and control
        // falls through to make a worker.
        if (auto worker = Workers()[&context].lock()) return worker;
    }
    auto keeper = std::make_shared<WorkerKeeper>();
    keeper->context = &context;
    keeper->worker = std::make_shared<WebWorker>();
    {
        std::lock_guard lock(WorkersMutex());
        Workers()[&context] = keeper->worker;
    }
    auto worker = keeper->worker;
    // The hook holds the keeper, and so ties the worker's life to the player's hooks: when the
    // hook is destroyed, the keeper stops the thread.
    context.AddPhaseHook(FramePhase::EarlyUpdate, [keeper] { keeper->worker->Drain(); });
    return worker;
}

void WebWorker::Run() {
    for (;;) {
        std::vector<std::shared_ptr<WebTransfer>> added;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            added.swap(toAdd_);
        }
        for (auto& transfer : added) {
            // Aborted before it was ever added, so it is simply dropped and no connection is
            // opened.
            if (transfer->aborted) continue;
            curl_multi_add_handle(multi_, transfer->easy);
            running_.emplace(transfer->easy, std::move(transfer));
        }
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->second->aborted) {
                // Removed from the multi handle before the erase, which may drop the last
                // reference and free the easy handle.
                curl_multi_remove_handle(multi_, it->first);
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            // Both values are passed as copies, because the message is no longer valid once
            // Finished removes the handle.
            if (message->msg == CURLMSG_DONE) Finished(message->easy_handle, message->data.result);
        }
        // Sleeps until a socket is ready, a libcurl timer is due, a wake-up comes or a second
        // passes. New, aborted and stop requests are picked up at the top of the loop.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by the shutdown are detached and released without being queued, so their
    // requests do not complete.
    for (auto& [easy, transfer] : running_) curl_multi_remove_handle(multi_, easy);
    running_.clear();
}

void WebWorker::Finished(CURL* easy, CURLcode result) {
    const auto it = running_.find(easy);
    if (it == running_.end()) return;
    // Takes over the map's reference before the erase, so that the transfer and its easy handle
    // survive the calls below.
    std::shared_ptr<WebTransfer> transfer = std::move(it->second);
    running_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    transfer->status = static_cast<int32_t>(status);
    if (result != CURLE_OK) {
        // The flag covers a body that outgrew the cap while arriving, the result code one whose
        // declared length was already too big.
        if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            transfer->error = "Reply too large";
        } else {
            transfer->error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        }
    } else if (status < 200 || status > 299) {
        transfer->error = "HTTP " + std::to_string(status);
    }
    // Nobody waits for the outcome any more, so a possibly costly decode is skipped.
    if (transfer->aborted) return;
    DecodeInto(*transfer);
    // Locked only after decoding, so a large picture does not block the main thread in Start or
    // Drain.
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(transfer));
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() {
    if (transfer_) {
        // After Finish transfer_ is null and nothing is left to stop. Before it, the cleared owner
        // makes Drain skip a result that is already queued, and the flag stops one still running.
        transfer_->owner = nullptr;
        transfer_->aborted = true;
        if (worker_) worker_->Wake();
    }
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    auto worker = WebWorker::ForCurrentPlayer();
    std::unique_ptr<WebRequest> request(new WebRequest(std::move(url)));
    // Reads url_ because `url` has been moved from.
    request->transfer_ = MakeTransfer(request->url_, options);
    request->transfer_->owner = request.get();
    request->picture_ = options.picture;
    curl_easy_setopt(request->transfer_->easy, CURLOPT_HTTPGET, 1L);
    request->worker_ = worker;
    // Comes last: from here the worker thread may use the easy handle, so no option may be set
    // afterwards.
    worker->Start(request->transfer_);
    return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form, WebRequestOptions options) {
    auto worker = WebWorker::ForCurrentPlayer();
    std::unique_ptr<WebRequest> request(new WebRequest(std::move(url)));
    request->transfer_ = MakeTransfer(request->url_, options);
    request->transfer_->owner = request.get();
    request->picture_ = options.picture;
    WebTransfer& transfer = *request->transfer_;
    transfer.mime = curl_mime_init(transfer.easy);
    for (const auto& field : form.fields()) {
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        curl_mime_name(part, field.name.c_str());
        // The explicit length lets a value contain NUL bytes, and libcurl copies the data, so
        // `form` need not outlive this call.
        curl_mime_data(part, field.data.data(), field.data.size());
        if (field.kind == WebForm::Kind::Binary) {
            // A file name makes the part a file upload rather than a plain form value.
            curl_mime_filename(part, "file.dat");
            curl_mime_type(part, "application/octet-stream");
        }
    }
    curl_easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime);
    request->worker_ = worker;
    worker->Start(request->transfer_);
    return request;
}

// Reads and decodes on the calling thread, but still reports through the worker's queue, so that
// success and refusal alike arrive at a later drain and the caller has time to set a callback.
std::unique_ptr<WebRequest> WebRequest::LoadFile(std::string url, WebRequestOptions options) {
    namespace fs = std::filesystem;
    auto worker = WebWorker::ForCurrentPlayer();
    const fs::path root = PlayerContext::Require().device().dataFolder().root();
    std::unique_ptr<WebRequest> request(new WebRequest(std::move(url)));
    auto transfer = std::make_shared<WebTransfer>();
    request->transfer_ = transfer;
    request->worker_ = worker;
    request->picture_ = options.picture;
    transfer->owner = request.get();
    transfer->picture = options.picture;

    constexpr std::string_view kScheme = "file://";
    const std::string_view address = request->url_;
    std::error_code code;
    if (address.substr(0, kScheme.size()) != kScheme || address.size() == kScheme.size() ||
        address[kScheme.size()] != '/') {
        transfer->error = "Not a local file address";
    } else {
        // Both sides resolved ("..", ".", links), so neither a link nor ".." leads out.
        const fs::path file = fs::canonical(fs::path(address.substr(kScheme.size())), code);
        const fs::path folder = code ? fs::path{} : fs::canonical(root, code);
        // Compared by path component, not by text: with the folder /data/p, the file /data/p2/x
        // becomes "../p2/x" and is refused, though its text starts with the folder's. The folder
        // itself gives "." and is refused too.
        const fs::path relative = code ? fs::path{} : file.lexically_relative(folder);
        if (code) {
            transfer->error = "Cannot read file";
        } else if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") {
            transfer->error = "File outside the data folder";
        } else if (!fs::is_regular_file(file, code)) {
            transfer->error = "Cannot read file";
        } else if (fs::file_size(file, code) > options.maxBodySize) {
            transfer->error = "Reply too large";
        } else {
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                transfer->error = "Cannot read file";
            } else if (bytes.size() > options.maxBodySize) {
                transfer->error = "Reply too large";
            } else {
                transfer->body = std::move(bytes);
                DecodeInto(*transfer);
            }
        }
    }
    worker->Complete(transfer);
    return request;
}

void WebRequest::set_completed(Completed completed) {
    // Already finished: the callback runs inside this call and is not stored, so it cannot run a
    // second time.
    if (done_) {
        if (completed) completed(*this);
        return;
    }
    completed_ = std::move(completed);
}

Ref<Texture2D> WebRequest::texture() {
    if (!done_ || !error_.empty()) return {};
    if (texture_) return texture_;
    auto image = std::static_pointer_cast<PngCodec::Image>(std::move(image_));
    image_.reset();
    // A plain request decodes its body here, on the caller's thread, at the first call. A picture
    // request was decoded before it completed, so its missing image is final.
    if (image == nullptr && !picture_) {
        std::string ignored;
        image = DecodePicture(body_, ignored);
    }
    if (image == nullptr) return {};
    Texture2D& made = Texture2D::Create(image->width, image->height);
    made.SetPixels32(image->pixels);
    texture_ = Ref<Texture2D>(&made);
    return texture_;
}

void WebRequest::Finish(WebTransfer& transfer) {
    // Keeps the transfer alive until its outcome is moved out.
    const std::shared_ptr<WebTransfer> keep = std::move(transfer_);
    status_ = transfer.status;
    body_ = std::move(transfer.body);
    error_ = std::move(transfer.error);
    image_ = std::move(transfer.image);
    // Set before the callback, so that text(), texture() and set_completed already see the
    // finished state from inside it.
    done_ = true;
    // Moved out first: the callback may destroy this request.
    Completed completed = std::move(completed_);
    completed_ = nullptr;
    // Must stay the last statement, since no member may be touched after the callback.
    if (completed) completed(*this);
}

}  // namespace Engine::Net
