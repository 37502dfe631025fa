// A price the player cannot pay, through the shipped GUI module: the conversion popup opens
// with the release as its "accept", which releases only while the paying view lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/payment_data.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "forms/binding/args/gui_view_form_arg.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "screens/shipped_gui_support.h"
#include "screens/views/economy/gui_item_view_payment_data.h"
#include "screens/views/economy/gui_view_purchase_get_more_resoures.h"
#include "server/profile_data.h"
#include "utility/reflection/corvel_types.h"

namespace PayShortReleaseTests {

namespace Forms = Corvel::Forms;
using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::GUIItemViewPaymentData;
using Corvel::Brolt::PaymentData;

// Runs on the shipped data and GUI module rather than on items written by the test, so Coins, Gems
// and the Convert popup must exist there under these names.
class PayShortReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        ShippedGUISupport::ResetScreens();
        Corvel::Brolt::AppModules::Reset();
        GamePurchases::ResetEvents();
        // The data root has to be set before the module is made, because the module and its items
        // are read from there.
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Corvel::Brolt::AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GamePurchases");
        node.transform().SetParent(&root.transform());
        node.AddComponent<GamePurchases>();
        // The player owns 100 Coins and 20 Gems. The price of 300 used below is therefore 200
        // Coins short, which sends the purchase to the conversion popup.
        Engine::SceneNode::Create("Counters")
            .AddComponent<Corvel::Brolt::GameCounters>()
            .Reload(true, Corvel::Brolt::ServerProfileData(
                              Corvel::Json::Hash::FromString(R"({"Coins@count": 100, "Gems@count": 20})"), "p"));
        // The handler captures the fixture, so the events must be reset in TearDown before the
        // fixture is gone. Each refused price is noted as count and name, such as "300 Coins".
        GamePurchases::cantReleasePrice.Add([this](PaymentData price) {
            prices.push_back(std::to_string(price.count) + " " + price.gameResource->name());
        });
        player.Step();
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the module may still be null.
        if (module != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(module));
        GamePurchases::ResetEvents();
        Corvel::Brolt::AppModules::Reset();
        ShippedGUISupport::ResetScreens();
        Corvel::DB::DBList::Clear();
    }
    // Releases are counted by their exact log message, so a change to that text must be made here
    // as well. The log keeps growing through the test, and callers compare two counts instead of
    // reading one.
    int32_t Releases() {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.message == "Release from GUIItemViewPaymentData";
        return count;
    }

    Engine::TestPlayer player;
    Engine::SceneNode* module = nullptr;
    std::vector<std::string> prices;
};

TEST_F(PayShortReleaseTest, TheConversionPopupsAcceptReleasesOnlyWhileTheViewLives) {
    for (const bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst ? "view destroyed first" : "view alive");
        prices.clear();
        // In the second round the log still holds the release from the first. With 1 before and 1
        // after, the difference is the expected 0.
        const int32_t before = Releases();
        auto& view = Engine::SceneNode::Create("Buy").AddComponent<GUIItemViewPaymentData>();
        view.Show();
        view.SetItem(
            Engine::Any(PaymentData{300, Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCurrencyInfo>("Coins")}));
        ASSERT_FALSE(view.canBuy());
        view.G_Buy();
        EXPECT_EQ(prices, (std::vector<std::string>{"300 Coins"}));
        // Being refused must raise the event once and release nothing; the release may come only
        // through the popup.
        EXPECT_EQ(Releases(), before);
        const Engine::Ref<Forms::IGUIFormInfo> convert = Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>("Convert");
        Forms::GUIFormRecordPtr record;
        // Steps at most ten frames. The record is kept only when the popup is fully ready, so one
        // that is open but still showing leaves it null and fails the assertion below.
        for (int i = 0; i < 10 && record == nullptr; ++i) {
            player.Step();
            const Forms::GUIFormRecordPtr found = Forms::GUIFormManagerUtils::FindRecord(convert);
            if (found != nullptr && found->formState() == Forms::GUILayerFormState::Ready) record = found;
        }
        ASSERT_NE(record, nullptr);
        // The popup's "accept" argument: what its Accept runs once nothing is missing.
        const Engine::Ref<Forms::GUIForm> form = record->formInstance();
        ASSERT_TRUE(form);
        const auto* popup = form->sceneNode().GetComponent<Corvel::Brolt::GUIViewPurchaseGetMoreResoures>();
        ASSERT_NE(popup, nullptr);
        // The shared pointer keeps the callback itself alive after the paying view is destroyed,
        // so what is tested is how the callback behaves then, not whether it still exists.
        const std::shared_ptr<Forms::GUIFormArgCallback0> accept = popup->acceptArgument();
        ASSERT_NE(accept, nullptr);
        ASSERT_TRUE(*accept);
        // The view goes after the popup has received its callback and before the callback runs, as
        // when the player's screen closes beneath the popup.
        if (destroyFirst) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&view.sceneNode()));
        (*accept)();
        EXPECT_EQ(Releases() - before, destroyFirst ? 0 : 1);
        Forms::GUIFormManagerUtils::SimpleClose(convert);
        // Gives the close time to finish, so that the next round does not find this round's
        // Convert record and take it for its own.
        for (int i = 0; i < 10; ++i) player.Step();
    }
}

}  // namespace PayShortReleaseTests
