/*
 * Pins down how a default layer moves a form record from None through Showing, Ready and Hiding
 * back to None, and how requests arriving in each state join, cancel or answer at once. Tests hold
 * a record halfway with TestAppearance's ready flag or with a template that loads over several
 * frames, then advance the player and compare the shared journal. Watch adds the layer's own
 * events to that journal, so it must be called before the events of interest. A closed form keeps
 * its record and id, while CloseAllForms drops the records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_arg_array.h"

namespace FormsTests {
namespace GuiDefaultLayerTests {

using Forms::GUIDefaultLayer;
using Forms::GUILayerFormState;
using Strings = std::vector<std::string>;

class DefaultLayerTest : public FormsFixture {
protected:
    // Needs a record that already has an instance; while a template is still loading there is none
    // to read from.
    TestAppearance& AppearanceOf(GUIDefaultLayer& layer, const std::string& name) {
        return *layer.FindRecord(Info(name))->formInstance_->sceneNode().GetComponent<TestAppearance>();
    }
    // A form never opened and a closed one both read as None. Use FindRecord where the difference
    // matters.
    GUILayerFormState StateOf(GUIDefaultLayer& layer, const std::string& name) {
        auto record = layer.FindRecord(Info(name));
        return record != nullptr ? record->formState_ : GUILayerFormState::None;
    }
    // Requires a record, though not an open form: the id can still be read after a close.
    int32_t IdOf(GUIDefaultLayer& layer, const std::string& name) { return layer.FindRecord(Info(name))->id_; }
};

TEST_F(DefaultLayerTest, TemplateAtHandOpensBeforeOpenFormReturnsInOrder) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Watch(layer);
    layer.formListChanged.Add([] { Journal().push_back("formListChanged"); });
    Open(layer, "Plain");
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Ready);
    // The order matters to listeners: Showing is announced before the instance exists, the caller
    // is answered once the views are shown but before Ready is announced, and the list change
    // comes last.
    EXPECT_EQ(Journaled(), (Strings{"state Plain Showing", "beforeOpen Plain", "created Plain", "beforeShow Plain",
                                    "show B", "show A", "open Plain Success form", "state Plain Ready",
                                    "afterShow Plain", "formListChanged"}));

    // Close and open again: the same record and id.
    const int32_t id = IdOf(layer, "Plain");
    Journal().clear();
    Close(layer, id);
    // The close mirrors the open: views hide first, the caller is answered before None is
    // announced, and the list change again ends the sequence.
    EXPECT_EQ(Journaled(),
              (Strings{"state Plain Hiding", "beforeClose Plain", "beforeHide Plain", "hide B", "hide A",
                       "destroyed Plain", "close Success", "state Plain None", "afterHide Plain", "formListChanged"}));
    Open(layer, "Plain");
    EXPECT_EQ(IdOf(layer, "Plain"), id);
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Ready);
}

TEST_F(DefaultLayerTest, RequestsByRecordState) {
    GUIDefaultLayer& layer = MakeLayer(true);
    // No record: a close is Unknown at once.
    Close(layer, 42);
    EXPECT_EQ(Journaled("close"), Strings{"close Unknown"});

    // Hiding: an open cancels the close and shows the same instance again.
    Open(layer, "Page");
    const Ref<Forms::GUIForm> instance = layer.FindRecord(Info("Page"))->formInstance_;
    // Changed only after the open has finished, so it holds the coming hide and not the show. It
    // stays false through the next steps, which keeps the record in Hiding and then in Showing.
    AppearanceOf(layer, "Page").ready = false;
    // The last argument is the label under which this close's answer is journaled, so several
    // closes can be told apart.
    Close(layer, IdOf(layer, "Page"), "first");
    ASSERT_EQ(StateOf(layer, "Page"), GUILayerFormState::Hiding);
    Journal().clear();
    Open(layer, "Page", false, std::make_shared<Forms::GUIFormArgArray>());
    EXPECT_EQ(Journaled("first"), Strings{"first Canceled"});
    EXPECT_EQ(layer.FindRecord(Info("Page"))->formInstance_, instance);
    ASSERT_EQ(StateOf(layer, "Page"), GUILayerFormState::Showing);

    // Showing: an open joins and replaces the arguments; both answer when shown.
    auto replaced = std::make_shared<Forms::GUIFormArgArray>();
    Open(layer, "Page", false, replaced);
    // Compared by pointer: the newest open's arguments replace the earlier ones even though the
    // form is not shown yet.
    EXPECT_EQ(layer.FindRecord(Info("Page"))->argArray_, replaced);
    EXPECT_TRUE(Journaled("open").empty());
    AppearanceOf(layer, "Page").ready = true;
    player.Step();
    // Two answers for two opens: the one that cancelled the close and the one that joined it.
    EXPECT_EQ(Journaled("open Page"), (Strings{"open Page Success form", "open Page Success form"}));

    // Ready: arguments replaced, views told, instance on top; Success at once, same instance.
    Journal().clear();
    // Sent to the back on purpose, so the sibling index check below proves that the open raised it
    // again.
    instance->transform().SetAsFirstSibling();
    auto again = std::make_shared<Forms::GUIFormArgArray>();
    Open(layer, "Page", false, again);
    EXPECT_EQ(Journaled(), (Strings{"params B", "params A", "open Page Success form"}));
    EXPECT_EQ(layer.FindRecord(Info("Page"))->argArray_, again);
    EXPECT_EQ(instance->transform().GetSiblingIndex(), instance->transform().parent()->childCount() - 1);
    Journal().clear();
    Open(layer, "Page");
    // An open without arguments clears the stored ones too, but the views get no params call for
    // it.
    EXPECT_EQ(layer.FindRecord(Info("Page"))->argArray_, nullptr);
    EXPECT_TRUE(Journaled("params").empty());

    // Showing, then a close: the open is Canceled (with the instance it has), the close runs.
    AppearanceOf(layer, "Page").ready = false;
    // With the appearance held, this close and the open after it take the record from Ready
    // through Hiding to Showing again.
    Close(layer, IdOf(layer, "Page"), "second");
    Open(layer, "Page");
    Journal().clear();
    Close(layer, IdOf(layer, "Page"), "third");
    // The trailing "form" means the answer carries an instance. A close during template loading,
    // tested further down, gives "Canceled" without it.
    EXPECT_EQ(Journaled("open"), Strings{"open Page Canceled form"});
    EXPECT_EQ(StateOf(layer, "Page"), GUILayerFormState::Hiding);
    // Hiding: a close joins.
    Close(layer, IdOf(layer, "Page"), "fourth");
    AppearanceOf(layer, "Page").ready = true;
    player.Step();
    // Both closes are answered by the same finished hide, one frame after the appearance turns
    // ready.
    EXPECT_EQ(Journaled("third"), Strings{"third Success"});
    EXPECT_EQ(Journaled("fourth"), Strings{"fourth Success"});
    EXPECT_EQ(StateOf(layer, "Page"), GUILayerFormState::None);
    EXPECT_FALSE(instance->sceneNode().activeSelf());
}

TEST_F(DefaultLayerTest, OpensMadeWhileTheTemplateLoadsShareOneInstance) {
    // Here the template arrives some frames later, so the opens below meet a record that has no
    // instance yet.
    GUIDefaultLayer& layer = MakeLayer(false);
    Watch(layer);
    Open(layer, "Plain");
    Open(layer, "Plain");
    Open(layer, "Plain");
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Showing);
    // The record is already Showing while its instance is still empty, so code that reads a
    // Showing record must allow for that.
    EXPECT_FALSE(layer.FindRecord(Info("Plain"))->formInstance_);
    player.Frames(3);
    EXPECT_EQ(Journaled("open"),
              (Strings{"open Plain Success form", "open Plain Success form", "open Plain Success form"}));
    // Three requests and three answers, but one instance.
    EXPECT_EQ(Journaled("created").size(), 1u);
}

TEST_F(DefaultLayerTest, CloseWhileLoadingCancelsTheOpenAndTheTemplateMakesNothing) {
    GUIDefaultLayer& layer = MakeLayer(false);
    Watch(layer);
    Open(layer, "Plain");
    Close(layer, IdOf(layer, "Plain"));
    // Both answers come at once, before any frame runs: there is no instance whose hide would have
    // to be awaited.
    EXPECT_EQ(Journaled("open"), Strings{"open Plain Canceled"});
    EXPECT_EQ(Journaled("close"), Strings{"close Success"});
    // Lets the load finish after the close. The late template must find that nobody wants it and
    // create nothing.
    player.Frames(3);
    EXPECT_TRUE(Journaled("created").empty());
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::None);
}

TEST_F(DefaultLayerTest, AFailedTemplateAnswersEveryWaitingOpenFailed) {
    GUIDefaultLayer& layer = MakeLayer(false);
    Watch(layer);
    const std::string path = "Items/Missing@Prefab.json";
    Open(layer, "Missing");
    Open(layer, "Missing");
    Open(layer, "Missing");
    const int32_t id = IdOf(layer, "Missing");
    player.Frames(3);
    EXPECT_EQ(Journaled("open"), (Strings{"open Missing Failed", "open Missing Failed", "open Missing Failed"}));
    // One error for three waiting opens: the failure is logged per load and not per request.
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for form Missing"), 1);
    EXPECT_EQ(StateOf(layer, "Missing"), GUILayerFormState::None);
    EXPECT_TRUE(Journaled("beforeShow").empty());
    EXPECT_TRUE(Journaled("afterShow").empty());
    // A failed load goes straight from Showing to None, without a Hiding phase or show events.
    EXPECT_EQ(Journaled("state"), (Strings{"state Missing Showing", "state Missing None"}));

    // The template appears only now. The next open must try the load again instead of remembering
    // the failure, and it reuses the same record and id.
    Write(path, R"([{"type": "Engine.SceneNode,Engine", "name": "Late",
                    "components": [{"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}]}])");
    Journal().clear();
    Open(layer, "Missing");
    player.Frames(3);
    EXPECT_EQ(Journaled("open"), Strings{"open Missing Success form"});
    EXPECT_EQ(IdOf(layer, "Missing"), id);
}

TEST_F(DefaultLayerTest, CloseAllFormsAnswersWaitingRequestsAfterEmptying) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Open(layer, "Plain");
    Open(layer, "Page");
    // Close and reopen are the way to get Page into Showing: the held appearance keeps the hide
    // pending, and the open then cancels it.
    AppearanceOf(layer, "Page").ready = false;
    Close(layer, IdOf(layer, "Page"));
    Open(layer, "Page");  // cancels the close; Page is showing with its appearance pending
    Close(layer, IdOf(layer, "Plain"), "plain");
    ASSERT_EQ(StateOf(layer, "Page"), GUILayerFormState::Showing);
    const int32_t oldId = IdOf(layer, "Page");
    // Attached after the arrangement, so the events and the list count below come from later steps
    // only.
    Watch(layer);
    int32_t lists = 0;
    layer.formListChanged.Add([&lists] { ++lists; });
    Journal().clear();

    // The open's callback opens the form again: it gets a new record that stays.
    Forms::OpenGUIFormParams params;
    params.formInfo = Info("Page");
    bool reopened = false;
    // Joins the pending show of Page, so the callback waits until CloseAllForms answers it. Seeing
    // no records at that point proves that the layer is emptied before anyone is answered.
    layer.OpenForm(params, [&](const Forms::OpenGUIFormResult& result) {
        Journal().push_back("joined " + std::to_string(static_cast<int32_t>(result.resultCode)));
        std::vector<Forms::GUIFormRecordPtr> records;
        layer.GetRecords(records);
        EXPECT_TRUE(records.empty());
        // Limits the nested open to one, even if the callback were to run again.
        if (!reopened) {
            reopened = true;
            Open(layer, "Plain");
        }
    });
    Journal().clear();
    layer.CloseAllForms();
    const Strings journal = Journaled();
    EXPECT_TRUE(Journaled("beforeHide").empty());
    EXPECT_TRUE(Journaled("afterHide").empty());
    // Page still announces Hiding and None, although the hide events checked above are left out.
    EXPECT_EQ(Journaled("state Page"), (Strings{"state Page Hiding", "state Page None"}));
    EXPECT_EQ(lists, 2);  // once for the clear, once for the callback's open
    EXPECT_EQ(Journaled("joined"), Strings{"joined 1"});
    EXPECT_EQ(Journaled("open Plain"), Strings{"open Plain Success form"});
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Ready);
    // Ids are not reused: Plain's new record is numbered above the old one of Page, so the
    // callback's open did not revive a dropped record.
    EXPECT_GT(IdOf(layer, "Plain"), oldId);
    EXPECT_EQ(layer.FindRecord(Info("Page")), nullptr);
}

TEST_F(DefaultLayerTest, DeactivatingTheLayerFinishesEveryProcess) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Open(layer, "Page");  // ready, its appearance will hold the next show
    Open(layer, "Plain");
    Close(layer, IdOf(layer, "Plain"), "plain");
    Open(layer, "Plain");  // ready again
    AppearanceOf(layer, "Page").ready = false;
    Close(layer, IdOf(layer, "Page"), "page");
    Open(layer, "Page", false);  // Page: showing, its appearance still playing
    // Loose: showing while its template loads.
    layer.loadTemplateImmediate = false;
    Open(layer, "Loose");
    layer.loadTemplateImmediate = true;
    // Plain: hiding.
    auto& plainAppearance = layer.FindRecord(Info("Plain"))->formInstance_->sceneNode().AddComponent<TestAppearance>();
    // This appearance is added by hand to an instance that already exists, and holds Plain in
    // Hiding when it is closed next.
    plainAppearance.ready = false;
    layer.FindRecord(Info("Plain"))->formInstance_->hasAppearanceComponents = false;
    Close(layer, IdOf(layer, "Plain"), "plain");
    Open(layer, "PopBare");  // a fourth form, left Ready
    ASSERT_EQ(StateOf(layer, "PopBare"), GUILayerFormState::Ready);
    // These checks guard the setup: a show with an instance, a show without one and a hide must
    // all be pending, or the deactivation would prove nothing.
    ASSERT_EQ(StateOf(layer, "Page"), GUILayerFormState::Showing);
    ASSERT_EQ(StateOf(layer, "Loose"), GUILayerFormState::Showing);
    ASSERT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Hiding);
    Journal().clear();

    // Everything settles inside this call, though two appearances are still not ready. A show with
    // an instance ends Ready with Success, a show still loading ends None with Canceled, a hide
    // ends None with Success, and a Ready form stays as it is.
    layer.sceneNode().SetActive(false);
    EXPECT_EQ(StateOf(layer, "Page"), GUILayerFormState::Ready);
    EXPECT_EQ(StateOf(layer, "Loose"), GUILayerFormState::None);
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::None);
    EXPECT_EQ(StateOf(layer, "PopBare"), GUILayerFormState::Ready);
    EXPECT_EQ(Journaled("open"), (Strings{"open Page Success form", "open Loose Canceled"}));
    EXPECT_EQ(Journaled("plain"), Strings{"plain Success"});

    // An inactive layer refuses opens, and opens again once active.
    Journal().clear();
    Open(layer, "Plain");
    EXPECT_EQ(Journaled("open"), Strings{"open Plain Failed"});
    EXPECT_EQ(Count(Engine::LogType::Warning, "Layer Layer is not active"), 1);
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::None);
    // Closes are still accepted while the layer is inactive, and this one succeeds at once
    // although Page's appearance is not ready.
    Close(layer, IdOf(layer, "Page"), "page");
    EXPECT_EQ(Journaled("page"), Strings{"page Success"});
    layer.sceneNode().SetActive(true);
    plainAppearance.ready = true;
    Open(layer, "Plain");
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Ready);
}

TEST_F(DefaultLayerTest, DestroyingTheLayerAnswersWaitingRequests) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Open(layer, "Page");
    AppearanceOf(layer, "Page").ready = false;
    // Leaves a close pending on Page; the open of Plain below stays pending on its template. The
    // destruction thus meets one waiting request of each kind.
    Close(layer, IdOf(layer, "Page"), "page");
    layer.loadTemplateImmediate = false;
    Open(layer, "Plain");
    Journal().clear();
    // Takes effect at once, so both answers must be in the journal without a step. The close
    // counts as Success, the open as Canceled with no instance.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&layer.sceneNode()));
    EXPECT_EQ(Journaled(), (Strings{"page Success", "open Plain Canceled"}));
}

TEST_F(DefaultLayerTest, AFormClosedFromItsOwnOpenCallbackGetsNoMoreOfThatOpen) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Watch(layer);
    Forms::OpenGUIFormParams params;
    params.formInfo = Info("Plain");
    // Runs while the open is being answered, which is before Ready is announced. The record
    // therefore goes from Showing to Hiding to None, and the rest of the open, Ready and afterShow
    // included, must be dropped.
    layer.OpenForm(params, [&](const Forms::OpenGUIFormResult&) { Close(layer, IdOf(layer, "Plain")); });
    EXPECT_EQ(Journaled("state"), (Strings{"state Plain Showing", "state Plain Hiding", "state Plain None"}));
    EXPECT_TRUE(Journaled("afterShow").empty());
    EXPECT_EQ(Journaled("close"), Strings{"close Success"});
}

TEST_F(DefaultLayerTest, ACallbackThatThrowsLeavesTheRestRunning) {
    GUIDefaultLayer& layer = MakeLayer(false);
    Forms::OpenGUIFormParams params;
    params.formInfo = Info("Plain");
    // Registered first, so it throws while another open of the same form is still waiting for its
    // answer.
    layer.OpenForm(params, [](const Forms::OpenGUIFormResult&) { throw std::runtime_error("boom"); });
    Open(layer, "Plain");
    player.Frames(3);
    EXPECT_EQ(Journaled("open"), Strings{"open Plain Success form"});
    EXPECT_EQ(StateOf(layer, "Plain"), GUILayerFormState::Ready);
    // The exception is logged once and does not escape from Frames; the second open is still
    // answered and the form becomes Ready.
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 1u);
}

}  // namespace GuiDefaultLayerTests
}  // namespace FormsTests
