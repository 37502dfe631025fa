#include "tools/game_server/http_face.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Tools::GameServer {

using asio::ip::tcp;

namespace {

// Reads do not renew this limit: it covers receiving the whole request, then starts afresh in Send
// to cover writing the answer and waiting for the peer to close.
constexpr auto kIdleTimeout = std::chrono::seconds(10);

// Changes ASCII letters only, whatever the locale; header names are stored in this form so that
// look-ups need one spelling.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Strips spaces and tabs at both ends and keeps inner ones; a blank value becomes empty.
std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Bytes from 0x80 up are refused whether char is signed (negative, so below the space) or unsigned
// (at least 127). A space before a header's colon also fails here.
bool IsToken(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || c == ':' || c == '(' || c == ')' || c == ',' || c == ';' || c == '"') return false;
    }
    return true;
}

// Standard padded Base64. One byte "M" (0x4D) gives n = 0x4D0000, hence indices 19 and 16 and the
// text "TQ==".
std::string Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because a negative char would spread its sign into the
        // upper bits and push n >> 18 past the alphabet.
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One or two bytes are left: the absent ones count as zero bits, and the output is filled up
    // with two or one "=".
    if (i < bytes.size()) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A picture name stays inside the folder: no separator, and not "." or "..".
bool IsPictureName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name) {
        // "%" is not in the set and Route decodes no escapes, so a picture name with an escaped
        // character gets 400.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// An override may carry a status outside this list; it still needs some phrase on the status line.
const char* Reason(int32_t status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

HttpFace::Response BadRequest() { return {400, "text/plain", "bad request", {}}; }

}  // namespace

// One accepted socket: reads one request, answers it and closes. Counted in the face's open
// connections for its whole life; its unread bytes count against the face's buffer budget.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // Members are initialised in declaration order, so socket_ must stay declared before the two
    // timers that take its executor.
    HttpConnection(HttpFace& face, tcp::socket socket)
        : face_(face), socket_(std::move(socket)), idle_(socket_.get_executor()), delay_(socket_.get_executor()) {
        ++face_.openConnections_;
    }
    // Drop has already given back what it removed, so only the bytes still in data_ are returned
    // here. The face must outlive its connections, since this writes to it.
    ~HttpConnection() {
        face_.bufferedBytes_ -= data_.size();
        --face_.openConnections_;
    }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object.
    void Start() {
        idle_.expires_after(kIdleTimeout);
        idle_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            // Cancelling or re-arming the timer ends this wait with an error, so only a real
            // expiry closes the connection.
            if (!error) self->Close();
        });
        Read();
    }

    // May run more than once: closing the socket makes a pending read or write finish with an
    // error, and that handler calls Close again. Errors are ignored for this reason.
    void Close() {
        asio::error_code ignored;
        idle_.cancel();
        delay_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

private:
    void Read() {
        socket_.async_read_some(
            asio::buffer(chunk_), [self = shared_from_this()](const asio::error_code& error, size_t count) {
                // End of stream also arrives as an error, so a peer that ends its sending side
                // before the request is complete gets no answer.
                if (error) {
                    self->Close();
                    return;
                }
                // Checked before the chunk is stored, so the total over all connections stays
                // within the limit. With a limit of 65536 and 60000 bytes held, a chunk of 8192 is
                // answered with 503.
                if (self->face_.bufferedBytes_ + count > self->face_.config_.maxUnauthenticatedBytes)
                    return self->Send({503, "text/plain", "busy", {}});
                self->data_.append(self->chunk_.data(), count);
                self->face_.bufferedBytes_ += count;
                self->Process();
            });
    }

    // Runs again after each chunk; headDone_ records whether data_ still starts with the head or
    // holds body bytes only.
    void Process() {
        if (!headDone_) {
            const size_t end = data_.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (data_.size() > HttpFace::kMaxHeadSize) return Send(BadRequest());
                return Read();
            }
            // The order matters: ParseHttpHead fills contentLength_, which the last test then
            // reads. An oversized body is thus refused by its declared length before the rest of
            // it is read.
            if (end + 4 > HttpFace::kMaxHeadSize || !ParseHttpHead(data_.substr(0, end), request_, contentLength_) ||
                contentLength_ > HttpFace::kMaxBodySize) {
                return Send(BadRequest());
            }
            headDone_ = true;
            Drop(end + 4);
        }
        // Without a Content-Length the length is 0, so the request is complete as soon as its head
        // is.
        if (data_.size() < contentLength_) return Read();
        request_.body = data_.substr(0, contentLength_);
        // Bytes after the body, such as a second request sent early, are thrown away too, because
        // the connection answers once.
        Drop(data_.size());
        Respond();
    }

    void Respond() {
        face_.Count(request_.path);
        // This is a copy, so changing or clearing the overrides later does not affect a reply
        // already held or delayed.
        const std::optional<HttpOverride> override = face_.OverrideOf(request_.path);
        if (!override) return Send(face_.Route(request_));
        HttpFace::Response response;
        // A redirect takes precedence: the override's status, content type and body are then not
        // used.
        if (!override->redirect.empty()) {
            response.status = 302;
            response.location = override->redirect;
        } else {
            response.status = override->status;
            response.contentType = override->contentType;
            // bodyBytes asks for a filler body of that many "x" characters and wins over the given
            // body.
            response.body = override->bodyBytes ? std::string(*override->bodyBytes, 'x') : override->body;
        }
        // The idle timer would otherwise close the connection after 10 seconds of holding. The
        // delay counts from the release, not from the request.
        if (override->hold) {
            idle_.cancel();
            // The held function keeps the connection open until its release.
            face_.Hold(request_.path, [self = shared_from_this(), response, delay = override->delay] {
                self->SendAfter(delay, response);
            });
            return;
        }
        SendAfter(override->delay, std::move(response));
    }

    void SendAfter(std::chrono::milliseconds delay, HttpFace::Response response) {
        if (delay.count() <= 0) return Send(std::move(response));
        // A delay may be longer than the idle timeout; Send arms the timer again.
        idle_.cancel();
        delay_.expires_after(delay);
        delay_.async_wait([self = shared_from_this(), response](const asio::error_code& error) {
            if (!error) self->Send(response);
        });
    }

    void Send(HttpFace::Response response) {
        Drop(data_.size());  // what was read is no longer needed once the answer goes out
        // The asynchronous write refers to this buffer until it completes, so the text must be a
        // member and not a local.
        out_ = FormatHttpResponse(response);
        idle_.expires_after(kIdleTimeout);
        idle_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (!error) self->Close();
        });
        asio::async_write(socket_, asio::buffer(out_),
                          [self = shared_from_this()](const asio::error_code& error, size_t) {
                              if (error) return self->Close();
                              asio::error_code ignored;
                              // Ends only the sending side: the peer sees the end of the answer
                              // while its own remaining bytes can still be read.
                              self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                              self->Discard();
                          });
    }

    // Reads what the peer still sends until it closes: closing with unread bytes would reset
    // the connection and could drop the answer before the peer read it.
    void Discard() {
        // These bytes are never stored, so they do not use the budget. A peer that does not close
        // is cut off by the idle timer set in Send.
        socket_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](const asio::error_code& error, size_t) {
                                    if (error) return self->Close();
                                    self->Discard();
                                });
    }

    // count must not exceed data_.size(): erase would stop at the end, but the shared budget would
    // be reduced by the full count.
    void Drop(size_t count) {
        data_.erase(0, count);
        face_.bufferedBytes_ -= count;
    }

    HttpFace& face_;
    tcp::socket socket_;
    asio::steady_timer idle_;
    asio::steady_timer delay_;
    // Shared by Read and Discard, which is sound because no two reads are ever pending together.
    std::array<char, 8192> chunk_{};
    std::string data_;
    std::string out_;
    bool headDone_ = false;
    size_t contentLength_ = 0;
    HttpFace::Request request_;
};

