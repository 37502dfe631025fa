#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/game_server/game_server_fixture.h"
#include "tests/tools/game_server/http_exchange.h"

namespace GameServerTest {
namespace HttpFaceTests {

using HttpExchange::Exchange;
using HttpExchange::HttpAnswer;

std::string GetRequest(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

class HttpFaceTest : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("pictures/red.png", std::string("\x89PNG\r\n\x1a\n-red", 12));
        folder_.Write("secret.txt", "not a picture");
        config.picturesPath = (folder_.path() / "pictures").string();
        config.countryCode = "DE";
    }
    HttpAnswer Send(const std::string& bytes) { return Exchange(host_->httpPort(), bytes); }
};

TEST_F(HttpFaceTest, RoutesAnswer) {
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const HttpAnswer time = Send(GetRequest("/time"));
    ASSERT_EQ(time.status, 200);
    EXPECT_NE(time.head.find("Connection: close"), std::string::npos);
    EXPECT_GE(std::stoll(time.body), before);
    EXPECT_EQ(time.body.find_first_not_of("0123456789"), std::string::npos) << time.body;

    const HttpAnswer country = Send(GetRequest("/json.gp?ip=1"));
    ASSERT_EQ(country.status, 200);
    EXPECT_EQ(Json::parse(country.body), Json({{"geoplugin_countryCode", "DE"}}));

    const HttpAnswer picture = Send(GetRequest("/pictures/red.png"));
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, std::string("\x89PNG\r\n\x1a\n-red", 12));
    EXPECT_NE(picture.head.find("Content-Type: image/png"), std::string::npos);

    const std::string body("a\0b\xff", 4);
    const HttpAnswer echo =
        Send("POST /echo?x=1&y=%20 HTTP/1.1\r\nHost: h\r\nX-Thing: v\r\nContent-Length: 4\r\n\r\n" + body);
    ASSERT_EQ(echo.status, 200);
    const Json echoed = Json::parse(echo.body);
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["query"], "x=1&y=%20");
    EXPECT_EQ(echoed["headers"]["x-thing"], "v");
    EXPECT_EQ(echoed["body"], "YQBi/w==");

    EXPECT_EQ(Send(GetRequest("/pictures/missing.png")).status, 404);
    EXPECT_EQ(Send(GetRequest("/nothing")).status, 404);
    EXPECT_EQ(Send(GetRequest("/echo")).status, 405);
}

TEST_F(HttpFaceTest, BadRequestsGet400AndClose) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"picture name ..", GetRequest("/pictures/..")},
        {"picture name with /", GetRequest("/pictures/../secret.txt")},
        {"picture in a sub-folder", GetRequest("/pictures/a/red.png")},
        {"escaped dots", GetRequest("/pictures/%2e%2e")},
        {"head over 16 KiB", "GET /time HTTP/1.1\r\nX-Long: " + std::string(17 * 1024, 'a') + "\r\n\r\n"},
        {"head over 16 KiB without an end", "GET /time HTTP/1.1\r\nX-Long: " + std::string(17 * 1024, 'a')},
        {"body over 1 MiB", "POST /echo HTTP/1.1\r\nContent-Length: 1048577\r\n\r\nabc"},
        {"chunked body", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab"},
        {"length not a number", "POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n"},
        {"method not a token", "G(T /time HTTP/1.1\r\n\r\n"},
        {"control byte in a header value", "GET /time HTTP/1.1\r\nX-Bad: a\x01b\r\n\r\n"},
        {"no version", "GET /time\r\n\r\n"},
        {"relative target", GetRequest("time")},
        {"header without colon", "GET /time HTTP/1.1\r\nbroken\r\n\r\n"},
        {"not HTTP", "HELLO\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpAnswer answer = Send(c.bytes);
        EXPECT_EQ(answer.status, 400);
        EXPECT_NE(answer.head.find("Connection: close"), std::string::npos);
    }
    // The server still answers afterwards.
    EXPECT_EQ(Send(GetRequest("/time")).status, 200);
}

