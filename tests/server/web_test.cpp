/*
 * Tests the web request class end to end: address building, completion and time-out rules, masked
 * logging, and the texture cache in memory and on disk. Most cases set an override or a picture
 * file on the local server, start a request on the carrier and step frames until it ends, then
 * compare the request's fields, the log and the server's request counts. The counts are what
 * separate a cache hit from a download. The last test works on the disk cache alone and kills a
 * forked writer halfway.
 */
#include "server/web.h"
#include "engine/core/log_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/file_utils.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/lang/date_time.h"
#include "engine/lang/text.h"
#include "engine/net/web_request.h"
#include "engine/render/texture2d.h"
#include "server/web_fixture.h"

namespace WebTests {
namespace WebTests {

using Corvel::Web;
using Engine::LogType;
using Engine::Ref;
using Engine::Texture2D;
using Tools::GameServer::Json;

// Whether a file decodes as a PNG.
bool Decodes(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = Engine::FileUtils::ReadWhole(file);
    // A file that cannot be read counts as one that does not decode.
    if (!bytes) return false;
    std::string error;
    return Engine::PngCodec::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error)
        .has_value();
}

TEST(WebAddress, ComposeUriAndCacheFileNames) {
    Web bare("http://h:1", "a/b");
    EXPECT_EQ(bare.ComposeUri(), "http://h:1/a/b");
    Web withArguments("http://h", "p");
    withArguments["name"] = std::string("a b&c=d");
    withArguments["n"] = int32_t{-7};
    withArguments["k y"] = std::string("\xC3\xA9\xF0\x9F\x98\x80");
    // Values are form-encoded: a space becomes "+", "&" becomes "%26", and text outside ASCII is
    // escaped byte by byte in UTF-8. Keys go in as they are, so "k y" keeps its space. Arguments
    // keep the order they were set in.
    EXPECT_EQ(withArguments.ComposeUri(), "http://h/p?name=a+b%26c%3Dd&n=-7&k y=%C3%A9%F0%9F%98%80");

    // The signed decimal 64-bit FNV-1a of the address's bytes.
    const struct {
        std::string url;
        std::string file;
    } cases[] = {
        {"", "-3750763034362895579.png"},
        {"a", "-5808556873153909620.png"},
        {"http://127.0.0.1:8080/pictures/red.png", "-2611456300400063051.png"},
        {"\xC3\xA9", "775207407765167617.png"},
    };
    // The hash is printed as a signed number, hence the minus signs: "a" hashes to
    // 12638187200555641996, which less 2^64 is -5808556873153909620. A change in this naming would
    // orphan the pictures already on disk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Web::GetFileName(c.url), c.file);
    }
}

