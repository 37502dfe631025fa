// The shipped GUI module, its layers, popups and the main-menu frame, headless on the
// recording backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/lang/format.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_label.h"
#include "forms/extended/gui_back_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui/gui_game_views.h"
#include "screens/gui_game.h"
#include "screens/notices/game_notices.h"
#include "screens/race/gui_view_ride_finish.h"
#include "screens/shipped_gui_support.h"
#include "server/profile_lockers.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/widget_label_localized.h"
#include "widgets/buttons/widget_click_buttons.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace ShippedGUITests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Ref;

// Every popup and frame of the GUI module, by item name.
const char* const kForms[] = {"Helper",     "Confirm",    "Warning",     "Locks",          "Convert", "Loading",
                              "TermsOfUse", "LevelUp",    "RateUs",      "MainMenu",       "Login",   "ServerError",
                              "Ride",       "RideFinish", "RidePlayers", "DailyBonusPopup"};
// Those of them that are frames.
bool IsFrame(const std::string& name) { return name == "MainMenu" || name == "Ride" || name == "RideFinish"; }

// The module made from its template as the start-up makes it, its layers registered.
class ShippedGUITest : public ::testing::Test {
protected:
    // The order matters: state left by an earlier test is dropped and the data root is set before
    // the module is loaded, because its template is found by a path under that root.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Reset();
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
        module = ShippedGUISupport::MakeModule();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which is
        // why TearDown has to cope with a null module.
        ASSERT_NE(module, nullptr) << Logged();
        game = module->GetComponent<Brolt::GUIGame>();
        ASSERT_NE(game, nullptr);
        ShippedGUISupport::MakeMenuModules();
        player.Step();
    }
    void TearDown() override {
        // The module goes first, while the static state its components may use is still there; the
        // reset and the clearing of the item list follow.
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        Reset();
        Corvel::DB::DBList::Clear();
    }
    static void Reset() {
        ShippedGUISupport::ResetScreens();
        Brolt::AppModules::Reset();
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        // Looks the item up by name at each call, so the helpers below can work with plain form
        // names.
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static Forms::GUILayerFormState State(const std::string& name) {
        // A form without a record reads as None, the same as one whose record says None. The waits
        // for a close rely on this: they end in either case.
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // The error and warning lines logged so far, but for the race frame's perks view, which
    // reports the missing race when the frame is opened outside one.
    std::vector<std::string> Problems() {
        std::vector<std::string> lines = ShippedGUISupport::Problems(player);
        // Removes lines equal to this text as a whole; a longer message that merely contains it
        // still counts as a problem.
        std::erase(lines, std::string("No Ride.instance"));
        return lines;
    }

    // Joins the problems into one text for the failure messages, so that a form that does not open
    // shows what was logged on the way.
    std::string Logged() {
        std::string text;
        for (const std::string& line : Problems()) text += line + "\n";
        return text;
    }

    Engine::TestPlayer player;
    // Plain pointers into the scene: `game` is a component of the module's node, so neither may be
    // used once TearDown has destroyed the module.
    Engine::SceneNode* module = nullptr;
    Brolt::GUIGame* game = nullptr;
};

TEST_F(ShippedGUITest, EveryPopupAndTheFrameOpenToReadyThroughTheirLayerAndCloseAgain) {
    // The four layers, in hierarchy order, each under its own item.
    std::vector<std::string> layers;
    for (const Ref<Forms::IGUILayer>& layer : Forms::GUIFormManager::layers()) {
        // A missing layer or layer item shows as "?", so the comparison below fails with a
        // readable list instead of following a null reference.
        layers.push_back(layer && layer->layerInfo() ? layer->layerInfo()->name() : "?");
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"Frames", "Popups", "Helpers", "Overlay"}));
    for (const char* name : kForms) {
        SCOPED_TRACE(name);
        const Ref<Forms::IGUIFormInfo> info = Info(name);
        ASSERT_TRUE(info);
        ASSERT_TRUE(Forms::GUIFormManager::GetLayer(info->layer()));
        Forms::GUIFormManagerUtils::SimpleOpen(info);
        // Opening may take several frames. The loop stops at the first Ready and gives up after
        // ten frames, and the assertion after it tells the two endings apart.
        for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::Ready; ++i) player.Step();
        ASSERT_EQ(State(name), Forms::GUILayerFormState::Ready) << Logged();
        const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(info);
        ASSERT_TRUE(form);
        // Its instance lies under its layer's node, so the layer's panel depth and safe area apply.
        const Ref<Forms::IGUILayer> layer = Forms::GUIFormManager::GetLayer(info->layer());
        // The layer interface is not itself used for the position in the scene; the cast reaches
        // the behaviour behind it, whose transform the form must lie under.
        const auto* layerBehaviour = dynamic_cast<const Engine::Behaviour*>(layer.get());
        ASSERT_NE(layerBehaviour, nullptr);
        EXPECT_TRUE(form->transform().IsChildOf(layerBehaviour->transform()));
        Forms::GUIFormManagerUtils::SimpleClose(info);
        // The close is waited for in the same way as the opening, so that each form has gone
        // before the next one opens in the loop.
        for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::None; ++i) player.Step();
        EXPECT_EQ(State(name), Forms::GUILayerFormState::None);
    }
    // Every binding and message of the templates found its component.
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedGUITest, TheFacadesPopupsShowTheirTextsThroughTheirBindings) {
    // One facade call with the form it should open, the path of a label under that form and the
    // text expected there.
    struct Case {
        const char* form;
        const char* label;
        std::function<void()> open;
        std::string shown;
    };
    const Case cases[] = {
        {"Helper", "Text", [] { Brolt::GUIGame::ShowHelper("Hello"); }, "Hello"},
        {"Warning", "Text", [] { Brolt::GUIGame::ShowWarning("Careful"); }, "Careful"},
        {"Confirm", "Text", [] { Brolt::GUIGame::ConfirmAction([] {}, "Sure?"); }, "Sure?"},
        {"Locks", "Title",
         [] { Brolt::GUIGame::ShowLockers(Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("MainMenu")); }, "Main menu"},
    };
    // The Locks case expects the English title "Main menu" for the item named MainMenu, so the
    // language is fixed before any popup opens.
    Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // No popup is closed between the cases; they go with the module in TearDown.
        c.open();
        for (int i = 0; i < 10 && State(c.form) != Forms::GUILayerFormState::Ready; ++i) player.Step();
        ASSERT_EQ(State(c.form), Forms::GUILayerFormState::Ready) << Logged();
        const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Info(c.form));
        ASSERT_TRUE(form);
        const Engine::Transform* text = form->transform().Find(c.label);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->sceneNode().GetComponent<Engine::WidgetLabel>()->text(), c.shown);
    }
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedGUITest, EveryTextKeyOfTheFormsIsInBothTables) {
    // The missing keys are kept in a set, so a key that several forms use is listed once for each
    // language.
    struct Table {
        Engine::SystemLanguage language;
        std::set<std::string> missing;
    };
    std::vector<Table> tables = {{Engine::SystemLanguage::English, {}}, {Engine::SystemLanguage::Russian, {}}};
    int32_t checked = 0;
    for (const char* name : kForms) {
        SCOPED_TRACE(name);
        // The kind of form picks the folder: "MainMenu" loads "DB/App/GUI/Frames/MainMenu@Prefab",
        // while "Helper" loads "DB/App/GUI/Popups/Helper@Prefab". The templates are read directly
        // and no form is opened.
        const Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>(
            std::string(IsFrame(name) ? "DB/App/GUI/Frames/" : "DB/App/GUI/Popups/") + name + "@Prefab");
        ASSERT_TRUE(prefab) << Logged();
        std::vector<std::string> keys;
        std::vector<Corvel::Widgets::WidgetLabelLocalized*> labels;
        prefab->GetComponentsInChildren<Corvel::Widgets::WidgetLabelLocalized>(true, labels);
        for (const auto* label : labels) keys.push_back(label->key);
        std::vector<Brolt::GUIViewAdvices*> advices;
        prefab->GetComponentsInChildren<Brolt::GUIViewAdvices>(true, advices);
        for (const auto* view : advices) {
            EXPECT_GT(view->_count, 0);
            // The advice view stores a format and a count instead of its keys, so they are spelled
            // out here: a count of 3 gives the keys for 0, 1 and 2. The check above keeps a view
            // with no advice from passing unnoticed.
            for (int32_t i = 0; i < view->_count; ++i) keys.push_back(Engine::Format(view->_keyFormat, i));
        }
        for (Table& table : tables) {
            // A lookup reads the language loaded last, so each table is loaded before its keys are
            // looked up, and again for every form.
            Corvel::DB::DBText::LoadLanguage(table.language);
            for (const std::string& key : keys) {
                if (Corvel::DB::DBText::FindText(key) == nullptr) table.missing.insert(key);
            }
        }
        // Counts the keys gathered, repeats included, and not the lookups made in the two
        // languages. It serves the last check, which fails if no form gave a key.
        checked += static_cast<int32_t>(keys.size());
    }
    // Drops the last loaded language before the results are judged, so the texts are not left in
    // Russian.
    Corvel::DB::DBText::Reset();
    for (const Table& table : tables) {
        std::string missing;
        for (const std::string& key : table.missing) missing += " " + key;
        EXPECT_TRUE(table.missing.empty()) << "missing in " << static_cast<int>(table.language) << ":" << missing;
    }
    EXPECT_GT(checked, 0);
}

