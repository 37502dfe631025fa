/*
 * Shows the form "Page" as a context form at points in the scene and checks when it opens, moves,
 * follows its point and closes. Show() hands its parameters to ContextFormUtils, and IsOpen() and
 * Instance() then ask the form manager what came of it. Most tests look at the instance right
 * after Show(), which works because the fixture's layer creates it within the call. Following a
 * point and closing through a close event take effect in player.Step().
 */
#include "forms/context/context_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"

namespace FormsTests {
namespace ContextFormTests {

using Corvel::Forms::ContextForms::ContextForm;
using Corvel::Forms::ContextForms::ContextFormCloseOptions;
using Corvel::Forms::ContextForms::ContextFormUtils;
using Corvel::Forms::ContextForms::DefaultContextFormCloseEvent;
using Corvel::Forms::ContextForms::IContextFormCloseEvent;
using Forms::GUIFormManagerUtils;

// Wants the form closed whenever it is asked, so if the form stays open, something other than the
// close event keeps it so.
class AlwaysClose : public IContextFormCloseEvent {
public:
    bool NeedClose() override { return true; }
};

// "Page" as the context form, in a default layer that makes instances inside the open,
// and two points to show it at.
class ContextFormTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        layer = &MakeLayer(true);
        Forms::GUIFormManager::AddLayer(layerInfo_, Ref<Forms::IGUILayer>(layer));
        pointA = &Engine::SceneNode::Create("A").transform();
        pointA->set_position(Engine::Vector3(1, 2, 0));
        pointB = &Engine::SceneNode::Create("B").transform();
        pointB->set_position(Engine::Vector3(5, 5, 0));
    }

    // The defaults give a plain opening without close event, arguments or parent. The shared
    // pointers come by value and are moved on, so a caller that passes a named one, such as
    // `second` below, keeps its own share to compare with later.
    void Show(Engine::Transform* point, std::shared_ptr<IContextFormCloseEvent> closeEvent = nullptr,
              Forms::GUIFormArgArrayPtr args = {}, Engine::Transform* parent = nullptr) {
        ContextFormUtils::OpenParams params;
        params.guiFormInfo = Info("Page");
        params.point = point;
        params.parent = parent;
        params.argArray = std::move(args);
        params.closeEvent = std::move(closeEvent);
        ContextFormUtils::Show(params);
    }
    // A record is not enough: a form counts as open only in the Ready state, and a record in
    // another state counts as closed, just like no record.
    bool IsOpen() const {
        const Forms::GUIFormRecordPtr record = GUIFormManagerUtils::FindRecord(Info("Page"));
        return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
    }
    // Empty while there is no instance. Tests that use it unchecked have opened the form first.
    Ref<Forms::GUIForm> Instance() const { return GUIFormManagerUtils::FindFormInstance(Info("Page")); }

    Forms::GUIDefaultLayer* layer = nullptr;
    Engine::Transform* pointA = nullptr;
    Engine::Transform* pointB = nullptr;
};

// A second Show at the same point is a toggle: it closes the form within the call, with no step in
// between.
TEST_F(ContextFormTest, ShowingTwiceAtThePointOpensThenCloses) {
    Show(pointA);
    EXPECT_TRUE(IsOpen());
    ASSERT_NE(Instance()->GetComponent<ContextForm>(), nullptr);
    EXPECT_EQ(Instance()->transform().position(), pointA->position());

    Show(pointA);
    EXPECT_FALSE(IsOpen());
}

// Another point does not toggle. The open instance is kept, takes the new arguments and replays
// its appearance: one immediate disappear, then one appear.
TEST_F(ContextFormTest, ShowingAtAnotherPointMovesTheOneInstanceAndReplaysIt) {
    auto first = std::make_shared<Forms::GUIFormArgArray>();
    Show(pointA, nullptr, first);
    const Ref<Forms::GUIForm> form = Instance();
    // Drops the entries of the first opening, so the counts below belong to the second Show alone.
    Journal().clear();

    auto second = std::make_shared<Forms::GUIFormArgArray>();
    second->Add("item", Engine::Any(2));
    Show(pointB, nullptr, second);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Instance().get(), form.get());
    // This "A" is a child of the form that carries a TestView, not the scene node behind pointA.
    EXPECT_EQ(form->transform().Find("A")->GetComponent<TestView>()->lastParams, second);
    EXPECT_EQ(Journaled("disappear"), std::vector<std::string>{"disappear now"});
    EXPECT_EQ(Journaled("appear").size(), 1u);

    // It follows B after the frame's updates.
    pointB->set_position(Engine::Vector3(9, 8, 0));
    player.Step();
    EXPECT_EQ(form->transform().position(), Engine::Vector3(9, 8, 0));
}

