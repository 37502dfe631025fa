// The rider's look: the equip command stores the suit and the styles the caller chose, each
// known and owned, and the public record shows that look to the other racers.
#include <set>
#include <string>
#include <vector>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// The bound is checked before the copy loop, so a longer list is refused without any of its
// entries being read.
constexpr size_t kMaxStyles = 64;

// An item marked free needs no profile entry. Otherwise the key "<name>@isBought" must hold the
// boolean true; a missing key counts as not owned, and so does another type such as the number 1.
bool Owned(const ItemCatalogue::Item& item, const Json& profile, const std::string& name) {
    if (item.free) return true;
    const auto it = profile.find(name + "@isBought");
    return it != profile.end() && *it == true;
}

// Every check runs before the first Set, so a refused request leaves the stored look as it was.
// Unknown names answer 404 before ownership is looked at.
void EquipSuit(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> suit = RequireName(body, "suit", reply);
    if (!suit) return;
    const auto list = body.find("styles");
    std::vector<std::string> styles;
    if (list != body.end() && list->is_array() && list->size() <= kMaxStyles) {
        for (const Json& style : *list) {
            if (!style.is_string()) break;
            styles.push_back(style.get<std::string>());
        }
    }
    // The size comparison also catches a list the loop did not finish: ["a", 5, "b"] stops at the
    // number with 1 text against 3 entries. An empty list passes and changes the suit alone.
    if (list == body.end() || !list->is_array() || styles.size() != list->size()) {
        reply.Fail(400, "styles must be a list of at most " + std::to_string(kMaxStyles) + " texts");
        return;
    }
    const ItemCatalogue& catalogue = session.server().catalogue();
    const ItemCatalogue::RiderSuit* suitInfo = catalogue.FindRiderSuit(*suit);
    const ItemCatalogue::Item* suitItem = catalogue.Find(*suit);
    if (suitInfo == nullptr || suitItem == nullptr || !suitInfo->enabled) {
        reply.Fail(404, "Unknown suit");
        return;
    }
    // These two lists run parallel to `styles`: index i means the same style in all three, which
    // the ownership loop and the final writes rely on.
    std::vector<const ItemCatalogue::RiderStyle*> found;
    std::vector<const ItemCatalogue::Item*> items;
    for (const std::string& name : styles) {
        const ItemCatalogue::RiderStyle* style = catalogue.FindRiderStyle(name);
        const ItemCatalogue::Item* item = catalogue.Find(name);
        if (style == nullptr || item == nullptr) {
            reply.Fail(404, "Unknown style");
            return;
        }
        found.push_back(style);
        items.push_back(item);
    }
    ProfileEdit edit(session, reply);
    if (!Owned(*suitItem, edit.profile(), *suit)) {
        reply.Fail(403, "Not owned");
        return;
    }
    // A suit has one "<suit>@style" key, so a second style for it would overwrite the first. The
    // set refuses that, and a style named twice as well.
    std::set<std::string> suits;
    for (size_t i = 0; i < styles.size(); ++i) {
        if (!Owned(*items[i], edit.profile(), styles[i])) {
            reply.Fail(403, "Not owned");
            return;
        }
        if (!suits.insert(found[i]->suit).second) {
            reply.Fail(409, "Two styles of one suit");
            return;
        }
    }
    edit.Set("currentRiderData", Json{{"suit", *suit}});
    // Each style goes under the key of its own suit, which need not be the suit being equipped.
    // Suits without a style in the request keep the one stored earlier.
    for (size_t i = 0; i < styles.size(); ++i) edit.Set(found[i]->suit + "@style", styles[i]);
}

}  // namespace

// Builds the look from the profile alone and falls back step by step: no usable suit gives the
// starter rider, no usable style gives the suit's default style.
Json RiderLook(const ItemCatalogue& catalogue, const Json& profile, const Json& starterRider) {
    const auto data = profile.find("currentRiderData");
    const auto suit = data != profile.end() && data->is_object() ? data->find("suit") : profile.end();
    // The order of the tests matters: `suit` belongs to the inner object only when `data` is an
    // object, so `data` has to be checked before `suit` is compared with its end.
    if (data == profile.end() || !data->is_object() || suit == data->end() || !suit->is_string()) return starterRider;
    const std::string name = suit->get<std::string>();
    const auto stored = profile.find(name + "@style");
    std::string style = stored != profile.end() && stored->is_string() ? stored->get<std::string>() : std::string();
    const ItemCatalogue::RiderStyle* info = style.empty() ? nullptr : catalogue.FindRiderStyle(style);
    // A stored style counts only while the catalogue knows it and lists it under this very suit.
    // When the default is empty too, the record carries a null style.
    if (info == nullptr || info->suit != name) style = catalogue.DefaultRiderStyle(name);
    return Json{{"suit", name}, {"style", style.empty() ? Json() : Json(style)}};
}

void RegisterRiderHandlers(HandlerRegistry& registry) { registry.Add("riders.ridersHandler.equipSuit", EquipSuit); }

}  // namespace Tools::GameServer
