// The shipped start-up and connection screens: the login popup's rule on the GUI module, the
// error popup, and the start scene's stored hint texts against the language items.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state_handler.h"
#include "app/current_platform_helper.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/scenes/scenes.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "engine/core/application_state.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/lang/any.h"
#include "engine/resources/resource_store.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "screens/startup/app_init_views.h"
#include "screens/startup/login_popup_manager.h"
#include "screens/startup/server_views.h"
#include "server/game_server_connect_steps.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "utility/reflection/corvel_types.h"

namespace ShippedStartupTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Brolt::AppState;
using Engine::Ref;

// Makes the shipped GUI module anew for each test and finds the login popup's rule on it. The
// tests then fire the static events by hand, let frames pass and look at which popups and labels
// came out.
class ShippedStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        ShippedGUISupport::ResetScreens();
        // The data root is set and the item list emptied before the module is made, so that items
        // are looked up in the shipped data and not taken from what an earlier test left in the
        // list.
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
        module = ShippedGUISupport::MakeModule();
        // A failed assertion here ends the set-up and the test body is skipped, but TearDown still
        // runs. That is why TearDown checks the module for null.
        ASSERT_NE(module, nullptr);
        manager = module->GetComponent<Brolt::LoginPopupManager>();
        ASSERT_NE(manager, nullptr) << "the GUI module carries the login popup's rule";
        player.Step();
    }
    void TearDown() override {
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        ShippedGUISupport::ResetScreens();
        Corvel::DB::DBList::Clear();
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // Not a plain query: it first runs ten frames, so that a popup asked to open or close has time
    // to do so. Each call therefore moves the player's time on.
    bool Opened(const std::string& name) {
        for (int i = 0; i < 10; ++i) player.Step();
        return Brolt::GUIGame::IsPopupShowed(Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>(name));
    }
    // Gives the live instance of the form, or an empty reference when there is none. Label and
    // Active both check for that.
    Ref<Forms::GUIForm> Form(const std::string& name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    // Gives "?" when the form has no instance or the path leads nowhere, so a failed comparison
    // shows a missing node apart from an empty text. The node found must carry a label.
    std::string Label(const std::string& form, const std::string& path) {
        const Ref<Forms::GUIForm> instance = Form(form);
        if (!instance) return "?";
        const Engine::Transform* node = instance->transform().Find(path);
        return node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>()->text() : "?";
    }
    // Takes the parents into account: a node counts as active just when all nodes above it are
    // active too. A form without an instance or an unknown path gives false.
    bool Active(const std::string& form, const std::string& path) {
        const Ref<Forms::GUIForm> instance = Form(form);
        const Engine::Transform* node = instance ? instance->transform().Find(path) : nullptr;
        return node != nullptr && node->sceneNode().activeInHierarchy();
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // two pointers below refer to scene objects and own nothing; TearDown destroys the module.
    Engine::TestPlayer player;
    Engine::SceneNode* module = nullptr;
    Brolt::LoginPopupManager* manager = nullptr;
};

TEST_F(ShippedStartupTest, TheLoginPopupFollowsTheStateOutsideARaceOnly) {
    const Brolt::RidePlayerStateData finish;
    // Wraps a state in a function to be called later. The value is captured by copy, because the
    // parameter is gone by the time the event is fired.
    auto state = [](AppState value) { return [value] { Brolt::AppStateHandler::appStateChanged.Invoke(value); }; };
    const std::function<void()> preStart = [] { Brolt::Ride::ridePreStart.Invoke(); };
    struct Step {
        const char* what;
        std::vector<std::function<void()>> events;
        bool opened;
    };
    // The rows run on one manager and build on each other, so their order matters. In the third
    // row the connection goes during a race and the popup stays closed. The fourth row sends just
    // the finish, and the popup opens because the manager still remembers the disconnected state.
    // Each row that opens the popup is followed by one with Ready, which closes it again.
    const Step steps[] = {
        {"connecting, outside a race", {state(AppState::ServerConnecting)}, true},
        {"ready", {state(AppState::Ready)}, false},
        {"a race starts, then the connection goes", {preStart, state(AppState::ServerDisconnected)}, false},
        {"the local player finishes", {[&finish] { Brolt::Ride::localPlayerFinished.Invoke(finish); }}, true},
        {"back to ready", {state(AppState::Ready)}, false},
        {"a race, disconnected, quit",
         {preStart, state(AppState::ServerDisconnected), [] { Brolt::Ride::rideQuit.Invoke(); }},
         true},
        {"ready again", {state(AppState::Ready)}, false},
        {"a race, disconnected, still running", {preStart, state(AppState::ServerDisconnected)}, false},
        {"the race scene goes without a finish or a quit", {[] { Corvel::Scenes::SceneHide.Invoke(); }}, true},
        {"another scene hides outside a race",
         {state(AppState::Ready), [] { Corvel::Scenes::SceneHide.Invoke(); }},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // All events of a row are fired before a frame passes, so start, disconnect and quit reach
        // the manager within the same frame. Opened then runs the frames.
        for (const auto& event : step.events) event();
        EXPECT_EQ(Opened("Login"), step.opened);
    }
    // Enabled while disconnected, nothing is decided until the next change.
    manager->set_enabled(false);
    Brolt::AppStateHandler::appStateChanged.Invoke(AppState::ServerDisconnected);
    EXPECT_FALSE(Opened("Login")) << "a disabled rule does nothing";
    // The disconnect above was announced while the rule was disabled, so the manager did not hear
    // it. Enabling it does not make up for the missed event.
    manager->set_enabled(true);
    EXPECT_FALSE(Opened("Login"));
    // Even an explicit refresh keeps the popup closed. It judges by the stored state, and that
    // comes from the table's last row, which began with Ready.
    manager->RefreshState();
    EXPECT_FALSE(Opened("Login")) << "the stored state is still the last one it heard, Ready";
}

TEST_F(ShippedStartupTest, TheLoginPopupShowsTheConnectionsProgressOrItsFailure) {
    // The step counter is static, so steps counted earlier in the same process would change the
    // description and the number of pips.
    Brolt::GameServerConnectSteps::Reset();
    Engine::SceneNode& handler = Engine::SceneNode::Create("AppState");
    handler.AddComponent<Brolt::AppStateHandler>();
    Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
    // Adding the handler gives the popup's view a state to read. The popup itself opens on the
    // announced change, which is fired by hand here.
    Brolt::AppStateHandler::appStateChanged.Invoke(AppState::ServerConnecting);
    ASSERT_TRUE(Opened("Login"));
    // Without a game server the application counts as connecting.
    EXPECT_TRUE(Active("Login", "Connecting"));
    EXPECT_FALSE(Active("Login", "Failed"));
    EXPECT_EQ(Label("Login", "Connecting/Caption"), "Connecting…");
    // Adds "Gate 0", "Gate 1" and "Gate 2". The description shows the last one, and the bar gets
    // three children. The single frame afterwards lets the open popup take the steps up.
    for (int i = 0; i < 3; ++i) Brolt::GameServerConnectSteps::AddStep("Gate " + std::to_string(i));
    player.Step();
    EXPECT_EQ(Label("Login", "Connecting/Description"), "Gate 2");
    const Engine::Transform* pips = Form("Login")->transform().Find("Connecting/Bar/Fill/elements");
    ASSERT_NE(pips, nullptr);
    EXPECT_EQ(pips->childCount(), 3) << "one pip a step";
    // TearDown names neither the step counter nor this handler node, so the test resets the one
    // and destroys the other itself.
    Brolt::GameServerConnectSteps::Reset();
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&handler));
}

TEST_F(ShippedStartupTest, TheErrorPopupShowsTheCodeReportsItAndClosesOnOK) {
    Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
    // The report opens a link just when a platform helper exists, so one is created before the
    // popup is used.
    Engine::SceneNode::Create("Helper").AddComponent<Brolt::CurrentPlatformHelper>();
    auto command = std::make_shared<Corvel::Server::ServerCommand>();
    command->commandName = "startRide";
    command->data = Corvel::Json::Hash::FromString(R"({"messageGuid": "m", "level": "Missing"})");
    command->options = std::make_shared<Corvel::Json::Hash>();
    command->result = Corvel::Json::Hash::FromString(R"({"result": false, "error": "No level"})");
    Brolt::ServerCommandUtils::SetErrorCode(*command, 404);
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    // The command travels to the form under the name "item". The check further down compares
    // pointers, so the popup's view must hold this very command and not a copy.
    args->Add("item", Engine::Any(command));
    Forms::GUIFormManagerUtils::SimpleOpen(Info("ServerError"), false, args);
    ASSERT_TRUE(Opened("ServerError"));
    // The player sees the code in decimal, while the reported link carries the same number as hex:
    // 404 is 0x194, padded to eight digits.
    EXPECT_EQ(Label("ServerError", "Code"), "404");
    const Ref<Forms::GUIForm> form = Form("ServerError");
    auto* view = form->transform().Find("Command")->sceneNode().GetComponent<Brolt::GUIItemViewServerCommand>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->command(), command);
    view->ReportErrorCode();
    ASSERT_EQ(player.context().application().openedUrls().size(), 1u);
    EXPECT_NE(player.context().application().openedUrls()[0].find("0x00000194"), std::string::npos);
}

