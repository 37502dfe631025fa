// The networked race's scene hooks, through the forms seams: the loading screen around the
// hand-over and the play menu before the race scene shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_popup_info.h"
#include "forms/i_gui_layer.h"
#include "online/base_ride_network.h"
#include "race/support/race_test_support.h"

namespace RideNetworkSceneHooksTests {

namespace Forms = Corvel::Forms;
using Corvel::Brolt::BaseRideNetwork;

// A layer whose form states the test moves: an open makes the form's record Showing, a
// close makes it Hiding.
class TestLayer : public Engine::Behaviour, public Forms::IGUILayer {
public:
    // Set by the fixture before the layer is added to the form manager, which is given the same
    // info.
    Engine::Ref<Forms::IGUIFormLayerInfo> info;
    std::vector<std::string> calls;

    Engine::Ref<Forms::IGUIFormLayerInfo> layerInfo() const override { return info; }
    // A form keeps one record: opening it again finds the old one, with its id, and only sets the
    // state back to Showing. The callback runs inside the call, while the form is still Showing,
    // so it does not mean the form is ready.
    void OpenForm(const Forms::OpenGUIFormParams& params, OpenCallback callback) override {
        calls.push_back("open " + params.formInfo->name());
        std::shared_ptr<Forms::GUIFormRecord> record = Find(params.formInfo.get());
        if (record == nullptr) {
            record = std::make_shared<Forms::GUIFormRecord>();
            record->id_ = nextId_++;
            record->formInfo_ = params.formInfo;
            records_.push_back(record);
        }
        record->formState_ = Forms::GUILayerFormState::Showing;
        if (callback) callback({});
    }
    // Finds the form by record id. The record stays in the list as Hiding until the test moves it
    // on, and the callback runs even when no id matched.
    void CloseForm(const Forms::CloseGUIFormParams& params, CloseCallback callback) override {
        for (const auto& record : records_) {
            if (record->id_ == params.id) {
                calls.push_back("close " + record->formInfo_->name());
                record->formState_ = Forms::GUILayerFormState::Hiding;
            }
        }
        if (callback) callback({});
    }
    // Copies the pointers and not the records, so a state changed later through Set is seen by
    // whoever holds the list.
    void GetRecords(std::vector<Forms::GUIFormRecordPtr>& records) const override {
        records.assign(records_.begin(), records_.end());
    }
    void CloseAllForms() override {}

