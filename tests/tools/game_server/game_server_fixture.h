#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/test_player.h"
#include "engine/net/socket_client.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace GameServerTest {

using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::Json;

template <typename Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "game_server_test_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// The server's log lines, kept for the checks.
class LogCapture {
public:
    GameServerHost::LogSink Sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool Contains(const std::string& text) {
        for (const auto& line : lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool WaitFor(const std::string& text, int timeoutMs = 5000) {
        return WaitUntil([&] { return Contains(text); }, timeoutMs);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A client over the engine's socket client, with blocking requests.
class Client {
public:
    Client() : client_(Options()) {}
    ~Client() { client_.Disconnect(); }

    static Engine::Net::SocketClientOptions Options() {
        Engine::Net::SocketClientOptions options;
        options.connectTimeout = std::chrono::milliseconds(3000);
        options.handshakeTimeout = std::chrono::milliseconds(3000);
        return options;
    }

    // Connects and handshakes; false when the server did not take the handshake in time.
    bool Open(uint16_t port) {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        client_.Connect("127.0.0.1", port,
                        [this, done] { client_.Handshake([done](const std::string&) { done->set_value(); }); });
        return future.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }

    // The reply, or none after `timeoutMs`.
    std::optional<Json> Request(const std::string& route, Json body = Json::object(), int timeoutMs = 5000) {
        // Unique across the run: two clients of one profile must not reuse an id. A test may
        // choose its own.
        if (!body.contains("messageGuid")) body["messageGuid"] = "guid-" + std::to_string(++guid_);
        auto reply = std::make_shared<std::promise<std::string>>();
        auto future = reply->get_future();
        if (!client_.Request(route, body.dump(), [reply](const std::string& text) { reply->set_value(text); }))
            return std::nullopt;
        if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return std::nullopt;
        Json parsed = Json::parse(future.get(), nullptr, false);
        if (parsed.is_discarded()) return std::nullopt;
        if (body["messageGuid"].is_string()) {
            EXPECT_EQ(parsed.value("messageGuid", ""), body["messageGuid"].get<std::string>());
        }
        return parsed;
    }

    std::optional<Json> Login(const std::string& token, bool initial = true, Json extra = Json::object()) {
        Json body = {{"ids", {token}},
                     {"socialIds", Json::array()},
                     {"loginOptions", Json::array()},
                     {"defaultUserName", "Rider"},
                     {"deviceName", "test device"},
                     {"platform", "Android"},
                     {"appVersion", "1.0.0"},
                     {"initial", initial},
                     {"platformInfo", "AndroidPlatform"},
                     {"bestRegionCode", "eu"},
                     {"regionsPing", {{"eu", 20}}}};
        for (const auto& [key, value] : extra.items()) body[key] = value;
        return Request("connector.entryHandler.login", body);
    }

    Engine::Net::SocketClient& socket() { return client_; }
    Engine::Net::NetWorkState state() const { return client_.state(); }

private:
    Engine::Net::SocketClient client_;
    static inline std::atomic<int> guid_{0};
};

inline int32_t ErrorCode(const std::optional<Json>& reply) {
    if (!reply) return -1;
    if (reply->value("result", false)) return 0;
    return reply->value("errorCode", -2);
}

// A running server on ephemeral loopback ports over a fresh database and a small item folder.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("items/avatars.json",
                      R"([{"type":"AvatarInfo","name":"avatar_free","prices":[]},
                          {"type":"AvatarInfo","name":"avatar_paid","prices":[{"count":100,"gameResource":"coins"}]},
                          {"type":"AvatarInfo","name":"avatar_zero","prices":[{"count":0,"gameResource":"coins"}]}])");
        folder_.Write("items/background_free.json", R"({"type":"ProfileBackgroundInfo"})");
        folder_.Write("items/animation_paid.json",
                      R"({"type":"ProfileAnimationInfo","prices":[{"count":5,"gameResource":"gems"}]})");
        folder_.Write("items/smiles.json", R"({"type":"SmilePackInfo","name":"smiles_free"})");
        folder_.Write("items/other.json", R"({"type":"BikeInfo","name":"bike"})");
        folder_.Write("items/currencies.json",
                      R"([{"type":"GameCurrencyInfo","name":"coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"gems","absoluteRatio":0.01}])");
        config_.databasePath = (DatabaseFolder() / "profiles.db").string();
        config_.dataPath = (folder_.path() / "items").string();
        config_.heartbeatSeconds = 1;
        Configure(config_);
        host_ = std::make_unique<GameServerHost>(config_, log_.Sink());
        Register(*host_);
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
    }
    void TearDown() override {
        clients_.clear();
        if (host_) host_->Stop();
    }
    virtual void Configure(GameServerConfig&) {}
    virtual std::filesystem::path DatabaseFolder() { return folder_.path(); }
    virtual void Register(GameServerHost&) {}

    // A connected client on the connector, owned by the fixture.
    Client& Connect() {
        clients_.push_back(std::make_unique<Client>());
        EXPECT_TRUE(clients_.back()->Open(host_->connectorPort()));
        return *clients_.back();
    }
    // A client logged in with `token`; its profile id in `id`.
    Client& LoggedIn(const std::string& token, std::string* id = nullptr) {
        Client& client = Connect();
        const auto reply = client.Login(token);
        EXPECT_EQ(ErrorCode(reply), 0);
        if (id && reply) *id = reply->value("id", "");
        return client;
    }
    void Restart() {
        clients_.clear();
        host_->Stop();
        host_ = std::make_unique<GameServerHost>(config_, log_.Sink());
        Register(*host_);
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
    }

    Engine::TestPlayer player_;
    TempFolder folder_;
    LogCapture log_;
    GameServerConfig config_;
    std::unique_ptr<GameServerHost> host_;
    std::vector<std::unique_ptr<Client>> clients_;
};

