/*
 * Checks how remote pictures are permitted, downloaded, decoded and cached, using a real HTTP
 * server inside the test process. The fixture allows the server's address as an origin, wakes the
 * cache module and counts its change events; tests then ask for an address, step frames until an
 * event or a condition arrives, and ask again for the result. Request counts on the server show
 * what was really fetched. The later tests put a texture source component over the same server,
 * with a cache of its own. Policy, events and that cache are static, so they are reset before and
 * after each test.
 */
#include "social/users/remote_picture_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/instance.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"
#include "social/users/data_source_remote_texture.h"
#include "social/users/gui_item_view_i_user_data_picture.h"
#include "social/users/picture_address_policy.h"
#include "social/users/user_data.h"
#include "support/item_data_test.h"
#include "support/png_fixtures.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/reflection_utils.h"

namespace RemotePictureCacheTests {

using namespace Corvel::Brolt;
using Corvel::Brolt::DataBinding::DataSourceRemoteTexture;
using Tools::GameServer::HttpOverride;

// The embedded server's HTTP face as an allowed origin, "https://pics.example" from the
// module's data, and the cache module.
class RemotePictureCacheTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        WriteLoader("[]");
        PictureAddressPolicy::Reset();
        RemotePictureCache::ResetEvents();
        DataSourceRemoteTexture::ResetCache();
        config_.databasePath = (folder_.path() / "profiles.db").string();
        host_ = std::make_unique<Tools::GameServer::GameServerHost>(config_, [](const std::string&) {});
        std::string error;
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(host_->Start(error)) << error;
        face_ = "http://127.0.0.1:" + std::to_string(host_->httpPort());
        // Comes after the policy's Reset, which would otherwise take the origin away again. The
        // port is read after the server has started.
        ASSERT_TRUE(PictureAddressPolicy::AddAllowedOrigin(face_));
        Engine::SceneNode& node = Engine::SceneNode::Create("Pictures");
        // The node is inactive while the component is added, so the origins can be filled in
        // before the module wakes. Waking is when it hands them to the policy.
        node.SetActive(false);
        cache_ = &node.AddComponent<RemotePictureCache>();
        cache_->allowedOrigins = {"https://pics.example", "http://pics.example"};
        node.SetActive(true);
        // The handler captures this fixture, which is why TearDown resets the events while the
        // fixture still exists.
        RemotePictureCache::dataChanged.Add([this] { ++changes_; });
    }
    void TearDown() override {
        host_->Stop();
        RemotePictureCache::ResetEvents();
        DataSourceRemoteTexture::ResetCache();
        PictureAddressPolicy::Reset();
        ItemDataTest::TearDown();
    }

    void Serve(const std::string& path, std::string body, bool hold = false) {
        HttpOverride reply;
        // The content type is image/png whatever the body holds. A held reply stays on the server
        // until ReleaseHeldHttpReplies is called for its path, which lets a test decide the order
        // of answers.
        reply.body = std::move(body);
        reply.contentType = "image/png";
        reply.hold = hold;
        host_->SetHttpOverride(path, reply);
    }
    // Frames until `done`; false after 10 s of real time.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first step, so one that already holds costs no frame.
        // The limit is in real time because the server answers in real time, while each step
        // advances the program by a fixed 0.02 s.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player.Step(0.02f);
        }
        return true;
    }
    // Reads `url` until its download has ended; its picture.
    Engine::Ref<Engine::Texture2D> Download(const std::string& url) {
        // The event count grows through the whole test, so the end of this download is recognised
        // by a rise over the value taken before the request. The event also comes for a failed
        // download, so waiting works for both outcomes.
        const int before = changes_;
        // Expects that no picture is there yet, so the helper suits an address that is new or has
        // been dropped from the cache.
        EXPECT_FALSE(RemotePictureCache::GetTexture(url, true));
        EXPECT_TRUE(StepUntil([&] { return changes_ > before; }));
        // Asks with loading allowed on purpose: after a failure this second read has to return
        // nothing without sending another request, which callers check through the request count.
        return RemotePictureCache::GetTexture(url, true);
    }

    TestSupport::TempFolder folder_;
    Tools::GameServer::GameServerConfig config_;
    std::unique_ptr<Tools::GameServer::GameServerHost> host_;
    std::string face_;
    RemotePictureCache* cache_ = nullptr;
    int changes_ = 0;
};

