/*
 * Checks that a scroll view can be moved until the form of a chosen list item stands in its
 * centre, at once or eased over frames. SetUp builds the view, its content and a filled list, and
 * binds the mover to the payload of a model. A test puts an item into that model, calls the mover
 * and measures with Off how far the form still is from the centre. The lookup goes by object
 * identity, which is why the fixture keeps the item objects it gave to the list.
 */
#include "forms/binding/scroll_to_list_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "forms/forms_binding_test_support.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/simple_form_info_list_item_provider.h"
#include "forms/lists_test_support.h"
#include "widgets/canvas_ui/canvas_ui_types.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"

namespace ScrollToListElementTests {

using Corvel::CanvasUI::Scroll::ScrollUtils;
using Corvel::Forms::Binding::ScrollToListElement;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so the node must come from CreateRect or otherwise carry a RectTransform.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// A 300 x 200 vertical scroll view over a list of 20 rows 50 high ("Tile" forms, one a
// line from the top), the content starting at the top.
class ScrollToListElementTest : public ListsTestSupport::ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        FormsTests::RegisterBindingTestTypes();
        Corvel::CanvasUI::RegisterCanvasUITypes();
        Engine::Canvas& canvas = SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
        SceneNode& view = Node("Scroll", canvas.sceneNode());
        Rect(view).SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}, {0.5f, 0.5f});
        scroll = &view.AddComponent<Engine::CanvasScrollRect>();
        SceneNode& viewport = Node("Viewport", view);
        Rect(viewport).SetAll({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        SceneNode& content = Node("Content", viewport);
        // 20 rows of 50 make the height of 1000. With 200 of it visible, the content can travel
        // 800, and the top anchor and pivot make it start at row 0.
        Rect(content).SetAll({0.5f, 1}, {0.5f, 1}, {0, 0}, {300, 1000}, {0.5f, 1});
        scroll->set_viewport(&Rect(viewport));
        scroll->set_content(&Rect(content));
        scroll->set_horizontal(false);
        scroll->set_inertia(false);
        scroll->set_movementType(Engine::CanvasMovementType::Clamped);
        // The provider goes onto the node before the list, because a list takes its providers when
        // it is made.
        auto& provider = content.AddComponent<Corvel::Forms::Lists::SimpleFormInfoListItemProvider>();
        provider._formReference = Corvel::DB::DBItemReference::Create(FormInfo("Tile").get());
        list = &content.AddComponent<Corvel::GUIListGrid>();
        list->cellWidth = 300;
        list->cellHeight = 50;
        list->maxPerLine = 1;
        list->gridPivot = Corvel::GUIListGrid::Pivot::Top;
        for (int32_t i = 0; i < 20; ++i) items.push_back(ListsTestSupport::MakeItem(i));
        list->SetItems(items);
        model = &view.AddComponent<FormsTests::BindModel>();
        mover = &view.AddComponent<ScrollToListElement>();
        mover->_lists = {Engine::Ref<Corvel::Forms::Lists::GUIList>(list)};
        mover->elementProperty = FormsTests::Bind(*model, "payload");
        player.Step();
    }
    std::string WriteExtraItems() override {
        Write("Items/Tile@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "TileTemplate",
                   "rect": {"sizeDelta": {"x": 300, "y": 50}},
                   "components": [{"type": "Corvel.Forms.Lists.GUIListItemForm,Corvel.Brolt"},
                                  {"type": "Corvel.DB.DBResource,Corvel.Brolt",
                                   "fields": {"_itemReference": {"itemName": "Tile", "itemGuid": "x9"}}}]}])");
        WriteItem("Items/Tile", "Corvel.Forms.GUIFormInfo,Corvel.Brolt", "Tile");
        return ListsFixture::WriteExtraItems() + R"(, {"name": "Tile", "path": "Items/Tile", "guid": "x9"})";
    }
    SceneNode& Node(const char* name, SceneNode& parent) {
        SceneNode& node = SceneNode::CreateRect(name);
        // Passing false keeps the local values instead of the world position, so the rect set
        // afterwards is relative to the parent.
        node.transform().SetParent(&parent.transform(), false);
        return node;
    }
    RectTransform& FormOf(int32_t index) {
        return static_cast<RectTransform&>(list->currentListItems()[index]->transform());
    }
    // Zero means that the form is centred; a form above the centre gives a negative value.
    float Off(int32_t index) { return ScrollUtils::CalculateScrollFocusDifference(*scroll, FormOf(index)).y; }

    Engine::CanvasScrollRect* scroll = nullptr;
    Corvel::GUIListGrid* list = nullptr;
    FormsTests::BindModel* model = nullptr;
    ScrollToListElement* mover = nullptr;
    std::vector<Engine::Any> items;
};

TEST_F(ScrollToListElementTest, TheEighthFormEndsCentredAtOnceOrThroughTheSpring) {
    ASSERT_EQ(list->currentListItems().size(), 20);
    ASSERT_TRUE(FormOf(7).transform().isRect());
    // At the start the middle of row 7 lies 7 * 50 + 25 = 375 below the content's top and the
    // centre of the view at 100, so they are 275 apart. A scroll of 275 is within the range of
    // 800, so this row can be centred exactly.
    ASSERT_GT(std::abs(Off(7)), 100.0f);
    // The item object itself, not an equal one, names the form.
    model->Set(items[7]);
    mover->ScrollToElementImmediate();
    EXPECT_NEAR(Off(7), 0.0f, 0.05f);
    EXPECT_EQ(mover->_scrollRect.get(), scroll);  // taken from its own node, then kept

    // Back to the top, so that the eased move has the whole distance to cover again.
    scroll->set_normalizedPosition({0, 1});
    mover->ScrollToElement();
    player.Step();
    EXPECT_GT(std::abs(Off(7)), 1.0f);  // eased, not jumped
    player.Frames(120);
    // The spring lets go within its near distance rather than creep the last pixels.
    EXPECT_LE(std::abs(Off(7)), ScrollUtils::kNearPixels);
    EXPECT_FALSE(scroll->GetComponent<Corvel::CanvasUI::Scroll::ScrollSpring>()->enabled());
}

TEST_F(ScrollToListElementTest, TheFirstFormStaysAtTheClampedStart) {
    // Starting halfway makes the call do real work. The middle of row 0 is at 25, so centring it
    // would need a scroll of 25 - 100 = -75; clamping stops at 0, which is the normalized position
    // 1.
    scroll->set_normalizedPosition({0, 0.5f});
    model->Set(items[0]);
    mover->ScrollToElementImmediate();
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-5f);
    EXPECT_LT(Off(0), -1.0f);  // above the centre: it cannot come down to it
}

TEST_F(ScrollToListElementTest, AnItemNoListShowsWarnsAndScrollsNothing) {
    const Vector2 before = scroll->normalizedPosition();
    model->Set(ListsTestSupport::MakeItem(99));
    mover->ScrollToElementImmediate();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No list item"), 1);
    EXPECT_EQ(scroll->normalizedPosition(), before);
    // Equal is not the same: a new object with the key of a shown item is not shown.
    model->Set(ListsTestSupport::MakeItem(7));
    mover->ScrollToElementImmediate();
    // The count runs over the whole test, so 2 means one more warning for this call.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No list item"), 2);
}

}  // namespace ScrollToListElementTests
