#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/lang/text.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"
#include "support/png_fixtures.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"

namespace Engine::Net {
namespace WebRequestTests {

using GameServerTest::TempFolder;
using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::HttpOverride;
using Tools::GameServer::Json;

// A player and a local server's HTTP face on loopback.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameServerConfig config;
        config.databasePath = (folder_.path() / "profiles.db").string();
        config.countryCode = "FR";
        host_ = std::make_unique<GameServerHost>(config, [](const std::string&) {});
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
        base_ = "http://127.0.0.1:" + std::to_string(host_->httpPort());
    }
    void TearDown() override { host_->Stop(); }

    // Runs frames until the request is done; false after 10 s of real time.
    bool Wait(const WebRequest& request) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.isDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player_.Step();
        }
        return true;
    }
    void Override(const std::string& path, HttpOverride reply) { host_->SetHttpOverride(path, std::move(reply)); }

    TestPlayer player_;
    TempFolder folder_;
    std::unique_ptr<GameServerHost> host_;
    std::string base_;
};

TEST(FormUrlEncodeTest, EscapesValuesAndKeepsKeys) {
    const struct {
        std::string value;
        std::string encoded;
    } cases[] = {
        {"plain-Text_1.*", "plain-Text_1.*"},
        {"a b", "a+b"},
        {"x&y", "x%26y"},
        {"k=v", "k%3Dv"},
        {"\xC3\xA9", "%C3%A9"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"+%/?#~", "%2B%25%2F%3F%23%7E"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormUrlEncode(c.value), c.encoded);
    }
    EXPECT_EQ(ComposeQueryUrl("http://h/p", {}), "http://h/p");
    EXPECT_EQ(ComposeQueryUrl("http://h/p", {{"a b", "1 2"}, {"x", "&"}}), "http://h/p?a b=1+2&x=%26");
}

TEST_F(WebRequestTest, GetCarriesTheEscapedQuery) {
    // The echo route answers POST only; an empty form keeps the request a POST with this query.
    const std::string url =
        ComposeQueryUrl(base_ + "/echo", {{"name", "a b&c=d"}, {"smile", "\xC3\xA9\xF0\x9F\x98\x80"}});
    auto request = WebRequest::Post(url, WebForm{});
    ASSERT_TRUE(Wait(*request));
    ASSERT_EQ(request->error(), "");
    EXPECT_EQ(Json::parse(request->text())["query"], "name=a+b%26c%3Dd&smile=%C3%A9%F0%9F%98%80");

    auto time = WebRequest::Get(base_ + "/time?x=1");
    ASSERT_TRUE(Wait(*time));
    EXPECT_EQ(time->error(), "");
    EXPECT_EQ(time->status(), 200);
    EXPECT_FALSE(time->text().empty());
}

TEST_F(WebRequestTest, PostSendsTextIntegerAndBinaryFields) {
    WebForm form;
    form.AddField("title", "Hello w\xC3\xB6rld");
    form.AddField("count", -42);
    const std::string binary("\x00\x01\xFF\r\n--", 7);
    form.AddBinaryData("blob", binary);
    auto request = WebRequest::Post(base_ + "/echo", form);
    ASSERT_TRUE(Wait(*request));
    ASSERT_EQ(request->error(), "");
    const Json echo = Json::parse(request->text());
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["headers"]["content-type"].get<std::string>().rfind("multipart/form-data; boundary=", 0), 0u);
    const std::vector<uint8_t> bytes = Engine::Text::FromBase64(echo["body"].get<std::string>());
    const std::string body(bytes.begin(), bytes.end());
    EXPECT_NE(body.find("name=\"title\"\r\n\r\nHello w\xC3\xB6rld\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"count\"\r\n\r\n-42\r\n"), std::string::npos) << body;
    const size_t blob = body.find("name=\"blob\"");
    ASSERT_NE(blob, std::string::npos) << body;
    EXPECT_NE(body.find("Content-Type: application/octet-stream\r\n\r\n" + binary + "\r\n", blob), std::string::npos);
}

