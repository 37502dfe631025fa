/*
 * Chooses avatars, backgrounds, animations and emote packs for a player through one set of
 * templates, which the small utility classes further down call with their item type. A lookup
 * first tries the item named in the profile data, where the kind has such a key, and otherwise
 * hashes the player's id to a position in the sorted list of free items. Those lists are cached in
 * a single shared state, which empties itself when the item database changes generation. The type
 * descriptions at the end register the item fields.
 */
#include "server/profile_cosmetics.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <typeindex>

#include "app/db/db_resources.h"
#include "app/db/json_db_item_utils.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/lang/hash.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "race/smile_pack_info.h"
#include "server/cached_queries.h"
#include "utility/collections/array_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// The lists are computed once per loaded item database: a new database (a test, a reload
// of the data) computes them again instead of answering items that are gone.
struct PickState {
    // The database generation the cached lists belong to. State compares it on each access, so
    // code here has to reach the cache through State and not keep the queries for later.
    uint64_t generation = 0;
    CachedQueries queries;
    std::set<std::type_index> reportedEmpty;
};

PickState& State() {
    static PickState state;
    if (state.generation != DB::DBList::generation()) {
        state.generation = DB::DBList::generation();
        state.queries.Clear();
        state.reportedEmpty.clear();
    }
    return state;
}

// The result is kept by the cache, so a price changed at run time does not move an item in or out
// of the free list until the database generation changes or Reset is called.
template <typename T>
std::vector<Engine::Ref<T>> SortedItems(bool freeOnly) {
    std::vector<Engine::Ref<T>> items;
    for (const Engine::Ref<T>& item : DB::DBList::GetItems<T>()) {
        // Empty references are dropped here because the sort below reads `index` without a check.
        if (item && (!freeOnly || BuyableUtils::IsFreePayment(*item))) items.push_back(item);
    }
    // Stable, so equal indexes keep the registry's order on every device.
    std::stable_sort(items.begin(), items.end(),
                     [](const Engine::Ref<T>& a, const Engine::Ref<T>& b) { return a->index < b->index; });
    return items;
}

template <typename T>
using ItemList = std::shared_ptr<const std::vector<Engine::Ref<T>>>;

// The cache is given a plain function without arguments, so the choice between free and all items
// is fixed in two functions instead of being passed along.
template <typename T>
ItemList<T> FreeItems() {
    return std::make_shared<const std::vector<Engine::Ref<T>>>(SortedItems<T>(true));
}
template <typename T>
ItemList<T> AllItems() {
    return std::make_shared<const std::vector<Engine::Ref<T>>>(SortedItems<T>(false));
}

}  // namespace

// The result depends on `count` as well as on the id, so adding or removing a free item moves many
// players to another default. A hash of -250 leaves -16, so 16: with 5 items that is position 1,
// with 6 items position 4.
int32_t ProfileCosmeticsPick::DefaultIndex(std::string_view id, int32_t count) {
    if (count <= 0) return -1;
    const int32_t hash = Engine::Hashing::String(id);
    // A truncating remainder keeps the sign of the hash; its magnitude is the pick.
    const int32_t r = std::abs(hash % 117);
    // `r` lies between 0 and 116, so in a list of more than 117 items the positions from 117 on
    // are not reached. Taking the remainder before the absolute value also avoids the overflow
    // that std::abs has for the smallest int32_t.
    return r % count;
}

// The template bodies are visible only in this file. A new item kind therefore needs its calls
// here, as the utility classes below do, or code elsewhere that uses the template for it will not
// link.
template <typename T>
std::vector<Engine::Ref<T>> ProfileCosmeticsPick::Defaults() {
    // The temporary shared pointer lives until the vector has been copied, so callers may change
    // their copy without touching the cached list.
    return *State().queries.Query(&FreeItems<T>);
}

template <typename T>
std::vector<Engine::Ref<T>> ProfileCosmeticsPick::All() {
    return *State().queries.Query(&AllItems<T>);
}

