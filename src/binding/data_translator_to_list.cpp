/*
 * Flattens several bound values into one shared list. PrepareData reads the properties in order
 * and lets AppendElements unpack each value that is a list; a value it refuses is added whole.
 * Unpacking goes one level deep, so a list inside a list stays a single entry.
 */
#include "binding/data_translator_to_list.h"

#include <algorithm>

#include "binding/delegates/property_delegate_utils.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool DataTranslatorToList::AppendElements(const Engine::Any& value, List& into) {
    // Null is not an empty list: false makes PrepareData add the null itself as an entry, whereas
    // an empty list answers true and adds nothing.
    if (value.IsNull()) return false;
    // The two shared list kinds are copied directly; other lists and arrays take the slower way
    // through reflection below.
    if (const List* shared = value.GetIfShared<List>()) {
        into.insert(into.end(), shared->begin(), shared->end());
        return true;
    }
    if (const Json::JsonList* json = value.GetIfShared<Json::JsonList>()) {
        into.insert(into.end(), json->begin(), json->end());
        return true;
    }
    const Engine::TypeIdentity* identity = value.Type();
    const auto* type = identity != nullptr ? static_cast<const Reflect::Type*>(identity->descriptor) : nullptr;
    // A value whose type has no descriptor cannot be recognized as a list and is treated as a
    // single value.
    if (type == nullptr || (!type->IsArray() && !type->IsGenericList())) return false;
    const Reflect::ListView view(Reflect::Instance::Of(value));
    const int32_t count = view.Count();
    for (int32_t i = 0; i < count; ++i) into.push_back(view.Get(i));
    return true;
}

bool DataTranslatorToList::Init() {
    for (auto& property : _properties) {
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorToList::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _properties) applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorToList::PrepareData(bool& changed) {
    List& list = *_list;
    // Clears the list in place, so whoever holds the pointer from list() sees the new contents
    // without fetching it again.
    list.clear();
    for (auto& property : _properties) {
        Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(property);
        // Moving is fine here because a false answer means nothing was taken from the value. Bound
        // values [1, 2], null and 5 give 1, 2, null, 5.
        if (!AppendElements(value, list)) list.push_back(std::move(value));
    }
    if (_excludeNull) {
        // Runs after flattening, so nulls that came from inside a source list go as well.
        list.erase(std::remove_if(list.begin(), list.end(), [](const Engine::Any& item) { return item.IsNull(); }),
                   list.end());
    }
    // The list pointer stays the same across updates, so comparing it could not reveal new
    // contents.
    changed = true;
}

void DataTranslatorToList::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorToList;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorToList")
        .Base<DataTranslator>()
        .Field("_properties", &T::_properties, Reflect::Private | Reflect::Stored)
        .Field("_excludeNull", &T::_excludeNull, Reflect::Private | Reflect::Stored)
        .Property("list", &T::list);
}

}  // namespace Corvel::Binding
