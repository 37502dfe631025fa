// The purchase commands: a buyable item bought for one of its prices, and one currency
// converted into the currency that names it as its source. The client only says what to buy
// with which currency, and how much to convert; every check and every balance is decided here.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Keeps a ratio that binary cannot hold exactly (0.1) from losing a whole unit.
constexpr double kConversionEpsilon = 1e-9;

bool Holds(const Json& profile, const std::string& key) {
    const auto it = profile.find(key);
    return it != profile.end() && *it == true;
}

void BuyItem(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> name = RequireName(body, "item", reply);
    if (!name) return;
    const std::optional<std::string> currency = RequireName(body, "currency", reply);
    if (!currency) return;
    const ItemCatalogue::Item* item = session.server().catalogue().Find(*name);
    if (item == nullptr) {
        reply.Fail(404, "Unknown item");
        return;
    }
    ProfileEdit edit(session, reply);
    // "@bought" is the mark older profiles carry; it owns the item as well.
    if (item->free || Holds(edit.profile(), *name + "@isBought") || Holds(edit.profile(), *name + "@bought")) {
        reply.Fail(409, "Already owned");
        return;
    }
    const ItemCatalogue::Price* price = nullptr;
    for (const ItemCatalogue::Price& candidate : item->prices) {
        if (candidate.currency == *currency) {
            price = &candidate;
            break;
        }
    }
    if (price == nullptr) {
        reply.Fail(409, "Not a price of the item");
        return;
    }
    Ledger ledger(edit);
    if (!ledger.Spend(price->currency, price->count)) return;
    edit.Set(*name + "@isBought", true);
}

// "price": an integer from 1 to the top of a balance, else none.
std::optional<int64_t> RequirePrice(const Json& body) {
    const auto it = body.find("price");
    if (it == body.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        if (value >= 1 && value <= uint64_t{Ledger::kMaxBalance}) return static_cast<int64_t>(value);
    } else if (it->is_number_integer()) {
        const int64_t value = it->get<int64_t>();
        if (value >= 1 && value <= Ledger::kMaxBalance) return value;
    }
    return std::nullopt;
}

void ConvertGameResource(Session& session, const Json& body, Reply& reply) {
    const std::optional<int64_t> price = RequirePrice(body);
    if (!price) {
        reply.Fail(400, "price must be an integer from 1 to " + std::to_string(Ledger::kMaxBalance));
        return;
    }
    const std::optional<std::string> item = RequireName(body, "item", reply);
    if (!item) return;
    const std::optional<std::string> paying = RequireName(body, "priceGameResource", reply);
    if (!paying) return;
    const std::optional<std::string> target = RequireName(body, "targetGameResource", reply);
    if (!target) return;
    if (*item != *target) {
        reply.Fail(400, "item must be the targetGameResource");
        return;
    }
    const ItemCatalogue& catalogue = session.server().catalogue();
    const ItemCatalogue::Currency* from = catalogue.FindCurrency(*paying);
    const ItemCatalogue::Currency* to = catalogue.FindCurrency(*target);
    if (from == nullptr || to == nullptr) {
        reply.Fail(404, "Unknown currency");
        return;
    }
    if (to->convertResource != *paying) {
        reply.Fail(409, "No conversion");
        return;
    }
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    if (ledger.Balance(*paying) < *price) {
        reply.Fail(409, "Not enough " + *paying);
        return;
    }
    // Both ratios are above 0 (the catalogue refuses others), so the amount is finite; it is
    // cut to the balance range before it becomes an integer.
    const double amount =
        std::floor(static_cast<double>(*price) / from->absoluteRatio * to->absoluteRatio + kConversionEpsilon);
    if (!(amount >= 1)) {
        reply.Fail(409, "Too little to convert");
        return;
    }
    // Refused rather than capped: a capped grant would take the whole price for less.
    if (amount > static_cast<double>(Ledger::kMaxBalance - ledger.Balance(*target))) {
        reply.Fail(409, "The converted amount would pass the largest balance");
        return;
    }
    if (!ledger.Spend(*paying, *price)) return;
    ledger.Grant(*target, static_cast<int64_t>(amount));
}

}  // namespace

void RegisterPurchaseHandlers(HandlerRegistry& registry) {
    registry.Add("purchases.purchasesHandler.buyItem", BuyItem, {.once = true});
    registry.Add("purchases.purchasesHandler.convertGameResource", ConvertGameResource, {.once = true});
}

}  // namespace Tools::GameServer
