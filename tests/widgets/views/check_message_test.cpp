/*
 * Drives GUIViewCheckMessage::Send through both of its outcomes. The check reads a bool property
 * by name and compares it with its inverse field; when the two differ it runs its message list,
 * and when they are equal it opens the helper popup with the text found for its key. Two
 * GUIViewIntState components stand on the check's own node: one supplies the bool, the other
 * counts how often the messages ran. What the popup received is read back from the fixture's
 * journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_text.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/gui_form.h"
#include "forms/gui_popup_info.h"
#include "screens/gui_game.h"
#include "widgets/buttons/button_test_support.h"
#include "widgets/views/gui_view_events.h"
#include "widgets/views/gui_view_int_state.h"

namespace CheckMessageTests {

using Engine::Ref;
using Engine::SceneNode;
namespace Brolt = Corvel::Brolt;
using Strings = std::vector<std::string>;

// The helper popup is P1, whose view notes the arguments it opens with.
class CheckMessageTest : public WidgetButtonsTests::ButtonsFixture {
protected:
    void SetUp() override {
        ButtonsFixture::SetUp();
        auto& game = Node("Game").AddComponent<Brolt::GUIGame>();
        game._helperPopupInfo = InfoOf<Corvel::GUIPopupInfo>("P1");
        // The two texts differ so that the popup's argument shows which key was looked up, the
        // form's own or the plain one.
        Corvel::DB::DBText::SetText("F1@hint", "Hint of F1");
        Corvel::DB::DBText::SetText("hint", "Plain hint");
    }
    void TearDown() override {
        // The texts are set through static calls, not held by the fixture, so they are reset here
        // for the tests that follow.
        Corvel::DB::DBText::Reset();
        ButtonsFixture::TearDown();
    }
    // A check bound to the flag's canIncrease, whose message steps `counter`; under `parent`.
    Brolt::GUIViewCheckMessage& Check(SceneNode* parent) {
        SceneNode& node = Node("Check", parent);
        // The node stays inactive while the check is wired, so the check comes up with its key,
        // property and messages already in place.
        node.SetActive(false);
        // Its limits stay at their defaults, where canIncrease starts out true; ToMaxValue then
        // turns it false.
        flag = &node.AddComponent<Brolt::GUIViewIntState>();
        counter = &node.AddComponent<Brolt::GUIViewIntState>();
        // Leaves room to step, since IncreaseValue is refused at the maximum.
        counter->maxValue = 100;
        auto& check = node.AddComponent<Brolt::GUIViewCheckMessage>();
        check.key = "hint";
        check.property = Corvel::Delegates::PropertyDelegate::Create(Ref<Brolt::GUIViewIntState>(flag), "canIncrease");
        check.messages.push_back(
            Corvel::Delegates::MessageDelegate::Create(Ref<Brolt::GUIViewIntState>(counter), "IncreaseValue"));
        node.SetActive(true);
        return check;
    }

    Brolt::GUIViewIntState* flag = nullptr;
    Brolt::GUIViewIntState* counter = nullptr;
};

TEST_F(CheckMessageTest, AFlagThatDiffersFromInverseRunsTheMessagesElseTheFormsHelpOpens) {
    Open("F1");
    Corvel::Forms::GUIForm* form = Instance("F1");
    ASSERT_NE(form, nullptr);
    Brolt::GUIViewCheckMessage& check = Check(&form->sceneNode());
    check.Send();
    EXPECT_EQ(counter->currentValue(), 1);
    EXPECT_EQ(State("P1"), "None");

    // canIncrease is now false and equals inverse, so the counter stays at 1 and the popup opens
    // instead.
    flag->ToMaxValue();
    check.Send();
    EXPECT_EQ(counter->currentValue(), 1);
    EXPECT_EQ(State("P1"), "Ready");
    EXPECT_EQ(Journaled("params P1"), Strings({"params P1 text=Hint of F1"}));

    // The flag is still false, but against an inverse of true it differs again, so the messages
    // run a second time.
    check.inverse = true;
    check.Send();
    EXPECT_EQ(counter->currentValue(), 2);
}

// With a null parent there is no form above the check, so no form name can prefix the key.
TEST_F(CheckMessageTest, WithoutAFormItemTheHelperShowsTheTextOfTheKeyAlone) {
    Brolt::GUIViewCheckMessage& check = Check(nullptr);
    flag->ToMaxValue();
    check.Send();
    EXPECT_EQ(Journaled("params P1"), Strings({"params P1 text=Plain hint"}));
}

}  // namespace CheckMessageTests
