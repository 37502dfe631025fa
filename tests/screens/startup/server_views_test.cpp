// The connection views: the connect steps, the failed command's error and report mail, the
// login menu and the server notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/app_state_handler.h"
#include "app/current_platform_helper.h"
#include "core/json/hash.h"
#include "engine/core/application_state.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "screens/startup/server_views.h"
#include "server/game_server_connect_steps.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "support/item_data_test.h"
#include "utility/values/string_utils.h"

namespace StartupServerViewsTests {

namespace Brolt = Corvel::Brolt;
using Corvel::Json::Hash;

// Undoes a link's percent escapes.
std::string Unescape(std::string_view text) {
    // A percent sign with at least two characters after it is one escaped byte. Those characters
    // are read as hexadecimal, so "%7B" gives 0x7B, the character "{". They must be hex digits,
    // because std::stoi throws when it finds no number to read.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Skips the two digits. The loop's own increment then steps past the percent sign, so
            // three characters of input become one of output.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A view that counts its data-changed notices.
template <typename V>
class Counted : public V {
public:
    int32_t notices = 0;

protected:
    // Counts first, then hands the notice on, so the view under test still reacts as it would
    // without the counter.
    void OnDataChanged() override {
        ++notices;
        V::OnDataChanged();
    }
};

// The connect steps are static and outlive a single test. They are reset after the base set-up and
// again before the base tear-down, so no test starts with steps counted by another.
class ServerViewsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Brolt::GameServerConnectSteps::Reset();
    }
    void TearDown() override {
        Brolt::GameServerConnectSteps::Reset();
        ItemDataTest::TearDown();
    }
};

TEST_F(ServerViewsTest, ConnectStepsCountUpToTheMaximumAndTellTheirReceiversWhileEnabled) {
    auto& view = Engine::SceneNode::Create("Steps").AddComponent<Counted<Brolt::GUIViewGameServerConnectSteps>>();
    EXPECT_EQ(view.maxSteps(), 13);
    // The view exists before the first step is added, so it hears all seven: seven notices, and
    // the description is the latest one.
    for (int32_t i = 1; i <= 7; ++i) Brolt::GameServerConnectSteps::AddStep("step " + std::to_string(i));
    EXPECT_EQ(view.notices, 7);
    EXPECT_EQ(view.currentSteps(), 7);
    EXPECT_EQ(view.currentDescription(), "step 7");
    EXPECT_FLOAT_EQ(view.progress(), 7.0f / 13.0f);
    // The percentage is cut, not rounded: 7 / 13 is about 0.538, which gives 53 and not 54.
    EXPECT_EQ(view.progressPercent(), 53);
    // Fifteen steps are more than the maximum of 13. The progress stops at exactly 1 instead of
    // reaching 15 / 13, and the percentage stops at 100.
    for (int32_t i = 8; i <= 15; ++i) Brolt::GameServerConnectSteps::AddStep("step " + std::to_string(i));
    EXPECT_EQ(view.progress(), 1.0f);
    EXPECT_EQ(view.progressPercent(), 100);
    view.set_enabled(false);
    // Zeroed after the view is disabled, so the check below counts just what Clear and AddStep
    // would send.
    view.notices = 0;
    Brolt::GameServerConnectSteps::Clear();
    Brolt::GameServerConnectSteps::AddStep("again");
    EXPECT_EQ(view.notices, 0) << "a disabled view is not subscribed";
}

