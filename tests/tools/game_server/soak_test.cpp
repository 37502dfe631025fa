// Many clients at once on loopback: every command answered, nothing wrong in the log.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace SoakTests {

// The database sits in memory where the machine has a tmpfs: the soak is about sessions and
// the io thread, and a loaded disk's fsync times would make it wait on other programs.
class GameServerSoak : public ServerFixture {
protected:
    // A long heartbeat: with 5,000 commands queued on one io thread under the sanitizers, and
    // each loading its whole profile, a beat can be answered later than the client waits, and a
    // client that gives the server up drops its commands unanswered.
    void Configure(GameServerConfig& config) override { config.heartbeatSeconds = 15; }
    std::filesystem::path DatabaseFolder() override {
        if (!std::filesystem::is_directory("/dev/shm")) return folder_.path();
        memoryFolder_ = std::make_unique<TempFolder>("/dev/shm");
        return memoryFolder_->path();
    }
    void TearDown() override {
        ServerFixture::TearDown();
        memoryFolder_.reset();
    }

    std::unique_ptr<TempFolder> memoryFolder_;
};

TEST_F(GameServerSoak, FiftyClientsHundredCommandsEach) {
    constexpr int kClients = 50;
    constexpr int kCommands = 100;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Client>());
        ASSERT_TRUE(clients.back()->Open(host_->connectorPort()));
        ASSERT_EQ(ErrorCode(clients.back()->Login("soak-" + std::to_string(i))), 0);
    }
    // Each client keeps all its commands in flight at once: a name change every fourth
    // command (one transaction each), server time and online users in between.
    std::atomic<int> answered{0};
    std::atomic<int> failed{0};
    for (int i = 0; i < kClients; ++i) {
        for (int k = 0; k < kCommands; ++k) {
            const std::string route = k % 4 == 0   ? "profile.profileHandler.changeUserName"
                                      : k % 4 == 1 ? "connector.entryHandler.getServerTime"
                                      : k % 4 == 2 ? "connector.entryHandler.getOnlineUsers"
                                                   : "profile.profileHandler.changeUserAvatar";
            Json body = {{"messageGuid", std::to_string(i) + "-" + std::to_string(k)}};
            if (k % 4 == 0) body["userName"] = "Soak " + std::to_string(i) + " " + std::to_string(k);
            if (k % 4 == 3) body["item"] = "avatar_free";
            ASSERT_TRUE(clients[i]->socket().Request(route, body.dump(), [&answered, &failed](const std::string& text) {
                const Json reply = Json::parse(text, nullptr, false);
                if (!reply.is_object() || reply.value("result", false) != true) ++failed;
                ++answered;
            }));
        }
    }
    // A bound for a hang, not a speed goal: every command loads its whole profile, and under the
    // sanitizers with the other test binaries beside it the 5,000 take some 10 to 30 s.
    ASSERT_TRUE(WaitUntil([&] { return answered.load() == kClients * kCommands; }, 90000)) << answered.load();
    EXPECT_EQ(failed.load(), 0);
    for (int i = 0; i < kClients; ++i) {
        const auto login = clients[i]->Login("soak-" + std::to_string(i), false);
        EXPECT_EQ((*login)["profileData"]["userName"], "Soak " + std::to_string(i) + " 96");
    }
    clients.clear();
    for (const auto& line : log_.lines()) {
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

}  // namespace SoakTests
}  // namespace GameServerTest
