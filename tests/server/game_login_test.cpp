// The game's own start-up, data and modules, logged in to the embedded local game server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "server/game_server_command_info.h"
#include "server/game_server_connect_steps.h"
#include "server/profile.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "server/socket_game_server_gated.h"
#include "server/support/game_start_test.h"

namespace GameLoginTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GameServerConnectSteps;
using Corvel::Brolt::Profile;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::Brolt::ServerProfile;
using Corvel::Brolt::SocketGameServerGated;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using Host = Tools::GameServer::GameServerHost;

// Compared with the whole serialized reply, so the key order and the spacing count as much as the
// values.
constexpr const char* kDisconnectReply = R"({"result":false,"error":"Disconnected from server","errorCode":161})";
// The server's name for the request, used to set how the host treats it; the client builds the
// same request from its item, "changeUserName".
constexpr const char* kNameRoute = "profile.profileHandler.changeUserName";

// Runs the real start-up and counts log-outs through the static loggedOut event. Tests call
// LoggedIn() to start and connect, or StartGame() and Reconnect() themselves when something has to
// be set between the two.
class GameLoginTest : public ServerTests::GameStartTest {
protected:
    // The event is static, so handlers are cleared before this fixture adds its own, which
    // captures this.
    void SetUp() override {
        GameStartTest::SetUp();
        ServerProfile::ResetEvents();
        ServerProfile::loggedOut.Add([this] { ++loggedOut_; });
    }
    // The handler points into the fixture, so it comes off before the base tears the game down and
    // the fixture is destroyed.
    void TearDown() override {
        ServerProfile::ResetEvents();
        GameStartTest::TearDown();
    }

    // Started and logged in.
    SocketGameServerGated& LoggedIn() {
        // The tests read gate and connector state, which needs the gated type; the cast gives null
        // if the game started another kind of server.
        auto* server = dynamic_cast<SocketGameServerGated*>(StartGame());
        EXPECT_NE(server, nullptr);
        EXPECT_TRUE(Reconnect());
        EXPECT_TRUE(serverProfile()->isLoggedIn());
        return *server;
    }
    static ServerProfile* serverProfile() { return AppModules::GetInstance<ServerProfile>(); }
    static Profile* profile() { return AppModules::GetInstance<Profile>(); }
    // Looks the command up by its item's name and leaves it unstarted, so a caller can still fill
    // in data before start().
    static ServerCommandPtr Command(const std::string& item) {
        return GameServer::instance()->CreateCommand(*Corvel::DB::DBList::GetItem<GameServerCommandInfo>(item, true));
    }
    // A command without a result reads as "null", so a failed comparison shows that text and no
    // null pointer is followed.
    static std::string ResultText(const ServerCommandPtr& command) {
        return command->result ? command->result->ToString() : std::string("null");
    }
    // Matches a part of the message and counts an entry once, however often the text occurs in it.
    // The cast is there because player is const inside a const method.
    int32_t Containing(const std::string& text) const {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
            if (entry.message.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    // Log-outs seen since the fixture was made or the test last set this to zero.
    int32_t loggedOut_ = 0;
};

// The first part checks a fresh login from the connection down to the loaded profile; the second
// restarts the player and expects the server to recognise the same device.
TEST_F(GameLoginTest, LogsInThroughGateAndConnectorAndKeepsTheProfileAcrossStarts) {
    SocketGameServerGated& server = LoggedIn();
    EXPECT_TRUE(server.connected());
    EXPECT_TRUE(server.hasConnecter());
    EXPECT_FALSE(server.connecting());
    // The transport's six steps and the login's seven.
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), GameServerConnectSteps::MaxSteps);
    // The step counter stops at its maximum and logs this error for a further step, so the count
    // above could not reveal one step too many. This check does.
    EXPECT_EQ(Count(LogType::Error, "Out of max step"), 0);
    // Kept as a copy, because it is compared again after the player has been restarted.
    const std::string id = serverProfile()->serverId();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(Count(LogType::Log, "Profile id: " + id), 1);
    // The common data loader's fields, as the new profile has them.
    ASSERT_NE(profile(), nullptr);
    EXPECT_FALSE(profile()->userName().empty());
    EXPECT_TRUE(profile()->country());
    // The move from gate to connector was silent.
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 0);
    EXPECT_EQ(Count(LogType::Warning, "No connecter"), 0);
    EXPECT_EQ(Containing("Disconnected from server"), 0);
    EXPECT_EQ(loggedOut_, 0);

    // The same device again: the same token, the same profile.
    RestartPlayer();
    loggedOut_ = 0;
    ServerProfile::loggedOut.Add([this] { ++loggedOut_; });
    LoggedIn();
    EXPECT_EQ(serverProfile()->serverId(), id);
}

