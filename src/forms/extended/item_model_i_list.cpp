#include "forms/extended/item_model_i_list.h"

#include "binding/data_translator_to_list.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended {

std::shared_ptr<ItemModelIList::List> ItemModelIList::list() const {
    const Engine::Any held = item();
    // A shared list is the item itself, not a copy of it.
    if (held.GetIfShared<List>() != nullptr) return held.As<std::shared_ptr<List>>();
    auto elements = std::make_shared<List>();
    if (!Binding::DataTranslatorToList::AppendElements(held, *elements)) return nullptr;
    return elements;
}

int32_t ItemModelIList::count() const {
    const std::shared_ptr<List> elements = list();
    return elements != nullptr ? static_cast<int32_t>(elements->size()) : 0;
}

Engine::Any ItemModelIList::firstElement() const {
    const std::shared_ptr<List> elements = list();
    return elements != nullptr && !elements->empty() ? elements->front() : Engine::Any();
}

Engine::Any ItemModelIList::lastElement() const {
    const std::shared_ptr<List> elements = list();
    return elements != nullptr && !elements->empty() ? elements->back() : Engine::Any();
}

void ItemModelIList::DescribeType(Engine::Reflect::Module& module) {
    using T = ItemModelIList;
    Engine::ComponentClass<T>(module, "Corvel.Extended.ItemModelIList")
        .Base<Binding::ItemModel>()
        .Property("list", &T::list)
        .Property("count", &T::count)
        .Property("hasElements", &T::hasElements)
        .Property("firstElement", &T::firstElement)
        .Property("lastElement", &T::lastElement);
}

}  // namespace Corvel::Extended