// Every close component of a popup finds the popup: it walks from its node's parent up, so
// one on the popup's root node would find nothing to close.
TEST_F(ShippedGUITest, EveryCloseComponentOfThePopupsClosesItsPopup) {
    int32_t closers = 0;
    for (const char* name : kForms) {
        SCOPED_TRACE(name);
        const Ref<Forms::IGUIFormInfo> info = Info(name);
        ASSERT_TRUE(info);
        // Opens the popup and hands out its close components, in hierarchy order.
        const auto open = [&] {
            Forms::GUIFormManagerUtils::SimpleOpen(info);
            for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::Ready; ++i) player.Step();
            const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(info);
            // A form that was not found gives an empty list. The pointers belong to the instance
            // just opened, so the list is fetched again after each opening and never kept across a
            // close.
            return form ? form->sceneNode().GetComponentsInChildren<Corvel::Extended::GUICloseRootFormButton>(true)
                        : std::vector<Corvel::Extended::GUICloseRootFormButton*>{};
        };
        // Each close component gets a popup opened afresh. With two of them the popup opens three
        // times: rounds 0 and 1 press one each, and round 2 finds no component left and leaves the
        // loop.
        for (size_t k = 0;; ++k) {
            const std::vector<Corvel::Extended::GUICloseRootFormButton*> closes = open();
            // Checked here and not inside the lambda, because the ASSERT macros return without a
            // value and so cannot stand in a function that returns a list.
            ASSERT_EQ(State(name), Forms::GUILayerFormState::Ready) << Logged();
            if (k == closes.size()) break;
            // Calls the component directly, so the test covers its search for the popup and the
            // closing, not the input that leads to it.
            closes[k]->Back();
            for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::None; ++i) player.Step();
            EXPECT_EQ(State(name), Forms::GUILayerFormState::None) << "close component " << k;
            ++closers;
        }
        // The last round leaves the popup open, as does a form without close components, so it is
        // closed here before the next form's turn.
        Forms::GUIFormManagerUtils::SimpleClose(info);
        for (int i = 0; i < 10 && State(name) != Forms::GUILayerFormState::None; ++i) player.Step();
    }
    // A single form may have no close component, but finding none in all the forms would mean that
    // nothing was tested.
    EXPECT_GT(closers, 0);
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedGUITest, TheFinishFramesContinueButtonRaisesTheEventTheFlowsListenTo) {
    // The event is static and outlives each test, so handlers added earlier are removed before
    // counting starts.
    Brolt::GUIViewRideFinish::continuePressed.Clear();
    int32_t pressed = 0;
    Brolt::GUIViewRideFinish::continuePressed.Add([&] { ++pressed; });
    Forms::GUIFormManagerUtils::SimpleOpen(Info("RideFinish"));
    for (int i = 0; i < 10 && State("RideFinish") != Forms::GUILayerFormState::Ready; ++i) player.Step();
    ASSERT_EQ(State("RideFinish"), Forms::GUILayerFormState::Ready) << Logged();
    const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Info("RideFinish"));
    ASSERT_TRUE(form);
    const Engine::Transform* button = form->transform().Find("Continue/Button");
    ASSERT_NE(button, nullptr);
    // The click component sits on "Continue" and is told which child was clicked. Finding
    // "Continue/Button" above already showed that "Continue" exists, so this lookup needs no check
    // of its own.
    auto* click = form->transform().Find("Continue")->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>();
    ASSERT_NE(click, nullptr);
    // Delivers the click by hand, without a pointer or a hit test; the handler must then have run
    // exactly once.
    click->OnGlobalClick(button->sceneNode());
    EXPECT_EQ(pressed, 1);
    // The handler holds a reference to the local counter, so it has to leave the static event
    // before the counter goes out of scope.
    Brolt::GUIViewRideFinish::continuePressed.Clear();
}

}  // namespace ShippedGUITests