// Covers an accepted request made through the profile module and a refused one made as a bare
// command.
TEST_F(GameLoginTest, NameChangeReachesTheProfileAndAnUnknownRouteIsRefused) {
    LoggedIn();
    const Engine::RoutineHandle change = serverProfile()->ChangeUserName("Renamed Rider");
    ASSERT_TRUE(StepUntil([&change] { return change.isDone(); }));
    EXPECT_EQ(profile()->userName(), "Renamed Rider");
    // The name is held twice, in the Profile module and in the raw profile JSON, and both must
    // follow the change.
    EXPECT_EQ(JsonValuesUtils::GetString(serverProfile()->profileData().data(), "userName"), "Renamed Rider");

    // Created from a plain name, this command has no item to supply a context, so the next line
    // sets that option by hand.
    ServerCommandPtr unknown = GameServer::instance()->CreateCommand("noSuchCommand");
    unknown->options->SetValue("context", Engine::Any(std::string("EntryHandler")));
    unknown->start();
    // A refusal finishes a command too, so the wait is on finished and the outcome is read
    // afterwards.
    ASSERT_TRUE(StepUntil([&unknown] { return unknown->finished; }));
    EXPECT_FALSE(ServerCommandUtils::GetResultFlag(*unknown));
    EXPECT_EQ(JsonValuesUtils::GetInt32(unknown->result, "errorCode"), 404);
}

// Two commands are held open so that the kick has to end both, while the disconnect itself is
// handled once.
TEST_F(GameLoginTest, KickFailsTheCommandsInFlightAndLogsThePlayerOut) {
    SocketGameServerGated& server = LoggedIn();
    // Without a reply the commands cannot finish by themselves, so what ends them below is the
    // kick.
    host_->SetReplyMode("connector.entryHandler.getServerTime", Host::ReplyMode::Never);
    ServerCommandPtr first = Command("getServerTime");
    ServerCommandPtr second = Command("getServerTime");
    first->start();
    second->start();
    // Waits until the host has counted the requests, so the kick does not come before they are
    // sent.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount("connector.entryHandler.getServerTime") >= 2; }));
    int32_t changes = 0;
    // Added after the login, so the count leaves out the state changes of connecting.
    const auto token = Corvel::Server::ServerBase::stateChanged.Add([&changes] { ++changes; });

    const std::vector<uint64_t> sessions = host_->SessionIds();
    // One session is left after the move from gate to connector. The check also guards front(),
    // which is undefined on an empty vector.
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(host_->Kick(sessions.front(), "test"));
    ASSERT_TRUE(StepUntil([&] { return first->finished && second->finished; }));
    Corvel::Server::ServerBase::stateChanged.Remove(token);

    EXPECT_EQ(ResultText(first), kDisconnectReply);
    EXPECT_EQ(ResultText(second), kDisconnectReply);
    EXPECT_FALSE(server.connected());
    EXPECT_FALSE(serverProfile()->isLoggedIn());
    EXPECT_EQ(loggedOut_, 1);
    // Back to zero, so the next connection counts its steps from the start.
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 0);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 1);
}