TEST_F(RemotePictureCacheTest, OnlyAllowedOriginsAreFetched) {
    // The plain http origin of the data was refused when the module woke.
    EXPECT_EQ(Count(Engine::LogType::Error, "Picture origin refused: http://pics.example"), 1);
    // An origin is scheme, host and port. The three calls fail for plain http to a host name, for
    // a path and for a user name.
    EXPECT_FALSE(PictureAddressPolicy::AddAllowedOrigin("http://localhost:80"));
    EXPECT_FALSE(PictureAddressPolicy::AddAllowedOrigin("https://pics.example/pictures"));
    EXPECT_FALSE(PictureAddressPolicy::AddAllowedOrigin("https://name@pics.example"));

    const std::string port = std::to_string(host_->httpPort());
    // A neighbouring port shows that the port is part of the comparison. 65535 is the highest
    // port, so there the lower neighbour is used instead of 65536.
    const std::string otherPort = std::to_string(host_->httpPort() == 65535 ? 65534 : host_->httpPort() + 1);
    const struct {
        std::string url;
        bool allowed;
        const char* warned;  // the refusal's host, "" for none
    } cases[] = {
        {face_ + "/pictures/a.png", true, ""},
        {"http://127.0.0.1:" + otherPort + "/pictures/a.png", false, "127.0.0.1"},
        {"http://localhost:" + port + "/pictures/a.png", false, "localhost"},
        {"https://PICS.example/a.png", true, ""},
        {"http://pics.example/a.png", false, "pics.example"},
        {"https://pics.example:8443/a.png", false, "pics.example"},
        {"https://pics.example@other.example/a.png", false, "other.example"},
        {"https://name@pics.example/a.png", false, "pics.example"},
        {"https://pics.example.other.example/a.png", false, "pics.example.other.example"},
        {"file:///etc/passwd", false, "(unreadable)"},
        {"data:image/png;base64,iVBORw0KGgo=", false, "(unreadable)"},
        {"ftp://pics.example/a", false, "pics.example"},
        {"/pictures/a.png", false, "(unreadable)"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Several rows are refused under the same host, so each compares with the count taken just
        // before it, not with one.
        const int32_t before = Count(Engine::LogType::Warning, std::string("Picture address refused: ") + c.warned);
        EXPECT_EQ(PictureAddressPolicy::IsAllowed(c.url), c.allowed);
        if (*c.warned != '\0') {
            EXPECT_EQ(Count(Engine::LogType::Warning, std::string("Picture address refused: ") + c.warned), before + 1);
        }
        // Nothing refused is ever asked for; the entry stays without a picture.
        if (!c.allowed) {
            const int32_t downloads = cache_->downloads();
            EXPECT_FALSE(RemotePictureCache::GetTexture(c.url, true));
            // Asked twice because the first read may leave an entry behind; the second must not
            // take that entry as a reason to download.
            EXPECT_FALSE(RemotePictureCache::GetTexture(c.url, true));
            EXPECT_EQ(cache_->downloads(), downloads);
        }
    }
    // Still zero although one row allows this very path: that row asked the policy alone, and
    // asking the policy fetches nothing.
    EXPECT_EQ(host_->httpRequestsCount("/pictures/a.png"), 0u);
}

TEST_F(RemotePictureCacheTest, EachAddressIsDownloadedOnce) {
    Serve("/pictures/a.png", TestSupport::TestPng(5, 4));
    const std::string url = face_ + "/pictures/a.png";
    EXPECT_FALSE(RemotePictureCache::GetTexture(url, false));  // no load: nothing asked
    EXPECT_FALSE(RemotePictureCache::GetTexture(url, true));
    EXPECT_FALSE(RemotePictureCache::GetTexture(url, true));  // still loading
    ASSERT_TRUE(StepUntil([&] { return changes_ > 0; }));
    const Engine::Ref<Engine::Texture2D> picture = RemotePictureCache::GetTexture(url, true);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 5);
    // Two reads asked for the picture while it was not there, yet one change event and one request
    // came of them, so the second read joined the running download.
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(host_->httpRequestsCount("/pictures/a.png"), 1u);
}