// A server fixture with the test route "test.set", which writes the body's "profile" keys into
// the caller's profile as they are, and what the command tests read back of a profile.
class ProfileSetFixture : public ServerFixture {
protected:
    // A fixture that registers routes of its own adds this one too.
    void Register(GameServerHost& host) override { AddSetRoute(host); }
    static void AddSetRoute(GameServerHost& host) {
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.at("profile").items()) reply.Change(key, value);
                            });
    }
    // The stored profile of `token`, read through a login of a new client.
    Json Profile(const std::string& token) { return (*Connect().Login(token, false))["profileData"]; }
    // What the routes change: the profile's "<item>@<key>" values (balances, attempts, slots).
    static Json Holdings(const Json& profile) {
        Json kept = Json::object();
        for (const auto& [key, value] : profile.items()) {
            if (key.find('@') != std::string::npos) kept[key] = value;
        }
        return kept;
    }

    // One row of a refusal table: the request, the state it meets and the refusal expected.
    struct Refusal {
        std::string route;
        Json body;
        int32_t code = 0;
        std::string error;  // empty: the error text is not checked
        Json profile = Json::object();
        bool login = true;
        bool banned = false;
        int clockOffset = 0;  // seconds the server's clock is moved for the request
    };
    // Sends the row's request from a new client (logged in as `token` with the row's profile
    // written, banned when told) and checks its refusal; a refusal leaves the holdings as they
    // were. Callers stop on HasFatalFailure().
    void ExpectRefused(const std::string& token, const Refusal& row) {
        std::string id;
        Client& client = row.login ? LoggedIn(token, &id) : Connect();
        if (row.login) {
            ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", row.profile}})), 0);
        }
        if (row.banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        const Json before = row.login ? Holdings(Profile(token)) : Json();
        if (row.clockOffset != 0) host_->SetClockOffset(std::chrono::seconds(row.clockOffset));
        const auto reply = client.Request(row.route, row.body);
        if (row.clockOffset != 0) host_->SetClockOffset(std::chrono::seconds(0));
        EXPECT_EQ(ErrorCode(reply), row.code);
        if (!row.error.empty()) {
            EXPECT_EQ(reply->value("error", ""), row.error);
        }
        if (row.login) {
            EXPECT_EQ(Holdings(Profile(token)), before);
        }
    }
};

}  // namespace GameServerTest