// In both cases the client gets the same error 161 and cannot tell whether the change was stored.
// The name seen after the next login decides it.
TEST_F(GameLoginTest, AProfileChangeCommittedBeforeTheCloseIsNeverLost) {
    struct Case {
        Host::CloseMode close;
        bool kept;
    };
    for (const Case& c : {Case{Host::CloseMode::AfterCommit, true}, Case{Host::CloseMode::BeforeCommit, false}}) {
        SCOPED_TRACE(c.kept ? "closed after the commit" : "closed before the commit");
        // The game is started once; the second case finds the server in place and just connects
        // again.
        if (GameServer::instance() == nullptr) {
            LoggedIn();
        } else {
            ASSERT_TRUE(Reconnect());
        }
        ASSERT_TRUE(serverProfile()->isLoggedIn());
        const std::string before = profile()->userName();
        // The wanted name must differ from the present one or the last check would prove nothing.
        // The first case stores "Changed One"; the second then asks for "Changed Two" and must
        // find "Changed One" again.
        const std::string wanted = before == "Changed One" ? "Changed Two" : "Changed One";
        host_->SetCloseMode(kNameRoute, c.close);
        ServerCommandPtr change = Command("changeUserName");
        change->data->SetValue("userName", Engine::Any(wanted));
        change->start();
        ASSERT_TRUE(StepUntil([&change] { return change->finished; }));
        EXPECT_EQ(JsonValuesUtils::GetInt32(change->result, "errorCode"), 161);
        EXPECT_FALSE(serverProfile()->isLoggedIn());

        // Put back before reconnecting, so the close stays limited to the one request under test.
        host_->SetCloseMode(kNameRoute, Host::CloseMode::None);
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(serverProfile()->isLoggedIn());
        EXPECT_EQ(profile()->userName(), c.kept ? wanted : before);
    }
}

// Exercises a secret in both directions: getToken receives one in its result and syncWithToken
// sends one in its data.
TEST_F(GameLoginTest, NeitherTheProfileTokenNorATransferTokenIsLogged) {
    // Lets ordinary log lines through. If they were filtered out, the searches for the tokens
    // would pass with nothing to search.
    Engine::Log::set_filterLogType(LogType::Log);
    auto* server = dynamic_cast<SocketGameServerGated*>(StartGame());
    ASSERT_NE(server, nullptr);
    Corvel::DebugSettings everything{true, true, true};
    // Set between start and login, because the login command's own log lines are among those
    // checked; LoggedIn() would leave no room for this.
    server->set_debugSettings(everything);
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(serverProfile()->isLoggedIn());
    ASSERT_TRUE(profile()->profileToken().has_value());
    const std::string profileToken = *profile()->profileToken();

    ServerCommandPtr get = Command("getToken");
    get->start();
    ASSERT_TRUE(StepUntil([&get] { return get->finished; }));
    const std::string transferToken = JsonValuesUtils::GetString(get->result, "token");
    // find() reports an empty text at position 0 of any string, so an empty token would fail the
    // checks below for a misleading reason.
    ASSERT_FALSE(transferToken.empty());
    ServerCommandPtr sync = Command("syncWithToken");
    sync->data->SetValue("token", Engine::Any(transferToken));
    sync->start();
    ASSERT_TRUE(StepUntil([&sync] { return sync->finished; }));

    // The lines were written: "Start command" and "Finish command" with the bodies masked.
    EXPECT_GT(Containing("Finish command getToken"), 0);
    EXPECT_GT(Containing("Start command syncWithToken"), 0);
    EXPECT_GT(Containing("Start command login"), 0);
    const std::string all = AllLogText();
    EXPECT_EQ(all.find(profileToken), std::string::npos);
    EXPECT_EQ(all.find(transferToken), std::string::npos);
    // The host keeps its own log, separate from the player's, and the tokens must be absent there
    // as well.
    for (const std::string& line : ServerLog()) {
        EXPECT_EQ(line.find(profileToken), std::string::npos) << line;
        EXPECT_EQ(line.find(transferToken), std::string::npos) << line;
    }
}

}  // namespace GameLoginTests
