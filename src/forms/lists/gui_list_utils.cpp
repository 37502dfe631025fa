/*
 * Produces list item forms from form infos, reusing what exists before building anything.
 * GetDynamicListItem tries the caller's free forms first, then a pool whose prototype matches the
 * info, and as a last step has CreateListItemPrototype build a prototype for a new pool. What ties
 * the steps together is the DBResource on a node: its item names the form info, and
 * IsDynamicListItem is the one test used for free forms, prototypes and pools alike.
 */
#include "forms/lists/gui_list_utils.h"

#include <vector>

#include "app/db/db_resources.h"
#include "core/pooling/scene_node_pool.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/object.h"
#include "engine/lang/format.h"
#include "forms/gui_form.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/list_item_args.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms::Lists {

Engine::Ref<Engine::SceneNode> GUIListUtils::CreateListItemPrototype(const PrototypeSettings& settings) {
    const IGUIFormInfo* info = settings.formInfo.get();
    if (info == nullptr) return {};
    const Engine::Ref<Engine::SceneNode> source = DB::DBUtils::LoadTemplate(info);
    if (!source) return {};
    // The changes below are made on a clone, so the loaded template keeps its own components and
    // name.
    Engine::SceneNode& clone = Engine::Object::Instantiate(*source);
    const Engine::Ref<Engine::SceneNode> prototype(&clone);
    BaseGUIForm* form = clone.GetComponent<BaseGUIForm>();
    // A form of another kind is removed at once, so that the lookup below no longer counts it and
    // a GUIListItemForm takes its place. A form that already is one stays, with its settings.
    if (form != nullptr && dynamic_cast<GUIListItemForm*>(form) == nullptr) Engine::Object::DestroyImmediate(form);
    if (!prototype) return {};
    if (clone.GetComponent<GUIListItemForm>() == nullptr) clone.AddComponent<GUIListItemForm>();
    clone.set_name(Engine::Format("{0}@ListItem", info->name()));
    clone.AddComponent<ListItemArgs>().set_argName(settings.argName);
    // Without this mark the pool search would not recognise the prototype, and the next request
    // for the same info would build another pool. An existing DBResource is pointed at the info
    // instead of adding a second one.
    if (!IsDynamicListItem(clone, info)) {
        DB::DBResource* resource = clone.GetComponent<DB::DBResource>();
        if (resource == nullptr) resource = &clone.AddComponent<DB::DBResource>();
        resource->set_item(info);
    }
    return prototype;
}

bool GUIListUtils::IsDynamicListItem(const Engine::SceneNode& node, const IGUIFormInfo* formInfo) {
    auto* resource = node.GetComponent<DB::DBResource>();
    if (resource == nullptr || formInfo == nullptr) return false;
    const Engine::Ref<DB::IDBItem> item = resource->item();
    // Compares addresses, so two infos with equal contents are still different. The cast brings
    // both sides to the same base class, since an object's address can differ between its bases.
    return item && item.get() == static_cast<const DB::IDBItem*>(formInfo);
}

bool GUIListUtils::IsPoolForDynamicListItem(const Pooling::Private::SceneNodePool& pool, const IGUIFormInfo* formInfo) {
    const Engine::SceneNode* prototype = pool.prototype().get();
    return prototype != nullptr && IsDynamicListItem(*prototype, formInfo);
}

Pooling::Private::SceneNodePool* GUIListUtils::FindPoolForDynamicListItem(Pooling::SceneNodePoolManager& poolManager,
                                                                          const IGUIFormInfo* formInfo) {
    // Linear search; handles whose pool is gone are skipped.
    for (const Engine::Ref<Pooling::Private::SceneNodePool>& pool : poolManager.pools()) {
        Pooling::Private::SceneNodePool* live = pool.get();
        if (live != nullptr && IsPoolForDynamicListItem(*live, formInfo)) return live;
    }
    return nullptr;
}

Pooling::Private::SceneNodePool* GUIListUtils::GetOrCreatePoolForDynamicListItem(
    Pooling::SceneNodePoolManager& poolManager, const PrototypeSettings& settings) {
    if (Pooling::Private::SceneNodePool* found = FindPoolForDynamicListItem(poolManager, settings.formInfo.get())) {
        return found;
    }
    const Engine::Ref<Engine::SceneNode> prototype = CreateListItemPrototype(settings);
    if (!prototype) return nullptr;
    Pooling::Private::SceneNodePool& pool = poolManager.CreatePool(*prototype);
    Corvel::Utils::TransformUtils::ResetPRS(prototype->transform(), &pool.transform());
    return &pool;
}

Engine::Ref<GUIListItemForm> GUIListUtils::GetDynamicListItem(Pooling::SceneNodePoolManager& poolManager,
                                                              std::span<const Engine::Ref<GUIListItemForm>> freeForms,
                                                              const PrototypeSettings& settings) {
    for (const Engine::Ref<GUIListItemForm>& form : freeForms) {
        GUIListItemForm* live = form.get();
        if (live != nullptr && IsDynamicListItem(live->sceneNode(), settings.formInfo.get())) return form;
    }
    Pooling::Private::SceneNodePool* pool = GetOrCreatePoolForDynamicListItem(poolManager, settings);
    if (pool == nullptr) return {};
    Engine::SceneNode* node = pool->Pop(poolManager.poolRoot(), true);
    if (node == nullptr) return {};
    // The handle is taken before activation, which can run component code that destroys the node.
    // Only if it still resolves is the raw pointer used again.
    const Engine::Ref<Engine::SceneNode> instance(node);
    node->SetActive(true);
    if (!instance) return {};
    return Engine::Ref<GUIListItemForm>(node->GetComponent<GUIListItemForm>());
}

}  // namespace Corvel::Forms::Lists
