/*
 * Gives lists of different C++ types one positional interface: a pointer to the items plus a count
 * and a get function that know the real type. TryFrom looks for a shared JsonList first, then a
 * fixed set of common arrays, and last asks the reflection descriptor. Whichever step matches
 * supplies all three parts, and the view's Count and Get then call through them.
 */
#include "core/json/json_list.h"

#include <array>
#include <limits>
#include <string>

#include "core/json/json_object.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/type.h"

namespace Corvel::Json {

namespace {

// The void pointer must point to a C, since nothing here checks it; TryContainer and TryFrom pair
// the two when they fill in the functions.
template <typename C>
struct ContainerOps {
    static int32_t Count(const void* items) {
        const size_t size = static_cast<const C*>(items)->size();
        // Sizes beyond the int32_t range are capped at its maximum instead of wrapping to a
        // negative count.
        return static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max()));
    }
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // an index past the end.
    static Engine::Any Get(const void* items, int32_t index) {
        const C& container = *static_cast<const C*>(items);
        using Item = typename C::value_type;
        // Element access on std::vector<bool> may give a proxy object; the cast makes the Any hold
        // a real bool.
        if constexpr (std::is_same_v<Item, bool>) {
            return Engine::Any(static_cast<bool>(container.at(static_cast<size_t>(index))));
        } else {
            return Engine::Any(container.at(static_cast<size_t>(index)));
        }
    }
};

// The members belong together: count and get are valid only for the type that items points to.
struct Found {
    const void* items = nullptr;
    JsonListView::CountFunction count = nullptr;
    JsonListView::GetFunction get = nullptr;
};

template <typename C>
bool TryContainer(const Engine::Any& value, Found& found) {
    const C* items = value.GetIf<C>();
    if (!items) items = value.GetIfShared<C>();
    if (!items) return false;
    found = {items, &ContainerOps<C>::Count, &ContainerOps<C>::Get};
    return true;
}

// The fold tries the types from left to right and stops at the first match; with no match, found
// stays as it was.
template <typename... C>
bool TryContainers(const Engine::Any& value, Found& found) {
    return (TryContainer<C>(value, found) || ...);
}

// The common arrays, known by their exact type without asking the registry.
bool TryFixedArrays(const Engine::Any& value, Found& found) {
    return TryContainers<std::array<float, 3>, std::vector<float>, std::vector<double>, std::vector<int32_t>,
                         std::vector<int64_t>, std::vector<std::string>, std::vector<bool>, std::vector<uint8_t>,
                         std::vector<int8_t>, std::vector<int16_t>, std::vector<uint16_t>, std::vector<uint32_t>,
                         std::vector<uint64_t>, std::vector<char16_t>, std::vector<JsonObjectPtr>, JsonList,
                         std::vector<Engine::Any>>(value, found);
}

// Every other list or array: through the item access the registry describes for its type.
bool TryDescribedList(const Engine::Any& value, Found& found) {
    const Engine::TypeIdentity* identity = value.Type();
    if (identity == nullptr || identity->descriptor == nullptr) return false;
    const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
    const Engine::Reflect::ListOps* list = type->List();
    if (list == nullptr || type->Ops() == nullptr || type->Ops()->pointerInAny == nullptr) return false;
    bool readOnly = true;
    const void* items = type->Ops()->pointerInAny(value, readOnly);
    if (items == nullptr) return false;
    found = {items, list->count, list->get};
    return true;
}

}  // namespace

bool JsonListView::TryFrom(const Engine::Any& value, JsonListView& view) {
    view = JsonListView();
    // Only a JsonList held through a shared_ptr sets plain_. One held by value matches among the
    // fixed arrays below and is read through count_ and get_.
    if (const JsonList* plain = value.GetIfShared<JsonList>()) {
        view.owner_ = value;
        view.items_ = plain;
        view.plain_ = plain;
        view.count_ = &ContainerOps<JsonList>::Count;
        view.get_ = &ContainerOps<JsonList>::Get;
        return true;
    }
    const Engine::AnyKind kind = value.Kind();
    if (kind != Engine::AnyKind::Value && kind != Engine::AnyKind::Pointer) return false;
    Found found;
    // The registry is asked only after every exact type has failed.
    if (!TryFixedArrays(value, found) && !TryDescribedList(value, found)) return false;
    view.owner_ = value;
    view.items_ = found.items;
    view.count_ = found.count;
    view.get_ = found.get;
    return true;
}

// Runs the whole match and discards the view, so the answer agrees with TryFrom; a caller that
// goes on to read the items can call TryFrom directly and match once.
bool JsonListView::IsList(const Engine::Any& value) {
    JsonListView view;
    return TryFrom(value, view);
}

}  // namespace Corvel::Json
