/*
 * Item models that follow their current item. Enabling, disabling, updating and clearing go to
 * _subscription, which works through Subscribe and Unsubscribe here; these pass the item to each
 * entry of _subscribers. For a changeable item that entry is a proxy leading back to the model's
 * own typed overloads, which attach OnItemChanged.
 */
#include "forms/binding/item_models.h"

#include "core/components/subscriber_proxy.h"
#include "engine/core/ref.h"

namespace Corvel::Forms::Binding {

Engine::Ref<DB::IDBItem> DBItemModel::dbItem() const {
    Engine::Ref<DB::IDBItem> result;
    if (item().TryGet(result)) return result;
    return {};
}

void ItemModelSubscriber::Subscribe(const Engine::Any& source) {
    // A copy: a subscriber may change the list.
    const std::vector<SubscriberPtr> subscribers = _subscribers;
    for (const SubscriberPtr& subscriber : subscribers) subscriber->Subscribe(source);
}

void ItemModelSubscriber::Unsubscribe(const Engine::Any& source) {
    const std::vector<SubscriberPtr> subscribers = _subscribers;
    for (const SubscriberPtr& subscriber : subscribers) subscriber->Unsubscribe(source);
}

void ItemModelSubscriber::OnEnable() {
    // Filled once, before the subscription is enabled and can need the list. Without the flag each
    // enable would append another proxy, and one change of the item would be handled several
    // times.
    if (!_isSubscribersInitialized) {
        InitializeSubscribers(_subscribers);
        _isSubscribersInitialized = true;
    }
    _subscription.Enable(*this);
}

void ItemModelSubscriber::OnDisable() { _subscription.Disable(*this); }

void ItemModelSubscriber::OnUpdateItem() {
    ItemModel::OnUpdateItem();
    _subscription.UpdateSource(item(), *this);
}

void ItemModelSubscriber::OnClear() {
    ItemModel::OnClear();
    _subscription.ClearSource(*this);
}

void ItemModelIChangeable::InitializeSubscribers(std::vector<SubscriberPtr>& list) {
    // The cast selects the typed subscriber base, as the class is also a subscriber of
    // Engine::Any.
    list.push_back(std::make_shared<Subscriptions::SubscriberProxy<ChangeablePtr>>(
        static_cast<Subscriptions::ISubscriber<ChangeablePtr>&>(*this)));
}

void ItemModelIChangeable::Subscribe(const ChangeablePtr& item) {
    if (item != nullptr) item->changed().Add(this, &ItemModelIChangeable::OnItemChanged);
}

void ItemModelIChangeable::Unsubscribe(const ChangeablePtr& item) {
    if (item != nullptr) item->changed().Remove(this, &ItemModelIChangeable::OnItemChanged);
}

// A handler of itemStateChanged may destroy this model, so the receivers are updated only if it
// still exists.
void ItemModelIChangeable::OnItemChanged() {
    const Engine::Ref<Engine::Object> self(this);
    itemStateChanged.Invoke();
    if (self) OnDataChanged();
}

}  // namespace Corvel::Forms::Binding
