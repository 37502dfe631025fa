/*
 * Implements the rider look records and the cached suit and style lists that supply their
 * defaults. A RiderData built from a suit alone takes the front of that suit's sorted style list;
 * later changes through SetStyle are checked against the suit and announced by one static event
 * shared by all records. The lists are filled from DB::DBList on first request and kept in static
 * storage, so items registered later appear only after a Reset. RiderInfoUtils and
 * RiderSuitInfoUtils cache separately, and each needs its own Reset.
 */
#include "bike/rider/rider_data.h"

#include <algorithm>

#include "app/db/json_db_item_utils.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "utility/values/string_utils.h"

namespace Corvel::Brolt {

namespace {

// The comparison dereferences both references, so callers must drop empty ones before sorting.
template <typename T>
void SortByIndex(std::vector<Engine::Ref<T>>& items) {
    // Stable: equal indexes keep the registry's order on every device.
    std::stable_sort(items.begin(), items.end(),
                     [](const Engine::Ref<T>& a, const Engine::Ref<T>& b) { return a->index < b->index; });
}

// Lets SetStyle build its error text when either suit is none.
std::string TextOf(const Engine::Object* item) { return item != nullptr ? item->ToString() : std::string(); }

}  // namespace

RiderData::RiderData(Engine::Ref<RiderSuitInfo> suit)
    : _suit(std::move(suit)), _styleInfo(RiderInfoUtils::GetDefaultStyle(_suit.get())) {}

RiderData::RiderData(Engine::Ref<RiderSuitInfo> info, Engine::Ref<RiderSuitStyleInfo> style)
    : _suit(std::move(info)), _styleInfo(std::move(style)) {}

Engine::Ref<RiderInfo> RiderData::riderInfo() const { return _suit ? _suit->rider : Engine::Ref<RiderInfo>(); }

void RiderData::SetStyle(const Engine::Ref<RiderSuitStyleInfo>& style) {
    const RiderSuitInfo* styleSuit = style ? style->suit.get() : nullptr;
    // An empty style counts as having no suit, so it is accepted only by a record that has no suit
    // either; with a suit set it throws.
    if (styleSuit != _suit.get()) {
        throw Engine::InvalidOperationException("Wrong suit: " + TextOf(_suit.get()) + "/" + TextOf(styleSuit));
    }
    if (style.get() == _styleInfo.get()) return;
    // Stored before the event is raised, so listeners that read the record see the new style.
    _styleInfo = style;
    partsChanged.Invoke(*this);
}

bool RiderData::HasChanges(const RiderData& other) const {
    return _suit.get() != other._suit.get() || _styleInfo.get() != other._styleInfo.get();
}

// Uses the suit-only constructor, so HasChanges between the copy and a source showing another
// style than the default is true.
std::shared_ptr<RiderData> RiderData::Clone() const { return std::make_shared<RiderData>(_suit); }

void RiderData::Encode(Json::JsonRef jsonObject) const {
    DB::JsonDBItemUtils::Set(jsonObject, "suit", _suit.get());
    DB::JsonDBItemUtils::Set(jsonObject, "style", _styleInfo.get());
}

// Writes the members directly instead of through SetStyle, so partsChanged is not raised for a
// decoded look.
void RiderData::Decode(Json::JsonView jsonObject) {
    _suit = DB::JsonDBItemUtils::GetDBItem<RiderSuitInfo>(jsonObject, "suit");
    _styleInfo = DB::JsonDBItemUtils::GetDBItem<RiderSuitStyleInfo>(jsonObject, "style");
}

const std::vector<Engine::Ref<RiderSuitInfo>>& RiderInfoUtils::suits() {
    // A null pointer means "not computed yet", so an empty result is cached as well.
    if (!_suits) {
        auto list = std::make_unique<std::vector<Engine::Ref<RiderSuitInfo>>>();
        for (const auto& suit : DB::DBList::GetItems<RiderSuitInfo>()) {
            if (suit && suit->enabled) list->push_back(suit);
        }
        SortByIndex(*list);
        _suits = std::move(list);
    }
    return *_suits;
}

const std::vector<Engine::Ref<RiderSuitInfo>>& RiderInfoUtils::GetSuits(const RiderInfo* riderInfo) {
    // Key 0 files the answer for a null model, which gathers the suits that have no rider.
    const int32_t key = riderInfo != nullptr ? riderInfo->GetInstanceID() : 0;
    if (const auto* found = _riderSuits.Find(key)) return **found;
    auto list = std::make_shared<std::vector<Engine::Ref<RiderSuitInfo>>>();
    for (const auto& suit : DB::DBList::GetItems<RiderSuitInfo>()) {
        if (suit && suit->rider.get() == riderInfo) list->push_back(suit);
    }
    _riderSuits.Add(key, list);
    // The dictionary shares ownership of the list, so the returned reference outlives this local
    // pointer.
    return *list;
}

const std::vector<Engine::Ref<RiderSuitStyleInfo>>& RiderInfoUtils::GetStyles(const RiderSuitInfo* info) {
    const int32_t key = info != nullptr ? info->GetInstanceID() : 0;
    if (const auto* found = _styles.Find(key)) return **found;
    auto list = std::make_shared<std::vector<Engine::Ref<RiderSuitStyleInfo>>>();
    for (const auto& style : DB::DBList::GetItems<RiderSuitStyleInfo>()) {
        if (style && style->suit.get() == info) list->push_back(style);
    }
    // GetDefaultStyle takes the front of this list, so the order decides the default: styles with
    // indexes 3, 1, 2 make the one with index 1 the default.
    SortByIndex(*list);
    _styles.Add(key, list);
    return *list;
}

Engine::Ref<RiderSuitStyleInfo> RiderInfoUtils::GetDefaultStyle(const RiderSuitInfo* info) {
    const auto& styles = GetStyles(info);
    return styles.empty() ? Engine::Ref<RiderSuitStyleInfo>() : styles.front();
}

void RiderInfoUtils::Reset() {
    _suits.reset();
    _riderSuits.Clear();
    _styles.Clear();
}

const std::vector<Engine::Ref<RiderSuitInfo>>& RiderSuitInfoUtils::sortedSuits() {
    if (!_suits) {
        auto list = std::make_unique<std::vector<Engine::Ref<RiderSuitInfo>>>();
        for (const auto& suit : DB::DBList::GetItems<RiderSuitInfo>()) {
            if (suit && suit->enabled) list->push_back(suit);
        }
        // Ordered by name, not by index, so the front can differ from that of
        // RiderInfoUtils::suits(): with "B" at index 0 and "A" at index 1, this list starts with
        // "A" and the other with "B".
        std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
            return Utils::StringUtils::CompareCulture(a->name(), b->name()) < 0;
        });
        _suits = std::move(list);
    }
    return *_suits;
}

Engine::Ref<RiderSuitInfo> RiderSuitInfoUtils::defaultSuit() {
    const auto& suits = sortedSuits();
    return suits.empty() ? Engine::Ref<RiderSuitInfo>() : suits.front();
}

void RiderSuitInfoUtils::Reset() { _suits.reset(); }

void RiderInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RiderInfo>(module, "Corvel.Brolt.RiderInfo").Base<DB::DBItem>();
}

void RiderSuitInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RiderSuitInfo>(module, "Corvel.Brolt.RiderSuitInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("enabled", &RiderSuitInfo::enabled)
        .Field("index", &RiderSuitInfo::index)
        .Field("rider", &RiderSuitInfo::rider)
        .Field("prices", &RiderSuitInfo::prices_);
}

void RiderSuitStyleInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RiderSuitStyleInfo>(module, "Corvel.Brolt.RiderSuitStyleInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &RiderSuitStyleInfo::index)
        .Field("suit", &RiderSuitStyleInfo::suit)
        .Field("prices", &RiderSuitStyleInfo::prices_);
}

}  // namespace Corvel::Brolt
