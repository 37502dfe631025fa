/*
 * Builds the social menu of a platform from the item database and caches the list. Both public
 * queries share one cache object and one collecting function, and differ in whether entries must
 * be marked always available. ResetState clears the cache, so later queries collect again.
 */
#include "social/menu/game_social_utils.h"

#include <algorithm>

#include "app/db/db_item.h"
#include "server/cached_queries.h"

namespace Corvel::Brolt {

namespace {

using Elements = std::vector<Engine::Ref<SocialMenuElementInfo>>;
using Key = Engine::Ref<GameSocialPlatformInfo>;

CachedQueries& Cache() {
    static CachedQueries cache;
    return cache;
}

Elements Collect(const Social::SocialPlatformInfo* info, bool alwaysAvailableOnly) {
    Elements result;
    for (const Engine::Ref<SocialMenuElementInfo>& element : DB::DBList::GetItems<SocialMenuElementInfo>()) {
        // Platforms match by address, so a null platform selects the entries that have none.
        if (!element || !element->enabled || element->platform.get() != info) continue;
        if (alwaysAvailableOnly && !element->alwaysAvailable) continue;
        result.push_back(element);
    }
    // The sort must be stable: priorities 2, 1, 2 in registry order come out as the 1, then the
    // first 2, then the second.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
    return result;
}

}  // namespace

Elements GameSocialUtils::GetSocialMenuElements(const GameSocialPlatformInfo* info) {
    // The key holds a non-const pointer; Collect takes it back as const and changes nothing
    // through it.
    return Cache().Query(Key(const_cast<GameSocialPlatformInfo*>(info)),
                         [](const Key& key) { return Collect(key.get(), false); });
}

Elements GameSocialUtils::GetAlwaysAvailableSocialMenuElements(const GameSocialPlatformInfo* info) {
    return Cache().Query(Key(const_cast<GameSocialPlatformInfo*>(info)),
                         [](const Key& key) { return Collect(key.get(), true); });
}

void GameSocialUtils::ResetState() { Cache().Clear(); }

}  // namespace Corvel::Brolt