// The direct Close() comes before any step and must leave the form open. One step later the
// opening frame is over and AlwaysClose gets its way.
TEST_F(ContextFormTest, TheFrameOfTheOpeningCannotCloseIt) {
    Show(pointA, std::make_shared<AlwaysClose>());
    Instance()->GetComponent<ContextForm>()->Close();
    EXPECT_TRUE(IsOpen());

    player.Step();
    EXPECT_FALSE(IsOpen());
}

TEST_F(ContextFormTest, TheDefaultCloseEventClosesAtTheEdgeItsOptionsName) {
    struct Case {
        ContextFormCloseOptions options;
        bool touch;
        // True if the form is gone in the step of the press or touch, false if it takes the
        // release.
        bool closesOnBegin;
    };
    const Case cases[] = {{ContextFormCloseOptions::ByClick, false, false},
                          {ContextFormCloseOptions::ByPress, false, true},
                          {ContextFormCloseOptions::ByClick, true, false},
                          {ContextFormCloseOptions::ByPress, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options == ContextFormCloseOptions::ByClick ? "ByClick" : "ByPress") +
                     (c.touch ? " touch" : " mouse"));
        // The cases share one fixture. A form still open at pointA would turn the Show below into
        // a close, so it is closed first and a step passes.
        GUIFormManagerUtils::SimpleClose(Info("Page"), true);
        player.Step();
        Show(pointA, std::make_shared<DefaultContextFormCloseEvent>(c.options));
        // Gets past the opening frame, in which the form cannot be closed, and shows that it stays
        // open without input.
        player.Step();
        ASSERT_TRUE(IsOpen());

        if (c.touch) {
            player.input().BeginTouch(1, Engine::Vector2(3, 3));
        } else {
            player.input().PressMouseButton(0);
        }
        player.Step();
        EXPECT_EQ(IsOpen(), !c.closesOnBegin);
        if (!c.closesOnBegin) {
            if (c.touch) {
                player.input().EndTouch(1);
            } else {
                player.input().ReleaseMouseButton(0);
            }
            player.Step();
            EXPECT_FALSE(IsOpen());
        } else {
            // The form is gone already, but the button or finger has to come up, or the next case
            // would start with it still held.
            if (c.touch) {
                player.input().EndTouch(1);
            } else {
                player.input().ReleaseMouseButton(0);
            }
            player.Step();
        }
    }
}

// The form keeps its world position (1, 2, 0) under a parent at (10, 0, 0) with scale 2, so its
// local position has to be ((1 - 10) / 2, 2 / 2, 0) = (-4.5, 1, 0). Only its local scale is one;
// in the world it appears at the parent's scale of 2.
TEST_F(ContextFormTest, AParentKeepsTheWorldPositionAndTheScaleEndsAtOne) {
    Engine::Transform& parent = Engine::SceneNode::Create("Parent").transform();
    parent.set_position(Engine::Vector3(10, 0, 0));
    parent.set_localScale(Engine::Vector3(2, 2, 2));
    Show(pointA, nullptr, {}, &parent);

    const Ref<Forms::GUIForm> form = Instance();
    EXPECT_EQ(form->transform().parent(), &parent);
    EXPECT_EQ(form->transform().position(), pointA->position());
    EXPECT_EQ(form->transform().localScale(), Engine::Vector3::one);
}

TEST_F(ContextFormTest, ALayerThatLoadsOverFramesGetsNothingAttached) {
    // From here on Show() no longer creates the instance within the call, so at that moment there
    // is no form to attach the context data to.
    layer->loadTemplateImmediate = false;
    Show(pointA, std::make_shared<AlwaysClose>());
    for (int32_t i = 0; i < 3; ++i) player.Step();

    // Both outcomes pass: no instance after three steps, or one that holds no context data from
    // this Show. Neither may log an error.
    if (const Ref<Forms::GUIForm> form = Instance()) {
        const ContextForm* contextForm = form->GetComponent<ContextForm>();
        EXPECT_TRUE(contextForm == nullptr || contextForm->data == nullptr);
    }
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

}  // namespace ContextFormTests
}  // namespace FormsTests
