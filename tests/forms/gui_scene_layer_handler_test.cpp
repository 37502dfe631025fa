/*
 * Verifies how shown screens feed the global layer depth and how that depth switches widget panels
 * on and off. Each test builds a small node tree, passes it to the handler's AddGO and RemoveGO,
 * and reads the result from SceneLayerManager and the panels. A screen counts only if it contains
 * a nested form listed as a background, and the depth it contributes comes from the panel above
 * that form. SceneLayerManager is static, so its state is reset on both sides of every test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/scenes/gui_scene_layer_handler.h"
#include "app/scenes/scene_layer_manager.h"
#include "engine/core/scene_node.h"
#include "engine/widgets/widget_panel.h"
#include "forms/forms_test_support.h"
#include "forms/reference/gui_view_form_reference.h"
#include "widgets/gui_local_context_info.h"

namespace SceneLayerHandlerTests {

using Corvel::Brolt::GUISceneLayerHandler;
using Corvel::Brolt::SceneLayerManager;
using Engine::Ref;
using Engine::SceneNode;
using Engine::WidgetPanel;

// The current layer when none is added; as the smallest int32 it lies at or below any panel depth,
// so no panel falls under it.
constexpr int32_t kNoLayer = std::numeric_limits<int32_t>::min();

// A screen instance: "Screen" > "Panel" (depth 50) > "Back" (a nested-form view), and an
// inactive "Inner" panel of depth 10 under the screen.
struct ScreenNodes {
    SceneNode* screen;
    WidgetPanel* panel;
    WidgetPanel* inner;
    Corvel::Forms::FormReference::GUIViewFormReference* back;
};

class GUISceneLayerHandlerTest : public FormsTests::FormsFixture {
protected:
    void SetUp() override {
        // The handler's types come with the game's, which the item fixture registers.
        FormsFixture::SetUp();
        // Clears layers left by earlier tests before the handler exists, since the expected depths
        // assume an empty start.
        SceneLayerManager::ResetState();
        backdrop_ = Corvel::DB::DBList::GetItem<Corvel::Brolt::GUILocalContextInfo>("Backdrop");
        handler_ = &SceneNode::Create("Screens").AddComponent<GUISceneLayerHandler>();
        // Marks the Backdrop info as a background; a nested form showing any other info is not set
        // up here.
        handler_->backgrounds.emplace_back(backdrop_.get());
    }
    void TearDown() override {
        SceneLayerManager::ResetState();
        FormsFixture::TearDown();
    }
    std::string WriteExtraItems() override {
        WriteItem("Items/Backdrop", "Corvel.Brolt.GUILocalContextInfo,Corvel.Brolt", "Backdrop");
        return R"(, {"name": "Backdrop", "path": "Items/Backdrop", "guid": "b1"})";
    }

    // With resolved false, the nested view has no form info yet, so no background can be
    // recognised. With withPanel false, the Panel node exists without its WidgetPanel and
    // nodes.panel stays null, so tests must not touch it.
    ScreenNodes MakeScreen(bool resolved, bool withPanel = true) {
        ScreenNodes nodes{};
        nodes.screen = &SceneNode::Create("Screen");
        SceneNode& holder = SceneNode::Create("Panel");
        holder.transform().SetParent(&nodes.screen->transform(), false);
        if (withPanel) {
            nodes.panel = &holder.AddComponent<WidgetPanel>();
            nodes.panel->set_depth(50);
        }
        SceneNode& back = SceneNode::Create("Back");
        back.transform().SetParent(&holder.transform(), false);
        nodes.back = &back.AddComponent<Corvel::Forms::FormReference::GUIViewFormReference>();
        if (resolved) nodes.back->set_currentGUIFormInfo(Ref<Corvel::Forms::IGUIFormInfo>(backdrop_.get()));
        SceneNode& inner = SceneNode::Create("Inner");
        inner.transform().SetParent(&nodes.screen->transform(), false);
        nodes.inner = &inner.AddComponent<WidgetPanel>();
        nodes.inner->set_depth(10);
        // Switched off after its panel is added, so the tests also cover panels on inactive nodes.
        inner.SetActive(false);
        return nodes;
    }
    Ref<Corvel::DB::IDBItem> Page() const { return Ref<Corvel::DB::IDBItem>(Info("Page").get()); }

    Ref<Corvel::Brolt::GUILocalContextInfo> backdrop_;
    GUISceneLayerHandler* handler_ = nullptr;
};

TEST_F(GUISceneLayerHandlerTest, AScreenWithABackgroundAddsItsPanelDepthAndSwitchesThePanels) {
    const ScreenNodes nodes = MakeScreen(true);
    handler_->AddGO(Page(), Ref<SceneNode>(nodes.screen));
    // The depth is 50 from the panel above Back, not 10 from Inner, which is only a sibling
    // branch.
    EXPECT_EQ(SceneLayerManager::currentLayer(), 50);
    EXPECT_TRUE(nodes.panel->enabled());
    // Inner's depth 10 is below the current layer 50, so its panel is disabled, while the panel at
    // 50 stays on.
    EXPECT_FALSE(nodes.inner->enabled());

    handler_->RemoveGO(Page(), Ref<SceneNode>(nodes.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), kNoLayer);
    // With the layer gone the current value drops to the minimum, and depth 10 is no longer below
    // it.
    EXPECT_TRUE(nodes.inner->enabled());
}

TEST_F(GUISceneLayerHandlerTest, AScreenShownTwiceNeedsBothRemovals) {
    const ScreenNodes nodes = MakeScreen(true);
    handler_->AddGO(Page(), Ref<SceneNode>(nodes.screen));
    // The same screen is counted twice, so the first removal must leave 50 in place and only the
    // second one empties the list.
    handler_->AddGO(Page(), Ref<SceneNode>(nodes.screen));
    handler_->RemoveGO(Page(), Ref<SceneNode>(nodes.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), 50);
    handler_->RemoveGO(Page(), Ref<SceneNode>(nodes.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), kNoLayer);
    EXPECT_TRUE(SceneLayerManager::layers().empty());
}

TEST_F(GUISceneLayerHandlerTest, ABackgroundResolvedLateAddsItsLayerAtTheNextShowAndOnlyThatIsRemoved) {
    const ScreenNodes first = MakeScreen(false);
    // The nested view has no info at this point, so this show registers the screen without adding
    // a layer.
    handler_->AddGO(Page(), Ref<SceneNode>(first.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), kNoLayer);

    // The binding sets the nested form; the next instance of the screen finds its layer.
    first.back->set_currentGUIFormInfo(Ref<Corvel::Forms::IGUIFormInfo>(backdrop_.get()));
    // A separate screen instance under the same Page item, so the handler has to tell what each
    // instance contributed.
    const ScreenNodes second = MakeScreen(true);
    handler_->AddGO(Page(), Ref<SceneNode>(second.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), 50);

    // The first show added nothing, so its hide removes nothing.
    handler_->RemoveGO(Page(), Ref<SceneNode>(first.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), 50);
    handler_->RemoveGO(Page(), Ref<SceneNode>(second.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), kNoLayer);
}

TEST_F(GUISceneLayerHandlerTest, ALayerChangeSwitchesTheGovernedPanels) {
    const ScreenNodes nodes = MakeScreen(true);
    handler_->AddGO(Page(), Ref<SceneNode>(nodes.screen));
    // A current layer of 60 puts the panel at 50 below it and disables it; removing 60 falls back
    // to 50 and enables it again, while Inner at 10 stays off.
    SceneLayerManager::AddLayer(60);
    EXPECT_FALSE(nodes.panel->enabled());
    SceneLayerManager::RemoveLayer(60);
    EXPECT_TRUE(nodes.panel->enabled());
    EXPECT_FALSE(nodes.inner->enabled());
}

TEST_F(GUISceneLayerHandlerTest, ABackgroundWithoutAPanelAboveAddsNoLayer) {
    const ScreenNodes nodes = MakeScreen(true, false);
    handler_->AddGO(Page(), Ref<SceneNode>(nodes.screen));
    EXPECT_EQ(SceneLayerManager::currentLayer(), kNoLayer);
    // Back's parents are plain nodes here, so the lookup finds a background but no depth and
    // yields nullopt rather than a default number.
    EXPECT_EQ(handler_->CheckBackground(*nodes.screen), std::nullopt);
}

}  // namespace SceneLayerHandlerTests
