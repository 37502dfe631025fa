/*
 * Links a completable data item to its completion entry. OnUpdateItem() stores the entry in
 * _entry, and the entry and completed properties read that stored pointer instead of looking it up
 * again.
 */
#include "screens/views/economy/gui_item_view_completable.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<ICompletable> GUIItemViewCompletable::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<ICompletable>(dynamic_cast<ICompletable*>(item.get()));
}

void GUIItemViewCompletable::OnUpdateItem() {
    const Engine::Ref<ICompletable> completable = info();
    // Assigning null for an item that is not completable also drops the previous item's entry,
    // which completed() would otherwise go on reporting.
    _entry = completable ? completable->GetEntry() : nullptr;
}

void GUIItemViewCompletable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewCompletable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewCompletable")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("entry", &T::entry)
        .Property("completed", &T::completed);
}

}  // namespace Corvel::Brolt
