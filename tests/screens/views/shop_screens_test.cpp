// The shipped shop screens against the embedded local game server's default shop: the
// products popup's category rows, offers and price rows, and the two offer popups.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_item.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_texture.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/lists/gui_list_item_form.h"
#include "screens/gui_game.h"
#include "screens/views/economy/gui_item_view_shop_category_info.h"
#include "screens/views/economy/gui_item_view_shop_item.h"
#include "screens/views/economy_screens_support.h"
#include "social/users/data_source_remote_texture.h"
#include "social/users/picture_address_policy.h"
#include "tools/game_server/game_server_config.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ShopScreensTests {

using Corvel::Brolt::GameShop;
using Corvel::Brolt::GUIItemViewShopCategoryInfo;
using Corvel::Brolt::GUIItemViewShopItem;
using Corvel::Brolt::GUIItemViewShopItemPrice;
using Corvel::Brolt::ShopItem;
using Corvel::Forms::GUILayerFormState;

// Drives the shipped shop popups the way a player would, with offers, prices and pictures coming
// from the embedded server. The helpers open a popup and step the game until its form is Ready;
// the tests then read the view components and labels found under it, or click a price row's button
// and wait for the balance to change. Node paths such as Buy/Button or Price/Game/Show/Amount must
// match the shipped screens. Picture origins and the texture cache are static, so TearDown clears
// them.
class ShopScreensTest : public EconomyScreensSupport::EconomyScreensTest {
protected:
    // The embedded server serves the shipped pictures, as the game starts it.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // picturesPath is derived from config.dataPath, so the base has to fill in the
        // configuration first.
        EconomyScreensTest::Configure(config);
        config.picturesPath = (std::filesystem::path(config.dataPath) / "Pictures").string();
    }
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // A fatal failure in the base SetUp returns from that method alone; without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        shop_ = Corvel::Brolt::AppModules::GetInstance<GameShop>();
        ASSERT_NE(shop_, nullptr);
        // Offer dereferences this list without a check, so a shop that has no catalogue yet must
        // end the test here.
        ASSERT_NE(shop_->activeShopItems(), nullptr);
    }
    // Runs for all tests of the fixture, though just the picture test adds an origin, so neither
    // an allowed origin nor a cached picture reaches the next one.
    void TearDown() override {
        Corvel::Brolt::PictureAddressPolicy::Reset();
        Corvel::Brolt::DataBinding::DataSourceRemoteTexture::ResetCache();
        EconomyScreensTest::TearDown();
    }
    // Searches the active offers alone: an id that is unknown, or not active at present, gives
    // null.
    std::shared_ptr<ShopItem> Offer(const std::string& id) const {
        for (const auto& item : *shop_->activeShopItems()) {
            if (item->id() == id) return item;
        }
        return nullptr;
    }
    // Goes through ShowProducts on a category view of its own, placed on a separate node outside
    // the popup, so InProducts does not return it. The result is false if the popup is not Ready
    // within StepUntil's limit.
    bool OpenProducts() {
        auto& view = Engine::SceneNode::Create("Tab").AddComponent<GUIItemViewShopCategoryInfo>();
        view.Show();
        view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Category())));
        view.ShowProducts();
        return StepUntil([] { return State("ShopProducts") == GUILayerFormState::Ready; });
    }
    // Needs the popup to be open, since the instance is dereferenced directly; call it after
    // OpenProducts has returned true.
    template <typename T>
    static std::vector<T*> InProducts() {
        return Instance("ShopProducts")->sceneNode().GetComponentsInChildren<T>();
    }
    // Rows with no offer bound are passed over before their id is read. Null means that no price
    // row shows the offer.
    static GUIItemViewShopItemPrice* PriceOf(const std::string& id) {
        for (GUIItemViewShopItemPrice* row : InProducts<GUIItemViewShopItemPrice>()) {
            if (row->shopItem() != nullptr && row->shopItem()->id() == id) return row;
        }
        return nullptr;
    }
    // A scripted click on the Buy button of a price row.
    static bool Buy(GUIItemViewShopItemPrice& row) {
        // The click handler sits on Buy, while the node that is hit is its child Button, so the
        // handler is given the child. False means the row has no such nodes and nothing was
        // clicked.
        Engine::Transform* buy = row.transform().Find("Buy");
        Engine::Transform* hit = row.transform().Find("Buy/Button");
        if (buy == nullptr || hit == nullptr) return false;
        buy->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>()->OnGlobalClick(hit->sceneNode());
        return true;
    }
    // A missing node or label gives "(none)", which keeps a wrong path apart from a label that
    // exists and is empty.
    static std::string Text(const Engine::Transform& root, const char* path) {
        const Engine::Transform* node = root.Find(path);
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "(none)";
    }
    // Opens an offer popup with the given offer as its argument. One that is already up is closed
    // first and waited for until its state is None, so the new argument goes to a fresh opening
    // and not to the form already shown.
    bool OpenOffer(const char* popup, const std::string& id) {
        if (State(popup) != GUILayerFormState::None) {
            Corvel::Forms::GUIFormManagerUtils::SimpleClose(Form(popup));
            if (!StepUntil([popup] { return State(popup) == GUILayerFormState::None; })) return false;
        }
        auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
        args->Add("item", Engine::Any(Offer(id)));
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Form(popup), false, std::move(args));
        return StepUntil([popup] { return State(popup) == GUILayerFormState::Ready; });
    }

    GameShop* shop_ = nullptr;
};

