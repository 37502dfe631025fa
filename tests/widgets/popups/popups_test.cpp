/*
 * Exercises the components that open, answer, time out or redirect popups and back actions. A test
 * triggers one of them directly and then reads the outcome from one of three places: the shared
 * journal of actions that ran, the state of a form by its id, or the parameters of the last opened
 * popup. The confirmation and warning components reach their popups through the game facade that
 * the fixture sets up, so that facade must exist before they are shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/gui_form.h"
#include "forms/gui_form_utils.h"
#include "forms/gui_popup_info.h"
#include "screens/gui_game.h"
#include "widgets/buttons/button_test_support.h"
#include "widgets/buttons/gui_back_frame_button.h"
#include "widgets/messages/message_components.h"
#include "widgets/popups/gui_popup_hide_on_timer.h"
#include "widgets/popups/local_context_buttons.h"
#include "widgets/popups/show_action_confirmation.h"
#include "widgets/views/gui_view_arguments.h"

namespace WidgetPopupsTests {

using Engine::Ref;
using Engine::SceneNode;
using WidgetButtonsTests::Action;
using WidgetButtonsTests::Journal;
namespace Brolt = Corvel::Brolt;
using Strings = std::vector<std::string>;

// P2 is a popup that closes itself 5 s after each show. The game facade's confirm popup is
// P1 and its warning popup P3.
class PopupsTest : public WidgetButtonsTests::ButtonsFixture {
protected:
    // The base set-up comes first, because the prefab file, the nodes and the popup infos below
    // all go through its helpers.
    void SetUp() override {
        ButtonsFixture::SetUp();
        Write("Items/P2@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "TimedTemplate", "components": [
            {"type": "Corvel.GUIPopup,Corvel.Brolt"},
            {"type": "Corvel.Brolt.GUIPopupHideOnTimer,Corvel.Brolt", "fields": {"time": 5}}]}])");
        game = &Node("Game").AddComponent<Brolt::GUIGame>();
        game->_confirmActionPopup = InfoOf<Corvel::GUIPopupInfo>("P1");
        game->_warningMessagePopup = InfoOf<Corvel::GUIPopupInfo>("P3");
    }
    // Message fields take a list, so the single delegate is wrapped in one. The namespace on the
    // inner call is needed: a plain RunOf would find this function again.
    static std::vector<Corvel::Delegates::MessageDelegate> RunOf(Action& action) {
        return {WidgetButtonsTests::RunOf(action)};
    }
    // The text the last popup was opened with.
    static std::string LastText() {
        // The question mark tells "opened without parameters" apart from a popup opened with an
        // empty text.
        const Corvel::Forms::GUIFormArgArrayPtr& args = WidgetButtonsTests::LastParams();
        return args != nullptr ? Brolt::TextArgument(args, "text") : "?";
    }

    Brolt::GUIGame* game = nullptr;
};

// A click is answered by listeners on the nodes above the button. The one on the button's own node
// stays silent, so the journal holds "above" but not "own".
TEST_F(PopupsTest, ListenersAboveAClickedButtonSendTheirMessages) {
    SceneNode& top = Node("Top");
    SceneNode& middle = Node("Middle", &top);
    SceneNode& bottom = Node("Bottom", &middle);
    auto& above = top.AddComponent<Brolt::LocalContextButtonListner>();
    above.messages = RunOf(AddAction(top, "above"));
    auto& own = bottom.AddComponent<Brolt::LocalContextButtonListner>();
    own.messages = RunOf(AddAction(bottom, "own"));
    auto& button = bottom.AddComponent<Brolt::LocalContextButton>();
    button.Send();
    EXPECT_EQ(Journal(), Strings({"run above"}));

    // Outside the listeners' subtree nobody reacts.
    Journal().clear();
    // The journal was cleared first, since it still held the run from the click above.
    Node("Elsewhere").AddComponent<Brolt::LocalContextButton>().Send();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PopupsTest, AListenerDestroyedByAnotherListenersMessagesIsNotCalled) {
    SceneNode& top = Node("Top");
    SceneNode& button = Node("Button", &top);
    auto& first = top.AddComponent<Brolt::LocalContextButtonListner>();
    Action& killer = AddAction(top, "first");
    first.messages = RunOf(killer);
    SceneNode& second = Node("Second");
    // Puts Second above Top, so the chain from the button upwards is Top, then Second. The nearer
    // listener runs first and destroys the farther one before its turn.
    top.transform().SetParent(&second.transform(), false);
    auto& victim = second.AddComponent<Brolt::LocalContextButtonListner>();
    victim.messages = RunOf(AddAction(second, "second"));
    killer.destroyTarget = Ref<Engine::Object>(&victim);
    button.AddComponent<Brolt::LocalContextButton>().Send();
    EXPECT_EQ(Journal(), Strings({"run first"}));
}

// The time counts from the latest Show, and it does not close a popup whose node is inactive.
TEST_F(PopupsTest, ATimedPopupClosesTheTimeAfterItsLastShowWhileActive) {
    Open("P2");
    ASSERT_EQ(State("P2"), "Ready");
    auto* timer = Instance("P2")->GetComponent<Brolt::GUIPopupHideOnTimer>();
    ASSERT_NE(timer, nullptr);
    // 30 frames of 0.1 s make 3 s, so the first countdown still has 2 s left when Hide and Show
    // restart it.
    player.Frames(30, 0.1f);
    timer->Hide();
    timer->Show();
    player.Frames(30, 0.1f);
    EXPECT_EQ(State("P2"), "Ready") << "5 s after the first show, 3 s after the second";
    // 3 s and another 2.5 s make 5.5 s since the second show, past the limit of 5.
    player.Frames(25, 0.1f);
    EXPECT_EQ(State("P2"), "None");

    // Deactivated after 2 s, the popup then sits through 6 more seconds, which would have been
    // enough to close it.
    Open("P2");
    player.Frames(20, 0.1f);
    Instance("P2")->sceneNode().SetActive(false);
    player.Frames(60, 0.1f);
    EXPECT_EQ(State("P2"), "Ready") << "deactivated before the time was up";
}

TEST_F(PopupsTest, AConfirmationRunsItsReleaseOnlyWhenConfirmed) {
    SceneNode& node = Node("Asker");
    WidgetButtonsTests::Values& values = AddValues(node);
    values.text = "Sell it?";
    // The node stays inactive until the property and the messages are set, so the component never
    // becomes active half configured.
    node.SetActive(false);
    auto& asker = node.AddComponent<Brolt::ShowActionConfirmation>();
    asker.messageProperty = Corvel::Delegates::PropertyDelegate::Create(Ref<WidgetButtonsTests::Values>(&values), "a");
    asker.releaseMessages = RunOf(AddAction(node, "release"));
    node.SetActive(true);
    asker.Show();
    ASSERT_EQ(State("P1"), "Ready");
    EXPECT_EQ(LastText(), "Sell it?");

    // Stands in for the popup's view: it gets the parameters the popup was opened with, and
    // through them its answer reaches the asker.
    auto& answer = Node("Answer").AddComponent<Brolt::GUIViewConfirmAction>();
    answer.OnParams(WidgetButtonsTests::LastParams());
    answer.Reject();
    // Entries of other kinds may be in the journal; what matters is that no action ran.
    EXPECT_TRUE(Journal().empty() || Journaled("run").empty());
    answer.Confirm();
    EXPECT_EQ(Journaled("run"), Strings({"run release"}));

    // Answered after the asker went away: nothing runs.
    Journal().clear();
    // The release action sits on the same node, so this removes both the asker and its action
    // while the answer still holds the old parameters.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
    answer.Confirm();
    EXPECT_TRUE(Journaled("run").empty());
}

// A missing binding does not stop the popup from opening, and the view reads the same empty text
// from the parameters.
TEST_F(PopupsTest, AnUnboundPropertyGivesTheEmptyText) {
    auto& asker = Node("Asker").AddComponent<Brolt::ShowActionConfirmation>();
    asker.Show();
    EXPECT_EQ(LastText(), "");
    auto& popup = Node("Popup").AddComponent<Brolt::GUIViewMessagePopup>();
    popup.OnParams(WidgetButtonsTests::LastParams());
    EXPECT_EQ(popup.text(), "");
}

// The property is read at each Show, so changing the value between two calls changes the text.
TEST_F(PopupsTest, AWarningOpensThePopupAndReplacesTheTextOfAnOpenOne) {
    SceneNode& node = Node("Warner");
    WidgetButtonsTests::Values& values = AddValues(node);
    values.text = "first";
    node.SetActive(false);
    auto& warner = node.AddComponent<Brolt::ShowWarningMessage>();
    warner.messageProperty = Corvel::Delegates::PropertyDelegate::Create(Ref<WidgetButtonsTests::Values>(&values), "a");
    node.SetActive(true);
    warner.Show();
    player.Step();
    ASSERT_EQ(State("P3"), "Ready");
    Corvel::Forms::GUIForm* shown = Instance("P3");
    EXPECT_EQ(LastText(), "first");
    values.text = "second";
    // No frame runs after this call: the open form is kept, as the same instance, and the new text
    // has already been handed over.
    warner.Show();
    EXPECT_EQ(Instance("P3"), shown);
    EXPECT_EQ(LastText(), "second");
}

TEST_F(PopupsTest, CustomBackMessagesOnAFrameTakeTheBackActionOver) {
    Open("F1");
    auto& custom = Instance("F1")->sceneNode().AddComponent<Brolt::CustomBackMessages>();
    custom.messages = RunOf(AddAction(Node("Target"), "custom"));
    auto& back = Node("Back").AddComponent<Brolt::GUIBackFrameButton>();
    // The button is on an unrelated node, so the messages are found through the open frame. They
    // replace the usual action, which is why F1 stays open.
    back.Back();
    player.Step();
    EXPECT_EQ(Journaled("run"), Strings({"run custom"}));
    EXPECT_EQ(State("F1"), "Ready");
}

}  // namespace WidgetPopupsTests