// Takes the head without its closing blank line. "GET /time?x=1 HTTP/1.1" gives method "GET", path
// "/time" and query "x=1". On false the outputs may be partly filled and must not be used.
bool ParseHttpHead(const std::string& head, HttpFace::Request& request, size_t& contentLength) {
    contentLength = 0;
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = space1 == std::string::npos ? std::string::npos : requestLine.find(' ', space1 + 1);
    // The request line must have exactly two spaces.
    if (space2 == std::string::npos || requestLine.find(' ', space2 + 1) != std::string::npos) return false;
    request.method = requestLine.substr(0, space1);
    const std::string target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // The prefix "HTTP/1." has 7 characters and the length must be 8, so both 1.0 and 1.1 pass.
    const std::string version = requestLine.substr(space2 + 1);
    // Any method token: a known path with a method it does not take gets 405, not 400.
    if (!IsToken(request.method) || version.rfind("HTTP/1.", 0) != 0 || version.size() != 8 || target.empty() ||
        target[0] != '/') {
        return false;
    }
    for (const char c : target) {
        if (c <= ' ' || c >= 127) return false;
    }
    const size_t question = target.find('?');
    request.path = target.substr(0, question);
    request.query = question == std::string::npos ? std::string{} : target.substr(question + 1);

    bool sawLength = false;
    // lineEnd is the end of the previous line. The last header has no line break after it, so the
    // search yields npos and the loop ends once that header is handled.
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        // A folded continuation line starts with a blank, so it fails the token test as well.
        if (colon == std::string::npos || !IsToken(line.substr(0, colon))) return false;
        const std::string name = Lower(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        // Bytes from 0x80 up are allowed in field values (obs-text): compare as unsigned.
        for (const unsigned char c : value) {
            if ((c < ' ' && c != '\t') || c == 127) return false;
        }
        // Only Content-Length bodies: a chunked body would be read as the next request.
        if (name == "transfer-encoding") return false;
        if (name == "content-length") {
            // Nine digits, at most 999999999, fit even a 32-bit unsigned long, so stoul cannot
            // throw. A second Content-Length is refused even when it repeats the same value.
            if (sawLength || value.empty() || value.size() > 9 ||
                value.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            sawLength = true;
            contentLength = std::stoul(value);
        }
        // When a header is repeated, the last value stays.
        request.headers[name] = value;
    }
    return true;
}

std::string FormatHttpResponse(const HttpFace::Response& response) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    if (!response.location.empty()) out += "Location: " + response.location + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

HttpFace::HttpFace(asio::io_context& io, const GameServerConfig& config, Clock now, Logger log)
    : io_(io), config_(config), now_(std::move(now)), log_(std::move(log)), retry_(io) {}

bool HttpFace::Open(uint16_t port, std::string& error) {
    auto acceptor = std::make_unique<tcp::acceptor>(io_);
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    asio::error_code code;
    acceptor->open(endpoint.protocol(), code);
    // Each step runs only if the ones before it succeeded, so code keeps the first error. The
    // address option has to be set before bind to take effect.
    if (!code) acceptor->set_option(tcp::acceptor::reuse_address(true), code);
    if (!code) acceptor->bind(endpoint, code);
    if (!code) acceptor->listen(asio::socket_base::max_listen_connections, code);
    if (code) {
        error = "cannot listen for HTTP on 127.0.0.1:" + std::to_string(port) + ": " + code.message();
        return false;
    }
    // Read back from the socket because port 0 lets the system choose one.
    port_ = acceptor->local_endpoint().port();
    // Stored only after every step succeeded, and before Accept, which works on acceptor_.
    acceptor_ = std::move(acceptor);
    Accept();
    return true;
}

// Dropping the held functions releases the connections they keep open, which then end without an
// answer. Other open connections are not closed here. Harmless when the face was never opened.
void HttpFace::Close() {
    held_.clear();
    retry_.cancel();
    if (!acceptor_) return;
    asio::error_code ignored;
    acceptor_->close(ignored);
    acceptor_.reset();
}

void HttpFace::Accept() {
    // The handlers compare this pointer with acceptor_ to notice that Close has run in the
    // meantime.
    tcp::acceptor* acceptor = acceptor_.get();
    acceptor->async_accept([this, acceptor](const asio::error_code& error, tcp::socket socket) {
        if (acceptor_.get() != acceptor) return;  // closed
        if (error) {
            // Out of descriptors (or another failure): retrying at once would spin.
            if (!acceptFailing_) log_("HTTP accept failed (" + error.message() + "): retrying every 100 ms");
            acceptFailing_ = true;
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this, acceptor](const asio::error_code& waited) {
                if (!waited && acceptor_.get() == acceptor) Accept();
            });
            return;
        }
        if (acceptFailing_) log_("HTTP accept works again");
        acceptFailing_ = false;
        // Over the limit the socket is closed without an answer, and accepting goes on so that the
        // waiting queue keeps draining.
        if (openConnections_ >= config_.maxHttpConnections) {
            asio::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<HttpConnection>(*this, std::move(socket))->Start();
        }
        Accept();
    });
}

