// The products popup with its three category rows, drawn by the shipped GUI module over the
// main scene in a 1280 × 720 window (label window; skipped without a display).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "core/json/hash.h"
#include "economy/shop/game_shop.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "screens/views/economy/gui_item_view_shop_category_info.h"
#include "utility/reflection/corvel_types.h"

namespace ShopProductsWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

// Draws the products popup in a real window and checks it by its rows and by pixels of a
// screenshot. StartScreens sets up the shop with its catalogue, then the GUI module, then loads
// the main scene frame by frame. The test opens the popup through GUIGame, waits until its form
// state is Ready, counts the filled rows and samples fixed points. Those points depend on the
// popup's layout, so moving or resizing rows means changing the coordinates.
class ShopProductsWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override { Brolt::AppModules::Reset(); }
    // A catalogue of one offer per category, the GUI module and the main scene.
    void StartScreens() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        // The root is made before the main scene is loaded and has to survive that load; the
        // GameShop node is parented to it and stays with it.
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&root));
        root.AddComponent<Brolt::AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameShop");
        node.transform().SetParent(&root.transform());
        // Each of the three categories gets exactly one offer, which is why the test expects an
        // activeItemCount of 1 on each row.
        node.AddComponent<Brolt::GameShop>().LoadLoginResult(*Corvel::Json::Hash::FromString(
            R"({"shopData": {"shopItems": [
                {"itemId": "coins_pack", "itemType": "Currency", "category": "ShopCurrency",
                 "gamePriceData": {"gameResource": "Gems", "count": 10}, "rewards": [{"item": "Coins", "count": 1000}]},
                {"itemId": "wooden_case", "itemType": "GameCase", "category": "ShopCases", "gameCase": "WoodenCase",
                 "gamePriceData": {"gameResource": "Gems", "count": 20}},
                {"itemId": "picture_offer", "itemType": "RemoteRewardBundle", "category": "ShopOffers",
                 "iapData": {"productId": "test.offer.1"}}]}})"));
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        // Gives the load at most 100 frames and leaves early once it is done; the assertion after
        // the loop reports a load that ran out of frames.
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
    }
    static Ref<Forms::IGUIFormInfo> Info(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // A form without a record has not been opened, and is reported as None, so callers can poll
    // this before the popup exists.
    static Forms::GUILayerFormState State(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // A pixel of a screenshot, from the window's top left.
    static Color32 At(const Engine::Texture2D& shot, int32_t x, int32_t top) {
        // GetPixel counts rows from the bottom, while callers measure from the top. In a shot 720
        // high, top 245 becomes 720 - 1 - 245 = 474.
        return Color32(shot.GetPixel(x, shot.height() - 1 - top));
    }
    // The product is cut to a whole number before comparing: 0.18 * 160 = 28.8 becomes 28, so red
    // values from 25 to 31 pass.
    static void ExpectColour(const Color32& pixel, float r, float g, float b) {
        // The sliced sprite's grey centre (160) times the sprite's colour.
        EXPECT_NEAR(pixel.r, static_cast<int>(r * 160), 3);
        EXPECT_NEAR(pixel.g, static_cast<int>(g * 160), 3);
        EXPECT_NEAR(pixel.b, static_cast<int>(b * 160), 3);
    }
};

TEST_F(ShopProductsWindowTest, ThePopupDrawsOneRowPerCategoryInsideItsBox) {
    if (IsSkipped()) return;
    StartScreens();
    // A fatal assertion inside StartScreens returns from that method alone, so the test has to
    // check for it before going on.
    if (HasFatalFailure()) return;
    Brolt::GUIGame::ShowShopProducts(Corvel::DB::DBList::GetItem<Brolt::ShopCategoryInfo>("ShopCurrency"));
    for (int i = 0; i < 20 && State("ShopProducts") != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(State("ShopProducts"), Forms::GUILayerFormState::Ready);
    // Ready describes the form's state; these further frames run before the rows are counted and
    // the picture is taken.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    const Ref<Forms::GUIForm> popup = Forms::GUIFormManagerUtils::FindFormInstance(Info("ShopProducts"));
    ASSERT_TRUE(popup);
    int rows = 0;
    for (const Brolt::GUIItemViewShopCategoryInfo* row :
         popup->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewShopCategoryInfo>()) {
        // Rows that are inactive, or whose category has no single active offer, are left out of
        // the count.
        if (row->isActiveAndEnabled() && row->activeItemCount() == 1) ++rows;
    }
    EXPECT_EQ(rows, 3);
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    // Left of each row's offers and below its texts: the row's colour, 164 apart; between two
    // rows the popup's box.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Samples heights 245, 409 and 573, one in each row; the two box samples below, at 267 and
        // 431, fall in the gaps after the first and second rows.
        ExpectColour(At(*shot, 200, 245 + 164 * row), 0.18f, 0.24f, 0.34f);
    }
    ExpectColour(At(*shot, 200, 267), 0.16f, 0.22f, 0.32f);
    ExpectColour(At(*shot, 200, 267 + 164), 0.16f, 0.22f, 0.32f);
}

}  // namespace ShopProductsWindowTests