TEST_F(ShopScreensTest, TheProductsPopupShowsACategoryRowPerActiveCategoryWithItsOffersAndPrices) {
    ASSERT_TRUE(OpenProducts());
    std::vector<std::string> rows;
    for (GUIItemViewShopCategoryInfo* row : InProducts<GUIItemViewShopCategoryInfo>()) {
        if (!row->isActiveAndEnabled()) continue;
        std::string line = row->info()->name() + ":";
        // Builds lines such as "ShopCurrency: coins_pack gems_pack", so the comparison below fixes
        // the order of the rows as well as the order of offers within them.
        for (const auto& item : *row->activeShopItems()) line += " " + item->id();
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"ShopCurrency: coins_pack gems_pack", "ShopCases: wooden_case",
                                              "ShopOffers: starter_bundle picture_offer"}));
    // Each offer's row, the offer's kind view under it.
    std::vector<std::string> offers;
    for (GUIItemViewShopItem* row : InProducts<GUIItemViewShopItem>()) {
        // The query covers the whole popup, and further offer views can sit beneath a row;
        // requiring a list item form on the same node lists each offer once.
        if (row->sceneNode().GetComponent<Corvel::Forms::Lists::GUIListItemForm>() == nullptr) continue;
        std::string line = row->shopItem()->id();
        // Looks at all four kinds instead of stopping at the first, so an offer showing two kind
        // views would give a longer line and fail the comparison.
        for (const char* kind : {"Currency", "Case", "Bundle", "Remote"}) {
            const Engine::Transform* shown = row->transform().Find(std::string(kind) + "/Show");
            if (shown != nullptr && shown->sceneNode().activeSelf()) line += std::string(" ") + kind;
        }
        offers.push_back(line);
    }
    EXPECT_EQ(offers, (std::vector<std::string>{"coins_pack Currency", "gems_pack Currency", "wooden_case Case",
                                                "starter_bundle Bundle", "picture_offer Remote"}));
    GUIItemViewShopItemPrice* coins = PriceOf("coins_pack");
    ASSERT_NE(coins, nullptr);
    EXPECT_FALSE(coins->isIAP());
    ASSERT_TRUE(coins->gamePrice().has_value());
    EXPECT_EQ(coins->gamePrice()->count, 10);
    EXPECT_EQ(coins->gamePrice()->gameResource.get(), gemsInfo_.get());
    EXPECT_EQ(Text(coins->transform(), "Game/Show/Amount"), "10 Gems");
    GUIItemViewShopItemPrice* gems = PriceOf("gems_pack");
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->isIAP());
    EXPECT_FALSE(gems->gamePrice().has_value());
    EXPECT_TRUE(gems->transform().Find("Store")->sceneNode().activeSelf());

    // The store product sends nothing; the game price is spent on the server.
    const int32_t gems0 = Gems();
    const int32_t coins0 = Coins();
    // The click itself succeeds, but with no store to take the product it ends in one warning.
    ASSERT_TRUE(Buy(*gems));
    EXPECT_EQ(Count(Engine::LogType::Warning, "No store for shop item \"gems_pack\""), 1);
    ASSERT_TRUE(Buy(*coins));
    // The price and the reward are awaited separately, as they need not show up in the same step:
    // first 10 Gems less, then 1000 Coins more.
    ASSERT_TRUE(StepUntil([&] { return Gems() == gems0 - 10; }));
    EXPECT_TRUE(StepUntil([&] { return Coins() == coins0 + 1000; }));
    // Both balances were read before the first click, so a charge for gems_pack would show here as
    // more than 10 Gems missing.
    EXPECT_EQ(Gems(), gems0 - 10) << "the store product spent nothing";
}

TEST_F(ShopScreensTest, ShowProductsScrollsAnOpenPopupToTheCategoryWithoutReopeningIt) {
    ASSERT_TRUE(OpenProducts());
    // Kept to compare with the instance after ShowProducts: a popup that was closed and opened
    // again would be another object.
    const Engine::Ref<Corvel::Forms::GUIForm> opened = Instance("ShopProducts");
    auto* scroll = opened->sceneNode().GetComponentInChildren<Engine::WidgetScrollView>();
    ASSERT_NE(scroll, nullptr);
    GUIItemViewShopCategoryInfo* offers = nullptr;
    for (GUIItemViewShopCategoryInfo* row : InProducts<GUIItemViewShopCategoryInfo>()) {
        // ShopOffers is the third row, far enough down that bringing it into view has to move the
        // list.
        if (row->info()->name() == "ShopOffers") offers = row;
    }
    ASSERT_NE(offers, nullptr);
    // Scrolling moves the scroll view's own transform, so its local position tells whether the
    // list moved.
    const Engine::Vector3 before = scroll->transform().localPosition();
    offers->SetFocusOnProductsImmediate();
    const Engine::Vector3 focused = scroll->transform().localPosition();
    EXPECT_NE(focused, before) << "the third row is scrolled to";
    offers->ShowProducts();
    // Leaves a few frames in which a reopening would become visible before the instance and state
    // are compared.
    for (int i = 0; i < 3; ++i) player.Step();
    EXPECT_EQ(Instance("ShopProducts").get(), opened.get());
    EXPECT_EQ(State("ShopProducts"), GUILayerFormState::Ready);
    // ShowProducts has to find both the open popup and its scroll view; neither of the two
    // warnings may have been logged.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Popup not showed"), 0);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Popup doesn't have scroll view"), 0);
}

