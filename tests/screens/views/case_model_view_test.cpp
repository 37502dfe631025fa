// The case model view: the shown case's model cloned under its point, its renderers' shadow
// flags, and the open and reset triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/animator.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "screens/views/economy/gui_item_view_game_case_info_model.h"
#include "support/item_data_test.h"

namespace CaseModelViewTests {

using Corvel::Brolt::GameCaseInfo;
using Corvel::Brolt::GUIItemViewGameCaseInfoModel;

// Cases: Lidded (a model moved, turned and scaled in its template, a renderer that receives
// shadows, an inactive one that does not, an animator on a child), Plain (no animator) and
// Bare (no template). The point sits on layer 7.
class CaseModelViewTest : public TestSupport::ItemDataTest {
protected:
    // Writes three cases into the test's own data, then builds the point and the view. The view
    // gets its point before it is shown, so the point is there when a model has to be placed.
    void SetUp() override {
        ItemDataTest::SetUp();
        const char* type = "Corvel.Brolt.GameCaseInfo,Corvel.Brolt";
        WriteItem("Items/Lidded", type, "Lidded");
        WriteItem("Items/Plain", type, "Plain");
        WriteItem("Items/Bare", type, "Bare");
        // The template's position, scale and rotation all differ from the reset pose, so a clone
        // that kept one of them would be noticed.
        Write("Items/Lidded@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Lidded",
            "localPosition": {"x": 3, "y": 4, "z": 5}, "localScale": {"x": 2, "y": 2, "z": 2},
            "localEulerAngles": {"x": 0, "y": 90, "z": 0},
            "children": [
              {"name": "Body", "components": [{"type": "Engine.MeshRenderer,Engine"}]},
              {"name": "Lid", "active": false,
               "components": [{"type": "Engine.MeshRenderer,Engine", "fields": {"receiveShadows": false}}]},
              {"name": "Rig", "components": [{"type": "Engine.Animator,Engine"}]}]}])");
        Write("Items/Plain@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Plain",
            "components": [{"type": "Engine.MeshRenderer,Engine"}]}])");
        WriteLoader(R"([{"name": "Lidded", "path": "Items/Lidded", "guid": "g1"},
                        {"name": "Plain", "path": "Items/Plain", "guid": "g2"},
                        {"name": "Bare", "path": "Items/Bare", "guid": "g3"}])");
        Engine::SceneNode& point = Engine::SceneNode::Create("Point");
        point.set_layer(7);
        point_ = &point.transform();
        view_ = &Engine::SceneNode::Create("CaseModel").AddComponent<GUIItemViewGameCaseInfoModel>();
        view_->point = Engine::Ref<Engine::Transform>(point_);
        view_->Show();
    }
    // The item is wrapped as a reference to the general item interface, not to the case type, so
    // the view has to find the case in it.
    void Show(const char* name) {
        view_->SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<GameCaseInfo>(name))));
    }
    // Lists each node as "name:layer", the given node first. Passing true includes inactive nodes;
    // without it "Lid" would be missing from the list.
    std::vector<std::string> Layers(Engine::SceneNode& node) {
        std::vector<std::string> layers;
        for (Engine::Transform* t : node.GetComponentsInChildren<Engine::Transform>(true))
            layers.push_back(t->sceneNode().name() + ":" + std::to_string(t->sceneNode().layer()));
        return layers;
    }

    Engine::Transform* point_ = nullptr;
    GUIItemViewGameCaseInfoModel* view_ = nullptr;
};

