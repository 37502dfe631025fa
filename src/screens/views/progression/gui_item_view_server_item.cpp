/*
 * Shows a server record and turns the registry's removal event into the view's own event when the
 * held record is the one removed. The subscription lasts from OnEnable() to OnDisable(), so
 * removals outside that span raise nothing. The getters and the removal check go through the
 * virtual serverItem(), so they follow a derived view's kind of record.
 */
#include "screens/views/progression/gui_item_view_server_item.h"

#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::shared_ptr<ServerItem> GUIItemViewServerItem::serverItem() const {
    std::shared_ptr<ServerItem> held;
    return item().TryGet(held) ? held : nullptr;
}

std::string GUIItemViewServerItem::id() const {
    const auto record = serverItem();
    return record != nullptr ? record->id() : std::string();
}

bool GUIItemViewServerItem::exists() const {
    const auto record = serverItem();
    return record != nullptr && record->exists;
}

void GUIItemViewServerItem::OnEnable() {
    GUIItemView::OnEnable();
    // The event is static and shared by the views, so each Add needs the matching Remove in
    // OnDisable() with the same object and method.
    ServerItems::itemRemoved.Add(this, &GUIItemViewServerItem::OnItemRemoved);
}

void GUIItemViewServerItem::OnDisable() {
    ServerItems::itemRemoved.Remove(this, &GUIItemViewServerItem::OnItemRemoved);
    GUIItemView::OnDisable();
}

void GUIItemViewServerItem::OnItemRemoved(const std::shared_ptr<ServerItem>& removed) {
    // Pointers are compared, so another record with an equal id raises nothing. The null test is
    // needed because an empty view's serverItem() is null too and would match a null argument.
    if (removed == nullptr || removed != serverItem()) return;
    itemRemoved.Invoke();
}

void GUIItemViewServerItem::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewServerItem;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewServerItem")
        .Base<GUIItemView>()
        .Property("serverItem", &T::serverItem)
        .Property("id", &T::id)
        .Property("exists", &T::exists)
        .Event("itemRemoved", &T::itemRemoved);
}

}  // namespace Corvel::Brolt