// The stored hint arrays of the start scene's loading screen, as language name and texts.
std::vector<std::pair<std::string, std::vector<std::string>>> StoredHints() {
    // Reads the scene as plain JSON without building its nodes, so the result is what is stored in
    // the file and not what a running view made of it.
    std::ifstream file(ShippedGUISupport::DataRoot() / "Scenes" / "Start.json");
    std::stringstream text;
    text << file.rdbuf();
    const Engine::Any scene = Corvel::Json::JsonText::Deserialize(text.str());
    std::vector<std::pair<std::string, std::vector<std::string>>> hints;
    // Finds the view's stored fields anywhere in the scene's nodes.
    std::function<void(const Engine::Any&)> walk = [&](const Engine::Any& value) {
        if (value.Is<Corvel::Json::JsonListPtr>()) {
            for (const Engine::Any& item : *value.As<Corvel::Json::JsonListPtr>()) walk(item);
            return;
        }
        // Lists were handled above, so what is left besides objects is plain values, which cannot
        // contain a view.
        if (!value.Is<Corvel::Json::JsonObjectPtr>()) return;
        const auto object = value.As<Corvel::Json::JsonObjectPtr>();
        const Engine::Any* type = object->Get("type");
        // The type is checked to be a string before it is read as one. Objects with another type
        // or none fall through to the descent below.
        if (type != nullptr && type->Is<std::string>() &&
            type->As<std::string>() == "Corvel.Brolt.GUIViewAppInitText,Corvel.Brolt") {
            // From here on the view's fields are taken as present: a list of records, each with a
            // language name and its list of texts.
            const auto fields = object->Get("fields")->As<Corvel::Json::JsonObjectPtr>();
            for (const Engine::Any& entry : *fields->Get("languageTextArrays")->As<Corvel::Json::JsonListPtr>()) {
                const auto record = entry.As<Corvel::Json::JsonObjectPtr>();
                std::vector<std::string> texts;
                for (const Engine::Any& line : *record->Get("textArray")->As<Corvel::Json::JsonListPtr>())
                    texts.push_back(line.As<std::string>());
                hints.emplace_back(record->Get("language")->As<std::string>(), std::move(texts));
            }
            return;
        }
        // Goes down through child nodes and components just as far as they exist. The path to the
        // view is thus scene list, node, perhaps more children, and then the node's components.
        for (const char* key : {"children", "components"}) {
            if (const Engine::Any* inner = object->Get(key)) walk(*inner);
        }
    };
    walk(scene);
    return hints;
}

TEST_F(ShippedStartupTest, TheStartScenesHintsAreTheLanguageItemsInitTexts) {
    const auto stored = StoredHints();
    // Without this check two empty lists would compare as equal below, and the test would pass
    // with no hints at all.
    ASSERT_FALSE(stored.empty()) << "the start scene's loading screen has the hint view";
    auto& view = Engine::SceneNode::Create("Hints").AddComponent<Brolt::GUIViewAppInitText>();
    // Fills the view's arrays from the language items. They are then turned into the same pairs of
    // name and texts that StoredHints gives.
    view.PrepareText();
    std::vector<std::pair<std::string, std::vector<std::string>>> prepared;
    for (const auto& entry : view.languageTextArrays)
        prepared.emplace_back(std::string(Engine::SystemLanguageName(entry.language)), entry.textArray);
    // Compares order as well as content: the languages, and the lines within each language, must
    // come in the same sequence as in the scene file.
    EXPECT_EQ(prepared, stored);
    for (const auto& entry : prepared) EXPECT_EQ(entry.second.size(), 4u) << entry.first;
}

}  // namespace ShippedStartupTests