TEST_F(CaseModelViewTest, TheModelIsClonedOnceUnderThePointAtTheResetPoseInThePointsLayer) {
    Show("Lidded");
    const Engine::Ref<Engine::SceneNode> model = view_->currentModel();
    ASSERT_TRUE(model);
    // Neither a check, nor showing the same case again, nor a frame may make a second clone. The
    // model stays the same object and the point keeps a single child.
    view_->CheckModel();
    Show("Lidded");
    player.Step();
    EXPECT_EQ(view_->currentModel().get(), model.get());
    ASSERT_EQ(point_->childCount(), 1);
    EXPECT_EQ(model->transform().parent(), point_);
    // The template's (3, 4, 5), its scale of 2 and its turn of 90 degrees are all replaced by the
    // reset pose.
    EXPECT_EQ(model->transform().localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(model->transform().localScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(model->transform().localEulerAngles(), Engine::Vector3(0, 0, 0));
    // The point's layer 7 reaches the whole clone, including the inactive lid.
    EXPECT_EQ(Layers(*model), (std::vector<std::string>{"Lidded:7", "Body:7", "Lid:7", "Rig:7"}));
    EXPECT_EQ(view_->currentCaseInfo()->name(), "Lidded");
    ASSERT_TRUE(view_->animator());
    // The animator is found on a child, since the model's root has none.
    EXPECT_EQ(view_->animator()->sceneNode().name(), "Rig");
}

TEST_F(CaseModelViewTest, ARendererReceivesShadowsOnlyWithItsOwnFlagAndTheViews) {
    struct Case {
        bool viewFlag;
        bool body;
        bool lid;
    };
    // A renderer's result is its own flag and the view's flag together. With the view's flag on,
    // the body gives true and the lid, stored as false, stays false. With it off, both are false.
    for (const Case c : {Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(c.viewFlag);
        // Showing the same case again keeps the existing model. The item is cleared first so that
        // a new clone is made with the flag set below.
        view_->ClearItem();
        view_->receiveShadows = c.viewFlag;
        Show("Lidded");
        ASSERT_TRUE(view_->currentModel());
        std::vector<bool> flags;
        // Includes inactive renderers, so the lid is checked too. The body comes first, as in the
        // template.
        for (const Engine::Renderer* r : view_->currentModel()->GetComponentsInChildren<Engine::Renderer>(true))
            flags.push_back(r->receiveShadows());
        EXPECT_EQ(flags, (std::vector<bool>{c.body, c.lid}));
    }
}

TEST_F(CaseModelViewTest, OpenAndResetSetTheirTriggersAndClearForgetsTheCase) {
    Show("Lidded");
    // A plain pointer to a part of the model. It is used just until ClearModel, which takes the
    // animator away with the model.
    Engine::Animator* animator = view_->animator().get();
    ASSERT_NE(animator, nullptr);
    view_->OpenEffect();
    EXPECT_TRUE(view_->opened());
    EXPECT_TRUE(animator->IsTriggerSet("Open"));
    view_->ResetEffect();
    EXPECT_FALSE(view_->opened());
    EXPECT_TRUE(animator->IsTriggerSet("Reset"));
    view_->OpenEffect();
    // This reference is kept to watch the old model: once a frame has passed after ClearModel, it
    // tests false because its object is destroyed.
    const Engine::Ref<Engine::SceneNode> model = view_->currentModel();
    view_->ClearModel();
    player.Step();
    EXPECT_FALSE(model);
    EXPECT_FALSE(view_->opened());
    EXPECT_FALSE(view_->animator());
    EXPECT_FALSE(view_->currentCaseInfo());
    // Forgotten: the same case is cloned again.
    view_->CheckModel();
    EXPECT_TRUE(view_->currentModel());
    // Another case replaces the model; no case leaves none.
    Show("Plain");
    EXPECT_EQ(view_->currentModel()->name(), "Plain");
    view_->ClearItem();
    // The frame lets the removal finish before the point's children are counted.
    player.Step();
    EXPECT_FALSE(view_->currentModel());
    EXPECT_EQ(point_->childCount(), 0);
}

TEST_F(CaseModelViewTest, ACaseWithoutTemplateKeepsNoModelAndAModelWithoutAnimatorWarnsOnce) {
    Show("Bare");
    EXPECT_FALSE(view_->currentModel());
    EXPECT_EQ(view_->currentCaseInfo()->name(), "Bare");
    // The view counts as opened even with no model to animate. There is no warning either, since
    // that is kept for a model that lacks an animator.
    view_->OpenEffect();
    EXPECT_TRUE(view_->opened());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No animator on case model Bare"), 0);

    Show("Plain");
    ASSERT_TRUE(view_->currentModel());
    // Open, reset and open again all miss the animator of the same model, yet just one warning is
    // logged. The opened flag follows the calls all the same.
    view_->OpenEffect();
    EXPECT_TRUE(view_->opened());
    view_->ResetEffect();
    EXPECT_FALSE(view_->opened());
    view_->OpenEffect();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No animator on case model Plain"), 1);
    // A new model warns again.
    view_->RecreateModel();
    view_->OpenEffect();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No animator on case model Plain"), 2);
}

}  // namespace CaseModelViewTests
