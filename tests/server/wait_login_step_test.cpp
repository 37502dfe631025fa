// The login wait step over a scripted game server.

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "screens/flow/wait_steps.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "server/server_profile_support.h"

namespace WaitLoginStepTests {

using ServerTests::LoginTest;

// Cases: before the login, logged in over a disconnected server, logged in and connected,
// and logged in with no game server at all.
TEST_F(LoginTest, WaitLoginEndsOnceLoggedInOverAConnectedServerOrNoServer) {
    AddLoginItems();
    Start();
    auto& wait = Engine::SceneNode::Create("Wait").AddComponent<Corvel::Brolt::Actions::AppActionWaitLogin>();
    wait.StartAction();
    EXPECT_TRUE(wait.executing()) << "not logged in";
    RunLogin();
    ASSERT_TRUE(serverProfile->isLoggedIn());
    Frames(1);
    EXPECT_FALSE(wait.executing()) << "ended once logged in";

    server->SetConnected(false);
    ASSERT_TRUE(serverProfile->isLoggedIn());
    wait.StartAction();
    EXPECT_TRUE(wait.executing()) << "logged in, the server disconnected";
    server->SetConnected(true);
    Frames(1);
    EXPECT_FALSE(wait.executing());
    wait.StartAction();
    EXPECT_FALSE(wait.executing()) << "logged in and connected: in the start frame";

    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&server->sceneNode()));
    server = nullptr;
    ASSERT_EQ(Corvel::Brolt::GameServer::instance(), nullptr);
    ASSERT_TRUE(serverProfile->isLoggedIn());
    wait.StartAction();
    EXPECT_FALSE(wait.executing()) << "logged in, no game server: in the start frame";
}

}  // namespace WaitLoginStepTests
