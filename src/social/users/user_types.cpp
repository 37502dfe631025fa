#include "social/users/user_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "social/users/data_source_remote_texture.h"
#include "social/users/gui_item_view_i_user_data_picture.h"
#include "social/users/remote_picture_cache.h"
#include "social/users/user_data_cache.h"

namespace Corvel::Brolt {

namespace {
template <typename Cache>
void DescribeCache(Engine::Reflect::Module& module, const char* name) {
    Engine::ComponentClass<Cache>(module, name)
        .template Base<Engine::Behaviour>()
        .Field("loadDataCommand", &Cache::loadDataCommand)
        .Field("inputFieldName", &Cache::inputFieldName)
        .Field("outputFieldName", &Cache::outputFieldName)
        .Field("clearCacheOnLogin", &Cache::clearCacheOnLogin)
        .Field("maxBatch", &Cache::maxBatch);
}
}  // namespace

void ClanLogoInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ClanLogoInfo>(module, "Corvel.Brolt.ClanLogoInfo").Base<DB::DBItem>();
}

void Clans::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Clans>(module, "Corvel.Brolt.Clans")
        .Base<Engine::Behaviour>()
        .Property("hasCurrentClan", &Clans::hasCurrentClan)
        .Method("MarkCurrentClanDataAsChanged", &Clans::MarkCurrentClanDataAsChanged);
}

void UserDataCache::DescribeType(Engine::Reflect::Module& module) {
    DescribeCache<UserDataCache>(module, "Corvel.Brolt.UserDataCache");
}

void UserDataDetailsCache::DescribeType(Engine::Reflect::Module& module) {
    DescribeCache<UserDataDetailsCache>(module, "Corvel.Brolt.UserDataDetailsCache");
}

void RemotePictureCache::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RemotePictureCache>(module, "Corvel.Brolt.RemotePictureCache")
        .Base<Engine::Behaviour>()
        .Field("allowedOrigins", &RemotePictureCache::allowedOrigins);
}

void RegisterUserTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SocialUsers", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        ClanLogoInfo::DescribeType(brolt);
        Clans::DescribeType(brolt);
        UserDataCache::DescribeType(brolt);
        UserDataDetailsCache::DescribeType(brolt);
        RemotePictureCache::DescribeType(brolt);
        GUIItemViewIUserDataPicture::DescribeType(brolt);
        DataBinding::DataSourceRemoteTexture::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
