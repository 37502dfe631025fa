/*
 * Sends buy and conversion requests to the game server and mirrors which buyable items the player
 * owns. Awake builds one entry per item plus an index into them, and Reload refreshes those
 * entries from profile data. Both request paths share one busy flag, raised before the start event
 * and lowered in the command's callback. A buy then judges its outcome by the item's entry, a
 * conversion by the reply's result flag, and each reports it through static events.
 */
#include "economy/purchases/game_purchases.h"

#include <utility>

#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/gui_game.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

// Rebuilds from nothing, so a repeated call leaves no stale pointers in the index. Empty
// references are skipped, which keeps null out of the keys. If the registry lists an item twice,
// both entries are reloaded, but emplace keeps the first, so lookups use that one.
void GamePurchases::Awake() {
    byItem_.clear();
    entries_.clear();
    const std::vector<Engine::Ref<IBuyable>>& items = DB::DBList::GetItems<IBuyable>();
    entries_.reserve(items.size());
    for (const Engine::Ref<IBuyable>& item : items) {
        if (item) entries_.emplace_back(item);
    }
    // Only now, with every entry in its final place.
    for (BuyableEntry& entry : entries_) byItem_.emplace(entry.info.get(), &entry);
}

// A null item simply misses, because Awake never indexes null. The pointer leads into entries_, so
// the caller sees each later reload through it.
BuyableEntry* GamePurchases::GetBuyableEntry(const IBuyable* item) const {
    const auto it = byItem_.find(item);
    return it == byItem_.end() ? nullptr : it->second;
}

bool GamePurchases::IsItemBought(const IBuyable* item) const {
    const BuyableEntry* entry = GetBuyableEntry(item);
    return entry != nullptr && entry->bought;
}

Engine::RoutineHandle GamePurchases::BuyBuyableItem(const Engine::Ref<IBuyable>& item,
                                                    const Engine::Ref<GameCurrencyInfo>& currency) {
    // The test before the arrow keeps a missing command from being dereferenced here; false is
    // passed on instead and BuyItem does the refusing and logging.
    return BuyItem(item, currency, buyItemCommand, buyItemCommand && buyItemCommand->loadingScreen);
}

Engine::RoutineHandle GamePurchases::BuyBuyableItem(const Engine::Ref<IBuyable>& item,
                                                    const Engine::Ref<GameCurrencyInfo>& currency,
                                                    bool useLoadingScreen) {
    return BuyItem(item, currency, buyItemCommand, useLoadingScreen);
}

Engine::RoutineHandle GamePurchases::BuyItem(const Engine::Ref<IBuyable>& item,
                                             const Engine::Ref<GameCurrencyInfo>& currency,
                                             const Engine::Ref<GameServerCommandInfo>& commandInfo,
                                             bool useLoadingScreen) {
    // Checked before anything else, so a refused call raises no event and leaves the waiting
    // request untouched. A running conversion blocks a buy as well.
    if (itemBuying_) {
        Engine::Log::Warning("Some item already in buying process", Engine::Ref<Engine::Object>(this));
        return {};
    }
    GameServer* server = GameServer::instance();
    if (server == nullptr || !commandInfo || !item) {
        // Names the first thing missing in the order server, command, item: with neither server
        // nor item, only the server is reported.
        Engine::Log::Error(server == nullptr ? "No game server for the buy command"
                           : !commandInfo    ? "No buy command item"
                                             : "No item to buy");
        return {};
    }
    // Raised before the event, so a startItemBuy handler that tries to buy again is refused
    // instead of sending a second request.
    itemBuying_ = true;
    // The callback captures this reference rather than the bare pointer, since the reply may come
    // after the module is destroyed.
    const Engine::Ref<GamePurchases> alive(this);
    startItemBuy.Invoke(item);
    // A handler may have destroyed the module or the server.
    server = GameServer::instance();
    if (!alive || server == nullptr) return {};

    const Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    ServerCommandUtils::SetLoadingScreenFlag(*command, useLoadingScreen);
    command->data->SetValue("item", Engine::Any(item->name()));
    // Without a currency the key is left out altogether, not sent as an empty name.
    if (currency) command->data->SetValue("currency", Engine::Any(currency->name()));
    // The reply's profile changes were merged and the entries reloaded before this runs, so
    // the entry tells the outcome; the result flag is not asked.
    command->callback = [alive, item] {
        if (!alive) return;
        // Lowered before the outcome event, so a handler of itemBought or itemBuyFailed can start
        // the next request at once.
        alive->itemBuying_ = false;
        if (alive->IsItemBought(item.get())) {
            itemBought.Invoke(item);
        } else {
            itemBuyFailed.Invoke(item);
        }
    };
    // Started last, when the data and the callback are in place.
    return command->start();
}