template <typename T>
Engine::Ref<T> ProfileCosmeticsPick::ById(std::string_view id) {
    // Holding the shared pointer keeps the list alive for the indexing below, even if the cache is
    // emptied in between.
    const ItemList<T> defaults = State().queries.Query(&FreeItems<T>);
    const int32_t index = DefaultIndex(id, static_cast<int32_t>(defaults->size()));
    if (index < 0) {
        // insert reports true only for a kind not yet in the set, which limits the error to one
        // per kind. The set is emptied together with the lists, so a new database can report the
        // kind again.
        if (State().reportedEmpty.insert(std::type_index(typeid(T))).second) {
            Engine::Log::Error("No default items for " + DB::Detail::ShortTypeName<T>());
        }
        return {};
    }
    return (*defaults)[static_cast<size_t>(index)];
}

template <typename T>
Engine::Ref<T> ProfileCosmeticsPick::Random() {
    // Draws from the free items only and, unlike ById, logs nothing when there are none.
    return Utils::ArrayUtils::RandomItem(*State().queries.Query(&FreeItems<T>));
}

template <typename T>
Engine::Ref<T> ProfileCosmeticsPick::OrDefault(Json::JsonView data, std::string_view key, std::string_view id) {
    if (data) {
        // The named item is returned whether or not it is free; only the fallback is limited to
        // free items. A name that yields no item is treated like a missing one.
        if (Engine::Ref<T> named = DB::JsonDBItemUtils::GetDBItem<T>(data, key)) return named;
    }
    return ById<T>(id);
}

void ProfileCosmeticsPick::Reset() {
    PickState& state = State();
    state.queries.Clear();
    state.reportedEmpty.clear();
}

std::vector<Engine::Ref<AvatarInfo>> AvatarInfoUtils::defaultAvatars() {
    return ProfileCosmeticsPick::Defaults<AvatarInfo>();
}
std::vector<Engine::Ref<AvatarInfo>> AvatarInfoUtils::avatars() { return ProfileCosmeticsPick::All<AvatarInfo>(); }
Engine::Ref<AvatarInfo> AvatarInfoUtils::GetRandomAvatar() { return ProfileCosmeticsPick::Random<AvatarInfo>(); }
Engine::Ref<AvatarInfo> AvatarInfoUtils::GetAvatarById(std::string_view id) {
    return ProfileCosmeticsPick::ById<AvatarInfo>(id);
}
// Without an item the result is an empty reference, and nothing is loaded.
Engine::Ref<Engine::Texture2D> AvatarInfoUtils::GetTexture(const AvatarInfo* info) {
    return info ? DB::DBUtils::Load<Engine::Texture2D>(info, "Icon") : Engine::Ref<Engine::Texture2D>();
}

std::vector<Engine::Ref<ProfileBackgroundInfo>> ProfileBackgroundInfoUtils::defaultBackgrounds() {
    return ProfileCosmeticsPick::Defaults<ProfileBackgroundInfo>();
}
std::vector<Engine::Ref<ProfileBackgroundInfo>> ProfileBackgroundInfoUtils::backgrounds() {
    return ProfileCosmeticsPick::All<ProfileBackgroundInfo>();
}
Engine::Ref<ProfileBackgroundInfo> ProfileBackgroundInfoUtils::GetBackgroundById(std::string_view id) {
    return ProfileCosmeticsPick::ById<ProfileBackgroundInfo>(id);
}
// Loads under "Texture", where avatars use "Icon".
Engine::Ref<Engine::Texture2D> ProfileBackgroundInfoUtils::GetTexture(const ProfileBackgroundInfo* info) {
    return info ? DB::DBUtils::Load<Engine::Texture2D>(info, "Texture") : Engine::Ref<Engine::Texture2D>();
}
Engine::Ref<ProfileBackgroundInfo> ProfileBackgroundInfoUtils::GetBackgroundOrDefault(Json::JsonView data,
                                                                                      std::string_view id) {
    return ProfileCosmeticsPick::OrDefault<ProfileBackgroundInfo>(data, "userBackground", id);
}