void HttpFace::SetOverride(const std::string& path, HttpOverride reply) {
    std::lock_guard lock(mutex_);
    overrides_[path] = std::move(reply);
}

void HttpFace::ClearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

std::optional<HttpOverride> HttpFace::OverrideOf(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = overrides_.find(path);
    if (it == overrides_.end()) return std::nullopt;
    return it->second;
}

// Returns before anything is sent; the work runs on the io_context, where connections add to
// held_.
void HttpFace::ReleaseHeld(const std::string& path) {
    asio::post(io_, [this, path] {
        const auto it = held_.find(path);
        if (it == held_.end()) return;
        // The list is moved out and its entry erased before the functions run, so nothing they do
        // to held_ can disturb this loop.
        std::vector<std::function<void()>> sends = std::move(it->second);
        held_.erase(it);
        for (auto& send : sends) send();
    });
}

void HttpFace::Hold(const std::string& path, std::function<void()> send) { held_[path].push_back(std::move(send)); }

void HttpFace::Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Client paths are counted only where a test can ask for them: the routes, overridden
    // paths and picture names. Anything else would let a client grow the table at will.
    const bool known = path == "/time" || path == "/json.gp" || path == "/echo" || overrides_.contains(path) ||
                       (path.rfind("/pictures/", 0) == 0 && IsPictureName(path.substr(10)));
    // Once the table is full, paths already in it are still counted but new ones are not.
    if (known && (counts_.size() < kMaxCountedPaths || counts_.contains(path))) ++counts_[path];
}

