/*
 * Tests the tutorial highlight, which moves elements of a screen into a popup drawn on its own
 * panel and later puts them back. The fixture writes the popup's items and prefab, builds a facade
 * with one layer, and adds the TutorialActiveGUI module when a test wants it. Tests then make
 * screens and keyed elements in code, highlight them through the module, an element or a flow
 * step, and look at parents, panels, poses and flags. Much of this state is static, so Reset runs
 * both before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "binding/data_source_constants.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_sprite.h"
#include "forms/forms_types.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"
#include "forms/gui_popup_info.h"
#include "screens/flow/flow_test_support.h"
#include "screens/flow/tutorial/tutorial_active_gui.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "screens/gui_game.h"

namespace TutorialHighlightTests {

namespace Brolt = Corvel::Brolt;
namespace Views = Corvel::Brolt::Views;
namespace Forms = Corvel::Forms;

// The tutorial popup "Elements" in the layer Overlay (a panel at its root, the active-element
// root "Root" below it), the highlight module, and screens built in code: each element a node
// under its screen's panel with a constant key and a sprite.
class HighlightTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        // The base comes first on the way up and last on the way down, so the items and files
        // written here live inside its set-up.
        FlowTest::SetUp();
        Forms::RegisterFormTypes();
        // Also run before the test, so singletons, static lists and event handlers left by an
        // earlier test can't leak into this one.
        Reset();
        AddItem("OverlayLayer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        // The popup names its layer by item path, so it resolves to the OverlayLayer item added
        // just above. CreateScreens gives the GUIDefaultLayer a reference to that same item, which
        // ties popup and layer together.
        AddItem("Elements", "Corvel.GUIPopupInfo,Corvel.Brolt", R"({"layer": "Items/OverlayLayer"})");
        // The prefab belongs to the item Elements. The view's field "root" points to the child
        // node "Root", the same node ActiveRoot looks up by name, so renaming it means changing
        // both places.
        Write("Items/Elements@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Elements",
            "components": [{"type": "Corvel.GUIPopup,Corvel.Brolt"}, {"type": "Engine.WidgetPanel,Engine"},
                           {"type": "Corvel.Brolt.Views.GUIViewTutorialActiveElement,Corvel.Brolt",
                            "fields": {"root": {"node": "Root"}}}],
            "children": [{"name": "Root", "components": []}]}])");
    }
    void TearDown() override {
        Reset();
        FlowTest::TearDown();
    }
    // Clears the singletons, the static element list and the event handlers. The handlers matter
    // when an ASSERT leaves a test early: the lambdas refer to locals of the test and must not
    // stay registered.
    static void Reset() {
        Forms::GUIFormManager::Reset();
        Corvel::GUIFrames::ResetInstance();
        Corvel::GUIPopups::ResetInstance();
        Brolt::GUIGame::ResetState();
        Brolt::AppModules::Reset();
        Views::GUIViewTutorialElement::ResetState();
        Brolt::TutorialActiveGUI::elementsChanged.Clear();
    }
    // The flows' manager (steps given as nodes of the flow "S"), the facade with its layer, and
    // the module when asked for.
    void CreateScreens(bool withModule, const std::vector<std::string>& steps = {}) {
        // The flow is added before the manager is made, the order the other flow tests keep too.
        // An empty list of steps adds no flow at all.
        if (!steps.empty()) AddFlow("S", {}, steps);
        CreateManager();
        Engine::SceneNode& gui = Engine::SceneNode::Create("GUI");
        auto& game = gui.AddComponent<Brolt::GUIGame>();
        Engine::SceneNode& layerNode = Engine::SceneNode::Create("OverlayLayer");
        layerNode.transform().SetParent(&gui.transform(), false);
        auto& layer = layerNode.AddComponent<Forms::GUIDefaultLayer>();
        // The layer gets its item reference and its template flag before PostInitialize is called
        // below; the call is made by hand once the whole GUI tree stands.
        layer.layerReference =
            Corvel::DB::DBItemReference::Create(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>("OverlayLayer").get());
        layer.loadTemplateImmediate = true;
        game.PostInitialize();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Brolt::AppModules>();
        // Without the module the pointer stays null, so a test that passes false must not touch
        // it. The registry root exists in both cases; just the module below it is left out.
        if (!withModule) return;
        Engine::SceneNode& node = Engine::SceneNode::Create("TutorialActiveGUI");
        // Parented below the registry's root before the component is added, so the module is
        // already in its place when it comes to life.
        node.transform().SetParent(&root.transform());
        module = &node.AddComponent<Brolt::TutorialActiveGUI>();
        module->tutorialElementsPopupInfo = Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Elements");
    }
    // A screen: a panel node at `position`.
    static Engine::SceneNode& Screen(const char* name, Engine::Vector3 position = {}) {
        // The panel on the screen's node is what the sprites below it are drawn by, and what
        // PanelOf returns for an element that isn't highlighted.
        Engine::SceneNode& screen = Engine::SceneNode::Create(name);
        screen.AddComponent<Engine::WidgetPanel>();
        screen.transform().set_position(position);
        return screen;
    }
    // An element with `key` under `parent`, at `local`, with a sprite.
    static Views::GUIViewTutorialElement& Element(Engine::SceneNode& parent, const std::string& key,
                                                  Engine::Vector3 local = {}) {
        Engine::SceneNode& node = Engine::SceneNode::Create(key);
        // Parented without keeping the world pose, then given its local position. With a screen at
        // (10, 20, 0) and a local (5, 0, 0) the element stands at (15, 20, 0).
        node.transform().SetParent(&parent.transform(), false);
        node.transform().set_localPosition(local);
        auto& text = node.AddComponent<Corvel::Binding::DataSourceConstantString>();
        text._text = key;
        node.AddComponent<Engine::WidgetSprite>();
        auto& view = node.AddComponent<Views::GUIViewTutorialElement>();
        // The key is bound after the view was added, so the view can't have known it while it was
        // being added. The binding reads the "text" of the constant on the same node.
        view._keyProperty = Corvel::Delegates::PropertyDelegate::Create(
            Engine::Ref<Corvel::Binding::DataSourceConstantString>(&text), "text");
        return view;
    }
    static Engine::Ref<Forms::IGUIFormInfo> Popup() {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>("Elements");
    }
    static bool PopupShown() {
        return Brolt::GUIGame::IsPopupShowed(Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Elements"));
    }
    // Finds the popup's form instance and its node Root, or gives null while the popup has no
    // instance; tests assert on it before they dereference it.
    static Engine::Transform* ActiveRoot() {
        const Engine::Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Popup());
        return form ? form->transform().Find("Root") : nullptr;
    }
    // Tells which panel draws the element now, which shows whether its widgets followed the change
    // of parent. Null means the element has no sprite, or the sprite has no panel.
    static Engine::WidgetPanel* PanelOf(const Views::GUIViewTutorialElement& element) {
        const auto* sprite = element.GetComponent<Engine::WidgetSprite>();
        return sprite != nullptr ? sprite->panel() : nullptr;
    }
    // Wraps raw pointers as the list type that SetActiveElements takes and FindElements returns,
    // keeping the order given, since the comparisons are sensitive to it.
    static std::vector<Engine::Ref<Views::GUIViewTutorialElement>> Refs(
        std::initializer_list<Views::GUIViewTutorialElement*> elements) {
        std::vector<Engine::Ref<Views::GUIViewTutorialElement>> refs;
        for (auto* element : elements) refs.emplace_back(element);
        return refs;
    }

    // Set by CreateScreens(true). Tests that destroy the module's node leave this pointer dangling
    // and must not use it afterwards.
    Brolt::TutorialActiveGUI* module = nullptr;
};

// Goes through one life of a highlight: set, replaced by another, cleared. At each stage it checks
// the parent, the pose, the drawing panel, the flags and the number of change events.
TEST_F(HighlightTest, AHighlightMovesTheElementsIntoThePopupWithTheirPoseAndAClearReturnsThem) {
    CreateScreens(true);
    Engine::SceneNode& menu = Screen("Menu", {10, 20, 0});
    auto& play = Element(menu, "Menu.Play", {5, 0, 0});
    auto& shop = Element(menu, "Menu.Shop", {-5, 0, 0});
    int32_t changes = 0;
    const auto changed = Brolt::TutorialActiveGUI::elementsChanged.Add([&] { ++changes; });
    const auto* menuPanel = menu.GetComponent<Engine::WidgetPanel>();
    // Fixes the starting point, so the later panel checks prove a real change and a real return.
    ASSERT_EQ(PanelOf(play), menuPanel);

    // The two flags are blockInput and closeByAnyTap, in that order; the checks below read them
    // back.
    module->SetActiveElements(Refs({&play}), true, false);
    EXPECT_TRUE(PopupShown());
    ASSERT_NE(ActiveRoot(), nullptr);
    EXPECT_EQ(play.transform().parent(), ActiveRoot());
    // Moving to the popup keeps the world position: 10 + 5 = 15 across and 20 up, although the
    // parent is now Root.
    EXPECT_EQ(play.transform().position(), Engine::Vector3(15, 20, 0));
    // Its widgets are drawn in the popup now.
    EXPECT_EQ(PanelOf(play), ActiveRoot()->sceneNode().GetComponentInParent<Engine::WidgetPanel>());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(module->blockInput());
    EXPECT_FALSE(module->closeByAnyTap());
    EXPECT_TRUE(play.isActiveElement());

    // A new highlight returns the first element before the next moves.
    module->SetActiveElements(Refs({&shop}), false, true);
    EXPECT_EQ(play.transform().parent(), &menu.transform());
    // The local position must be back too, not just the parent; a return that kept the popup's
    // local pose would misplace the element on its screen.
    EXPECT_EQ(play.transform().localPosition(), Engine::Vector3(5, 0, 0));
    EXPECT_EQ(PanelOf(play), menuPanel);
    EXPECT_EQ(shop.transform().parent(), ActiveRoot());
    EXPECT_FALSE(play.isActiveElement());
    EXPECT_FALSE(module->blockInput());
    EXPECT_TRUE(module->closeByAnyTap());
    // Replacing a highlight raises the event once, not once for the clear and again for the new
    // element, so the count goes from 1 to 2.
    EXPECT_EQ(changes, 2);

    module->ClearElements();
    EXPECT_EQ(shop.transform().parent(), &menu.transform());
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(module->hasActiveElement());
    // Clearing also resets the flag that the second highlight had set, so a later tap has nothing
    // left to close.
    EXPECT_FALSE(module->closeByAnyTap());
    EXPECT_EQ(changes, 3);
    // The handler holds a reference to the local counter, so it is removed before the test
    // returns.
    Brolt::TutorialActiveGUI::elementsChanged.Remove(changed);
}

// A highlighted element hangs under the popup and gets no movement from its screen for free; its
// pose has to be copied from the old parent in each frame. One step after the screen moves must be
// enough.
TEST_F(HighlightTest, AHighlightedElementFollowsItsParentsPoseEveryFrame) {
    CreateScreens(true);
    Engine::SceneNode& menu = Screen("Menu", {10, 20, 0});
    auto& play = Element(menu, "Menu.Play", {5, 0, 0});
    play.SetAsActive();
    menu.transform().set_position({30, 40, 0});
    menu.transform().set_rotation(Engine::Quaternion::Euler(0, 0, 90));
    player.Step();
    // Turned by 90 degrees about z, the local (5, 0, 0) becomes (0, 5, 0), so the element belongs
    // at (30, 45, 0). Without the following it would still be at (15, 20, 0).
    const Engine::Vector3 expected = menu.transform().TransformPoint({5, 0, 0});
    // A squared distance below 1e-6 allows an error under 0.001 units. The dot product above
    // 0.9999 allows a difference in rotation of about 1.6 degrees.
    EXPECT_LT((play.transform().position() - expected).sqrMagnitude(), 1e-6f);
    EXPECT_GT(Engine::Quaternion::Dot(play.transform().rotation(), menu.transform().rotation()), 0.9999f);
}

// With closeByAnyTap off in each row, a tap clears the highlight if input is blocked or if the tap
// lands inside the active element; otherwise the highlight stays.
TEST_F(HighlightTest, TapsClearTheHighlightAsItsOptionsSay) {
    // In the row without a highlight the blockInput value isn't used, because nothing is set; it
    // shows that a tap then raises no change event.
    struct Case {
        const char* name;
        bool highlight;
        bool blockInput;
        bool tapInside;
        bool cleared;
    };
    const Case cases[] = {
        {"blocked, a tap anywhere", true, true, false, true},
        {"not blocked, a tap outside", true, false, false, false},
        {"not blocked, a tap inside the active element", true, false, true, true},
        {"nothing highlighted", false, true, true, false},
    };
    CreateScreens(true);
    Engine::SceneNode& menu = Screen("Menu");
    auto& play = Element(menu, "Menu.Play");
    Engine::SceneNode& elsewhere = Engine::SceneNode::Create("Elsewhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.highlight) module->SetActiveElement(&play, c.blockInput, false);
        int32_t changes = 0;
        // Registered after the highlight is set and removed right after the tap, so it counts what
        // the tap caused and not the setting or the final clear.
        const auto changed = Brolt::TutorialActiveGUI::elementsChanged.Add([&] { ++changes; });
        // A key button pressed inside the popup raises the same hook with its own node.
        Engine::WidgetCamera::onClick.Invoke(c.tapInside ? &play.sceneNode() : &elsewhere);
        Brolt::TutorialActiveGUI::elementsChanged.Remove(changed);
        EXPECT_EQ(changes, c.cleared ? 1 : 0);
        EXPECT_EQ(module->hasActiveElement(), c.highlight && !c.cleared);
        // Puts the module back to empty for the next row, also when the tap left the highlight in
        // place.
        module->ClearElements();
    }
}

// The second argument chooses between prefix and exact match. "Menu." as a prefix leaves out the
// element "Menu", while "Menu" as a prefix takes in all three; the element "Other" must not turn
// up in either.
TEST_F(HighlightTest, FindingElementsByKeyAndHighlightingOneWithoutTheModule) {
    CreateScreens(false);
    Engine::SceneNode& menu = Screen("Menu");
    auto& whole = Element(menu, "Menu");
    auto& play = Element(menu, "Menu.Play");
    auto& shop = Element(menu, "Menu.Shop");
    Element(menu, "Other");
    using Found = std::vector<Engine::Ref<Views::GUIViewTutorialElement>>;
    // The expected lists follow the order in which the elements were made, which here is the order
    // in which they were enabled.
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("Menu.", true), Refs({&play, &shop}));
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("Menu", true), Refs({&whole, &play, &shop}));
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("Menu", false), Refs({&whole}));
    // Disabled elements are not listed; enabled again they come last.
    play.set_enabled(false);
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("Menu.", true), Refs({&shop}));
    play.set_enabled(true);
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("Menu.", true), Refs({&shop, &play}));
    // The match is case-sensitive: "menu" finds nothing, and the result is an empty list.
    EXPECT_EQ(Views::GUIViewTutorialElement::FindElements("menu", true), Found{});

    // With no module there is no view to move into: the element warns once and stays under its
    // screen.
    play.SetAsActive();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No tutorial active element view"), 1);
    EXPECT_EQ(play.transform().parent(), &menu.transform());
}

// Highlights three elements and gives each another fate: the first is destroyed itself, the second
// loses its screen, and the third keeps both.
TEST_F(HighlightTest, ElementsWhoseScreensWentAwayAreDroppedOrDestroyedAndNothingBreaks) {
    CreateScreens(true);
    Engine::SceneNode& gone = Screen("Gone");
    Engine::SceneNode& orphaned = Screen("Orphaned");
    Engine::SceneNode& kept = Screen("Kept");
    auto& destroyed = Element(gone, "A");
    auto& parentless = Element(orphaned, "B");
    auto& returned = Element(kept, "C");
    module->SetActiveElements(Refs({&destroyed, &parentless, &returned}), false, false);
    // The element itself destroyed while highlighted; the other's screen destroyed.
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&destroyed.sceneNode()));
    // Element B hangs under the popup by now, so destroying its former screen doesn't take it
    // along. It lives on with no parent to return to.
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&orphaned));
    // Taken while the node still exists. A Ref tests false once its object is gone, which is how
    // the end of the test sees the destruction.
    const Engine::Ref<Engine::SceneNode> orphan(&parentless.sceneNode());
    player.Step();
    // The frame has dropped the destroyed element A; B and C are still highlighted.
    EXPECT_EQ(module->currentElements().size(), 2u);
    module->ClearElements();
    player.Step();
    // On the clear B has nowhere to go back to and is destroyed instead of being left in the
    // popup, while C returns to its screen.
    EXPECT_FALSE(orphan);
    EXPECT_EQ(returned.transform().parent(), &kept.transform());
    EXPECT_FALSE(module->hasActiveElement());
}

// Compares a state view that watches one key with one that has no keys and so reports any
// highlight.
TEST_F(HighlightTest, TheStateViewTellsWhetherItsKeysAreHighlighted) {
    CreateScreens(true);
    Engine::SceneNode& menu = Screen("Menu");
    auto& play = Element(menu, "Menu.Play");
    auto& shop = Element(menu, "Menu.Shop");
    auto& keyed = Engine::SceneNode::Create("Keyed").AddComponent<Views::GUIViewTutorialState>();
    keyed.keys = {"Menu.Play"};
    auto& any = Engine::SceneNode::Create("Any").AddComponent<Views::GUIViewTutorialState>();
    struct Case {
        const char* name;
        Views::GUIViewTutorialElement* highlighted;
        bool keyedState;
        bool anyState;
    };
    // The rows follow one another without a clear in between: play replaces nothing, then shop
    // replaces play. Setting a null element counts as no highlight.
    for (const Case& c : {Case{"nothing", nullptr, false, false}, Case{"the keyed element", &play, true, true},
                          Case{"another element", &shop, false, true}}) {
        SCOPED_TRACE(c.name);
        module->SetActiveElement(c.highlighted, false, false);
        EXPECT_EQ(keyed.hasElements(), c.keyedState);
        EXPECT_EQ(any.hasElements(), c.anyState);
    }
    module->ClearElements();
    // The registry is reset along with the module, and the view must then answer no instead of
    // reaching for a module that is gone.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&module->sceneNode()));
    Brolt::AppModules::Reset();
    EXPECT_FALSE(any.hasElements());
}

// The highlight steps, each the step "step" of a flow.
TEST_F(HighlightTest, ActivateStepsFindWarnAndWaitWhileTheHighlightLasts) {
    // Runs three steps against one module: one whose keys match nothing, one that waits as long as
    // its highlight lasts, and one that clears the highlight and thereby ends the wait.
    const std::string activate = "Corvel.Brolt.Actions.AppActionActivateTutorialElement,Corvel.Brolt";
    CreateScreens(
        true,
        {Node("a_missing", {Component(activate, R"({"keys": ["a", "b"]})")}),
         Node("b_wait", {Component(activate, R"({"keys": ["Menu"], "waitWhileActive": true, "blockInput": true})")}),
         Node("c_clear", {Component("Corvel.Brolt.Actions.AppActionClearTutorialElement,Corvel.Brolt")})});
    Engine::SceneNode& menu = Screen("Menu");
    // The waiting step has the key "Menu" and there is no element of exactly that name, so finding
    // "Menu.Play" shows that steps match by prefix.
    auto& play = Element(menu, "Menu.Play");
    auto* missing = StepAt<Brolt::Actions::AppActionActivateTutorialElement>("S", "a_missing");
    auto* wait = StepAt<Brolt::Actions::AppActionActivateTutorialElement>("S", "b_wait");
    auto* clear = StepAt<Brolt::Actions::AppActionClearTutorialElement>("S", "c_clear");
    ASSERT_TRUE(missing && wait && clear);

    missing->StartAction();
    // The warning lists the keys joined by a semicolon and a tab, so "a" and "b" read as one
    // quoted string. The step ends at once even though it found nothing.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No tutorial elements with key: \"a;\tb\""), 1)
        << ::testing::PrintToString(Messages(Engine::LogType::Warning));
    EXPECT_FALSE(missing->executing());

    ASSERT_TRUE(wait->StartAction());
    // Several frames pass so that a step that ended by itself after the first one would be
    // noticed.
    player.Frames(3);
    EXPECT_TRUE(wait->executing());
    EXPECT_TRUE(play.isActiveElement());
    EXPECT_TRUE(module->blockInput());
    // The clear waits for the end of the frame it started in.
    ASSERT_TRUE(clear->StartAction());
    EXPECT_TRUE(module->hasActiveElement());
    // The first step carries out the clear, and the next lets the waiting step see that its
    // highlight is gone and end.
    player.Step();
    EXPECT_FALSE(module->hasActiveElement());
    player.Step();
    EXPECT_FALSE(wait->executing());

    // Without the module both warn.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&module->sceneNode()));
    Brolt::AppModules::Reset();
    wait->StartAction();
    clear->StartAction();
    player.Step();
    // One warning comes from the activating step and one from the clearing step, two in all.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No TutorialActiveGUI instance"), 2)
        << ::testing::PrintToString(Messages(Engine::LogType::Warning));
}

}  // namespace TutorialHighlightTests