    std::shared_ptr<Forms::GUIFormRecord> Find(const Forms::IGUIFormInfo* form) const {
        for (const auto& record : records_) {
            if (record->formInfo_.get() == form) return record;
        }
        return nullptr;
    }
    // Stands in for the end of a show or hide animation. A name that was never opened changes
    // nothing.
    void Set(const std::string& name, Forms::GUILayerFormState state) {
        for (const auto& record : records_) {
            if (record->formInfo_->name() == name) record->formState_ = state;
        }
    }

private:
    std::vector<std::shared_ptr<Forms::GUIFormRecord>> records_;
    int32_t nextId_ = 0;
};

// Sets the flag only after the inner routine has run to its end, so a false flag means the hook is
// still waiting. The bool must live as long as the routine does.
Engine::Routine Noting(Engine::Routine inner, bool* done) {
    co_yield std::move(inner);
    *done = true;
}

class RideNetworkSceneHooksTest : public RaceTests::RaceTest {
protected:
    // The order matters: the items are written and listed before any lookup, and the layer has its
    // info before it is added. The Main scene names the loading popup, and both forms name the
    // Popups layer, so what a hook opens ends up in the test's layer.
    void SetUp() override {
        RaceTest::SetUp();
        Forms::GUIFormManager::Reset();
        WriteItem("Forms/Popups", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Popups");
        WriteItem("Forms/Loading", "Corvel.GUIPopupInfo,Corvel.Brolt", "Loading", R"({"layer": "Forms/Popups"})");
        WriteItem("Forms/PlayMenu", "Corvel.GUIFrameInfo,Corvel.Brolt", "PlayMenu", R"({"layer": "Forms/Popups"})");
        WriteItem("Scenes/Main", "Corvel.GameSceneInfo,Corvel.Brolt", "Main", R"({"loadingPopup": "Forms/Loading"})");
        listed_ = {"Forms/Popups", "Forms/Loading", "Forms/PlayMenu", "Scenes/Main"};
        WriteItems();
        layer = &Engine::SceneNode::Create("Layer").AddComponent<TestLayer>();
        layer->info = Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>("Popups");
        ASSERT_TRUE(Forms::GUIFormManager::AddLayer(layer->info, Engine::Ref<Forms::IGUILayer>(layer)));
        // A controller that stays in its set-up: no request comes.
        race = &Engine::SceneNode::Create("Race").AddComponent<BaseRideNetwork>();
        runner = &Engine::SceneNode::Create("Runner").AddComponent<RaceTests::ModuleProbe>();
        scene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
    }
    // The form manager is static and holds a reference to this test's layer, so it is reset before
    // the base fixture is torn down.
    void TearDown() override {
        Forms::GUIFormManager::Reset();
        RaceTest::TearDown();
    }

    TestLayer* layer = nullptr;
    BaseRideNetwork* race = nullptr;
    RaceTests::ModuleProbe* runner = nullptr;
    Engine::Ref<Corvel::SceneInfo> scene;
};

// The hook has to wait for the form's state and not just for the open call: after three frames the
// form is open but still Showing, and the hook ends only once it is Ready.
TEST_F(RideNetworkSceneHooksTest, BeforeHidingTheLoadingScreenIsShownThenTheNetworkLeft) {
    bool done = false;
    runner->StartRoutine(Noting(race->C_ScenePreHide(scene), &done));
    player.Frames(3);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"open Loading"}));
    EXPECT_FALSE(done);
    layer->Set("Loading", Forms::GUILayerFormState::Ready);
    player.Frames(2);
    EXPECT_TRUE(done);
}

TEST_F(RideNetworkSceneHooksTest, BeforeTheSceneAfterTheRaceShowsOnlyTheLoadingScreenHides) {
    // The race's frame belongs to the race's scene: the scene after it never gets it. The
    // controller has started (with no frame) before its exit hooks run.
    player.Frames(1);
    // Both passes expect the same calls, so a play menu set on the controller must make no
    // difference here.
    for (const bool playMenu : {true, false}) {
        SCOPED_TRACE(playMenu);
        // The layer is shared by the two passes, so the calls of the first are cleared.
        layer->calls.clear();
        Forms::GUIFormManagerUtils::SimpleOpen(
            Engine::Ref<Forms::IGUIFormInfo>(Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Loading")), false);
        // The hook starts from a loading screen that is fully shown, as it is at the end of a
        // scene change.
        layer->Set("Loading", Forms::GUILayerFormState::Ready);
        race->playMenuInfo = playMenu ? Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>("PlayMenu")
                                      : Engine::Ref<Corvel::GUIFrameInfo>();
        bool done = false;
        runner->StartRoutine(Noting(race->C_ScenePreReady(scene), &done));
        player.Frames(3);
        EXPECT_EQ(layer->calls, (std::vector<std::string>{"open Loading", "close Loading"}));
        // The close has been asked for, but the form is still Hiding, so the hook must not have
        // ended.
        EXPECT_FALSE(done);
        // The fake layer never goes past Hiding by itself, so the test reports the form as gone.
        layer->Set("Loading", Forms::GUILayerFormState::None);
        player.Frames(2);
        EXPECT_TRUE(done);
    }
}

TEST_F(RideNetworkSceneHooksTest, TheFrameOpensOnceWhenTheControllerStartsInTheReadyRaceScene) {
    // Set before the controller's first frame, as the race template sets it.
    race->playMenuInfo = Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>("PlayMenu");
    // Setting the field opens nothing by itself; the opening comes with the controller's frames.
    EXPECT_TRUE(layer->calls.empty());
    player.Frames(3);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"open PlayMenu"}));
    // Three more frames show that the opening is done once and not on every frame.
    player.Frames(3);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"open PlayMenu"}));
}

}  // namespace RideNetworkSceneHooksTests