std::vector<Engine::Ref<ProfileAnimationInfo>> ProfileAnimationInfoUtils::defaultAnimations() {
    return ProfileCosmeticsPick::Defaults<ProfileAnimationInfo>();
}
std::vector<Engine::Ref<ProfileAnimationInfo>> ProfileAnimationInfoUtils::animations() {
    return ProfileCosmeticsPick::All<ProfileAnimationInfo>();
}
Engine::Ref<ProfileAnimationInfo> ProfileAnimationInfoUtils::GetById(std::string_view id) {
    return ProfileCosmeticsPick::ById<ProfileAnimationInfo>(id);
}
// `id` matters only if the data names no animation; then the same id picks the same item as
// GetById.
Engine::Ref<ProfileAnimationInfo> ProfileAnimationInfoUtils::GetAnimationOrDefault(Json::JsonView data,
                                                                                   std::string_view id) {
    return ProfileCosmeticsPick::OrDefault<ProfileAnimationInfo>(data, "userAnimation", id);
}

// The base is given as DBItem, not ProfileCosmeticInfo, so the fields inherited from the latter
// are listed here and again in the two descriptions below. A field added to that class has to be
// added to each of them.
void AvatarInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<AvatarInfo>(module, "Corvel.Brolt.AvatarInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &AvatarInfo::index)
        .Field("prices", &AvatarInfo::prices_)
        .Field("exchangeRewards", &AvatarInfo::exchangeRewards);
}

void ProfileBackgroundInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ProfileBackgroundInfo>(module, "Corvel.Brolt.ProfileBackgroundInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &ProfileBackgroundInfo::index)
        .Field("prices", &ProfileBackgroundInfo::prices_)
        .Field("exchangeRewards", &ProfileBackgroundInfo::exchangeRewards);
}

// `animationIndex` is separate from `index`, which sets the place in the sorted lists and so also
// affects which item an id picks.
void ProfileAnimationInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ProfileAnimationInfo>(module, "Corvel.Brolt.ProfileAnimationInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &ProfileAnimationInfo::index)
        .Field("animationIndex", &ProfileAnimationInfo::animationIndex)
        .Field("prices", &ProfileAnimationInfo::prices_)
        .Field("exchangeRewards", &ProfileAnimationInfo::exchangeRewards);
}

void ProfileStatsInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ProfileStatsInfo>(module, "Corvel.Brolt.ProfileStatsInfo").Base<DB::DBItem>();
}

}  // namespace Corvel::Brolt

namespace Corvel::Brolt {

// Emote packs are picked as the profile's other cosmetics are.
std::vector<Engine::Ref<SmilePackInfo>> SmilesPackInfoUtils::packs() {
    // SmilePackInfo is used with the same templates, so it too must have an `index` and be
    // accepted by IsFreePayment.
    return ProfileCosmeticsPick::All<SmilePackInfo>();
}
std::vector<Engine::Ref<SmilePackInfo>> SmilesPackInfoUtils::defaultPacks() {
    return ProfileCosmeticsPick::Defaults<SmilePackInfo>();
}
Engine::Ref<SmilePackInfo> SmilesPackInfoUtils::GetPackById(std::string_view id) {
    return ProfileCosmeticsPick::ById<SmilePackInfo>(id);
}
// `serverId` is hashed just as `id` is for the other kinds, and only when "userSmiles" names no
// pack.
Engine::Ref<SmilePackInfo> SmilesPackInfoUtils::GetSmilesPackOrDefault(Json::JsonView data, std::string_view serverId) {
    return ProfileCosmeticsPick::OrDefault<SmilePackInfo>(data, "userSmiles", serverId);
}

}  // namespace Corvel::Brolt