TEST_F(WebTest, CompletionRules) {
    // Here skipOnError suppresses just the callback: the skipped rows still expect `error` to be
    // set and the error line to be logged.
    const struct {
        const char* name;
        int32_t status;
        std::string body;
        bool skipOnError;
        std::string error;
        bool called;
    } cases[] = {
        {"JSON reply", 200, R"({"result": true, "n": 2})", false, "", true},
        {"plain text", 200, "12345 ok", false, "", true},
        {"error key", 200, R"({"error": "x"})", false, "x", true},
        {"error key, skipped", 200, R"({"error": "x"})", true, "x", false},
        {"null error key", 200, R"({"error": null})", false, "", true},
        {"HTTP 404", 404, R"({"a": 1})", false, "HTTP 404", true},
        {"HTTP 500, skipped", 500, "broken", true, "HTTP 500", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOverride reply;
        reply.status = c.status;
        reply.body = c.body;
        Override("/rules", reply);
        auto web = std::make_shared<Web>(base_, "rules");
        web->skipOnError = c.skipOnError;
        int32_t calls = 0;
        web->Get(*carrier_, [&calls](Web& done) {
            ++calls;
            EXPECT_FALSE(done.isDone);  // set after the callback
        });
        // Waits on isDone rather than on the callback, because the skipped rows never call back.
        ASSERT_TRUE(RunUntil([&] { return web->isDone; }));
        const bool ok = c.error.empty();
        EXPECT_EQ(calls, c.called ? 1 : 0);
        EXPECT_EQ(web->error, c.error);
        EXPECT_EQ(web->hasError(), !ok);
        EXPECT_FALSE(web->isTimeout);
        EXPECT_EQ(web->query != nullptr, ok);
        // A status of 200 keeps the body even when its error key fails the request. {"error": "x"}
        // leaves text and hash set but query null, whereas the 404 row loses its body although
        // that is valid JSON.
        const bool success = ok || c.status == 200;
        EXPECT_EQ(web->text, success ? c.body : "");
        // Only a body that opens with a brace is expected to parse: "12345 ok" completes without
        // error, with query set and hash null.
        EXPECT_EQ(web->hash != nullptr, success && c.body.front() == '{');
        EXPECT_FALSE(web->texture);
        if (!ok) {
            EXPECT_EQ(Logged(LogType::Error).back(), "Error on " + base_ + "/rules: " + c.error);
        }
    }
}

TEST_F(WebTest, TimeOutsRunOnRealTime) {
    const struct {
        const char* name;
        float timeout;
        float timeScale;
        std::vector<float> stepsWhileHeld;
        bool timedOut;
    } cases[] = {
        // No time-out: 30 s of held reply, then the reply completes the request.
        {"none", 0, 1, {30, 30}, false},
        // The frame at 2.5 s is past the 2 s deadline; the reply comes only afterwards.
        {"past the deadline", 2, 1, {1, 1.5f}, true},
        // A paused game still times out.
        {"paused game", 2, 0, {1, 1.5f}, true},
    };
    // Counts over all rows, since one host serves the whole test: the rows wait for 1, 2 and 3
    // requests.
    uint64_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOverride held;
        held.hold = true;
        held.body = R"({"late": true})";
        Override("/held", held);
        Engine::Time::set_timeScale(c.timeScale);
        auto web = std::make_shared<Web>(base_, "held");
        web->timeout = c.timeout;
        int32_t calls = 0;
        web->Get(*carrier_, [&calls](Web&) { ++calls; });
        // The server holds it before the clock moves (a release before that would find nothing).
        ++requests;
        // Waits without stepping frames, so no engine time is used up before the steps below.
        ASSERT_TRUE(GameServerTest::WaitUntil([&] { return host_->httpRequestsCount("/held") == requests; }));
        for (const float step : c.stepsWhileHeld) {
            // Checked before each step, so the request must still be open after every step but the
            // last.
            EXPECT_FALSE(web->isDone);
            player_.Step(step);
        }
        EXPECT_EQ(web->isDone, c.timedOut);
        // Released for the timed-out rows too, which gives their late reply a chance to arrive and
        // be ignored.
        host_->ReleaseHeldHttpReplies("/held");
        ASSERT_TRUE(RunUntil([&] { return web->isDone; }));
        EXPECT_EQ(web->isTimeout, c.timedOut);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(web->text, c.timedOut ? "" : held.body);
        EXPECT_EQ(web->hash != nullptr, !c.timedOut);
        EXPECT_EQ(web->query != nullptr, !c.timedOut);
        // A time-out is reported through isTimeout and its own log line; `error` stays empty.
        EXPECT_EQ(web->error, "");
        EXPECT_EQ(LogContains("Timeout on " + base_ + "/held"), c.timedOut);
        // A timed-out request was dropped: nothing arrives later.
        player_.Frames(3);
        EXPECT_EQ(calls, 1);
        // The time scale is set back so that the paused row does not leave the engine's time
        // stopped.
        Engine::Time::set_timeScale(1);
        // LogContains searches the whole log, so without this the paused row would be satisfied by
        // the previous row's time-out line.
        player_.log().Clear();
    }
}

TEST_F(WebTest, PostSendsTheArgumentsAndLogsSecretsMasked) {
    auto web = std::make_shared<Web>(base_, "echo");
    web->debugLog = true;
    (*web)["title"] = std::string("Hello w\xC3\xB6rld");
    (*web)["count"] = int32_t{-42};
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // the string at once. The closing CR LF and two dashes resemble the start of a multipart
    // delimiter, so the blob must get through without being cut there.
    const std::string binary("\x00\x01\xFF\r\n--", 7);
    (*web)["blob"] = std::vector<uint8_t>(binary.begin(), binary.end());
    (*web)["token"] = std::string("s3cr3t-token");
    web->Post(*carrier_, nullptr);
    ASSERT_TRUE(RunUntil([&] { return web->isDone; }));
    ASSERT_EQ(web->error, "");
    const Json echo = Json::parse(web->text);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["query"], "");
    // The echo returns the body in base64, so the blob's raw bytes survive the trip through JSON.
    const std::vector<uint8_t> bytes = Engine::Text::FromBase64(echo["body"].get<std::string>());
    const std::string body(bytes.begin(), bytes.end());
    EXPECT_NE(body.find("name=\"title\"\r\n\r\nHello w\xC3\xB6rld\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"count\"\r\n\r\n-42\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Content-Type: application/octet-stream\r\n\r\n" + binary + "\r\n"), std::string::npos);
    EXPECT_NE(body.find("s3cr3t-token"), std::string::npos);  // sent as given
    const std::vector<std::string> infos = Logged(LogType::Log);
    ASSERT_FALSE(infos.empty());
    const std::string& posted = infos.front();
    // rfind with position 0 is a starts-with test. It stops at "blob:", leaving open how binary
    // values are printed.
    EXPECT_EQ(posted.rfind(base_ + "/echo\ntitle:Hello w\xC3\xB6rld\ncount:-42\nblob:", 0), 0u) << posted;
    // The token was set last, so it is the last line of the entry. Only the log hides it; the body
    // checked above carries the real value.
    EXPECT_EQ(posted.substr(posted.rfind('\n')), "\ntoken:***") << posted;

    // A GET's logged address masks secret values, also in the error line.
    HttpOverride missing;
    missing.status = 404;
    Override("/who", missing);
    auto get = std::make_shared<Web>(base_, "who");
    get->debugLog = true;
    (*get)["ids"] = std::string("profile-token");
    (*get)["x"] = int32_t{1};
    get->Get(*carrier_, nullptr);
    ASSERT_TRUE(RunUntil([&] { return get->isDone; }));
    // The value of "ids" is masked while "x" stays readable, and the separators are kept, so the
    // logged address still shows which arguments were sent.
    EXPECT_TRUE(LogContains(base_ + "/who?ids=***&x=1"));
    EXPECT_TRUE(LogContains("Error on " + base_ + "/who?ids=***&x=1: HTTP 404"));
    EXPECT_FALSE(LogContains("profile-token"));
    EXPECT_FALSE(LogContains("s3cr3t-token"));
}