TEST_F(WebRequestTest, StatusOutside2xxIsAnError) {
    const struct {
        int32_t status;
        std::string error;
    } cases[] = {{200, ""}, {204, ""}, {404, "HTTP 404"}, {500, "HTTP 500"}, {403, "HTTP 403"}, {301, "HTTP 301"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        HttpOverride reply;
        reply.status = c.status;
        reply.body = c.status == 204 ? "" : "page";
        Override("/status", reply);
        auto request = WebRequest::Get(base_ + "/status");
        ASSERT_TRUE(Wait(*request));
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->text(), c.error.empty() ? reply.body : "");
        EXPECT_EQ(request->body(), reply.body);
    }
}

TEST_F(WebRequestTest, RefusedAndFailedTransfers) {
    HttpOverride toFile;
    toFile.redirect = "file:///etc/passwd";
    Override("/to-file", toFile);
    HttpOverride toFtp;
    toFtp.redirect = "ftp://127.0.0.1/x";
    Override("/to-ftp", toFtp);
    HttpOverride loop;
    loop.redirect = base_ + "/loop";
    Override("/loop", loop);
    HttpOverride big;
    big.bodyBytes = 2 * 1024 * 1024;
    Override("/big", big);
    HttpOverride slow;
    slow.delay = std::chrono::milliseconds(3000);
    Override("/slow", slow);

    WebRequestOptions small;
    small.maxBodySize = 1024 * 1024;
    WebRequestOptions quick;
    quick.timeout = std::chrono::milliseconds(200);
    const struct {
        const char* name;
        std::string url;
        WebRequestOptions options;
        std::string errorPart;
    } cases[] = {
        {"ftp", "ftp://127.0.0.1:1/file", {}, "\"ftp\" not supported or disabled"},
        {"file by Get", "file:///etc/passwd", {}, "\"file\" not supported or disabled"},
        {"redirect to file", base_ + "/to-file", {}, "\"file\" not supported or disabled"},
        {"redirect to ftp", base_ + "/to-ftp", {}, "\"ftp\" not supported or disabled"},
        {"redirect loop", base_ + "/loop", {}, "Maximum (5) redirects"},
        {"body over the cap", base_ + "/big", small, "Reply too large"},
        {"time-out", base_ + "/slow", quick, "timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url, c.options);
        ASSERT_TRUE(Wait(*request));
        EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
        EXPECT_EQ(request->text(), "");
        EXPECT_LE(request->body().size(), c.options.maxBodySize);
        EXPECT_EQ(request->body().find("root:"), std::string::npos);
    }
    // Followed redirects stay allowed between http addresses.
    HttpOverride toTime;
    toTime.redirect = base_ + "/time";
    Override("/to-time", toTime);
    auto followed = WebRequest::Get(base_ + "/to-time");
    ASSERT_TRUE(Wait(*followed));
    EXPECT_EQ(followed->error(), "");
    EXPECT_EQ(followed->status(), 200);
    // Without redirects the redirect reply itself is the failure.
    WebRequestOptions noRedirects;
    noRedirects.maxRedirects = 0;
    auto refused = WebRequest::Get(base_ + "/to-time", noRedirects);
    ASSERT_TRUE(Wait(*refused));
    EXPECT_EQ(refused->error(), "HTTP 302");
    EXPECT_EQ(refused->text(), "");
}

TEST_F(WebRequestTest, BodyUpToTheCapPassesOneByteMoreFails) {
    WebRequestOptions small;
    small.maxBodySize = 1000;
    HttpOverride body;
    body.bodyBytes = 1001;
    Override("/just-over", body);
    auto over = WebRequest::Post(base_ + "/just-over", WebForm{}, small);
    body.bodyBytes = 1000;
    Override("/at-cap", body);
    auto at = WebRequest::Post(base_ + "/at-cap", WebForm{}, small);
    ASSERT_TRUE(Wait(*over));
    ASSERT_TRUE(Wait(*at));
    EXPECT_EQ(over->error(), "Reply too large");
    EXPECT_EQ(at->error(), "");
    EXPECT_EQ(at->text().size(), 1000u);
}

TEST_F(WebRequestTest, LocalFilesOnlyFromTheDataFolder) {
    ASSERT_TRUE(PersistentData::WriteAllText("textures/pic.png", "picture bytes"));
    const std::filesystem::path root = PersistentData::path();
    folder_.Write("outside.txt", "secret");
    std::filesystem::create_symlink(folder_.path() / "outside.txt", root / "link.txt");
    std::filesystem::create_directories(root / "sub");

    WebRequestOptions small;
    small.maxBodySize = 4;
    const struct {
        const char* name;
        std::string url;
        WebRequestOptions options;
        std::string error;
    } cases[] = {
        {"inside", "file://" + (root / "textures/pic.png").string(), {}, ""},
        {"inside through ..", "file://" + (root / "sub/../textures/pic.png").string(), {}, ""},
        {"outside", "file://" + (folder_.path() / "outside.txt").string(), {}, "File outside the data folder"},
        {"system file", "file:///etc/passwd", {}, "File outside the data folder"},
        {"out by ..",
         "file://" + (root / ".." / folder_.path().filename() / "outside.txt").string(),
         {},
         "File outside the data folder"},
        {"link leading out", "file://" + (root / "link.txt").string(), {}, "File outside the data folder"},
        {"the folder itself", "file://" + root.string(), {}, "File outside the data folder"},
        {"a folder", "file://" + (root / "sub").string(), {}, "Cannot read file"},
        {"missing", "file://" + (root / "none.png").string(), {}, "Cannot read file"},
        {"relative", "file://textures/pic.png", {}, "Not a local file address"},
        {"http", "http://127.0.0.1:1/x", {}, "Not a local file address"},
        {"too large", "file://" + (root / "textures/pic.png").string(), small, "Reply too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::LoadFile(c.url, c.options);
        EXPECT_FALSE(request->isDone());  // only the frame's early update completes it
        ASSERT_TRUE(Wait(*request));
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->text(), c.error.empty() ? "picture bytes" : "");
    }
}

TEST_F(WebRequestTest, PictureReplies) {
    const std::string picture = TestSupport::TestPng(3, 2);
    const struct {
        const char* name;
        std::string body;
        std::optional<size_t> bodyBytes;
        std::string errorPart;  // empty: decodes
    } cases[] = {
        {"a PNG", picture, std::nullopt, ""},
        {"widest allowed", TestSupport::TestPng(4096, 1), std::nullopt, ""},
        {"too wide", TestSupport::TestPng(4097, 1), std::nullopt, "Not a picture: too large"},
        {"too tall", TestSupport::TestPng(1, 4097), std::nullopt, "Not a picture: too large"},
        {"not a PNG", "<html></html>", std::nullopt, "Not a picture: "},
        {"truncated", picture.substr(0, picture.size() / 2), std::nullopt, "Not a picture: "},
        {"over 8 MiB", "", WebRequestOptions::kMaxPictureBytes + 1, "Reply too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOverride reply;
        reply.body = c.body;
        reply.bodyBytes = c.bodyBytes;
        reply.contentType = "image/png";
        Override("/picture", reply);
        auto request = WebRequest::Get(base_ + "/picture", WebRequestOptions::Picture());
        ASSERT_TRUE(Wait(*request));
        if (c.errorPart.empty()) {
            EXPECT_EQ(request->error(), "");
            Ref<Texture2D> texture = request->texture();
            ASSERT_TRUE(texture);
            EXPECT_EQ(request->texture().get(), texture.get());  // made once
            EXPECT_EQ(texture->width() * 1000 + texture->height(), c.body == picture ? 3002 : 4096001);
        } else {
            EXPECT_EQ(request->error().rfind(c.errorPart, 0), 0u) << request->error();
            EXPECT_FALSE(request->texture());
            EXPECT_EQ(request->text(), "");
        }
    }
    // A plain request reads a PNG body as a texture when asked, and anything else as none.
    HttpOverride png;
    png.body = picture;
    Override("/plain", png);
    auto plain = WebRequest::Get(base_ + "/plain");
    ASSERT_TRUE(Wait(*plain));
    ASSERT_TRUE(plain->texture());
    EXPECT_EQ(plain->texture()->GetPixel(0, 0), Color(1, 0, 0, 1));
    auto text = WebRequest::Get(base_ + "/time");
    ASSERT_TRUE(Wait(*text));
    EXPECT_EQ(text->error(), "");
    EXPECT_FALSE(text->texture());
    // A local picture decodes the same way.
    ASSERT_TRUE(PersistentData::WriteAllText("textures/a.png", picture));
    ASSERT_TRUE(PersistentData::WriteAllText("textures/b.png", "broken"));
    auto local = WebRequest::LoadFile("file://" + PersistentData::GetFullPath("textures/a.png").string(),
                                      WebRequestOptions::Picture());
    auto broken = WebRequest::LoadFile("file://" + PersistentData::GetFullPath("textures/b.png").string(),
                                       WebRequestOptions::Picture());
    ASSERT_TRUE(Wait(*local));
    ASSERT_TRUE(Wait(*broken));
    ASSERT_TRUE(local->texture());
    EXPECT_EQ(local->texture()->width(), 3);
    EXPECT_EQ(broken->error().rfind("Not a picture: ", 0), 0u) << broken->error();
}

// A smaller side limit refuses from the header: a tiny file that declares huge sides fails
// the same way as a real large picture.
TEST_F(WebRequestTest, ThePictureSideLimitIsTheCallers) {
    const std::string huge = TestSupport::DeclaredSizePng(60000);
    WebRequestOptions small = WebRequestOptions::Picture();
    small.maxPictureSide = 2048;
    const struct {
        const char* name;
        std::string body;
        std::string error;
    } cases[] = {
        {"at the side", TestSupport::TestPng(2048, 1), ""},
        {"one above", TestSupport::TestPng(2049, 1), "Not a picture: too large"},
        {"a header that declares huge sides", huge, "Not a picture: too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOverride reply;
        reply.body = c.body;
        reply.contentType = "image/png";
        Override("/side", reply);
        auto request = WebRequest::Get(base_ + "/side", small);
        ASSERT_TRUE(Wait(*request));
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(static_cast<bool>(request->texture()), c.error.empty());
    }
}

TEST_F(WebRequestTest, DoneOnlyInTheFrame) {
    auto request = WebRequest::Get(base_ + "/time");
    bool called = false;
    request->set_completed([&](WebRequest& done) { called = done.isDone(); });
    // Let the transfer end on the worker; without a frame nothing changes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(called);
    ASSERT_TRUE(Wait(*request));
    EXPECT_TRUE(called);
    // A callback set afterwards runs at once.
    bool late = false;
    request->set_completed([&](WebRequest&) { late = true; });
    EXPECT_TRUE(late);
}

TEST_F(WebRequestTest, DroppedRequestsCallNothing) {
    HttpOverride slow;
    slow.delay = std::chrono::milliseconds(300);
    slow.body = "late";
    Override("/slow", slow);
    int calls = 0;
    auto inFlight = WebRequest::Get(base_ + "/slow");
    inFlight->set_completed([&](WebRequest&) { ++calls; });
    player_.Step();
    inFlight.reset();

    // One callback drops another request finished in the same frame.
    const std::filesystem::path root = PersistentData::path();
    ASSERT_TRUE(PersistentData::WriteAllText("a.txt", "a"));
    auto first = WebRequest::LoadFile("file://" + (root / "a.txt").string());
    auto second = WebRequest::LoadFile("file://" + (root / "a.txt").string());
    first->set_completed([&](WebRequest&) {
        ++calls;
        second.reset();
    });
    second->set_completed([&](WebRequest&) { ++calls; });
    // A callback may also drop its own request.
    auto self = WebRequest::LoadFile("file://" + (root / "a.txt").string());
    self->set_completed([&](WebRequest&) {
        ++calls;
        self.reset();
    });
    player_.Step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(self, nullptr);

    // The worker goes on: a later request completes, and the dropped one never calls.
    auto after = WebRequest::Get(base_ + "/slow");
    ASSERT_TRUE(Wait(*after));
    EXPECT_EQ(after->text(), "late");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player_.Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(WebRequestTest, RequestsOutliveTheirPlayer) {
    HttpOverride slow;
    slow.delay = std::chrono::milliseconds(2000);
    Override("/slow", slow);
    std::unique_ptr<WebRequest> request;
    {
        TestPlayer other;
        request = WebRequest::Get(base_ + "/slow");
        request->set_completed([](WebRequest&) { ADD_FAILURE() << "called after its player ended"; });
    }
    EXPECT_FALSE(request->isDone());
    request.reset();
    // The first player's worker is a separate one and still works.
    auto time = WebRequest::Get(base_ + "/time");
    ASSERT_TRUE(Wait(*time));
    EXPECT_EQ(time->error(), "");
}

}  // namespace WebRequestTests
}  // namespace Engine::Net