TEST_F(ServerViewsTest, AFailedCommandShowsItsCodeAndReportsItWithoutTheMessageIdOrIds) {
    auto& view = Engine::SceneNode::Create("Error").AddComponent<Brolt::GUIItemViewServerCommand>();
    EXPECT_EQ(view.errorCode(), 0) << "no command";
    // With no item set there is nothing to report, so the call must return without opening a link.
    view.ReportErrorCode();
    EXPECT_TRUE(player.context().application().openedUrls().empty());

    auto command = std::make_shared<Corvel::Server::ServerCommand>();
    command->commandName = "startRide";
    command->data = Hash::FromString(R"({"messageGuid": "m-1", "level": "Missing", "ids": ["a", "b"]})");
    command->options = std::make_shared<Hash>();
    command->result = Hash::FromString(R"({"result": false, "error": "No level Missing"})");
    view.SetItem(Engine::Any(command));
    EXPECT_EQ(view.command(), command);
    EXPECT_EQ(view.errorCode(), 0) << "no code set yet";
    // The code is set on the command the view already holds. The view shows 404 without a second
    // SetItem, so it reads the code from the command at each call.
    Brolt::ServerCommandUtils::SetErrorCode(*command, 404);
    EXPECT_EQ(view.errorCode(), 404);

    view.ReportErrorCode();
    EXPECT_TRUE(player.context().application().openedUrls().empty()) << "no platform helper";
    auto& helper = Engine::SceneNode::Create("Helper").AddComponent<Brolt::CurrentPlatformHelper>();
    helper.supportEmail = "help@corvel.test";
    view.ReportErrorCode();
    const auto& opened = player.context().application().openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    const std::string& link = opened[0];
    // Searching backwards from position 0 can match just at the start, so this tests the link's
    // prefix.
    ASSERT_EQ(link.rfind("mailto:", 0), 0u) << link;
    const size_t body = link.find("&body=");
    ASSERT_NE(body, std::string::npos);
    const std::string subject = Unescape(link.substr(0, body));
    // The cut ends right before "&body=", so the subject's last words are the end of this string.
    // The code is written as eight hex digits: 404 = 1 * 256 + 9 * 16 + 4, which is 0x194.
    EXPECT_TRUE(subject.ends_with("with code 0x00000194")) << subject;
    // The body starts 6 characters on, the length of "&body=". The percent escapes have to go
    // first, because the Base64 text inside may itself contain escaped characters. What is left
    // decodes to the JSON report.
    const Corvel::Json::HashPtr report =
        Hash::FromString(Corvel::Utils::StringUtils::FromBase64(Unescape(link.substr(body + 6))));
    ASSERT_NE(report, nullptr);
    // The comparison is on text, so the order of the keys counts too. Of the command's input just
    // "level" stays, while "messageGuid" and "ids" are left out.
    EXPECT_EQ(report->ToString(),
              R"({"cmd":"startRide","error":"No level Missing","code":"0x00000194","input":{"level":"Missing"}})");
}

TEST_F(ServerViewsTest, TheLoginMenuReadsTheStateAtEachReadAndIsNoneWithoutItsModule) {
    auto& view = Engine::SceneNode::Create("Login").AddComponent<Counted<Brolt::GUIViewLoginMenu>>();
    EXPECT_EQ(view.state(), Brolt::AppState::None);
    EXPECT_FALSE(view.loginInProcess() || view.loginFailed() || view.isReady());
    view.G_ServerReconnect();  // no server, no module: nothing happens

    // The handler is created after the view, and the view's next read already sees its state, so
    // nothing from the earlier None is kept.
    Engine::SceneNode::Create("AppState").AddComponent<Brolt::AppStateHandler>();
    // Without a game server the application is still connecting.
    EXPECT_EQ(view.state(), Brolt::AppState::ServerConnecting);
    EXPECT_TRUE(view.loginInProcess());
    EXPECT_FALSE(view.loginFailed());
    EXPECT_FALSE(view.isReady());

    // Every announced change is a notice, whatever the state; none once disabled.
    view.notices = 0;
    for (const Brolt::AppState state :
         {Brolt::AppState::Ready, Brolt::AppState::ServerDisconnected, Brolt::AppState::ServerConnecting})
        Brolt::AppStateHandler::appStateChanged.Invoke(state);
    EXPECT_EQ(view.notices, 3);
    view.set_enabled(false);
    Brolt::AppStateHandler::appStateChanged.Invoke(Brolt::AppState::Ready);
    EXPECT_EQ(view.notices, 3);
}

TEST_F(ServerViewsTest, TheNotificationShowsItsRecordsTitleAndText) {
    auto& view = Engine::SceneNode::Create("Notice").AddComponent<Brolt::GUIItemViewServerNotification>();
    EXPECT_EQ(view.title(), "");
    EXPECT_EQ(view.text(), "");
    view.SetItem(Engine::Any(Brolt::ServerNotification{"Maintenance", "Back at noon"}));
    EXPECT_EQ(view.title(), "Maintenance");
    EXPECT_EQ(view.text(), "Back at noon");
    // Clearing the item brings back the empty title the view had before a record was set.
    view.ClearItem();
    EXPECT_EQ(view.title(), "");
}

}  // namespace StartupServerViewsTests
