/*
 * Drives the static calls of GUIGame against a real scene and item database, and checks which
 * forms open, in which state and with which arguments. The base fixture writes items and form
 * templates as JSON, builds a facade node with four layers, and puts a recording view and a
 * controllable appearance into the form templates. Those views write to process-wide statics (a
 * journal, the last arguments, a refresh hook), which the fixture resets before and after a test.
 * Tests usually make a call, step the player so that requests can finish, then read the form state
 * or the journal. The derived fixtures first let the facade register its layers, then add effect
 * messages or the shop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "economy/shop/shop_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget_label.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/forms_types.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_events.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_view.h"
#include "screens/gui/gui_message.h"
#include "screens/gui_game.h"
#include "server/server_profile.h"
#include "support/item_data_test.h"

namespace GUIGameTests {

using Engine::Ref;
namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Strings = std::vector<std::string>;

// The views are built from JSON templates, so a test has no chance to hand them a sink; a
// function-local static gives both sides the same list. Tests clear it midway to drop the entries
// made by their own preparation.
Strings& Journal() {
    static Strings journal;
    return journal;
}

// Holds the arguments of whichever form received some last, without saying which form that was.
// Read it before another form opens, or the check looks at the wrong arguments.
Forms::GUIFormArgArrayPtr& LastParams() {
    static Forms::GUIFormArgArrayPtr params;
    return params;
}

// Run by a NoteView's refresh when set.
std::function<void()>& RefreshHook() {
    static std::function<void()> hook;
    return hook;
}

// Finds the form above a view, because the view sits on a child node of the template. Falls back
// to "?" when there is no form or it has no info yet.
std::string FormName(const Engine::Component& component) {
    const auto* form = component.sceneNode().GetComponentInParent<Forms::GUIForm>(true);
    return form != nullptr && form->formInfo ? form->formInfo->name() : std::string("?");
}

// Notes "params <form> <keys>" and "refresh <form>".
class NoteView : public Forms::GUIView, public Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override {
        LastParams() = argArray;
        std::string keys;
        if (argArray != nullptr) {
            // Joins the keys with commas, so a "text" and an "item" argument give "text,item". A
            // null array leaves the keys empty and the entry then ends in a space, as in "params
            // Helper ".
            for (const Forms::GUIFormArg& arg : argArray->args) keys += (keys.empty() ? "" : ",") + arg.key;
        }
        Journal().push_back("params " + FormName(*this) + " " + keys);
    }

protected:
    void OnRefresh() override {
        Journal().push_back("refresh " + FormName(*this));
        // The exchange empties the hook before the call, so it runs once even if its own work
        // leads to another refresh.
        if (RefreshHook()) std::exchange(RefreshHook(), {})();
    }
};

// Notes "changed <form>" at every data change.
class SourceView : public Forms::Binding::GUIViewDataSource {
protected:
    void OnDataChanged() override {
        // Written before the base handler runs, so this entry comes ahead of whatever that handler
        // causes to be journaled.
        Journal().push_back("changed " + FormName(*this));
        GUIViewDataSource::OnDataChanged();
    }
};

// A form appearance whose readiness the test sets.
class Appearance : public Engine::Behaviour, public Forms::IFormAppearance {
public:
    // Starts true, so forms pass through their transitions unhindered. Set to false, it holds an
    // opening form in Showing and a closing one in Hiding until it is raised again.
    bool ready = true;
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return ready; }
    void Show(bool) override {}
    void Hide(bool) override {}
};

// The templates name these types as "GUIGameTests.NoteView,GUIGameTests" and so on, so module and
// class names here must match the strings in FormTemplate, and registration must come before a
// template is loaded.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("gui game tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GUIGameTests");
        Engine::ComponentClass<NoteView>(module, "GUIGameTests.NoteView").Base<Forms::GUIView>();
        Engine::ComponentClass<SourceView>(module, "GUIGameTests.SourceView").Base<Forms::Binding::GUIViewDataSource>();
        Engine::ComponentClass<Appearance>(module, "GUIGameTests.Appearance")
            .Base<Engine::Behaviour>()
            .Field("ready", &Appearance::ready);
    });
}

// Builds a root node with the form component and the Appearance, and one child with both recording
// views. AppearanceOf relies on the appearance sharing the form's node, and the profile test
// relies on one view of each kind per form.
std::string FormTemplate(const std::string& name, const std::string& form) {
    return R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name + R"(", "components": [{"type": ")" + form +
           R"(,Corvel.Brolt"}, {"type": "GUIGameTests.Appearance,GUIGameTests"}], "children": [
        {"name": "View", "components": [{"type": "GUIGameTests.NoteView,GUIGameTests"},
                                        {"type": "GUIGameTests.SourceView,GUIGameTests"}]}]}])";
}

// The facade's node holds the layers Frames, Popups, Helpers and Overlay. Popups: Confirm,
// Warning, Locks and Convert; Helpers: Helper and Tip; Frames: Menu; Overlay: Loading.
class GUIGameTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Forms::RegisterFormTypes();
        RegisterTestTypes();
        Reset();
        std::string loader = "[";
        // Writes one item file and appends its entry to the index. "Gems" adds {"name": "Gems",
        // "path": "Items/Gems", "guid": "gGems"}; a size above 1 means something follows the
        // opening bracket, so a comma is due.
        auto item = [&](const std::string& name, const std::string& type, const std::string& fields) {
            WriteItem("Items/" + name, type, name, fields);
            if (loader.size() > 1) loader += ",";
            loader += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + R"("})";
        };
        for (const char* layer : {"Frames", "Popups", "Helpers", "Overlay"})
            item(std::string(layer) + "Layer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "{}");
        auto form = [&](const std::string& name, const std::string& layer, const std::string& infoType,
                        const std::string& formType) {
            item(name, infoType, R"({"layer": "Items/)" + layer + R"(Layer"})");
            Write("Items/" + name + "@Prefab.json", FormTemplate(name + "Template", formType));
        };
        for (const char* name : {"Confirm", "Warning", "Locks", "Convert", "ShopProducts"})
            form(name, "Popups", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup");
        // Coins convert from Gems; Gems are sold by ShopCurrency; Stars are sold nowhere.
        item("Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}");
        // This link is what sends a Coins price to the convert popup; Gems and Stars have none and
        // take the shop road.
        item("Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", R"({"convertResource": "Items/Gems"})");
        item("Stars", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}");
        item("ShopCurrency", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}");
        item("ShopOther", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}");
        form("Helper", "Helpers", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.Forms.GUIForm");
        form("Tip", "Helpers", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.Forms.GUIForm");
        form("Loading", "Overlay", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.Forms.GUIForm");
        form("Menu", "Frames", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame");
        // The index is complete only now, so it is written after the last item and before the
        // first lookup by name below.
        WriteLoader(loader + "]");
        Corvel::DB::DBList::Clear();

        gameNode = &Engine::SceneNode::Create("GUI");
        game = &gameNode->AddComponent<Brolt::GUIGame>();
        game->_helperPopupInfo = Popup("Helper");
        game->_confirmActionPopup = Popup("Confirm");
        game->_warningMessagePopup = Popup("Warning");
        game->_commonLockItemsPopup = Popup("Locks");
        game->_convertGameResourcePopup = Popup("Convert");
        // The layers become children of the facade's node in this order, and the registration test
        // expects the manager to list them in the same order.
        AddLayer<Corvel::GUIFrames>("Frames");
        AddLayer<Corvel::GUIPopups>("Popups");
        AddLayer<Forms::GUIDefaultLayer>("Helpers");
        AddLayer<Forms::GUIDefaultLayer>("Overlay");
    }
    // Resets before the base fixture tears down, so the statics no longer hold forms, arguments or
    // callbacks of this test by then.
    void TearDown() override {
        Reset();
        ItemDataTest::TearDown();
    }
    // Called from both SetUp and TearDown, so a test starts clean even if something else in the
    // process used the same singletons. Any new static that outlives a test belongs here.
    static void Reset() {
        Forms::GUIFormManager::Reset();
        Corvel::GUIFrames::ResetInstance();
        Corvel::GUIPopups::ResetInstance();
        Brolt::GUIGame::ResetState();
        Journal().clear();
        LastParams() = {};
        RefreshHook() = {};
    }
    // Hangs the layer under the facade's node unless a parent is given. The name also selects the
    // layer item, so "Popups" needs an item called PopupsLayer. Calling it twice with one name
    // makes two layer objects for the same info, which the duplicate test uses.
    template <typename L>
    L& AddLayer(const std::string& name, Engine::SceneNode* parent = nullptr) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&(parent != nullptr ? *parent : *gameNode).transform(), false);
        auto& layer = node.AddComponent<L>();
        layer.layerReference = Corvel::DB::DBItemReference::Create(LayerInfo(name).get());
        layer.loadTemplateImmediate = true;
        return layer;
    }
    static Ref<Forms::GUILayerInfo> LayerInfo(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(name + "Layer");
    }
    static Ref<Corvel::GUIPopupInfo> Popup(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>(name);
    }
    // Looks up by the general form info type, so it serves the frame Menu as well as the popups;
    // Popup above is for popup infos only.
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // Null when the form has no instance, for example before its first opening.
    static Forms::GUIForm* Instance(const std::string& name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name)).get();
    }
    // Dereferences the instance without a check, so the form must have been opened. Where that is
    // uncertain, callers test Instance first.
    static Appearance& AppearanceOf(const std::string& name) { return *Instance(name)->GetComponent<Appearance>(); }
    // Turns the state into text so that failed checks print readably. A form without a record
    // counts as "None", just like one whose record says None.
    static std::string State(const std::string& name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        if (record == nullptr) return "None";
        switch (record->formState()) {
            case Forms::GUILayerFormState::None:
                return "None";
            case Forms::GUILayerFormState::Showing:
                return "Showing";
            case Forms::GUILayerFormState::Ready:
                return "Ready";
            case Forms::GUILayerFormState::Hiding:
                return "Hiding";
        }
        return "?";
    }
    static void Open(const std::string& name) { Forms::GUIFormManagerUtils::SimpleOpen(Info(name), true); }
    static void Close(const std::string& name) { Forms::GUIFormManagerUtils::SimpleClose(Info(name), true); }
    // Opens `name` and holds it Showing.
    void OpenShowing(const std::string& name) {
        Open(name);
        // The appearance exists only once the form does, and it starts ready, so the first opening
        // cannot be held. The flag is lowered here, and the close and second open then leave the
        // form waiting in Showing until the test raises it.
        AppearanceOf(name).ready = false;
        Close(name);
        player.Step();
        Open(name);
        player.Step();
    }
    static Strings Journaled(const std::string& prefix) {
        Strings result;
        // rfind with position 0 can match only at the start, so this is a prefix test: "refresh"
        // picks "refresh Menu" and passes over "changed Menu".
        for (const std::string& entry : Journal())
            if (entry.rfind(prefix, 0) == 0) result.push_back(entry);
        return result;
    }
    // Returns "?" when the arguments or the key are missing, so a comparison fails with a message
    // instead of dereferencing null.
    static std::string Text(const Forms::GUIFormArgArrayPtr& args, const char* key) {
        return args != nullptr && args->Has(key) ? args->Get(key).As<std::string>() : "?";
    }
    // Runs a callback argument the way a popup's button would. The arguments must be non-null and
    // the key must hold a callback without parameters.
    static void Call(const Forms::GUIFormArgArrayPtr& args, const char* key) {
        (*args->Get(key).As<std::shared_ptr<Forms::GUIFormArgCallback0>>())();
    }

    // Raw pointers set afresh in SetUp. One test destroys the facade component, after which `game`
    // must not be dereferenced there.
    Engine::SceneNode* gameNode = nullptr;
    Brolt::GUIGame* game = nullptr;
};

// With the layers registered by the facade itself.
class GUIGameOpenTest : public GUIGameTest {
protected:
    void SetUp() override {
        GUIGameTest::SetUp();
        // Called by hand once the layers exist, because it registers the ones it finds. The base
        // fixture leaves it out so that its tests can act before registration or repeat it.
        game->PostInitialize();
    }
};

TEST_F(GUIGameOpenTest, EachCallOpensItsPopupWithItsArguments) {
    // The confirm callback adds 1 and the convert callback adds 10, so the final 11 proves that
    // each ran exactly once.
    int calls = 0;
    Brolt::GUIGame::ShowHelper("x");
    player.Step();
    EXPECT_EQ(State("Helper"), "Ready");
    EXPECT_EQ(Text(LastParams(), "text"), "x");

    Brolt::GUIGame::ConfirmAction([&] { ++calls; }, "y");
    player.Step();
    EXPECT_EQ(State("Confirm"), "Ready");
    EXPECT_EQ(Text(LastParams(), "text"), "y");
    Call(LastParams(), "action");
    EXPECT_EQ(calls, 1);

    const auto target = Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Menu");
    for (auto show : {&Brolt::GUIGame::ShowLockers, &Brolt::GUIGame::ShowActiveLocker}) {
        // Both calls open the same popup, so it is closed first; otherwise the second pass would
        // find it already open.
        Close("Locks");
        show(target);
        player.Step();
        EXPECT_EQ(State("Locks"), "Ready");
        EXPECT_EQ(LastParams()->Get("item").As<Ref<Corvel::DB::DBItem>>().get(), target.get());
    }

    Corvel::Brolt::PaymentData price;
    price.count = 25;
    Brolt::GUIGame::ShowConvertGameResource(
        price, [&] { calls += 10; }, true);
    EXPECT_EQ(State("Convert"), "Ready") << "immediate: no frame needed";
    EXPECT_EQ(LastParams()->Get("price").As<Corvel::Brolt::PaymentData>().count, 25);
    Call(LastParams(), "accept");
    EXPECT_EQ(calls, 11);
}

TEST_F(GUIGameOpenTest, AnOpenHelperGetsTheNewTextAndNothingOpensTwice) {
    for (const bool showing : {false, true}) {
        Close("Helper");
        player.Step();
        if (showing) {
            OpenShowing("Helper");
            ASSERT_EQ(State("Helper"), "Showing");
        } else {
            Open("Helper");
            ASSERT_EQ(State("Helper"), "Ready");
        }
        // Comparing instance pointers shows that the open form was reused rather than replaced.
        Forms::GUIForm* before = Instance("Helper");
        // Drops the entries of the opening above, so the single "params Helper text" expected
        // below can come only from ShowHelper.
        Journal().clear();
        Brolt::GUIGame::ShowHelper("again");
        player.Step();
        EXPECT_EQ(Instance("Helper"), before) << (showing ? "Showing" : "Ready");
        EXPECT_EQ(Text(LastParams(), "text"), "again");
        EXPECT_EQ(Journaled("params"), Strings({"params Helper text"}));
        AppearanceOf("Helper").ready = true;
    }
}

TEST_F(GUIGameOpenTest, AWarningReplacesAReadyTextDropsAShowingOneAndOpensOtherwise) {
    Brolt::GUIGame::ShowWarning("first");
    player.Step();
    EXPECT_EQ(State("Warning"), "Ready");
    EXPECT_EQ(Text(LastParams(), "text"), "first");

    Journal().clear();
    Brolt::GUIGame::ShowWarning("second");
    // Read without a step in between: the new text and the refresh must arrive within the call
    // itself.
    EXPECT_EQ(Text(LastParams(), "text"), "second");
    EXPECT_FALSE(Journaled("refresh Warning").empty()) << "refreshed in place";

    Close("Warning");
    OpenShowing("Warning");
    ASSERT_EQ(State("Warning"), "Showing");
    Journal().clear();
    Brolt::GUIGame::ShowWarning("third");
    EXPECT_TRUE(Journaled("params").empty());
}

TEST_F(GUIGameOpenTest, SetPopupStateFollowsTheFlagExceptWhileHiding) {
    struct Case {
        const char* state;
        bool show;
        const char* after;
    };
    // Each row gives the starting state, the flag and the state after a step. For {"Showing",
    // false, "None"} the popup is held Showing, the call asks it to close, and raising the
    // appearance lets the close finish, which leaves None. In the Hiding rows the flag stays down,
    // so an unchanged Hiding is expected whatever was asked.
    const Case cases[] = {
        {"None", true, "Ready"},    {"Hiding", true, "Hiding"}, {"Showing", true, "Ready"}, {"Ready", true, "Ready"},
        {"Showing", false, "None"}, {"Ready", false, "None"},   {"None", false, "None"},    {"Hiding", false, "Hiding"},
    };
    for (const Case& c : cases) {
        // Undoes the previous row. A Hiding row leaves the appearance not ready, so it has to be
        // raised before the step or the old close would never finish. The first row has no
        // instance yet, hence the null check.
        Close("Locks");
        if (Instance("Locks") != nullptr) AppearanceOf("Locks").ready = true;
        player.Step();
        const std::string state = c.state;
        if (state == "Ready") Open("Locks");
        if (state == "Showing") OpenShowing("Locks");
        if (state == "Hiding") {
            Open("Locks");
            AppearanceOf("Locks").ready = false;
            Close("Locks");
            player.Step();
        }
        ASSERT_EQ(State("Locks"), state);
        Brolt::GUIGame::SetPopupState(Popup("Locks"), c.show, true);
        // Lets a request made finish; a Hiding one stays held.
        if (Instance("Locks") != nullptr && state != "Hiding") AppearanceOf("Locks").ready = true;
        player.Step();
        EXPECT_EQ(State("Locks"), c.after) << c.state << " show " << c.show;
    }
}

TEST_F(GUIGameOpenTest, QueriesSeeShowingAndReadyOnly) {
    EXPECT_FALSE(Brolt::GUIGame::IsPopupShowed(Popup("Tip")));
    EXPECT_FALSE(Brolt::GUIGame::IsPopupShowed(Forms::GUIFormRecordPtr()));
    EXPECT_FALSE(Brolt::GUIGame::IsLayerShowed(LayerInfo("Helpers")));
    EXPECT_FALSE(Brolt::GUIGame::IsHelperShowed());

    // Tip shares a layer with Helper, so opening it makes the layer and helper queries true while
    // the query for Helper itself stays false.
    OpenShowing("Tip");
    EXPECT_TRUE(Brolt::GUIGame::IsPopupShowed(Popup("Tip")));
    EXPECT_TRUE(Brolt::GUIGame::IsLayerShowed(LayerInfo("Helpers")));
    EXPECT_FALSE(Brolt::GUIGame::IsLayerShowed(LayerInfo("Popups")));
    EXPECT_TRUE(Brolt::GUIGame::IsHelperShowed()) << "another form of the helper's layer";
    EXPECT_FALSE(Brolt::GUIGame::IsPopupShowed(Popup("Helper")));

    // Takes the held form to Ready first, then lowers the flag again so that the close stops in
    // Hiding, the state that neither query may count.
    AppearanceOf("Tip").ready = true;
    player.Step();
    AppearanceOf("Tip").ready = false;
    Close("Tip");
    player.Step();
    ASSERT_EQ(State("Tip"), "Hiding");
    EXPECT_FALSE(Brolt::GUIGame::IsPopupShowed(Popup("Tip")));
    EXPECT_FALSE(Brolt::GUIGame::IsHelperShowed());
}

TEST_F(GUIGameTest, WithoutAFacadeCallsDoNothingAndQueriesAreFalse) {
    game->PostInitialize();
    // Keeps a form open in the helper's layer, so the false from IsHelperShowed below is due to
    // the absent facade and not to an empty layer.
    Open("Tip");
    // Only the component is destroyed. The node and its registered layers remain, so State can
    // still ask the form manager.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(game));
    Brolt::GUIGame::ShowHelper("x");
    Brolt::GUIGame::ShowLockers({});
    Brolt::GUIGame::ShowEffectMessage("m");
    Brolt::GUIGame::SetPopupState(Popup("Confirm"), true);
    player.Step();
    EXPECT_EQ(State("Helper"), "None");
    EXPECT_FALSE(Brolt::GUIGame::IsHelperShowed());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUIGame"), 2) << "once per road: helper, and the others";
}

TEST_F(GUIGameTest, ASecondFacadeDestroysItsOwnNodeAndTheFirstStays) {
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    // The reference `other` dangles once the node is destroyed, so the check after the step goes
    // through this Ref, which reads as null by then. Right after AddComponent the node is merely
    // inactive.
    const Ref<Engine::SceneNode> otherNode(&other);
    other.AddComponent<Brolt::GUIGame>();
    EXPECT_FALSE(other.activeSelf());
    player.Step();
    EXPECT_EQ(Brolt::GUIGame::instance().get(), game);
    EXPECT_EQ(otherNode.get(), nullptr);
}

TEST_F(GUIGameTest, PostInitializeRegistersTheLayersInOrderThenFollowsThemWithEvents) {
    // The frame layer was registered before by the same object: skipped without an error.
    auto* frames = gameNode->GetComponentInChildren<Corvel::GUIFrames>();
    Forms::GUIFormManager::AddLayer(LayerInfo("Frames"), Ref<Forms::IGUILayer>(frames));
    game->PostInitialize();
    std::vector<std::string> names;
    for (const Ref<Forms::IGUILayer>& layer : Forms::GUIFormManager::layers())
        names.push_back(layer->layerInfo()->name());
    EXPECT_EQ(names, Strings({"FramesLayer", "PopupsLayer", "HelpersLayer", "OverlayLayer"}));
    EXPECT_EQ(Count(Engine::LogType::Error, "Duplicate layer FramesLayer"), 0);
    ASSERT_NE(gameNode->GetComponent<Brolt::GUIEvents>(), nullptr);

    Strings shown;
    // The event is static while the lambda captures the local `shown` by reference, so the handler
    // must be removed before the test returns.
    auto handler =
        Brolt::GUIEvents::afterShow.Add([&](const Ref<Forms::IGUIFormInfo>& info) { shown.push_back(info->name()); });
    Open("Confirm");
    player.Step();
    Brolt::GUIEvents::afterShow.Remove(handler);
    EXPECT_EQ(shown, Strings({"Confirm"}));

    // Another layer object for a registered info gets the manager's error.
    AddLayer<Forms::GUIDefaultLayer>("Overlay");
    // A second run meets the four known layer objects again, plus a new one claiming OverlayLayer,
    // and only a different object for a taken info counts as a duplicate.
    game->PostInitialize();
    EXPECT_GE(Count(Engine::LogType::Error, "Duplicate layer OverlayLayer"), 1);
}

TEST_F(GUIGameOpenTest, AProfileChangeRefreshesEveryOpenViewOnce) {
    Open("Menu");
    Open("Confirm");
    Open("Tip");
    player.Step();
    // The openings journaled refreshes of their own; clearing leaves those caused by the profile
    // change.
    Journal().clear();
    Corvel::Brolt::ServerProfile::profileChanged.Invoke();
    Strings refreshed = Journaled("refresh");
    Strings changed = Journaled("changed");
    // Sorted because this check is about each form appearing once, not about the order of the
    // walk.
    std::sort(refreshed.begin(), refreshed.end());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(refreshed, Strings({"refresh Confirm", "refresh Menu", "refresh Tip"}));
    EXPECT_EQ(changed, Strings({"changed Confirm", "changed Menu", "changed Tip"}));

    // The first view's refresh closes the later forms at once: their views are skipped.
    Journal().clear();
    // Relies on Menu being refreshed first. The hook then closes the other two while the facade is
    // still going through the views, so a walk over views collected beforehand must notice the
    // ones that are gone.
    RefreshHook() = [] {
        Close("Confirm");
        Close("Tip");
    };
    Corvel::Brolt::ServerProfile::profileChanged.Invoke();
    EXPECT_EQ(Journaled("refresh"), Strings({"refresh Menu"}));

    // A disabled facade does not follow the profile.
    game->set_enabled(false);
    Journal().clear();
    Corvel::Brolt::ServerProfile::profileChanged.Invoke();
    EXPECT_TRUE(Journaled("refresh").empty());
}

// The facade with a message template of a label; clones are counted under the facade.
class EffectMessagesTest : public GUIGameOpenTest {
protected:
    void SetUp() override {
        GUIGameOpenTest::SetUp();
        // Created without a parent, so it lies outside the facade's node and OnScreen never counts
        // the template among the clones.
        Engine::SceneNode& node = Engine::SceneNode::Create("MessageTemplate");
        node.SetActive(false);
        auto& label = node.AddComponent<Engine::WidgetLabel>();
        auto& message = node.AddComponent<Brolt::GUIMessage>();
        message._messageLabel = Ref<Engine::WidgetLabel>(&label);
        game->_messageTemplate = Ref<Brolt::GUIMessage>(&message);
    }
    // The texts of the clones on screen.
    Strings OnScreen() const {
        Strings texts;
        for (Brolt::GUIMessage* message : gameNode->GetComponentsInChildren<Brolt::GUIMessage>(true)) {
            // A clone whose time is up can remain in the tree until its destruction is carried
            // out, so one that is inactive or marked for destruction is not counted.
            if (!message->sceneNode().activeSelf() || message->sceneNode().destroyRequested()) continue;
            texts.push_back(message->message);
        }
        return texts;
    }
    // Steps 0.1 s frames until `seconds` of game time have passed.
    void Run(float seconds) { player.Frames(static_cast<int>(seconds * 10.0f + 0.5f), 0.1f); }
};

TEST_F(EffectMessagesTest, MessagesAppearASecondApartAndLastTheirShowTime) {
    const float start = Engine::Time::time();
    for (const char* text : {"a", "b", "c"}) Brolt::GUIGame::ShowEffectMessage(text);
    std::map<std::string, float> appeared;
    std::map<std::string, float> gone;
    size_t most = 0;
    bool fourthSent = false;
    // 90 frames of 0.1 s cover 9 s. The last message should appear at about 3 s and leave at about
    // 6 s, so the loop sees all four come and go.
    for (int frame = 0; frame < 90; ++frame) {
        const float now = Engine::Time::time() - start;
        // A fourth while the second is on screen: the third keeps its turn.
        if (!fourthSent && now >= 1.5f) {
            fourthSent = true;
            Brolt::GUIGame::ShowEffectMessage("d");
        }
        const Strings texts = OnScreen();
        most = std::max(most, texts.size());
        // try_emplace keeps the first value, so `appeared` holds the first frame with the text and
        // `gone` below the first frame without it. A text can be gone only after it has appeared.
        for (const std::string& text : texts) appeared.try_emplace(text, now);
        for (const auto& [text, at] : appeared)
            if (std::find(texts.begin(), texts.end(), text) == texts.end()) gone.try_emplace(text, now);
        player.Frames(1, 0.1f);
    }
    const std::pair<const char*, float> expected[] = {{"a", 0.0f}, {"b", 1.0f}, {"c", 2.0f}, {"d", 3.0f}};
    for (const auto& [text, at] : expected) {
        ASSERT_EQ(appeared.count(text), 1u) << text;
        // The tolerance is one and a half frames, since times are sampled once per 0.1 s frame;
        // the duration check is wider because both of its ends are sampled.
        EXPECT_NEAR(appeared[text], at, 0.15f) << text;
        ASSERT_EQ(gone.count(text), 1u) << text;
        EXPECT_NEAR(gone[text] - appeared[text], 3.0f, 0.25f) << text;
    }
    // With starts 1 s apart and a life of 3 s, a, b and c overlap between 2 s and 3 s, and d
    // arrives as a leaves.
    EXPECT_EQ(most, 3u);
    auto* label = game->_messageTemplate->sceneNode().GetComponent<Engine::WidgetLabel>();
    EXPECT_EQ(label->text(), "") << "the template is untouched";
}

TEST_F(EffectMessagesTest, TheQueueIsBoundedAndAPausedGameHoldsIt) {
    for (int i = 0; i < 40; ++i) Brolt::GUIGame::ShowEffectMessage("m" + std::to_string(i));
    EXPECT_EQ(game->effectMessages().size(), Brolt::GUIGame::kMaxEffectMessages);
    // The newest texts are turned away, not the oldest: m31 is the last one held and m32 to m39
    // are dropped, with one warning for all eight.
    EXPECT_EQ(game->effectMessages().back().text, "m31");
    EXPECT_EQ(Count(Engine::LogType::Warning, "Too many effect messages"), 1);

    player.Step();
    Engine::Time::set_timeScale(0.0f);
    // These 50 frames would be 5 s at normal speed, enough for several more messages, yet only m0
    // may show while game time stands still.
    player.Frames(50, 0.1f);
    EXPECT_EQ(OnScreen(), Strings({"m0"}));
    // The scale is global, so it goes back to 1 both for the run below and for later tests. The
    // EXPECT above does not end the test on failure, so this line is still reached.
    Engine::Time::set_timeScale(1.0f);
    Run(1.0f);
    EXPECT_EQ(OnScreen(), Strings({"m0", "m1"}));
}

// The road of a price the player cannot pay, and the shop popup it opens.
class GUIGameShopTest : public GUIGameOpenTest {
protected:
    void SetUp() override {
        GUIGameOpenTest::SetUp();
        game->_shopProductsPopup = Popup("ShopProducts");
        // Only Gems has a shop category. Stars is left out on purpose for the warning case, and
        // Coins needs no entry because it converts.
        game->_shopCurrencies = {{Currency("Gems"), Category("ShopCurrency")}};
    }
    static Ref<Brolt::GameCurrencyInfo> Currency(const char* name) {
        return Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>(name);
    }
    static Ref<Brolt::ShopCategoryInfo> Category(const char* name) {
        return Corvel::DB::DBList::GetItem<Brolt::ShopCategoryInfo>(name);
    }
    // Returns null when no arguments arrived or they carry no item, so comparisons with a category
    // fail cleanly. Items are compared by address.
    static const Corvel::DB::IDBItem* ArgItem() {
        return LastParams() != nullptr && LastParams()->Has("item")
                   ? LastParams()->Get("item").As<Ref<Brolt::ShopCategoryInfo>>().get()
                   : nullptr;
    }
};

TEST_F(GUIGameShopTest, APriceThePlayerCannotPayConvertsOrOpensTheShopThatSellsIt) {
    Brolt::PaymentData price;
    price.count = 40;
    price.gameResource = Currency("Coins");
    int released = 0;
    Brolt::GUIGame::ShowPriceData(price, [&] { ++released; });
    player.Step();
    EXPECT_EQ(State("Convert"), "Ready") << "Coins convert from Gems";
    EXPECT_EQ(LastParams()->Get("price").As<Brolt::PaymentData>().count, 40);
    // The callback given to ShowPriceData travels as the "accept" argument and runs only here,
    // when the popup would accept.
    Call(LastParams(), "accept");
    EXPECT_EQ(released, 1);
    EXPECT_EQ(State("ShopProducts"), "None");

    price.gameResource = Currency("Gems");
    Brolt::GUIGame::ShowPriceData(price, [] {});
    player.Step();
    EXPECT_EQ(State("ShopProducts"), "Ready") << "Gems come from the shop";
    EXPECT_EQ(ArgItem(), Category("ShopCurrency").get());
    // Closed so that the check for Stars can expect None.
    Close("ShopProducts");
    player.Step();

    Brolt::GUIGame::ShowPurchases(Currency("Stars"));
    player.Step();
    EXPECT_EQ(State("ShopProducts"), "None");
    EXPECT_EQ(Count(Engine::LogType::Warning, "No shop for currency: Stars"), 1);
}

TEST_F(GUIGameShopTest, AnOpenShopScrollsOrTakesTheNewCategory) {
    Brolt::GUIGame::SetFocusOnShopProductGroup(Category("ShopCurrency"), true);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Popup not showed"), 1);

    OpenShowing("ShopProducts");
    ASSERT_EQ(State("ShopProducts"), "Showing");
    Brolt::GUIGame::ShowShopProducts(Category("ShopOther"));
    player.Step();
    EXPECT_EQ(ArgItem(), Category("ShopOther").get()) << "a Showing popup gets the new item";

    AppearanceOf("ShopProducts").ready = true;
    // Frames for the held opening to finish, so that the next call meets a Ready popup and takes
    // the scrolling road.
    player.Frames(2);
    ASSERT_EQ(State("ShopProducts"), "Ready");
    // Cleared so that a null afterwards proves that no new arguments were delivered.
    LastParams() = {};
    Brolt::GUIGame::ShowShopProducts(Category("ShopCurrency"));
    player.Step();
    EXPECT_EQ(LastParams(), nullptr) << "a Ready popup is not opened again";
    // The test template has no scroll view, so this warning is the visible sign that the call
    // tried to scroll.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Popup doesn't have scroll view"), 1) << "it scrolls instead";
}

}  // namespace GUIGameTests