TEST_F(RemotePictureCacheTest, RepliesOutsideThePictureCapsLeaveNoPicture) {
    HttpOverride redirect;
    // The target is a valid picture that loads at the end of the test, so the failure here is due
    // to the redirect and not to where it leads.
    redirect.redirect = face_ + "/pictures/ok.png";
    host_->SetHttpOverride("/pictures/redirect.png", redirect);
    Serve("/pictures/ok.png", TestSupport::TestPng(2, 2));
    HttpOverride large;
    // One byte over 2 MiB: 2 × 1,048,576 + 1 = 2,097,153.
    large.bodyBytes = size_t{2} * 1024 * 1024 + 1;
    host_->SetHttpOverride("/pictures/large.png", large);
    // The picture has just 2049 pixels in all, so it is refused for its width and not for its
    // area.
    Serve("/pictures/wide.png", TestSupport::TestPng(2049, 1));
    Serve("/pictures/declared.png", TestSupport::DeclaredSizePng(4096));
    HttpOverride text;
    text.body = "not a picture";
    host_->SetHttpOverride("/pictures/text.png", text);
    for (const char* path : {"/pictures/redirect.png", "/pictures/large.png", "/pictures/wide.png",
                             "/pictures/declared.png", "/pictures/text.png"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Download(face_ + path));
        // Download reads the address a second time after the failure, so a count of one shows that
        // failures are kept like pictures.
        EXPECT_EQ(host_->httpRequestsCount(path), 1u);  // the failure is remembered
    }
    EXPECT_EQ(host_->httpRequestsCount("/pictures/ok.png"), 0u);  // the redirect was not followed
    EXPECT_TRUE(Download(face_ + "/pictures/ok.png"));
}

TEST_F(RemotePictureCacheTest, TheBoundDropsTheLeastRecentlyRead) {
    for (const char* name : {"a", "b", "c", "d"})
        Serve(std::string("/pictures/") + name + ".png", TestSupport::TestPng(4, 4));
    // A 4 × 4 picture at 4 bytes a pixel takes 64 bytes, so the bound is 192. A fourth picture
    // would make 256, and dropping one brings it back to the bound.
    cache_->entries().maxPixelBytes = 3 * 4 * 4 * 4;  // three 4 × 4 pictures
    const auto url = [&](const char* name) { return face_ + "/pictures/" + name + ".png"; };
    ASSERT_TRUE(Download(url("a")));
    ASSERT_TRUE(Download(url("b")));
    ASSERT_TRUE(Download(url("c")));
    // A read counts as use even when loading is not allowed. The order from oldest to newest is
    // now b, c, a, so the fourth picture pushes out b.
    ASSERT_TRUE(RemotePictureCache::GetTexture(url("a"), false));  // a read again: b is the oldest
    ASSERT_TRUE(Download(url("d")));
    // Loading is off in these checks; otherwise looking for a dropped picture would start a
    // download and change what is being measured.
    EXPECT_FALSE(RemotePictureCache::GetTexture(url("b"), false));
    EXPECT_TRUE(RemotePictureCache::GetTexture(url("a"), false));
    EXPECT_TRUE(RemotePictureCache::GetTexture(url("c"), false));
    EXPECT_EQ(cache_->entries().count(), 3u);
    // Read again after it was dropped, it downloads once more.
    ASSERT_TRUE(Download(url("b")));
    EXPECT_EQ(host_->httpRequestsCount("/pictures/b.png"), 2u);
    EXPECT_EQ(host_->httpRequestsCount("/pictures/a.png"), 1u);
}