// Follows the same steps as BuyItem and shares its flag, but an empty currency does not stop it:
// the keys for that currency are just omitted.
Engine::RoutineHandle GamePurchases::ConvertResource(int32_t price,
                                                     const Engine::Ref<GameCurrencyInfo>& priceGameResource,
                                                     const Engine::Ref<GameCurrencyInfo>& targetGameResource) {
    if (itemBuying_) {
        Engine::Log::Warning("Some resource already in converting prorcess", Engine::Ref<Engine::Object>(this));
        return {};
    }
    GameServer* server = GameServer::instance();
    if (server == nullptr || !convertGameResourceCommand) {
        Engine::Log::Error(server == nullptr ? "No game server for the conversion command"
                                             : "No conversion command item");
        return {};
    }
    itemBuying_ = true;
    const Engine::Ref<GamePurchases> alive(this);
    startConvertGameResource.Invoke();
    server = GameServer::instance();
    if (!alive || server == nullptr) return {};

    const Server::ServerCommandPtr command = server->CreateCommand(*convertGameResourceCommand);
    command->data->SetValue("price", Engine::Any(price));
    // The target goes out under two keys, here and as "targetGameResource". Converting 50 gems
    // into gold sends price 50, item gold, priceGameResource gems and targetGameResource gold.
    if (targetGameResource) command->data->SetValue("item", Engine::Any(targetGameResource->name()));
    if (priceGameResource) command->data->SetValue("priceGameResource", Engine::Any(priceGameResource->name()));
    if (targetGameResource) {
        command->data->SetValue("targetGameResource", Engine::Any(targetGameResource->name()));
    }
    // The command holds the callback, so capturing it strongly would make a cycle that keeps the
    // command alive.
    std::weak_ptr<Server::ServerCommand> weak = command;
    command->callback = [alive, weak] {
        if (!alive) return;
        alive->itemBuying_ = false;
        const Server::ServerCommandPtr finished = weak.lock();
        // No item entry can show the outcome of a conversion, so the reply's flag decides. A
        // command that is already gone counts as a failure.
        if (finished != nullptr && ServerCommandUtils::GetResultFlag(*finished)) {
            convertGameResourceSucceed.Invoke();
        } else {
            convertGameResourceFaield.Invoke();
        }
    };
    return command->start();
}

// Only the GUI receives the release function; listeners of the event get the price alone.
void GamePurchases::CantReleasePrice(const PaymentData& price, std::function<void()> release) {
    GUIGame::ShowPriceData(price, release);
    cantReleasePrice.Invoke(price);
}

void GamePurchases::Reload(bool, const ServerProfileData& data) {
    // Entries only read the profile: nothing here calls out, so the walk is safe as it is.
    for (BuyableEntry& entry : entries_) entry.Reload(data);
}

// The events are static, so their handlers outlive any one module. A new event has to be added to
// this list too, or its handlers carry over from one test to the next.
void GamePurchases::ResetEvents() {
    cantReleasePrice.Clear();
    startItemBuy.Clear();
    itemBought.Clear();
    itemBuyFailed.Clear();
    startConvertGameResource.Clear();
    convertGameResourceSucceed.Clear();
    convertGameResourceFaield.Clear();
}

// Of the events, just the three for conversion are described; the buy events and cantReleasePrice
// are not. The strings are separate from the member names, so renaming a member does not change
// them.
void GamePurchases::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GamePurchases>(module, "Corvel.Brolt.GamePurchases")
        .Base<Engine::Behaviour>()
        .Field("buyItemCommand", &GamePurchases::buyItemCommand)
        .Field("convertGameResourceCommand", &GamePurchases::convertGameResourceCommand)
        .Property("itemBuying", &GamePurchases::itemBuying)
        .Event("startConvertGameResource", &GamePurchases::startConvertGameResource)
        .Event("convertGameResourceSucceed", &GamePurchases::convertGameResourceSucceed)
        .Event("convertGameResourceFaield", &GamePurchases::convertGameResourceFaield);
}

void RegisterPurchaseTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GamePurchases", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GamePurchases::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
