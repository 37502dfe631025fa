/*
 * Starts a game against the embedded local server with known currency balances and gives economy
 * screen tests the tools to drive it. SetUp logs in and looks up the two currencies, after which
 * tests open forms by name, press their buttons and read balances back from the counters. The form
 * helpers build on one another: a name becomes a form info, which finds the record that holds the
 * state or the live instance. A popup can also be wired in place of the shop, so a test can tell
 * which category it was opened at.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/purchases/game_purchases.h"
#include "economy/shop/shop_item.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"
#include "screens/gui_game.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"
#include "widgets/views/gui_view_arguments.h"

// The game started against the embedded local game server, for the economy screens.
namespace EconomyScreensSupport {

class EconomyScreensTest : public ServerTests::GameStartTest {
protected:
    // The balances are read from coins_ and gems_ when this runs, so a derived test that wants
    // other amounts must set them before the server is configured.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // With the variable set to "/src" the data path is "/src/data"; when it is unset the path
        // is "./data", which depends on the working directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.startingBalances = {{"Coins", coins_}, {"Gems", gems_}};
    }
    // The order matters: purchase events are cleared before the game starts, and the currencies
    // are looked up once login is confirmed. A failed ASSERT ends SetUp, and the test body is then
    // skipped.
    void SetUp() override {
        GameStartTest::SetUp();
        Corvel::Brolt::GamePurchases::ResetEvents();
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
        coinsInfo_ = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCurrencyInfo>("Coins");
        gemsInfo_ = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCurrencyInfo>("Gems");
        ASSERT_TRUE(coinsInfo_ && gemsInfo_);
    }
    void TearDown() override {
        Corvel::Brolt::GamePurchases::ResetEvents();
        GameStartTest::TearDown();
    }
    // Reads the live counter, while coins_ keeps the starting amount; a spend shows as the
    // difference between them.
    int32_t Coins() const { return Corvel::Brolt::GameCountersUtils::GetCount(coinsInfo_.get()); }
    int32_t Gems() const { return Corvel::Brolt::GameCountersUtils::GetCount(gemsInfo_.get()); }

    static Engine::Ref<Corvel::Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
    }
    // A form that has no record yet counts as None, so callers need no null check.
    static Corvel::Forms::GUILayerFormState State(const char* name) {
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // A form that is already Showing is only waited for, not opened a second time. The result is
    // false if Ready is not reached while stepping.
    bool ReadyOrOpen(const char* name) {
        if (State(name) != Corvel::Forms::GUILayerFormState::Ready &&
            State(name) != Corvel::Forms::GUILayerFormState::Showing)
            Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true);
        return StepUntil([name] { return State(name) == Corvel::Forms::GUILayerFormState::Ready; });
    }
    static Engine::Ref<Corvel::Forms::GUIForm> Instance(const char* name) {
        return Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(name));
    }
    // A scripted click on the button under `path` of the form.
    static bool Press(const char* form, const std::string& path) {
        const Engine::Ref<Corvel::Forms::GUIForm> instance = Instance(form);
        if (!instance) return false;
        Engine::Transform* button = instance->transform().Find(path);
        // The click handler sits on the node at `path`, but the node passed as hit is its "Button"
        // child: for "Buy" that is "Buy/Button". Both must exist.
        Engine::Transform* hit = instance->transform().Find(path + "/Button");
        if (button == nullptr || hit == nullptr) return false;
        auto* click = button->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>();
        if (click == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        // True means the click was delivered, not that it had an effect.
        return true;
    }
    // The shop stand-in: Gems are sold in the shipped currency category, shown in a popup of
    // the shipped data that keeps its "item" (the shop's own popup comes with the shop screens).
    void UseShopStandIn() {
        // A failed ASSERT returns from this helper only, so the calling test carries on.
        Corvel::Brolt::GUIGame* game = Corvel::Brolt::GUIGame::instance().get();
        ASSERT_NE(game, nullptr);
        game->_shopProductsPopup = Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Locks");
        // Replaces the whole map, leaving Gems as its one entry. It needs gemsInfo_, so call this
        // after SetUp.
        game->_shopCurrencies = {{gemsInfo_, Category()}};
    }
    static Engine::Ref<Corvel::Brolt::ShopCategoryInfo> Category() {
        return Corvel::DB::DBList::GetItem<Corvel::Brolt::ShopCategoryInfo>("ShopCurrency");
    }
    // The category the stand-in was opened at; none while it is not Ready.
    static const Corvel::DB::IDBItem* ShopOpenedAt() {
        // The Ready check comes first because the next line uses the form instance without testing
        // it.
        if (State("Locks") != Corvel::Forms::GUILayerFormState::Ready) return nullptr;
        const auto* view = Instance("Locks")->sceneNode().GetComponent<Corvel::Brolt::GUIViewItemArg>();
        Engine::Ref<Corvel::Brolt::ShopCategoryInfo> category;
        // An item of another type fails TryGet and reads as no category.
        if (view == nullptr || !view->item().TryGet(category)) return nullptr;
        return category.get();
    }

    int64_t coins_ = 500;
    int64_t gems_ = 20;
    Engine::Ref<Corvel::Brolt::GameCurrencyInfo> coinsInfo_;
    Engine::Ref<Corvel::Brolt::GameCurrencyInfo> gemsInfo_;
};

}  // namespace EconomyScreensSupport
