#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/pooling/selection_collection.h"
#include "engine/lang/equality.h"
#include "engine/lang/shared_object.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Components {

// An ordered list of components of an owner, kept by ascending priority; components of
// equal priority stand in the order they were added. The same component may be stored
// more than once. The storage shares its components with their owner and drops only its
// own references when they are removed.
//
// The entry list and the view of its components are made by the first Add and kept for
// the storage's life; until then the readers see shared empty lists. `ComponentStorage<>`
// is the storage of plain objects.
template <typename TBase = Engine::SharedObject>
class ComponentStorage : public Engine::SharedObject {
public:
    struct InternalComponent {
        std::shared_ptr<TBase> component;
        int32_t priority = 0;
    };

    ComponentStorage() = default;
    ComponentStorage(const ComponentStorage&) = delete;
    ComponentStorage& operator=(const ComponentStorage&) = delete;

    using View = Collections::SelectionCollection<std::shared_ptr<TBase>>;

    // The components in storage order, live: later changes show.
    const View& components() const { return _components ? *_components : _defaultEmptyPublicComponentList(); }
    // The storage's own entries in order; callers only read them.
    const std::vector<InternalComponent>& internalComponents() const {
        return _internalComponents != nullptr ? *_internalComponents : _defaultEmptyComponentList();
    }

    // Goes after every entry of lower or equal priority. The place is searched from the
    // back: the common case, adding in priority order, finds it at once.
    void Add(std::shared_ptr<TBase> component, int32_t priority = 0) {
        if (_internalComponents == nullptr) {
            _internalComponents = std::make_shared<std::vector<InternalComponent>>();
            _components.emplace(View::SelectCollection(_internalComponents, &ComponentOf));
        }
        std::vector<InternalComponent>& entries = *_internalComponents;
        size_t at = entries.size();
        while (at > 0 && entries[at - 1].priority > priority) {
            --at;
        }
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at),
                       InternalComponent{std::move(component), priority});
    }

    // Takes out the first entry, from the front, holding the same component or one equal
    // to it by the component's own equality.
    bool Remove(const std::shared_ptr<TBase>& component) {
        if (_internalComponents == nullptr) {
            return false;
        }
        std::vector<InternalComponent>& entries = *_internalComponents;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (Engine::Equals(it->component, component)) {
                entries.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        if (_internalComponents != nullptr) {
            _internalComponents->clear();
        }
    }

    // The first component, in storage order, that is a T (a class or an interface).
    template <typename T>
    std::shared_ptr<T> Get() const {
        for (const InternalComponent& entry : internalComponents()) {
            if (auto match = std::dynamic_pointer_cast<T>(entry.component)) {
                return match;
            }
        }
        return nullptr;
    }

    // Empties `result`, then appends every component that is a T, in storage order.
    template <typename T>
    void GetComponents(std::vector<std::shared_ptr<T>>& result) const {
        result.clear();
        for (const InternalComponent& entry : internalComponents()) {
            if (auto match = std::dynamic_pointer_cast<T>(entry.component)) {
                result.push_back(std::move(match));
            }
        }
    }

    // The first component, in storage order, whose run-time type is `type` or derives
    // from or implements it; null when none is, or `type` is none.
    std::shared_ptr<TBase> Get(const Engine::Reflect::Type* type) const {
        for (const InternalComponent& entry : internalComponents()) {
            if (IsComponentOfType(entry.component, type)) {
                return entry.component;
            }
        }
        return nullptr;
    }

    // Empties `result`, then appends every component whose run-time type is assignable
    // to `type`, in storage order.
    void GetComponents(const Engine::Reflect::Type* type, std::vector<std::shared_ptr<TBase>>& result) const {
        result.clear();
        for (const InternalComponent& entry : internalComponents()) {
            if (IsComponentOfType(entry.component, type)) {
                result.push_back(entry.component);
            }
        }
    }

    // Whether the component's run-time type can be stored as a `type`. The run-time type
    // is the registered type of the object's class, or TBase's when the class itself is
    // not registered; a component of no registered type matches nothing.
    static bool IsComponentOfType(const std::shared_ptr<TBase>& component, const Engine::Reflect::Type* type) {
        return component != nullptr && Reflection::ReflectionUtils::CanConvert(RuntimeTypeOf(*component), type);
    }

    // Adds each entry of this storage, in order, to `other` with its own priority.
    void InsertComponentsTo(ComponentStorage& other) const {
        if (&other == this) {
            // Adding to itself while walking itself would never end; walk a copy.
            const std::vector<InternalComponent> entries = internalComponents();
            for (const InternalComponent& entry : entries) {
                other.Add(entry.component, entry.priority);
            }
            return;
        }
        for (const InternalComponent& entry : internalComponents()) {
            other.Add(entry.component, entry.priority);
        }
    }

private:
    static std::shared_ptr<TBase> ComponentOf(const InternalComponent& entry) { return entry.component; }

    static const Engine::Reflect::Type* RuntimeTypeOf(const TBase& component) {
        if constexpr (std::is_polymorphic_v<TBase>) {
            if (const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(component))) {
                const auto* dynamic = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
                if (dynamic != nullptr && dynamic->IsRegistered()) {
                    return dynamic;
                }
            }
        }
        const Engine::Reflect::Type* declared = Engine::Reflect::Type::Of<TBase>();
        return declared != nullptr && declared->IsRegistered() ? declared : nullptr;
    }

    static const std::vector<InternalComponent>& _defaultEmptyComponentList() {
        static const std::vector<InternalComponent> empty;
        return empty;
    }
    static const View& _defaultEmptyPublicComponentList() {
        static const View empty = View::SelectCollection(_defaultEmptyComponentList(), &ComponentOf);
        return empty;
    }

    std::shared_ptr<std::vector<InternalComponent>> _internalComponents;
    std::optional<View> _components;
};

}  // namespace Corvel::Components
