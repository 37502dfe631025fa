#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {
class Texture2D;
}  // namespace Engine

namespace Engine::Net {

class WebWorker;
struct WebTransfer;

// The fields of a POST form, sent as multipart/form-data in the order they were added.
class WebForm {
public:
    enum class Kind { Text, Binary };
    struct Field {
        std::string name;
        std::string data;
        Kind kind;
    };

    void AddField(std::string name, std::string text);
    // An integer field carries its decimal text.
    void AddField(std::string name, int32_t value);
    void AddBinaryData(std::string name, std::string bytes);

    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

struct WebRequestOptions {
    static constexpr size_t kMaxPictureBytes = 8 * 1024 * 1024;
    static constexpr int32_t kMaxPictureSide = 4096;

    // A picture request: at most 8 MiB, decoded as PNG of at most 4096 × 4096 pixels.
    static WebRequestOptions Picture() {
        WebRequestOptions options;
        options.maxBodySize = kMaxPictureBytes;
        options.picture = true;
        return options;
    }

    // The largest reply body; a longer one fails the request with "Reply too large".
    size_t maxBodySize = 16 * 1024 * 1024;
    // The reply is a picture: it is decoded off the main thread, and one that does not
    // decode fails the request with "Not a picture: " and the decoder's reason.
    bool picture = false;
    // Redirects followed (http and https only); at 0 a redirect reply fails the request
    // with its status ("HTTP 302").
    int32_t maxRedirects = 5;
    // A picture wider or taller fails with "Not a picture: too large". The sides are read
    // from the picture's header before any pixel is decoded, so a small file that declares
    // huge sides costs no memory.
    int32_t maxPictureSide = kMaxPictureSide;
    // Backstops that apply even when the caller waits without a time-out of its own; 0 or
    // less keeps these defaults.
    std::chrono::milliseconds timeout{60000};
    std::chrono::milliseconds connectTimeout{10000};
};

// The form URL encoding of `value`'s UTF-8 bytes: letters, digits and "*-._" unchanged, a
// space as "+", every other byte as "%XX".
std::string FormUrlEncode(std::string_view value);
// `url` followed by "?" and the pairs as key=value joined by "&"; keys stay as they are,
// values are form URL encoded. No pairs: `url` unchanged.
std::string ComposeQueryUrl(std::string_view url, const std::vector<std::pair<std::string, std::string>>& query);

// One HTTP request of the current player, sent over libcurl by the player's network worker
// thread. Made on the main thread; its outcome arrives at the next early-update pass of the
// player's frame after the transfer ended, so isDone (and the completion callback) only ever
// change on the main thread. Destroying an unfinished request aborts its transfer; its
// callback is then never called.
//
// Network requests speak http and https only (redirects too, at most maxRedirects), with TLS peer and
// host verification. A local file is read only by LoadFile, and only from inside the
// player's persistent data folder, so an address from a reply can never read a local file.
class WebRequest {
public:
    using Completed = std::function<void(WebRequest& request)>;

    static std::unique_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    static std::unique_ptr<WebRequest> Post(std::string url, const WebForm& form, WebRequestOptions options = {});
    // `url` is "file://" followed by an absolute path; the path, after resolving "..", "."
    // and links, must lie inside the persistent data folder.
    static std::unique_ptr<WebRequest> LoadFile(std::string url, WebRequestOptions options = {});

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Empty on success; libcurl's error text, "HTTP " + status for a status outside
    // 200-299, "Reply too large", or why a local file was refused.
    const std::string& error() const { return error_; }
    // The reply body on success, else empty.
    const std::string& text() const { return error_.empty() ? body_ : kEmpty; }
    // The body whatever the outcome (an error page is kept for logs only).
    const std::string& body() const { return body_; }
    // The HTTP status, 0 when no response came.
    int32_t status() const { return status_; }
    // The reply as a texture owned by the current player, made on first use; none on
    // failure or, for a request that was not a picture request, when the body is no PNG
    // within the picture limits.
    Ref<Texture2D> texture();

    // Called once on the main thread when the request is done (at once when it already is).
    void set_completed(Completed completed);

private:
    friend class WebWorker;
    explicit WebRequest(std::string url);
    void Finish(WebTransfer& transfer);

    static const std::string kEmpty;
    std::string url_;
    std::shared_ptr<WebWorker> worker_;
    std::shared_ptr<WebTransfer> transfer_;
    Completed completed_;
    std::shared_ptr<void> image_;  // the decoded picture until texture() takes it
    Ref<Texture2D> texture_;
    bool picture_ = false;
    std::string body_;
    std::string error_;
    int32_t status_ = 0;
    bool done_ = false;
};

}  // namespace Engine::Net