TEST_F(RemotePictureCacheTest, ThePictureViewStartsTheDownloadWhenRead) {
    Serve("/pictures/view.png", TestSupport::TestPng(4, 3));
    auto user = std::make_shared<UserData>();
    GUIItemViewIUserDataPicture& view = Engine::SceneNode::Create("View").AddComponent<GUIItemViewIUserDataPicture>();
    view.SetItem(Engine::Any(std::shared_ptr<IUserData>(user)));
    EXPECT_EQ(view.userData(), user);
    EXPECT_FALSE(view.hasAvatarUrl());
    // Without an address the view asks the cache for no download, as the count on the next line
    // shows.
    EXPECT_FALSE(view.userPicture());
    EXPECT_EQ(cache_->downloads(), 0);

    // Changes the user object that the view already holds, without setting the item again. The
    // view sees the address because it reads it from the user on each call.
    user->avatarUrl_ = face_ + "/pictures/view.png";
    EXPECT_TRUE(view.hasAvatarUrl());
    EXPECT_FALSE(view.hasUserPicture());  // the first read starts the download
    ASSERT_TRUE(StepUntil([&] { return changes_ > 0; }));
    ASSERT_TRUE(view.hasUserPicture());
    EXPECT_EQ(view.userPicture()->width(), 4);
    EXPECT_EQ(host_->httpRequestsCount("/pictures/view.png"), 1u);
}

// The texture source over the same face.
class DataSourceRemoteTextureTest : public RemotePictureCacheTest {
protected:
    DataSourceRemoteTexture& Source() {
        return Engine::SceneNode::Create("Source").AddComponent<DataSourceRemoteTexture>();
    }
};

TEST_F(DataSourceRemoteTextureTest, LoadsOnceAndKeepsTheAnswerOfTheCurrentAddress) {
    // Held on the server, so the answer for the first address can be made to arrive after the
    // answer for the second.
    Serve("/pictures/old.png", TestSupport::TestPng(3, 3), true);
    Serve("/pictures/new.png", TestSupport::TestPng(6, 6));
    DataSourceRemoteTexture& source = Source();
    source.set_url(face_ + "/pictures/old.png");
    EXPECT_TRUE(source.isLoading());
    source.set_url(face_ + "/pictures/old.png");  // the same address: nothing
    // Waits until the request has reached the server, so the address is changed while a download
    // is truly under way. The count of one also covers the repeated set_url above.
    ASSERT_TRUE(StepUntil([&] { return host_->httpRequestsCount("/pictures/old.png") == 1; }));

    source.set_url(face_ + "/pictures/new.png");
    ASSERT_TRUE(StepUntil([&] { return source.hasTexture(); }));
    EXPECT_EQ(source.texture()->width(), 6);
    host_->ReleaseHeldHttpReplies("/pictures/old.png");
    // The source already shows the new picture, so its own state cannot tell when the old answer
    // arrives. The entry appearing in the shared cache does.
    ASSERT_TRUE(StepUntil([&] { return DataSourceRemoteTexture::cache().Find(face_ + "/pictures/old.png"); }));
    EXPECT_EQ(source.texture()->width(), 6);  // the old answer is ignored, but cached
    EXPECT_TRUE(DataSourceRemoteTexture::cache().Find(face_ + "/pictures/old.png")->texture);
    EXPECT_EQ(host_->httpRequestsCount("/pictures/old.png"), 1u);

    // A failure is remembered: a reload asks nothing.
    HttpOverride text;
    text.body = "no";
    host_->SetHttpOverride("/pictures/bad.png", text);
    source.set_url(face_ + "/pictures/bad.png");
    ASSERT_TRUE(StepUntil([&] { return !source.isLoading(); }));
    EXPECT_FALSE(source.hasTexture());
    // Even a forced reload is answered from the remembered failure, which is why the source is not
    // loading right after the call.
    source.ForceReload();
    EXPECT_FALSE(source.isLoading());
    EXPECT_EQ(host_->httpRequestsCount("/pictures/bad.png"), 1u);
    // A refused address fails at once, without a request.
    source.set_url("https://elsewhere.example/a.png");
    EXPECT_FALSE(source.isLoading());
    EXPECT_FALSE(source.hasTexture());
}