TEST_F(ShopScreensTest, TheBundlePopupShowsTheBikeItsPartsRarityAndRewardAndMarksItViewed) {
    const std::shared_ptr<ShopItem> bundle = Offer("starter_bundle");
    ASSERT_NE(bundle, nullptr);
    auto* marks = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ShopNewItems>();
    ASSERT_NE(marks, nullptr);
    // Puts the offer into the new state explicitly, so that finding it no longer new afterwards is
    // the result of showing the popup, whatever the start-up left behind.
    marks->MarkAsUnviewed(bundle);
    ASSERT_TRUE(OpenOffer("BundleDetails", "starter_bundle"));
    const Engine::Transform& popup = Instance("BundleDetails")->transform();
    auto* view = popup.sceneNode().GetComponent<Corvel::Brolt::GUIItemViewShopItemBikeBundle>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shopItem(), bundle);
    EXPECT_FALSE(marks->IsNew(*bundle)) << "marked viewed when shown";
    EXPECT_EQ(Text(popup, "Title"), "Starter bundle");
    ASSERT_NE(view->bundleBike(), nullptr);
    EXPECT_NE(Text(popup, "Bike/Power"), "");
    EXPECT_NE(Text(popup, "Bike/Power"), "0");
    // One row per part, the rarity's colour on the frame, the reward lines.
    int parts = 0;
    // List rows are counted by whether they are active in the hierarchy, so one that is present
    // but hidden adds nothing.
    for (const auto* row :
         popup.Find("Parts")->sceneNode().GetComponentsInChildren<Corvel::Forms::Lists::GUIListItemForm>())
        parts += row->sceneNode().activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(parts, 2);
    ASSERT_TRUE(view->rarityColorInfo());
    const auto* frame = popup.Find("Frame")->sceneNode().GetComponent<Engine::WidgetSprite>();
    // White is the untinted sprite colour, so any other value shows that a tint reached the frame.
    EXPECT_NE(frame->color(), Engine::Color(1, 1, 1, 1));
    ASSERT_NE(view->rewardDescription(), nullptr);
    int lines = 0;
    for (const auto* row :
         popup.Find("Reward/Items")->sceneNode().GetComponentsInChildren<Corvel::Forms::Lists::GUIListItemForm>())
        lines += row->sceneNode().activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(lines), view->rewardDescription()->items.size());
    // Rules out the case in which the popup and the description agree because both are empty.
    EXPECT_GE(lines, 1);
    EXPECT_EQ(Text(popup, "Price/Game/Show/Amount"), "50 Gems");
}

TEST_F(ShopScreensTest, ThePicturePopupLoadsTheOffersPictureFromTheServer) {
    // As the game points it at the embedded server; the start-up's offer popup asked before.
    Corvel::Brolt::PictureAddressPolicy::AddAllowedOrigin("http://127.0.0.1:" + std::to_string(host_->httpPort()));
    // Emptied after the origin is allowed, so the popup opened next asks for the picture again
    // instead of reusing an earlier outcome.
    Corvel::Brolt::DataBinding::DataSourceRemoteTexture::ResetCache();
    ASSERT_TRUE(OpenOffer("RemoteBundle", "picture_offer"));
    const Engine::Transform& popup = Instance("RemoteBundle")->transform();
    auto* picture =
        popup.Find("Picture")->sceneNode().GetComponent<Corvel::Brolt::DataBinding::DataSourceRemoteTexture>();
    ASSERT_NE(picture, nullptr);
    // The port is known only at run time, so the path is matched as a part of the address.
    EXPECT_NE(picture->url().find("/pictures/picture_offer.png"), std::string::npos) << picture->url();
    // Waits in two stages: first the data source holds the downloaded texture, then the widget
    // beside it on the same node has taken it over.
    ASSERT_TRUE(StepUntil([picture] { return picture->hasTexture(); }));
    const auto* shown = popup.Find("Picture")->sceneNode().GetComponent<Engine::WidgetTexture>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(StepUntil([shown] { return static_cast<bool>(shown->mainTexture()); }));
    // Text would return "(none)" for a missing label, so the empty string means the label is there
    // and holds no amount.
    EXPECT_EQ(Text(popup, "Price/Game/Show/Amount"), "") << "a store product shows no game price";
}

}  // namespace ShopScreensTests
