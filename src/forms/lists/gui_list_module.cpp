/*
 * Prepares list items ahead of use: Awake goes through the list item infos in the database,
 * resolves their types and fills pools for those that ask for instances. The results sit in static
 * tables keyed by the info's address, which the two lookups read from anywhere, with no module
 * instance at hand.
 */
#include "forms/lists/gui_list_module.h"

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/pooling/scene_node_pool.h"
#include "forms/lists/gui_list_item_info.h"
#include "utility/reflection/reflection_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel {

const Engine::Reflect::Type* GUIListModule::GetListItemType(const GUIListItemInfo* info) {
    if (info == nullptr) return nullptr;
    const auto found = _listItemsByType.find(info);
    if (found != _listItemsByType.end()) return found->second;
    const Engine::Reflect::Type* type = Reflection::ReflectionUtils::LoadTypeOrDefault(info->fullTypeName);
    // The fallback type is stored like a real match, so a later change of fullTypeName goes
    // unnoticed until Reset.
    _listItemsByType.emplace(info, type);
    return type;
}

Pooling::Private::SceneNodePool* GUIListModule::GetPool(const GUIListItemInfo* info) {
    const auto found = _pools.find(info);
    return found != _pools.end() ? found->second.get() : nullptr;
}

void GUIListModule::Reset() {
    _listItemsByType.clear();
    _pools.clear();
}

void GUIListModule::Awake() {
    for (const Engine::Ref<GUIListItemInfo>& item : DB::DBList::GetItems<GUIListItemInfo>()) {
        const GUIListItemInfo* info = item.get();
        if (info == nullptr) continue;
        // Resolved before the count is tested, so infos without a pool get their type as well.
        GetListItemType(info);
        if (info->poolCount <= 0) continue;
        const Engine::Ref<Engine::SceneNode> prototype = DB::DBUtils::LoadTemplate(info);
        if (!prototype) continue;
        Pooling::Private::SceneNodePool& pool = Pooling::Private::SceneNodePool::CreateLocalPool(*prototype);
        Utils::TransformUtils::ResetPRS(pool.transform(), &transform());
        pool.FillElements(info->poolCount, true);
        // A later Awake replaces the pool held for the same info, while the type table keeps its
        // first entry.
        _pools[info] = Engine::Ref<Pooling::Private::SceneNodePool>(&pool);
    }
}

}  // namespace Corvel
