#include "core/json/json_list.h"

#include <array>
#include <limits>
#include <string>

#include "core/json/json_object.h"

namespace Corvel::Json {

namespace {

template <typename C>
struct ContainerOps {
    static int32_t Count(const void* items) {
        const size_t size = static_cast<const C*>(items)->size();
        return static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max()));
    }
    static Engine::Any Get(const void* items, int32_t index) {
        const C& container = *static_cast<const C*>(items);
        using Item = typename C::value_type;
        if constexpr (std::is_same_v<Item, bool>) {
            return Engine::Any(static_cast<bool>(container.at(static_cast<size_t>(index))));
        } else {
            return Engine::Any(container.at(static_cast<size_t>(index)));
        }
    }
    static constexpr JsonListView::Ops kOps{&Count, &Get};
};

template <typename C>
bool TryContainer(const Engine::Any& value, Engine::Any& owner, const void*& items, const JsonListView::Ops*& ops) {
    const C* found = value.GetIf<C>();
    if (!found) found = value.GetIfShared<C>();
    if (!found) return false;
    owner = value;
    items = found;
    ops = &ContainerOps<C>::kOps;
    return true;
}

template <typename... C>
bool TryContainers(const Engine::Any& value, Engine::Any& owner, const void*& items, const JsonListView::Ops*& ops) {
    return (TryContainer<C>(value, owner, items, ops) || ...);
}

bool TryFixedArrays(const Engine::Any& value, Engine::Any& owner, const void*& items, const JsonListView::Ops*& ops) {
    return TryContainers<std::array<float, 3>, std::vector<float>, std::vector<double>, std::vector<int32_t>,
                         std::vector<int64_t>, std::vector<std::string>, std::vector<bool>, std::vector<uint8_t>,
                         std::vector<int8_t>, std::vector<int16_t>, std::vector<uint16_t>, std::vector<uint32_t>,
                         std::vector<uint64_t>, std::vector<char16_t>, std::vector<JsonObjectPtr>, JsonList>(
        value, owner, items, ops);
}

}  // namespace

bool JsonListView::TryFrom(const Engine::Any& value, JsonListView& view) {
    view = JsonListView();
    if (const JsonList* plain = value.GetIfShared<JsonList>()) {
        view.owner_ = value;
        view.items_ = plain;
        view.plain_ = plain;
        view.ops_ = &ContainerOps<JsonList>::kOps;
        return true;
    }
    const Engine::AnyKind kind = value.Kind();
    if (kind != Engine::AnyKind::Value && kind != Engine::AnyKind::Pointer) return false;
    return TryFixedArrays(value, view.owner_, view.items_, view.ops_);
}

bool JsonListView::IsList(const Engine::Any& value) {
    JsonListView view;
    return TryFrom(value, view);
}

}  // namespace Corvel::Json