// A path that is not tracked also gives 0.
uint64_t HttpFace::requestsCount(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

HttpFace::Response HttpFace::Route(const Request& request) const {
    const bool get = request.method == "GET";
    const auto wrongMethod = [] { return Response{405, "text/plain", "method not allowed", {}}; };
    if (extraRoute_) {
        // Asked before the built-in routes, so it can take over any of their paths; an empty
        // result falls through to them.
        if (std::optional<Response> answer = extraRoute_(request)) return *std::move(answer);
    }
    if (request.path == "/time") {
        if (!get) return wrongMethod();
        const auto since = now_().time_since_epoch();
        return {200,
                "text/plain",
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()),
                {}};
    }
    if (request.path == "/json.gp") {
        if (!get) return wrongMethod();
        return {200, "application/json", Json{{"geoplugin_countryCode", config_.countryCode}}.dump(), {}};
    }
    if (request.path == "/echo") {
        if (request.method != "POST") return wrongMethod();
        Json headers = Json::object();
        for (const auto& [name, value] : request.headers) headers[name] = value;
        // The body goes out as Base64 because JSON strings cannot carry arbitrary bytes.
        const Json echo = {{"method", request.method},
                           {"path", request.path},
                           {"query", request.query},
                           {"headers", headers},
                           {"body", Base64(request.body)}};
        // Header values may hold bytes that are not valid UTF-8. The default error handler would
        // throw on them; this one puts a replacement character instead.
        return {200, "application/json", echo.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
    }
    constexpr std::string_view kPictures = "/pictures/";
    if (request.path.rfind(kPictures, 0) == 0) {
        if (!get) return wrongMethod();
        const std::string name = request.path.substr(kPictures.size());
        if (!IsPictureName(name)) return BadRequest();
        const std::filesystem::path file = std::filesystem::path(config_.picturesPath) / name;
        std::error_code code;
        // An empty folder setting would make the name relative to the working directory, so it
        // counts as not found. The overload with an error code reports a failed look-up as false
        // instead of throwing.
        if (config_.picturesPath.empty() || !std::filesystem::is_regular_file(file, code)) {
            return {404, "text/plain", "not found", {}};
        }
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The comparison is case-sensitive: "a.png" is sent as an image, "a.PNG" as plain bytes.
        const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
        return {200, png ? "image/png" : "application/octet-stream", std::move(bytes), {}};
    }
    return {404, "text/plain", "not found", {}};
}

}  // namespace Tools::GameServer
