// The main menu's currency bar and the conversion popup over it, drawn by the shipped GUI
// module over the main scene in a 1280 × 720 window (label window; skipped without a display).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "core/json/hash.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/payment_data.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "screens/views/economy/gui_view_game_resource_point.h"
#include "server/profile_data.h"
#include "utility/reflection/corvel_types.h"

namespace CurrencyBarWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

class CurrencyBarWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override { Brolt::GUIViewGameResourcePoint::Reset(); }
    // The counters of a new player (the starting balances the game server gives one), the GUI
    // module, the main scene and the main menu, Ready.
    void StartScreens() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        Engine::SceneNode& counters = Engine::SceneNode::Create("Counters");
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&counters));
        counters.AddComponent<Brolt::GameCounters>().Reload(
            true, Brolt::ServerProfileData(Corvel::Json::Hash::FromString(R"({"Coins@count": 500, "Gems@count": 20})"),
                                           "new"));
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        Forms::GUIFormManagerUtils::SimpleOpen(Info("MainMenu"), false);
        for (int i = 0; i < 20 && State("MainMenu") != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(State("MainMenu"), Forms::GUILayerFormState::Ready);
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
    static Ref<Forms::IGUIFormInfo> Info(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static Forms::GUILayerFormState State(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    static std::string Count(const char* currency) {
        const Ref<Forms::GUIForm> menu = Forms::GUIFormManagerUtils::FindFormInstance(Info("MainMenu"));
        const Engine::Transform* node =
            menu ? menu->transform().Find(std::string("Currencies/") + currency + "/Count") : nullptr;
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "(none)";
    }
    // A pixel of a screenshot, from the window's top left.
    static Color32 At(const Engine::Texture2D& shot, int32_t x, int32_t top) {
        return Color32(shot.GetPixel(x, shot.height() - 1 - top));
    }
};

TEST_F(CurrencyBarWindowTest, TheMenuShowsTheBalancesAndThenTheConversionPopupOverThem) {
    if (IsSkipped()) return;
    StartScreens();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Count("Coins"), "500");
    EXPECT_EQ(Count("Gems"), "20");
    // Each row's point is a square in its currency's colour, 40 units below the top edge and
    // 400 from the right (Coins 60 to the left of its row, Gems 190 further right).
    const std::unique_ptr<Engine::Texture2D> menu = Screenshot();
    const Color32 coins = At(*menu, 1280 - 400 - 60, 40);
    const Color32 gems = At(*menu, 1280 - 400 + 190 - 60, 40);
    EXPECT_NEAR(coins.r, static_cast<int>(0.95 * 255), 3);
    EXPECT_NEAR(coins.g, static_cast<int>(0.75 * 255), 3);
    EXPECT_NEAR(coins.b, static_cast<int>(0.2 * 255), 3);
    EXPECT_NEAR(gems.r, static_cast<int>(0.3 * 255), 3);
    EXPECT_NEAR(gems.g, static_cast<int>(0.85 * 255), 3);
    EXPECT_NEAR(gems.b, static_cast<int>(0.45 * 255), 3);

    Brolt::PaymentData price;
    price.count = 700;
    price.gameResource = Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>("Coins");
    Brolt::GUIGame::ShowConvertGameResource(
        price, [] {}, false);
    for (int i = 0; i < 20 && State("Convert") != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(State("Convert"), Forms::GUILayerFormState::Ready);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    const std::unique_ptr<Engine::Texture2D> popup = Screenshot();
    // Inside the popup's box, left of its texts: the box's colour (0.16, 0.22, 0.32) times the
    // sliced sprite's grey centre (160), where the menu showed the scene before.
    const Color32 box = At(*popup, 640 - 250, 360);
    EXPECT_NEAR(box.r, static_cast<int>(0.16 * 160), 3);
    EXPECT_NEAR(box.g, static_cast<int>(0.22 * 160), 3);
    EXPECT_NEAR(box.b, static_cast<int>(0.32 * 160), 3);
    const Color32 before = At(*menu, 640 - 250, 360);
    EXPECT_FALSE(before.r == box.r && before.g == box.g && before.b == box.b);
    // The bar stays drawn beside the popup.
    EXPECT_EQ(At(*popup, 1280 - 400 - 60, 40).r, coins.r);
}

}  // namespace CurrencyBarWindowTests