TEST_F(DataSourceRemoteTextureTest, ADestroyedSourceDropsItsDownload) {
    Serve("/pictures/slow.png", TestSupport::TestPng(3, 3), true);
    DataSourceRemoteTexture& source = Source();
    source.set_url(face_ + "/pictures/slow.png");
    // The source is destroyed after its request has arrived, so what gets dropped is a running
    // download and not one that was still to start.
    ASSERT_TRUE(StepUntil([&] { return host_->httpRequestsCount("/pictures/slow.png") == 1; }));
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&source.sceneNode()));
    host_->ReleaseHeldHttpReplies("/pictures/slow.png");
    // The test expects that nothing happens, so there is no condition to wait for. Fifty rounds of
    // 2 ms give the released answer at least 100 ms and fifty frames to show up.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        player.Step(0.02f);
    }
    // A null entry means that neither a picture nor a failure was stored. This differs from a
    // living source that changed its address, whose late answer does get cached.
    EXPECT_EQ(DataSourceRemoteTexture::cache().Find(face_ + "/pictures/slow.png"), nullptr);
}

TEST_F(DataSourceRemoteTextureTest, TwoSourcesBothDownloadAndTheFirstAnswerIsKept) {
    Serve("/pictures/two.png", TestSupport::TestPng(3, 3), true);
    DataSourceRemoteTexture& first = Source();
    first.set_url(face_ + "/pictures/two.png");
    ASSERT_TRUE(StepUntil([&] { return host_->httpRequestsCount("/pictures/two.png") == 1; }));
    // Replaces the reply for later requests on this path, while the first request stays held. The
    // differing sizes, 3 and 7, tell which answer a texture came from.
    Serve("/pictures/two.png", TestSupport::TestPng(7, 7));
    DataSourceRemoteTexture& second = Source();
    second.set_url(face_ + "/pictures/two.png");
    ASSERT_TRUE(StepUntil([&] { return second.hasTexture(); }));
    // The second source does not join the download of the first: the cache knows finished answers,
    // so each source sends its own request.
    EXPECT_EQ(host_->httpRequestsCount("/pictures/two.png"), 2u);
    host_->ReleaseHeldHttpReplies("/pictures/two.png");
    ASSERT_TRUE(StepUntil([&] { return first.hasTexture(); }));
    // The first source gets the entry that is already cached, not its own 3 × 3 answer. Both
    // sources therefore share one texture object, as the next line checks.
    EXPECT_EQ(first.texture()->width(), 7);  // the second request answered first
    EXPECT_EQ(second.texture().get(), first.texture().get());
}

// An address from data, with nothing loaded, is loaded on the source's first frame.
TEST_F(DataSourceRemoteTextureTest, TheFirstFrameLoadsTheAddressFromData) {
    Serve("/pictures/data.png", TestSupport::TestPng(2, 5));
    Engine::SceneNode& node = Engine::SceneNode::Create("Source");
    // Keeps the source from starting before its address is in place, in the same way as the module
    // in SetUp.
    node.SetActive(false);
    auto& source = node.AddComponent<DataSourceRemoteTexture>();
    // Writes the field directly and so goes around set_url, which would start the load at once.
    // That is why the source is not loading on the next line.
    ASSERT_TRUE(Corvel::Reflection::ReflectionUtils::SetFieldValue(Engine::Reflect::Instance::Of(&source), "_url",
                                                                   Engine::Any(face_ + "/pictures/data.png")));
    EXPECT_FALSE(source.isLoading());
    node.SetActive(true);
    // One step is enough for the source to notice the address. The download itself then ends in
    // real time, so StepUntil waits for the texture.
    player.Step(0.02f);
    EXPECT_EQ(source.url(), face_ + "/pictures/data.png");
    ASSERT_TRUE(StepUntil([&] { return source.hasTexture(); }));
    EXPECT_EQ(source.texture()->height(), 5);
}

}  // namespace RemotePictureCacheTests
