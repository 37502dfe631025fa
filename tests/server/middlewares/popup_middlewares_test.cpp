/*
 * Tests the middlewares that show something or raise events around a command: the loading and
 * error popups, currency and analytics events, and the fly effects for payments and rewards. A
 * scripted server runs commands through the configured steps in priority order, while a test layer
 * stands in for the popup system and changes a form's state just when a test says so. Commands may
 * therefore hang on a popup until the test moves its state and lets frames pass. Managers and
 * events are static, so the fixture resets the managers around each test and the tests remove
 * their own handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counters.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_utils.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_view.h"
#include "forms/i_gui_layer.h"
#include "screens/views/economy/gui_view_game_resource_point.h"
#include "server/middlewares/middleware_analytics_event.h"
#include "server/middlewares/middleware_check_error_message.h"
#include "server/middlewares/middleware_check_payment.h"
#include "server/middlewares/middleware_check_reward.h"
#include "server/middlewares/middleware_currency_event.h"
#include "server/middlewares/middleware_loading_screen.h"
#include "server/server_command_utils.h"
#include "server/support/server_test_support.h"
#include "services/analytics/server_analytics_manager.h"
#include "widgets/effects/gui_independent_effects.h"

namespace PopupTests {

namespace Forms = Corvel::Forms;
using Corvel::Brolt::GameCounterInfo;
using Corvel::Brolt::GameCounters;
using Corvel::Brolt::ServerProfileData;
using Corvel::Server::ServerCommand;
using Corvel::Server::ServerCommandPtr;

// A popup layer whose form states the tests move: an open makes (or reuses) the form's
// record and sets it Showing, a close sets it Hiding; nothing else changes by itself.
class TestLayer : public Engine::Behaviour, public Forms::IGUILayer {
public:
    // Must be set before the layer is registered, since the layer reports it through layerInfo().
    Engine::Ref<Forms::IGUIFormLayerInfo> info;
    // Counts calls to OpenForm, including ones that reuse a record. A refresh of a popup already
    // showing does not come through here.
    int32_t opens = 0;
    int32_t closes = 0;

    Engine::Ref<Forms::IGUIFormLayerInfo> layerInfo() const override { return info; }
    // One record per form: opening again keeps its id, replaces the arguments and goes back to
    // Showing. The callback runs before this returns, so the opener is told at once although the
    // form is not Ready yet.
    void OpenForm(const Forms::OpenGUIFormParams& params, OpenCallback callback) override {
        ++opens;
        std::shared_ptr<Forms::GUIFormRecord> record = Find(params.formInfo.get());
        if (record == nullptr) {
            record = std::make_shared<Forms::GUIFormRecord>();
            record->id_ = nextId_++;
            record->formInfo_ = params.formInfo;
            records_.push_back(record);
        }
        record->argArray_ = params.argArray;
        record->formState_ = Forms::GUILayerFormState::Showing;
        if (callback) callback({});
    }
    // Finds the record by its id, not by its form. It stops at Hiding; a test has to set None
    // itself to say that the popup is gone.
    void CloseForm(const Forms::CloseGUIFormParams& params, CloseCallback callback) override {
        ++closes;
        for (const auto& record : records_) {
            if (record->id_ == params.id) record->formState_ = Forms::GUILayerFormState::Hiding;
        }
        if (callback) callback({});
    }
    // Replaces whatever the caller's list held instead of adding to it.
    void GetRecords(std::vector<Forms::GUIFormRecordPtr>& records) const override {
        records.assign(records_.begin(), records_.end());
    }
    void CloseAllForms() override {}

    // Forms are compared by address, so the pointer must be the loaded item itself. Null means
    // that the form was never opened.
    std::shared_ptr<Forms::GUIFormRecord> Find(const Forms::IGUIFormInfo* form) const {
        for (const auto& record : records_) {
            if (record->formInfo_.get() == form) return record;
        }
        return nullptr;
    }
    // A form never opened and one that has closed both read as None.
    Forms::GUILayerFormState State(const Forms::IGUIFormInfo* form) const {
        auto record = Find(form);
        return record ? record->formState_ : Forms::GUILayerFormState::None;
    }
    // Needs a form that was opened before; without a record there is no state to set.
    void SetState(const Forms::IGUIFormInfo* form, Forms::GUILayerFormState state) { Find(form)->formState_ = state; }

private:
    // Records are not removed on close, so a later open of the same form finds its old record and
    // id.
    std::vector<std::shared_ptr<Forms::GUIFormRecord>> records_;
    int32_t nextId_ = 0;
};

// Records every effect shown, with the count and counter of its "price" or "reward".
class RecordingEffects : public Corvel::Brolt::GUIIndependentEffects {
public:
    // One line per effect, such as "Fly price 30 coins": item, argument key, count and resource.
    std::vector<std::string> shown;

protected:
    // Replaces the real showing of the form, so no form or template is needed. Arguments of other
    // types are passed over, and without arguments the line is just the item's name. The empty
    // handle means that no routine was started.
    Engine::RoutineHandle StartShow(const ShowData& data) override {
        std::string text = data.item ? data.item->name() : "none";
        if (data.argArray != nullptr) {
            for (const Forms::GUIFormArg& arg : data.argArray->args) {
                if (const auto* price = arg.value.GetIf<Corvel::Brolt::PaymentData>()) {
                    text += " " + arg.key + " " + std::to_string(price->count) + " " + price->gameResource->name();
                } else if (const auto* reward = arg.value.GetIf<Corvel::Brolt::CurrencyRewardData>()) {
                    text += " " + arg.key + " " + std::to_string(reward->count) + " " + reward->gameResource->name();
                }
            }
        }
        shown.push_back(text);
        return {};
    }
};

// Stands in for the profile sync at post 500: applies the reply's "changes" to the
// counters, as a profile reload after the merge would.
class ApplyCounterChanges : public Corvel::Server::ServerMiddleware {
public:
    // Returns true in every case, so the later steps still run. A reply without "changes" leaves
    // the counters as they are, which the tests use for commands that alter nothing.
    bool PostProcessImmediate(ServerCommand& command) override {
        if (command.result == nullptr) return true;
        auto changes = Corvel::Json::JsonValuesUtils::GetChild<Corvel::Json::HashPtr>(*command.result, "changes");
        if (changes == nullptr) return true;
        if (auto* counters = Corvel::Brolt::DBItemsManager<GameCounterInfo, Corvel::Brolt::GameCounter>::manager()) {
            // False here, where the fixture's first load passes true. The data holds the changed
            // counters under the same "name@count" keys.
            dynamic_cast<GameCounters&>(*counters).Reload(false, ServerProfileData(changes, "player"));
        }
        return true;
    }
};

// A view of an effect form that keeps the arguments it was given.
class ArgsView : public Forms::GUIView, public Forms::IGUIViewParamsHandler {
public:
    // Stays null until the view is given arguments, so a test can tell a form opened without them.
    Forms::GUIFormArgArrayPtr args;
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override { args = argArray; }
};

// Makes the two test components known by name, because middlewares and templates are configured by
// type name. The strings used in the tests must match the names given here.
void RegisterPopupTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("popup middleware tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("PopupTests");
        Engine::ComponentClass<ApplyCounterChanges>(module, "PopupTests.ApplyCounterChanges")
            .Base<Corvel::Server::ServerMiddleware>();
        Engine::ComponentClass<ArgsView>(module, "PopupTests.ArgsView").Base<Forms::GUIView>();
    });
}

}  // namespace PopupTests

namespace PopupMiddlewaresTests {

namespace Forms = Corvel::Forms;
using Corvel::GUIPopupInfo;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::MiddlewareLoadingScreen;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::Brolt::Server::MiddlewareCurrencyEvent;
using Corvel::DB::DBList;
using Corvel::Server::ServerCommand;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using Engine::Ref;
using Forms::GUILayerFormState;
using PopupTests::TestLayer;
using ServerTests::ScriptedGameServer;
using ServerTests::ServerTest;

// Type names in the form the items use: the full name, a comma, then the module.
constexpr const char* kLoading = "Corvel.Brolt.MiddlewareLoadingScreen,Corvel.Brolt";
constexpr const char* kErrorMessage = "Corvel.Brolt.Server.MiddlewareCheckErrorMessage,Corvel.Brolt";
constexpr const char* kPopupInfo = "Corvel.GUIPopupInfo,Corvel.Brolt";
constexpr const char* kLayerInfo = "Corvel.Forms.GUILayerInfo,Corvel.Brolt";

// The scripted server with a popup layer registered for the layer item "Popups".
class PopupMiddlewareTest : public ServerTest {
protected:
    // Types are registered before any item names them, and the layer item is added first because
    // the popups refer to it as "Items/Popups".
    void SetUp() override {
        ServerTest::SetUp();
        PopupTests::RegisterPopupTestTypes();
        ResetStatics();
        AddItem(kLayerInfo, "Popups");
    }
    // Static state goes before the base takes the scene down, so no manager is left pointing at
    // nodes that no longer exist.
    void TearDown() override {
        ResetStatics();
        ServerTest::TearDown();
    }
    // Registered layers, the effects instance, the points on screen and the counters' manager
    // belong to the process, not to a test. Run before and after, this keeps one test's objects
    // out of the next.
    static void ResetStatics() {
        Forms::GUIFormManager::Reset();
        Corvel::Brolt::GUIIndependentEffects::ResetInstance();
        Corvel::Brolt::GUIViewGameResourcePoint::Reset();
        Corvel::Brolt::DBItemsManager<Corvel::Brolt::GameCounterInfo, Corvel::Brolt::GameCounter>::ResetState();
    }
    // Call it before the server is created, which is when the loader with the items is written.
    void AddPopup(const char* name) { AddItem(kPopupInfo, name, R"({"layer": "Items/Popups"})"); }

    // Writes the loader, creates the server and registers the test layer.
    ScriptedGameServer& CreateServerWithLayer() {
        // The server comes first because creating it loads the items, and the layer needs its own
        // item for the registration.
        ScriptedGameServer& server = CreateServer();
        layer_ = &Engine::SceneNode::Create("Layer").AddComponent<TestLayer>();
        layer_->info = DBList::GetItem<Forms::GUILayerInfo>("Popups");
        EXPECT_TRUE(Forms::GUIFormManager::AddLayer(layer_->info, Ref<Forms::IGUILayer>(layer_)));
        return server;
    }
    // Starts a command for an item and notes its name when the callback runs. Where the script
    // answers at once and nothing waits, the command is already finished on return. The name is
    // copied into the callback, which may run many frames later.
    ServerCommandPtr Start(ScriptedGameServer& server, const char* item) {
        ServerCommandPtr command = server.CreateCommand(*DBList::GetItem<GameServerCommandInfo>(item));
        command->callback = [this, name = std::string(item)] { callbacks_.push_back(name); };
        command->start();
        return command;
    }
    // The Ref ends with this call, so the pointer relies on the loaded database to keep the item
    // alive.
    const Forms::IGUIFormInfo* Popup(const char* name) { return DBList::GetItem<GUIPopupInfo>(name).get(); }
    // Takes the first step of the wanted type. It throws instead of returning null, so a wrong
    // setup ends the test there and not at a later use.
    template <typename T>
    static T& Find(const std::vector<Ref<Corvel::Server::ServerMiddleware>>& list) {
        for (const auto& middleware : list) {
            if (auto* found = dynamic_cast<T*>(middleware.get())) return *found;
        }
        throw std::logic_error("no such middleware");
    }

    // Stays null in tests that create the server without a layer.
    TestLayer* layer_ = nullptr;
    // Item names in the order in which the callbacks ran.
    std::vector<std::string> callbacks_;
};

// One popup for overlapping commands: opened once, closed when the last one ends; a
// command counts only once the popup is ready.
TEST_F(PopupMiddlewareTest, LoadingScreenShowsOnePopupForOverlappingCommands) {
    AddPopup("Loading");
    AddMiddleware("LoadingStep", kLoading, R"({"preProcessPriority": 300, "postProcessPriority": 900})",
                  R"({"_loadingPopup": "Items/Loading"})");
    AddCommand("Load", R"({"loadingScreen": true})");
    ScriptedGameServer& server = CreateServerWithLayer();
    // No answers by themselves, so that the two commands overlap until the test replies to each.
    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    auto& loading = Find<MiddlewareLoadingScreen>(server.preProcessors());
    const Forms::IGUIFormInfo* popup = Popup("Loading");

    ServerCommandPtr first = Start(server, "Load");
    ServerCommandPtr second = Start(server, "Load");
    EXPECT_EQ(layer_->opens, 1);  // the second finds it showing and only refreshes it
    // Showing is not enough: both commands are still waiting in their pre step, so neither is
    // counted or sent.
    EXPECT_EQ(loading.loadingScreenCount(), 0);
    player.Frames(3);
    EXPECT_TRUE(server.sent().empty());  // both wait for Ready
    // The waiting commands look at the state as frames pass, so the change needs frames before it
    // has an effect.
    layer_->SetState(popup, GUILayerFormState::Ready);
    player.Frames(2);
    EXPECT_EQ(loading.loadingScreenCount(), 2);
    EXPECT_EQ(server.sent().size(), 2u);

    // Ending the first lowers the count from 2 to 1, so the popup stays open for the second.
    server.Reply(first, ScriptedGameServer::Json(R"({"result": true})"));
    player.Frames(2);
    EXPECT_TRUE(first->finished);
    EXPECT_EQ(layer_->closes, 0);
    EXPECT_EQ(layer_->State(popup), GUILayerFormState::Ready);

    // Now the count falls from 1 to 0, which closes the popup.
    server.Reply(second, ScriptedGameServer::Json(R"({"result": true})"));
    player.Frames(2);
    EXPECT_EQ(layer_->closes, 1);
    EXPECT_EQ(loading.loadingScreenCount(), 0);
    EXPECT_FALSE(second->finished);  // waits until the popup has closed
    // The layer stopped at Hiding; None is what the second command is waiting for.
    layer_->SetState(popup, GUILayerFormState::None);
    player.Frames(2);
    EXPECT_TRUE(second->finished);
    EXPECT_EQ(callbacks_, (std::vector<std::string>{"Load", "Load"}));
}

// Every show is matched by a hide, failed commands included; commands without the option
// never touch the popup; immediate showing counts at once.
TEST_F(PopupMiddlewareTest, LoadingScreenHidesForEveryCommandThatShowedIt) {
    AddPopup("Loading");
    // With _immediateHide a command does not wait for the popup to close, so below it finishes
    // while the state is still Hiding.
    AddMiddleware("LoadingStep", kLoading, R"({"preProcessPriority": 300, "postProcessPriority": 900})",
                  R"({"_loadingPopup": "Items/Loading", "_immediateHide": true})");
    // Priority 400 comes after the loading step's 300, so the popup is already up when the missing
    // input fails the command.
    AddMiddleware("CheckInput", "Corvel.Brolt.MiddlewareCheckInput,Corvel.Brolt",
                  R"({"preProcessPriority": 400, "postProcess": false})");
    AddCommand("NeedsInput", R"({"loadingScreen": true, "input": ["x"]})");
    AddCommand("Plain", R"({"loadingScreen": false})");
    AddCommand("Load", R"({"loadingScreen": true})");
    ScriptedGameServer& server = CreateServerWithLayer();
    auto& loading = Find<MiddlewareLoadingScreen>(server.preProcessors());
    const Forms::IGUIFormInfo* popup = Popup("Loading");

    ServerCommandPtr plain = Start(server, "Plain");
    EXPECT_TRUE(plain->finished);
    EXPECT_EQ(layer_->opens + layer_->closes, 0);
    // Taken after the plain command, which was sent, so that later sends are counted from here.
    const size_t sent = server.sent().size();

    // The command fails in the pre steps with code 2 and is not sent, but the post step still runs
    // and hides what was shown.
    ServerCommandPtr failed = Start(server, "NeedsInput");
    layer_->SetState(popup, GUILayerFormState::Ready);
    player.Frames(2);
    EXPECT_TRUE(failed->finished);
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*failed), 2);
    EXPECT_EQ(server.sent().size(), sent);
    EXPECT_EQ(layer_->closes, 1);
    EXPECT_EQ(layer_->State(popup), GUILayerFormState::Hiding);
    EXPECT_EQ(loading.loadingScreenCount(), 0);

    // Ends the earlier hiding, so that the next command opens the popup anew.
    layer_->SetState(popup, GUILayerFormState::None);
    loading._immediateShow = true;
    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    // With _immediateShow the command is counted and sent within start(), although the popup is
    // still Showing and no frame has passed.
    ServerCommandPtr immediate = Start(server, "Load");
    EXPECT_EQ(layer_->State(popup), GUILayerFormState::Showing);
    EXPECT_EQ(loading.loadingScreenCount(), 1);
    EXPECT_EQ(server.sent().size(), sent + 1);
    server.Reply(immediate, ScriptedGameServer::Json(R"({"result": true})"));
    player.Frames(2);
    EXPECT_TRUE(immediate->finished);
    EXPECT_EQ(layer_->closes, 2);
}

// Without a registered layer nothing waits on a popup nobody could close.
TEST_F(PopupMiddlewareTest, PopupsWithoutALayerNeverHoldACommand) {
    // The reply is a failure, so one command goes through both popups: loading in its pre and post
    // steps, then the error step at 950.
    AddPopup("Loading");
    AddPopup("Error");
    AddMiddleware("LoadingStep", kLoading, R"({"preProcessPriority": 300, "postProcessPriority": 900})",
                  R"({"_loadingPopup": "Items/Loading"})");
    AddMiddleware("ErrorStep", kErrorMessage, R"({"preProcess": false, "postProcessPriority": 950})",
                  R"({"popupInfo": "Items/Error"})");
    AddCommand("Load", R"({"loadingScreen": true, "sync": true})");
    ScriptedGameServer& server = CreateServer();
    server.defaultScript.reply = [](const ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": false, "error": "x"})");
    };
    ServerCommandPtr command = server.CreateCommand(*DBList::GetItem<GameServerCommandInfo>("Load"));
    command->start();
    // No frame has run, so finishing here means that neither step waited at all.
    EXPECT_TRUE(command->finished);
    EXPECT_EQ(Find<MiddlewareLoadingScreen>(server.preProcessors()).loadingScreenCount(), 0);
}

class ErrorPopupTest : public PopupMiddlewareTest {
protected:
    // Post steps run from low to high. CheckResult at 300 settles the result before the error step
    // at 950 looks at it. The active command step comes last at 1000, so a command held by the
    // popup keeps its slot until the popup has closed.
    ScriptedGameServer& CreateErrorServer() {
        AddPopup("Error");
        AddMiddleware("Active", "Corvel.Brolt.Server.MiddlewareCheckActiveCommand,Corvel.Brolt",
                      R"({"preProcessPriority": 100, "postProcessPriority": 1000})");
        AddMiddleware("CheckResult", "Corvel.Brolt.MiddlewareCheckResult,Corvel.Brolt",
                      R"({"preProcess": false, "postProcessPriority": 300})");
        AddMiddleware("ErrorStep", kErrorMessage, R"({"preProcess": false, "postProcessPriority": 950})",
                      R"({"popupInfo": "Items/Error"})");
        AddCommand("Sync", R"({"sync": true, "checkResult": true})");
        AddCommand("Background", R"({"sync": true, "background": true, "checkResult": true})");
        AddCommand("Async", R"({"checkResult": true})");
        return CreateServerWithLayer();
    }
    // The popup got the command as "item".
    Ref<Forms::IGUIFormInfo> ErrorPopup() { return DBList::GetItem<GUIPopupInfo>("Error"); }
    // Gives null when the popup was never opened or has no arguments, so a comparison fails
    // cleanly instead of reading through a null pointer.
    ServerCommandPtr ShownItem() {
        auto record = layer_->Find(ErrorPopup().get());
        if (record == nullptr || record->argArray_ == nullptr) return nullptr;
        return record->argArray_->Get("ITEM").As<ServerCommandPtr>();
    }
    // Plays the states that the test layer does not change by itself: Showing to Ready, then None.
    // Frames run after each, so that a waiting command sees both.
    void ClosePopup() {
        layer_->SetState(ErrorPopup().get(), GUILayerFormState::Ready);
        player.Frames(2);
        layer_->SetState(ErrorPopup().get(), GUILayerFormState::None);
        player.Frames(2);
    }
};

// A failed synchronous foreground reply logs its code and shows the popup with the
// command; the command's callback waits until the popup has closed.
TEST_F(ErrorPopupTest, FailedReplyShowsThePopupAndHoldsTheCallback) {
    ScriptedGameServer& server = CreateErrorServer();
    struct Case {
        const char* reply;
        const char* logged;
        int32_t code;
    };
    // A reply with error text but no code is logged as 256, one with a code keeps it, here 17, and
    // one without either is logged as a client error with code 0.
    const Case cases[] = {
        {R"({"result": false, "error": "<b>broken</b>"})", "Server error code: 256", 256},
        {R"({"result": false, "error": "late", "errorCode": 17})", "Server error code: 17", 17},
        {R"({"result": false})", "Client error code: 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The log and the callbacks are cleared for each case because the checks expect exactly
        // one entry from this command.
        player.log().Clear();
        callbacks_.clear();
        server.defaultScript.reply = [&c](const ServerCommand&) { return ScriptedGameServer::Json(c.reply); };
        // The layer counts over all cases, so each one compares with the value before its start.
        const int32_t opens = layer_->opens;
        ServerCommandPtr command = Start(server, "Sync");
        EXPECT_EQ(Count(LogType::Log, c.logged), 1);
        EXPECT_EQ(ServerCommandUtils::GetErrorCode(*command), c.code);
        EXPECT_EQ(layer_->opens, opens + 1);
        EXPECT_EQ(ShownItem(), command);
        // Frames alone must not release the command while the popup is still showing.
        player.Frames(3);
        EXPECT_FALSE(command->finished);
        EXPECT_TRUE(callbacks_.empty());
        // Needed for the next case as well: until the popup closes, this command occupies the one
        // synchronous slot, and the next would be refused.
        ClosePopup();
        EXPECT_TRUE(command->finished);
        EXPECT_EQ(callbacks_, std::vector<std::string>{"Sync"});
    }
}

// A second synchronous command refused with code 1 shows the popup; the running one is
// unaffected. Successes, background and non-sync commands show nothing.
TEST_F(ErrorPopupTest, RefusedSecondCommandShowsThePopupAndOthersNone) {
    ScriptedGameServer& server = CreateErrorServer();
    server.defaultScript.reply = [](const ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": false, "error": "x"})");
    };
    // Both get a failing reply, yet finish at once: the error popup is for synchronous foreground
    // commands.
    for (const char* item : {"Background", "Async"}) {
        ServerCommandPtr command = Start(server, item);
        EXPECT_TRUE(command->finished) << item;
    }
    server.defaultScript.reply = [](const ServerCommand&) { return ScriptedGameServer::Json(R"({"result": true})"); };
    EXPECT_TRUE(Start(server, "Sync")->finished);
    EXPECT_EQ(layer_->opens, 0);

    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    // Three commands were sent before this, so the count is taken relative to here.
    const size_t sentBefore = server.sent().size();
    // The first is left unanswered and holds the slot, so the second is refused with code 1 before
    // it is sent.
    ServerCommandPtr first = Start(server, "Sync");
    ServerCommandPtr second = Start(server, "Sync");
    EXPECT_EQ(Count(LogType::Log, "Client error code: 1"), 1);
    EXPECT_EQ(layer_->opens, 1);
    EXPECT_EQ(ShownItem(), second);
    EXPECT_EQ(server.sent().size(), sentBefore + 1);  // the refused one was not sent
    ClosePopup();
    EXPECT_TRUE(second->finished);
    // Closing the popup ends the refused command alone; the first still waits for its reply and
    // has no error.
    EXPECT_FALSE(first->finished);
    EXPECT_FALSE(first->hasError);
    server.Reply(first, ScriptedGameServer::Json(R"({"result": true})"));
    player.Frames(2);
    EXPECT_TRUE(first->finished);
    // The first one's success adds no popup, so the total stays at the one shown for the refusal.
    EXPECT_EQ(layer_->opens, 1);
}

TEST_F(PopupMiddlewareTest, CurrencyEventRaisesOneEventPerChangedCurrency) {
    AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "coins");
    AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "gems");
    // Left out of the middleware's list below, so its change of 3 in the first reply raises
    // nothing.
    AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "other");
    AddMiddleware("Currency", "Corvel.Brolt.Server.MiddlewareCurrencyEvent,Corvel.Brolt",
                  R"({"preProcess": false, "postProcessPriority": 600})",
                  R"({"currencies": ["Items/coins", "Items/gems"]})");
    AddCommand("Trade");
    ScriptedGameServer& server = CreateServer();
    std::vector<std::string> events;
    // The command and its item share the name "Trade", hence "Trade Trade coins 5" in the table.
    auto handler = MiddlewareCurrencyEvent::currencyChanged.Add(
        [&events](const MiddlewareCurrencyEvent::ResourceChangeData& change) {
            events.push_back(change.command->commandName + " " + change.commandInfo->name() + " " +
                             change.currency->name() + " " + std::to_string(change.count));
        });
    struct Case {
        const char* reply;
        std::vector<std::string> events;
    };
    // A change of 0 raises no event and a failed result raises none at all. In the second case
    // coins comes first, as in the middleware's list, although the reply names gems first.
    const Case cases[] = {
        {R"({"result": true, "currenciesChanges": {"coins": 5, "gems": 0, "other": 3}})", {"Trade Trade coins 5"}},
        {R"({"result": true, "currenciesChanges": {"gems": -2, "coins": 1}})",
         {"Trade Trade coins 1", "Trade Trade gems -2"}},
        {R"({"result": false, "currenciesChanges": {"coins": 5}})", {}},
        {R"({"result": true})", {}},
    };
    for (const Case& c : cases) {
        events.clear();
        server.defaultScript.reply = [&c](const ServerCommand&) { return ScriptedGameServer::Json(c.reply); };
        ServerCommandPtr command = Start(server, "Trade");
        EXPECT_TRUE(command->finished);
        EXPECT_EQ(events, c.events) << c.reply;
    }
    // The event is static and the handler writes to a local list, so it must not outlive the test.
    MiddlewareCurrencyEvent::currencyChanged.Remove(handler);
}

TEST_F(PopupMiddlewareTest, AnalyticsEventForwardsTheReplysEventsInOrder) {
    AddItem("Corvel.Brolt.Analytics.AnalyticsPlatformInfo,Corvel.Brolt", "Sink");
    AddMiddleware("Analytics", "Corvel.Brolt.MiddlewareAnalyticsEvent,Corvel.Brolt",
                  R"({"preProcess": false, "postProcessPriority": 650})");
    AddCommand("Race");
    ScriptedGameServer& server = CreateServer();
    namespace Analytics = Corvel::Brolt::Analytics;
    std::vector<std::string> sent;
    auto handler =
        Analytics::ServerAnalyticsManager::sentEventData.Add([&sent](const Analytics::AnalyticsEventData& e) {
            // A missing "extra" reads as an empty string, which leaves the trailing space in "Sink
            // 2 second ".
            sent.push_back(e.platformInfo->name() + " " + std::to_string(static_cast<int32_t>(e.eventType)) + " " +
                           e.eventName + " " + Corvel::Json::JsonValuesUtils::GetString(*e.jsonEventData, "extra"));
        });
    struct Case {
        const char* reply;
        std::vector<std::string> sent;
    };
    // Entries that cannot be resolved are dropped one by one and the rest keep their order. Here
    // these are an unknown platform, a type given as a number, an unknown type name and an element
    // that is no object. Type names match in any letter case: "design" gives 3. The plain number 3
    // is dropped even so.
    const Case cases[] = {
        {R"({"analyticEvents": [
            {"platform": "Sink", "eventType": "design", "eventName": "first", "extra": "kept"},
            {"platform": "Missing", "eventType": "Design", "eventName": "dropped"},
            {"platform": "Sink", "eventType": 3, "eventName": "number"},
            {"platform": "Sink", "eventType": "Sideways", "eventName": "unknown"},
            7,
            {"platform": "Sink", "eventType": "ResourceSink", "eventName": "second"}]})",
         {"Sink 3 first kept", "Sink 2 second "}},
        {R"({"result": true})", {}},
    };
    for (const Case& c : cases) {
        sent.clear();
        server.defaultScript.reply = [&c](const ServerCommand&) { return ScriptedGameServer::Json(c.reply); };
        EXPECT_TRUE(Start(server, "Race")->finished);
        EXPECT_EQ(sent, c.sent);
    }
    // Removed because the handler refers to this test's local list while the event is static.
    Analytics::ServerAnalyticsManager::sentEventData.Remove(handler);
}

// The fly effects of what a command cost or gave: counts snapshotted in the pre step,
// compared after the profile changes were applied (post 500), shown for counters on screen.
class CounterEffectsTest : public PopupMiddlewareTest {
protected:
    // With `realModule`, the game's own effects module, and an effect form whose view keeps
    // its arguments.
    ScriptedGameServer& CreateEffectsServer(bool realModule = false) {
        // Each counter has an item and a template of the same name. Coins and gems are currencies;
        // stars is a score counter, so the tests cover both kinds.
        AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "coins");
        AddTemplate("coins", "Corvel.Brolt.ScoreCounter,Corvel.Brolt");
        AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "gems");
        AddTemplate("gems", "Corvel.Brolt.ScoreCounter,Corvel.Brolt");
        AddItem("Corvel.Brolt.ScoreCounterInfo,Corvel.Brolt", "stars");
        AddTemplate("stars", "Corvel.Brolt.ScoreCounter,Corvel.Brolt");
        AddItem("Corvel.Brolt.GUIIndependentEffectInfo,Corvel.Brolt", "Fly");
        // The recording module shows no form, so the template is needed only for the real one.
        if (realModule) AddTemplate("Fly", "PopupTests.ArgsView,PopupTests");
        // Priority 500 applies the reply's changes before the payment and reward steps at 700
        // compare the counts. With a later priority they would see no difference.
        AddMiddleware("Sync", "PopupTests.ApplyCounterChanges,PopupTests",
                      R"({"preProcess": false, "postProcessPriority": 500})");
        AddMiddleware("Payment", "Corvel.Brolt.MiddlewareCheckPayment,Corvel.Brolt",
                      R"({"preProcessPriority": 700, "postProcessPriority": 700})", R"({"effectInfo": "Items/Fly"})");
        AddMiddleware("Reward", "Corvel.Brolt.MiddlewareCheckReward,Corvel.Brolt",
                      R"({"preProcessPriority": 700, "postProcessPriority": 700})", R"({"effectInfo": "Items/Fly"})");
        AddCommand("Buy");
        ScriptedGameServer& server = CreateServer();
        // Starts from 100 coins, 10 gems and 5 stars. The server is created first, because the
        // counters are built from the loaded items.
        Engine::SceneNode::Create("Counters")
            .AddComponent<Corvel::Brolt::GameCounters>()
            .Reload(true,
                    Corvel::Brolt::ServerProfileData(
                        ScriptedGameServer::Json(R"({"coins@count": 100, "gems@count": 10, "stars@count": 5})"), "p"));
        // One module or the other is made, and the other pointer stays null, so a test must use
        // the one it asked for.
        if (realModule) {
            realEffects_ = &Engine::SceneNode::Create("Effects").AddComponent<Corvel::Brolt::GUIIndependentEffects>();
        } else {
            effects_ = &Engine::SceneNode::Create("Effects").AddComponent<PopupTests::RecordingEffects>();
        }
        return server;
    }
    // Puts a counter on screen, which is what makes its change worth an effect. The resource is
    // set before Show, so the point is already tied to its counter when it appears.
    void ShowPoint(const char* counter) {
        auto& point = Engine::SceneNode::Create(std::string("Point ") + counter)
                          .AddComponent<Corvel::Brolt::GUIViewGameResourcePoint>();
        point.gameResourceInfo = DBList::GetItem<Corvel::Brolt::GameCounterInfo>(counter);
        point.Show();
        points_.push_back(&point);
    }
    // Reads the current count, to prove that a change was applied even when no effect was shown.
    int32_t CountOf(const char* counter) {
        return Corvel::Brolt::GameCountersUtils::GetCount(
            DBList::GetItem<Corvel::Brolt::GameCounterInfo>(counter).get());
    }

    PopupTests::RecordingEffects* effects_ = nullptr;
    Corvel::Brolt::GUIIndependentEffects* realEffects_ = nullptr;
    // In the order of the ShowPoint calls, so front() is the first counter a test showed.
    std::vector<Corvel::Brolt::GUIViewGameResourcePoint*> points_;
};

TEST_F(CounterEffectsTest, TheGamesModuleShowsARealEffectFormWithThePrice) {
    ScriptedGameServer& server = CreateEffectsServer(true);
    ShowPoint("coins");
    // Coins go from 100 to 70, so the price passed to the form is 30.
    server.defaultScript.reply = [](const ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": true, "changes": {"coins@count": 70}})");
    };
    EXPECT_TRUE(Start(server, "Buy")->finished);

    // The module places the form below its own node, and the view from the template sits on the
    // same node as the form.
    auto* form = realEffects_->transform().GetComponentInChildren<Corvel::Brolt::GUIIndependentEffect>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->formInfo->name(), "Fly");
    EXPECT_TRUE(form->showed());
    const auto* view = form->GetComponent<PopupTests::ArgsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showed());
    ASSERT_NE(view->args, nullptr);
    const auto* price = view->args->Get("price").GetIf<Corvel::Brolt::PaymentData>();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->count, 30);
    EXPECT_EQ(price->gameResource->name(), "coins");
}

TEST_F(CounterEffectsTest, PaymentAndRewardShowTheDifferenceForCountersOnScreen) {
    ScriptedGameServer& server = CreateEffectsServer();
    ShowPoint("coins");
    ShowPoint("stars");
    struct Case {
        const char* changes;
        std::vector<std::string> shown;
    };
    // Each case starts from the counts the last one left. Coins 100 to 70 is a price of 30. Then
    // gems drop from 10 to 4 off screen while stars rise from 5 to 8, a reward of 3. Coins 70 to
    // 75 is a reward of 5, and equal counts show nothing.
    const Case cases[] = {
        {R"({"coins@count": 70, "gems@count": 10, "stars@count": 5})", {"Fly price 30 coins"}},
        {R"({"coins@count": 70, "gems@count": 4, "stars@count": 8})", {"Fly reward 3 stars"}},
        {R"({"coins@count": 75, "gems@count": 4, "stars@count": 8})", {"Fly reward 5 coins"}},
        {R"({"coins@count": 75, "gems@count": 4, "stars@count": 8})", {}},
    };
    for (const Case& c : cases) {
        effects_->shown.clear();
        server.defaultScript.reply = [&c](const ServerCommand&) {
            return ScriptedGameServer::Json(std::string(R"({"result": true, "changes": )") + c.changes + "}");
        };
        EXPECT_TRUE(Start(server, "Buy")->finished);
        EXPECT_EQ(effects_->shown, c.shown) << c.changes;
    }
    EXPECT_EQ(CountOf("gems"), 4);  // spent, but not on screen: no effect

    // A hidden point shows nothing.
    points_.front()->Hide();
    // The hidden point is that of coins, shown first. Coins fall from 75 to 1, which would be a
    // price of 74 if the point were still visible; stars stay at 8.
    effects_->shown.clear();
    server.defaultScript.reply = [](const ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": true, "changes": {"coins@count": 1, "stars@count": 8}})");
    };
    EXPECT_TRUE(Start(server, "Buy")->finished);
    EXPECT_TRUE(effects_->shown.empty());
    EXPECT_EQ(CountOf("coins"), 1);
}

// The counts come from the server: a difference past the 32-bit range is no effect (a
// warning says why), one just inside it shows whole. Each case starts from the last.
TEST_F(CounterEffectsTest, DifferencesOutsideTheCountRangeShowNothing) {
    ScriptedGameServer& server = CreateEffectsServer();
    ShowPoint("coins");
    ShowPoint("stars");
    struct Case {
        const char* changes;
        std::vector<std::string> shown;
        std::vector<std::string> warnings;
    };
    // Coins first rise from 100 to 2147483647, a reward of 2147483547. In the third case
    // -2147483648 to 0 is 2147483648, one more than fits, while 0 to -2147483647 in the last fits
    // exactly. Stars fall in the first and third cases, which gives neither an effect nor a
    // warning.
    const Case cases[] = {
        {R"({"coins@count": 2147483647, "stars@count": -2147483648})", {"Fly reward 2147483547 coins"}, {}},
        {R"({"coins@count": -2147483648, "stars@count": 2147483647})",  // 2^32 - 1 each way
         {},
         {"Payment of coins out of range: 2147483647 to -2147483648",
          "Reward of stars out of range: -2147483648 to 2147483647"}},
        {R"({"coins@count": 0, "stars@count": 0})", {}, {"Reward of coins out of range: -2147483648 to 0"}},
        {R"({"coins@count": -2147483647, "stars@count": 2147483647})",
         {"Fly price 2147483647 coins", "Fly reward 2147483647 stars"},
         {}},
    };
    for (const Case& c : cases) {
        effects_->shown.clear();
        player.log().Clear();
        server.defaultScript.reply = [&c](const ServerCommand&) {
            return ScriptedGameServer::Json(std::string(R"({"result": true, "changes": )") + c.changes + "}");
        };
        EXPECT_TRUE(Start(server, "Buy")->finished);
        // Payment and reward share a priority: either may run first.
        std::vector<std::string> shown = effects_->shown;
        std::vector<std::string> warnings;
        // Other kinds of log entries are normal here and are left out.
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Warning) warnings.push_back(entry.message);
        }
        // Sorting makes the comparison independent of which step ran first; the expected lists are
        // therefore written in sorted order.
        std::sort(shown.begin(), shown.end());
        std::sort(warnings.begin(), warnings.end());
        EXPECT_EQ(shown, c.shown) << c.changes;
        EXPECT_EQ(warnings, c.warnings) << c.changes;
    }
}

// The snapshot belongs to the middleware: a command that starts while another is
// running replaces it, so the first command's post step sees only the later difference.
TEST_F(CounterEffectsTest, AnOverlappingCommandReplacesTheSnapshot) {
    ScriptedGameServer& server = CreateEffectsServer();
    ShowPoint("coins");
    // Unanswered commands stay between their pre and post steps, which is what lets the second
    // start overlap the first.
    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    ServerCommandPtr first = Start(server, "Buy");
    // Changed by something else between the two starts.
    auto* counters =
        Corvel::Brolt::DBItemsManager<Corvel::Brolt::GameCounterInfo, Corvel::Brolt::GameCounter>::manager();
    // The first start noted 100. Setting 90 now gives the second start a different value to note.
    dynamic_cast<Corvel::Brolt::GameCounters&>(*counters).Reload(
        false, Corvel::Brolt::ServerProfileData(ScriptedGameServer::Json(R"({"coins@count": 90})"), "p"));
    ServerCommandPtr second = Start(server, "Buy");
    // The reply sets coins to 60. The snapshot is 90 by now, so the first command shows 90 - 60 =
    // 30 and not the 40 since its own start.
    server.Reply(first, ScriptedGameServer::Json(R"({"result": true, "changes": {"coins@count": 60}})"));
    player.Frames(2);
    EXPECT_EQ(effects_->shown, std::vector<std::string>{"Fly price 30 coins"});
    // The second command shares that difference.
    server.Reply(second, ScriptedGameServer::Json(R"({"result": true})"));
    // This reply brings no changes, so the count is still 60 and the snapshot still 90: the same
    // 30 is shown again.
    player.Frames(2);
    EXPECT_TRUE(second->finished);
    EXPECT_EQ(effects_->shown, (std::vector<std::string>{"Fly price 30 coins", "Fly price 30 coins"}));
}

}  // namespace PopupMiddlewaresTests
