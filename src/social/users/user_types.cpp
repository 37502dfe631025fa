/*
 * Publishes the clan and user types to the engine's reflection registry, so that their members can
 * be reached by name. RegisterUserTypes hands the registry a callback, which defines one module
 * and passes it to the DescribeType of each type in turn. The record caches share one template
 * because they expose the same fields. The registered strings are separate from the C++
 * identifiers: renaming a member in code leaves its published name unchanged until the string is
 * edited too.
 */
#include "social/users/user_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clan_creator.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "social/clans/clans_searcher.h"
#include "social/users/data_source_remote_texture.h"
#include "social/users/gui_item_view_i_user_data_picture.h"
#include "social/users/remote_picture_cache.h"
#include "social/users/user_data_cache.h"

namespace Corvel::Brolt {

namespace {
// Describes the five settings the record caches have in common. A class passed as `Cache` must
// have all five members under these names, or the call does not compile. A setting added here
// appears in every cache described through it.
template <typename Cache>
void DescribeCache(Engine::Reflect::Module& module, const char* name) {
    // The builder's type depends on `Cache`, so Base needs the `template` keyword; without it the
    // following `<` would be read as a comparison.
    Engine::ComponentClass<Cache>(module, name)
        .template Base<Engine::Behaviour>()
        .Field("loadDataCommand", &Cache::loadDataCommand)
        .Field("inputFieldName", &Cache::inputFieldName)
        .Field("outputFieldName", &Cache::outputFieldName)
        .Field("clearCacheOnLogin", &Cache::clearCacheOnLogin)
        .Field("maxBatch", &Cache::maxBatch);
}
}  // namespace

// Registered as an asset and not as a component, with the database item as its base and no members
// of its own listed.
void ClanLogoInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ClanLogoInfo>(module, "Corvel.Brolt.ClanLogoInfo").Base<DB::DBItem>();
}

// The commands are fields, while the actions are methods called by name. Creating, editing and
// joining have a command field here but no method entry, so they cannot be called by name through
// this description.
void Clans::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Clans>(module, "Corvel.Brolt.Clans")
        .Base<Engine::Behaviour>()
        .Field("createClanCommand", &Clans::createClanCommand)
        .Field("editClanDataCommand", &Clans::editClanDataCommand)
        .Field("joinClanCommand", &Clans::joinClanCommand)
        .Field("leaveClanCommand", &Clans::leaveClanCommand)
        .Field("reloadClanCommand", &Clans::reloadClanCommand)
        .Field("kickClanMemberCommand", &Clans::kickClanMemberCommand)
        .Property("hasCurrentClan", &Clans::hasCurrentClan)
        .Method("LeaveClan", &Clans::LeaveClan)
        .Method("KickClanMember", &Clans::KickClanMember)
        .Method("ReloadCurrentClandData", &Clans::ReloadCurrentClandData)
        .Method("ClearCacheForCurrentClan", &Clans::ClearCacheForCurrentClan)
        .Method("MarkCurrentClanDataAsChanged", &Clans::MarkCurrentClanDataAsChanged);
}

// DescribeCache sits in an unnamed namespace, so the caches that use it have their DescribeType
// defined in this file.
void ClanDataDetailsCache::DescribeType(Engine::Reflect::Module& module) {
    DescribeCache<ClanDataDetailsCache>(module, "Corvel.Brolt.ClanDataDetailsCache");
}

// The limits form three pairs, a minimum and a maximum each for the name, the description and the
// rating restriction. They are listed as fields, while clanDataIsCorrect is a property.
void ClanCreator::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ClanCreator>(module, "Corvel.Brolt.ClanCreator")
        .Base<Engine::Behaviour>()
        .Field("minClanNameLength", &ClanCreator::minClanNameLength)
        .Field("maxClanNameLength", &ClanCreator::maxClanNameLength)
        .Field("minClanDescriptionLength", &ClanCreator::minClanDescriptionLength)
        .Field("maxClanDescriptionLength", &ClanCreator::maxClanDescriptionLength)
        .Field("minClanRatingRestrictionLength", &ClanCreator::minClanRatingRestrictionLength)
        .Field("maxClanRatingRestrictionLength", &ClanCreator::maxClanRatingRestrictionLength)
        .Property("clanDataIsCorrect", &ClanCreator::clanDataIsCorrect)
        .Method("ResetClanData", &ClanCreator::ResetClanData)
        .Method("MarkAsChanged", &ClanCreator::MarkAsChanged);
}

void ClansSearcher::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ClansSearcher>(module, "Corvel.Brolt.ClansSearcher")
        .Base<Engine::Behaviour>()
        .Field("findClanCommand", &ClansSearcher::findClanCommand)
        .Field("clanName", &ClansSearcher::clanName)
        .Property("hasSearchResult", &ClansSearcher::hasSearchResult)
        .Property("searching", &ClansSearcher::searching)
        .Method("FindClans", &ClansSearcher::FindClans)
        .Method("ResetSearch", &ClansSearcher::ResetSearch)
        .Method("ResetFilter", &ClansSearcher::ResetFilter);
}

void UserDataCache::DescribeType(Engine::Reflect::Module& module) {
    DescribeCache<UserDataCache>(module, "Corvel.Brolt.UserDataCache");
}

void UserDataDetailsCache::DescribeType(Engine::Reflect::Module& module) {
    DescribeCache<UserDataDetailsCache>(module, "Corvel.Brolt.UserDataDetailsCache");
}

// Only the origins are published. The picture bounds belong to the PictureLru member and keep
// their defaults of 64 MiB and 4096 entries unless C++ code changes them through entries(). The
// list must be filled before Awake, which gives it to the policy.
void RemotePictureCache::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RemotePictureCache>(module, "Corvel.Brolt.RemotePictureCache")
        .Base<Engine::Behaviour>()
        .Field("allowedOrigins", &RemotePictureCache::allowedOrigins);
}

void RegisterUserTypes() {
    // The callback captures nothing, so it does not depend on this function's scope and may run
    // after it has returned.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SocialUsers", [] {
        // All eleven descriptions below go into this one module. The library name above is a
        // different name from the module's, which is also the prefix of the type names registered
        // in this file.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // Each type is listed by hand; a new one stays out of the module until its DescribeType is
        // called here.
        ClanLogoInfo::DescribeType(brolt);
        Clans::DescribeType(brolt);
        ClanDataDetailsCache::DescribeType(brolt);
        ClanCreator::DescribeType(brolt);
        ClansSearcher::DescribeType(brolt);
        ClanChat::DescribeType(brolt);
        UserDataCache::DescribeType(brolt);
        UserDataDetailsCache::DescribeType(brolt);
        RemotePictureCache::DescribeType(brolt);
        GUIItemViewIUserDataPicture::DescribeType(brolt);
        DataBinding::DataSourceRemoteTexture::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
