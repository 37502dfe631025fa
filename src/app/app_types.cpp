/*
 * Describes the database types and a set of small shared behaviours to the reflection system. The
 * first functions describe single types; RegisterDBTypes gathers these and the descriptions
 * written elsewhere into two libraries, each filling its own reflection module.
 */
#include "app/app_types.h"

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/extra/db_templates.h"
#include "core/extra/key_point.h"
#include "core/extra/small_behaviours.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::DB {

namespace Reflect = Engine::Reflect;

void DBItem::DescribeType(Reflect::Module& module) {
    // The name property is described on the interface, and DBItem takes it over by listing that
    // interface instead of declaring it again.
    module.Interface<IDBItem>("Corvel.DB.IDBItem").Property("name", &IDBItem::name);
    Engine::AssetClass<DBItem>(module, "Corvel.DB.DBItem").Base<Engine::DataAsset>().Interface<IDBItem>();
}

void DBLoader::DescribeType(Reflect::Module& module) {
    // The private field is what gets stored, while the debug property goes through the accessor;
    // the two are described under separate names.
    Engine::AssetClass<DBLoader>(module, "Corvel.DB.DBLoader")
        .Base<Engine::DataAsset>()
        .Field("_debug", &DBLoader::_debug, Reflect::Private | Reflect::Stored)
        .Property("debug", &DBLoader::debug);
}

void DBItemReference::DescribeType(Reflect::Module& module) {
    // A reference is described as an item's name and guid, not as a link to the item itself, so it
    // has to be resolved before use, as DBItemReferenceUtils::To does.
    module.Struct<DBItemReference>("Corvel.DB.DBItemReference")
        .Field("itemName", &DBItemReference::itemName)
        .Field("itemGuid", &DBItemReference::itemGuid);
}

void RegisterDBTypes() {
    // Engine types must be known first, since DBItem and DBLoader name Engine::DataAsset as their
    // base.
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.DB", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        DBItem::DescribeType(brolt);
        DBItemReference::DescribeType(brolt);
        DBLoader::DescribeType(brolt);
        DBItemResourceDescription::DescribeType(brolt);
        DBLoaderResourcesData::DescribeType(brolt);
        DBLoaderResources::DescribeType(brolt);
        DBResource::DescribeType(brolt);
        // The platform and implementation types sit in the nested App namespace but go into the
        // same module as the items.
        App::BaseAppPlatformInfo::DescribeType(brolt);
        App::AppPlatformInfo::DescribeType(brolt);
        App::ImplementationPlatformSettings::DescribeType(brolt);
        App::ImplementationAppPlatforms::DescribeType(brolt);
        App::ImplementationInfo::DescribeType(brolt);
    });
    // The key points and small shared behaviours belong to the core services' module.
    Reflect::Registry::RegisterLibrary("Corvel.SharedBehaviours", [] {
        Reflect::Module& utils = Reflect::Registry::DefineModule("Corvel.Utils");
        KeyPoint::DescribeType(utils);
        KeyPointDBItem::DescribeType(utils);
        ObjectDisable::DescribeType(utils);
        LookAtCamera::DescribeType(utils);
        DBTemplates::DescribeType(utils);
        SortChilndren::DescribeType(utils);
        ItemColorInfo::DescribeType(utils);
        // The reflection module is chosen by the argument, not by the C++ namespace: this type
        // lives in Brolt and is still described under "Corvel.Utils".
        Brolt::AnimationRandomInteger::DescribeType(utils);
        GoogleDocs::GoogleSpreadsheetsInfo::DescribeType(utils);
    });
}

}  // namespace Corvel::DB
