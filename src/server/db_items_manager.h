/*
 * Builds a component for each chosen data item when the manager awakes, and finds it again by its
 * item. Awake filters and sorts the items, clones their templates and fills a static map, which
 * the static lookups read without a manager at hand. Subclasses steer this through the virtual
 * hooks. The profile-fed variant then passes server data to the same components, and the utility
 * class adds an error message when no manager is live.
 */
#pragma once

#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/app_modules.h"
#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/debug_settings.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/i_debuggable.h"
#include "economy/economy_services.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "server/profile_data.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

// One component per data item of a kind, cloned from each item's template under the
// manager when it is created. The live manager of each closed type is static.
template <typename TItem, typename TComponent>
class DBItemsManager : public Engine::Behaviour, public IDebuggable {
public:
    static DBItemsManager* manager() { return _manager.get(); }
    static const std::unordered_map<const TItem*, Engine::Ref<TComponent>>& componetsByItems() {
        return _componetsByItems;
    }
    // The component made for `item`, or none.
    static TComponent* GetComponent(const TItem* item) {
        auto it = _componetsByItems.find(item);
        return it == _componetsByItems.end() ? nullptr : it->second.get();
    }

    const std::vector<Engine::Ref<TItem>>& items() const { return _items; }
    const std::vector<Engine::Ref<TComponent>>& components() const { return _components; }

    DebugSettings debugSettings() const override { return _debugSettings; }
    // When true, the template comes from the item's supported implementation instead of the item
    // itself.
    virtual bool useImplements() const { return false; }

    // Forgets the live manager and its components (tests).
    static void ResetState() {
        _manager = {};
        _componetsByItems.clear();
    }

    DebugSettings _debugSettings = DebugSettings::CreateDefault();

protected:
    virtual void Init() {}
    // Runs before the component enters the map, so GetComponent for the same item does not find it
    // yet.
    virtual void InitComponent(TItem*, TComponent*) {}
    virtual bool Filter(const TItem*) { return true; }
    // The order given here becomes the order of cloning and of items() and components().
    virtual void Sort(std::vector<Engine::Ref<TItem>>&) {}

    void Awake() override {
        if (!GameExtraUtils::CheckGlobalInstance(this, _manager)) return;
        // The map is static and may still hold the components of an earlier manager.
        _componetsByItems.clear();
        std::vector<Engine::Ref<TItem>> items;
        for (const Engine::Ref<TItem>& item : DB::DBList::GetItems<TItem>()) {
            if (item && Filter(item.get())) items.push_back(item);
        }
        Sort(items);
        _items.clear();
        _components.clear();
        for (const Engine::Ref<TItem>& item : items) {
            const DB::IDBItem* source = item.get();
            Engine::Ref<DB::IDBItem> implementation;
            if (useImplements()) {
                // The outer handle keeps the implementation referenced while its template is
                // loaded. The map key stays the original item, so callers look up by that and not
                // by the implementation.
                implementation =
                    DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(item));
                source = implementation.get();
            }
            Engine::Ref<TComponent> prefab = DB::DBUtils::LoadTemplate<TComponent>(source);
            if (!prefab) {
                DebuggableUtils::LogError(*this, "No prefab for item: " + item->name());
                // A skipped item enters neither list, so equal indexes still belong together: with
                // items A, B, C and no template for B, items()[1] is C and components()[1] is C's
                // component.
                continue;
            }
            TComponent& clone = Engine::Object::Instantiate(*prefab, &transform(), false);
            Utils::TransformUtils::ResetPRS(clone.transform(), &transform());
            clone.sceneNode().set_name(item->name());
            InitComponent(item.get(), &clone);
            _componetsByItems[item.get()] = Engine::Ref<TComponent>(&clone);
            _items.push_back(item);
            _components.push_back(Engine::Ref<TComponent>(&clone));
        }
        // Runs once all components exist, so a subclass can look up any of them here.
        Init();
    }
    void OnDestroy() override {
        // A duplicate that did not become the manager must leave the live one's map alone.
        if (_manager.get() == this) ResetState();
    }

private:
    static inline Engine::Ref<DBItemsManager> _manager;
    static inline std::unordered_map<const TItem*, Engine::Ref<TComponent>> _componetsByItems;
    std::vector<Engine::Ref<TItem>> _items;
    std::vector<Engine::Ref<TComponent>> _components;
};

// A manager whose components are fed from the profile: Load on a login, Reload after.
template <typename TItem, typename TCopmonent>
class SyncDBItemsManager : public DBItemsManager<TItem, TCopmonent>, public IProfileLoader {
    // Load, Reload and the loaded flag used below come from this base.
    static_assert(std::is_base_of_v<SyncComponent, TCopmonent>, "profile-fed components derive from SyncComponent");

public:
    bool loaded() const { return _loaded; }

    // Reload has two overloads, and a subclass that declares only one hides the other from calls
    // made through the subclass.
    void Reload(bool reset, const ServerProfileData& data) override {
        if (reset) {
            Load(data);
        } else {
            Reload(data);
        }
    }

protected:
    virtual void Load(const ServerProfileData& data) {
        // Components may destroy one another from their callbacks: walk a copy of handles.
        const std::vector<Engine::Ref<TCopmonent>> components = this->components();
        for (const auto& component : components) {
            if (component) component->Load(data);
        }
        // The flags are set in a second pass, so every component has its data before this pass
        // marks the first one as loaded. The handles are tested again because a Load may have
        // destroyed some of them.
        for (const auto& component : components) {
            if (component) component->loaded = true;
        }
        // Set after the components' flags, and nothing in this class sets it back.
        _loaded = true;
    }
    // Leaves the loaded flags as they are and, like Load, walks a copy of the handles.
    virtual void Reload(const ServerProfileData& data) {
        const std::vector<Engine::Ref<TCopmonent>> components = this->components();
        for (const auto& component : components) {
            if (component) component->Reload(data);
        }
    }

private:
    bool _loaded = false;
};

class DBItemsManagerUtils {
public:
    DBItemsManagerUtils() = delete;

    // The component of `item` from the live manager of that closed type; none, with the
    // error "No instance for <item type>/<component type>", when no manager is live.
    template <typename TItem, typename TComponent>
    static TComponent* GetCompoment(const TItem* item) {
        // Tells a missing manager, which is logged, from an item that merely has no component,
        // which gives none without a message.
        if (DBItemsManager<TItem, TComponent>::manager() == nullptr) {
            Engine::Log::Error("No instance for " + DB::Detail::ShortTypeName<TItem>() + "/" +
                               DB::Detail::ShortTypeName<TComponent>());
            return nullptr;
        }
        return DBItemsManager<TItem, TComponent>::GetComponent(item);
    }
};

}  // namespace Corvel::Brolt
