#include <gtest/gtest.h>

#include <vector>

#include "app/app_state_handler.h"
#include "app/app_test_support.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"
#include "server/server_profile.h"

namespace AppStateTests {

// A server whose initialisation and connection the test sets.
class StateServer : public Corvel::Brolt::GameServer {
public:
    bool up = false;
    bool connected() const override { return up; }
    void StartCommand(const Corvel::Server::ServerCommandPtr&) override {}
    void SetConnecting(bool value) {
        connecting_ = value;
        OnStateChanged();
    }
    using GameServer::OnInit;
    using GameServer::OnStateChanged;
};

namespace AppStateHandlerTests {

using Corvel::Brolt::AppState;
using Corvel::Brolt::AppStateHandler;

class AppStateHandlerTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override {
        AppTests::ItemDataTest::SetUp();
        Corvel::Brolt::GameServer::Reset();
        AppStateHandler::appStateChanged.Clear();
        AppStateHandler::appStateChanged.Add([this](AppState state) { seen.push_back(state); });
    }
    void TearDown() override {
        AppStateHandler::appStateChanged.Clear();
        Corvel::Brolt::ServerProfile::ResetEvents();
        Corvel::Brolt::GameServer::Reset();
        AppTests::ItemDataTest::TearDown();
    }
    std::vector<AppState> seen;
};

// The first refresh always announces; later ones only changes, following the server's
// events while the handler is enabled.
TEST_F(AppStateHandlerTest, FollowsTheServerAndAnnouncesChangesOnly) {
    StateServer& server = Engine::SceneNode::Create("Server").AddComponent<StateServer>();
    server.Init();
    AppStateHandler& handler = Engine::SceneNode::Create("State").AddComponent<AppStateHandler>();
    handler.PostInitialize();
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::ServerConnecting}));  // not inited yet
    handler.RefreshAppState();
    EXPECT_EQ(seen.size(), 1u);

    server.OnInit();  // raises inited: up but not connected, nobody logged in
    EXPECT_EQ(seen.back(), AppState::ServerDisconnected);
    server.SetConnecting(true);
    EXPECT_EQ(seen.back(), AppState::ServerConnecting);
    server.up = true;
    server.SetConnecting(false);
    // Connected without a logged-in profile is not ready.
    EXPECT_EQ(seen.back(), AppState::ServerDisconnected);
    EXPECT_EQ(handler.GetState(), AppState::ServerDisconnected);

    // A login that runs on the connected server: still connecting.
    Corvel::Brolt::ServerProfile& profile =
        Engine::SceneNode::Create("Profile").AddComponent<Corvel::Brolt::ServerProfile>();
    profile.Login(true);
    ASSERT_TRUE(profile.loginInProcess());
    EXPECT_EQ(handler.GetState(), AppState::ServerConnecting);
    profile.Logout();
    EXPECT_EQ(handler.GetState(), AppState::ServerDisconnected);

    handler.sceneNode().SetActive(false);
    server.SetConnecting(true);
    EXPECT_EQ(seen.back(), AppState::ServerDisconnected);  // no longer listening
}

}  // namespace AppStateHandlerTests
}  // namespace AppStateTests
