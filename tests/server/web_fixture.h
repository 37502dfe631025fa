/*
 * Runs web requests against a real HTTP server on loopback inside a unit test. SetUp writes a
 * picture, starts the server on a port it picks and creates the carrier; tests then script replies
 * by path and step frames with RunUntil until a request has finished. The server answers in real
 * time while the engine's clock moves only by the stepped deltas, so waiting needs both sleeping
 * and stepping.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/color32.h"
#include "engine/render/png_codec.h"
#include "server/web.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/corvel_types.h"

namespace WebTests {

using GameServerTest::TempFolder;
using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::HttpOverride;

// The behaviour whose routines carry the requests.
class Carrier : public Engine::Behaviour {};

// A PNG of `width` × `height` pixels, each of them `color`.
inline std::string Png(int32_t width, int32_t height, Engine::Color32 color) {
    // Each side is widened before multiplying, so the product is not computed in 32 bits.
    const std::vector<Engine::Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), color);
    const std::vector<uint8_t> bytes = Engine::PngCodec::Encode(width, height, pixels);
    return std::string(bytes.begin(), bytes.end());
}

// A player, a local server's HTTP face on loopback (pictures from a temporary folder) and a
// carrier behaviour; an empty texture cache before and after.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Corvel::Web::ResetCache();
        GameServerConfig config;
        config.databasePath = (folder_.path() / "profiles.db").string();
        config.picturesPath = (folder_.path() / "pictures").string();
        // Read once here: a test class that wants another country must set countryCode_ before
        // this SetUp runs.
        config.countryCode = countryCode_;
        // Two wide and three high, so a decoder that swaps the sides is noticed.
        folder_.Write("pictures/red.png", Png(2, 3, Engine::Color32(255, 0, 0, 255)));
        host_ = std::make_unique<GameServerHost>(config, [](const std::string&) {});
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
        // The port is known only once the server has started.
        base_ = "http://127.0.0.1:" + std::to_string(host_->httpPort());
        carrier_ = &Engine::SceneNode::Create("Carrier").AddComponent<Carrier>();
    }
    void TearDown() override {
        host_->Stop();
        Corvel::Web::ResetCache();
    }

    // Runs frames of `delta` until `done` answers true; false after 10 s of real time.
    bool RunUntil(const std::function<bool()>& done, float delta = Engine::TestPlayer::kDefaultDelta) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            // Checked only after `done` said no, so a condition that is met late still counts as
            // met.
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Gives the server real time to answer; without it the loop would run through many
            // frames before a reply could arrive. With the default `delta`, engine time and real
            // time need not agree.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player_.Step(delta);
        }
        return true;
    }
    void Override(const std::string& path, HttpOverride reply) { host_->SetHttpOverride(path, std::move(reply)); }

    // Log entries of a kind, in order.
    std::vector<std::string> Logged(Engine::LogType type) {
        // Messages are copied out, so the result stays valid when the log is cleared.
        std::vector<std::string> lines;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.type == type) lines.push_back(entry.message);
        }
        return lines;
    }
    bool LogContains(std::string_view part) {
        // Searches entries of every type, so a match does not tell an error from a plain line.
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.message.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::string countryCode_ = "XX";
    // Members are destroyed in reverse order: the host goes before the folder holding its database
    // and pictures, and the player goes after both.
    Engine::TestPlayer player_;
    TempFolder folder_;
    std::unique_ptr<GameServerHost> host_;
    std::string base_;
    // Owned by its scene node; it dangles once a test destroys that node.
    Carrier* carrier_ = nullptr;
};

}  // namespace WebTests
