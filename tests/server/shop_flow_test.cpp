// The shop of the game against the embedded local game server, as a new player meets it: the
// placeholder catalogue with its two new offers, a currency pack bought through the profile
// sync, and a bundle refused until the balance allows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/bike_part_data.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_new_items.h"
#include "engine/net/web_request.h"
#include "engine/render/texture2d.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_items.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace ShopFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameShop;
using Corvel::Brolt::ShopItem;
using Json = Tools::GameServer::Json;

// Each test gets its own started and reconnected game. The base SetUp runs first, and shop_ is
// looked up only after the reconnect; it is a plain pointer to an object of the module registry
// and is not owned here.
class ShopFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // Without CORVEL_SOURCE_DIR the data is looked for under the current directory, as
        // "./data".
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // As corvel_game sets it for the server it embeds.
        config.picturesPath = (std::filesystem::path(config.dataPath) / "Pictures").string();
        // A fixed seed, so that whatever the server draws at random does not differ between runs.
        config.randomSeed = 3;
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // A server command for tests only: each key of the body becomes a change in the reply.
        // {"Gems@count": 50} thus sets that one counter to 50 without a purchase.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        shop_ = AppModules::GetInstance<GameShop>();
        ASSERT_NE(shop_, nullptr);
    }
    // Gives nullptr for an id that the present catalogue does not list, which is how a sold-out
    // offer is recognised.
    std::shared_ptr<ShopItem> Find(const std::string& id) {
        for (const auto& item : shop_->shopItems) {
            if (item->id() == id) return item;
        }
        return nullptr;
    }
    // Buys the item, then steps until its command has been answered and has ended.
    bool Buy(const std::string& id) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("buyShopItem");
        const std::shared_ptr<ShopItem> item = Find(id);
        if (!info || !item) return false;
        const std::string route = "shop.shopHandler.buyShopItem";
        // The host's count keeps growing through the test, so a second purchase has to be measured
        // against the value just before it.
        const uint64_t before = host_->requestsCount(route);
        shop_->BuyShopItem(item);
        // Both conditions are needed: the count shows that the request reached the server, but the
        // command may still be running on the client at that moment.
        const bool done = StepUntil([&] {
            return host_->requestsCount(route) > before &&
                   !Corvel::Brolt::GameServer::instance()->IsCommandExecuted(*info);
        });
        // Three more frames let work that follows the command's end run before the caller reads
        // counters or the catalogue.
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        // True means answered, not bought: a refused purchase returns true as well.
        return done;
    }
    int32_t Count(const char* counter) {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32(counter);
    }
    size_t Parts() { return Corvel::Brolt::ServerItems::GetItems<Corvel::Brolt::BikePartData>().size(); }

    GameShop* shop_ = nullptr;
};

TEST_F(ShopFlowTest, ANewPlayerSeesThePlaceholderShopAndBuysWithGameCurrency) {
    std::vector<std::string> ids;
    for (const auto& item : shop_->shopItems) ids.push_back(item->id());
    EXPECT_EQ(ids,
              (std::vector<std::string>{"coins_pack", "gems_pack", "wooden_case", "starter_bundle", "picture_offer"}));
    EXPECT_EQ(shop_->activeCategories()->size(), 3u);
    const auto* marks = AppModules::GetInstance<Corvel::Brolt::ShopNewItems>();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->newItems.Count(), 2);
    EXPECT_TRUE(marks->IsNew(*Find("starter_bundle")));
    EXPECT_TRUE(marks->IsNew(*Find("picture_offer")));

    std::vector<std::string> bought;
    // The event is static and the handler writes to the local vector by reference, so the handler
    // has to be removed before the test returns.
    const auto purchased = GameShop::shopItemPurchased.Add(
        [&bought](const std::shared_ptr<ShopItem>& item) { bought.push_back(item->id()); });
    // The expected balances follow from this start: 20 Gems less 10 for the pack leaves 10, and
    // the Coins rise by 1000.
    ASSERT_EQ(Count("Gems@count"), 20);
    const int32_t coins = Count("Coins@count");
    ASSERT_TRUE(Buy("coins_pack"));
    EXPECT_EQ(Count("Gems@count"), 10);
    EXPECT_EQ(Count("Coins@count"), coins + 1000);

    // 10 Gems are below the bundle's 50: refused, and nothing changes.
    const size_t parts = Parts();
    ASSERT_TRUE(Buy("starter_bundle"));
    EXPECT_EQ(Count("Gems@count"), 10);
    EXPECT_EQ(Parts(), parts);
    // A refusal does not raise shopItemPurchased, so the list still holds the first purchase
    // alone.
    EXPECT_EQ(bought, (std::vector<std::string>{"coins_pack"}));

    // Sets the balance to exactly the price of 50, so the purchase below has to end at 0.
    ASSERT_TRUE(host_->DispatchAs(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(), "test.set",
                                  R"({"Gems@count": 50})"));
    // The balance was changed on the server, so the client reconnects before it buys again.
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(Buy("starter_bundle"));
    EXPECT_EQ(Count("Gems@count"), 0);
    // The count was taken before the refused attempt, so exactly two parts come from both attempts
    // together.
    EXPECT_EQ(Parts(), parts + 2);
    EXPECT_EQ(bought, (std::vector<std::string>{"coins_pack", "starter_bundle"}));
    // Bought up to its limit: the new catalogue no longer lists it.
    EXPECT_EQ(Find("starter_bundle"), nullptr);
    // Five offers at the start, less the bundle, leave four.
    EXPECT_EQ(shop_->shopItems.size(), 4u);
    GameShop::shopItemPurchased.Remove(purchased);
}

// The picture offer's address is the local server's HTTP face, which serves the placeholder
// picture of the data as a PNG.
TEST_F(ShopFlowTest, ThePictureOfferShowsThePlaceholderPictureOfTheLocalServer) {
    // The cast gives null both for an unlisted offer and for an item of another type, so one check
    // covers both.
    const auto offer = std::dynamic_pointer_cast<Corvel::Brolt::RemoteRewardBundleShopItemData>(Find("picture_offer"));
    ASSERT_NE(offer, nullptr);
    // The port is asked from the running host, so the expected address follows the port it listens
    // on.
    EXPECT_EQ(offer->pictureUrl,
              "http://127.0.0.1:" + std::to_string(host_->httpPort()) + "/pictures/picture_offer.png");
    const std::unique_ptr<Engine::Net::WebRequest> request =
        Engine::Net::WebRequest::Get(offer->pictureUrl, Engine::Net::WebRequestOptions::Picture());
    // The download finishes over several frames; error, status and texture are read only once it
    // is done.
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    const Engine::Ref<Engine::Texture2D> picture = request->texture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 64);
}

}  // namespace ShopFlowTests