// Dropping the carrier mid-flight drops the request; nothing is called.
TEST_F(WebTest, ADestroyedCarrierCallsNothing) {
    HttpOverride held;
    held.hold = true;
    Override("/held", held);
    auto web = std::make_shared<Web>(base_, "held");
    bool called = false;
    web->Get(*carrier_, [&called](Web&) { called = true; });
    player_.Step();
    // The request must have reached the server before the carrier goes, or this would only test a
    // request that was never sent.
    ASSERT_TRUE(GameServerTest::WaitUntil([&] { return host_->httpRequestsCount("/held") == 1; }));
    // carrier_ dangles from here on, so nothing below may start another request on it.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&carrier_->sceneNode()));
    host_->ReleaseHeldHttpReplies("/held");
    // A fixed number of frames, because isDone is expected to stay false and waiting for it would
    // run into the time limit.
    player_.Frames(5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(web->isDone);
}

// Adds texture fetching to the fixture. Downloads counts requests that reached the server, failed
// ones included, so a count that stands still means the picture came from a cache.
class WebTextureTest : public WebTest {
protected:
    std::string Url(const std::string& name) const { return base_ + "/pictures/" + name; }
    uint64_t Downloads(const std::string& name) const { return host_->httpRequestsCount("/pictures/" + name); }

    // GetTexture, run until its callback came; the texture it gave.
    Ref<Texture2D> Fetch(const std::string& name) {
        auto web = std::make_shared<Web>(base_, "pictures/" + name);
        bool called = false;
        Ref<Texture2D> got;
        web->GetTexture(*carrier_, [&](const Ref<Texture2D>& texture) {
            called = true;
            got = texture;
        });
        // A memory hit calls back inside GetTexture, and then this returns without running a
        // frame. A failed fetch calls back too, with an empty texture, so the caller checks the
        // result itself.
        EXPECT_TRUE(RunUntil([&] { return called; }));
        return got;
    }
};

TEST_F(WebTextureTest, MemoryThenDiskThenDownload) {
    const std::string url = Url("red.png");
    const std::filesystem::path file = Web::GetFilePath(url);
    EXPECT_EQ(file, Engine::PersistentData::path() / "textures" / Web::GetFileName(url));

    Ref<Texture2D> downloaded = Fetch("red.png");
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->width(), 2);
    EXPECT_EQ(downloaded->height(), 3);
    EXPECT_EQ(downloaded->GetPixels32().front(), Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(Downloads("red.png"), 1u);
    // The PNG and the local date-time of the save beside it.
    EXPECT_TRUE(Decodes(file));
    // The match is exact to the tick, so no frame may move the clock between the save and this
    // read. Fetch stops stepping as soon as its callback has come.
    EXPECT_EQ(Engine::FileUtils::ReadWhole(file.string() + ".inf"), std::to_string(Engine::DateTime::Now().Ticks()));

    // Memory: the same texture, at once.
    auto again = std::make_shared<Web>(base_, "pictures/red.png");
    Ref<Texture2D> fromMemory;
    again->GetTexture(*carrier_, [&](const Ref<Texture2D>& texture) { fromMemory = texture; });
    // Compared right after the call with no frame in between: a memory hit must answer during
    // GetTexture, and with the same object.
    EXPECT_EQ(fromMemory.get(), downloaded.get());

    // Disk: a new texture of the same pixels, no download.
    Web::ResetCache();
    Ref<Texture2D> fromDisk = Fetch("red.png");
    ASSERT_TRUE(fromDisk);
    // A different object with equal pixels shows that the picture was decoded anew and did not
    // come from memory.
    EXPECT_NE(fromDisk.get(), downloaded.get());
    EXPECT_EQ(fromDisk->GetPixels32(), downloaded->GetPixels32());
    EXPECT_EQ(Downloads("red.png"), 1u);
    // What came from disk is not kept in memory: without the file it downloads again.
    std::filesystem::remove(file);
    EXPECT_TRUE(Fetch("red.png"));
    // The second download also proves the point about memory: had the disk read filled it, the
    // count would still be 1.
    EXPECT_EQ(Downloads("red.png"), 2u);
}

TEST_F(WebTextureTest, FailuresDownloadAgain) {
    // A failed download leaves an empty entry; the next call downloads again.
    EXPECT_FALSE(Fetch("missing.png"));
    EXPECT_FALSE(Fetch("missing.png"));
    // Two fetches, two requests: a failure is not remembered as an answer.
    EXPECT_EQ(Downloads("missing.png"), 2u);
    // Nothing may be written for a failed download, or later runs would find a file that is no
    // picture.
    EXPECT_FALSE(std::filesystem::exists(Web::GetFilePath(Url("missing.png"))));

    // A reply that is no picture fails the request.
    folder_.Write("pictures/fake.png", "<html>not a picture</html>");
    EXPECT_FALSE(Fetch("fake.png"));
    EXPECT_TRUE(LogContains("Error on " + Url("fake.png") + ": Not a picture"));

    // A corrupt disk file is logged and replaced by the download.
    const std::filesystem::path file = Web::GetFilePath(Url("red.png"));
    // Plants the bad file under the name the cache will look up for this address, so the fetch
    // meets it before it turns to the server.
    ASSERT_TRUE(Engine::PersistentData::WriteAllText("textures/" + Web::GetFileName(Url("red.png")), "garbage"));
    // The failures above logged errors of their own; they must go for the count of exactly one
    // below to hold.
    player_.log().Clear();
    EXPECT_TRUE(Fetch("red.png"));
    // The first request for this picture in the test, caused by the unreadable cache file.
    EXPECT_EQ(Downloads("red.png"), 1u);
    const std::vector<std::string> errors = Logged(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().rfind("Not a picture: ", 0), 0u) << errors.front();
    EXPECT_TRUE(Decodes(file));
}

// A writer killed between a cache file's temporary file and its rename leaves the old picture
// or none, never a ".png" that does not decode.
TEST(WebCache, AKilledWriterLeavesNoBrokenPicture) {
    Engine::TestPlayer player;
    Corvel::Web::ResetCache();
    Texture2D& red = Texture2D::Create(2, 2);
    red.SetPixel(0, 0, Engine::Color(1, 0, 0, 1));
    // Serves only as the cache key; nothing in this test sends a request to it.
    const std::string url = "http://127.0.0.1:1/pictures/killed.png";
    const std::filesystem::path file = Web::GetFilePath(url);
    const auto killedPut = [&] {
        // The child gets a copy of the player and the texture, so the hook set there does not
        // reach the parent, whose own CachePut below runs through.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Called when the new data is written but has not yet replaced the old file. SIGKILL
            // cannot be caught, so no cleanup code runs in the child.
            Engine::PlayerContext::Require().device().dataFolder().set_beforeReplaceHook([] { raise(SIGKILL); });
            Web::CachePut(url, Ref<Texture2D>(&red));
            // Reached only if the hook never fired; the parent then sees a normal exit and fails
            // the check on WIFSIGNALED. _exit also keeps the child from running the test program's
            // exit handlers.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    // First round, with no earlier picture: the kill must leave none.
    killedPut();
    EXPECT_FALSE(std::filesystem::exists(file));
    // Looks at every name in the folder, since a half-written picture could also lie under another
    // one. Leftovers without the ".png" extension are accepted.
    for (const auto& entry : std::filesystem::directory_iterator(Web::GetDirectory())) {
        if (entry.path().extension() == ".png") ADD_FAILURE() << entry.path();
    }
    Web::CachePut(url, Ref<Texture2D>(&red));
    ASSERT_TRUE(Decodes(file));
    const std::optional<std::string> before = Engine::FileUtils::ReadWhole(file);
    // Changes the picture, so a write that got through would alter the file's bytes. With the same
    // pixels the comparison below could pass even if the file had been replaced.
    red.SetPixel(1, 1, Engine::Color(0, 0, 1, 1));
    killedPut();
    EXPECT_EQ(Engine::FileUtils::ReadWhole(file), before);
    Corvel::Web::ResetCache();
}

}  // namespace WebTests
}  // namespace WebTests