// A known path with a method it does not take gets 405 whatever the method; an unknown path 404.
TEST_F(HttpFaceTest, WrongMethodsGet405OnKnownPaths) {
    const struct {
        const char* request;
        int status;
    } cases[] = {
        {"PUT /time", 405},    {"DELETE /time", 405},        {"PUT /json.gp", 405},
        {"PUT /echo", 405},    {"DELETE /echo", 405},        {"DELETE /pictures/red.png", 405},
        {"PUT /nothing", 404}, {"PATCH /nothing/else", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(Send(std::string(c.request) + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n").status, c.status);
    }
}

// Field values may carry bytes from 0x80 up (UTF-8 text, obs-text); they are kept as sent.
TEST_F(HttpFaceTest, HeaderValuesWithHighBytesAreAccepted) {
    const std::string value = "caf\xc3\xa9 \x80\xff";
    const HttpAnswer echo = Send("POST /echo HTTP/1.1\r\nX-Name: " + value + "\r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(echo.status, 200);
    const Json echoed = Json::parse(echo.body);
    EXPECT_EQ(echoed["headers"]["x-name"], "caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd");  // invalid UTF-8 replaced in JSON
}

// Paths nobody can ask about are not counted, so distinct client paths do not grow the table.
TEST_F(HttpFaceTest, OnlyKnownPathsAreCounted) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Send(GetRequest("/unknown/" + std::to_string(i))).status, 404);
    EXPECT_EQ(Send(GetRequest("/pictures/absent.png")).status, 404);
    EXPECT_EQ(host_->httpRequestsCount("/unknown/0"), 0u);
    EXPECT_EQ(host_->httpRequestsCount("/pictures/absent.png"), 1u);  // a picture name: a test may ask
}

// A loopback connection the test keeps open, sending requests in parts.
class OpenHttp {
public:
    explicit OpenHttp(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        timeval timeout{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~OpenHttp() { ::close(fd_); }
    void Send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    // What the server sent before it closed (or 3 s passed).
    std::string ReadAll() {
        std::string reply;
        char buffer[8192];
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
        return reply;
    }

private:
    int fd_;
};

class HttpFaceLimits : public HttpFaceTest {
protected:
    void Configure(GameServerConfig& config) override {
        config.maxHttpConnections = 4;
        config.maxUnauthenticatedBytes = 512 * 1024;
    }
};

// Connections above the cap are closed at once; a freed place is taken again.
TEST_F(HttpFaceLimits, ConnectionsAreCapped) {
    std::vector<std::unique_ptr<OpenHttp>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<OpenHttp>(host_->httpPort()));
        idle.back()->Send("GET /time HTTP/1.1\r\n");
    }
    ASSERT_TRUE(
        WaitUntil([&] { return host_->httpRequestsCount("/time") == 0 && Send(GetRequest("/time")).status == 0; }));
    idle.pop_back();
    EXPECT_TRUE(WaitUntil([&] { return Send(GetRequest("/time")).status == 200; }));
}

// Request bytes held for all connections together stay under the budget: the connection
// that would pass it gets 503, and its bytes are given back with the answer.
TEST_F(HttpFaceLimits, BufferedRequestBytesShareOneBudget) {
    const std::string head = "POST /echo HTTP/1.1\r\nContent-Length: 409600\r\n\r\n";
    OpenHttp first(host_->httpPort());
    first.Send(head + std::string(300 * 1024, 'a'));
    // The second must be the one to pass the budget, so the first's bytes are all read before.
    ASSERT_TRUE(WaitUntil([&] { return host_->httpBufferedBytes() == 300 * 1024; }));
    OpenHttp second(host_->httpPort());
    second.Send(head + std::string(300 * 1024, 'b'));
    EXPECT_NE(second.ReadAll().find("HTTP/1.1 503"), std::string::npos);
    first.Send(std::string(100 * 1024, 'a'));
    EXPECT_NE(first.ReadAll().find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(HttpFaceTest, OverridesReplaceAnyPath) {
    Tools::GameServer::HttpOverride failing;
    failing.status = 500;
    failing.body = "broken";
    host_->SetHttpOverride("/time", failing);
    Tools::GameServer::HttpOverride moved;
    moved.redirect = "http://127.0.0.1:1/elsewhere";
    host_->SetHttpOverride("/moved", moved);
    Tools::GameServer::HttpOverride sized;
    sized.bodyBytes = 100000;
    sized.contentType = "application/json";
    host_->SetHttpOverride("/big", sized);
    Tools::GameServer::HttpOverride slow;
    slow.delay = std::chrono::milliseconds(300);
    slow.body = "late";
    host_->SetHttpOverride("/slow", slow);

    const HttpAnswer time = Send(GetRequest("/time?x=1"));
    EXPECT_EQ(time.status, 500);
    EXPECT_EQ(time.body, "broken");
    const HttpAnswer redirect = Send(GetRequest("/moved"));
    EXPECT_EQ(redirect.status, 302);
    EXPECT_NE(redirect.head.find("Location: http://127.0.0.1:1/elsewhere"), std::string::npos);
    const HttpAnswer big = Send("POST /big HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.body, std::string(100000, 'x'));
    EXPECT_NE(big.head.find("Content-Type: application/json"), std::string::npos);
    const auto start = std::chrono::steady_clock::now();
    const HttpAnswer late = Send(GetRequest("/slow"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(late.body, "late");

    host_->ClearHttpOverrides();
    EXPECT_EQ(Send(GetRequest("/time")).status, 200);
}

TEST_F(HttpFaceTest, HeldRepliesWaitForTheirReleaseAndRequestsAreCounted) {
    Tools::GameServer::HttpOverride held;
    held.hold = true;
    held.body = "released";
    host_->SetHttpOverride("/held", held);
    std::future<HttpAnswer> first = std::async(std::launch::async, [this] { return Send(GetRequest("/held?a=1")); });
    std::future<HttpAnswer> second = std::async(std::launch::async, [this] { return Send(GetRequest("/held")); });
    ASSERT_TRUE(WaitUntil([&] { return host_->httpRequestsCount("/held") == 2; }));
    // Other paths are not held, and releasing another path frees nothing.
    EXPECT_EQ(Send(GetRequest("/time")).status, 200);
    host_->ReleaseHeldHttpReplies("/time");
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    host_->ReleaseHeldHttpReplies("/held");
    EXPECT_EQ(first.get().body, "released");
    EXPECT_EQ(second.get().body, "released");
    EXPECT_EQ(host_->httpRequestsCount("/held"), 2u);
    EXPECT_EQ(host_->httpRequestsCount("/time"), 1u);
    EXPECT_EQ(host_->httpRequestsCount("/nothing"), 0u);
}

}  // namespace HttpFaceTests
}  // namespace GameServerTest
