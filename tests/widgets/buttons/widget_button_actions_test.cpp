/*
 * Checks what button components do when a click, a key, the back action or a key string reaches
 * them. A test puts components on nodes, points their message delegates at Action components, sets
 * off the trigger and compares the shared Journal with the expected lines. The Journal keeps
 * growing until it is cleared, so tests clear it before comparing a later step by itself.
 * Subscribers to the static click hook are expected to run in the order they were added, which
 * makes the order of creation in a test part of its expectation. Where a component takes its
 * fields up on activation, its node is kept inactive until they are set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game/gui_button_clicked.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_world.h"
#include "engine/core/log_entry.h"
#include "engine/core/player_context.h"
#include "forms/gui_form_manager_utils.h"
#include "screens/gui_game.h"
#include "widgets/buttons/button_test_support.h"
#include "widgets/buttons/gui_back_frame_button.h"
#include "widgets/buttons/gui_button_frame.h"
#include "widgets/buttons/gui_button_input_key.h"
#include "widgets/buttons/gui_button_instance.h"
#include "widgets/buttons/gui_button_keyboard_input_key_info.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace WidgetButtonsTests {
namespace ButtonActionsTests {

using Engine::KeyCode;
using Engine::SceneNode;
using Strings = std::vector<std::string>;

class ClickHooksTest : public ButtonsFixture {
protected:
    // Invokes the static hook directly, so no camera, collider or input takes part and any node
    // can be named as the clicked one.
    void Raise(SceneNode& node) { Engine::WidgetCamera::onClick.Invoke(&node); }
};

TEST_F(ClickHooksTest, ChildAndScreenButtonsByWhereTheClickLands) {
    SceneNode& holder = Node("Holder");
    SceneNode& child = Node("Child", &holder);
    SceneNode& grandChild = Node("GrandChild", &child);
    // Both hook subscribers live on active nodes, and this one is added before the screen button.
    // That is why "run one" and "run two" come before "run screen" in the expected lists.
    auto& childButton = holder.AddComponent<Corvel::Brolt::WidgetChildButton>();
    childButton.messages = {RunOf(AddAction(holder, "one")), RunOf(AddAction(holder, "two"))};

    SceneNode& ignored = Node("Ignored");
    SceneNode& inside = Node("Inside", &ignored);
    SceneNode& elsewhere = Node("Elsewhere");
    auto& screen = Node("Screen").AddComponent<Corvel::Brolt::GUIScreenButton>();
    screen.ignoreRoots = {Ref<SceneNode>(&ignored)};
    screen.messages = {RunOf(AddAction(screen.sceneNode(), "screen"))};

    struct Case {
        SceneNode* clicked;
        Strings expected;
    };
    // Both buttons tell a node from what lies under it. The child button answers to Child and
    // GrandChild but not to Holder, its own node. The screen button skips Inside, which lies under
    // an ignored root, yet still answers to a click on the ignored root itself.
    const Case cases[] = {
        {&child, {"run one", "run two", "run screen"}},
        {&grandChild, {"run one", "run two", "run screen"}},
        {&holder, {"run screen"}},
        {&inside, {}},
        {&ignored, {"run screen"}},
        {&elsewhere, {"run screen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked->name());
        Journal().clear();
        Raise(*c.clicked);
        EXPECT_EQ(Journal(), c.expected);
    }

    // Subscribing follows enable and disable.
    screen.set_enabled(false);
    // Both buttons are off before the next raise. Child would set off either of them, so an empty
    // journal shows that both have stopped listening.
    childButton.set_enabled(false);
    Journal().clear();
    Raise(child);
    EXPECT_TRUE(Journal().empty());
    screen.set_enabled(true);
    Raise(elsewhere);
    EXPECT_EQ(Journal(), Strings({"run screen"}));
}

TEST_F(ClickHooksTest, AButtonClickedAnswersToItsNameInItsForm) {
    Open("P1");
    Open("P2");
    SceneNode& ok = Node("Ok", &Instance("P1")->sceneNode());
    SceneNode& other = Node("Other", &Instance("P1")->sceneNode());
    SceneNode& okElsewhere = Node("Ok", &Instance("P2")->sceneNode());
    auto& clicked = Node("Clicked").AddComponent<Corvel::Brolt::GUIButtonClicked>();
    clicked.targetName = "Ok";
    // Two nodes are called "Ok", one in P1 and one in P2, so the name alone cannot tell them
    // apart. With a target form only P1's node matches; without one, as in anyForm below, both do.
    clicked.targetForm = InfoOf<Corvel::Forms::GUIFormInfo>("P1");
    clicked.messages = {RunOf(AddAction(clicked.sceneNode(), "clicked"))};
    auto& anyForm = Node("AnyForm").AddComponent<Corvel::Brolt::GUIButtonClicked>();
    anyForm.targetName = "Ok";
    anyForm.messages = {RunOf(AddAction(anyForm.sceneNode(), "any"))};

    struct Case {
        SceneNode* node;
        Strings expected;
    };
    const Case cases[] = {
        {&ok, {"run clicked", "run any"}},
        {&okElsewhere, {"run any"}},
        {&other, {}},
    };
    for (const Case& c : cases) {
        // The trace names the parent as well, because two of the cases share the node name "Ok".
        SCOPED_TRACE(c.node->transform().parent()->name() + "/" + c.node->name());
        Journal().clear();
        Raise(*c.node);
        EXPECT_EQ(Journal(), c.expected);
    }
}

TEST_F(ClickHooksTest, ASubscriberDestroyedByAnEarlierOneDuringTheHookIsNotCalled) {
    auto& first = Node("First").AddComponent<Corvel::Brolt::GUIScreenButton>();
    auto& second = Node("Second").AddComponent<Corvel::Brolt::GUIScreenButton>();
    auto& third = Node("Third").AddComponent<Corvel::Brolt::GUIScreenButton>();
    Action& killer = AddAction(first.sceneNode(), "first");
    // The target is the component and not its node, so Second's node and its Action stay alive. A
    // missing "run second" therefore comes from the destroyed subscriber and not from a lost
    // message target.
    killer.destroyTarget = Ref<Engine::Object>(&second);
    first.messages = {RunOf(killer)};
    second.messages = {RunOf(AddAction(second.sceneNode(), "second"))};
    Action& disabler = AddAction(third.sceneNode(), "third");
    third.messages = {RunOf(disabler)};
    // The third also disables a fourth subscribed after it.
    auto& fourth = Node("Fourth").AddComponent<Corvel::Brolt::GUIScreenButton>();
    fourth.messages = {RunOf(AddAction(fourth.sceneNode(), "fourth"))};
    // Set after the delegate to this Action was made. That works because Run reads the field when
    // it is called. Third runs before Fourth, so Fourth is already disabled when its turn comes,
    // just as Second is already destroyed.
    disabler.disableTarget = Ref<Engine::Behaviour>(&fourth);
    Raise(Node("Anywhere"));
    EXPECT_EQ(Journal(), Strings({"run first", "run third"}));
}

// A frame button with a key button on a 200 × 100 widget at the root's centre, and a
// click hook noting "hook <node>".
class KeyButtonsTest : public ButtonsFixture {
protected:
    void SetUp() override {
        ButtonsFixture::SetUp();
        // Added before a test creates its buttons. The handler captures nothing and writes to the
        // Journal, so a "hook" line shows that a key press went through the same event as a click.
        hook = Engine::WidgetCamera::onClick.Add([](SceneNode* node) { Journal().push_back("hook " + node->name()); });
    }
    void TearDown() override {
        // The event is static and outlives the fixture. Without this removal the handler would
        // stay subscribed and add "hook" lines in later tests.
        Engine::WidgetCamera::onClick.Remove(hook);
        ButtonsFixture::TearDown();
    }
    // Builds the button at depth 1, which leaves room for a test to put a sprite over it. Its
    // Action records the OnClick message, while the frame button opens F1 immediately, so one
    // press can be followed through all its effects.
    SceneNode& FrameKeyButton() {
        SceneNode& node = Button("Go", 0, 0, 1).sceneNode();
        AddAction(node, "Go");
        auto& frame = node.AddComponent<Corvel::Widgets::GUIButtonFrame>();
        frame.target = InfoOf<Corvel::GUIFrameInfo>("F1");
        frame.immediate = true;
        node.AddComponent<Corvel::Widgets::GUIButtonInputKey>().keyCode = KeyCode::Return;
        player.Step();
        return node;
    }

    Engine::Event<SceneNode*>::Handler hook;
};

TEST_F(KeyButtonsTest, AKeyPressesAReachableButtonAsATouchWould) {
    FrameKeyButton();
    PressKey(KeyCode::Space);
    EXPECT_TRUE(Journal().empty());
    PressKey(KeyCode::Return);
    // The order is the hook first, then the click message, then the frame opening. "params F1 "
    // ends in a space because the button passes no arguments, so nothing follows the form name.
    EXPECT_EQ(Journal(), Strings({"hook Go", "Go OnClick", "params F1 "}));
    EXPECT_EQ(State("F1"), "Ready");
}

TEST_F(KeyButtonsTest, ACoveredButtonIsNotPressedAndOneWithoutColliderAlwaysIs) {
    SceneNode& go = FrameKeyButton();
    // Cover is shifted by 50 units, so the two 200-unit-wide sprites share 150 units and part of
    // Go stays uncovered. At depth 5 against 1 this partial cover is enough to stop the key.
    Button("Cover", 50, 0, 5);
    player.Step();
    PressKey(KeyCode::Return);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(State("F1"), "None");

    // Made with Node and not Button, so it has no collider. With nothing to test for cover, the
    // key presses it although Cover is still in the panel.
    SceneNode& bare = Node("Bare", &panel->sceneNode());
    AddAction(bare, "Bare");
    bare.AddComponent<Corvel::Widgets::GUIButtonInputKey>().keyCode = KeyCode::B;
    PressKey(KeyCode::B);
    EXPECT_EQ(Journal(), Strings({"hook Bare", "Bare OnClick"}));
    (void)go;
}

TEST_F(KeyButtonsTest, WithoutAWidgetCameraForItsLayerAButtonWithAColliderIsNotReachable) {
    SceneNode& node = Button("Far", 0, 0).sceneNode();
    node.set_layer(3);
    // Mask 1 holds only the bit of layer 0, while layer 3 needs bit 3, which is 8. The camera
    // therefore does not serve the node's layer, and its collider cannot be reached.
    camera->set_cullingMask(1);
    node.AddComponent<Corvel::Widgets::GUIButtonInputKey>().keyCode = KeyCode::Return;
    PressKey(KeyCode::Return);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(KeyButtonsTest, MessageKeyButtonsAndTheBaseClickEvent) {
    SceneNode& messageNode = Button("Message", -400, 0).sceneNode();
    // This Action is a probe. It would note "Message OnClick" if the key sent a click message, so
    // the journal holding only "run message" shows that this kind of button runs its messages and
    // nothing else.
    AddAction(messageNode, "Message");
    auto& messageKey = messageNode.AddComponent<Corvel::Widgets::GUIButtonInputKeyMessage>();
    messageKey.keyCode = KeyCode::M;
    messageKey.messages = {RunOf(AddAction(Node("MessageTarget"), "message"))};

    auto info = std::make_unique<Corvel::Brolt::KeyboardInputKeyInfo>();
    info->keys = {KeyCode::K};
    // Taken before the move two lines down, which leaves info empty. The context owns the item
    // from then on and the button only refers to it.
    const Ref<Corvel::Brolt::KeyboardInputKeyInfo> k(info.get());
    player.context().Own(std::move(info));
    SceneNode& baseNode = Button("Base", 400, 0).sceneNode();
    AddAction(baseNode, "Base");
    auto& baseKey = baseNode.AddComponent<Corvel::Brolt::GUIButtonKeyboardInputKeyInfo>();
    baseKey.keyInfo = k;
    baseKey.messages = {RunOf(AddAction(Node("BaseTarget"), "base"))};
    player.Step();

    PressKey(KeyCode::M);
    EXPECT_EQ(Journal(), Strings({"run message"}));
    Journal().clear();
    PressKey(KeyCode::K);
    // This button sends the full click first and runs its own messages last. With noClickEvent
    // set, the hook and the OnClick message drop out and only the messages remain.
    EXPECT_EQ(Journal(), Strings({"hook Base", "Base OnClick", "run base"}));
    Journal().clear();
    baseKey.noClickEvent = true;
    PressKey(KeyCode::K);
    EXPECT_EQ(Journal(), Strings({"run base"}));
}

TEST_F(KeyButtonsTest, AKeyboardKeyButtonReactsToTheKeysOfItsItem) {
    auto any = std::make_unique<Corvel::Brolt::KeyboardInputKeyInfo>();
    any->anyKey = true;
    auto listed = std::make_unique<Corvel::Brolt::KeyboardInputKeyInfo>();
    listed->keys = {KeyCode::A, KeyCode::D};
    struct Case {
        const char* name;
        Corvel::Brolt::KeyboardInputKeyInfo* info;
        // The item alone decides. A set anyKey accepts all three keys although its key list is
        // empty, a list accepts just its members, and a button without an item reacts to none.
        Strings heard;  // of the keys A, S, D
    };
    const Case cases[] = {
        {"anyKey", any.get(), {"run A", "run S", "run D"}},
        {"listed", listed.get(), {"run A", "run D"}},
        {"none", nullptr, {}},
    };
    SceneNode& node = Node("Keys");
    auto& button = node.AddComponent<Corvel::Brolt::GUIButtonKeyboardInputKeyInfo>();
    // Without this each press would also add "hook Keys" and an OnClick line, and the journal
    // would no longer match the plain "run" lists.
    button.noClickEvent = true;
    Action& action = AddAction(node, "");
    button.messages = {RunOf(action)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.keyInfo = Ref<Corvel::Brolt::KeyboardInputKeyInfo>(c.info);
        Journal().clear();
        for (const auto& [key, label] :
             {std::pair{KeyCode::A, "A"}, std::pair{KeyCode::S, "S"}, std::pair{KeyCode::D, "D"}}) {
            // One Action serves all the presses. Relabelling it before each press makes the
            // journal name the key that was heard, so a skipped key shows up as a missing line.
            action.label = label;
            PressKey(key);
        }
        EXPECT_EQ(Journal(), c.heard);
    }
    // Handing the items over keeps them from being destroyed at the end of the test body, while
    // the node with the button still exists until TearDown.
    player.context().Own(std::move(any));
    player.context().Own(std::move(listed));
}

TEST_F(KeyButtonsTest, KeySettingsSetTheKeyButtonFromTheBindingAndNeedOne) {
    auto info = std::make_unique<Corvel::Brolt::KeyboardInputKeyInfo>();
    info->anyKey = true;
    const Ref<Corvel::Brolt::KeyboardInputKeyInfo> k(info.get());
    player.context().Own(std::move(info));

    SceneNode& node = Node("Settings");
    Values& values = AddValues(node);
    values.key = k;
    // Inactive while the components are added, so the settings component first initializes on
    // SetActive(true), when its binding and the key button beside it are both in place.
    node.SetActive(false);
    auto& button = node.AddComponent<Corvel::Brolt::GUIButtonKeyboardInputKeyInfo>();
    auto& settings = node.AddComponent<Corvel::Brolt::GUIButtonInputKeySettings>();
    settings.keyCodeProperety = Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(&values), "keyInfo");
    node.SetActive(true);
    EXPECT_TRUE(settings.initialized());
    EXPECT_EQ(button.keyInfo, k);

    SceneNode& lone = Node("Lone");
    Values& loneValues = AddValues(lone);
    lone.SetActive(false);
    // There is no key button on this node. The binding is set just as above, so the failed
    // initialization comes from the missing button alone.
    auto& loneSettings = lone.AddComponent<Corvel::Brolt::GUIButtonInputKeySettings>();
    loneSettings.keyCodeProperety = Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(&loneValues), "keyInfo");
    lone.SetActive(true);
    EXPECT_FALSE(loneSettings.initialized());
}

// Popups and frames for the back action.
class BackTest : public ButtonsFixture {
protected:
    // Needs an open popup, because the marker goes onto its live instance. The handler captures
    // the name by value, since it runs long after this call has returned.
    Corvel::Brolt::GUIBackPopup& Mark(const std::string& popup, int32_t layer) {
        auto& marker = Instance(popup)->sceneNode().AddComponent<Corvel::Brolt::GUIBackPopup>();
        marker.layer = layer;
        marker.back.Add([popup] { Journal().push_back("back " + popup); });
        return marker;
    }
    // Pumps a frame after the action, so callers read the form states one frame later. A test that
    // must look at the state before any further frame calls the component directly.
    void Back() {
        back.Back();
        player.Step();
    }

    // Initialized while the fixture is constructed, which is before SetUp runs. This call to Node
    // must therefore not rely on anything that SetUp creates.
    Corvel::Brolt::GUIBackFrameButton& back = Node("Back").AddComponent<Corvel::Brolt::GUIBackFrameButton>();
};

TEST_F(BackTest, ThePopupOfTheHighestLayerGoesFirstThenTheOtherThenTheFrame) {
    Open("F1");
    Open("P1");
    Open("P2");
    Open("P3");
    Mark("P1", 1);
    Mark("P2", 5);
    Back();
    // P2 is on layer 5 and P1 on layer 1, so P2 goes first although it was opened later. One back
    // action closes one form: P1 and F1 are still left for the next two.
    EXPECT_EQ(Journal(), Strings({"back P2"}));
    EXPECT_EQ(State("P2"), "None");
    Back();
    EXPECT_EQ(Journal(), Strings({"back P2", "back P1"}));
    EXPECT_EQ(State("P1"), "None");
    // The popup without a back marker is passed over.
    Back();
    EXPECT_EQ(State("P3"), "Ready");
    EXPECT_EQ(State("F1"), "None");
    // Neither a back popup nor a frame: nothing.
    Back();
    EXPECT_EQ(State("P3"), "Ready");
}

TEST_F(BackTest, OnEqualLayersTheFirstInThePopupLayersOrderGoesFirst) {
    Open("P2");
    Open("P1");
    // P1 is marked first but P2 was opened first. With both on layer 2 the result is P2, so the
    // order of marking does not decide a tie.
    Mark("P1", 2);
    Mark("P2", 2);
    Back();
    EXPECT_EQ(Journal(), Strings({"back P2"}));
}

TEST_F(BackTest, AViewOrAComponentOfTheFormCanTakeTheBackOver) {
    Open("F1");
    auto& component = Instance("F1")->sceneNode().AddComponent<BackComponent>();
    Back();
    // The prefix matches both "custom back <node>" from a view and "custom back component <node>"
    // from a component, so the count covers whichever of them was asked.
    EXPECT_EQ(Journaled("custom back").size(), 1u);
    EXPECT_EQ(State("F1"), "Ready");
    // A false answer does not take the action over: the component is asked again, but the frame
    // then closes as usual.
    component.answer = false;
    Back();
    EXPECT_EQ(State("F1"), "None");

    // F2's view answers false: it closes, after the view was asked; a view that answers
    // true keeps it open, and a component on the node is not asked then.
    Journal().clear();
    Open("F2");
    Back();
    EXPECT_EQ(Journaled("custom back").size(), 1u);
    EXPECT_EQ(State("F2"), "None");
    Open("F2");
    Instance("F2")->GetComponentInChildren<BackView>()->answer = true;
    auto& ignored = Instance("F2")->sceneNode().AddComponent<BackComponent>();
    // Its answer would let the form close, and being asked would add a second "custom back" line.
    // The single line and the Ready state together show that the view's true answer ended the
    // search.
    ignored.answer = false;
    Journal().clear();
    Back();
    EXPECT_EQ(Journaled("custom back"), Strings({"custom back F2"}));
    EXPECT_EQ(State("F2"), "Ready");
}

TEST_F(BackTest, NothingHappensDuringATransition) {
    Open("F1");
    popups->loadTemplateImmediate = false;
    Open("P1", false);
    // Makes sure the popup is still on its way in; otherwise the check below would say nothing
    // about transitions. P1 has no back marker, so outside a transition this back action would
    // close F1.
    ASSERT_EQ(State("P1"), "Showing");
    // Called on the component and not through Back(), which would pump a frame and could let the
    // transition move on.
    back.Back();
    EXPECT_EQ(State("F1"), "Ready");
}

class KeyedButtonsTest : public ButtonsFixture {
protected:
    // Hides the fixture's Instance(name), which returns a form. The node stays inactive until
    // format, bindings and messages are set, so the key is first built from complete fields. When
    // values are given, {0} stands for their number, read through "b".
    Corvel::Brolt::GUIButtonInstance& Instance(const std::string& label, const std::string& format,
                                               Values* values = nullptr) {
        SceneNode& node = Node(label);
        node.SetActive(false);
        auto& instance = node.AddComponent<Corvel::Brolt::GUIButtonInstance>();
        instance.keyFormat = format;
        if (values != nullptr) {
            instance.keyProperties = {Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(values), "b")};
        }
        instance.messages = {RunOf(AddAction(node, label))};
        node.SetActive(true);
        return instance;
    }
    static int32_t Invoke(const std::string& key, int32_t limit) {
        return Corvel::Brolt::GUIButtonInstance::InvokeButtons(key, limit);
    }
};

TEST_F(KeyedButtonsTest, UpToTheLimitOfTheInstancesWithTheKeyAreUsed) {
    Instance("A", "same");
    Instance("B", "same");
    Instance("C", "same");
    Instance("D", "other");
    struct Case {
        int32_t limit;
        int32_t used;
    };
    // The limit caps the count but need not be reached: 5 uses the three holders of "same". Zero
    // and negative limits use none. The "Same" check after the loop shows that keys are compared
    // case-sensitively.
    for (const Case c : {Case{1, 1}, Case{5, 3}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.limit);
        Journal().clear();
        EXPECT_EQ(Invoke("same", c.limit), c.used);
        EXPECT_EQ(static_cast<int32_t>(Journal().size()), c.used);
    }
    EXPECT_EQ(Invoke("Same", 5), 0);
}

TEST_F(KeyedButtonsTest, TheKeyIsFormattedFromTheBoundValuesWhileEnabled) {
    Values& values = AddValues(Node("Values"));
    values.number = 42;
    Corvel::Brolt::GUIButtonInstance& instance = Instance("Item", "item_{0}", &values);
    EXPECT_EQ(instance._key, std::optional<std::string>("item_42"));
    EXPECT_EQ(Invoke("item_42", 1), 1);
    values.number = 7;
    // The new number reaches the key through this change notice. The key then moves from item_42
    // to item_7, and the old one no longer finds the button.
    values.MarkAsChanged();
    EXPECT_EQ(Invoke("item_42", 1), 0);
    EXPECT_EQ(Invoke("item_7", 1), 1);
    instance.set_enabled(false);
    EXPECT_EQ(Invoke("item_7", 1), 0);
    instance.set_enabled(true);
    EXPECT_EQ(Invoke("item_7", 1), 1);

    // A property that reads none gives the empty text.
    Corvel::Brolt::GUIButtonInstance& blank = Instance("Blank", "item_{0}_{1}", &values);
    // The format needs two values but the helper bound only one. The second property is added
    // here, and ForceInit builds the key again: {0} gives 7 and {1} gives nothing, hence
    // "item_7_".
    blank.keyProperties.push_back(Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(&values), "nothing"));
    blank.ForceInit();
    EXPECT_EQ(blank._key, std::optional<std::string>("item_7_"));
    blank.set_enabled(false);

    auto& invoke = Node("Invoke").AddComponent<Corvel::Brolt::GUIButtonInstanceInvoke>();
    invoke.keyFormat = "item_{0}";
    invoke.limit = 3;
    invoke.keyProperties = {Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(&values), "b")};
    Instance("Twin", "item_7");
    Journal().clear();
    // The invoker's own format also gives item_7. Item and Twin both hold that key, so 2 are used
    // out of the 3 allowed. Blank has the different key item_7_ and is disabled as well.
    EXPECT_EQ(invoke.UseClick(), 2);
    EXPECT_EQ(Journal(), Strings({"run Item", "run Twin"}));
}

TEST_F(KeyedButtonsTest, AnInstanceDisabledDuringTheWalkIsNotUsedAndTheWalkGoesOn) {
    Corvel::Brolt::GUIButtonInstance& first = Instance("A", "k");
    Corvel::Brolt::GUIButtonInstance& second = Instance("B", "k");
    Instance("C", "k");
    // Takes effect in the middle of the walk, since A's message runs before B's turn. B is then
    // skipped and not counted, and C is still reached.
    first.GetComponent<Action>()->disableTarget = Ref<Engine::Behaviour>(&second);
    // An instance enabled during the walk is not considered.
    SceneNode& late = Node("Late");
    // Keeps Late out of the walk until A's Action activates it. The limit of 5 leaves room for all
    // four buttons, so Late's absence is not caused by the limit.
    late.SetActive(false);
    auto& lateInstance = late.AddComponent<Corvel::Brolt::GUIButtonInstance>();
    lateInstance.keyFormat = "k";
    lateInstance.messages = {RunOf(AddAction(late, "Late"))};
    first.GetComponent<Action>()->activateTarget = Ref<SceneNode>(&late);
    EXPECT_EQ(Invoke("k", 5), 2);
    EXPECT_EQ(Journal(), Strings({"run A", "run C"}));
}

TEST_F(KeyedButtonsTest, ABadFormatWarnsOnceAndAnswersToNothing) {
    // The first format asks for a second value although only one is bound; the second has a brace
    // that is never closed.
    for (const char* format : {"item_{1}", "item_{"}) {
        SCOPED_TRACE(format);
        Values& values = AddValues(Node("Values"));
        Corvel::Brolt::GUIButtonInstance& instance = Instance("Bad", format, &values);
        // Gives the button a reason to format its key again, so the count of 1 below shows that a
        // repeated failure does not repeat the warning.
        values.MarkAsChanged();
        EXPECT_FALSE(instance._key.has_value());
        EXPECT_EQ(Count(Engine::LogType::Warning, std::string("Bad key format \"") + format + "\""), 1);
        // The button has no key at all: neither the raw format nor the text before the brace finds
        // it.
        EXPECT_EQ(Invoke(format, 5), 0);
        EXPECT_EQ(Invoke("item_", 5), 0);
    }
}

class FacadeTest : public ButtonsFixture {
protected:
    // Fills in the three popup records before the node becomes active, so the facade never goes
    // live without them. Helper, confirmation and warning go to P1, P2 and P3.
    Corvel::Brolt::GUIGame& Facade() {
        SceneNode& node = Node("Game");
        node.SetActive(false);
        auto& game = node.AddComponent<Corvel::Brolt::GUIGame>();
        game._helperPopupInfo = InfoOf<Corvel::GUIPopupInfo>("P1");
        game._confirmActionPopup = InfoOf<Corvel::GUIPopupInfo>("P2");
        game._warningMessagePopup = InfoOf<Corvel::GUIPopupInfo>("P3");
        node.SetActive(true);
        return game;
    }
};

TEST_F(FacadeTest, WithoutAFacadeEachCallWarnsOnce) {
    for (int32_t i = 0; i < 2; ++i) {
        Corvel::Brolt::GUIGame::ShowHelper("x");
        Corvel::Brolt::GUIGame::ConfirmAction([] {}, "y");
        Corvel::Brolt::GUIGame::ShowWarning("z");
    }
    // Six calls give three warnings, so each of the three functions warns on its own first use and
    // stays silent on the second.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUIGame"), 3);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(FacadeTest, TheFacadeOpensItsPopupsWithTheirArguments) {
    Facade();
    Corvel::Brolt::GUIGame::ShowHelper("x");
    player.Step();
    EXPECT_EQ(Journaled("params P1"), Strings({"params P1 text=x"}));

    int32_t confirmed = 0;
    Corvel::Brolt::GUIGame::ConfirmAction([&confirmed] { ++confirmed; }, "sure?");
    player.Step();
    ASSERT_EQ(State("P2"), "Ready");
    // The arguments are dereferenced next, so the test must stop here if the popup got none. The
    // stored "action" wraps the caller's function, and calling it raises the local counter that
    // the lambda holds by reference.
    ASSERT_NE(LastParams(), nullptr);
    EXPECT_EQ(LastParams()->Get("text").ToString(), "sure?");
    (*LastParams()->Get("action").As<std::shared_ptr<Corvel::Forms::GUIFormArgCallback0>>())();
    EXPECT_EQ(confirmed, 1);

    Corvel::Brolt::GUIGame::ShowWarning("first");
    player.Step();
    Journal().clear();
    // P3 is already open by now. The new text goes to the existing view, followed by a refresh,
    // and both happen inside the call: no frame is pumped before the check.
    Corvel::Brolt::GUIGame::ShowWarning("second");
    EXPECT_EQ(Journal(), Strings({"params P3 text=second", "refresh P3"}));
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUIGame"), 0);
}

class ButtonDataTest : public ButtonsFixture {};

TEST_F(ButtonDataTest, ScreensSetTheButtonsFieldsByName) {
    Open("Screen");
    // The form's instance carries the button components, with fields filled from the item data.
    // Each check below compares one loaded field, and references to other items must resolve to
    // the very records that InfoOf returns.
    Corvel::Forms::GUIForm* screen = Instance("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetComponent<Corvel::Brolt::GUIBackPopup>()->layer, 4);
    const auto* frame = screen->GetComponent<Corvel::Widgets::GUIButtonFrame>();
    EXPECT_EQ(frame->target, InfoOf<Corvel::GUIFrameInfo>("F2"));
    EXPECT_TRUE(frame->immediate);
    EXPECT_EQ(screen->GetComponent<Corvel::Widgets::GUIButtonPopup>()->target, InfoOf<Corvel::GUIPopupInfo>("P2"));
    const auto* clicked = screen->GetComponent<Corvel::Brolt::GUIButtonClicked>();
    EXPECT_EQ(clicked->targetName, "Ok");
    EXPECT_EQ(clicked->targetForm, InfoOf<Corvel::Forms::GUIFormInfo>("P1"));
    EXPECT_EQ(screen->GetComponent<Corvel::Brolt::GUIButtonInstance>()->keyFormat, "item_{0}");
    EXPECT_FLOAT_EQ(screen->GetComponent<Corvel::Brolt::GUIButtonPlaySound>()->volume, 0.25f);
    EXPECT_FLOAT_EQ(screen->GetComponent<Corvel::Brolt::GUIButtonPlaySound>()->pitch, 2.0f);
    EXPECT_EQ(screen->GetComponent<Corvel::Brolt::GUIGame>()->_warningMessagePopup, InfoOf<Corvel::GUIPopupInfo>("P3"));
    // Opening the screen is enough to make its GUIGame the one that the static calls use.
    EXPECT_EQ(Corvel::Brolt::GUIGame::instance().get(), screen->GetComponent<Corvel::Brolt::GUIGame>());
}

// A mouse click through the widget camera on a popup button with a click sound.
class EndToEndTest : public ButtonsFixture {};

TEST_F(EndToEndTest, AScriptedClickOnAPopupButtonOpensThePopupAndPlaysTheClick) {
    Engine::AudioClip& clip = Engine::AudioClip::Create("Click", 44100, 1, 441);
    SceneNode& node = Button("Open", 300, -200).sceneNode();
    auto& popup = node.AddComponent<Corvel::Widgets::GUIButtonPopup>();
    popup.target = InfoOf<Corvel::GUIPopupInfo>("P1");
    auto& sound = node.AddComponent<Corvel::Brolt::GUIButtonPlaySound>();
    sound.audioClip = Ref<Engine::AudioClip>(&clip);
    player.Step();

    // A miss first: the button at (300, -200) does not reach the root's centre, so P1 must stay
    // closed. This shows that the popup opens because the button was hit and not because of a
    // click anywhere.
    Click(Screen(0, 0));
    EXPECT_EQ(State("P1"), "None");
    // The virtual point (300, -200) becomes 640 + 300 / 1.5 = 840 and 360 - 200 / 1.5 ≈ 226.7 on
    // the 1280 × 720 screen.
    Click(Screen(300, -200));
    player.Step();
    EXPECT_EQ(State("P1"), "Ready");
    const Engine::RecordingAudioBackend& audio = *player.context().audio().recording();
    // Must hold before element 0 is read. One voice with this clip means the hit played the sound
    // once.
    ASSERT_EQ(audio.lastVoices().size(), 1u);
    EXPECT_EQ(audio.lastVoices()[0].clip, &clip);
}

}  // namespace ButtonActionsTests
}  // namespace WidgetButtonsTests
