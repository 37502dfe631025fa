#pragma once

#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "binding/item_model.h"
#include "core/components/changeable.h"
#include "core/components/dynamic_source_subscription.h"
#include "core/components/subscriber.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// An item model whose item, when it is a data item, is also readable as one.
class DBItemModel : public Corvel::Binding::ItemModel {
public:
    // None for no item and for an item of another kind.
    Engine::Ref<DB::IDBItem> dbItem() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An item model that stays subscribed to its current item while it is enabled, and to
// nothing else. What subscribing means is the list of subscribers a subclass fills in
// InitializeSubscribers (at the first enable).
class ItemModelSubscriber : public Corvel::Binding::ItemModel, public Subscriptions::ISubscriber<Engine::Any> {
public:
    using SubscriberPtr = std::shared_ptr<Subscriptions::ISubscriber<Engine::Any>>;

    Subscriptions::DynamicSourceSubscription<Engine::Any> _subscription;
    bool _isSubscribersInitialized = false;
    std::vector<SubscriberPtr> _subscribers;

    void Subscribe(const Engine::Any& source) override;
    void Unsubscribe(const Engine::Any& source) override;
    // Fills the list again.
    void InitializeSubscribers() { InitializeSubscribers(_subscribers); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override;
    void OnClear() override;
    virtual void InitializeSubscribers(std::vector<SubscriberPtr>& list) { (void)list; }
};

// Follows a changeable item: each of its changes raises itemStateChanged and updates the
// receivers. An item that is not changeable is an invalid cast when subscribed.
class ItemModelIChangeable : public ItemModelSubscriber,
                             public Subscriptions::ISubscriber<std::shared_ptr<Subscriptions::IChangeable>> {
public:
    using ChangeablePtr = std::shared_ptr<Subscriptions::IChangeable>;

    Engine::Event<> itemStateChanged;

    using ItemModelSubscriber::Subscribe;
    using ItemModelSubscriber::Unsubscribe;
    void Subscribe(const ChangeablePtr& item) override;
    void Unsubscribe(const ChangeablePtr& item) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void InitializeSubscribers(std::vector<SubscriberPtr>& list) override;
    virtual void OnItemChanged();
};

}  // namespace Corvel::Forms::Binding
